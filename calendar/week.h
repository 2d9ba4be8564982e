// Week numbers of the calendar's rows, by ISO 8601: weeks run Monday to
// Sunday, and week 1 of a year is the one that holds its first Thursday
// (so 2026-12-28 to 2027-01-03 is week 53 of 2026).
//
// A row of the grid starts on the calendar's first weekday, which need not
// be a Monday. Its number is that of the ISO week holding most of its days,
// which is always the week of the row's Thursday: with Sunday first, the
// row Sunday to Saturday takes the number of the Monday to Sunday week that
// begins the next day.
#pragma once

#include <chrono>

namespace calendar {

// The ISO week (1..53) of a day, counted in days since 1970-01-01.
inline int IsoWeek(long day) {
  using namespace std::chrono;
  const sys_days d{days{day}};
  const unsigned iso = weekday(d).iso_encoding();  // Monday 1 ... Sunday 7
  const sys_days thursday = d + days{4 - static_cast<int>(iso)};
  const year y = year_month_day(thursday).year();
  return static_cast<int>((thursday - sys_days(y / January / 1)).count() / 7 + 1);
}

// The number shown beside a row that starts on `first` (days since
// 1970-01-01).
inline int RowWeek(long first) {
  using namespace std::chrono;
  const unsigned wd = weekday(sys_days{days{first}}).c_encoding();  // Sunday 0
  return IsoWeek(first + static_cast<long>((4 + 7 - wd) % 7));
}

}  // namespace calendar
