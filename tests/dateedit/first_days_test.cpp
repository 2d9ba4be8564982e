// The first days of 1970 in every allowed zone, and "today" when the clock
// lies outside the supported years: typed dates read as themselves, the
// drop-down calendar opens on the edit's day, and a missing field comes
// from today's nearest supported day.
#include <cstdint>
#include <string>

#include "date/day.h"
#include "tests/dateedit/dateedit_fixture.h"

namespace detest {
namespace {

using kvtest::Robot;

using DateEditFirstDays = DateEditTest;

// The zones at the ends of what "TZ" allows, and those between.
constexpr const char* kZones[] = {"HST10",     "PST8PDT",   "GMT0",         "CET-1CEST", "JST-9",
                                  "XXX-23:59", "XXX-24:30", "XXX-24:59:59", "XXX+24:59"};

TEST_F(DateEditFirstDays, EveryDayWithAStampReadsAsItselfInEveryZone) {
  for (const char* tz : kZones) {
    for (int day = 1; day <= 4; ++day) {
      const std::string text = "1/" + std::to_string(day) + "/70";
      SCOPED_TRACE(std::string(tz) + ": " + text);
      CDateEdit* edit = OpenDialog(DialogOptions{.tz = tz});
      const date::Day typed = date::Day::FromCivil(1970, 1, day);
      const bool hasStamp = typed >= date::FirstClassicDay();
      Retype(text);
      const DateStamp read = edit->GetDate();
      if (hasStamp) {
        EXPECT_EQ(date::DayOf(read), typed);
        EXPECT_EQ(Text(), text);
        // A step goes on from that day, not from today.
        robot.Type("+");
        EXPECT_EQ(Text(), "1/" + std::to_string(day + 1) + "/70");
      } else {
        // A day before the first stamp takes the first day.
        EXPECT_EQ(date::DayOf(read), date::FirstClassicDay());
      }
      CloseDialog();
    }
  }
}

// The drop-down calendar opens on the edit's first day and steps from it,
// as the demo's tour does: click, type 1/1/70, F4, Right.
TEST_F(DateEditFirstDays, TheDropDownOpensOnTheFirstDayInEveryZone) {
  for (const char* tz : kZones) {
    SCOPED_TRACE(tz);
    CDateEdit* edit = OpenDialog(DialogOptions{.tz = tz});
    edit->AttachDropButton();
    Retype("1/1/70");
    robot.Key(VK_F4);
    CCalendarCtrl* cal = edit->Popup();
    ASSERT_NE(cal, nullptr);
    ASSERT_TRUE(::IsWindowVisible(cal->m_hWnd));
    const date::Day first = date::FirstClassicDay();
    EXPECT_EQ(date::DayOf(cal->SelectedDate()), first);
    EXPECT_EQ(date::DayOf(edit->Date()), first);
    EXPECT_EQ(cal->ShownYear(), 1970);
    EXPECT_EQ(cal->ShownMonth(), 1);
    robot.Key(VK_RIGHT);
    EXPECT_EQ(date::DayOf(edit->Date()), first + 1);
    EXPECT_EQ(Text(), "1/" + std::to_string(first.DayOfMonth() + 1) + "/70");
    robot.Key(VK_LEFT);
    EXPECT_EQ(date::DayOf(cal->SelectedDate()), first);
    robot.Key(VK_ESCAPE);
    CloseDialog();
  }
}

// A clock outside the supported years: a year or a day missing from the
// text comes from today's nearest supported day.
TEST_F(DateEditFirstDays, MissingFieldsComeFromTodaysNearestSupportedDay) {
  constexpr std::int64_t k20380118 = 2147400000;  // 2038-01-18 23:20 UTC
  constexpr std::int64_t k1969 = -86400 * 100;
  struct Case {
    std::int64_t clock;
    const char* winIni;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {k20380118, nullptr, "7/4/50", "7/4/37"},
      {k20380118, "[Intl]\nsShortDate=d/M/yy\n", "/5/95", "31/5/95"},
      {k20380118, nullptr, "2/30/95", "12/31/37"},
      {k1969, nullptr, "7/4/50", "7/4/70"},
      {k1969, "[Intl]\nsShortDate=d/M/yy\n", "/5/95", "1/5/95"},
      {k1969, nullptr, "x", "1/1/70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.clock));
    CDateEdit* edit = OpenDialog(DialogOptions{.winIni = c.winIni});
    now_.reset();
    now_ = std::make_unique<date::testing::ScopedNow>(c.clock);
    Retype(c.text);
    edit->GetDate();
    EXPECT_EQ(Text(), c.shown);
    CloseDialog();
  }
}

}  // namespace
}  // namespace detest
