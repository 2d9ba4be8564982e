// The calendar's state: creation both ways, options, metrics, the date of
// each cell, SetDate, SelectCell, StepMonth, the notify target and the
// limits of the supported years.
#include "calendar/month.h"
#include "calendar/testing.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using CalendarModel = CalendarTest;

TEST_F(CalendarModel, ClassWindowGetsASelfDeletingObjectWithOptionsAndTarget) {
  const int objectsBefore = platform::gdi::LiveObjectCount();
  CCalendarCtrl* cal = MakeChild(0x13F);
  ASSERT_TRUE(cal);
  EXPECT_NE(dynamic_cast<CAutoCalendarCtrl*>(cal), nullptr);
  EXPECT_TRUE(cal->m_created);
  EXPECT_TRUE(cal->m_autoSize && cal->m_otherMonths && cal->m_pickOtherMonths &&
              cal->m_showSelection && cal->m_showArrows && cal->m_keyboard);
  EXPECT_FALSE(cal->m_closeOnPick || cal->m_dropDown);
  EXPECT_EQ(cal->m_notifyTarget, spy_->hwnd());
  EXPECT_EQ(cal->m_state, 0);
  // Today (10 April 1995) is selected: 1 April 1995 is a Saturday.
  EXPECT_EQ(cal->m_selectedCell, 15);
  EXPECT_EQ(Selected(), "1995-04-10");
  EXPECT_EQ(::SendMessage(cal->m_hWnd, WM_GETDLGCODE, 0, 0), 0x81);

  // Destroying the window deletes the object and releases its two fonts.
  ::DestroyWindow(cal->m_hWnd);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objectsBefore);
}

TEST_F(CalendarModel, RegisteringTwiceKeepsTheClass) {
  RegisterCalendarClass();
  WNDCLASS wc;
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), kCalendarClassName, &wc));
  EXPECT_EQ(wc.style, 0x2880u);
  EXPECT_EQ(wc.lpfnWndProc, &CalendarClassProc);
  EXPECT_FALSE(wc.hbrBackground);
}

TEST_F(CalendarModel, FailedAllocationFailsTheWindowAndBindsNothing) {
  MakeSpy();
  const int objectsBefore = platform::gdi::LiveObjectCount();
  calendar_testing::FailAllocations(1);
  HWND h = ::CreateWindow(kCalendarClassName, "", WS_CHILD | WS_VISIBLE | 0x3F, 0, 0, 100, 100,
                          spy_->hwnd(), HMENU(102), AfxGetInstanceHandle(), nullptr);
  EXPECT_FALSE(h);
  EXPECT_FALSE(::GetDlgItem(spy_->hwnd(), 102));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objectsBefore);
  // The next creation works again.
  EXPECT_TRUE(MakeChild(0x3F));
}

TEST_F(CalendarModel, CreateMakesAPopupOwnedByItsParent) {
  CCalendarCtrl* cal = MakeDropDown();
  EXPECT_TRUE(cal->m_dropDown && cal->m_closeOnPick && cal->m_keyboard && cal->m_showSelection);
  EXPECT_FALSE(cal->m_otherMonths || cal->m_pickOtherMonths);
  EXPECT_EQ(cal->m_notifyTarget, spy_->hwnd());
  EXPECT_EQ(::GetWindowLong(cal->m_hWnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(::GetDlgCtrlID(cal->m_hWnd), 0);
  EXPECT_FALSE(::IsWindowVisible(cal->m_hWnd));
}

TEST_F(CalendarModel, AutosizeFollowsTheFontWhateverTheTemplateSize) {
  for (const RECT r : {RECT{0, 0, 60, 40}, RECT{5, 7, 405, 307}}) {
    CCalendarCtrl* cal = MakeChild(CALS_AUTOSIZE, r);
    TEXTMETRIC tm{};
    {
      CClientDC dc(cal);
      CFont* old = dc.SelectObject(&cal->m_normalFont);
      dc.GetTextMetrics(&tm);
      dc.SelectObject(old);
    }
    const int w = tm.tmAveCharWidth * 16 / 10, h = tm.tmHeight * 4 / 3;
    EXPECT_EQ(cal->m_cellUnit, w);
    EXPECT_EQ(cal->m_rowHeight, h);
    CRect win;
    cal->GetWindowRect(&win);
    EXPECT_EQ(win.Width(), 21 * w + 8);
    EXPECT_EQ(win.Height(), 8 * h + 5);
    EXPECT_EQ(win.left - At({0, 0}).x, -1) << "position kept, border of one pixel";
    CRect client;
    cal->GetClientRect(&client);
    EXPECT_EQ(cal->PreferredWidth(), client.Width());
    EXPECT_EQ(cal->PreferredHeight(), client.Height());
    ::DestroyWindow(cal->m_hWnd);
  }
}

TEST_F(CalendarModel, ElevenByTwentyOneMakes239By173) {
  // A font of average width 7 and height 16 gives w = 11 and h = 21.
  MakeSpy();
  own_ = std::make_unique<CCalendarCtrl>();
  own_->m_normalFont.DeleteObject();
  own_->m_normalFont.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x22,
                                "MS Sans Serif");
  EXPECT_EQ(own_->PreferredWidth(), 239);
  EXPECT_EQ(own_->PreferredHeight(), 172);
  ASSERT_TRUE(own_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CALS_AUTOSIZE, RECT{3, 4, 50, 60},
                           CWnd::FromHandle(spy_->hwnd())));
  EXPECT_EQ(own_->m_cellUnit, 11);
  EXPECT_EQ(own_->m_rowHeight, 21);
  CRect win;
  own_->GetWindowRect(&win);
  EXPECT_EQ(win.Width(), 239);
  EXPECT_EQ(win.Height(), 173);
  EXPECT_EQ(POINT(win.TopLeft()), kvtest::Robot::ClientToScreenPt(spy_->hwnd(), {3, 4}));
}

TEST_F(CalendarModel, WithoutAutosizeTheClientSizeGivesTheMetrics) {
  CCalendarCtrl* cal = MakeChild(CALS_ARROWS, RECT{10, 10, 249, 181}, /*border=*/false);
  EXPECT_EQ(cal->m_cellUnit, 11);
  EXPECT_EQ(cal->m_rowHeight, 20);
  CRect client;
  cal->GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 239, 171));
}

TEST_F(CalendarModel, PreferredSizeBeforeCreation) {
  CCalendarCtrl before;
  EXPECT_GT(before.PreferredWidth(), 8);
  EXPECT_GT(before.PreferredHeight(), 4);
  EXPECT_EQ((before.PreferredWidth() - 8) % 21, 0);
  EXPECT_EQ((before.PreferredHeight() - 4) % 8, 0);
  before.m_autoSize = FALSE;
  EXPECT_EQ(before.PreferredWidth(), -1);
  EXPECT_EQ(before.PreferredHeight(), -1);
}

// Every cell's date lies in the first hours of its day, also across the
// changes of daylight saving, and DateCell inverts CellDate.
TEST_F(CalendarModel, CellDatesRoundTripAcrossDaylightSaving) {
  CCalendarCtrl* cal = MakeChild(0x3F);
  for (const auto& [y, m] : std::vector<std::pair<int, int>>{
           {1995, 4}, {1995, 10}, {1987, 4}, {1996, 2}, {1970, 1}, {2037, 12}}) {
    cal->SetDate(Day(y, m, 15));
    const int f = calendar_month::FirstWeekday(y, m);
    for (int c = 0; c < 42; ++c) {
      const DateStamp d = cal->CellDate(c);
      if (!d.IsValid()) continue;
      const auto fields = d.ToLocal();
      ASSERT_TRUE(fields);
      EXPECT_LT(fields->tm_hour, 3) << y << "-" << m << " cell " << c;
      EXPECT_EQ(Ymd(d), Ymd(DateStamp::FromLocal(y, m, c - f + 1, 0, 0, 0)))
          << y << "-" << m << " cell " << c;
      EXPECT_EQ(cal->DateCell(d), c);
    }
  }
  EXPECT_EQ(cal->DateCell(InvalidDate), -1);
  cal->SetDate(Day(1995, 4, 1));
  EXPECT_EQ(cal->DateCell(Day(1995, 3, 25)), -1);  // before cell 0
  EXPECT_EQ(cal->DateCell(Day(1995, 5, 7)), -1);   // past cell 41
}

TEST_F(CalendarModel, SetDateRepaintsAndNotifiesEvenForTheSameDay) {
  CCalendarCtrl* cal = MakeChild(0x3F);
  cal->m_marks[3] = TRUE;
  cal->SetDate(Day(1995, 4, 20));  // same month: marks kept
  EXPECT_TRUE(cal->m_marks[3]);
  EXPECT_EQ(Selected(), "1995-04-20");
  EXPECT_EQ(Changes(), 1);
  cal->SetDate(Day(1995, 4, 20));
  EXPECT_EQ(Changes(), 2);
  cal->SetDate(Day(1996, 2, 29) + 50000);  // another month: marks cleared
  EXPECT_FALSE(cal->m_marks[3]);
  EXPECT_EQ(Shown(), "1996-02");
  EXPECT_EQ(Selected(), "1996-02-29");
  EXPECT_EQ(Changes(), 3);
  cal->SetDate(InvalidDate);
  cal->SetDate(DateStamp(-86400));
  EXPECT_EQ(Changes(), 3);
  EXPECT_EQ(Selected(), "1996-02-29");
}

TEST_F(CalendarModel, SelectCellNotifiesOnlyWithShowSelection) {
  CCalendarCtrl* cal = MakeChild(0x3F);
  cal->SelectCell(15);  // the selected cell
  cal->SelectCell(-1);
  EXPECT_EQ(Changes(), 0);
  cal->SelectCell(20);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Selected(), "1995-04-15");

  CCalendarCtrl* quiet = MakeChild(0x37);  // no CALS_SHOWSELECTION
  spy_->Clear();
  quiet->SelectCell(20);
  EXPECT_EQ(quiet->m_selectedCell, 20);
  EXPECT_EQ(spy_->CountFrom(CALM_DATECHANGED, quiet->m_hWnd), 0);
}

TEST_F(CalendarModel, StepMonthKeepsTheDayWhereItCan) {
  CCalendarCtrl* cal = MakeChild(0x3F);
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
  CCalendarCtrl* cal = MakeChild(0x3F);  // with CALS_OTHERMONTHS
  cal->SetDate(Day(1970, 1, 1));         // a Thursday: cells 0-3 are 1969
  EXPECT_EQ(cal->m_selectedCell, 4);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(cal->CellDate(c).IsValid());
  cal->SelectCell(2);
  EXPECT_EQ(cal->m_selectedCell, 4);
  EXPECT_EQ(cal->HitTestCell(cal->CellRect(1).CenterPoint()), -1);

  cal->SetDate(Day(2038, 1, 18));
  EXPECT_EQ(Selected(), "2038-01-18");
  const short last = cal->m_selectedCell;
  EXPECT_FALSE(cal->CellDate(last + 1).IsValid());
  cal->SelectCell(static_cast<short>(last + 1));
  EXPECT_EQ(cal->m_selectedCell, last);
  cal->SetDate(Day(2038, 1, 19));  // no stamp: ignored
  EXPECT_EQ(Selected(), "2038-01-18");
}

// East of UTC the first of January 1970 has no stamp: the month still works
// from its second day on.
TEST_F(CalendarModel, January1970EastOfUtc) {
  date_testing::ScopedTimeZone cet("CET-1");
  CCalendarCtrl* cal = MakeChild(0x3F);
  cal->SetDate(Day(1970, 1, 2));
  EXPECT_EQ(Selected(), "1970-01-02");
  EXPECT_EQ(cal->m_selectedCell, 5);
  EXPECT_FALSE(cal->CellDate(4).IsValid());
  EXPECT_EQ(Ymd(cal->CellDate(6)), "1970-01-03");
  EXPECT_EQ(cal->DateCell(cal->CellDate(6)), 6);
  cal->SelectCell(4);
  EXPECT_EQ(cal->m_selectedCell, 5);
  cal->SetDate(Day(1970, 2, 1));
  cal->StepMonth(false);  // to the nearest day that has a stamp
  EXPECT_EQ(Selected(), "1970-01-02");
}

TEST_F(CalendarModel, ClockOutsideTheSupportedYearsStartsOnADay) {
  date_testing::ScopedNow late(3000000000LL);  // 2065
  CCalendarCtrl cal;
  EXPECT_TRUE(cal.m_monthDate.IsValid());
  EXPECT_TRUE(cal.CellDate(cal.m_selectedCell).IsValid());
}

}  // namespace
}  // namespace caltest
