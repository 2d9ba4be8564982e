#include "calendar/month.h"

namespace calendar::detail {

long DaysFromCivil(int year, int month, int day) {
  // Shifted so that the year starts in March and the leap day falls last.
  const long y = month <= 2 ? year - 1 : year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (month + 9) % 12;
  const long doy = (153 * mp + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int FirstWeekday(int year, int month) {
  const long days = DaysFromCivil(year, month, 1);
  return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

Grid::Grid(int y, int m)
    : year(y),
      month(m),
      firstWeekday(FirstWeekday(y, m)),
      days(DaysInMonth(m, y)),
      firstDay(DaysFromCivil(y, m, 1)),
      firstStamp(DateStamp::FromLocal(y, m, 1, 0, 0, 0)) {}

DateStamp Grid::CellDate(int c) const {
  constexpr long long kLast = 0x7FFFFFFFLL;
  if (firstStamp.IsValid()) {
    // In 64 bits: a sum past the last second is no date, not a wrapped one.
    const long long value = static_cast<long long>(firstStamp.Value()) +
                            static_cast<long long>(c - firstWeekday) * 86400 + 3600;
    if (value < 0 || value > kLast) return InvalidDate;
    return DateStamp(static_cast<std::int32_t>(value));
  }
  // The first itself has no stamp (January 1970 east of UTC): the day's own
  // midnight, where it has one.
  const DateStamp midnight = DateStamp::FromLocal(year, month, c - firstWeekday + 1, 0, 0, 0);
  if (!midnight.IsValid()) return InvalidDate;
  const long long value = static_cast<long long>(midnight.Value()) + 3600;
  if (value > kLast) return InvalidDate;
  return DateStamp(static_cast<std::int32_t>(value));
}

int Grid::DateCell(DateStamp d) const {
  const auto fields = d.ToLocal();
  if (!fields) return -1;
  const long n =
      DaysFromCivil(fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday) - firstDay;
  const long c = firstWeekday + n;
  return c >= 0 && c <= 41 ? static_cast<int>(c) : -1;
}

}  // namespace calendar::detail
