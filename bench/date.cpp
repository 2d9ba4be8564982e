// Our date conversions against the host C library's, under the same zone:
// the fixed daylight rule here, the equivalent POSIX rule string there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"

namespace {

constexpr const char* kHostZone = "PST8PDT,M4.1.0/2,M10.5.0/2";
constexpr const char* kPattern = "%B, %d, %Y";
constexpr int kDays = 365 * 50;  // 1987 onwards, where the one host rule applies

struct Zones {
  Zones() {
    date::testing::SetTimeZone(nullptr);  // the default zone, 8 hours west with daylight saving
    setenv("TZ", kHostZone, 1);
    tzset();
  }
};

void UseZones() {
  static Zones zones;
}

std::int32_t StampOfDay(int i) {
  return 536457600 + (i % kDays) * 86400 + 12 * 3600 + 1234;
}

void BM_FromLocal(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12, year = 1987 + (i / 336) % 50;
    benchmark::DoNotOptimize(DateStamp::FromLocal(year, month, day, 0, 0, 0));
    ++i;
  }
}
BENCHMARK(BM_FromLocal);

void BM_HostMktime(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    std::tm t{};
    t.tm_year = 1987 + (i / 336) % 50 - 1900;
    t.tm_mon = (i / 28) % 12;
    t.tm_mday = 1 + i % 28;
    t.tm_isdst = -1;
    benchmark::DoNotOptimize(std::mktime(&t));
    ++i;
  }
}
BENCHMARK(BM_HostMktime);

void BM_ToLocal(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DateStamp(StampOfDay(i++)).ToLocal());
  }
}
BENCHMARK(BM_ToLocal);

void BM_HostLocaltimeR(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    const std::time_t t = StampOfDay(i++);
    std::tm out;
    benchmark::DoNotOptimize(localtime_r(&t, &out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_HostLocaltimeR);

void BM_Format(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DateStamp(StampOfDay(i++)).Format(kPattern));
  }
}
BENCHMARK(BM_Format);

// The same work through the host: localtime_r, then strftime into a string.
void BM_HostLocaltimeStrftime(benchmark::State& state) {
  UseZones();
  int i = 0;
  for (auto _ : state) {
    const std::time_t t = StampOfDay(i++);
    std::tm tm;
    localtime_r(&t, &tm);
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, kPattern, &tm);
    benchmark::DoNotOptimize(std::string(buf, n));
  }
}
BENCHMARK(BM_HostLocaltimeStrftime);

}  // namespace
