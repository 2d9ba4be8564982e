// The calendar's geometry as a value: the cells tile the grid, the hit test
// and the painting's cell ranges agree with the cells, and a calendar's
// geometry is the layout of its client area and metrics, also after a resize.
#include "calendar/layout.h"

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using calendar::Layout;

// A failure inside the cell loop ends the test at once, since each cell is measured against the
// one before it or above it.
TEST(CalendarLayout, CellsTileTheGridAndEveryLookupAgreesWithThem) {
  struct Case {
    const char* what;
    Layout at;
  };
  const Case cases[] = {
      {"the dialog's calendar", Layout::For(190, 137, 9, 16)},
      {"a larger font", Layout::For(260, 180, 12, 22)},
      {"wide cells and a week column", Layout::For(300, 137, 9, 16, 33, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout& at = c.at;
    EXPECT_EQ(at.Cell(0).left, at.GridLeft());
    EXPECT_EQ(at.Cell(0).top, at.Grid().top);
    EXPECT_EQ(at.Cell(41).right, at.CellsRight());
    EXPECT_EQ(at.Cell(41).bottom, at.CellsBottom());
    EXPECT_EQ(at.WeekdayCell(6).right, at.CellsRight()) << "names over their columns";
    for (int i = 0; i < Layout::kCells; ++i) {
      const CRect r = at.Cell(i);
      ASSERT_EQ(r.Width(), at.cellWidth);
      ASSERT_EQ(r.Height(), at.row);
      // Column 0 has no cell to its left: cell 7 starts a new row, so its left edge is not cell
      // 6's right edge.
      if (i % 7) {
        ASSERT_EQ(r.left, at.Cell(i - 1).right) << "cell " << i;
      }
      if (i >= 7) {
        ASSERT_EQ(r.top, at.Cell(i - 7).bottom) << "cell " << i;
      }
      // A rectangle's right and bottom edges lie outside it, so its last pixel is at right - 1,
      // bottom - 1.
      for (const POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}})
        ASSERT_EQ(at.CellAt(p), i) << "corner of cell " << i;
      int first = 0, last = 0;
      // A cell's own rectangle must give that cell alone; counting the exclusive edges would draw
      // in its neighbours.
      at.CellRange(r, &first, &last);
      ASSERT_EQ(first, i);
      ASSERT_EQ(last, i);
    }
    EXPECT_EQ(at.CellAt(POINT{at.GridLeft() - 1, at.Cell(0).top}), -1);
    EXPECT_EQ(at.CellAt(POINT{at.CellsRight(), at.Cell(0).top}), -1);
    EXPECT_EQ(at.CellAt(POINT{at.GridLeft(), at.CellsBottom()}), -1);
    // Cell 35 is 5 * 7, the first of row 5, so the last week cell must end where it begins.
    if (at.weekWidth > 0) {
      EXPECT_EQ(at.WeekCell(5).right, at.Cell(35).left);
    }
  }
}

TEST(CalendarLayout, TheClassicFormulas) {
  const Layout at = Layout::For(190, 133, 9, 16);
  EXPECT_EQ(at.PreferredWidth(), 21 * 9 + 8);
  EXPECT_EQ(at.SizedHeight(), 8 * 16 + 5);
  EXPECT_EQ(at.Arrow(false), CRect(4, 4, 31, 16));
  EXPECT_EQ(at.Arrow(true), CRect(159, 4, 186, 16));
  EXPECT_EQ(at.Title(), CRect(32, 2, 158, 18));
  EXPECT_EQ(at.Grid(), CRect(4, 34, 188, 132));
  // The way back from size to metrics: 21 * 9 + 8 = 197, and (197 - 8) / 21 = 9.
  EXPECT_EQ(Layout::UnitFor(at.PreferredWidth()), 9);
  EXPECT_EQ(Layout::RowFor(at.PreferredHeight()), 16);
}

using CalendarGeometry = CalendarTest;

TEST_F(CalendarGeometry, IsTheLayoutOfTheClientAreaAlsoAfterAResize) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE & ~CALS_AUTOSIZE);
  // Unit and row come from the geometry under test, so equality proves only that the rest follows
  // from them and the client size.
  const auto layoutNow = [&] {
    CRect client;
    cal->GetClientRect(&client);
    const Layout& at = cal->Geometry();
    return Layout::For(client.right, client.bottom, at.unit, at.row);
  };
  EXPECT_EQ(cal->Geometry(), layoutNow());
  // Checks the unit on its own: (238 - 8) / 21 rounds down to 10.
  EXPECT_EQ(cal->Geometry().unit, Layout::UnitFor(238));
  cal->SetWindowPos(nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
  // 300 less a border of one pixel on each side.
  EXPECT_EQ(cal->Geometry().width, 298);
  EXPECT_EQ(cal->Geometry(), layoutNow());
  // A click lands where the layout says the cell is.
  const CRect cell = cal->Geometry().Cell(23);
  // The robot clicks in screen coordinates, the layout is in client ones. Today is in cell 15, so
  // cell 23 shows a real change.
  CPoint p(cell.left + 2, cell.top + 2);
  cal->ClientToScreen(&p);
  robot.Click(p);
  EXPECT_EQ(cal->SelectedCell(), 23);
}

}  // namespace
}  // namespace caltest
