/*
 * Checks DateStamp, a signed 32-bit count of seconds since 1970, on its way from local calendar
 * fields to a stamp and back, and where the clock is read through the same conversions. Tables of
 * inputs are compared with fixed stamps or with the same date in plain form. ScopedTimeZone and
 * ScopedNow set the zone and the clock for their scope, so they come before the conversions that
 * depend on them. A null zone leaves it unset, which gives Pacific time with summer time, eight
 * hours behind UTC in winter. Times outside 0 to INT32_MAX have no stamp.
 */
#include "date/datestamp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "date/testing.h"

namespace {

using date::testing::ScopedNow;
using date::testing::ScopedTimeZone;

// Raw fields as a caller might pass them; month and day may lie outside the calendar, and month
// counts from 1.
struct Ymd {
  int y, m, d;
};

// Month 0 is December of the year before, so month -11 of 1995 is January 1994 and -12 is December
// 1993. Day 0 is the last day of the month before: for March 1995 that is 28 February, and day -27
// is 1 February.
TEST(DateStampFromLocal, CarriesOutOfRangeFieldsLikeMktime) {
  ScopedTimeZone zone(nullptr);
  struct Case {
    Ymd in, same;
  } cases[] = {
      {{1995, 13, 1}, {1996, 1, 1}},    {{1995, 0, 1}, {1994, 12, 1}},
      {{1995, 3, 0}, {1995, 2, 28}},    {{1996, 2, 30}, {1996, 3, 1}},
      {{1995, 1, 32}, {1995, 2, 1}},    {{1995, -11, 1}, {1994, 1, 1}},
      {{1995, -12, 1}, {1993, 12, 1}},  {{1995, 25, 1}, {1997, 1, 1}},
      {{1996, 1, 366}, {1996, 12, 31}}, {{1995, 3, -27}, {1995, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.y << "-" << c.in.m << "-" << c.in.d);
    const DateStamp got = DateStamp::FromLocal(c.in.y, c.in.m, c.in.d, 0, 0, 0);
    // Without this check two failed conversions would compare equal below and the case would pass.
    EXPECT_NE(got, InvalidDate);
    EXPECT_EQ(got, DateStamp::FromLocal(c.same.y, c.same.m, c.same.d, 0, 0, 0));
  }
}

// Local midnight in this zone is 08:00 UTC, hence 28800 for the first day. INT32_MAX is 03:14:07
// UTC on 19 January 2038, which is 19:14:07 on the 18th here.
TEST(DateStampFromLocal, RangeLimitsInDefaultZone) {
  ScopedTimeZone zone(nullptr);
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 0), 28800);
  // 16:00 of the last day of 1969 in the zone is the epoch itself.
  EXPECT_EQ(DateStamp::FromLocal(1969, 12, 31, 16, 0, 0), 0);
  // The huge values check that carrying a field does not overflow into a stamp that looks valid.
  // INT_MAX seconds after local midnight, for example, is 28800 past the last stamp and must be
  // refused, not wrapped.
  struct Case {
    int y, m, d, h, mi, s;
  } invalid[] = {
      {1969, 12, 31, 0, 0, 0},     {1969, 12, 31, 15, 59, 59},  {2038, 1, 19, 0, 0, 0},
      {2038, 2, 1, 0, 0, 0},       {2040, 1, 1, 0, 0, 0},       {1968, 13, 1, 0, 0, 0},
      {2039, 12, 31, 0, 0, 0},     {2038, 1, 18, 19, 14, 8},    {1970, 1, 1, 0, 0, INT_MAX},
      {1970, 1, INT_MAX, 0, 0, 0}, {1970, 1, 1, INT_MAX, 0, 0}, {1970, 1, 1, 0, INT_MAX, 0},
      {1995, INT_MAX, 1, 0, 0, 0}, {1995, INT_MIN, 1, 0, 0, 0}, {INT_MIN, 1, 1, 0, 0, 0},
      {INT_MAX, 1, 1, 0, 0, 0},    {1995, 1, INT_MIN, 0, 0, 0}, {1970, 1, 1, INT_MIN, 0, 0},
  };
  for (const Case& c : invalid) {
    SCOPED_TRACE(testing::Message()
                 << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
    EXPECT_EQ(DateStamp::FromLocal(c.y, c.m, c.d, c.h, c.mi, c.s), InvalidDate);
  }
  // The last second that fits, and the last date.
  EXPECT_EQ(DateStamp::FromLocal(2038, 1, 18, 19, 14, 7), INT32_MAX);
  const DateStamp last = DateStamp::FromLocal(2038, 1, 18, 0, 0, 0);
  // 2147385600 is 24854 whole days, midnight UTC of 18 January 2038; the zone adds its eight
  // hours.
  EXPECT_EQ(last, 2147385600 + 28800);
  // Years 1969 and 2039 pass the year check; a month carried in from them counts.
  EXPECT_EQ(DateStamp::FromLocal(1969, 13, 1, 0, 0, 0), 28800);
  // Counting back from month 0, December 2038, month -12 is December 2037 and -13 is November
  // 2037.
  EXPECT_EQ(DateStamp::FromLocal(2039, -13, 20, 0, 0, 0),
            DateStamp::FromLocal(2037, 11, 20, 0, 0, 0));
  EXPECT_EQ(DateStamp::FromLocal(2039, -24, 1, 0, 0, 0),
            DateStamp::FromLocal(2036, 12, 1, 0, 0, 0));
}

TEST(DateStampFromLocal, DaylightSavingShiftsWholeDaySpans) {
  ScopedTimeZone zone(nullptr);
  auto at = [](int y, int m, int d) { return DateStamp::FromLocal(y, m, d, 0, 0, 0); };
  // Summer time began on 2 April 1995, so one of these nine days has 23 hours. The change back on
  // 29 October gives the span below a day of 25 hours.
  EXPECT_EQ(at(1995, 4, 10) - at(1995, 4, 1), 9 * 86400 - 3600);
  EXPECT_EQ(at(1995, 10, 31) - at(1995, 10, 1), 30 * 86400 + 3600);
  // Before 1987 the spring change fell on the last Sunday of April (1986-04-27).
  EXPECT_EQ(at(1986, 4, 27) - at(1986, 4, 26), 86400);
  EXPECT_EQ(at(1986, 4, 28) - at(1986, 4, 27), 86400 - 3600);
  // Adding whole days to a midnight lands at 23:00 the day before over autumn.
  const auto f = (at(1995, 10, 1) + 30 * 86400).ToLocal();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->tm_mday, 30);
  EXPECT_EQ(f->tm_hour, 23);
}

// The fields follow struct tm: years count from 1900, months and days of the year from 0, and
// weekdays from Sunday as 0. Stamp 0 is thus Wednesday 31 December 1969 at 16:00, day 364 of year
// 69.
TEST(DateStampToLocal, FieldsAndDaylightFlag) {
  ScopedTimeZone zone(nullptr);
  struct Case {
    std::int32_t stamp;
    int year, mon, mday, hour, min, sec, wday, yday, isdst;
  } cases[] = {
      {0, 69, 11, 31, 16, 0, 0, 3, 364, 0},
      {28800, 70, 0, 1, 0, 0, 0, 4, 0, 0},
      {INT32_MAX, 138, 0, 18, 19, 14, 7, 1, 17, 0},
      // 1995-04-02 09:59:59 UTC = 01:59:59 PST; a second later 03:00 PDT.
      {796816799, 95, 3, 2, 1, 59, 59, 0, 91, 0},
      {796816800, 95, 3, 2, 3, 0, 0, 0, 91, 1},
      // 1995-10-29 08:59:59 UTC = 01:59:59 PDT; a second later 01:00 PST.
      {814957199, 95, 9, 29, 1, 59, 59, 0, 301, 1},
      {814957200, 95, 9, 29, 1, 0, 0, 0, 301, 0},
      // 2000-02-29 12:00 PST, a leap day of a year divisible by 400.
      {951854400, 100, 1, 29, 12, 0, 0, 2, 59, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    const auto f = DateStamp(c.stamp).ToLocal();
    // The fields are read through f below, so an empty result must end the test here.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tm_year, c.year);
    EXPECT_EQ(f->tm_mon, c.mon);
    EXPECT_EQ(f->tm_mday, c.mday);
    EXPECT_EQ(f->tm_hour, c.hour);
    EXPECT_EQ(f->tm_min, c.min);
    EXPECT_EQ(f->tm_sec, c.sec);
    EXPECT_EQ(f->tm_wday, c.wday);
    EXPECT_EQ(f->tm_yday, c.yday);
    EXPECT_EQ(f->tm_isdst, c.isdst);
  }
}

// A negative stamp of any size is invalid, not InvalidDate alone. Year and Month still answer,
// with January 1970, and Format gives an empty string, so callers that skip the validity check get
// usable values.
TEST(DateStampToLocal, NegativeStampsHaveNoFieldsAndSafeYearMonth) {
  ScopedTimeZone zone(nullptr);
  for (std::int32_t s : {-1, -2, INT32_MIN}) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(DateStamp(s).ToLocal());
    EXPECT_FALSE(DateStamp(s).IsValid());
    EXPECT_EQ(DateStamp(s).Year(), 1970);
    EXPECT_EQ(DateStamp(s).Month(), 1);
    EXPECT_EQ(DateStamp(s).Format("%Y"), "");
  }
  EXPECT_FALSE(DateStamp().ToLocal());  // default-constructed is InvalidDate
  const DateStamp d = DateStamp::FromLocal(2037, 12, 31, 0, 0, 0);
  EXPECT_EQ(d.Year(), 2037);
  EXPECT_EQ(d.Month(), 12);
}

// Sums and differences wrap modulo 2^32 and pay no heed to validity. Signed overflow on a plain
// int is undefined in C++, so the operators must not rely on it. 0 minus INT32_MIN would be 2^31,
// which wraps to INT32_MIN again.
TEST(DateStampArithmetic, PlainWrappingThirtyTwoBits) {
  EXPECT_EQ(DateStamp(INT32_MAX) + 1, INT32_MIN);
  EXPECT_EQ(DateStamp(INT32_MIN) - 1, INT32_MAX);
  EXPECT_EQ(DateStamp(0) - DateStamp(INT32_MIN), INT32_MIN);
  EXPECT_EQ(DateStamp(100) - DateStamp(40), 60);
  EXPECT_EQ(DateStamp(100) + (-40), 60);
  EXPECT_EQ(DateStamp(100) - 40, 60);
}

// The month comes first, then the year. A month outside 1 to 12 has 0 days, and century years are
// leap years only when 400 divides them, so 2000 is one and 1900 and 2100 are not.
TEST(DaysInMonth, GregorianLeapRule) {
  struct Case {
    int month, year, days;
  } cases[] = {{2, 1996, 29}, {2, 2000, 29}, {2, 1997, 28}, {2, 1900, 28},
               {2, 2100, 28}, {1, 1995, 31}, {4, 1995, 30}, {12, 2037, 31},
               {9, 1970, 30}, {0, 1995, 0},  {13, 1995, 0}, {-1, 1995, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
}

TEST(DateStampNow, ReadsThePinnedClockThroughTheZone) {
  ScopedTimeZone zone(nullptr);
  {
    ScopedNow now(796816800 + 12345);  // summer time: the round trip is exact
    EXPECT_EQ(DateStamp::Now(), 796816800 + 12345);
  }
  {
    // 01:30 PDT of the autumn change reads back as 01:30 PST, as a local clock would.
    ScopedNow now(814957200 - 1800);
    // The clock goes through local fields, where 01:30 occurs twice that night. The later reading
    // is taken, so the result is 3600 seconds ahead of the pinned clock.
    EXPECT_EQ(DateStamp::Now(), 814957200 + 1800);
  }
  for (std::int64_t outside :
       {std::int64_t{-1}, std::int64_t{INT32_MAX} + 1, std::int64_t{4102444800}}) {
    ScopedNow now(outside);
    EXPECT_EQ(DateStamp::Now(), InvalidDate) << outside;
  }
  {
    // The epoch lies on the last day of 1969 locally; it still converts.
    ScopedNow now(0);
    EXPECT_EQ(DateStamp::Now(), 0);
  }
}

TEST(DateStampNow, UnpinnedFollowsTheSystemClock) {
  // Drops any pin, so that Now reads the system clock. UTC0 has no repeated hour, which keeps the
  // result between the two readings around it.
  date::testing::UnpinNow();
  ScopedTimeZone zone("UTC0");
  const std::int64_t before = std::time(nullptr);
  const DateStamp now = DateStamp::Now();
  const std::int64_t after = std::time(nullptr);
  EXPECT_GE(now.Value(), before);
  EXPECT_LE(now.Value(), after);
}

// Zones on both sides of UTC, with and without daylight saving, and the
// clamped extremes.
constexpr const char* kRangeZones[] = {
    nullptr,          "UTC0",      "HST10",    "EST5EDT",      "JST-9",
    "CET-1CEST",      "NZS-12NZD", "IST-5:30", "XXX-99999999", "AAA99999999999999999999",
    "XXX-24:59:59YYY"};

// Streaming a null char pointer is undefined, so the unset zone gets a printable name for the
// traces.
const char* ZoneName(const char* tz) {
  return tz ? tz : "(unset)";
}

TEST(DateStampRangeEnds, EveryStampNearBothEndsRoundTripsThroughItsLocalFields) {
  constexpr std::int64_t kSpan = 2 * 86400;  // more than any offset
  const std::int64_t ends[][2] = {{0, kSpan}, {INT32_MAX - kSpan, INT32_MAX}};
  for (const char* tz : kRangeZones) {
    SCOPED_TRACE(ZoneName(tz));
    ScopedTimeZone zone(tz);
    for (const auto& end : ends) {
      // Takes every seventh second, counting down so that INT32_MAX itself is tried. Seven has no
      // factor in common with 60, so each value of the seconds field turns up. The lower span
      // stops at 5; stamp 0 is tried in the next test.
      for (std::int64_t s = end[1]; s >= end[0]; s -= 7) {
        const DateStamp stamp(static_cast<std::int32_t>(s));
        const auto f = stamp.ToLocal();
        ASSERT_TRUE(f) << s;
        // January either way: no repeated hour, so the round trip is exact.
        ASSERT_EQ(DateStamp::FromFields(*f), stamp) << s;
        // FromLocal wants the full year and months from 1, unlike the tm fields that FromFields
        // takes as they are.
        ASSERT_EQ(DateStamp::FromLocal(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday, f->tm_hour,
                                       f->tm_min, f->tm_sec),
                  stamp)
            << s;
      }
    }
  }
}

TEST(DateStampRangeEnds, TheSecondsJustOutsideHaveNoStamp) {
  for (const char* tz : kRangeZones) {
    SCOPED_TRACE(ZoneName(tz));
    ScopedTimeZone zone(tz);
    for (std::int32_t end : {0, INT32_MAX}) {
      auto f = DateStamp(end).ToLocal();
      ASSERT_TRUE(f);
      EXPECT_EQ(DateStamp::FromFields(*f), end);
      // The field is changed without normalising it, so FromFields has to carry it. In the unset
      // zone stamp 0 is 16:00:00; second -1 makes that 15:59:59, just before the first stamp.
      f->tm_sec += end == 0 ? -1 : 1;
      EXPECT_EQ(DateStamp::FromFields(*f), InvalidDate) << end;
    }
  }
}

// Whether Now succeeds depends on the clock value alone, not on the local date: the same clocks
// must convert in each zone, even where the local day is already 19 January 2038 or still in 1969.
TEST(DateStampRangeEnds, NowConvertsEveryClockThatHasAStamp) {
  struct Case {
    std::int64_t clock;
    bool valid;
  } clocks[] = {
      {-1, false},
      {0, true},
      {1, true},
      {2147446800, true},  // 2038-01-18 15:00 UTC: local 2038-01-19 east of UTC
      {INT32_MAX - 3600, true},
      {INT32_MAX - 1, true},
      {INT32_MAX, true},
      {std::int64_t{INT32_MAX} + 1, false},
  };
  for (const char* tz : kRangeZones) {
    SCOPED_TRACE(ZoneName(tz));
    ScopedTimeZone zone(tz);
    for (const Case& c : clocks) {
      ScopedNow now(c.clock);
      EXPECT_EQ(DateStamp::Now(),
                c.valid ? DateStamp(static_cast<std::int32_t>(c.clock)) : InvalidDate)
          << c.clock;
    }
  }
}

// East of UTC the last stamp falls later on the local clock, at 12:14:07 on 19 January for nine
// hours. The oversized zone is held to 24:59:59, which puts it at 04:14:06 on the 20th.
TEST(DateStampFromLocal, LastSecondsEastOfUtc) {
  struct Case {
    const char* tz;
    int y, m, d, h, mi, s;
    std::int32_t stamp;
  } cases[] = {
      {"JST-9", 2038, 1, 19, 0, 14, 7, INT32_MAX - 12 * 3600},
      {"JST-9", 2038, 1, 19, 12, 14, 7, INT32_MAX},
      {"JST-9", 2038, 1, 19, 12, 14, 8, InvalidDate},
      {"JST-9", 2038, 1, 19, 21, 14, 7 - 9 * 3600, INT32_MAX},  // carried back into range
      {"CET-1CEST", 2038, 1, 19, 4, 14, 7, INT32_MAX},
      {"CET-1CEST", 2038, 1, 19, 4, 14, 8, InvalidDate},
      {"CET-1CEST", 2038, 1, 18, 23, 59, 59, 2147468399},
      {"IST-5:30", 2038, 1, 19, 8, 44, 7, INT32_MAX},
      {"NZS-12NZD", 2038, 1, 19, 15, 14, 7, INT32_MAX},
      {"NZS-12NZD", 2038, 1, 19, 15, 14, 8, InvalidDate},
      {"XXX-99999999", 2038, 1, 20, 4, 14, 6, INT32_MAX},
      {"XXX-99999999", 2038, 1, 20, 0, 0, 0, INT32_MAX - 4 * 3600 - 14 * 60 - 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tz << " " << c.y << "-" << c.m << "-" << c.d << " " << c.h
                                    << ":" << c.mi << ":" << c.s);
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(DateStamp::FromLocal(c.y, c.m, c.d, c.h, c.mi, c.s), c.stamp);
  }
}

// NowInRange keeps the clock while its local year is 1970 to 2037 and otherwise moves to the
// nearer end. INT32_MAX is a valid stamp but falls in 2038, so it gives the last day; 0 is still
// 1969 west of UTC, so it gives the first.
TEST(DateStampNowInRange, AlwaysAValidDayOfTheControlsNearestTheClock) {
  enum Want { kClock, kFirstDay, kLastDay };
  struct Case {
    const char* tz;
    std::int64_t clock;
    Want want;
  } cases[] = {
      {nullptr, -1000000000, kFirstDay},
      {nullptr, 0, kFirstDay},  // 1969-12-31 16:00 locally
      {nullptr, 1000000000, kClock},
      {nullptr, INT32_MAX, kLastDay},
      {nullptr, 4000000000, kLastDay},
      {"UTC0", -1000000000, kFirstDay},
      {"UTC0", 0, kClock},
      {"UTC0", 1000000000, kClock},
      {"UTC0", INT32_MAX, kLastDay},
      {"UTC0", 4000000000, kLastDay},
      {"HST10", -1000000000, kFirstDay},
      {"HST10", 0, kFirstDay},
      {"HST10", 1000000000, kClock},
      {"HST10", INT32_MAX, kLastDay},
      {"HST10", 4000000000, kLastDay},
      {"JST-9", -1000000000, kFirstDay},
      {"JST-9", 0, kClock},
      {"JST-9", 1000000000, kClock},
      {"JST-9", INT32_MAX, kLastDay},
      {"JST-9", 4000000000, kLastDay},
      {"XXX-99999999", -1000000000, kFirstDay},
      {"XXX-99999999", 0, kClock},  // 1970-01-02 00:59:59 locally: no earlier stamp
      {"XXX-99999999", 1000000000, kClock},
      {"XXX-99999999", INT32_MAX, kLastDay},
      {"XXX-99999999", 4000000000, kLastDay},
      {"AAA99999999999999999999", -1000000000, kFirstDay},
      {"AAA99999999999999999999", 0, kFirstDay},
      {"AAA99999999999999999999", 1000000000, kClock},
      {"AAA99999999999999999999", INT32_MAX, kLastDay},
      {"AAA99999999999999999999", 4000000000, kLastDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ZoneName(c.tz) << " at " << c.clock);
    ScopedTimeZone zone(c.tz);
    ScopedNow now(c.clock);
    const DateStamp got = DateStamp::NowInRange();
    ASSERT_TRUE(got.IsValid());
    const auto f = got.ToLocal();
    ASSERT_TRUE(f);
    EXPECT_GE(f->tm_year + 1900, 1970);
    EXPECT_LE(f->tm_year + 1900, 2037);
    switch (c.want) {
      case kClock:
        EXPECT_EQ(got.Value(), c.clock);
        break;
      case kFirstDay: {
        // Local midnight of 1970-01-01, or the first stamp when that midnight has none.
        const DateStamp midnight = DateStamp::FromLocal(1970, 1, 1, 0, 0, 0);
        // With UTC0 this midnight is stamp 0, and west of UTC it is later. Nine hours east it
        // would be -32400, which has no stamp, so 0 is the earliest answer there, 09:00 on the
        // same day.
        if (midnight.IsValid()) {
          EXPECT_EQ(got.Format("%F %T"), "1970-01-01 00:00:00");
        } else {
          EXPECT_EQ(got, 0);
        }
        break;
      }
      case kLastDay:
        // A clock past the end gives midnight of the last day, not its own time of day.
        EXPECT_EQ(got.Format("%F %T"), "2037-12-31 00:00:00");
        break;
    }
  }
}

}  // namespace
