/*
 * Checks how a "TZ" value becomes a zone: the parser's result for regular, malformed and extreme
 * strings, the stamps at the largest offsets, the moment the environment is read, and the warning
 * text. ParseTimeZone is tested on its own through the ZoneInfo it returns; the other tests go
 * through the zone in use, set by ScopedTimeZone, SetTimeZone or the environment. That zone is
 * kept once read, so a later change of "TZ" shows only after ReloadTimeZone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"
#include "tests/fixtures/env.h"

namespace {

using date::testing::ParseTimeZone;
using date::testing::ZoneInfo;

// "TZ" in the environment for a scope; the zone is read again afterwards.
class EnvTz : public kvtest::ScopedEnv {
 public:
  // Sets the variable only; if the zone has already been read, ReloadTimeZone() is needed before
  // the new value counts.
  explicit EnvTz(const char* tz) : ScopedEnv("TZ", tz) {}
  ~EnvTz() { date::testing::ReloadTimeZone(); }
};

TEST(TimeZoneParse, EveryStringGetsADefinedZone) {
  // Both long strings must outlive cases, which keeps only their c_str() pointers.
  const std::string longGarbage(10000, 'A');
  const std::string longDigits = "PST" + std::string(10000, '9');
  constexpr std::int32_t kMax = 24 * 3600 + 59 * 60 + 59;  // 24:59:59
  struct Case {
    const char* tz;
    const char* stdName;
    // A name takes at most three characters. In EEST-2 the standard name is EES, no offset follows
    // it directly, and the next three characters, T-2, become the daylight name.
    const char* dstName;
    // Positive west of UTC, as in the "TZ" value itself: PST8 is 28800, JST-9 is -32400. Minutes
    // above 59 are added up, not refused: 1:75 is 3600 + 4500 = 8100.
    std::int32_t west;
    bool dst;
    // True when the offset was cut to 24:59:59, with its sign kept. 24:59:60 is 90000 seconds, one
    // more than kMax, and is cut.
    bool clamped;
    // Independent of clamped: XXX-25 is understood and cut, while 12345 is cut and not understood
    // (name 123, then 45 hours). A value that is not understood still yields the parts that could
    // be read.
    bool understood;
  } cases[] = {
      {nullptr, "PST", "PDT", 28800, true, false, true},
      {"", "PST", "PDT", 28800, true, false, true},
      {"PST8PDT", "PST", "PDT", 28800, true, false, true},
      {"EST5EDT", "EST", "EDT", 18000, true, false, true},
      {"JST-9", "JST", "", -32400, false, false, true},
      {"IST-5:30", "IST", "", -19800, false, false, true},
      {"NST3:30NDT", "NST", "NDT", 12600, true, false, true},
      {"XYZ1:02:03", "XYZ", "", 3723, false, false, true},
      {"PST+8PDT", "PST", "PDT", 28800, true, false, true},
      {"GMT0", "GMT", "", 0, false, false, true},
      {"UTC", "UTC", "", 0, false, false, true},
      {"PST8PDTXYZ", "PST", "PDT", 28800, true, false, true},  // a longer daylight name
      // The most a zone can be, and just past it.
      {"XXX24:59:59", "XXX", "", kMax, false, false, true},
      {"XXX-24:59:59YYY", "XXX", "YYY", -kMax, true, false, true},
      {"XXX24:59:60", "XXX", "", kMax, false, true, true},
      {"XXX-25", "XXX", "", -kMax, false, true, true},
      {"XXX1:75", "XXX", "", 3600 + 75 * 60, false, false, true},  // hours and minutes add up
      // Malformed values: parsed as far as they go.
      {"8", "8", "", 0, false, false, false},
      {"PS", "PS", "", 0, false, false, true},
      {"12345", "123", "", kMax, false, true, false},
      {"PST-", "PST", "", 0, false, false, false},
      {"PST+", "PST", "", 0, false, false, false},
      {"PST-PDT", "PST", "PDT", 0, true, false, false},
      {"PST:30", "PST", "", 1800, false, false, false},
      {"PST8:", "PST", "", 28800, false, false, true},
      {"PST8:xx", "PST", "xx", 28800, true, false, true},
      {"EEST-2", "EES", "T-2", 0, true, false, false},
      {"hello world", "hel", "lo ", 0, true, false, false},
      {"PST99999999999999999999PDT", "PST", "PDT", kMax, true, true, true},
      {"PST-99999999999999999999", "PST", "", -kMax, false, true, true},
      {"PST0:99999999999999999999:99999999999", "PST", "", kMax, false, true, true},
      {"XXX-99999999", "XXX", "", -kMax, false, true, true},
      {"AAA99999999999999999999", "AAA", "", kMax, false, true, true},
      {longGarbage.c_str(), "AAA", "AAA", 0, true, false, false},
      {longDigits.c_str(), "PST", "", kMax, false, true, true},
      // A rule of their own, or a zone database name: not what this layout reads.
      {"PST8PDT,M3.2.0,M11.1.0", "PST", "PDT", 28800, true, false, false},
      {"Pacific/Honolulu", "Pac", "ifi", 0, true, false, false},
      {"UTC/0", "UTC", "/0", 0, true, false, false},
      {":UTC", ":UT", "C", 0, true, false, false},
      {":", ":", "", 0, false, false, false},
  };
  for (const Case& c : cases) {
    // Shortened because two of the values run to about 10000 characters; null is handled apart
    // since a std::string must not be built from it.
    SCOPED_TRACE(c.tz ? std::string(c.tz).substr(0, 40) : std::string("(unset)"));
    const ZoneInfo z = ParseTimeZone(c.tz);
    EXPECT_EQ(z.standardName, c.stdName);
    EXPECT_EQ(z.daylightName, c.dstName);
    EXPECT_EQ(z.secondsWest, c.west);
    EXPECT_EQ(z.hasDaylight, c.dst);
    EXPECT_EQ(z.clamped, c.clamped);
    EXPECT_EQ(z.understood, c.understood);
  }
}

TEST(TimeZoneParse, ExtremeOffsetsStayDefined) {
  constexpr std::int64_t kMax = 24 * 3600 + 59 * 60 + 59;
  {
    date::testing::ScopedTimeZone zone("PST99999999999");
    EXPECT_TRUE(date::testing::CurrentZone().clamped);
    // 24:59:59 west: the whole range of years still converts.
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 0), kMax);
    EXPECT_EQ(DateStamp::FromLocal(1995, 1, 1, 0, 0, 0), 788918400 + kMax);
    // 2145830400 + 89999 = 2145920399 is still below INT32_MAX, 2147483647, so even the last day
    // of 2037 has a stamp.
    EXPECT_EQ(DateStamp::FromLocal(2037, 12, 31, 0, 0, 0), 2145830400 + kMax);
    // Stamp 0 is 1969-12-30 23:00:01 there.
    const auto f = DateStamp(0).ToLocal();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tm_year, 69);
    EXPECT_EQ(f->tm_mon, 11);
    EXPECT_EQ(f->tm_mday, 30);
    EXPECT_EQ(f->tm_hour, 23);
    EXPECT_EQ(f->tm_sec, 1);
    EXPECT_EQ(f->tm_isdst, 0);
    // %z writes hours and minutes only, so the 59 seconds of the offset do not show.
    EXPECT_EQ(DateStamp(0).Format("%z"), "-2459");
  }
  {
    date::testing::ScopedTimeZone zone("PST-99999999999PDT");
    EXPECT_TRUE(date::testing::CurrentZone().clamped);
    // The last stamp is 2038-01-20 04:14:06 there.
    const auto f = DateStamp(INT32_MAX).ToLocal();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tm_year + 1900, 2038);
    EXPECT_EQ(f->tm_mday, 20);
    EXPECT_EQ(f->tm_hour, 4);
    EXPECT_EQ(DateStamp(INT32_MAX).Format("%Y-%m-%d %T %z %Z"), "2038-01-20 04:14:06 +2459 PST");
    EXPECT_EQ(DateStamp::FromLocal(2037, 1, 1, 0, 0, 0), 2114380800 - kMax);
    // Summer adds its hour on top of the clamp.
    EXPECT_EQ(DateStamp::FromLocal(2000, 7, 1, 0, 0, 0).Format("%z %Z"), "+2559 PDT");
    // Local 1970-01-01 lies wholly before the first stamp.
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 23, 59, 59), InvalidDate);
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 59, 58), InvalidDate);
    // The zone is 89999 seconds east, and 86400 + 3599 - 89999 = 0, which makes 00:59:59 the first
    // local second with a stamp.
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 59, 59), 0);
  }
}

TEST(TimeZoneEnvironment, ReadOnceUntilReloaded) {
  EnvTz env("JST-9");
  date::testing::ReloadTimeZone();
  // Uses 2 January because midnight of the 1st would be -32400 in this zone, before the first
  // stamp.
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 - 32400);
  env.Set("EST5EDT");
  EXPECT_EQ(date::testing::CurrentZone().standardName, "JST");  // not read again
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 - 32400);
  date::testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 18000);
  env.Set(nullptr);
  date::testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 0), 28800);  // unset: the fixed default
  env.Set("");
  date::testing::ReloadTimeZone();
  EXPECT_EQ(date::testing::CurrentZone().daylightName, "PDT");
}

TEST(TimeZoneEnvironment, SetTimeZoneOverridesWithoutTouchingTheEnvironment) {
  EnvTz env("JST-9");
  date::testing::SetTimeZone("EST5EDT");
  EXPECT_STREQ(std::getenv("TZ"), "JST-9");
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 18000);
  // Null selects the default zone, not the one in the environment: going back to JST-9 would give
  // 86400 - 32400 = 54000 instead of 115200.
  date::testing::SetTimeZone(nullptr);
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 28800);
}

}  // namespace

// The line the program prints for a "TZ" it cannot use as written.
TEST(TimeZoneWarning, NamesTheValueWhatIsAcceptedAndWhatIsUsed) {
  struct Case {
    const char* tz;
    const char* warning;  // empty: none
  };
  // Either parser flag leads to a warning: Pacific/Honolulu is not understood, XXX-99999999 is
  // understood but cut. The text ends with the zone really used, so a change in how names or
  // offsets are parsed changes it too. This wording, "zone database names are not read", holds
  // while the zone database is switched off.
  const Case cases[] = {
      {nullptr, ""},
      {"", ""},
      {"PST8PDT", ""},
      {"CET-1CEST", ""},
      {"Pacific/Honolulu",
       "TZ=Pacific/Honolulu is not a zone rule this program understands (a rule looks like "
       "PST8PDT, EST5EDT or CET-1CEST; zone database names are not read); using \"Pac\", UTC, "
       "with daylight saving \"ifi\""},
      {"XXX-99999999",
       "TZ=XXX-99999999 has an offset beyond 24:59:59 (a rule looks like PST8PDT, EST5EDT or "
       "CET-1CEST; zone database names are not read); using \"XXX\", 24:59:59 east of UTC, no "
       "daylight saving"},
  };
  for (const Case& c : cases) {
    EnvTz env(c.tz);
    EXPECT_EQ(TimeZoneWarning(), c.warning) << (c.tz ? c.tz : "unset");
  }
}
