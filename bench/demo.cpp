// The demo dialog in-process on the headless screen: a click on a calendar
// day until the long-date line shows the new date on screen, and the
// start-up until the first complete frame of the dialog.
#include <benchmark/benchmark.h>

#include <string>

#include "calendar/calendar.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/api.h"

namespace {

CDemoDlg* StartDemo() {
  platform::controls::Install();
  platform::ResetForTests();
  theApp.InitApplication();
  if (!theApp.InitInstance()) return nullptr;
  platform::PumpUntilIdle();
  return dynamic_cast<CDemoDlg*>(theApp.m_pMainWnd);
}

void EndDemo(CDemoDlg* dlg) {
  if (dlg && IsWindow(dlg->m_hWnd)) SendMessage(dlg->m_hWnd, WM_CLOSE, 0, 0);
  MSG m;
  while (PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  platform::ResetForTests();
}

POINT CellPoint(CCalendarCtrl* cal, int cell) {
  const CRect r = cal->CellRect(cell);
  POINT p = r.CenterPoint();
  ClientToScreen(cal->m_hWnd, &p);
  return p;
}

void BM_CalendarClickToLongDateOnScreen(benchmark::State& state) {
  CDemoDlg* dlg = StartDemo();
  if (!dlg) {
    state.SkipWithError("the demo did not start");
    return;
  }
  auto* cal = dynamic_cast<CCalendarCtrl*>(
      CWnd::FromHandlePermanent(GetDlgItem(dlg->m_hWnd, IDC_CALENDAR)));
  // Two days in the middle of the month, clicked in turn.
  const POINT days[2] = {CellPoint(cal, 17), CellPoint(cal, 18)};
  const std::uint64_t pixelsBefore = platform::ScreenSurface().pixelsWritten;
  std::string last;
  int i = 0;
  for (auto _ : state) {
    platform::input::PointerMove(days[i & 1]);
    platform::input::Button(platform::input::kLeft, true);
    platform::input::Button(platform::input::kLeft, false);
    platform::PumpUntilIdle();
    ++i;
  }
  last = dlg->LongDateText();
  const std::string expected = cal->SelectedDate().Format("%B, %d, %Y");
  if (last != expected) state.SkipWithError("the long-date line did not follow the calendar");
  state.counters["px/click"] = benchmark::Counter(
      static_cast<double>(platform::ScreenSurface().pixelsWritten - pixelsBefore),
      benchmark::Counter::kAvgIterations);
  EndDemo(dlg);
}
BENCHMARK(BM_CalendarClickToLongDateOnScreen);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    CDemoDlg* dlg = StartDemo();
    if (!dlg) {
      state.SkipWithError("the demo did not start");
      return;
    }
    state.PauseTiming();
    EndDemo(dlg);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
