#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"

namespace {

using date_testing::ParseTimeZone;
using date_testing::ZoneInfo;

// Sets "TZ" in the environment for a scope and puts the old value back.
class EnvTz {
 public:
  explicit EnvTz(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(tz);
  }
  ~EnvTz() {
    Set(old_ ? old_->c_str() : nullptr);
    date_testing::ReloadTimeZone();
  }
  static void Set(const char* tz) {
    if (tz) {
      setenv("TZ", tz, 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(TimeZoneParse, EveryStringGetsADefinedZone) {
  const std::string longGarbage(10000, 'A');
  const std::string longDigits = "PST" + std::string(10000, '9');
  struct Case {
    const char* tz;
    const char* stdName;
    const char* dstName;
    std::int32_t west;
    bool dst;
  } cases[] = {
      {nullptr, "PST", "PDT", 28800, true},
      {"", "PST", "PDT", 28800, true},
      {"PST8PDT", "PST", "PDT", 28800, true},
      {"EST5EDT", "EST", "EDT", 18000, true},
      {"JST-9", "JST", "", -32400, false},
      {"IST-5:30", "IST", "", -19800, false},
      {"NST3:30NDT", "NST", "NDT", 12600, true},
      {"XYZ1:02:03", "XYZ", "", 3723, false},
      {"PST+8PDT", "PST", "PDT", 28800, true},
      {"GMT0", "GMT", "", 0, false},
      {"UTC", "UTC", "", 0, false},
      {"PST8PDTXYZ", "PST", "PDT", 28800, true},
      // Malformed values: parsed as far as they go.
      {"8", "8", "", 0, false},
      {"PS", "PS", "", 0, false},
      {"12345", "123", "", 45 * 3600, false},
      {"PST-", "PST", "", 0, false},
      {"PST+", "PST", "", 0, false},
      {"PST-PDT", "PST", "PDT", 0, true},
      {"PST:30", "PST", "", 1800, false},
      {"PST8:", "PST", "", 28800, false},
      {"PST8:xx", "PST", "xx", 28800, true},
      {"EEST-2", "EES", "T-2", 0, true},
      {"hello world", "hel", "lo ", 0, true},
      {"PST99999999999999999999PDT", "PST", "PDT", INT32_MAX, true},
      {"PST-99999999999999999999", "PST", "", -INT32_MAX, false},
      {"PST0:99999999999999999999:99999999999", "PST", "", INT32_MAX, false},
      {longGarbage.c_str(), "AAA", "AAA", 0, true},
      {longDigits.c_str(), "PST", "", INT32_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz ? std::string(c.tz).substr(0, 40) : std::string("(unset)"));
    const ZoneInfo z = ParseTimeZone(c.tz);
    EXPECT_EQ(z.standardName, c.stdName);
    EXPECT_EQ(z.daylightName, c.dstName);
    EXPECT_EQ(z.secondsWest, c.west);
    EXPECT_EQ(z.hasDaylight, c.dst);
  }
}

TEST(TimeZoneParse, ExtremeOffsetsStayDefined) {
  {
    date_testing::ScopedTimeZone zone("PST99999999999");
    // Only the very first local midnight still fits in 32 bits.
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 0), INT32_MAX);
    EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 1), InvalidDate);
    for (int y : {1995, 2037}) EXPECT_EQ(DateStamp::FromLocal(y, 1, 1, 0, 0, 0), InvalidDate);
    const auto f = DateStamp(0).ToLocal();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tm_year, 1);  // 1901-12-13
    EXPECT_EQ(f->tm_mon, 11);
    EXPECT_EQ(f->tm_mday, 13);
    EXPECT_EQ(f->tm_isdst, 0);  // no daylight saving before 1967
  }
  {
    date_testing::ScopedTimeZone zone("PST-99999999999PDT");
    const auto f = DateStamp(INT32_MAX).ToLocal();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tm_year + 1900, 2106);
    EXPECT_EQ(DateStamp(INT32_MAX).Format("%Y %Z"), "2106 PST");
    EXPECT_EQ(DateStamp::FromLocal(2037, 1, 1, 0, 0, 0), InvalidDate);  // negative: before 1970
  }
}

TEST(TimeZoneEnvironment, ReadOnceUntilReloaded) {
  EnvTz env("JST-9");
  date_testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 - 32400);
  EnvTz::Set("EST5EDT");
  EXPECT_EQ(date_testing::CurrentZone().standardName, "JST");  // not read again
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 - 32400);
  date_testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 18000);
  EnvTz::Set(nullptr);
  date_testing::ReloadTimeZone();
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 1, 0, 0, 0), 28800);  // unset: the fixed default
  EnvTz::Set("");
  date_testing::ReloadTimeZone();
  EXPECT_EQ(date_testing::CurrentZone().daylightName, "PDT");
}

TEST(TimeZoneEnvironment, SetTimeZoneOverridesWithoutTouchingTheEnvironment) {
  EnvTz env("JST-9");
  date_testing::SetTimeZone("EST5EDT");
  EXPECT_STREQ(std::getenv("TZ"), "JST-9");
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 18000);
  date_testing::SetTimeZone(nullptr);
  EXPECT_EQ(DateStamp::FromLocal(1970, 1, 2, 0, 0, 0), 86400 + 28800);
}

}  // namespace
