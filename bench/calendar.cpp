// The calendar's paints on the headless screen: a full paint at its
// autosize (of an unchanged picture, and of a changed one), a selection
// change (two cells), a month step, and a key press
// from raw input to the screen, each with the screen pixels it copied; and,
// as the yardstick, a plain block copy of the window's pixels.
#include "calendar/calendar.h"

#include <benchmark/benchmark.h>

#include "bench/scene.h"
#include "platform/api.h"
#include "platform/win/system.h"

namespace {

struct Scene {
  Scene() {
    parent = bench::GreyPopup(0, 0, 400, 300);
    HWND h = ::CreateWindow(kCalendarClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | 0x13F, 10,
                            25, 200, 150, parent, HMENU(102), AfxGetInstanceHandle(), nullptr);
    cal = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(h));
    platform::PumpUntilIdle();
    platform::ClearPaintLog();
  }
  // Screen pixels the calendar's paints wrote since the last call.
  std::uint64_t TakePixels() {
    std::uint64_t n = 0;
    for (const auto& r : platform::PaintLog())
      if (r.hwnd == cal->m_hWnd) n += r.pixels;
    platform::ClearPaintLog();
    return n;
  }
  bench::Platform base;
  HWND parent;
  CCalendarCtrl* cal = nullptr;
};

void Report(benchmark::State& state, std::uint64_t pixels) {
  state.counters["px_copied"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

void BM_FullPaint(benchmark::State& state) {
  Scene s;
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    s.cal->Invalidate();
    s.cal->UpdateWindow();
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_FullPaint);

// A full paint of a picture the calendar has not drawn before: a mark
// comes and goes between paints, so every paint draws the whole client.
void BM_FullPaintOfAChangedPicture(benchmark::State& state) {
  Scene s;
  std::uint64_t pixels = 0;
  bool marked = true;
  for (auto _ : state) {
    s.cal->SetMark(41, marked, false);
    marked = !marked;
    s.cal->Invalidate();
    s.cal->UpdateWindow();
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_FullPaintOfAChangedPicture);

// The yardstick: one SRCCOPY of a client-sized bitmap to the window.
void BM_PlainCopyOfTheWindow(benchmark::State& state) {
  Scene s;
  CRect client;
  s.cal->GetClientRect(&client);
  HDC screen = ::GetDC(s.cal->m_hWnd);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  HBITMAP old = ::SelectObject(mem, bitmap);
  for (auto _ : state) ::BitBlt(screen, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
  Report(state, static_cast<std::uint64_t>(client.Width()) * client.Height() * state.iterations());
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
  ::ReleaseDC(s.cal->m_hWnd, screen);
}
BENCHMARK(BM_PlainCopyOfTheWindow);

void BM_SelectionChange(benchmark::State& state) {
  Scene s;
  std::uint64_t pixels = 0;
  short cell = 20;
  for (auto _ : state) {
    s.cal->SelectCell(cell);
    cell = cell == 20 ? 21 : 20;
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_SelectionChange);

void BM_MonthStep(benchmark::State& state) {
  Scene s;
  std::uint64_t pixels = 0;
  bool forward = true;
  for (auto _ : state) {
    s.cal->StepMonth(forward);
    forward = !forward;
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_MonthStep);

// Right, then Left: raw key events through the queue, the dialog-style key
// routing, the calendar's move and its two-cell repaint.
void BM_KeyPressToScreen(benchmark::State& state) {
  Scene s;
  ::SetFocus(s.cal->m_hWnd);
  platform::PumpUntilIdle();
  s.TakePixels();
  std::uint64_t pixels = 0;
  bool right = true;
  for (auto _ : state) {
    const UINT vk = right ? VK_RIGHT : VK_LEFT;
    platform::input::Key(vk, true);
    platform::input::Key(vk, false);
    platform::PumpUntilIdle();
    right = !right;
    pixels += s.TakePixels();
  }
  Report(state, pixels);
}
BENCHMARK(BM_KeyPressToScreen);

}  // namespace
