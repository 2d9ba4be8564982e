// Month arithmetic of the calendar grid: which weekday a month starts on,
// the date of each of the 42 cells and the cell of a date. Integer
// arithmetic on calendar days, so nothing here reads the local fields of a
// stamp that has none.
#pragma once

#include "date/datestamp.h"

namespace calendar::detail {

// Days from 1970-01-01 to the given full-year date (negative before it).
long DaysFromCivil(int year, int month, int day);
// Weekday (0 = Sunday) of the first of a month.
int FirstWeekday(int year, int month);

// The grid of one month, worked out once for a run of cell look-ups.
struct Grid {
  Grid(int year, int month);
  // The cell's date: the first of the month plus (c - f) days plus one
  // hour, so that it stays inside its day across a change of daylight
  // saving. InvalidDate when that date has no stamp.
  DateStamp CellDate(int c) const;
  // The cell of d's local day, or -1.
  int DateCell(DateStamp d) const;

  int year;
  int month;
  int firstWeekday;
  int days;              // of the month
  long firstDay;         // DaysFromCivil of the first
  DateStamp firstStamp;  // its local midnight; InvalidDate east of UTC in January 1970
};

inline DateStamp CellDate(int year, int month, int c) {
  return Grid(year, month).CellDate(c);
}
inline int DateCell(int year, int month, DateStamp d) {
  return Grid(year, month).DateCell(d);
}

}  // namespace calendar::detail
