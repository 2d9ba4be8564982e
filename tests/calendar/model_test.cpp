// The calendar's state: creation both ways, options, metrics, the date of
// each cell, SetDate, SelectCell, StepMonth, the notify target and the
// limits of the supported years.
#include "calendar/testing.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using CalendarModel = CalendarTest;

TEST_F(CalendarModel, ClassWindowGetsASelfDeletingObjectWithItsOptions) {
  const int objectsBefore = platform::gdi::LiveObjectCount();
  CCalendarCtrl* cal = MakeChild(kDemoStyle);
  ASSERT_TRUE(cal);
  EXPECT_NE(dynamic_cast<CAutoCalendarCtrl*>(cal), nullptr);
  EXPECT_EQ(cal->Options(), CALS_DIALOGSTYLE) << "the bit above the options is not one";
  EXPECT_EQ(cal->State(), 0);
  // Today (10 April 1995) is selected: 1 April 1995 is a Saturday.
  EXPECT_EQ(cal->SelectedCell(), 15);
  EXPECT_EQ(Selected(), "1995-04-10");
  EXPECT_EQ(::SendMessage(cal->m_hWnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);

  // Destroying the window deletes the object and releases its two fonts.
  ::DestroyWindow(cal->m_hWnd);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objectsBefore);
}

TEST_F(CalendarModel, RegisteringTwiceKeepsTheClass) {
  RegisterCalendarClass();
  WNDCLASS wc;
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), kCalendarClassName, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_BYTEALIGNWINDOW | CS_SAVEBITS | CS_PARENTDC));
  EXPECT_EQ(wc.lpfnWndProc, &CalendarClassProc);
  EXPECT_FALSE(wc.hbrBackground);
}

TEST_F(CalendarModel, FailedAllocationFailsTheWindowAndBindsNothing) {
  MakeSpy();
  const int objectsBefore = platform::gdi::LiveObjectCount();
  calendar::testing::FailAllocations(1);
  HWND h = ::CreateWindow(kCalendarClassName, "", WS_CHILD | WS_VISIBLE | CALS_DIALOGSTYLE, 0, 0,
                          100, 100, spy_->hwnd(), HMENU(102), AfxGetInstanceHandle(), nullptr);
  EXPECT_FALSE(h);
  EXPECT_FALSE(::GetDlgItem(spy_->hwnd(), 102));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objectsBefore);
  // The next creation works again.
  EXPECT_TRUE(MakeChild(CALS_DIALOGSTYLE));
}

TEST_F(CalendarModel, CreateMakesAPopupOwnedByItsParent) {
  CCalendarCtrl* cal = MakeDropDown();
  EXPECT_EQ(cal->Options(), CALS_DROPDOWNSTYLE);
  EXPECT_EQ(::GetWindowLong(cal->m_hWnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(::GetDlgCtrlID(cal->m_hWnd), 0);
  EXPECT_FALSE(::IsWindowVisible(cal->m_hWnd));
}

// The calendar's font is MS Sans Serif at 9 points, 12 pixels on the 96-dpi
// screen: a strike of average width 6 and height 14. A cell is
// 3w = 3 * (6 + 6 * 6 / 10) = 27 pixels wide and h = 14 + 14 / 3 = 18 high.
// The window takes 21w + 8 = 197 by 8h + 5 = 149, so with a border the
// client area is 195 x 147; before there is a window the calendar prefers
// 21w + 8 = 197 by 8h + 4 = 148.
TEST_F(CalendarModel, AutosizeFollowsTheFontWhateverTheTemplateSize) {
  MakeSpy();
  {
    CCalendarCtrl before;
    EXPECT_EQ(before.PreferredWidth(), 197);
    EXPECT_EQ(before.PreferredHeight(), 148);
  }
  for (const RECT r : {RECT{0, 0, 60, 40}, RECT{5, 7, 405, 307}}) {
    CCalendarCtrl* cal = MakeChild(CALS_AUTOSIZE, r);
    EXPECT_EQ(cal->CellRect(0), CRect(4, 38, 31, 56));
    EXPECT_EQ(cal->CellRect(41), CRect(166, 128, 193, 146));
    CRect win;
    cal->GetWindowRect(&win);
    EXPECT_EQ(win.Width(), 197);
    EXPECT_EQ(win.Height(), 149);
    EXPECT_EQ(win.left - At({0, 0}).x, -1) << "position kept, border of one pixel";
    CRect client;
    cal->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 195, 147));
    EXPECT_EQ(cal->PreferredWidth(), 195) << "the client size once created";
    EXPECT_EQ(cal->PreferredHeight(), 147) << "the client size once created";
    ::DestroyWindow(cal->m_hWnd);
  }
}

// 239 x 171 pixels: w = (239 - 8) / 21 = 11, h = (171 - 4) / 8 = 20.
TEST_F(CalendarModel, WithoutAutosizeTheClientSizeGivesTheMetrics) {
  // Made with Create, so that the object outlives its window.
  MakeSpy();
  own_ = std::make_unique<CCalendarCtrl>();
  ASSERT_TRUE(own_->Create(WS_CHILD | WS_VISIBLE | CALS_ARROWS, RECT{10, 10, 249, 181},
                           CWnd::FromHandle(spy_->hwnd())));
  CCalendarCtrl* cal = cal_ = own_.get();
  CRect client;
  cal->GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 239, 171));
  EXPECT_EQ(cal->CellRect(0), CRect(4, 42, 37, 62));
  EXPECT_EQ(cal->CellRect(41), CRect(202, 142, 235, 162));
  EXPECT_EQ(cal->ArrowRect(true), CRect(202, 4, 235, 20));
  EXPECT_EQ(cal->PreferredWidth(), 239);
  EXPECT_EQ(cal->PreferredHeight(), 171);
  // Without autosize and without a window there is no size to prefer.
  ::DestroyWindow(cal->m_hWnd);
  EXPECT_EQ(cal->PreferredWidth(), -1);
  EXPECT_EQ(cal->PreferredHeight(), -1);
}

// Every cell's date lies in the first hours of its day, also across the
// changes of daylight saving (2 April 1995, 29 October 1995, 5 April
// 1987), the cells run day after day from the pinned first cell, and
// DateCell inverts CellDate.
TEST_F(CalendarModel, CellDatesRunDayByDayAcrossDaylightSaving) {
  struct Case {
    int year, month;
    int firstValid;  // cells before it have no stamp
    const char* first;
    const char* last;  // cell 41
  };
  const Case cases[] = {
      {1995, 4, 0, "1995-03-26", "1995-05-06"}, {1995, 10, 0, "1995-10-01", "1995-11-11"},
      {1987, 4, 0, "1987-03-29", "1987-05-09"}, {1996, 2, 0, "1996-01-28", "1996-03-09"},
      {1970, 1, 4, "1970-01-01", "1970-02-07"}, {2037, 12, 0, "2037-11-29", "2038-01-09"},
  };
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(Ymd(Day(c.year, c.month, 1)));
    cal->SetDate(Day(c.year, c.month, 15));
    for (int n = 0; n < c.firstValid; ++n) EXPECT_FALSE(cal->CellDate(n).IsValid()) << n;
    EXPECT_EQ(Ymd(cal->CellDate(c.firstValid)), c.first);
    EXPECT_EQ(Ymd(cal->CellDate(41)), c.last);
    for (int n = c.firstValid; n < 42; ++n) {
      const DateStamp d = cal->CellDate(n);
      ASSERT_TRUE(d.IsValid()) << "cell " << n;
      EXPECT_LT(d.ToLocal()->tm_hour, 3) << "cell " << n;
      EXPECT_EQ(cal->DateCell(d), n);
      if (n == 41) continue;
      // The next cell is the next day: its day of the month is one more,
      // or 1 at the turn of a month.
      const int day = d.ToLocal()->tm_mday, next = cal->CellDate(n + 1).ToLocal()->tm_mday;
      EXPECT_TRUE(next == day + 1 || (next == 1 && day >= 28)) << "cell " << n;
    }
  }
  EXPECT_EQ(cal->DateCell(InvalidDate), -1);
  cal->SetDate(Day(1995, 4, 1));
  EXPECT_EQ(cal->DateCell(Day(1995, 3, 25)), -1);  // before cell 0
  EXPECT_EQ(cal->DateCell(Day(1995, 5, 7)), -1);   // past cell 41
}

TEST_F(CalendarModel, SetDateRepaintsAndNotifiesEvenForTheSameDay) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SetMark(3, true, false);
  cal->SetDate(Day(1995, 4, 20));  // same month: marks kept
  EXPECT_TRUE(cal->IsMarked(3));
  EXPECT_EQ(Selected(), "1995-04-20");
  EXPECT_EQ(Changes(), 1);
  cal->SetDate(Day(1995, 4, 20));
  EXPECT_EQ(Changes(), 2);
  cal->SetDate(Day(1996, 2, 29) + 50000);  // another month: marks cleared
  EXPECT_FALSE(cal->IsMarked(3));
  EXPECT_EQ(Shown(), "1996-02");
  EXPECT_EQ(Selected(), "1996-02-29");
  EXPECT_EQ(Changes(), 3);
  cal->SetDate(InvalidDate);
  cal->SetDate(DateStamp(-86400));
  EXPECT_EQ(Changes(), 3);
  EXPECT_EQ(Selected(), "1996-02-29");
}

TEST_F(CalendarModel, SelectCellNotifiesOnlyWithShowSelection) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SelectCell(15);  // the selected cell
  cal->SelectCell(-1);
  EXPECT_EQ(Changes(), 0);
  cal->SelectCell(20);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Selected(), "1995-04-15");

  CCalendarCtrl* quiet = MakeChild(CALS_DIALOGSTYLE & ~CALS_SHOWSELECTION);
  spy_->Clear();
  quiet->SelectCell(20);
  EXPECT_EQ(quiet->SelectedCell(), 20);
  EXPECT_EQ(spy_->CountFrom(CALM_DATECHANGED, quiet->m_hWnd), 0);
}

TEST_F(CalendarModel, StepMonthKeepsTheDayWhereItCan) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  struct Case {
    DateStamp from;
    bool forward;
    const char* shown;
    const char* selected;
  };
  const Case cases[] = {
      {Day(1996, 1, 31), true, "1996-02", "1996-02-29"},
      {Day(1995, 3, 31), false, "1995-02", "1995-02-28"},
      {Day(1995, 12, 10), true, "1996-01", "1996-01-10"},
      {Day(1970, 1, 5), false, "1970-12", "1970-12-05"},   // the year is limited after the wrap
      {Day(2037, 12, 25), true, "2038-01", "2038-01-18"},  // the last day that has a stamp
  };
  for (const Case& c : cases) {
    cal->SetDate(c.from);
    spy_->Clear();
    cal->StepMonth(c.forward);
    EXPECT_EQ(Shown(), c.shown) << Ymd(c.from);
    EXPECT_EQ(Selected(), c.selected) << Ymd(c.from);
    EXPECT_EQ(Changes(), 1);
  }
  // February 2038 has no representable day: nothing changes, nothing is sent.
  cal->SetDate(Day(2038, 1, 10));
  spy_->Clear();
  cal->StepMonth(true);
  EXPECT_EQ(Shown(), "2038-01");
  EXPECT_EQ(Selected(), "2038-01-10");
  EXPECT_EQ(Changes(), 0);
}

TEST_F(CalendarModel, SetNotifyTargetDetachesThenAttaches) {
  CCalendarCtrl* cal = MakeDropDown();
  kvtest::MessageSpy other(RECT{300, 0, 400, 100});
  std::vector<std::pair<HWND, UINT>> order;
  auto record = [&order](HWND who) {
    return [&order, who](UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == CALM_ATTACH || m == CALM_DETACH) order.emplace_back(who, m);
      return false;
    };
  };
  spy_->react = record(spy_->hwnd());
  other.react = record(other.hwnd());
  CWnd* previous = cal->SetNotifyTarget(CWnd::FromHandle(other.hwnd()));
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->GetSafeHwnd(), spy_->hwnd());
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], std::make_pair(spy_->hwnd(), CALM_DETACH));
  EXPECT_EQ(order[1], std::make_pair(other.hwnd(), CALM_ATTACH));
  EXPECT_EQ(other.Of(CALM_ATTACH)[0].wParam, static_cast<WPARAM>(cal->m_hWnd.value));
  EXPECT_EQ(other.Of(CALM_ATTACH)[0].lParam, 0);
  // Later notifications go to the new target only.
  cal->SetDate(Day(1995, 5, 1));
  EXPECT_EQ(other.CountFrom(CALM_DATECHANGED, cal->m_hWnd), 1);
  EXPECT_EQ(Changes(), 0);
  // No target: nothing is sent, nothing breaks.
  cal->SetNotifyTarget(nullptr);
  cal->SetDate(Day(1995, 5, 2));
  EXPECT_EQ(Selected(), "1995-05-02");
  spy_->react = nullptr;
}

// The cells that have no stamp: before 1970 and after 18 January 2038.
TEST_F(CalendarModel, UnrepresentableCellsCannotBeSelected) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);  // with CALS_OTHERMONTHS
  cal->SetDate(Day(1970, 1, 1));                     // a Thursday: cells 0-3 are 1969
  EXPECT_EQ(cal->SelectedCell(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(cal->CellDate(c).IsValid());
  cal->SelectCell(2);
  EXPECT_EQ(cal->SelectedCell(), 4);
  EXPECT_EQ(cal->HitTestCell(cal->CellRect(1).CenterPoint()), -1);

  cal->SetDate(Day(2038, 1, 18));
  EXPECT_EQ(Selected(), "2038-01-18");
  const short last = cal->SelectedCell();
  EXPECT_FALSE(cal->CellDate(last + 1).IsValid());
  cal->SelectCell(static_cast<short>(last + 1));
  EXPECT_EQ(cal->SelectedCell(), last);
  cal->SetDate(Day(2038, 1, 19));  // no stamp: ignored
  EXPECT_EQ(Selected(), "2038-01-18");
}

// East of UTC the midnight of 1 January 1970 has no stamp, but the day
// does: its cell takes the first stamp, and the month works from its first day.
TEST_F(CalendarModel, January1970EastOfUtc) {
  date::testing::ScopedTimeZone cet("CET-1");
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SetDate(Day(1970, 1, 2));
  EXPECT_EQ(Selected(), "1970-01-02");
  EXPECT_EQ(cal->SelectedCell(), 5);
  EXPECT_EQ(cal->CellDate(4), DateStamp(0));
  EXPECT_FALSE(cal->CellDate(3).IsValid());
  EXPECT_EQ(Ymd(cal->CellDate(6)), "1970-01-03");
  EXPECT_EQ(cal->DateCell(cal->CellDate(6)), 6);
  cal->SelectCell(3);
  EXPECT_EQ(cal->SelectedCell(), 5);
  cal->SelectCell(4);
  EXPECT_EQ(Selected(), "1970-01-01");
  cal->SetDate(Day(1970, 2, 1));
  cal->StepMonth(false);
  EXPECT_EQ(Selected(), "1970-01-01");
}

// A clock past the supported years starts on the nearest day, the last one.
TEST_F(CalendarModel, ClockOutsideTheSupportedYearsStartsOnADay) {
  date::testing::ScopedNow late(3000000000LL);  // 2065
  CCalendarCtrl cal;
  EXPECT_EQ(cal.ShownYear(), 2037);
  EXPECT_EQ(cal.ShownMonth(), 12);
  EXPECT_EQ(Ymd(cal.SelectedDate()), "2037-12-31");
}

}  // namespace
}  // namespace caltest

namespace caltest {
namespace {

// What a caller reads of a calendar: before its window, and once it has one.
TEST_F(CalendarModel, CallersReadTheTargetTheMetricsAndWhetherItIsCreated) {
  CCalendarCtrl before;
  EXPECT_FALSE(before.Created());
  EXPECT_FALSE(before.NotifyTarget());
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  EXPECT_TRUE(cal->Created());
  EXPECT_EQ(cal->NotifyTarget(), spy_->hwnd());
  EXPECT_EQ(cal->CellUnit(), 9);
  EXPECT_EQ(cal->RowHeight(), 18);
  CCalendarCtrl* dropDown = MakeDropDown();
  EXPECT_EQ(dropDown->NotifyTarget(), spy_->hwnd());
  dropDown->SetNotifyTarget(nullptr);
  EXPECT_FALSE(dropDown->NotifyTarget());
}

}  // namespace
}  // namespace caltest
