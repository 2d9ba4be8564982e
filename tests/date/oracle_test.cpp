// Differential check against the host C library, run under POSIX rule strings
// that say exactly what our fixed daylight-saving rule says.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"
#include "tests/fixtures/env.h"

namespace {

// Points the host library at a zone for a scope, and back afterwards.
class HostTz {
 public:
  // The variable must be back before tzset() reads it. Left to the member's own destructor, it
  // would be restored only after this body, and tzset() would read the last test zone again.
  ~HostTz() {
    env_.reset();
    tzset();
  }
  // The ScopedEnv is made once, at the first zone, so that the value from before the test is the
  // one put back; later zones only go through Set. tzset() follows each change to make the C
  // library take it up.
  void Use(const std::string& tz) {
    if (tz == current_) return;
    if (!env_) env_.emplace("TZ", tz.c_str());
    env_->Set(tz.c_str());
    tzset();
    current_ = tz;
  }

 private:
  std::optional<kvtest::ScopedEnv> env_;
  std::string current_;
};

struct Zone {
  const char* ours;  // our "TZ" (nullptr: unset)
  const char* host;  // host zone; with daylight saving, the rule is appended per era
};

// Writes the change dates out, since a bare PST8PDT leaves them to the host. M4.1.0 is the first
// Sunday of April, M4.5.0 and M10.5.0 the last Sunday of their month: 1986 changes on 27 April,
// 1987 on 5 April. Zones without daylight saving keep their string as it is.
std::string HostRule(const Zone& z, int year) {
  std::string tz = z.host;
  if (date::testing::ParseTimeZone(z.ours).hasDaylight) {
    // Spring at 2:00 standard; autumn at 2:00 daylight, which is 1:00 standard.
    tz += year >= 1987 ? ",M4.1.0/2,M10.5.0/2" : ",M4.5.0/2,M10.5.0/2";
  }
  return tz;
}

void ExpectSameFields(const DateFields& ours, const std::tm& host) {
  EXPECT_EQ(ours.tm_year, host.tm_year);
  EXPECT_EQ(ours.tm_mon, host.tm_mon);
  EXPECT_EQ(ours.tm_mday, host.tm_mday);
  EXPECT_EQ(ours.tm_hour, host.tm_hour);
  EXPECT_EQ(ours.tm_min, host.tm_min);
  EXPECT_EQ(ours.tm_sec, host.tm_sec);
  EXPECT_EQ(ours.tm_wday, host.tm_wday);
  EXPECT_EQ(ours.tm_yday, host.tm_yday);
  EXPECT_EQ(ours.tm_isdst, host.tm_isdst);
}

class HostOracle : public testing::TestWithParam<Zone> {};

// Every day of 1970-2037 at local midnight and noon: FromLocal against mktime,
// ToLocal against localtime_r, and Format against strftime in the C locale.
TEST_P(HostOracle, AgreesEveryDayAtMidnightAndNoon) {
  const Zone zone = GetParam();
  date::testing::ScopedTimeZone ours(zone.ours);
  HostTz host;
  struct CTimeLocale {
    // Initialised before the constructor body runs, so it holds the locale from before the switch
    // to "C".
    std::string saved = std::setlocale(LC_TIME, nullptr);
    CTimeLocale() { std::setlocale(LC_TIME, "C"); }
    ~CTimeLocale() { std::setlocale(LC_TIME, saved.c_str()); }
  } cLocale;
  const char* patterns[] = {
      "%a %A %b %B %C %d %e %g %G %h %H %I %j %m %M %p %S %u %U %V %w %W %y %Y",
      "%c|%D|%F|%r|%R|%T|%x|%X|%z|%Z|%%|%n|%t|%Ec|%Oy",
  };
  int failures = 0;
  for (int year = 1970; year <= 2037 && failures < 20; ++year) {
    host.Use(HostRule(zone, year));
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        for (int hour : {0, 12}) {
          std::tm in{};
          in.tm_year = year - 1900;
          in.tm_mon = month - 1;
          in.tm_mday = day;
          in.tm_hour = hour;
          // -1 makes mktime work out for itself whether daylight time applies.
          in.tm_isdst = -1;
          const std::int64_t expected = std::mktime(&in);
          const DateStamp got = DateStamp::FromLocal(year, month, day, hour, 0, 0);
          // Moments outside 0 to INT32_MAX must come out of FromLocal as -1. Midnight of
          // 1970-01-01 in JST-9 is -32400 for the host, so -1 is expected there.
          const bool representable = expected >= 0 && expected <= INT32_MAX;
          if (got.Value() != (representable ? expected : -1)) {
            ADD_FAILURE() << year << "-" << month << "-" << day << " " << hour << ":00 got "
                          << got.Value() << " host " << expected;
            ++failures;
            continue;
          }
          if (!representable) continue;
          const std::time_t t = got.Value();
          std::tm local{};
          localtime_r(&t, &local);
          const auto fields = got.ToLocal();
          ASSERT_TRUE(fields);
          SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day << " " << hour);
          ExpectSameFields(*fields, local);
          if (hour == 12) {
            for (const char* p : patterns) {
              char buf[128];
              // buf takes 127 characters and the terminator, the same limit as Format. A longer
              // text is empty on both sides: strftime returns 0 and the string is built with
              // length 0.
              const std::size_t n = std::strftime(buf, sizeof buf, p, &local);
              EXPECT_EQ(got.Format(p), std::string(buf, n)) << p;
            }
          }
          // The field and text checks only record a failure, so this ends the run at the first
          // moment where they differ. It also sees an ADD_FAILURE left by an earlier moment.
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Around the changes of April and October, every half hour.
TEST_P(HostOracle, AgreesAroundDaylightChanges) {
  const Zone zone = GetParam();
  date::testing::ScopedTimeZone ours(zone.ours);
  HostTz host;
  for (int year = 1970; year <= 2037; ++year) {
    host.Use(HostRule(zone, year));
    for (int month : {4, 10}) {
      const DateStamp first = DateStamp::FromLocal(year, month, 1, 0, 0, 0);
      ASSERT_NE(first, InvalidDate);
      for (std::int32_t s = first.Value(); s < first.Value() + 31 * 86400; s += 1800) {
        // Offset -1 looks at the last second before each half hour, so a change is checked on both
        // sides: the final second of the old offset and the first of the new one.
        for (std::int32_t offset : {0, -1}) {
          const std::time_t t = s + offset;
          std::tm local{};
          localtime_r(&t, &local);
          const auto fields = DateStamp(static_cast<std::int32_t>(t)).ToLocal();
          ASSERT_TRUE(fields);
          SCOPED_TRACE(t);
          ExpectSameFields(*fields, local);
          if (HasFailure()) return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, HostOracle,
                         testing::Values(Zone{nullptr, "PST8PDT"}, Zone{"EST5EDT", "EST5EDT"},
                                         Zone{"NST3:30NDT", "NST3:30NDT"},
                                         Zone{"CET-1CES", "CET-1CES"}, Zone{"JST-9", "JST-9"},
                                         Zone{"IST-5:30", "IST-5:30"}, Zone{"UTC0", "UTC0"}),
                         [](const testing::TestParamInfo<Zone>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique: NST3:30NDT becomes NST3_30NDT, and the null zone is called
                           // Unset.
                           std::string name = info.param.ours ? info.param.ours : "Unset";
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
