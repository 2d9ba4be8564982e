// Zone database names in "TZ", when the program switches the host's tzdata
// on: the offsets, daylight saving and names of the real zones; rules and an
// unset "TZ" keep the classic rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"
#include "tests/fixtures/env.h"

namespace {

class ZoneDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Paris"))
      GTEST_SKIP() << "the host has no zone database (tzdata)";
    UseZoneDatabase(true);
  }
  void TearDown() override { UseZoneDatabase(false); }
};

// "TZ" in the environment for a scope; the zone is read again afterwards.
class EnvTz : public kvtest::ScopedEnv {
 public:
  explicit EnvTz(const char* tz) : ScopedEnv("TZ", tz) { date::testing::ReloadTimeZone(); }
  ~EnvTz() { date::testing::ReloadTimeZone(); }
};

TEST_F(ZoneDatabase, NamesFollowTheRealZones) {
  constexpr std::int32_t kMarch5 = 794404800;  // 1995-03-05 12:00:00 UTC
  constexpr std::int32_t kJuly1 = 804600000;   // 1995-07-01 12:00:00 UTC
  struct Case {
    const char* tz;
    std::int32_t utc;
    const char* local;  // %Y-%m-%d %H:%M %Z %z
  } cases[] = {
      {"Pacific/Honolulu", kMarch5, "1995-03-05 02:00 HST -1000"},
      {":Pacific/Honolulu", kJuly1, "1995-07-01 02:00 HST -1000"},
      {"Europe/Paris", kMarch5, "1995-03-05 13:00 CET +0100"},
      {"Europe/Paris", kJuly1, "1995-07-01 14:00 CEST +0200"},
      {"Asia/Kolkata", kMarch5, "1995-03-05 17:30 IST +0530"},
      {"Australia/Sydney", kMarch5, "1995-03-05 22:00 AEST +1000"},  // its summer ended that day
      {"Australia/Sydney", 794404800 - 86400, "1995-03-04 23:00 AEDT +1100"},
      // Rules keep the classic rule, whatever the database holds.
      {"EST5EDT", kJuly1, "1995-07-01 08:00 EDT -0400"},
      {nullptr, kJuly1, "1995-07-01 05:00 PDT -0700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz ? c.tz : "unset");
    EnvTz env(c.tz);
    const DateStamp stamp(c.utc);
    EXPECT_EQ(stamp.Format("%Y-%m-%d %H:%M %Z %z"), c.local);
    // And back: the local fields name the same second.
    const auto f = stamp.ToLocal();
    ASSERT_TRUE(f);
    EXPECT_EQ(DateStamp::FromFields(*f), stamp);
    EXPECT_EQ(TimeZoneWarning(), "");
  }
}

TEST_F(ZoneDatabase, APosixRuleWithDatesKeepsTheClassicRuleAndItsWarning) {
  EnvTz env("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(DateStamp(794404800).Format("%H:%M %Z"), "13:00 CET");
  EXPECT_NE(TimeZoneWarning().find("using \"CET\", 1:00:00 east of UTC"), std::string::npos);
}

TEST_F(ZoneDatabase, ATimeTheChangeSkipsTakesTheOffsetBeforeIt) {
  EnvTz env("Europe/Paris");
  // 1995-03-26 02:30 does not happen in Paris: clocks went from 02:00 to 03:00.
  const DateStamp skipped = DateStamp::FromLocal(1995, 3, 26, 2, 30, 0);
  ASSERT_TRUE(skipped.IsValid());
  EXPECT_EQ(skipped.Format("%H:%M %Z"), "03:30 CEST");
  // Midnight of every day of a year is that day.
  for (DateStamp d = DateStamp::FromLocal(1995, 1, 1, 0, 0, 0); d.Year() == 1995;
       d = DateStamp::FromLocal(d.Year(), d.Month(), d.ToLocal()->tm_mday + 1, 0, 0, 0))
    ASSERT_EQ(d.Format("%H:%M"), "00:00") << d.Format("%Y-%m-%d");
}

TEST_F(ZoneDatabase, ANameTheDatabaseLacksIsSaidSo) {
  EnvTz env("Mars/Olympus_Mons");
  EXPECT_EQ(TimeZoneWarning(),
            "TZ=Mars/Olympus_Mons is not a zone rule this program understands (a rule looks like "
            "PST8PDT, EST5EDT or CET-1CEST; a zone name is one of the host's zone database, like "
            "Europe/Paris); using \"Mar\", UTC, with daylight saving \"s/O\"");
}

TEST(ZoneDatabaseOff, NamesStayTheClassicRule) {
  kvtest::ScopedEnv env("TZ", "Pacific/Honolulu");
  date::testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp(794404800).Format("%H:%M %Z"), "12:00 Pac");
  date::testing::ReloadTimeZone();
}

}  // namespace
