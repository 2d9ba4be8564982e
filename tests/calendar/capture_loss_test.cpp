// The capture taken away from a press on the calendar by the program while
// the mouse button is still held: the day drag and a pressed arrow end as a
// cancel ends them, and the next click works as any does.
#include "tests/calendar/calendar_fixture.h"
#include "tests/fixtures/capture_ways.h"

namespace caltest {
namespace {

using Way = kvtest::CaptureLoss;
constexpr auto& kWays = kvtest::kCaptureLosses;

class CalendarCaptureLoss : public CalendarTest {
 protected:
  CCalendarCtrl* Make() {
    CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
    other_ = ::CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 300, 10, 80, 20,
                            spy_->hwnd(), HMENU(9), AfxGetInstanceHandle(), nullptr);
    EXPECT_TRUE(other_);
    return cal;
  }
  void Take(const Way& way) {
    way.take(cal_->m_hWnd, other_);
    robot.Pump();
  }
  void GiveBack(const Way& way) {
    if (way.giveBack) way.giveBack(cal_->m_hWnd, other_);
    robot.Pump();
  }
  HWND other_;
};

TEST_F(CalendarCaptureLoss, DayDragEndsAndTheNextClickPicks) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    CCalendarCtrl* cal = Make();
    robot.Press(CellCentre(9));  // 4 April
    ASSERT_EQ(::GetCapture(), cal->m_hWnd);
    ASSERT_EQ(cal->State(), CALF_TRACKDAY);
    Take(way);
    EXPECT_NE(::GetCapture(), cal->m_hWnd);
    EXPECT_EQ(cal->State() & ~CALF_DISABLED, 0) << "still tracking";
    robot.Wait(1000);
    GiveBack(way);
    robot.MoveTo(CellCentre(11));  // nothing follows the pointer any more
    robot.MoveTo(CellCentre(12));
    EXPECT_EQ(Selected(), "1995-04-04");
    robot.Release();
    EXPECT_EQ(Selected(), "1995-04-04");
    EXPECT_EQ(cal->State(), 0);

    robot.Click(CellCentre(20));
    EXPECT_EQ(Selected(), "1995-04-15");
    EXPECT_EQ(cal->State(), 0);
    EXPECT_FALSE(::GetCapture());
    spy_.reset();
  }
}

TEST_F(CalendarCaptureLoss, PressedArrowIsDrawnRaisedAndDoesNotStep) {
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    CCalendarCtrl* cal = Make();
    const CRect next = cal->ArrowRect(true);
    auto corner = [&] { return kvtest::ClientPixel(cal->m_hWnd, next.left + 1, next.top + 1); };
    robot.Press(At(next.CenterPoint()));
    ASSERT_EQ(corner(), shadow);
    Take(way);
    EXPECT_EQ(cal->State() & ~CALF_DISABLED, 0) << "still tracking";
    robot.Wait(1000);
    GiveBack(way);
    EXPECT_EQ(corner(), highlight);
    robot.Release();
    EXPECT_EQ(Shown(), "1995-04");
    EXPECT_EQ(Changes(), 0);

    robot.Click(At(next.CenterPoint()));
    EXPECT_EQ(Shown(), "1995-05");
    EXPECT_EQ(corner(), highlight);
    EXPECT_FALSE(::GetCapture());
    spy_.reset();
  }
}

}  // namespace
}  // namespace caltest
