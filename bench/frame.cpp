// The frame's hot paths: repainting a captioned window's non-client area
// (border, caption with its boxes, menu bar), and opening and closing a
// pop-up menu from the keyboard through the platform's input.
#include <benchmark/benchmark.h>

#include "platform/api.h"
#include "platform/controls/menu.h"

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

HWND MakeFrame() {
  platform::controls::Install();
  platform::ResetForTests();
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "BenchFrame";
  RegisterClass(&wc);
  HWND h = CreateWindow("BenchFrame", "Korvel Custom Control Pack 1 Demo",
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 100, 80,
                        290, 240, HWND(), HMENU(), HINSTANCE(), nullptr);
  SetMenu(h, LoadMenuIndirect({platform::MenuPopup("&File", {platform::MenuCommand("E&xit", 106)}),
                               platform::MenuCommand("&Help", 57669)}));
  platform::PumpUntilIdle();
  return h;
}

void BM_NcPaintCaptionAndMenuBar(benchmark::State& state) {
  HWND h = MakeFrame();
  for (auto _ : state) SendMessage(h, WM_NCPAINT, 1, 0);
  state.SetItemsProcessed(state.iterations());
  platform::ResetForTests();
}
BENCHMARK(BM_NcPaintCaptionAndMenuBar);

void Key(UINT vk) {
  platform::input::Key(vk, true);
  platform::input::Key(vk, false);
  platform::PumpUntilIdle();
}

// Alt, Down (the File pop-up drops down and paints), Escape, Escape.
void BM_OpenAndCloseMenuByKeyboard(benchmark::State& state) {
  HWND h = MakeFrame();
  for (auto _ : state) {
    Key(VK_MENU);
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
  if (platform::menus::TrackingWindow()) state.SkipWithError("the menu stayed open");
  (void)h;
  state.SetItemsProcessed(state.iterations());
  platform::ResetForTests();
}
BENCHMARK(BM_OpenAndCloseMenuByKeyboard);

}  // namespace
