// Cost of one call of the date text conversions, in the default zone with a
// pinned clock.
#include <benchmark/benchmark.h>

#include <string>

#include "date/testing.h"
#include "dateedit/shortdate.h"

namespace {

constexpr std::int64_t kNow = 1731627000;  // 2024-11-14 23:30 UTC

// Zone and clock are pinned before the timed loop, so their set-up is not counted and the day of
// the run has no effect.
void BM_DateFromText(benchmark::State& state, const char* text, ShortDateFormat format) {
  date::testing::ScopedTimeZone zone(nullptr);
  date::testing::ScopedNow now(kNow);
  for (auto _ : state) benchmark::DoNotOptimize(DateFromText(text, format));
}

void BM_FormatDateText(benchmark::State& state, ShortDateFormat format) {
  date::testing::ScopedTimeZone zone(nullptr);
  date::testing::ScopedNow now(kNow);
  // Made after the zone is pinned, and only once, so the loop times formatting alone.
  DateStamp date = DateStamp::FromLocal(1995, 3, 5, 0, 0, 0);
  for (auto _ : state) {
    // The string is built and destroyed in each pass, so both count towards the cost.
    std::string text = FormatDateText(date, format);
    benchmark::DoNotOptimize(text.data());
  }
}

const ShortDateFormat kDefaults{};
const ShortDateFormat kDayFirst{DateOrder::DayMonthYear, true, true, true, '.'};

}  // namespace

// The second argument names the case, as in BM_DateFromText/defaults; the rest are passed on after
// state.
BENCHMARK_CAPTURE(BM_DateFromText, defaults, "3/5/95", kDefaults);
BENCHMARK_CAPTURE(BM_DateFromText, dayFirstFourDigits, "05.03.1995", kDayFirst);
// Only the order is given; the other members keep their defaults.
BENCHMARK_CAPTURE(BM_DateFromText, missingDay, "/5/95", ShortDateFormat{DateOrder::DayMonthYear});
BENCHMARK_CAPTURE(BM_DateFromText, unreadable, "13/5/95", kDefaults);
BENCHMARK_CAPTURE(BM_FormatDateText, defaults, kDefaults);
BENCHMARK_CAPTURE(BM_FormatDateText, dayFirstFourDigits, kDayFirst);
