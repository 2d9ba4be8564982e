// Where each piece of a month calendar lies: the title band with its two
// arrows, the row of weekday names, the 6 x 7 day cells. A pure value,
// worked out from the client size, the font's cell unit and row height, and
// used alike by the hit test, the painting and the callers' geometry.
//
// The unit w is 1.6 average character widths, the row h 4/3 of the font
// height; a day cell is 3w wide (more when the short weekday names need
// it) and h high. Client coordinates, right and bottom exclusive.
#pragma once

#include "platform/afx/values.h"

namespace calendar {

struct Layout {
  static constexpr int kColumns = 7;
  static constexpr int kRows = 6;
  static constexpr int kCells = kColumns * kRows;

  int width = 0;  // of the client area
  int height = 0;
  int unit = 0;       // w
  int row = 0;        // h
  int cellWidth = 0;  // 3w, or the widest short weekday name's need
  int weekWidth = 0;  // the week-number column left of the grid; 0 without it

  // The layout of a client area of width x height with cells of the unit
  // and row given; a cell width of 0 takes 3 units.
  static Layout For(int width, int height, int unit, int row, int cellWidth = 0,
                    int weekWidth = 0) {
    return Layout{width, height, unit, row, cellWidth > 0 ? cellWidth : 3 * unit, weekWidth};
  }
  // The unit and row that a client area of this size was laid out for (a
  // calendar that does not size itself from its font).
  static int UnitFor(int width) { return (width - 8) / 21; }
  static int RowFor(int height) { return (height - 4) / 8; }
  // The widest cell that a client area `width` wide holds beside a week
  // column `weekWidth` wide and the frame.
  static int CellWidthWithin(int width, int weekWidth) {
    return (width - 8 - weekWidth) / kColumns;
  }
  // The client width that holds the grid, the week column and the frame.
  int PreferredWidth() const { return GridLeft() + kColumns * cellWidth + 4; }
  // The window height that a calendar sizing itself takes, and the height
  // it reports before it has a window (a pixel less, as it always has).
  int SizedHeight() const { return 8 * row + 5; }
  int PreferredHeight() const { return 8 * row + 4; }

  // The left edge of the day cells and weekday names.
  int GridLeft() const { return 4 + weekWidth; }
  // Where the day cells end, right and bottom: the grid rectangle reaches the
  // client's edge, the cells do not.
  int CellsRight() const { return GridLeft() + kColumns * cellWidth; }
  int CellsBottom() const { return 8 * row + 2; }

  CRect Arrow(bool next) const {
    if (!next) return CRect(4, 4, 3 * unit + 4, row);
    return CRect(width - 3 * unit - 4, 4, width - 4, row);
  }
  CRect Title() const { return CRect(3 * unit + 5, 2, width - 3 * unit - 5, row + 2); }
  CRect WeekdayRow() const { return CRect(4, row + 2, width - 4, 2 * row + 2); }
  CRect WeekdayCell(int i) const {
    return CRect(GridLeft() + cellWidth * i, row + 2, GridLeft() + cellWidth * (i + 1),
                 2 * row + 2);
  }
  // The y of the rule under the weekday names.
  int RuleY() const { return 2 * row; }
  CRect Grid() const { return CRect(4, 2 * row + 2, width - 2, height - 1); }
  // The day cells' part of the grid.
  CRect Cells() const { return CRect(GridLeft(), 2 * row + 2, CellsRight(), CellsBottom()); }
  CRect Cell(int c) const {
    const int col = c % kColumns, r = c / kColumns;
    return CRect(GridLeft() + cellWidth * col, (r + 2) * row + 2,
                 GridLeft() + cellWidth * (col + 1), (r + 3) * row + 2);
  }
  // The week numbers' column, empty without it.
  CRect WeekColumn() const {
    return weekWidth > 0 ? CRect(4, 2 * row + 2, GridLeft(), CellsBottom()) : CRect();
  }
  // The week number's box of grid row r (0..5).
  CRect WeekCell(int r) const { return CRect(4, (r + 2) * row + 2, GridLeft(), (r + 3) * row + 2); }
  // The cell column and grid row of a client x or y; outside the cells the
  // results run past 0..6 and 0..5, and the division truncates, as the
  // classic painting's did.
  int ColumnAt(int x) const { return (x - GridLeft()) / cellWidth; }
  int RowAt(int y) const { return (y - 2 * row - 2) / row; }
  // First and last cell index that r touches (may lie outside 0..41).
  void CellRange(const RECT& r, int* first, int* last) const {
    if (cellWidth <= 0 || row <= 0) {
      *first = 0, *last = -1;
      return;
    }
    *first = RowAt(r.top) * kColumns + ColumnAt(r.left);
    *last = RowAt(r.bottom - 1) * kColumns + ColumnAt(r.right - 1);
  }
  // The cell under a client point, or -1.
  int CellAt(POINT p) const {
    if (cellWidth <= 0 || row <= 0) return -1;
    if (p.x < GridLeft() || p.x >= CellsRight() || p.y < 2 * row + 2 || p.y >= CellsBottom())
      return -1;
    return RowAt(p.y) * kColumns + ColumnAt(p.x);
  }

  bool operator==(const Layout&) const = default;
};

}  // namespace calendar
