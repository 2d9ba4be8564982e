// DateStamp: a signed 32-bit count of seconds since 1970-01-01 00:00:00 UTC,
// seen through local calendar fields in the zone named by "TZ".
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The standard broken-down time record: tm_sec, tm_min, tm_hour, tm_mday,
// tm_mon (0-11), tm_year (since 1900), tm_wday (0 = Sunday), tm_yday, tm_isdst.
using DateFields = std::tm;

class DateStamp {
 public:
  constexpr DateStamp() = default;
  constexpr DateStamp(std::int32_t seconds) : value_(seconds) {}  // NOLINT: a plain value

  // Local midnight (or the given time) of a full year and month 1-12; fields
  // out of range carry over as mktime does. InvalidDate on failure.
  static DateStamp FromLocal(int year, int month, int day, int hour, int minute, int second);
  // The current local date and time.
  static DateStamp Now();

  // Local fields; none for a negative stamp.
  std::optional<DateFields> ToLocal() const;
  // Full year and month 1-12 of the local fields.
  int Year() const;
  int Month() const;
  // strftime with English names; empty when the text exceeds 127 characters.
  std::string Format(const char* pattern) const;

  constexpr std::int32_t Value() const { return value_; }
  constexpr operator std::int32_t() const { return value_; }  // NOLINT: compared as an integer

 private:
  std::int32_t value_ = -1;
};

inline constexpr DateStamp InvalidDate{-1};

// Plain 32-bit arithmetic with wrap-around, no range check.
constexpr DateStamp operator+(DateStamp d, std::int32_t s) {
  return DateStamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(d.Value()) + static_cast<std::uint32_t>(s)));
}
constexpr DateStamp operator-(DateStamp d, std::int32_t s) {
  return DateStamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(d.Value()) - static_cast<std::uint32_t>(s)));
}
constexpr std::int32_t operator-(DateStamp a, DateStamp b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.Value()) - static_cast<std::uint32_t>(b.Value()));
}

// Days of month 1-12 of a full year (Gregorian leap rule).
int DaysInMonth(int month, int year);
