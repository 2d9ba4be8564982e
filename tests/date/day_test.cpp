/*
 * Checks calendar days as plain counts from 1970-01-01, their conversion to and from stamps in
 * several time zones, and the commands that move a day. Stamps depend on the zone and the clock's
 * day on the current time too, so a ScopedTimeZone or ScopedNow has to be alive before they are
 * asked for. Command cases share a few frames holding today's date, the month worked on, the
 * limits and the edge behaviour; each case copies one, sets its month and passes it to
 * date::Apply.
 */
#include "date/day.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "date/command.h"
#include "date/testing.h"
#include "tests/fixtures/day_text.h"

namespace {

using date::Command;
using date::Day;
using date::testing::ScopedNow;
using date::testing::ScopedTimeZone;
using namespace std::chrono;

using kvtest::DayText;

// The static_asserts run at compile time, so the Day functions they use must stay constexpr; a
// wrong result stops the build instead of failing a test. Weekday counts from Sunday as 0.
TEST(Day, IsTheCountOfSysDaysWithItsCivilFields) {
  static_assert(Day::FromCivil(1970, 1, 1).Count() == 0);
  static_assert(Day(2024y / February / 29).Count() == 19782);
  static_assert(Day::FromCivil(1, 1, 1).Weekday() == 1);       // a Monday
  static_assert(Day::FromCivil(9999, 12, 31).Weekday() == 5);  // a Friday
  // Months and days out of range carry over instead of being refused: month 13 of 1995 is January
  // 1996, month 0 is December 1994, day 0 of March is the last of February, and 30 February 1996
  // runs one day past the 29th.
  static_assert(Day::FromCivil(1995, 13, 1) == Day::FromCivil(1996, 1, 1));
  static_assert(Day::FromCivil(1995, 0, 1) == Day::FromCivil(1994, 12, 1));
  static_assert(Day::FromCivil(1995, 3, 0) == Day::FromCivil(1995, 2, 28));
  static_assert(Day::FromCivil(1996, 2, 30) == Day::FromCivil(1996, 3, 1));
  const Day d = Day::FromCivil(1995, 3, 5);
  EXPECT_EQ(d.SysDays(), sys_days(1995y / March / 5));
  EXPECT_EQ(d.Civil(), 1995y / March / 5);
  EXPECT_EQ(d.Weekday(), 0);
  EXPECT_EQ(DayText(Day::FromCivil(1, 1, 1) - 1), "0000-12-31");
  // The years 1 to 9999 hold 9999 * 365 + 2424 leap days = 3652059 days; the difference leaves out
  // one end.
  EXPECT_EQ(Day::FromCivil(9999, 12, 31) - Day::FromCivil(1, 1, 1), 3652058);
  // Far outside every range the arithmetic saturates instead of wrapping.
  EXPECT_GT(Day::FromCivil(1, 1, 1) + (1LL << 40), Day::FromCivil(9999, 12, 31));
}

// The day a stamp falls on, and the stamp of a day, in zones west, at and
// east of UTC: the first day of the range is the one stamp 0 falls on.
TEST(Day, TheFirstDayIsTheDayOfTheFirstStampInEveryZone) {
  // West of UTC, midnight of 1970-01-01 comes after stamp 0, by 28800 seconds at 8 hours. East of
  // UTC it comes before, and the first day then gets stamp 0 rather than a negative one. At 24:30
  // east, stamp 0 is already 1970-01-02 00:30, so the first day is one later.
  struct Case {
    const char* tz;
    const char* first;
    std::int32_t firstStamp;  // StampOf(first)
  };
  const Case cases[] = {
      {"PST8PDT", "1970-01-01", 8 * 3600}, {"GMT0", "1970-01-01", 0},
      {"CET-1CEST", "1970-01-01", 0},      {"JST-9", "1970-01-01", 0},
      {"XXX-24:30", "1970-01-02", 0},      {"XXX+24:59:59", "1970-01-01", 89999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(DayText(date::FirstClassicDay()), c.first);
    EXPECT_EQ(date::StampOf(date::FirstClassicDay()).Value(), c.firstStamp);
    EXPECT_EQ(date::DayOf(date::StampOf(date::FirstClassicDay())), date::FirstClassicDay());
    EXPECT_FALSE(date::StampOf(Day::FromCivil(1969, 12, 30)).IsValid());
    EXPECT_FALSE(date::StampOf(Day::FromCivil(2038, 1, 21)).IsValid());
    EXPECT_FALSE(date::StampOf(Day::FromCivil(1, 1, 1)).IsValid());
    EXPECT_EQ(date::DayOf(date::StampOf(Day::FromCivil(2037, 12, 31))),
              Day::FromCivil(2037, 12, 31));
  }
}

TEST(Day, TheClockDayHoldsOutsideTheStamps) {
  ScopedTimeZone zone(nullptr);
  // With the zone unset, these moments are 8 hours behind UTC, so second 0 is still 31 December
  // 1969. The third row goes back 36500 days; the century from 1870 has 24 leap days, which gives
  // 1870-01-25 in UTC and the 24th locally. That product does not fit a 32-bit int, hence the LL.
  const struct {
    std::int64_t utc;
    const char* day;
  } cases[] = {
      {0, "1969-12-31"},
      {8 * 3600, "1970-01-01"},
      {-86400LL * 365 * 100, "1870-01-24"},
      {4102444800LL + 8 * 3600, "2100-01-01"},
  };
  for (const auto& c : cases) {
    ScopedNow now(c.utc);
    EXPECT_EQ(DayText(date::ClockDay()), c.day) << c.utc;
  }
}

// The letters and steps, with the two ways of meeting the limits.
TEST(DateCommand, MovesADayWithinItsLimits) {
  const Day sunday = Day::FromCivil(1995, 3, 5);
  const date::CommandFrame plain{Day::FromCivil(2000, 6, 15), 1995, 3, date::kClassicDays,
                                 date::Edge::Stop};
  const date::DayRange booking{Day::FromCivil(1995, 3, 3), Day::FromCivil(1995, 4, 10)};
  date::CommandFrame limited = plain;
  limited.limits = booking;
  date::CommandFrame classicCalendar = plain;
  classicCalendar.limits = date::kClassicYears;
  // Unlike Stop, KeepMonth lets a step over the edge keep its new month and day and gives up the
  // year: one day back from 1 January 1970 is 31 December 1970.
  classicCalendar.edge = date::Edge::KeepMonth;
  date::CommandFrame wide = plain;
  wide.limits = date::kWideDays;

  struct Case {
    const char* what;
    Command command;
    Day day;
    const date::CommandFrame* frame;
    // Month commands count from this month, not from the day's own. NextMonth on 5 March with
    // month 4 aims at 5 May, which the limits cut to 10 April; counting from March would give 5
    // April, inside the limits.
    int year, month;  // the month worked on
    const char* result;
  };
  const Case cases[] = {
      {"T", Command::Today, sunday, &plain, 1995, 3, "2000-06-15"},
      {"T past the limits", Command::Today, sunday, &limited, 1995, 3, "1995-04-10"},
      {"M", Command::FirstOfMonth, sunday, &plain, 1995, 3, "1995-03-01"},
      {"M stops at the first allowed day", Command::FirstOfMonth, sunday, &limited, 1995, 3,
       "1995-03-03"},
      {"H in February 1996", Command::LastOfMonth, sunday, &plain, 1996, 2, "1996-02-29"},
      {"Y", Command::FirstOfYear, sunday, &plain, 1995, 3, "1995-01-01"},
      {"R", Command::LastOfYear, sunday, &plain, 1995, 3, "1995-12-31"},
      {"R stops at the last allowed day", Command::LastOfYear, sunday, &limited, 1995, 3,
       "1995-04-10"},
      {"W on a Sunday", Command::FirstOfWeek, sunday, &plain, 1995, 3, "1995-03-05"},
      {"K on Wednesday", Command::LastOfWeek, Day::FromCivil(1995, 3, 8), &plain, 1995, 3,
       "1995-03-11"},
      {"W stops", Command::FirstOfWeek, Day::FromCivil(1995, 3, 4), &limited, 1995, 3,
       "1995-03-03"},
      {"+ on the last day", Command::NextDay, Day::FromCivil(2037, 12, 31), &plain, 2037, 12,
       "2037-12-31"},
      {"- on the first day", Command::PreviousDay, Day::FromCivil(1970, 1, 1), &plain, 1970, 1,
       "1970-01-01"},
      {"- on the first day, classic calendar", Command::PreviousDay, Day::FromCivil(1970, 1, 1),
       &classicCalendar, 1970, 1, "1970-12-31"},
      {"+ in the wide range", Command::NextDay, Day::FromCivil(2037, 12, 31), &wide, 2037, 12,
       "2038-01-01"},
      {"- on 1 January 1", Command::PreviousDay, Day::FromCivil(1, 1, 1), &wide, 1, 1,
       "0001-01-01"},
      {"+ on 31 December 9999", Command::NextDay, Day::FromCivil(9999, 12, 31), &wide, 9999, 12,
       "9999-12-31"},
      {"a week on", Command::NextWeek, sunday, &plain, 1995, 3, "1995-03-12"},
      {"a month on from 31 January", Command::NextMonth, Day::FromCivil(1996, 1, 31), &plain, 1996,
       1, "1996-02-29"},
      {"a month back from 31 March", Command::PreviousMonth, Day::FromCivil(1995, 3, 31), &plain,
       1995, 3, "1995-02-28"},
      {"a month back from January 1970, classic calendar", Command::PreviousMonth,
       Day::FromCivil(1970, 1, 5), &classicCalendar, 1970, 1, "1970-12-05"},
      {"a month on past the limits", Command::NextMonth, sunday, &limited, 1995, 4, "1995-04-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    date::CommandFrame frame = *c.frame;
    frame.year = c.year;
    frame.month = c.month;
    EXPECT_EQ(DayText(date::Apply(c.command, c.day, frame)), c.result);
  }
}

TEST(DateCommand, LettersInEitherCase) {
  const std::string letters = "TtMmHhYyRrWwKk+=-_";
  // Tries each byte value, so a new command letter has to be added to the string too. An unsigned
  // char counter would wrap at 255 and never end the loop.
  for (int ch = 0; ch < 256; ++ch) {
    EXPECT_EQ(date::LetterCommand(static_cast<unsigned char>(ch)).has_value(),
              ch != 0 && letters.find(static_cast<char>(ch)) != std::string::npos)
        << ch;
  }
  EXPECT_EQ(date::LetterCommand('k'), Command::LastOfWeek);
  EXPECT_EQ(date::LetterCommand('_'), Command::PreviousDay);
}

}  // namespace
