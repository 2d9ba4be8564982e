// The calendar's paints on the headless screen: a full paint at its
// autosize (of an unchanged picture, and of a changed one), a selection
// change (two cells), a month step, and a key press
// from raw input to the screen, each with the screen pixels it copied; and,
// as the yardstick, a plain block copy of the window's pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/calendar_scenes.h"

namespace {

using bench::CalendarScene;

void Report(benchmark::State& state, std::uint64_t pixels) {
  state.counters["px_copied"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

// Runs one step of the scene per iteration, counting the calendar's pixels.
template <void (CalendarScene::*step)()>
void Run(benchmark::State& state, bool focus = false) {
  CalendarScene s;
  if (focus) s.Focus();
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    (s.*step)();
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}

void BM_FullPaint(benchmark::State& state) {
  Run<&CalendarScene::Expose>(state);
}
BENCHMARK(BM_FullPaint);

void BM_FullPaintOfAChangedPicture(benchmark::State& state) {
  Run<&CalendarScene::ChangedPicture>(state);
}
BENCHMARK(BM_FullPaintOfAChangedPicture);

void BM_PlainCopyOfTheWindow(benchmark::State& state) {
  CalendarScene s;
  for (auto _ : state) s.PlainCopy();
  Report(state, s.PlainCopyPixels() * state.iterations());
}
BENCHMARK(BM_PlainCopyOfTheWindow);

// The floor under that: the C library's copy of as many pixels, in one block.
void BM_MemcpyOfTheFrame(benchmark::State& state) {
  CalendarScene s;
  const std::size_t n = s.PlainCopyPixels();
  std::vector<COLORREF> from(n, RGB(192, 192, 192)), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n * sizeof(COLORREF));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Report(state, n * state.iterations());
}
BENCHMARK(BM_MemcpyOfTheFrame);

void BM_SelectionChange(benchmark::State& state) {
  Run<&CalendarScene::SelectionChange>(state);
}
BENCHMARK(BM_SelectionChange);

// The same with every extended option on (today's frame, the focus
// rectangle, the German names with Monday first, the week numbers, the
// title pick): at most 1.2 times the classic figure.
void BM_SelectionChangeAllFeatures(benchmark::State& state) {
  CalendarScene s;
  s.Calendar()->SetExtendedStyle(CALS_EX_ALL, CALS_EX_ALL & ~CALS_EX_USERNAMES);
  calendar::Names names = calendar::Names::Classic();
  names.firstWeekday = 1;
  names.shortWeekdays = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  s.Calendar()->SetNames(names);
  s.Focus();
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    s.SelectionChange();
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_SelectionChangeAllFeatures);

void BM_MonthStep(benchmark::State& state) {
  Run<&CalendarScene::MonthStep>(state);
}
BENCHMARK(BM_MonthStep);

void BM_KeyPressToScreen(benchmark::State& state) {
  Run<&CalendarScene::KeyToScreen>(state, true);
}
BENCHMARK(BM_KeyPressToScreen);

}  // namespace
