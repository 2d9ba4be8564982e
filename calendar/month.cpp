#include "calendar/month.h"

namespace calendar::detail {

Grid::Grid(int y, int m, int weekStart)
    : year(y),
      month(m),
      first(date::Day::FromCivil(y, m, 1)),
      firstWeekday((first.Weekday() - weekStart + 7) % 7),
      days(DaysInMonth(m, y)),
      firstStamp(date::StampOf(first)) {}

DateStamp Grid::CellDate(int c) const {
  constexpr long long kLast = 0x7FFFFFFFLL;
  if (firstStamp.Value() > 0) {
    // In 64 bits: a sum past the last second is no date, not a wrapped one.
    const long long value = static_cast<long long>(firstStamp.Value()) +
                            static_cast<long long>(c - firstWeekday) * 86400 + 3600;
    if (value < 0 || value > kLast) return InvalidDate;
    return DateStamp(static_cast<std::int32_t>(value));
  }
  // The first's midnight is stamp 0 or before it (January 1970 at or east
  // of UTC): one hour into the day where that has a stamp, else the first
  // stamp when it falls on the day.
  const date::Day day = CellDay(c);
  const DateStamp stamp = date::StampOf(day, 1, 0, 0);
  if (!stamp.IsValid() || date::DayOf(stamp) != day) return InvalidDate;
  return stamp;
}

int Grid::DateCell(DateStamp d) const {
  const std::optional<date::Day> day = date::DayOf(d);
  return day ? DayCell(*day) : -1;
}

}  // namespace calendar::detail
