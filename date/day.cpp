#include "date/day.h"

#include "date/detail.h"

namespace date {

std::optional<Day> DayOf(DateStamp stamp) {
  const std::optional<DateFields> f = stamp.ToLocal();
  if (!f) return std::nullopt;
  return Day::FromCivil(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday);
}

DateStamp StampOf(Day day, int hour, int minute, int second) {
  // Years far from the stamps' are refused before any field arithmetic.
  if (day < kClassicYears.first - 2 || day > kClassicYears.last + 2) return InvalidDate;
  const std::chrono::year_month_day ymd = day.Civil();
  const DateStamp stamp = DateStamp::FromLocal(
      static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
      static_cast<int>(static_cast<unsigned>(ymd.day())), hour, minute, second);
  if (stamp.IsValid()) return stamp;
  // Before the first stamp: the days of the range up to the one stamp 0 falls on.
  if (day >= kClassicDays.first && day <= FirstClassicDay()) return DateStamp(0);
  return InvalidDate;
}

Day FirstClassicDay() {
  const std::optional<Day> first = DayOf(DateStamp(0));
  return first && *first > kClassicDays.first ? *first : kClassicDays.first;
}

Day ClockDay() {
  const std::int64_t local = detail::LocalSecondsOfUtc(detail::ClockUtcSeconds());
  std::int64_t days = local / 86400;
  if (local % 86400 < 0) --days;
  return Day() + days;
}

}  // namespace date
