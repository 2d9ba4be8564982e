// The calendar worked with the mouse and the keyboard at the screen, as a
// user meets it, and the drop-down calendar's closing and capture.
#include <algorithm>
#include <functional>

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using CalendarInput = CalendarTest;

// ---- Mouse -----------------------------------------------------------------------------

TEST_F(CalendarInput, ClickSelectsAtThePress) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  robot.Press(CellCentre(20));  // 15 April
  EXPECT_EQ(Selected(), "1995-04-15");
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(::GetCapture(), cal->m_hWnd);
  EXPECT_EQ(::GetFocus(), cal->m_hWnd);
  robot.Release();
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Closeups(), 0);  // no CALS_CLOSEONPICK
  EXPECT_FALSE(::GetCapture());
  EXPECT_EQ(cal->State(), 0);
}

TEST_F(CalendarInput, DragMovesDayByDayAndNotifiesEachNewDay) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  robot.Press(CellCentre(8));
  for (int c = 9; c <= 12; ++c) {
    robot.MoveTo(CellCentre(c));
    EXPECT_EQ(cal->SelectedCell(), c);
  }
  robot.MoveTo(POINT{CellCentre(12).x + 1, CellCentre(12).y + 1});  // the same day: no message
  EXPECT_EQ(Changes(), 5);
  // Out of the grid: the selection stays; back in: it follows again.
  robot.MoveTo(At(cal->TitleRect().CenterPoint()));
  EXPECT_EQ(cal->State() & CALF_OUTSIDE, CALF_OUTSIDE);
  EXPECT_EQ(cal->SelectedCell(), 12);
  robot.MoveTo(CellCentre(19));
  EXPECT_EQ(cal->SelectedCell(), 19);
  robot.Release();
  EXPECT_EQ(Changes(), 6);
  EXPECT_EQ(cal->State(), 0);
}

TEST_F(CalendarInput, NeighbouringMonthDaysNeedBothOptions) {
  struct Case {
    DWORD options;
    bool pickable;
  };
  for (const Case c :
       {Case{CALS_DIALOGSTYLE, true}, Case{CALS_DIALOGSTYLE & ~CALS_PICKOTHERMONTHS, false},
        Case{CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS, false}}) {
    CCalendarCtrl* cal = MakeChild(c.options);
    // April 1995: cell 2 is 28 March, cell 37 is 2 May.
    robot.Press(CellCentre(2));
    EXPECT_EQ(Selected(), c.pickable ? "1995-03-28" : "1995-04-10") << std::hex << c.options;
    EXPECT_EQ(Shown(), "1995-04");
    // A drag across the end of the month stops at its last day unless the
    // next month's days can be picked.
    robot.MoveTo(CellCentre(35));
    robot.MoveTo(CellCentre(36));
    robot.MoveTo(CellCentre(37));
    robot.Release();
    EXPECT_EQ(Selected(), c.pickable ? "1995-05-02" : "1995-04-30") << std::hex << c.options;
    EXPECT_EQ(Shown(), "1995-04");
    ::DestroyWindow(cal->m_hWnd);
  }
}

TEST_F(CalendarInput, PressBelowTheLastRowKeepsTheSelection) {
  // Larger than its preferred size: the grid reaches below row 5.
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE & ~CALS_AUTOSIZE, RECT{0, 0, 300, 260});
  const CRect grid = cal->GridRect();
  ASSERT_GT(grid.bottom, cal->CellRect(41).bottom);
  robot.Press(At({grid.left + 5, grid.bottom - 2}));
  robot.Release();
  EXPECT_EQ(Selected(), "1995-04-10");
  EXPECT_EQ(Changes(), 0);
}

TEST_F(CalendarInput, ArrowStepsOnReleaseOnlyOverTheArrow) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  const CRect prev = cal->ArrowRect(false);
  const POINT inside = At(prev.CenterPoint());
  const POINT outside = At({prev.right + 20, prev.CenterPoint().y + 30});
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  auto cornerLine = [&] { return kvtest::ClientPixel(cal->m_hWnd, prev.left + 1, prev.top + 1); };
  EXPECT_EQ(cornerLine(), highlight);

  // Press: drawn pressed, month unchanged.
  robot.Press(inside);
  EXPECT_EQ(cornerLine(), shadow);
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 0);
  // Off the arrow: raised; release there: nothing.
  robot.MoveTo(outside);
  EXPECT_EQ(cornerLine(), highlight);
  robot.Release();
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 0);
  EXPECT_FALSE(::GetCapture());

  // Press, off, back on, release: one step, two notifications.
  robot.Press(inside);
  robot.MoveTo(outside);
  robot.MoveTo(inside);
  EXPECT_EQ(cornerLine(), shadow);
  robot.Release();
  EXPECT_EQ(Shown(), "1995-03");
  EXPECT_EQ(Selected(), "1995-03-10");
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(cornerLine(), highlight);
  EXPECT_EQ(cal->State(), 0);

  // The next arrow, a plain click.
  robot.Click(At(cal->ArrowRect(true).CenterPoint()));
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 4);
}

// The month arrows do not repeat: held, an arrow stays pressed and the
// month steps once, on the release.
TEST_F(CalendarInput, HeldArrowStepsOnceOnReleaseAndDoesNotRepeat) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  const CRect next = cal->ArrowRect(true);
  robot.Press(At(next.CenterPoint()));
  robot.Wait(3000);
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 0);
  EXPECT_EQ(cal->State(), CALF_NEXTPRESSED);
  EXPECT_EQ(kvtest::ClientPixel(cal->m_hWnd, next.left + 1, next.top + 1),
            ::GetSysColor(COLOR_BTNSHADOW))
      << "still drawn pressed";
  robot.Release();
  EXPECT_EQ(Shown(), "1995-05");
  EXPECT_EQ(Changes(), 2);
  robot.Wait(3000);
  EXPECT_EQ(Shown(), "1995-05");
  EXPECT_EQ(Changes(), 2);
}

// The class has no CS_DBLCLKS: the second click of a double click is a
// press of its own and steps again.
TEST_F(CalendarInput, DoubleClickOnAnArrowStepsTwice) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  robot.DoubleClick(At(cal->ArrowRect(true).CenterPoint()));
  EXPECT_EQ(Shown(), "1995-06");
  EXPECT_EQ(Selected(), "1995-06-10");
  EXPECT_EQ(Changes(), 4);
  EXPECT_EQ(cal->State(), 0);
  EXPECT_FALSE(::GetCapture());
  robot.DoubleClick(At(cal->ArrowRect(false).CenterPoint()));
  EXPECT_EQ(Shown(), "1995-04");
}

// The target hears of a change only when the calendar's state and its
// picture are complete. An arrow click steps the month, and notifies, while
// the arrow is still down; the second notice follows the raised arrow.
TEST_F(CalendarInput, NotificationsComeAfterStateAndRepaint) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  std::vector<std::string> seen;
  spy_->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != CALM_DATECHANGED) return false;
    const CRect sel = cal->CellRect(cal->SelectedCell());
    const CRect prev = cal->ArrowRect(false);
    const bool framed =
        kvtest::ClientPixel(cal->m_hWnd, sel.left, sel.top) == ::GetSysColor(COLOR_BTNSHADOW);
    const bool raised = kvtest::ClientPixel(cal->m_hWnd, prev.left + 1, prev.top + 1) ==
                        ::GetSysColor(COLOR_BTNHIGHLIGHT);
    seen.push_back(Selected() + (framed ? " framed" : " unframed") +
                   (raised ? " raised" : " pressed") +
                   ((cal->State() & CALF_PREVPRESSED) ? " tracking" : ""));
    return false;
  };
  robot.Click(CellCentre(20));
  robot.Click(At(cal->ArrowRect(false).CenterPoint()));
  spy_->react = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"1995-04-15 framed raised",
                                            "1995-03-15 framed pressed tracking",
                                            "1995-03-15 framed raised"}));
  EXPECT_EQ(Shown(), "1995-03");
  EXPECT_EQ(cal->State(), 0);
}

// A receiver may destroy the calendar (and so its object) inside any send;
// the calendar must not touch itself afterwards. The sanitizer build catches
// a use after the object is gone.
TEST_F(CalendarInput, TargetMayDestroyTheCalendarInsideASend) {
  struct Case {
    const char* what;
    DWORD options;
    UINT destroyOn;  // the message to the spy parent on which it destroys the calendar
  };
  const Case cases[] = {
      {"first notice of an arrow click", CALS_DIALOGSTYLE, CALM_DATECHANGED},
      {"close-up of a press outside", CALS_DIALOGSTYLE | CALS_DROPDOWN, CALM_CLOSEUP},
      {"focus taken by the press", CALS_DIALOGSTYLE, WM_KILLFOCUS},
  };
  for (const Case& c : cases) {
    CCalendarCtrl* cal = MakeChild(c.options);
    const HWND h = cal->m_hWnd;
    ::SetFocus(c.destroyOn == WM_KILLFOCUS ? spy_->hwnd() : h);
    spy_->Clear();
    spy_->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == c.destroyOn && ::IsWindow(h)) ::DestroyWindow(h);
      return false;
    };
    if (c.destroyOn == CALM_CLOSEUP)
      robot.Click(At({-30, 10}));
    else
      robot.Click(At(cal->ArrowRect(false).CenterPoint()));
    spy_->react = nullptr;
    EXPECT_FALSE(::IsWindow(h)) << c.what;
    EXPECT_FALSE(CWnd::FromHandlePermanent(h)) << c.what;
    EXPECT_EQ(spy_->CountFrom(CALM_DATECHANGED, h), c.destroyOn == CALM_DATECHANGED ? 1 : 0)
        << c.what;
    EXPECT_FALSE(::GetCapture()) << c.what;
  }
}

TEST_F(CalendarInput, ArrowsIgnoredWithoutTheOption) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE & ~CALS_ARROWS);
  robot.Click(At(cal->ArrowRect(false).CenterPoint()));
  EXPECT_EQ(Shown(), "1995-04");
  EXPECT_EQ(Changes(), 0);
  EXPECT_FALSE(::GetCapture());
}

TEST_F(CalendarInput, CancelModeEndsEveryTracking) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  robot.Press(CellCentre(9));
  ::SendMessage(cal->m_hWnd, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(::GetCapture());
  EXPECT_EQ(cal->State(), 0);
  robot.MoveTo(CellCentre(11));  // nothing follows the pointer any more
  robot.Release();
  EXPECT_EQ(cal->SelectedCell(), 9);

  const CRect prev = cal->ArrowRect(false);
  robot.Press(At(prev.CenterPoint()));
  ::SendMessage(cal->m_hWnd, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(kvtest::ClientPixel(cal->m_hWnd, prev.left + 1, prev.top + 1),
            ::GetSysColor(COLOR_BTNHIGHLIGHT));
  robot.Release();
  EXPECT_EQ(Shown(), "1995-04");
}

// ---- Keyboard --------------------------------------------------------------------------

struct KeyCase {
  const char* what;
  DWORD options;
  DateStamp start;
  int startCell;  // -1: the cell of `start`
  UINT key;
  const char* shown;
  const char* selected;
};

TEST_F(CalendarInput, CursorKeysCrossMonthsAsTheOptionsSay) {
  const DWORD plain = CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS;
  const DWORD other = CALS_DIALOGSTYLE;
  const KeyCase cases[] = {
      {"Right on 31 Jan", plain, Day(1995, 1, 31), -1, VK_RIGHT, "1995-02", "1995-02-01"},
      {"Down on 28 Feb", plain, Day(1995, 2, 28), -1, VK_DOWN, "1995-03", "1995-03-07"},
      {"Up on 3 Mar", plain, Day(1995, 3, 3), -1, VK_UP, "1995-02", "1995-02-24"},
      {"Left on 1 Jan 1970", plain, Day(1970, 1, 1), -1, VK_LEFT, "1970-12", "1970-12-31"},
      {"Left within the month", plain, Day(1995, 4, 10), -1, VK_LEFT, "1995-04", "1995-04-09"},
      {"Right on 30 Apr, other months", other, Day(1995, 4, 30), -1, VK_RIGHT, "1995-04",
       "1995-05-01"},
      {"Right on cell 41", other, Day(1995, 4, 30), 41, VK_RIGHT, "1995-05", "1995-05-07"},
      {"Left on cell 0", other, Day(1995, 4, 1), 0, VK_LEFT, "1995-03", "1995-03-25"},
      {"Up into row 0, other months", other, Day(1995, 4, 5), -1, VK_UP, "1995-04", "1995-03-29"},
      {"Up from row 0, other months", other, Day(1995, 4, 1), -1, VK_UP, "1995-03", "1995-03-25"},
      {"Left on 1 Jan 1970, other months", other, Day(1970, 1, 1), -1, VK_LEFT, "1970-01",
       "1970-01-01"},
      {"Right on 18 Jan 2038", plain, Day(2038, 1, 18), -1, VK_RIGHT, "2038-01", "2038-01-18"},
      {"Down in late January 2038", plain, Day(2038, 1, 14), -1, VK_DOWN, "2038-01", "2038-01-14"},
      {"Page Up", plain, Day(1995, 3, 31), -1, VK_PRIOR, "1995-02", "1995-02-28"},
      {"Page Down", plain, Day(1995, 12, 31), -1, VK_NEXT, "1996-01", "1996-01-31"},
      {"Home", plain, Day(1995, 6, 15), -1, VK_HOME, "1995-01", "1995-01-01"},
      {"End", plain, Day(1995, 6, 15), -1, VK_END, "1995-12", "1995-12-31"},
      {"End in 2038", plain, Day(2038, 1, 5), -1, VK_END, "2038-01", "2038-01-05"},
  };
  for (const KeyCase& c : cases) {
    CCalendarCtrl* cal = MakeChild(c.options);
    cal->SetDate(c.start);
    if (c.startCell >= 0) cal->SelectCell(static_cast<short>(c.startCell));
    cal->SetFocus();
    robot.Key(c.key);
    EXPECT_EQ(Shown(), c.shown) << c.what;
    EXPECT_EQ(Selected(), c.selected) << c.what;
    ::DestroyWindow(cal->m_hWnd);
  }
}

// Each letter command works in either case; each row is tried with every
// character of `keys`.
TEST_F(CalendarInput, LetterKeysInEitherCase) {
  struct CharCase {
    DateStamp start;
    const char* keys;
    const char* shown;
    const char* selected;
  };
  const CharCase cases[] = {
      {Day(1996, 2, 3), "Hh", "1996-02", "1996-02-29"},
      {Day(1996, 2, 3), "Mm", "1996-02", "1996-02-01"},
      {Day(1996, 2, 3), "Rr", "1996-12", "1996-12-31"},
      {Day(1996, 2, 3), "Yy", "1996-01", "1996-01-01"},
      {Day(2001, 7, 4), "Tt", "1995-04", "1995-04-10"},
      {Day(1995, 4, 10), "+=", "1995-04", "1995-04-11"},
      {Day(1995, 4, 10), "-_", "1995-04", "1995-04-09"},
      {Day(1995, 4, 30), "+", "1995-05", "1995-05-01"},
      // Wednesday 3 May 1995: the Sunday and Saturday of its grid row.
      {Day(1995, 5, 3), "Ww", "1995-05", "1995-04-30"},
      {Day(1995, 5, 3), "Kk", "1995-05", "1995-05-06"},
      {Day(1995, 5, 3), "x", "1995-05", "1995-05-03"},
  };
  for (const CharCase& c : cases) {
    for (const char* key = c.keys; *key; ++key) {
      SCOPED_TRACE(std::string(1, *key) + " on " + Ymd(c.start));
      CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS);
      cal->SetDate(c.start);
      cal->SetFocus();
      robot.Type(std::string(1, *key));
      EXPECT_EQ(Shown(), c.shown);
      EXPECT_EQ(Selected(), c.selected);
      ::DestroyWindow(cal->m_hWnd);
    }
  }
}

TEST_F(CalendarInput, KeysNeedTheKeyboardOption) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE & ~CALS_KEYBOARD);
  cal->SetFocus();
  robot.Key(VK_RIGHT);
  robot.Key(VK_NEXT);
  robot.Key(VK_ESCAPE);
  robot.Type("TtHyW+");
  EXPECT_EQ(Selected(), "1995-04-10");
  EXPECT_EQ(Changes(), 0);
  EXPECT_EQ(Closeups(), 0);
}

TEST_F(CalendarInput, EnterAndEscape) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SetFocus();
  spy_->Clear();
  robot.Key(VK_RETURN);
  EXPECT_EQ(Closeups(), 0);
  EXPECT_EQ(Changes(), 0);
  robot.Key(VK_ESCAPE);
  EXPECT_EQ(Closeups(), 1);
  EXPECT_EQ(Selected(), "1995-04-10");
  // Losing the focus in a dialog asks for a close-up too.
  ::SetFocus(spy_->hwnd());
  EXPECT_EQ(Closeups(), 2);
  EXPECT_TRUE(::IsWindowVisible(cal->m_hWnd));
}

// ---- Drop-down ---------------------------------------------------------------------------

class DropDownTest : public CalendarTest {
 protected:
  // Opens the calendar as the date edit does and reacts to its close-up
  // like the date edit: hide it and take the focus back.
  void Open() {
    MakeDropDown();
    spy_->react = [this](UINT m, WPARAM wp, LPARAM, LRESULT* result) {
      if (m != CALM_CLOSEUP || wp != static_cast<WPARAM>(cal_->m_hWnd.value)) return false;
      ::ShowWindow(cal_->m_hWnd, SW_HIDE);
      ::SetFocus(spy_->hwnd());
      *result = 0;
      return true;
    };
    ASSERT_TRUE(ShowDropDown(*cal_));
  }
  void ExpectClosed(const char* how) {
    EXPECT_GE(Closeups(), 1) << how;
    EXPECT_FALSE(::IsWindowVisible(cal_->m_hWnd)) << how;
    EXPECT_NE(::GetFocus(), cal_->m_hWnd) << how;
    EXPECT_NE(::GetCapture(), cal_->m_hWnd) << how;
    EXPECT_FALSE(::GetCapture()) << how;
  }
  void TearDown() override {
    if (spy_) spy_->react = nullptr;
    CalendarTest::TearDown();
  }
};

TEST_F(DropDownTest, ClosesOnAPickAfterTheDateChanged) {
  Open();
  robot.Press(CellCentre(30));  // 25 April
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Closeups(), 0);
  EXPECT_TRUE(::IsWindowVisible(cal_->m_hWnd));
  EXPECT_EQ(::GetCapture(), cal_->m_hWnd);  // held since the focus came
  robot.Release();
  ExpectClosed("pick");
  EXPECT_EQ(Selected(), "1995-04-25");
  // The date came before the close-up.
  const auto& log = spy_->messages();
  const auto changed = std::find_if(log.begin(), log.end(),
                                    [](const auto& m) { return m.message == CALM_DATECHANGED; });
  const auto closed =
      std::find_if(log.begin(), log.end(), [](const auto& m) { return m.message == CALM_CLOSEUP; });
  EXPECT_LT(changed, closed);
}

TEST_F(DropDownTest, ReleaseOnADayThatCannotBeChosenKeepsItOpen) {
  Open();
  robot.Press(CellCentre(30));
  robot.MoveTo(CellCentre(38));  // 3 May: not pickable here
  robot.Release();
  EXPECT_EQ(Closeups(), 0);
  EXPECT_TRUE(::IsWindowVisible(cal_->m_hWnd));
  EXPECT_EQ(Selected(), "1995-04-25");  // the last day the pointer could choose
}

// Every way of closing hides it and gives up the focus and the capture;
// none but a pick changes the day. A target that does nothing with the
// close-up (passive) still sees the calendar closed.
TEST_F(DropDownTest, ClosesOnKeysAPressOutsideAndFocusLoss) {
  struct Case {
    const char* what;
    bool passive;
    std::function<void()> act;
    const char* selected;
    bool once;  // exactly one close-up
  };
  const Case cases[] = {
      {"Escape", false, [this] { robot.Key(VK_ESCAPE); }, "1995-04-10", false},
      {"Enter after Down", false, [this] { robot.Key(VK_DOWN), robot.Key(VK_RETURN); },
       "1995-04-17", false},
      // On the spy, outside the calendar.
      {"press outside", false,
       [this] {
         robot.Click(POINT{20, 20});
       },
       "1995-04-10", false},
      {"press outside, passive target", true,
       [this] {
         robot.Click(POINT{20, 20});
       },
       "1995-04-10", false},
      {"focus loss", true, [this] { ::SetFocus(spy_->hwnd()); }, "1995-04-10", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    if (c.passive) spy_->react = nullptr;
    c.act();
    ExpectClosed(c.what);
    EXPECT_EQ(Selected(), c.selected);
    if (c.once) {
      EXPECT_EQ(Closeups(), 1);
    }
  }
}

TEST_F(DropDownTest, ArrowsStepWithoutClosing) {
  Open();
  robot.Click(At(cal_->ArrowRect(true).CenterPoint()));
  EXPECT_EQ(Shown(), "1995-05");
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(Closeups(), 0);
  EXPECT_TRUE(::IsWindowVisible(cal_->m_hWnd));
  EXPECT_EQ(::GetCapture(), cal_->m_hWnd);
}

}  // namespace
}  // namespace caltest
