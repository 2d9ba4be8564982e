// The mouse wheel over the calendar: a notch away from the user shows the
// previous month, towards the user the next, as the month arrows step.
#include <vector>

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using CalendarWheel = CalendarTest;

// The calendar's client pixels, row by row.
std::vector<COLORREF> Picture(HWND hwnd) {
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  std::vector<COLORREF> px;
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) px.push_back(kvtest::ClientPixel(hwnd, x, y));
  return px;
}

// Neither the arrows nor the keyboard option is needed: the wheel steps
// whenever the calendar is enabled.
TEST_F(CalendarWheel, StepsAMonthPerNotchWithOrWithoutArrowsAndKeys) {
  struct Case {
    const char* what;
    DWORD options;
  };
  const Case cases[] = {{"all options", CALS_DIALOGSTYLE},
                        {"no arrows", CALS_DIALOGSTYLE & ~CALS_ARROWS},
                        {"no keyboard", CALS_DIALOGSTYLE & ~CALS_KEYBOARD},
                        {"neither", CALS_DIALOGSTYLE & ~(CALS_ARROWS | CALS_KEYBOARD)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spy_.reset();
    CCalendarCtrl* cal = MakeChild(c.options);
    const POINT over = CellCentre(20);
    robot.Wheel(over, 1);
    EXPECT_EQ(Shown(), "1995-03");
    EXPECT_EQ(Selected(), "1995-03-10") << "the day of the month kept";
    EXPECT_EQ(Changes(), 1) << "one notice per step, as StepMonth gives";
    robot.Wheel(over, -3);
    EXPECT_EQ(Shown(), "1995-06");
    EXPECT_EQ(Changes(), 4);
    EXPECT_EQ(spy_->Count(WM_MOUSEWHEEL), 0) << "handled, not passed to the parent";
    EXPECT_EQ(cal->State(), 0);
  }
}

TEST_F(CalendarWheel, TheScreenShowsTheNewMonthWhenTheTargetHears) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SetDate(Day(1995, 3, 10));
  robot.Pump();
  const std::vector<COLORREF> march = Picture(cal->m_hWnd);
  cal->SetDate(Day(1995, 4, 10));
  robot.Pump();
  ASSERT_NE(Picture(cal->m_hWnd), march);

  bool shownWhenNotified = false;
  spy_->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == CALM_DATECHANGED) shownWhenNotified = Picture(cal->m_hWnd) == march;
    return false;
  };
  robot.Wheel(CellCentre(20), 1);
  spy_->react = nullptr;
  EXPECT_TRUE(shownWhenNotified);
  EXPECT_EQ(Picture(cal->m_hWnd), march);
}

TEST_F(CalendarWheel, PartsOfANotchAddUp) {
  MakeChild(CALS_DIALOGSTYLE);
  robot.MoveTo(CellCentre(20));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Shown(), "1995-04") << "after " << i << " thirds";
    platform::input::Wheel(-WHEEL_DELTA / 3);
    robot.Pump();
  }
  EXPECT_EQ(Shown(), "1995-05");
  EXPECT_EQ(Changes(), 1);
}

TEST_F(CalendarWheel, DisabledDoesNotStep) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->EnableWindow(FALSE);
  spy_->Clear();
  robot.Wheel(CellCentre(20), 2);
  cal->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 0);
}

// Several notches in one message: a target that destroys the calendar on
// the first notice ends the stepping (the sanitizer build catches a use of
// the object after it is gone).
TEST_F(CalendarWheel, TargetMayDestroyTheCalendarOnTheFirstStep) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  const HWND h = cal->m_hWnd;
  spy_->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == CALM_DATECHANGED && ::IsWindow(h)) ::DestroyWindow(h);
    return false;
  };
  robot.MoveTo(CellCentre(20));
  platform::input::Wheel(3 * WHEEL_DELTA);
  robot.Pump();
  spy_->react = nullptr;
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(spy_->CountFrom(CALM_DATECHANGED, h), 1);
}

// The open drop-down holds the capture; the wheel over it steps and it
// stays open.
TEST_F(CalendarWheel, DropDownStepsAndStaysOpen) {
  CCalendarCtrl* cal = MakeDropDown();
  ASSERT_TRUE(ShowDropDown(*cal));
  robot.Wheel(CellCentre(20), -1);
  EXPECT_EQ(Shown(), "1995-05");
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Closeups(), 0);
  EXPECT_TRUE(::IsWindowVisible(cal->m_hWnd));
  EXPECT_EQ(::GetCapture(), cal->m_hWnd);
}

}  // namespace
}  // namespace caltest
