// The wide range and the program's limits, as a user meets them: the ends
// of 1 January 1 and 31 December 9999, and a booking form's allowed days.
#include <functional>
#include <string>

#include "date/day.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/fixtures/day_text.h"

namespace caltest {
namespace {

using date::Day;

using kvtest::DayText;

// The case tables hold lambdas that receive a plain CalendarRange&. A test body belongs to a class
// derived from this one, and C++ does not let it reach protected members through a base reference,
// so what the lambdas use is public here. Wide and Picked are called from the test bodies directly
// and can stay protected.
class CalendarRange : public CalendarTest {
 public:
  kvtest::Robot& R() { return robot; }
  POINT Centre(int c) const { return CellCentre(c); }
  // Aims at the middle of the arrow's own rectangle, so it needs cal_ to be set but no fixed
  // position. True means the next month, false the previous one.
  void ClickArrow(bool next) { robot.Click(At(cal_->ArrowRect(next).CenterPoint())); }

 protected:
  // The wide range is switched on before the day is set, because the days at its ends lie beyond
  // what a DateStamp can hold. The spy is emptied last, after the pump, so nothing recorded during
  // the set-up remains when the act begins.
  CCalendarCtrl* Wide(Day day, DWORD options = CALS_DIALOGSTYLE) {
    CCalendarCtrl* cal = MakeChild(options);
    cal->SetWideRange(true);
    cal->SetDay(day);
    cal->SetFocus();
    robot.Pump();
    spy_->Clear();
    return cal;
  }
  std::string Picked() const { return DayText(cal_->SelectedDay()); }
};

using Act = std::function<void(CalendarRange&)>;

// picked is the selected day and shown is the month on display. They are checked separately
// because they can differ: Left from 1 March 2100 picks 28 February while March stays on show.
struct EndCase {
  const char* what;
  Day start;
  Act act;
  const char* picked;
  const char* shown;
};

// A step that would leave the range keeps the day at its end, and a jump to an earlier start is
// cut off there too. W on 1 January 1, a Monday, would go to Sunday 31 December 0, so the day
// stays. Page Up from 31 December gives 30 November, the last day of the shorter month, and Y from
// first + 40, which is 10 February, gives 1 January.
TEST_F(CalendarRange, BothEndsOfTheWideRangeHoldAgainstEveryInput) {
  const Day first = Day::FromCivil(1, 1, 1), last = Day::FromCivil(9999, 12, 31);
  const EndCase cases[] = {
      {"Left on 1 January 1", first, [](auto& t) { t.R().Key(VK_LEFT); }, "0001-01-01", "0001-01"},
      {"Up", first, [](auto& t) { t.R().Key(VK_UP); }, "0001-01-01", "0001-01"},
      {"Page Up", first, [](auto& t) { t.R().Key(VK_PRIOR); }, "0001-01-01", "0001-01"},
      {"-", first, [](auto& t) { t.R().Type("-"); }, "0001-01-01", "0001-01"},
      {"W (Sunday before the range)", first, [](auto& t) { t.R().Type("w"); }, "0001-01-01",
       "0001-01"},
      {"the previous arrow", first, [](auto& t) { t.ClickArrow(false); }, "0001-01-01", "0001-01"},
      {"the wheel away", first, [](auto& t) { t.R().Wheel(t.Centre(20), 1); }, "0001-01-01",
       "0001-01"},
      {"a click on 31 December 0", first, [](auto& t) { t.R().Click(t.Centre(0)); }, "0001-01-01",
       "0001-01"},
      {"Right from 1 January 1", first, [](auto& t) { t.R().Key(VK_RIGHT); }, "0001-01-02",
       "0001-01"},
      {"Right on 31 December 9999", last, [](auto& t) { t.R().Key(VK_RIGHT); }, "9999-12-31",
       "9999-12"},
      {"Down", last, [](auto& t) { t.R().Key(VK_DOWN); }, "9999-12-31", "9999-12"},
      {"Page Down", last, [](auto& t) { t.R().Key(VK_NEXT); }, "9999-12-31", "9999-12"},
      {"K", last, [](auto& t) { t.R().Type("k"); }, "9999-12-31", "9999-12"},
      {"the next arrow", last, [](auto& t) { t.ClickArrow(true); }, "9999-12-31", "9999-12"},
      {"the wheel towards", last, [](auto& t) { t.R().Wheel(t.Centre(20), -1); }, "9999-12-31",
       "9999-12"},
      {"Page Up from December 9999", last, [](auto& t) { t.R().Key(VK_PRIOR); }, "9999-11-30",
       "9999-11"},
      {"M", last, [](auto& t) { t.R().Type("m"); }, "9999-12-01", "9999-12"},
      {"Y", first + 40, [](auto& t) { t.R().Type("y"); }, "0001-01-01", "0001-01"},
      {"the next arrow from January 1", first, [](auto& t) { t.ClickArrow(true); }, "0001-02-01",
       "0001-02"},
      {"1 March 2100 back a day", Day::FromCivil(2100, 3, 1), [](auto& t) { t.R().Key(VK_LEFT); },
       "2100-02-28", "2100-03"},
      {"2038 onwards", Day::FromCivil(2038, 1, 18), [](auto& t) { t.R().Key(VK_DOWN); },
       "2038-01-25", "2038-01"},
      {"before 1970", Day::FromCivil(1970, 1, 1), [](auto& t) { t.R().Key(VK_LEFT); }, "1969-12-31",
       "1970-01"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    Wide(c.start, CALS_DIALOGSTYLE);
    c.act(*this);
    EXPECT_EQ(Picked(), c.picked);
    EXPECT_EQ(Shown(), c.shown);
    // A day past the stamps has no DateStamp; one within them has.
    EXPECT_EQ(cal_->SelectedDate().IsValid(), date::StampOf(*cal_->SelectedDay()).IsValid());
    // Released so that the next case starts with a spy of its own.
    spy_.reset();
  }
}

// The cells outside the range stay empty and cannot be picked, also with
// the neighbouring months shown.
TEST_F(CalendarRange, NothingBeforeTheFirstDayOrAfterTheLastIsDrawn) {
  for (const Day end : {Day::FromCivil(1, 1, 1), Day::FromCivil(9999, 12, 31)}) {
    CCalendarCtrl* cal = Wide(end, CALS_DIALOGSTYLE | CALS_OTHERMONTHS | CALS_PICKOTHERMONTHS);
    // 1 January 1 is a Monday and sits in cell 1, which leaves cell 0 for 31 December 0. December
    // 9999 begins on a Wednesday in cell 3, so the 31st is cell 33 and cell 41 would be 8 January
    // 10000.
    const int outside = end.Year() == 1 ? 0 : 41;
    ASSERT_LT(end.Year() == 1 ? 0 : cal->DateCell(InvalidDate), 1);
    const RECT cell = ScreenRectOf(cal->CellRect(outside));
    // A cell that is nothing but button face has neither digits nor a selection mark in it.
    EXPECT_TRUE(platform::testkit::AllColor(cell, ::GetSysColor(COLOR_BTNFACE)));
    robot.Click(CellCentre(outside));
    EXPECT_EQ(DayText(cal->SelectedDay()), DayText(end));
    spy_.reset();
  }
}

// Has no shown month: these cases check the day alone, with and without the wide range.
struct LimitCase {
  const char* what;
  Day start;
  Act act;
  const char* picked;
};

// Keys and the wheel land on the limit when they would pass it, while a click on a forbidden day,
// or on a month arrow with no allowed month beyond, leaves the day alone. From 10 April, Page Up
// aims at 10 March and gives 5 April, but the previous arrow keeps 10 April. Page Down from 25
// April aims at 25 May and gives 20 May.
TEST_F(CalendarRange, LimitsHoldAgainstEveryInput) {
  // Both ends are allowed days: cases land on each of them, and Contains must accept the result.
  const date::DayRange booking{Day::FromCivil(1995, 4, 5), Day::FromCivil(1995, 5, 20)};
  const Day april10 = Day::FromCivil(1995, 4, 10);
  // April 1995 begins on a Saturday: the 1st is cell 6, the 5th cell 10.
  const LimitCase cases[] = {
      {"a click on a day before the first", april10, [](auto& t) { t.R().Click(t.Centre(8)); },
       "1995-04-10"},
      {"a click on an allowed day", april10, [](auto& t) { t.R().Click(t.Centre(12)); },
       "1995-04-07"},
      {"a drag over the days before", april10,
       [](auto& t) {
         t.R().Press(t.Centre(15));
         // The drag starts on 10 April, passes the 6th and the 5th in cells 11 and 10, then goes
         // on over the 4th, 3rd and 2nd. The selection must stay on the 5th, the last allowed day
         // it met.
         for (const int c : {11, 10, 9, 8, 7}) t.R().MoveTo(t.Centre(c));
         t.R().Release();
       },
       "1995-04-05"},
      {"Up stops at the first day", Day::FromCivil(1995, 4, 8), [](auto& t) { t.R().Key(VK_UP); },
       "1995-04-05"},
      {"Left on the first day", Day::FromCivil(1995, 4, 5), [](auto& t) { t.R().Key(VK_LEFT); },
       "1995-04-05"},
      {"M", april10, [](auto& t) { t.R().Type("m"); }, "1995-04-05"},
      {"Y", april10, [](auto& t) { t.R().Type("y"); }, "1995-04-05"},
      {"W", Day::FromCivil(1995, 4, 6), [](auto& t) { t.R().Type("w"); }, "1995-04-05"},
      {"Home", april10, [](auto& t) { t.R().Key(VK_HOME); }, "1995-04-05"},
      {"Page Up in the first month", april10, [](auto& t) { t.R().Key(VK_PRIOR); }, "1995-04-05"},
      {"the previous arrow in the first month", april10, [](auto& t) { t.ClickArrow(false); },
       "1995-04-10"},
      {"the wheel away in the first month", april10, [](auto& t) { t.R().Wheel(t.Centre(20), 1); },
       "1995-04-05"},
      {"Page Down past the last day", Day::FromCivil(1995, 4, 25),
       [](auto& t) { t.R().Key(VK_NEXT); }, "1995-05-20"},
      {"the next arrow in the last month", Day::FromCivil(1995, 5, 10),
       [](auto& t) { t.ClickArrow(true); }, "1995-05-10"},
      {"Down past the last day", Day::FromCivil(1995, 5, 18), [](auto& t) { t.R().Key(VK_DOWN); },
       "1995-05-20"},
      {"R", april10, [](auto& t) { t.R().Type("r"); }, "1995-05-20"},
      {"End", april10, [](auto& t) { t.R().Key(VK_END); }, "1995-05-20"},
      {"T, today within", Day::FromCivil(1995, 5, 1), [](auto& t) { t.R().Type("t"); },
       "1995-04-10"},
      {"+", april10, [](auto& t) { t.R().Type("+"); }, "1995-04-11"},
  };
  for (const bool wide : {false, true}) {
    for (const LimitCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (wide ? ", wide" : ", classic"));
      CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
      cal->SetWideRange(wide);
      cal->SetLimits(booking);
      // Each start lies within the limits set just before, so the act is measured from exactly
      // that day.
      cal->SetDay(c.start);
      cal->SetFocus();
      robot.Pump();
      c.act(*this);
      EXPECT_EQ(Picked(), c.picked);
      EXPECT_TRUE(booking.Contains(*cal->SelectedDay()));
      spy_.reset();
    }
  }
}

// Days outside the limits are drawn as the neighbouring months' days are.
TEST_F(CalendarRange, DaysOutsideTheLimitsAreGreyed) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  cal->SetLimits({Day::FromCivil(1995, 4, 5), Day::FromCivil(1995, 5, 20)});
  robot.Pump();
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT), grey = ::GetSysColor(COLOR_BTNSHADOW);
  const RECT before = ScreenRectOf(cal->CellRect(8));    // 3 April
  const RECT allowed = ScreenRectOf(cal->CellRect(12));  // 7 April
  // Digits fill only part of a cell, so pixels are counted: some must be grey, and none may have
  // the ordinary text colour.
  EXPECT_GT(platform::testkit::CountColor(before, grey), 0);
  EXPECT_EQ(platform::testkit::CountColor(before, text), 0);
  EXPECT_GT(platform::testkit::CountColor(allowed, text), 0);
  // Limits gone, the day is plain again.
  cal->ClearLimits();
  // The colours are read from the screen, so the control has to repaint first.
  robot.Pump();
  EXPECT_GT(platform::testkit::CountColor(before, text), 0);
}

// A month shown without a selection: nothing is chosen until a pick or a key.
TEST_F(CalendarRange, AMonthWithoutASelection) {
  CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
  // Only the month of this day counts; the 10th itself must not become selected.
  cal->ShowMonth(Day::FromCivil(1995, 4, 10));
  EXPECT_FALSE(cal->SelectedDay());
  EXPECT_FALSE(cal->SelectedDate().IsValid());
  EXPECT_EQ(Shown(), "1995-04");
  robot.Click(CellCentre(15));
  EXPECT_EQ(DayText(cal->SelectedDay()), "1995-04-10");
  EXPECT_EQ(Selected(), "1995-04-10");
}

// Without a selection the arrows, the wheel and Page Up and Down turn the
// month and choose nothing; they stop at the limiting months.
TEST_F(CalendarRange, TurningTheMonthsWithoutASelectionChoosesNothing) {
  struct Case {
    const char* what;
    Act act;
    const char* shown;
  };
  // Only April and May hold allowed days. The next arrow therefore reaches May, the previous arrow
  // and the wheel stay on April, and the second Page Down has nowhere to go after May.
  const Case cases[] = {
      {"the next arrow", [](auto& t) { t.ClickArrow(true); }, "1995-05"},
      {"the previous arrow at the first month", [](auto& t) { t.ClickArrow(false); }, "1995-04"},
      {"the wheel away", [](auto& t) { t.R().Wheel(t.Centre(20), 1); }, "1995-04"},
      {"Page Down twice, past the last month",
       [](auto& t) { t.R().Key(VK_NEXT), t.R().Key(VK_NEXT); }, "1995-05"},
  };
  for (const bool wide : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (wide ? ", wide" : ", classic"));
      CCalendarCtrl* cal = MakeChild(CALS_DIALOGSTYLE);
      cal->SetWideRange(wide);
      cal->SetLimits({Day::FromCivil(1995, 4, 5), Day::FromCivil(1995, 5, 20)});
      cal->ShowMonth(Day::FromCivil(1995, 4, 10));
      cal->SetFocus();
      robot.Pump();
      c.act(*this);
      EXPECT_EQ(Shown(), c.shown);
      EXPECT_FALSE(cal->SelectedDay());
      spy_.reset();
    }
  }
}

}  // namespace
}  // namespace caltest
