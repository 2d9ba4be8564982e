// The cost of one calendar when the screen holds 1, 10, 100 or 1,000 of
// them: creation with its first paint, a selection change to the screen, and
// destruction, each per control. The calendars do not overlap (but in one
// case, where each covers parts of its neighbours), so a flat cost across
// the counts means nothing walks every window.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/scene.h"
#include "calendar/calendar.h"
#include "platform/api.h"
#include "platform/win/system.h"

namespace {

struct Screen {
  // overlap: each calendar twice as wide and high as its place, so that
  // every point away from the edges is under four of them.
  explicit Screen(int count, bool overlap = false) : side(overlap ? 2 : 1) {
    parent = bench::GreyPopup(0, 0, 640, 480);
    for (int i = 0; i < count; ++i) calendars.push_back(Make(i));
    platform::PumpUntilIdle();
  }
  // Side by side on 40 x 40 places of 16 x 12 pixels, without overlap unless
  // asked, so that a paint or a destruction touches one calendar's pixels
  // only; at that size the calendar draws a clipped corner of its face and
  // title.
  HWND Make(int i) const { return Make(i, i); }
  HWND Make(int i, int place) const {
    return ::CreateWindow(kCalendarClassName, "",
                          WS_CHILD | WS_VISIBLE | (CALS_DIALOGSTYLE & ~CALS_AUTOSIZE),
                          (place % 40) * 16, (place / 40 % 40) * 12, 16 * side, 12 * side, parent,
                          HMENU(100 + i), AfxGetInstanceHandle(), nullptr);
  }
  bench::Platform base;
  int side;
  HWND parent;
  std::vector<HWND> calendars;
};

// Creating one more calendar and painting it, then destroying it again. Out
// of line, so that callgrind can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*CreatePaintDestroyOnce*' ...
[[gnu::noinline]] void CreatePaintDestroyOnce(const Screen& s, int i, int place) {
  HWND h = s.Make(i, place);
  ::UpdateWindow(h);
  ::DestroyWindow(h);
  platform::PumpUntilIdle();
}

void BM_CreatePaintDestroy(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  const int i = static_cast<int>(state.range(0));
  for (auto _ : state) CreatePaintDestroyOnce(s, i, i);
}
BENCHMARK(BM_CreatePaintDestroy)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// The same with overlapping calendars, from 100 on so that the new one,
// always in the second place of the second row, lies over the same nine
// and gives them back their parts when it goes.
void BM_CreatePaintDestroyOverlapping(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)), true);
  const int i = static_cast<int>(state.range(0));
  for (auto _ : state) CreatePaintDestroyOnce(s, i, 41);
}
BENCHMARK(BM_CreatePaintDestroyOverlapping)->Arg(100)->Arg(1000);

[[gnu::noinline]] void SelectOnce(CCalendarCtrl* cal, short cell) {
  cal->SelectCell(cell);
}

// A selection change on a calendar of its usual size, in a pop-up of its
// own beside the others, repainted at once.
void BM_SelectionChange(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  HWND popup = bench::GreyPopup(390, 0, 250, 200);
  HWND h =
      ::CreateWindow(kCalendarClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | CALS_DIALOGSTYLE,
                     5, 5, 200, 150, popup, HMENU(99), AfxGetInstanceHandle(), nullptr);
  platform::PumpUntilIdle();
  auto* cal = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(h));
  short cell = 8;
  for (auto _ : state) {
    SelectOnce(cal, cell);
    cell = cell == 8 ? 9 : 8;
  }
}
BENCHMARK(BM_SelectionChange)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// All of them, created, painted and destroyed: the cost per calendar.
[[gnu::noinline]] void WholeScreenOnce(int n) {
  Screen s(n);
  for (HWND h : s.calendars) ::DestroyWindow(h);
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
