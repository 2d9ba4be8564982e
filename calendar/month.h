// The grid of one month: which weekday the month starts on, the date of each
// of the 42 cells and the cell of a date. The days come from date::Day, so
// nothing here reads the local fields of a stamp that has none.
#pragma once

#include "date/datestamp.h"
#include "date/day.h"

namespace calendar::detail {

// The grid of one month, worked out once for a run of cell look-ups.
struct Grid {
  // The columns start on weekStart (0 = Sunday .. 6 = Saturday).
  Grid(int year, int month, int weekStart = 0);
  // The day in cell c (0..41): the first of the month plus (c - f) days.
  date::Day CellDay(int c) const { return first + (c - firstWeekday); }
  // The cell's date: the first of the month plus (c - f) days plus one
  // hour, so that it stays inside its day across a change of daylight
  // saving. InvalidDate when that day has no stamp.
  DateStamp CellDate(int c) const;
  // The cell of a day, or -1.
  int DayCell(date::Day d) const {
    const int c = firstWeekday + (d - first);
    return c >= 0 && c <= 41 ? c : -1;
  }
  // The cell of d's local day, or -1.
  int DateCell(DateStamp d) const;
  // Whether cell c holds a day of the month itself.
  bool InMonth(int c) const { return c >= firstWeekday && c - firstWeekday < days; }

  int year;
  int month;
  date::Day first;
  int firstWeekday;      // the column of the first: its weekday counted from weekStart
  int days;              // of the month
  DateStamp firstStamp;  // its local midnight; InvalidDate east of UTC in January 1970
};

inline DateStamp CellDate(int year, int month, int c) {
  return Grid(year, month).CellDate(c);
}
inline int DateCell(int year, int month, DateStamp d) {
  return Grid(year, month).DateCell(d);
}

}  // namespace calendar::detail
