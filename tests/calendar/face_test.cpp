// The calendar's extended face, each part switched on by the program:
// today's frame, the focus rectangle, the first weekday and the names, the
// week numbers, and the month and year picked from the title.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "calendar/week.h"
#include "date/day.h"
#include "platform/controls/menu.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/calendar/golden.h"
#include "tests/fixtures/env.h"
#include "tests/fixtures/step_host.h"
#include "tests/fixtures/winini.h"

namespace caltest {
namespace {

using calendar::Names;

// 1995-04-10 23:59:00 PDT, and one second past the next midnight.
constexpr std::int64_t kLateUtc = kNowUtc + 11 * 3600 + 59 * 60;
constexpr std::int64_t kNextDayUtc = kLateUtc + 61;

// Reads painted pixels back from the window, so the face tests check what is drawn and not just
// what the control reports. Cells are numbered row by row, seven to a row, from 0 at the top left
// to 41. The pixel helpers go through cal_, so they speak of the calendar made last.
class CalendarFace : public CalendarTest {
 protected:
  // The calendar of the demo's dialog with these extended options.
  CCalendarCtrl* Make(DWORD ex) {
    CCalendarCtrl* cal = MakeChild(kDemoStyle);
    // The first argument says which options to touch and the second gives their new values. With
    // the full mask, options missing from `ex` are switched off, so Make(0) gives the classic
    // face.
    cal->SetExtendedStyle(CALS_EX_ALL, ex);
    // Lets the pending paint run, since the pixel helpers would otherwise read the face as it was
    // before the options changed.
    robot.Pump();
    return cal;
  }
  COLORREF Pixel(int x, int y) const { return kvtest::ClientPixel(cal_->m_hWnd, x, y); }
  // Today's frame runs one pixel inside the cell's edge.
  bool Framed(int c) const {
    // Two opposite corners are sampled, so a frame drawn at the wrong size fails at one of them.
    // The right and bottom of a rectangle lie outside it: the last column is right - 1, and one
    // pixel inside that is right - 2.
    const CRect r = cal_->CellRect(c);
    return Pixel(r.left + 1, r.top + 1) == cal_->SlotColour(CALC_TODAY) &&
           Pixel(r.right - 2, r.bottom - 2) == cal_->SlotColour(CALC_TODAY);
  }
  // A dot of the focus rectangle, two pixels inside the cell, is the cell's
  // background inverted.
  bool Dotted(int c) const {
    const CRect r = cal_->CellRect(c);
    int x = r.left + 2;
    const int y = r.top + 2;
    // The focus rectangle colours every other pixel, those whose x + y is even, so an odd start
    // moves one pixel right. A cell at left 10, top 21 starts at (12, 23), sum 35, and is sampled
    // at (13, 23).
    if ((x + y) & 1) ++x;
    // Inverting a COLORREF also sets its unused top byte, which the mask clears again before the
    // comparison. The colour inverted is the selected background, so this can hold for the
    // selected cell but not for a plain one.
    return Pixel(x, y) == (~cal_->SlotColour(CALC_SELECTEDBK) & 0x00FFFFFF);
  }
  std::string DayOf(int c) const { return Ymd(cal_->CellDate(c)); }
};

// ---- Today --------------------------------------------------------------------------------

TEST_F(CalendarFace, TodaysFrameStaysWhileAnotherDayIsSelected) {
  CCalendarCtrl* cal = Make(0);
  EXPECT_EQ(cal->TodayCell(), -1) << "the classic face marks nothing";
  EXPECT_FALSE(Framed(15));
  cal->SetExtendedStyle(CALS_EX_TODAY, CALS_EX_TODAY);
  robot.Pump();
  // 1 April 1995 is a Saturday. With Sunday first it stands in cell 6, so the 10th is nine cells
  // on, in cell 15, and the 15th is in cell 20.
  ASSERT_EQ(cal->TodayCell(), 15);
  EXPECT_EQ(DayOf(15), "1995-04-10");
  EXPECT_TRUE(Framed(15));
  robot.Click(CellCentre(20));
  EXPECT_EQ(Selected(), "1995-04-15");
  EXPECT_EQ(cal->TodayCell(), 15);
  EXPECT_TRUE(Framed(15)) << "today stays marked while another day is selected";
  EXPECT_FALSE(Framed(20));
  // 1 May 1995 is a Monday, so May's grid begins with 30 April and has no cell for the 10th.
  // Stepping back must find the frame again without a new option or date being set.
  cal->StepMonth(true);
  robot.Pump();
  EXPECT_EQ(cal->TodayCell(), -1) << "May does not show the 10th of April";
  cal->StepMonth(false);
  robot.Pump();
  EXPECT_TRUE(Framed(15));
}

TEST_F(CalendarFace, TodaysFrameMovesAtMidnightByTheTimerOrTheNextPaint) {
  for (const bool byPaint : {false, true}) {
    SCOPED_TRACE(byPaint ? "the next paint" : "the timer");
    // Pinned before the calendar is made, so that the timer is set from 23:59:00, sixty seconds
    // short of midnight.
    date::testing::PinNow(kLateUtc);
    CCalendarCtrl* cal = Make(CALS_EX_TODAY);
    ASSERT_EQ(cal->TodayCell(), 15);
    // Moves the wall clock alone; no timer time passes here. The calendar goes on marking the 10th
    // until its timer fires or it paints, and those are the two ways the rounds try.
    date::testing::PinNow(kNextDayUtc);
    if (byPaint) {
      // Forces a paint while the timer has had no time to run, so the frame's move can be put down
      // to the paint.
      cal->Invalidate();
      robot.Pump();
    } else {
      // Timer time in milliseconds. After 59 seconds the timer must not have fired, although the
      // clock already says the 11th; two more seconds make 61, past the 60 it was set for.
      robot.Wait(59 * 1000);
      EXPECT_EQ(cal->TodayCell(), 15) << "the timer is set for midnight, not before";
      robot.Wait(2 * 1000);
    }
    EXPECT_EQ(cal->TodayCell(), 16);
    EXPECT_TRUE(Framed(16));
    EXPECT_FALSE(Framed(15));
    EXPECT_EQ(Selected(), "1995-04-10") << "the selection is the user's, not the clock's";
    ::DestroyWindow(cal->m_hWnd);
    date::testing::PinNow(kNowUtc);
  }
}

TEST_F(CalendarFace, TodaysFrameGreysWithTheText) {
  CCalendarCtrl* cal = Make(CALS_EX_TODAY);
  // A colour set by the program gives way to the shadow colour while the window is disabled, and
  // must come back unchanged when it is enabled.
  cal->SetSlotColour(CALC_TODAY, RGB(255, 0, 0), true);
  robot.Pump();
  EXPECT_TRUE(Framed(15));
  cal->EnableWindow(FALSE);
  robot.Pump();
  const CRect r = cal->CellRect(15);
  EXPECT_EQ(Pixel(r.left + 1, r.top + 1), cal->SlotColour(CALC_SHADOW));
  EXPECT_EQ(Pixel(r.right - 2, r.bottom - 2), cal->SlotColour(CALC_SHADOW));
  cal->EnableWindow(TRUE);
  robot.Pump();
  EXPECT_TRUE(Framed(15));
}

// ---- Focus --------------------------------------------------------------------------------

TEST_F(CalendarFace, TheFocusRectangleComesAndGoesWithTheFocus) {
  // The classic round goes through the same clicks and keys with the option off. The calendar has
  // the focus there too, but must draw no dots.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "switched on" : "classic");
    CCalendarCtrl* cal = Make(on ? CALS_EX_FOCUSRECT : 0);
    EXPECT_FALSE(cal->FocusShown());
    robot.Click(CellCentre(20));
    ASSERT_EQ(::GetFocus(), cal->m_hWnd);
    EXPECT_EQ(cal->FocusShown(), on);
    EXPECT_EQ(Dotted(20), on);
    robot.Key(VK_RIGHT);
    EXPECT_EQ(Dotted(21), on) << "it follows the selection";
    EXPECT_FALSE(Dotted(20));
    ::SetFocus(spy_->hwnd());
    robot.Pump();
    EXPECT_FALSE(cal->FocusShown());
    // Cell 21 is still selected and keeps its background, so what is missing here is the dot
    // itself and not the colour it is compared with.
    EXPECT_FALSE(Dotted(21));
    ::DestroyWindow(cal->m_hWnd);
  }
}

// ---- First weekday ------------------------------------------------------------------------

TEST_F(CalendarFace, EveryFirstWeekdayLaysOutTheGridAndTheKeysFollowIt) {
  for (int first = 0; first < 7; ++first) {
    SCOPED_TRACE("first weekday " + std::to_string(first));
    CCalendarCtrl* cal = Make(0);
    cal->SetFirstWeekday(first);
    cal->SetFocus();
    robot.Pump();
    ASSERT_EQ(cal->FirstWeekday(), first);
    EXPECT_EQ(Selected(), "1995-04-10") << "the selected day stays selected";
    for (int c = 0; c < 42; ++c) {
      const date::Day day = *date::DayOf(cal->CellDate(c));
      // Column c % 7 holds the weekday that many days after the first. With Monday first (1), the
      // last column is (1 + 6) % 7 = 0, Sunday.
      ASSERT_EQ(day.Weekday(), (first + c % 7) % 7) << "cell " << c;
      if (c > 0) {
        // Together with the weekday check this rules out a day skipped or shown twice where March
        // meets April and April meets May.
        ASSERT_EQ(day - *date::DayOf(cal->CellDate(c - 1)), 1) << "cell " << c;
      }
    }
    // The first of April in the first row, the days before it March's.
    const int firstCell = cal->DateCell(Day(1995, 4, 1));
    // The 1st is a Saturday, weekday 6, so its cell is the distance from the first weekday to 6:
    // cell 6 with Sunday first, 5 with Monday first, and 0 with Saturday first. In that last case
    // no cell stands before it, hence the test below.
    EXPECT_EQ(firstCell, (6 - first + 7) % 7);
    if (firstCell > 0) {
      EXPECT_EQ(DayOf(firstCell - 1), "1995-03-31");
    }
    // Arrows across weeks: a row's last column on to the next row's first.
    const int selected = cal->SelectedCell();
    robot.Key(VK_DOWN);
    EXPECT_EQ(Selected(), "1995-04-17");
    EXPECT_EQ(cal->SelectedCell(), selected + 7);
    robot.Key(VK_UP);
    // The last cell of the selected row. With Sunday first the 10th is in cell 15, so 15 - 1 + 6 =
    // 20 and five presses of Right get there. With Tuesday first it is in cell 13, already the
    // last column, and the loop presses nothing.
    const int lastColumn = selected - selected % 7 + 6;
    for (int c = selected; c < lastColumn; ++c) robot.Key(VK_RIGHT);
    const std::string endOfRow = Selected();
    robot.Key(VK_RIGHT);
    EXPECT_EQ(cal->SelectedCell(), lastColumn + 1);
    // Adding 86400 seconds gives the next day because the clocks do not change in these rows;
    // summer time had begun on 2 April that year. The same sum across a clock change could land an
    // hour off.
    EXPECT_EQ(Ymd(cal->SelectedDate()), Ymd(DateStamp(cal->CellDate(lastColumn).Value() + 86400)))
        << "after " << endOfRow;
    robot.Key(VK_LEFT);
    EXPECT_EQ(Selected(), endOfRow);
    // W and K: the row's first and last day, on the first weekday.
    robot.Type("w");
    EXPECT_EQ(cal->SelectedCell() % 7, 0);
    EXPECT_EQ(cal->SelectedDate().ToLocal()->tm_wday, first);
    robot.Type("k");
    EXPECT_EQ(cal->SelectedCell() % 7, 6);
    // Home and End go to the ends of the year shown, so unlike W and K they give the same days for
    // all seven first weekdays.
    robot.Key(VK_HOME);
    EXPECT_EQ(Selected(), "1995-01-01");
    robot.Key(VK_END);
    EXPECT_EQ(Selected(), "1995-12-31");
    ::DestroyWindow(cal->m_hWnd);
  }
}

TEST_F(CalendarFace, WAndKStopAtALimitInsideTheRowForEveryFirstWeekday) {
  // Wednesday 15 to Thursday 23 March 1995.
  const date::Day from = date::Day::FromCivil(1995, 3, 15), to = date::Day::FromCivil(1995, 3, 23);
  for (int first = 0; first < 7; ++first) {
    SCOPED_TRACE("first weekday " + std::to_string(first));
    CCalendarCtrl* cal = Make(0);
    cal->SetFirstWeekday(first);
    cal->SetLimits({from, to});
    cal->SetFocus();
    // Both limits, the days next to them and a Sunday in between, so that depending on the first
    // weekday the row is cut at its start, at its end or not at all.
    for (const int d : {15, 16, 19, 22, 23}) {
      SCOPED_TRACE("from the " + std::to_string(d));
      const date::Day day = date::Day::FromCivil(1995, 3, d);
      // Steps back to the row's first day; adding 7 keeps the remainder from going negative. For
      // Wednesday the 15th with Thursday first, (3 - 4 + 7) % 7 = 6 gives the 9th, which lies
      // before the limit, so W must stay on the 15th.
      const date::Day rowFirst = day - (day.Weekday() - first + 7) % 7;
      cal->SetDay(day);
      robot.Type("w");
      EXPECT_EQ(cal->SelectedDay(), std::max(rowFirst, from));
      // W has moved the selection, so the day is set again to let K start from the same place.
      cal->SetDay(day);
      robot.Type("k");
      EXPECT_EQ(cal->SelectedDay(), std::min(rowFirst + 6, to));
    }
    ::DestroyWindow(cal->m_hWnd);
  }
}

// ---- Names --------------------------------------------------------------------------------

TEST(CalendarNames, FromLocalesThroughTheCLibrary) {
  struct Case {
    const char* locale;
    int first;
    const char* march;   // full month name, in the 8-bit set
    const char* monday;  // short weekday name
    const char* sunday;  // full weekday name
  };
  // The expected strings hold one byte per letter, so the UTF-8 locale and the 8-bit one must give
  // the same bytes. A letter that cannot be shown costs one '?', not one for each of its UTF-8
  // bytes: the Russian March has four letters in eight bytes and gives four marks.
  const Case cases[] = {
      {"de_DE.UTF-8", 1, "M\xE4rz", "Mo", "Sonntag"},
      {"de_DE", 1, "M\xE4rz", "Mo", "Sonntag"},  // ISO-8859-1 names
      {"fr_FR.UTF-8", 1, "mars", "lun.", "dimanche"},
      {"en_US.UTF-8", 0, "March", "Mon", "Sunday"},
      // Cyrillic lies outside the 8-bit set: each letter shows as '?'.
      {"ru_RU.UTF-8", 1, "????", "??", "???????????"},
      {"C", 0, "March", "Mo", "Sunday"},  // the classic names
      {"xx_NOWHERE", 0, "March", "Mo", "Sunday"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const Names n = Names::FromLocale(c.locale);
    EXPECT_EQ(n.firstWeekday, c.first);
    // Months count from January at 0. Weekdays count from Sunday at 0 whatever the locale's first
    // weekday is, so Monday is index 1 in the German names too.
    EXPECT_EQ(n.months[2], c.march);
    EXPECT_EQ(n.shortWeekdays[1], c.monday);
    EXPECT_EQ(n.weekdays[0], c.sunday);
  }
}

TEST(CalendarNames, WinIniKeysOverTheLocale) {
  struct Case {
    const char* what;
    const char* ini;
    int first;
    const char* march;
    const char* monday;
  };
  // iFirstDayOfWeek counts from Monday as 0, while firstWeekday counts from Sunday: 6 becomes 0
  // and 2 becomes 3. A value outside 0 to 6, such as 9, leaves the locale's own first weekday in
  // place. The numbered name keys start at 1, with Monday and with January.
  const Case cases[] = {
      {"nothing set", "[Intl]\n", 1, "M\xE4rz", "Mo"},
      {"Sunday first, Monday's keys", "[Intl]\niFirstDayOfWeek=6\nsAbbrevDayName1=Lu\n", 0,
       "M\xE4rz", "Lu"},
      {"a UTF-8 name", "[Intl]\nsMonthName3=M\xC3\xA4rzen\n", 1, "M\xE4rzen", "Mo"},
      {"an 8-bit name", "[Intl]\nsMonthName3=M\xE4rzen\n", 1, "M\xE4rzen", "Mo"},
      {"a bad weekday", "[Intl]\niFirstDayOfWeek=9\n", 1, "M\xE4rz", "Mo"},
      {"Wednesday first", "[Intl]\niFirstDayOfWeek=2\n", 3, "M\xE4rz", "Mo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::ScopedWinIni ini(c.ini);
    // The locale's names come first and the keys are laid over them, so a key that is not set
    // leaves the German name standing.
    Names n = Names::FromLocale("de_DE.UTF-8");
    n.ApplyWinIni();
    EXPECT_EQ(n.firstWeekday, c.first);
    EXPECT_EQ(n.months[2], c.march);
    EXPECT_EQ(n.shortWeekdays[1], c.monday);
  }
}

TEST(CalendarNames, LongDates) {
  struct Case {
    int year, month, day, weekday;
    const char* text;
  };
  // The weekday is taken as passed, not worked out from the date. -1 counts round to 6, Saturday,
  // and month 0 to December, but the year stays as it was given. The year is filled to four digits
  // and the day is not filled.
  const Case cases[] = {
      {1995, 4, 10, 1, "Montag, 10 April 1995"},
      {2027, 1, 3, 0, "Sonntag, 3 Januar 2027"},
      {1, 12, 31, 5, "Freitag, 31 Dezember 0001"},
      // Out of their ranges the weekday and month count round.
      {1995, 0, 1, -1, "Samstag, 1 Dezember 1995"},
      {1995, 13, 1, 7, "Sonntag, 1 Januar 1995"},
  };
  const Names german = Names::FromLocale("de_DE.UTF-8");
  for (const Case& c : cases) EXPECT_EQ(german.LongDate(c.year, c.month, c.day, c.weekday), c.text);
}

TEST_F(CalendarFace, TheUsersNamesWidenTheCellsThatNeedIt) {
  struct Case {
    const char* locale;
    int first;
    const char* april;
    bool wider;
  };
  const Case cases[] = {{"de_DE.UTF-8", 1, "April", false}, {"fr_FR.UTF-8", 1, "avril", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // LC_ALL outranks LC_TIME, so it has to be unset for the locale chosen here to count. The
    // empty [Intl] section keeps settings from elsewhere from replacing its names.
    kvtest::ScopedEnv lcTime("LC_TIME", c.locale);
    kvtest::ScopedEnv lcAll("LC_ALL", nullptr);
    kvtest::ScopedWinIni ini("[Intl]\n");
    CCalendarCtrl* cal = Make(0);
    // Measured before the names change; both the widening and the return to the classic face are
    // judged against it.
    const int classicWidth = cal->PreferredWidth();
    cal->SetExtendedStyle(CALS_EX_USERNAMES, CALS_EX_USERNAMES);
    robot.Pump();
    EXPECT_EQ(cal->FirstWeekday(), c.first);
    EXPECT_EQ(cal->GetNames().months[3], c.april);
    const calendar::Layout& at = cal->Geometry();
    // A classic cell is three units wide. The two-letter German weekdays fit in that, while the
    // French ones, such as "lun.", need more.
    EXPECT_EQ(at.cellWidth > 3 * at.unit, c.wider);
    CRect window;
    cal->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), at.PreferredWidth()) << "the calendar sized itself";
    EXPECT_EQ(cal->PreferredWidth() > classicWidth, c.wider);
    cal->SetExtendedStyle(CALS_EX_USERNAMES, 0);
    robot.Pump();
    EXPECT_EQ(cal->FirstWeekday(), 0);
    EXPECT_EQ(cal->PreferredWidth(), classicWidth) << "and back to the classic face";
    ::DestroyWindow(cal->m_hWnd);
  }
}

// A calendar that does not size itself keeps the size the program gave it:
// the cells widen within it, no further, and the names show as much of
// themselves as the cells hold.
TEST_F(CalendarFace, AWindowThatDoesNotSizeItselfKeepsTheGridInside) {
  struct Case {
    const char* what;
    RECT rect;
    DWORD ex;
    const char* golden;  // or null
  };
  const Case cases[] = {
      {"the demo's size", {10, 10, 250, 190}, 0, nullptr},
      {"small, with week numbers",
       {10, 10, 200, 150},
       CALS_EX_WEEKNUMBERS,
       "face_french_fixed_size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCalendarCtrl* cal = MakeChild(kDemoStyle & ~CALS_AUTOSIZE, c.rect);
    cal->SetExtendedStyle(CALS_EX_ALL, c.ex);
    // The names are handed over directly, without CALS_EX_USERNAMES, so this test does not depend
    // on the environment or on win.ini.
    cal->SetNames(Names::FromLocale("fr_FR.UTF-8"));
    robot.Pump();
    CRect client;
    cal->GetClientRect(&client);
    // The client area is two pixels narrower than the window: a window 240 wide has 238 inside.
    EXPECT_EQ(client.Width(), c.rect.right - c.rect.left - 2) << "the window keeps its size";
    const calendar::Layout& at = cal->Geometry();
    EXPECT_GT(at.cellWidth, 3 * at.unit) << "the cells take what room there is";
    EXPECT_LE(at.CellsRight(), client.Width() - 4);
    // The last column is there to be clicked: Sunday the 16th.
    robot.Click(CellCentre(20));
    // The French names bring Monday as the first weekday, so 1 April moves to cell 5 and cell 20
    // holds the 16th, not the 15th as in the classic face.
    EXPECT_EQ(Selected(), "1995-04-16");
    if (c.golden) CheckGolden(robot, cal->m_hWnd, c.golden);
    ::DestroyWindow(cal->m_hWnd);
  }
}

// ---- Week numbers -------------------------------------------------------------------------

TEST(CalendarWeeks, IsoWeeksAtYearBoundaries) {
  struct Case {
    int y, m, d;  // the first day of a row
    int week;
  };
  // Seven days in a row hold exactly one Thursday, and the number expected is that Thursday's ISO
  // week. The row from Friday 1 January 2027 ends on Thursday the 7th, so it is week 1 although
  // its first three days belong to week 53.
  const Case cases[] = {
      {2026, 12, 28, 53},  // Monday first: 28 December to 3 January is week 53 of 2026
      {2027, 1, 4, 1},    {2026, 12, 21, 52}, {2024, 12, 30, 1},  // 2025's first week
      {2020, 12, 28, 53}, {2021, 1, 4, 1},    {2018, 12, 31, 1},
      {2026, 12, 27, 53},  // Sunday first: the Monday to Sunday week it mostly holds
      {2027, 1, 3, 1},    {2024, 12, 29, 1},  {2027, 1, 2, 1},  // Saturday first
      {2027, 1, 1, 1},  // Friday first: four of its days are in week 1
  };
  for (const Case& c : cases) {
    const date::Day first = date::Day::FromCivil(c.y, c.m, c.d);
    EXPECT_EQ(calendar::RowWeek(first.Count()), c.week) << c.y << "-" << c.m << "-" << c.d;
  }
  // IsoWeek answers for a single day. Sunday 3 January 2027 is still in week 53, while RowWeek
  // above gives 1 for a row starting on that same day, because the other six days are in week 1.
  EXPECT_EQ(calendar::IsoWeek(date::Day::FromCivil(2027, 1, 3).Count()), 53);
  EXPECT_EQ(calendar::IsoWeek(date::Day::FromCivil(2027, 1, 4).Count()), 1);
  EXPECT_EQ(calendar::IsoWeek(date::Day::FromCivil(2008, 12, 29).Count()), 1);
}

TEST_F(CalendarFace, WeekNumbersStandLeftOfTheGridAndCannotBeChosen) {
  CCalendarCtrl* cal = Make(CALS_EX_WEEKNUMBERS);
  cal->SetFirstWeekday(1);
  cal->SetDate(Day(2027, 1, 13));
  robot.Pump();
  const calendar::Layout& at = cal->Geometry();
  EXPECT_GT(at.weekWidth, 0);
  // The week column ends exactly where the first day column begins, so a press between them falls
  // on one or the other and not into a gap.
  EXPECT_EQ(at.Cell(0).left, at.WeekColumn().right);
  CheckGolden(robot, cal->m_hWnd, "face_weeks_january_2027");
  // Cleared after the date is set and painted, so that Changes counts what the click does and
  // nothing earlier.
  spy_->Clear();
  robot.Click(At(at.WeekCell(2).CenterPoint()));
  EXPECT_EQ(Selected(), "2027-01-13");
  EXPECT_EQ(Changes(), 0);
}

// A drop-down closes on a pick; a press on a week number is none.
TEST_F(CalendarFace, APressOnAWeekNumberLeavesADropDownOpen) {
  CCalendarCtrl* cal = MakeDropDown();
  cal->SetExtendedStyle(CALS_EX_ALL, CALS_EX_WEEKNUMBERS);
  cal->SetDate(Day(1995, 4, 10));
  cal->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
  cal->SetFocus();
  robot.Pump();
  spy_->Clear();
  robot.Click(At(cal->Geometry().WeekCell(3).CenterPoint()));
  EXPECT_TRUE(::IsWindowVisible(cal->m_hWnd));
  EXPECT_EQ(Closeups(), 0);
  EXPECT_EQ(Changes(), 0);
  // Picking a day in the same open window shows that it does react to presses, so the silence
  // above is due to the week number.
  robot.Click(CellCentre(cal->SelectedCell() + 1));
  EXPECT_EQ(Selected(), "1995-04-11");
  EXPECT_EQ(Closeups(), 1) << "a day is still picked";
}

// ---- Month and year from the title --------------------------------------------------------

class CalendarTitlePick : public CalendarFace {
 protected:
  // The menu tests queue their input in feed, and Play then delivers it step by step, because a
  // menu has to be answered while it is still open. Queuing alone sends nothing.
  void SetUp() override {
    CalendarFace::SetUp();
    feed = std::make_unique<kvtest::StepHost>();
  }
  void TearDown() override {
    // Released before the base class takes down what the input was aimed at, the reverse of the
    // order in SetUp.
    feed.reset();
    CalendarFace::TearDown();
  }
  // The title's rectangles are in client coordinates and the mouse works in screen coordinates,
  // hence the conversion.
  POINT MonthName() const { return kvtest::Robot::CenterOf(ScreenRectOf(cal_->TitleMonthRect())); }
  POINT YearText() const { return kvtest::Robot::CenterOf(ScreenRectOf(cal_->TitleYearRect())); }
  // The open menu's item at `position`, for a click.
  static POINT Item(int position) {
    // Looks up whichever menu is open at the moment of the call. The tests therefore pass it
    // inside a lambda that runs when its step is reached; called while the steps are being queued,
    // it would find no menu yet.
    return kvtest::Robot::CenterOf(
        platform::menus::PopupItemRect(platform::menus::OpenPopup(), position));
  }
  std::unique_ptr<kvtest::StepHost> feed;
};

TEST_F(CalendarTitlePick, TheMonthMenuByMouseAndKeyboard) {
  struct Case {
    const char* what;
    const char* from;  // y-m-d selected first
    bool keyboard;
    int item;  // 0-based; -1: Escape
    const char* shown;
    const char* selected;
  };
  // The day of the month is kept when the new month has it and otherwise drops to that month's
  // last: 31 March becomes 30 April.
  const Case cases[] = {
      {"a click on August", "1995-04-10", false, 7, "1995-08", "1995-08-10"},
      {"the day kept where the month has it", "1995-03-31", false, 3, "1995-04", "1995-04-30"},
      {"F4 and the arrows", "1995-04-10", true, 5, "1995-06", "1995-06-10"},
      {"Escape", "1995-04-10", true, -1, "1995-04", "1995-04-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCalendarCtrl* cal = Make(CALS_EX_TITLEPICK);
    int y = 0, m = 0, d = 0;
    std::sscanf(c.from, "%d-%d-%d", &y, &m, &d);
    cal->SetDate(Day(y, m, d));
    cal->SetFocus();
    robot.Pump();
    spy_->Clear();
    if (c.keyboard) {
      feed->Key(VK_F4);
      // A menu opened by key starts with nothing marked and the first Down marks item 0, so item
      // 5, June, takes six presses. For Escape the item is -1 and no arrow is pressed.
      for (int i = 0; i <= c.item; ++i) feed->Key(VK_DOWN);
      feed->Key(c.item < 0 ? VK_ESCAPE : VK_RETURN);
    } else {
      feed->Click(MonthName());
      feed->Click([&] { return Item(c.item); });
    }
    feed->Play();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Changes(), c.item < 0 ? 0 : 1);
    ::DestroyWindow(cal->m_hWnd);
  }
}

// In a narrow calendar the title runs over the arrows; a press on an arrow
// still steps the month.
TEST_F(CalendarTitlePick, ATitleWiderThanItsBandLeavesTheArrowsTheirPresses) {
  // Too small for the whole title, and without CALS_AUTOSIZE the window does not grow to make room
  // for it.
  CCalendarCtrl* cal = MakeChild(kDemoStyle & ~CALS_AUTOSIZE, {10, 10, 130, 130});
  cal->SetExtendedStyle(CALS_EX_ALL, CALS_EX_TITLEPICK);
  cal->SetDate(Day(1995, 9, 10));
  robot.Pump();
  const CRect title = cal->TitleRect(), month = cal->TitleMonthRect();
  EXPECT_GE(month.left, title.left);
  EXPECT_LE(cal->TitleYearRect().right, title.right);
  for (const bool next : {false, true}) {
    SCOPED_TRACE(next ? "next" : "previous");
    const CRect arrow = cal->ArrowRect(next);
    // Presses the edge of the arrow that faces the title, where an overlapping month name or year
    // would catch the press first.
    feed->Click(At({next ? arrow.left + 1 : arrow.right - 2, arrow.CenterPoint().y}));
    feed->Key(VK_ESCAPE);  // a menu opened in its place
    feed->Play();
    // The rounds build on each other: the left arrow goes from September to August, and the right
    // one then goes from August back to September.
    EXPECT_EQ(Shown(), next ? "1995-09" : "1995-08");
  }
}

// A display delivers the release of a click after the press has been
// handled: the menu opens on the click and stays open for the choice.
TEST_F(CalendarTitlePick, TheMonthMenuStaysOpenAfterTheReleaseOfItsClick) {
  for (const bool dropDown : {false, true}) {
    SCOPED_TRACE(dropDown ? "a drop-down" : "a child");
    CCalendarCtrl* cal = dropDown ? MakeDropDown() : MakeChild(kDemoStyle);
    cal->SetExtendedStyle(CALS_EX_ALL, CALS_EX_TITLEPICK);
    cal->SetDate(Day(1995, 4, 10));
    if (dropDown)
      cal->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
    cal->SetFocus();
    robot.Pump();
    bool open = false;
    // Move, press and release are separate steps, so the release arrives on its own after the
    // press has been handled. The state is read after that release and before the next click.
    feed->Move(MonthName());
    feed->Press();
    feed->Release();
    feed->Then([&] { open = platform::menus::OpenPopup() != HMENU(); });
    feed->Click([&] { return Item(7); });
    feed->Key(VK_ESCAPE);  // the menu, had the item's click missed it
    feed->Play();
    EXPECT_TRUE(open);
    EXPECT_EQ(Selected(), "1995-08-10");
    // A press that leaves the name before its release opens nothing.
    feed->Move(MonthName());
    feed->Press();
    // The release lands on a day cell. It must neither open the menu nor choose that day, so the
    // month shown stays August.
    feed->Move(CellCentre(20));
    feed->Release();
    feed->Then([&] { open = platform::menus::OpenPopup() != HMENU(); });
    feed->Key(VK_ESCAPE);
    feed->Play();
    EXPECT_FALSE(open);
    EXPECT_EQ(Shown(), "1995-08");
    // own_ holds the drop-down, so releasing it ends that round; the child is ended by destroying
    // its window.
    if (dropDown)
      own_.reset();
    else
      ::DestroyWindow(cal->m_hWnd);
  }
}

TEST_F(CalendarTitlePick, TheMenusYearItemSpeaksTheLanguageOfTheNames) {
  struct Case {
    const char* locale;
    const char* january;
    const char* item;
  };
  // The French text is split in two because \xE9 directly followed by "e" would be read as one
  // longer hex escape.
  const Case cases[] = {{"de_DE.UTF-8", "Januar", "Jahr..."},
                        {"fr_FR.UTF-8", "janvier",
                         "Ann\xE9"
                         "e..."},
                        {"sv_SE.UTF-8", "januari", "\xC5r..."},
                        {"ru_RU.UTF-8", "??????", "Year..."},  // none known: English
                        {"C", "January", "Year..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    CCalendarCtrl* cal = Make(CALS_EX_TITLEPICK);
    cal->SetNames(Names::FromLocale(c.locale));
    robot.Pump();
    // Both start empty, so a menu that never opened fails the comparisons below instead of passing
    // on stale text.
    char january[64] = "", item[64] = "";
    feed->Click(MonthName());
    // The texts are read while the menu is up. The months take positions 0 to 11, and the year
    // item stands at 13.
    feed->Then([&] {
      const HMENU menu = platform::menus::OpenPopup();
      ::GetMenuString(menu, 0, january, sizeof january, MF_BYPOSITION);
      ::GetMenuString(menu, 13, item, sizeof item, MF_BYPOSITION);
    });
    feed->Key(VK_ESCAPE);
    feed->Play();
    EXPECT_STREQ(january, c.january);
    EXPECT_STREQ(item, c.item);
    ::DestroyWindow(cal->m_hWnd);
  }
}

TEST_F(CalendarTitlePick, TheYearFieldTypedSteppedAndCancelled) {
  struct Case {
    const char* what;
    const char* keys;  // characters typed; ^ Up, v Down, < Escape, > Enter, w wheel up
    const char* shown;
  };
  // Typing replaces the year in the field, and Backspace takes digits off the end: 2001 less two
  // digits is 20, and 17 makes it 2017. The arrows step by one, so from 1995 the keys ^^v^ go
  // 1996, 1997, 1996, 1997. April stays the month throughout.
  const Case cases[] = {
      {"typed", "2001>", "2001-04"},
      {"stepped with the arrows", "^^v^>", "1997-04"},
      {"turned with the wheel", "ww>", "1997-04"},
      {"typed, then Escape", "2001<", "1995-04"},
      {"below the first year: the first", "1950>", "1970-04"},
      {"Backspace", "2001\b\b17>", "2017-04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCalendarCtrl* cal = Make(CALS_EX_TITLEPICK);
    // The field does not hold up the caller as a menu does, so the robot can drive it directly and
    // the test can look at it between keys.
    robot.Click(YearText());
    ASSERT_TRUE(cal->YearFieldOpen());
    EXPECT_EQ(cal->YearFieldText(), "1995");
    spy_->Clear();
    for (const char* k = c.keys; *k; ++k) {
      switch (*k) {
        case '^':
          robot.Key(VK_UP);
          break;
        case 'v':
          robot.Key(VK_DOWN);
          break;
        case '<':
          robot.Key(VK_ESCAPE);
          break;
        case '>':
          robot.Key(VK_RETURN);
          break;
        case 'w':
          robot.Wheel(YearText(), 1);
          break;
        // Digits and Backspace go through as typed characters.
        default:
          robot.Type(std::string(1, *k));
          break;
      }
    }
    EXPECT_FALSE(cal->YearFieldOpen());
    EXPECT_EQ(Shown(), c.shown);
    // Steps inside the field are not reported one by one: a script with several arrows still gives
    // one change, at Enter, and Escape gives none.
    EXPECT_EQ(Changes(), std::string(c.shown) == "1995-04" ? 0 : 1);
    EXPECT_EQ(Closeups(), 0) << "Enter and Escape are the field's";
    ::DestroyWindow(cal->m_hWnd);
  }
}

// The menu takes the mouse for itself; an open drop-down takes it back, so
// that a press outside still closes it.
TEST_F(CalendarTitlePick, ADropDownStaysOpenThroughTheMenuAndClosesOnAPressOutside) {
  struct Case {
    const char* what;
    bool mouse;
    UINT last;  // the key that ends the menu
    const char* selected;
  };
  const Case cases[] = {{"August by mouse", true, 0, "1995-08-10"},
                        {"August by the keys", false, VK_RETURN, "1995-08-10"},
                        {"Escape", false, VK_ESCAPE, "1995-04-10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCalendarCtrl* cal = MakeDropDown();
    cal->SetExtendedStyle(CALS_EX_ALL, CALS_EX_TITLEPICK);
    ASSERT_TRUE(ShowDropDown(*cal));
    if (c.mouse) {
      feed->Click(MonthName());
      feed->Click([&] { return Item(7); });
    } else {
      feed->Key(VK_F4);
      // Eight presses mark August, item 7. In the Escape case August is therefore marked when the
      // menu is closed, and the selection must still stay on 10 April.
      for (int i = 0; i < 8; ++i) feed->Key(VK_DOWN);
      feed->Key(c.last);
    }
    feed->Play();
    EXPECT_TRUE(::IsWindowVisible(cal->m_hWnd));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Closeups(), 0);
    // Without the capture the drop-down would not hear the press outside that follows, and so
    // could not close on it.
    EXPECT_EQ(::GetCapture(), cal->m_hWnd) << "the drop-down holds the mouse again";
    robot.Click(At({-30, -30}));
    EXPECT_FALSE(::IsWindowVisible(cal->m_hWnd));
    EXPECT_GE(Closeups(), 1);
    own_.reset();
  }
}

TEST_F(CalendarTitlePick, TheLimitsApplyToTheMenuAndTheField) {
  CCalendarCtrl* cal = Make(CALS_EX_TITLEPICK);
  // 32-bit stamps run out on 19 January 2038, so 10 January is still a valid day while the rest of
  // that year's months have none.
  cal->SetDate(Day(2038, 1, 10));
  robot.Pump();
  // The last year shown: the arrow up stops there, and of its months only
  // January has days.
  robot.Click(YearText());
  robot.Key(VK_UP);
  EXPECT_EQ(cal->YearFieldText(), "2038");
  robot.Key(VK_ESCAPE);
  cal->SetDate(Day(2037, 12, 10));
  robot.Pump();
  robot.Click(YearText());
  robot.Type("2050");
  robot.Key(VK_RETURN);
  // 2050 is first cut back to 2038 and the month is kept, which leads to a month without days. The
  // January case below takes the same path and succeeds.
  EXPECT_EQ(Shown(), "2037-12") << "December 2038 has no days: nothing chosen";
  cal->SetDate(Day(2037, 1, 10));
  robot.Pump();
  robot.Click(YearText());
  robot.Type("2050");
  robot.Key(VK_RETURN);
  EXPECT_EQ(Selected(), "2038-01-10");
  // Both start as false, the failing answer, so a menu that never opened cannot pass.
  bool februaryGreyed = false, januaryOpen = false;
  feed->Click(MonthName());
  feed->Then([&] {
    const HMENU menu = platform::menus::OpenPopup();
    januaryOpen = !(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    februaryGreyed = (::GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED) != 0;
  });
  // The click on the greyed item neither chooses it nor closes the menu, so Escape is needed to
  // end it.
  feed->Click([&] { return Item(1); });  // greyed: nothing
  feed->Key(VK_ESCAPE);
  feed->Play();
  EXPECT_TRUE(januaryOpen);
  EXPECT_TRUE(februaryGreyed);
  EXPECT_EQ(Selected(), "2038-01-10");
}

TEST_F(CalendarTitlePick, TheProgramsLimitsAndTheWideRange) {
  CCalendarCtrl* cal = Make(CALS_EX_TITLEPICK);
  // The selected day, 10 April 1995, lies inside these limits, so setting them does not have to
  // move it.
  cal->SetLimits({date::Day::FromCivil(1995, 3, 15), date::Day::FromCivil(1996, 6, 30)});
  robot.Pump();
  // Months before the first allowed day are greyed; March keeps the day
  // only where the limits allow it.
  bool februaryGreyed = false, marchOpen = false;
  feed->Click(MonthName());
  feed->Then([&] {
    const HMENU menu = platform::menus::OpenPopup();
    februaryGreyed = (::GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED) != 0;
    marchOpen = !(::GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);
  });
  feed->Click([&] { return Item(2); });
  feed->Play();
  EXPECT_TRUE(februaryGreyed);
  EXPECT_TRUE(marchOpen);
  EXPECT_EQ(Selected(), "1995-03-15") << "the 10th lies before the limit: its first day";
  // A year past the limits takes the last year they allow.
  robot.Click(YearText());
  robot.Type("2001");
  robot.Key(VK_RETURN);
  // 2001 becomes 1996, and 15 March 1996 lies before the end on 30 June, so month and day are both
  // kept.
  EXPECT_EQ(Selected(), "1996-03-15");
  robot.Click(YearText());
  robot.Key(VK_UP);
  EXPECT_EQ(cal->YearFieldText(), "1996") << "the arrow stops at the last year";
  robot.Key(VK_ESCAPE);
  // The wide range reaches years without stamps.
  cal->SetLimits(date::kWideDays);
  cal->SetWideRange(true);
  robot.Click(YearText());
  robot.Type("2500");
  robot.Key(VK_RETURN);
  EXPECT_EQ(Shown(), "2500-03");
  // Compared as a day and not as a stamp, since a date in 2500 has none.
  EXPECT_EQ(cal->SelectedDay(), date::Day::FromCivil(2500, 3, 15));
}

// ---- Pictures -----------------------------------------------------------------------------

TEST_F(CalendarFace, Pictures) {
  CCalendarCtrl* cal = Make(CALS_EX_TODAY | CALS_EX_FOCUSRECT | CALS_EX_WEEKNUMBERS);
  cal->SetFocus();
  // Cell 26 is 21 April, while today is in cell 15, so the picture shows the frame and the focus
  // rectangle on different cells.
  cal->SelectCell(26);
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_today_focus_weeks");
  // The pictures build on one another: the options, the focus and the selected day stay as set
  // above, and just the names change. Reordering these steps would change what the later pictures
  // show.
  cal->SetNames(Names::FromLocale("de_DE.UTF-8"));
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_german");
  // Names the 8-bit set cannot show: a '?' for each such letter.
  cal->SetNames(Names::FromLocale("ru_RU.UTF-8"));
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_russian_fallback");
  // Puts the German names back after the Russian ones, so the year field is pictured over a
  // readable title.
  cal->SetNames(Names::FromLocale("de_DE.UTF-8"));
  cal->SetExtendedStyle(CALS_EX_TITLEPICK, CALS_EX_TITLEPICK);
  cal->OpenYearField();
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_year_field");
}

}  // namespace
}  // namespace caltest
