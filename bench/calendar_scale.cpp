// The cost of one calendar when the screen holds 1, 10, 100 or 1,000 of
// them: creation with its first paint, a selection change to the screen, and
// destruction, each per control. The calendars do not overlap (but in one
// case, where each covers parts of its neighbours), so a flat cost across
// the counts means nothing walks every window.
#include <benchmark/benchmark.h>

#include "bench/calendar_scenes.h"

namespace {

using bench::Siblings;

// Creating one more sliver and painting it, then destroying it again. Out
// of line, so that callgrind can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*CreatePaintDestroySliver*' ...
void BM_CreatePaintDestroy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Siblings s({.count = n});
  for (auto _ : state) s.CreatePaintDestroySliver(n);
}
BENCHMARK(BM_CreatePaintDestroy)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// The same with overlapping calendars, from 100 on so that the new one,
// always in the second place of the second row, lies over the same nine
// and gives them back their parts when it goes.
void BM_CreatePaintDestroyOverlapping(benchmark::State& state) {
  Siblings s({.count = static_cast<int>(state.range(0)), .overlap = true});
  for (auto _ : state) s.CreatePaintDestroySliver(41);
}
BENCHMARK(BM_CreatePaintDestroyOverlapping)->Arg(100)->Arg(1000);

// A calendar of its dialog size made, painted and destroyed in the free
// corner beside the slivers, under a parent with and without
// WS_CLIPCHILDREN (the second argument): the parent repaints the corner.
void BM_CreatePaintDestroyFullSize(benchmark::State& state) {
  Siblings s({.count = static_cast<int>(state.range(0)),
              .clipChildren = state.range(1) != 0,
              .freeCorner = true});
  for (auto _ : state) s.CreatePaintDestroyFullSize();
}
BENCHMARK(BM_CreatePaintDestroyFullSize)->ArgsProduct({{1, 1000}, {0, 1}});

// A selection change on a calendar of its usual size, repainted at once:
// in a pop-up of its own beside the slivers' (second argument 0), or among
// them in theirs (1).
void BM_SelectionChange(benchmark::State& state) {
  bench::SelectionAmongSiblings s(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) s.Step();
}
BENCHMARK(BM_SelectionChange)
    ->ArgsProduct({{1, 10, 100, 1000}, {0}})
    ->Args({1, 1})
    ->Args({1000, 1});

// All of them, created, painted and destroyed: the cost per calendar.
[[gnu::noinline]] void WholeScreenOnce(int n) {
  Siblings s({.count = n});
  for (HWND h : s.Slivers()) ::DestroyWindow(h);
  platform::PumpUntilIdle();
}

void BM_WholeScreenPerCalendar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) WholeScreenOnce(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WholeScreenPerCalendar)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
