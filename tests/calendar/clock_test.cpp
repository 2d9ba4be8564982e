// The calendar's "now" whatever the clock and the zone say: a new calendar
// and the T key land on a day of 1970-2037 that has a stamp, the nearest
// one, and the cells around it can be picked.
#include <cstdint>

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using CalendarClock = CalendarTest;

TEST_F(CalendarClock, NewCalendarAndTheTKeyTakeTheNearestSupportedDay) {
  constexpr std::int64_t kHour = 3600;
  constexpr std::int64_t kEnd2037 = 2145916800;  // 2038-01-01 00:00 UTC
  constexpr std::int64_t kLastStamp = 0x7FFFFFFF;
  struct Case {
    const char* tz;  // null: unset, the default zone (8 hours west)
    std::int64_t utc;
    const char* day;
  };
  const Case cases[] = {
      // Local time still 1969: the first supported day.
      {nullptr, 0, "1970-01-01"},
      {nullptr, 7 * kHour, "1970-01-01"},
      {"HST10", 0, "1970-01-01"},
      {"HST10", 9 * kHour, "1970-01-01"},
      {"EST5EDT", 4 * kHour, "1970-01-01"},
      {nullptr, -400LL * 86400, "1970-01-01"},
      {nullptr, -(1LL << 40), "1970-01-01"},
      // East of UTC the first hours of 1 January have no stamp; the day
      // still has one, the first stamp, as the date edit's first day does.
      // More than 24 hours east the first day is the one stamp 0 falls on.
      {"JST-9", 0, "1970-01-01"},
      {"XXX-24:59:59", 0, "1970-01-02"},
      {"JST-9", 30 * kHour, "1970-01-02"},
      // Past the supported days: the last one.
      {nullptr, kEnd2037 + 9 * kHour, "2037-12-31"},
      {"JST-9", kEnd2037, "2037-12-31"},
      {nullptr, kLastStamp, "2037-12-31"},
      {nullptr, kLastStamp + 1, "2037-12-31"},
      {"HST10", 1LL << 40, "2037-12-31"},
      // Inside: the clock's own day.
      {"HST10", kEnd2037 + 9 * kHour, "2037-12-31"},
      {nullptr, kEnd2037 - 13 * kHour, "2037-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz ? c.tz : "(default zone)") + " at " + std::to_string(c.utc));
    now_.reset(), zone_.reset();
    zone_ = std::make_unique<date::testing::ScopedTimeZone>(c.tz);
    now_ = std::make_unique<date::testing::ScopedNow>(c.utc);
    for (const bool dialog : {true, false}) {
      SCOPED_TRACE(dialog ? "KVCalendar window" : "drop-down made with Create");
      CCalendarCtrl* cal = dialog ? MakeChild(CALS_DIALOGSTYLE) : MakeDropDown();
      if (!dialog) {
        cal->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
        cal->SetFocus();
        robot.Pump();
      }
      ASSERT_TRUE(cal->SelectedDate().IsValid());
      EXPECT_EQ(Selected(), c.day);
      const int year = cal->SelectedDate().Year();
      const int month = cal->SelectedDate().Month();
      EXPECT_GE(year, 1970);
      EXPECT_LE(year, 2037);
      EXPECT_EQ(cal->ShownYear(), year);
      EXPECT_EQ(cal->ShownMonth(), month);

      // The 10th of the month shown, picked with the mouse; T comes back.
      const int tenth = cal->DateCell(Day(year, month, 10));
      ASSERT_GE(tenth, 0);
      robot.Click(CellCentre(tenth));
      EXPECT_EQ(Selected(), Ymd(Day(year, month, 10)));
      if (!dialog) {
        // The pick closed it: open it again for the key.
        cal->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
      }
      cal->SetFocus();
      robot.Type("t");
      EXPECT_EQ(Selected(), c.day);
      EXPECT_TRUE(cal->SelectedDate().IsValid());
      // And a day picked next to it, forward where the start of 1970 has no
      // earlier day to offer.
      robot.Key(year == 1970 ? VK_RIGHT : VK_LEFT);
      EXPECT_TRUE(cal->SelectedDate().IsValid());
      EXPECT_NE(Selected(), c.day);

      if (dialog) ::DestroyWindow(cal->m_hWnd);
      own_.reset();
    }
  }
}

}  // namespace
}  // namespace caltest
