#include "date/datestamp.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "date/detail.h"

namespace {

constexpr std::int16_t kDaysPerMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool LeapYear(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr std::int16_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days before the first of month 0-11 in a year.
int DaysBeforeMonth(int month0, bool leap) {
  return kDaysBefore[month0] + ((leap && month0 >= 2) ? 1 : 0);
}

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

namespace date_detail {

std::int64_t DaysBeforeYear(std::int64_t year) {
  const std::int64_t y = year - 1;
  constexpr std::int64_t kBase = 1969;
  return 365 * (year - 1970) + (FloorDiv(y, 4) - kBase / 4) - (FloorDiv(y, 100) - kBase / 100) +
         (FloorDiv(y, 400) - kBase / 400);
}

DateFields BreakDown(std::int64_t seconds) {
  DateFields f{};
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t rem = seconds - days * kSecondsPerDay;
  f.tm_hour = static_cast<int>(rem / 3600);
  f.tm_min = static_cast<int>(rem / 60 % 60);
  f.tm_sec = static_cast<int>(rem % 60);
  f.tm_wday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);  // 1970-01-01: Thursday
  // 146097 days per 400 years gives a year that is at most one off.
  std::int64_t year = 1970 + FloorDiv(days * 400, 146097);
  while (days < DaysBeforeYear(year)) --year;
  while (days >= DaysBeforeYear(year + 1)) ++year;
  const int yday = static_cast<int>(days - DaysBeforeYear(year));
  const bool leap = LeapYear(year);
  int month0 = 11;
  while (DaysBeforeMonth(month0, leap) > yday) --month0;
  f.tm_year = static_cast<int>(year - 1900);
  f.tm_mon = month0;
  f.tm_mday = yday - DaysBeforeMonth(month0, leap) + 1;
  f.tm_yday = yday;
  f.tm_isdst = 0;
  return f;
}

bool InDaylight(const DateFields& s) {
  if (s.tm_year + 1900 < 1967) return false;
  if (s.tm_mon < 3 || s.tm_mon > 9) return false;
  if (s.tm_mon > 3 && s.tm_mon < 9) return true;
  // Weekday of the first of this month.
  const int wdayFirst = ((s.tm_wday - (s.tm_mday - 1)) % 7 + 7) % 7;
  if (s.tm_mon == 3) {
    int change;  // the Sunday that starts it, at 2:00 standard time
    if (s.tm_year + 1900 >= 1987) {
      change = 1 + (7 - wdayFirst) % 7;
    } else {
      change = 30 - (wdayFirst + 29) % 7;
    }
    return s.tm_mday > change || (s.tm_mday == change && s.tm_hour >= 2);
  }
  // October: until 1:00 standard time on the last Sunday.
  const int change = 31 - (wdayFirst + 30) % 7;
  return s.tm_mday < change || (s.tm_mday == change && s.tm_hour < 1);
}

}  // namespace date_detail

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kDaysPerMonth[month] + ((month == 2 && IsLeapYear(year)) ? 1 : 0);
}

DateStamp DateStamp::FromLocal(int year, int month, int day, int hour, int minute, int second) {
  DateFields f{};
  // Computed wide so that an extreme year is refused rather than wrapped.
  const std::int64_t years = static_cast<std::int64_t>(year) - 1900;
  if (years < std::numeric_limits<int>::min() || years > std::numeric_limits<int>::max()) {
    return InvalidDate;
  }
  // month - 1 of the lowest int is no int; no year could carry it anyway.
  if (month == std::numeric_limits<int>::min()) return InvalidDate;
  f.tm_year = static_cast<int>(years);
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return FromFields(f);
}

DateStamp DateStamp::FromFields(const DateFields& in) {
  std::int64_t years = in.tm_year;
  if (years < 69 || years > 139) return InvalidDate;
  std::int64_t month = in.tm_mon;
  if (month < 0 || month > 11) {
    years += month / 12;
    month %= 12;
    if (month < 0) {
      month += 12;
      --years;
    }
    if (years < 69 || years > 139) return InvalidDate;
  }
  const std::int64_t year = 1900 + years;
  // Each step must stay within 32 bits: an overflow fails rather than wrapping.
  std::int64_t t =
      date_detail::DaysBeforeYear(year) + DaysBeforeMonth(static_cast<int>(month), LeapYear(year));
  t += static_cast<std::int64_t>(in.tm_mday) - 1;
  if (!FitsInt32(t)) return InvalidDate;
  t = t * 24 + in.tm_hour;
  if (!FitsInt32(t)) return InvalidDate;
  t = t * 60 + in.tm_min;
  if (!FitsInt32(t)) return InvalidDate;
  t = t * 60 + in.tm_sec;
  if (!FitsInt32(t)) return InvalidDate;

  const date_testing::ZoneInfo& zone = date_detail::Zone();
  const std::int64_t standardLocal = t;
  t += zone.secondsWest;
  if (!FitsInt32(t)) return InvalidDate;
  if (t < 0) return InvalidDate;
  if (zone.hasDaylight && date_detail::InDaylight(date_detail::BreakDown(standardLocal))) {
    t -= 3600;
  }
  if (t < 0) return InvalidDate;
  return DateStamp(static_cast<std::int32_t>(t));
}

std::optional<DateFields> DateStamp::ToLocal() const {
  if (value_ < 0) return std::nullopt;
  const date_testing::ZoneInfo& zone = date_detail::Zone();
  const std::int64_t local = static_cast<std::int64_t>(value_) - zone.secondsWest;
  DateFields f = date_detail::BreakDown(local);
  if (zone.hasDaylight && date_detail::InDaylight(f)) {
    f = date_detail::BreakDown(local + 3600);
    f.tm_isdst = 1;
  }
  return f;
}

int DateStamp::Year() const {
  const auto f = ToLocal();
  return f ? f->tm_year + 1900 : 1970;
}

int DateStamp::Month() const {
  const auto f = ToLocal();
  return f ? f->tm_mon + 1 : 1;
}

DateStamp DateStamp::NowInRange() {
  const DateStamp now = Now();
  if (now.IsValid() && now.Year() >= 1970 && now.Year() <= 2037) return now;
  // Invalid or out of the years: which end is nearer is the clock's side of
  // the middle of the stamps.
  if (date_detail::ClockUtcSeconds() > (std::int64_t{1} << 30)) {
    const DateStamp last = FromLocal(2037, 12, 31, 0, 0, 0);
    if (last.IsValid()) return last;
  }
  const DateStamp first = FromLocal(1970, 1, 1, 0, 0, 0);
  return first.IsValid() ? first : DateStamp(0);
}

DateStamp DateStamp::Now() {
  // The clock is read as local time; the stamp is that local time turned
  // back through the zone, so the repeated autumn hour reads as standard time.
  const std::int64_t utc = date_detail::ClockUtcSeconds();
  if (utc < 0 || utc > std::numeric_limits<std::int32_t>::max()) return InvalidDate;
  const auto fields = DateStamp(static_cast<std::int32_t>(utc)).ToLocal();
  if (!fields) return InvalidDate;
  return FromFields(*fields);
}
