// The mouse wheel as raw input: which window its WM_MOUSEWHEEL reaches, what
// the message carries, and how an unhandled one travels up the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/api.h"
#include "tests/fixtures/robot.h"

namespace {

struct Wheeled {
  HWND hwnd;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Wheeled> g_wheels;
// Windows that handle the wheel themselves instead of leaving it to DefWindowProc.
std::vector<HWND> g_handlers;

LRESULT WheelProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEWHEEL) {
    g_wheels.push_back({h, w, l});
    if (std::find(g_handlers.begin(), g_handlers.end(), h) != g_handlers.end()) return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class WheelTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    g_wheels.clear();
    g_handlers.clear();
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "WheelWnd", &wc)) {
      wc.lpfnWndProc = WheelProc;
      wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1));
      wc.lpszClassName = "WheelWnd";
      ASSERT_NE(RegisterClass(&wc), 0);
    }
  }
  static HWND Window(RECT r, HWND parent = HWND(), DWORD style = WS_VISIBLE) {
    const DWORD kind = parent && !(style & WS_POPUP) ? WS_CHILD : WS_POPUP;
    return CreateWindow("WheelWnd", "", kind | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, HMENU(), nullptr, nullptr);
  }
  static std::vector<HWND> Receivers() {
    std::vector<HWND> out;
    for (const Wheeled& w : g_wheels) out.push_back(w.hwnd);
    return out;
  }
};

TEST_F(WheelTest, ReachesTheWindowUnderThePointerWithKeyFlagsDeltaAndScreenPoint) {
  HWND top = Window({20, 30, 220, 230});
  HWND child = Window({10, 10, 60, 60}, top);
  g_handlers = {child};
  robot.KeyDown(VK_SHIFT);
  robot.Wheel(POINT{45, 50}, -1);
  robot.KeyUp(VK_SHIFT);
  ASSERT_EQ(Receivers(), std::vector<HWND>{child});
  const Wheeled& w = g_wheels[0];
  EXPECT_EQ(GET_KEYSTATE_WPARAM(w.wp), MK_SHIFT);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w.wp), -WHEEL_DELTA);
  EXPECT_EQ(w.wp, MAKEWPARAM(MK_SHIFT, -120));
  // The point stays on the screen, not in the child's client area.
  EXPECT_EQ(GET_X_LPARAM(w.lp), 45);
  EXPECT_EQ(GET_Y_LPARAM(w.lp), 50);

  g_wheels.clear();
  robot.Wheel(POINT{150, 150}, 3);
  EXPECT_EQ(Receivers(), (std::vector<HWND>{top, top, top}));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_wheels[0].wp), WHEEL_DELTA);
}

TEST_F(WheelTest, GoesWhereAClickWouldGo) {
  HWND a = Window({0, 0, 100, 100});
  HWND b = Window({200, 0, 300, 100});
  HWND disabledChild = Window({210, 10, 250, 50}, b);
  HWND disabledTop = Window({0, 200, 100, 300});
  HWND below = Window({200, 200, 300, 300});
  HWND hidden = Window({200, 200, 300, 300}, HWND(), 0);  // above `below`, not shown
  EnableWindow(disabledChild, FALSE);
  EnableWindow(disabledTop, FALSE);
  g_handlers = {a, b, disabledChild, disabledTop, below, hidden};
  struct Case {
    const char* what;
    POINT at;
    HWND capture;
    std::vector<HWND> receivers;
  };
  const Case cases[] = {
      {"the capture, wherever the pointer is", {250, 80}, a, {a}},
      {"a disabled child: its parent", {220, 20}, HWND(), {b}},
      {"a disabled top-level window: nobody", {50, 250}, HWND(), {}},
      {"a hidden window: the one shown below it", {250, 250}, HWND(), {below}},
      {"the desktop: nobody", {500, 400}, HWND(), {}},
  };
  for (const Case& c : cases) {
    g_wheels.clear();
    if (c.capture) SetCapture(c.capture);
    robot.Wheel(c.at, 1);
    ReleaseCapture();
    EXPECT_EQ(Receivers(), c.receivers) << c.what;
  }
}

// DefWindowProc passes the message to the parent, unchanged; a top-level
// window drops it, even one that has an owner.
TEST_F(WheelTest, UnhandledBubblesUpTheParentsButNotToAnOwner) {
  HWND owner = Window({0, 0, 300, 300});
  HWND popup = Window({50, 50, 250, 250}, owner, WS_POPUP | WS_VISIBLE);
  HWND middle = Window({10, 10, 150, 150}, popup);
  HWND inner = Window({10, 10, 50, 50}, middle);
  robot.Wheel(POINT{50 + 25, 50 + 25}, 1);
  EXPECT_EQ(Receivers(), (std::vector<HWND>{inner, middle, popup}));
  for (const Wheeled& w : g_wheels) {
    EXPECT_EQ(w.wp, g_wheels[0].wp);
    EXPECT_EQ(w.lp, MAKELPARAM(75, 75));
  }

  // A window that handles it ends the trip.
  g_wheels.clear();
  g_handlers = {middle};
  robot.Wheel(POINT{75, 75}, -1);
  EXPECT_EQ(Receivers(), (std::vector<HWND>{inner, middle}));
}

}  // namespace
