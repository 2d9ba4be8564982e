/*
 * Checks how a short date text is written and read back, and how its form is taken from the [Intl]
 * section of the settings file. LoadShortDateFormat turns sShortDate and sDate into a
 * ShortDateFormat, which then drives both FormatDateText and DateFromText. Reading works in
 * layers: the field readers each eat a piece of the text, ParseDateFields gathers their raw
 * numbers, and DateFromText fills gaps from today. The results therefore depend on the zone and
 * the clock, so both are pinned before a text is read.
 */
#include "dateedit/shortdate.h"

#include <gtest/gtest.h>

#include <string>

#include "date/testing.h"
#include "tests/fixtures/winini.h"

namespace {

// Midnight in the zone in force at the call, which is also the time of day a successfully read
// text gets.
DateStamp Local(int y, int m, int d) {
  return DateStamp::FromLocal(y, m, d, 0, 0, 0);
}

// Default zone (8 hours west, with daylight saving) and a pinned clock.
class DateText : public ::testing::Test {
 protected:
  // Pins "now" to the given local date at 15:30.
  void PinToday(int y, int m, int d) {
    // A test may call PinToday again to replace the day set by SetUp.
    now_.reset();
    DateStamp local = DateStamp::FromLocal(y, m, d, 15, 30, 0);
    // A failed assertion leaves this helper with the clock unpinned, because emplace is not
    // reached.
    ASSERT_NE(local, InvalidDate);
    now_.emplace(local.Value());
  }
  // The expected values below lean on this day: 2024 stands in for a year out of range, 14 for a
  // missing day.
  void SetUp() override { PinToday(2024, 11, 14); }

  // Declared before now_, so the zone is in force before the clock is pinned and outlives that
  // pin.
  date::testing::ScopedTimeZone zone_{nullptr};
  std::optional<date::testing::ScopedNow> now_;
  ShortDateFormat defaults_;
};

const DateStamp kMarch5 = DateStamp::FromLocal(1995, 3, 5, 0, 0, 0);

}  // namespace

TEST_F(DateText, SettingsTable) {
  struct Row {
    const char* shortDate;  // nullptr: key missing
    const char* sDate;      // nullptr: key missing
    DateOrder order;
    // Expected leading zeros for day and month, and a four-digit year.
    bool day, month, year;
    char separator;
    const char* shown;  // 5 March 1995
  };
  // The first character of sShortDate sets the order in either case: 'd' puts the day first, 'y'
  // the year, anything else the month. The digit flags come from the pieces between separators.
  // "dd.MM.yy" with '/' is one uncut piece, so the day leads but no flag is set. In "dd/M/d" the
  // later "d" overrides the "dd". Of "-/" the first character is the separator.
  const Row rows[] = {
      {nullptr, nullptr, DateOrder::MonthDayYear, false, false, false, '/', "3/5/95"},
      {"dd/MM/yyyy", "/", DateOrder::DayMonthYear, true, true, true, '/', "05/03/1995"},
      {"yy/MM/dd", "/", DateOrder::YearMonthDay, true, true, false, '/', "95/03/05"},
      {"yyyy.MM.dd", ".", DateOrder::YearMonthDay, true, true, true, '.', "1995.03.05"},
      {"dd.MM.yy", "/", DateOrder::DayMonthYear, false, false, false, '/', "5/3/95"},
      {"MMM d yy", "/", DateOrder::MonthDayYear, false, false, false, '/', "3/5/95"},
      {"d/M/yy", "-/", DateOrder::DayMonthYear, false, false, false, '-', "5-3-95"},
      // Only the first 10 characters count: "yyyy/MM/d/" and not the final "dd".
      {"yyyy/MM/d/dd", "/", DateOrder::YearMonthDay, false, true, true, '/', "1995/03/5"},
      {"dd-MM-yy", "", DateOrder::DayMonthYear, false, false, false, '/', "5/3/95"},
      {"dd-MM-yy", nullptr, DateOrder::DayMonthYear, false, false, false, '/', "5/3/95"},
      {"", "-", DateOrder::MonthDayYear, false, false, false, '-', "3-5-95"},
      {"mm/dd/yyyy", "/", DateOrder::MonthDayYear, true, true, true, '/', "03/05/1995"},
      {"Dd/m/YYyy", "/", DateOrder::DayMonthYear, true, false, true, '/', "05/3/1995"},
      {"dd/M/d", "/", DateOrder::DayMonthYear, false, false, false, '/', "5/3/95"},
      {"/dd/MM/yy", "/", DateOrder::MonthDayYear, true, true, false, '/', "03/05/95"},
      {"x/dd//yyyy/", "/", DateOrder::MonthDayYear, true, false, true, '/', "3/05/1995"},
      // A bare space is trimmed away; quoted, it is the separator.
      {"yyy MM dd", " ", DateOrder::YearMonthDay, false, false, false, '/', "95/3/5"},
      {"yyyy MM dd", "\" \"", DateOrder::YearMonthDay, true, true, true, ' ', "1995 03 05"},
      // The value is cut at the separator as written, before any upper-casing.
      {"MMdyyyy", "d", DateOrder::MonthDayYear, false, true, true, 'd', "03d5d1995"},
      {"ddmyy", "M", DateOrder::DayMonthYear, false, false, false, 'M', "5M3M95"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.shortDate ? r.shortDate : "(missing)") + " | " +
                 (r.sDate ? r.sDate : "(missing)"));
    std::string ini = "[Intl]\n";
    // A nullptr leaves the key out, which is a different case from a key with an empty value.
    if (r.shortDate) ini += std::string("sShortDate=") + r.shortDate + "\n";
    if (r.sDate) ini += std::string("sDate=") + r.sDate + "\n";
    kvtest::ScopedWinIni file(ini);
    ShortDateFormat f = LoadShortDateFormat();
    EXPECT_EQ(f.order, r.order);
    EXPECT_EQ(f.dayTwoDigits != 0, r.day);
    EXPECT_EQ(f.monthTwoDigits != 0, r.month);
    EXPECT_EQ(f.yearFourDigits != 0, r.year);
    EXPECT_EQ(f.separator, r.separator);
    // Day and month are both below 10, so a missing or extra leading zero shows in the text.
    EXPECT_EQ(FormatDateText(kMarch5, f), r.shown);
  }
}

// The empty file is there for its directory: KV_WININI is then pointed at a name in it that does
// not exist.
TEST_F(DateText, NoSettingsFileGivesDefaults) {
  kvtest::ScopedWinIni file("");
  kvtest::ScopedEnv missing("KV_WININI", (file.dir() / "missing.ini").c_str());
  ShortDateFormat f = LoadShortDateFormat();
  EXPECT_EQ(f.order, DateOrder::MonthDayYear);
  EXPECT_EQ(FormatDateText(Local(2001, 12, 31), f), "12/31/01");
  EXPECT_EQ(FormatDateText(Local(2000, 1, 1), f), "1/1/00");
  EXPECT_EQ(FormatDateText(Local(1970, 1, 1), f), "1/1/70");
  EXPECT_EQ(FormatDateText(Local(2037, 12, 31), f), "12/31/37");
  EXPECT_EQ(FormatDateText(InvalidDate, f), "");
}

TEST_F(DateText, TwoDigitAndFourDigitYears) {
  struct Case {
    const char* text;
    int year;  // 0: the current year
  };
  // Years 0 to 37 mean 2000 to 2037, 70 to 99 mean 1970 to 1999, and 1970 to 2037 stand as
  // written; the rest give the current year. The number counts, not its length: "0099" is 99, so
  // 1999. A year without digits, as in "1/2/" or "1/2/-95", reads as 0 and so gives 2000.
  const Case cases[] = {{"1/2/00", 2000},   {"1/2/37", 2037},
                        {"1/2/38", 0},      {"1/2/69", 0},
                        {"1/2/70", 1970},   {"1/2/99", 1999},
                        {"1/2/1969", 0},    {"1/2/2038", 0},
                        {"1/2/1970", 1970}, {"1/2/2037", 2037},
                        {"1/2/100", 0},     {"1/2/5", 2005},
                        {"1/2/0099", 1999}, {"1/2/", 2000},
                        {"1/2/-95", 2000},  {"1/2/99999999999999999999999", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateFromText(c.text, defaults_), Local(c.year ? c.year : 2024, 1, 2));
  }
}

TEST_F(DateText, ReadingExamplesWithDefaults) {
  struct Case {
    const char* text;
    int y, m, d;  // y == 0: unreadable, gives now
  };
  // "5/3" fails because nothing is left for the year, while the last '/' of "5/3/" is enough for
  // an empty year, 2000. A tab is neither blank nor separator: in "3\t5\t95" the month is 3, then
  // day and year find no digits, giving today's 14th and 2000.
  const Case cases[] = {
      {"2/29/96", 1996, 2, 29},
      {"2/29/95", 0, 0, 0},
      {"12 25 95", 1995, 12, 25},
      {"12//25//95", 1995, 12, 25},
      {"12/25/95xyz", 1995, 12, 25},
      {"5/3", 0, 0, 0},
      {"5/3/", 2000, 5, 3},
      {"123/5/95", 0, 0, 0},
      {"/5/95", 0, 0, 0},
      {"5//95", 0, 0, 0},
      {"   3/5/95", 1995, 3, 5},
      {"", 0, 0, 0},
      {"   ", 0, 0, 0},
      {"0/5/95", 0, 0, 0},
      {"13/5/95", 0, 0, 0},
      {"4/31/95", 0, 0, 0},
      {"1/32/95", 0, 0, 0},
      {"1/123/95", 0, 0, 0},
      {"\t3/5/95", 0, 0, 0},
      {"3\t5\t95", 2000, 3, 14},
      {"03/05/1995", 1995, 3, 5},
      {"3 / 5 / 95", 1995, 3, 5},
      {"3/5 95 12", 1995, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The fallback is the pinned moment itself, 15:30 included, not midnight of that day.
    DateStamp expected = c.y ? Local(c.y, c.m, c.d) : DateStamp::Now();
    EXPECT_EQ(DateFromText(c.text, defaults_), expected);
  }
}

TEST_F(DateText, MissingDayAndOutOfRangeYearComeFromToday) {
  // Day without digits: today's day of the month (14).
  ShortDateFormat dmy;
  // With the day first a leading '/' means an empty day, which is allowed; with the month first
  // the same text is unreadable.
  dmy.order = DateOrder::DayMonthYear;
  EXPECT_EQ(DateFromText("/5/95", dmy), Local(1995, 5, 14));

  // 29 February with an out-of-range year passes the day test and takes the
  // current year, carrying into March when that year has no 29 February.
  EXPECT_EQ(DateFromText("2/29/50", defaults_), Local(2024, 2, 29));
  PinToday(2025, 6, 30);
  EXPECT_EQ(DateFromText("2/29/50", defaults_), Local(2025, 3, 1));

  // Today's 31st in a month of 30 days is that month's last day; so is it in
  // February, leap year or not.
  PinToday(2025, 1, 31);
  EXPECT_EQ(DateFromText("/4/95", dmy), Local(1995, 4, 30));
  EXPECT_EQ(DateFromText("/2/95", dmy), Local(1995, 2, 28));
  EXPECT_EQ(DateFromText("/2/96", dmy), Local(1996, 2, 29));
  EXPECT_EQ(DateFromText("/12/95", dmy), Local(1995, 12, 31));
}

TEST_F(DateText, ParseDateFieldsReportsRawFields) {
  // Starting from -1, a field left unwritten cannot pass for a reported 0.
  std::int16_t y = -1, m = -1, d = -1;
  ShortDateFormat ymd;
  ymd.order = DateOrder::YearMonthDay;
  ymd.separator = '.';
  // The raw fields are not completed from today: a missing day stays 0, and so does the year for
  // 50 below.
  EXPECT_TRUE(ParseDateFields("95.3.", ymd, y, m, d));
  EXPECT_EQ(y, 1995);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(ParseDateFields("50..2...29", ymd, y, m, d));
  EXPECT_EQ(y, 0);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  // A separator in front of the first field is not skipped: an empty year is 2000.
  EXPECT_TRUE(ParseDateFields(".3.5", ymd, y, m, d));
  EXPECT_EQ(y, 2000);
  EXPECT_FALSE(ParseDateFields("95/3/5", ymd, y, m, d));  // '/' is not this separator
  EXPECT_FALSE(ParseDateFields("", ymd, y, m, d));
}

TEST_F(DateText, ReadersConsumeOnlyWhatTheyRead) {
  std::string_view text = "  //07x";
  EXPECT_EQ(ReadMonthField(text, false, '/'), -1);  // separators not skipped
  EXPECT_EQ(text, "//07x");                         // spaces were
  // With skipping on, both slashes go first, then "07" is read and the text stops at 'x'.
  EXPECT_EQ(ReadDayField(text, true, '/'), 7);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(ReadDayField(text, true, '/'), 0);  // no digits: day 0
  EXPECT_EQ(text, "x");

  std::string_view empty;
  // Empty text is a failure even for the day, unlike text that merely has no digits at its start.
  EXPECT_EQ(ReadDayField(empty, true, '/'), -1);
  EXPECT_EQ(ReadMonthField(empty, true, '/'), -1);
  EXPECT_EQ(ReadYearField(empty, true, '/'), -1);

  std::string_view year = " 123456789012345678901234567890/";
  // The digits are all consumed although the number is far too large, so the next reader starts at
  // the '/'.
  EXPECT_EQ(ReadYearField(year, false, '/'), 0);
  EXPECT_EQ(year, "/");

  std::string_view big = "099";
  EXPECT_EQ(ReadMonthField(big, false, '/'), -1);
  // A refused month leaves its digits in the text.
  EXPECT_EQ(big, "099");

  std::string_view blanks = " - -\t1";
  // Spaces and separators are skipped in any mixture, up to the tab.
  SkipBlanks(blanks, true, '-');
  EXPECT_EQ(blanks, "\t1");
}

TEST_F(DateText, FormattedTextReadsBackToTheSameDate) {
  const ShortDateFormat formats[] = {
      {},
      {DateOrder::DayMonthYear, true, true, true, '.'},
      {DateOrder::YearMonthDay, false, true, false, '-'},
      {DateOrder::MonthDayYear, true, false, true, ' '},
  };
  // Both ends of the supported years, a leap day, and the two 1995 days on which daylight saving
  // changes. Each year lies within 1970 to 2037, so two digits are enough to get it back.
  const DateStamp dates[] = {Local(1970, 1, 1),  Local(1995, 3, 5),   Local(1999, 12, 31),
                             Local(2000, 2, 29), Local(2037, 12, 31), Local(1995, 10, 29),
                             Local(1995, 4, 2)};
  for (const ShortDateFormat& f : formats) {
    for (DateStamp d : dates) {
      std::string text = FormatDateText(d, f);
      SCOPED_TRACE(text);
      EXPECT_EQ(DateFromText(text, f), d);
    }
  }
}

TEST(DateTextEastOfUtc, FirstOfJanuary1970IsTheFirstStamp) {
  // Its local midnight lies before 1970-01-01 00:00 UTC.
  date::testing::ScopedTimeZone zone("CET-1");
  // A clock far from 1970 keeps a fallback to today from passing as the right answer.
  date::testing::ScopedNow now(1000000000);
  DateStamp d = DateFromText("1/1/70", ShortDateFormat{});
  // Midnight there would be -3600, so the day takes stamp 0, which is 01:00 local time on the same
  // day.
  EXPECT_EQ(d, DateStamp(0));
  ASSERT_TRUE(d.ToLocal().has_value());
  EXPECT_EQ(FormatDateText(d, ShortDateFormat{}), "1/1/70");
  // The second day needs no such shift: its midnight is 23:00 UTC on the first, 86400 - 3600 =
  // 82800.
  EXPECT_EQ(DateFromText("1/2/70", ShortDateFormat{}), DateStamp(86400 - 3600));
}
