// DateStamp: a signed 32-bit count of seconds since 1970-01-01 00:00:00 UTC,
// seen through local calendar fields in the zone named by "TZ".
//
// The conversions are integer arithmetic of their own; they never consult the
// host's zone database, so every machine sees the same dates for the same "TZ".
//
// The zone ("TZ", read once at the first conversion):
//   - unset or empty: 8 hours west of UTC, "PST", with daylight saving "PDT";
//   - otherwise a fixed layout, parsed as far as it goes:
//       chars 0-2   standard zone name (fewer when the string is shorter);
//       then        an optional "-" (east of UTC) or "+" (west), hours, and
//                   optionally ":" minutes and ":" seconds, all decimal digits;
//                   a part without digits counts as 0;
//       then        whatever is left, if anything, turns daylight saving on and
//                   its first 3 characters name the daylight zone.
//     So a name of another length shifts the fields ("EEST-2" is "EES", offset
//     0, daylight "T-2"), digits only ("12345") is name "123" and 45 hours
//     west (so 24:59:59, below), garbage ("hello") is name "hel", offset 0,
//     daylight "lo", and a sign with nothing after it is offset 0.
//   - Hours, minutes and seconds add up ("PST1:75" is 2:15 west); an offset
//     beyond what the classic rule lets a zone have (hours 0-24, minutes and
//     seconds 0-59, so 24:59:59) is clamped to 24:59:59 east or west. So
//     every stamp's local year lies in 1969..2038, and every local time that
//     has a stamp converts to it, up to the last second of the range.
//   - date::testing::CurrentZone() tells whether the offset was clamped, and
//     whether the value was not fully understood: a name or daylight name
//     that is not all letters, characters other than letters left after the
//     daylight name (a POSIX rule such as ",M3.2.0,M11.1.0"; a longer name
//     such as "CEST" is only shortened), or what looks like a zone
//     database name (a '/' anywhere, or a leading ':'). The zone is used as
//     parsed all the same; saying so is up to the program.
// Daylight saving, when on, follows one fixed rule, whatever the zone: none
// before 1967; in April from 2:00 standard time on the first Sunday (the last
// Sunday before 1987); May to September; in October until 1:00 standard time
// on the last Sunday.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The standard broken-down time record: tm_sec, tm_min, tm_hour, tm_mday,
// tm_mon (0-11), tm_year (since 1900), tm_wday (0 = Sunday), tm_yday, tm_isdst.
// Members beyond these (if the C library has any) are left zero.
using DateFields = std::tm;

class DateStamp {
 public:
  constexpr DateStamp() = default;
  constexpr DateStamp(std::int32_t seconds) : value_(seconds) {}  // NOLINT: a plain value

  // Local midnight (or the given time) of a full year and month 1-12; fields
  // out of range carry over as mktime does (computed in 64 bits, so any int
  // fields carry). InvalidDate when the years since 1900 (after the months
  // carry) leave 69..139, or when the result lies outside 0..2^31-1.
  static DateStamp FromLocal(int year, int month, int day, int hour, int minute, int second);
  // The same from broken-down fields (tm_wday, tm_yday and tm_isdst are
  // ignored: the zone's rules decide daylight saving).
  static DateStamp FromFields(const DateFields& fields);
  // The current local date and time: the system clock's local fields turned
  // back into a stamp. InvalidDate when the clock lies outside the stamps
  // (before 1970-01-01 00:00:00 UTC or after 2038-01-19 03:14:07 UTC).
  static DateStamp Now();
  // Now, but never outside the days 1970-01-01 .. 2037-12-31 that the
  // controls offer: a clock before them gives the first one at midnight (east
  // of UTC, where that midnight has no stamp, stamp 0: its local day is
  // 1970-01-01, or 01-02 more than 24 hours east), a clock after them the
  // last one at midnight. Always a valid stamp whose local year is 1970-2037.
  static DateStamp NowInRange();

  // Local fields; none for a negative stamp.
  std::optional<DateFields> ToLocal() const;
  // Full year and month 1-12 of the local fields. A stamp without fields
  // answers 1970 and 1, the first supported month, so that callers indexing
  // by month or clamping to the supported years stay in range.
  int Year() const;
  int Month() const;
  // strftime with English names and the C locale's forms, whatever the
  // process locale; empty when the text exceeds 127 characters, for a stamp
  // without fields, or for a null pattern. An unknown conversion is copied.
  std::string Format(const char* pattern) const;

  constexpr bool IsValid() const { return value_ >= 0; }
  constexpr std::int32_t Value() const { return value_; }
  constexpr operator std::int32_t() const { return value_; }  // NOLINT: compared as an integer

 private:
  std::int32_t value_ = -1;
};

inline constexpr DateStamp InvalidDate{-1};

// Plain 32-bit arithmetic with wrap-around, no range check.
constexpr DateStamp operator+(DateStamp d, std::int32_t s) {
  return DateStamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(d.Value()) +
                                             static_cast<std::uint32_t>(s)));
}
constexpr DateStamp operator-(DateStamp d, std::int32_t s) {
  return DateStamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(d.Value()) -
                                             static_cast<std::uint32_t>(s)));
}
constexpr std::int32_t operator-(DateStamp a, DateStamp b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.Value()) -
                                   static_cast<std::uint32_t>(b.Value()));
}

// Off (the classic behaviour), the dates never read the host's zone
// database. On, a "TZ" that the layout above cannot read but that names a
// zone of the host's tzdata (Europe/Paris, Pacific/Honolulu) follows that
// zone, through the C library (date/zonedb.h); rules and an unset "TZ" keep
// the layout above. A program switches it on at its start; the zone is read
// again at the next conversion.
void UseZoneDatabase(bool on);

// One line for the user when "TZ" is set to something the zone layout above
// does not fully understand or had to clamp: the value, what is accepted and
// the zone used instead. Empty when "TZ" is unset or understood.
std::string TimeZoneWarning();

// Days of month 1-12 of a full year (Gregorian leap rule); 0 for a month
// outside 1-12.
int DaysInMonth(int month, int year);
// Full-year Gregorian leap rule.
constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
