// Press-to-screen of the two buttons: from the raw button-down at the screen
// to the pressed look stored in the framebuffer (hit test, WM_LBUTTONDOWN,
// invalidation, the paint, and for the spin button the owner's notification).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "platform/win/system.h"
#include "tests/fixtures/spy.h"

namespace {

struct Scene {
  std::unique_ptr<kvtest::MessageSpy> owner;
  POINT target{};
  Scene() {
    platform::controls::Install();
    platform::ResetForTests();
    owner = std::make_unique<kvtest::MessageSpy>(RECT{0, 0, 200, 150});
  }
  ~Scene() { platform::ResetForTests(); }
};

// Measures the press alone; the release, the clock step that keeps the next
// press from being a double click, and the log clean-up are not timed.
template <class Button>
void PressToScreen(benchmark::State& state, Button& button, Scene& scene) {
  platform::PumpUntilIdle();
  platform::input::PointerMove(scene.target);
  platform::PumpUntilIdle();
  std::uint64_t pixels = 0, screenPixels = 0;
  for (auto _ : state) {
    const std::uint64_t before = platform::ScreenSurface().pixelsWritten;
    platform::input::Button(platform::input::kLeft, true);
    platform::PumpUntilIdle();
    state.PauseTiming();
    screenPixels += platform::ScreenSurface().pixelsWritten - before;
    for (const auto& rec : platform::PaintLog())
      if (rec.hwnd == button.m_hWnd) pixels += rec.pixels;
    platform::input::Button(platform::input::kLeft, false);
    platform::PumpUntilIdle();
    platform::clock::Advance(1000);
    platform::ClearPaintLog();
    scene.owner->Clear();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_px"] = benchmark::Counter(static_cast<double>(pixels) / n);
  state.counters["screen_px"] = benchmark::Counter(static_cast<double>(screenPixels) / n);
}

void BM_SpinPressToScreen(benchmark::State& state) {
  Scene scene;
  CSpinButton spin;
  spin.Create(WS_VISIBLE | WS_BORDER | SPINS_VERTICAL | SPINS_SQUARE, RECT{10, 10, 30, 30},
              CWnd::FromHandle(scene.owner->hwnd()), 1);
  scene.target = POINT{4, 4};  // the line-up half
  ::ClientToScreen(spin.m_hWnd, &scene.target);
  PressToScreen(state, spin, scene);
}
BENCHMARK(BM_SpinPressToScreen);

void BM_DropPressToScreen(benchmark::State& state) {
  Scene scene;
  CDropButton drop;
  drop.Create(WS_VISIBLE, RECT{10, 10, 10, 30}, CWnd::FromHandle(scene.owner->hwnd()), 1);
  scene.target = POINT{8, 10};
  ::ClientToScreen(drop.m_hWnd, &scene.target);
  PressToScreen(state, drop, scene);
}
BENCHMARK(BM_DropPressToScreen);

}  // namespace
