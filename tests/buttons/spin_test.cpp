// The spin button as a user meets it: presses, holds and drags injected at
// the screen, notifications seen by a spied owner, looks read from pixels.
#include <memory>
#include <vector>

#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

using platform::Region;

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

class SpinTest : public ButtonTest {
 protected:
  void RecordTimes() {
    spy->react = [this](UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_VSCROLL || m == WM_HSCROLL) times.push_back(platform::clock::Now());
      return false;
    };
  }
  static Region Triangle(HWND hwnd, bool lineDown) {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    const POINT up[3] = {{0, rc.bottom}, {0, 0}, {rc.right, 0}};
    const POINT down[3] = {{0, rc.bottom}, {rc.right, 0}, {rc.right, rc.bottom}};
    Region r = Region::FromPolygon(lineDown ? down : up, 3, platform::FillRule::Winding);
    r.Intersect(rc);
    return r;
  }
  std::vector<DWORD> times;
};

TEST_F(SpinTest, PressOnTheDiagonalStepsUpAndOnePixelFurtherStepsDown) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);  // 20 x 20
  struct Case {
    int x, y;
    UINT code;
  };
  const Case cases[] = {{10, 10, SB_LINEUP}, {11, 10, SB_LINEDOWN}, {10, 11, SB_LINEDOWN},
                        {19, 1, SB_LINEUP},  {19, 2, SB_LINEDOWN},  {1, 19, SB_LINEUP},
                        {0, 0, SB_LINEUP},   {19, 19, SB_LINEDOWN}};
  for (const Case& c : cases) {
    spy->Clear();
    robot.Click(Screen(spin->m_hWnd, c.x, c.y));
    EXPECT_EQ(Codes(WM_VSCROLL), std::vector<UINT>{c.code}) << "press at " << c.x << ", " << c.y;
    EXPECT_EQ(spy->Count(WM_HSCROLL), 0);
    EXPECT_EQ(spin->State(), 0) << "idle after the release";
  }
}

TEST_F(SpinTest, HeldPressRepeatsAfter400AndEvery50msAndStopsOnRelease) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  bool pressedLookFirst = false, capturedFirst = true;
  spy->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_VSCROLL) return false;
    if (times.empty()) {
      pressedLookFirst = PixelsAre(h, {{10, 10, Ink::Shadow}, {14, 17, Ink::Text}});
      capturedFirst = ::GetCapture() == h;
    }
    times.push_back(platform::clock::Now());
    return false;
  };
  robot.Press(Screen(h, 14, 14));
  EXPECT_TRUE(pressedLookFirst) << "the pressed look is on screen before the owner hears of it";
  EXPECT_FALSE(capturedFirst) << "the owner handles the first step before the capture is taken";
  EXPECT_EQ(::GetCapture(), h);
  EXPECT_EQ(times, std::vector<DWORD>{0}) << "one notification at once";
  robot.Wait(399);
  EXPECT_EQ(times.size(), 1u);
  robot.Wait(101);
  EXPECT_EQ(times, (std::vector<DWORD>{0, 400, 450, 500}));
  EXPECT_EQ(Codes(WM_VSCROLL),
            (std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
  robot.Release();
  EXPECT_EQ(::GetCapture(), HWND());
  robot.Wait(1000);
  EXPECT_EQ(times.size(), 4u) << "nothing after the release";
}

// Timer 500 is the first delay; its tick switches to timer 501, which
// repeats every 50 ms. Driven by hand so the ids themselves are checked.
TEST_F(SpinTest, DelayTimerIs500AndItsTickSwitchesToRepeatTimer501) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  RecordTimes();
  robot.Press(Screen(h, 4, 4));
  ::SendMessage(h, WM_TIMER, 500, 0);
  EXPECT_EQ(times, (std::vector<DWORD>{0, 0})) << "the delay tick steps";
  EXPECT_FALSE(::KillTimer(h, 500)) << "the delay timer is stopped by its tick";
  robot.Wait(100);
  EXPECT_EQ(times, (std::vector<DWORD>{0, 0, 50, 100}));
  EXPECT_TRUE(::KillTimer(h, 501)) << "the repeat timer runs";
  robot.Wait(1000);
  EXPECT_EQ(times.size(), 4u);
  robot.Release();
}

// An idle button has no timer and gets none from a stray tick; nothing is sent.
TEST_F(SpinTest, StrayTicksWhileIdleChangeNothing) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  for (UINT id : {500u, 501u, 7u}) {
    ::SendMessage(h, WM_TIMER, id, 0);
    EXPECT_FALSE(::KillTimer(h, 500)) << "tick " << id;
    EXPECT_FALSE(::KillTimer(h, 501)) << "tick " << id;
  }
  EXPECT_EQ(spy->Count(WM_VSCROLL), 0);
  EXPECT_EQ(spin->State(), 0);
}

// An owner that disables the button on the first step (a limit reached)
// cancels the press; the press must not then take the capture and start
// the delay timer after all.
TEST_F(SpinTest, OwnerCancellingDuringTheFirstStepLeavesTheButtonIdle) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  spy->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_VSCROLL) ::EnableWindow(h, FALSE);
    return false;
  };
  robot.Press(Screen(h, 15, 15));
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
  EXPECT_EQ(spin->State(), SPINF_DISABLED);
  EXPECT_NE(::GetCapture(), h);
  EXPECT_FALSE(::KillTimer(h, 500));
  robot.Wait(500);
  EXPECT_FALSE(::KillTimer(h, 501));
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
  // Drawn disabled and raised: etched arrows, the raised down-half edge.
  EXPECT_TRUE(PixelsAre(h, {{13, 14, Ink::Face}, {10, 13, Ink::Text}, {10, 10, Ink::Light}}));
  robot.Release();
}

TEST_F(SpinTest, DraggingOutStopsAndRaisesTheHalfDraggingBackResumes) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  RecordTimes();
  robot.Press(Screen(h, 4, 4));                                         // line-up half
  ASSERT_TRUE(PixelsAre(h, {{0, 1, Ink::Shadow}, {6, 4, Ink::Text}}));  // pressed look

  robot.MoveTo(Screen(h, 15, 15));  // into the other half
  EXPECT_EQ(spin->State(), SPINF_UPPRESSED | SPINF_OUTSIDE);
  EXPECT_TRUE(
      PixelsAre(h, {{0, 1, Ink::Light}, {9, 9, Ink::Shadow}, {5, 3, Ink::Text}}));  // raised
  robot.Wait(600);
  EXPECT_EQ(times, std::vector<DWORD>{0}) << "nothing while outside";

  robot.MoveTo(Screen(h, 5, 5));
  EXPECT_EQ(spin->State(), SPINF_UPPRESSED);
  EXPECT_TRUE(PixelsAre(h, {{0, 1, Ink::Shadow}, {6, 4, Ink::Text}}));
  robot.Wait(50);
  EXPECT_EQ(times, (std::vector<DWORD>{0, 650})) << "sending resumes on the next tick";

  // Out again, then released outside: nothing sent, nothing repainted.
  robot.MoveTo(Screen(h, 30, 30));
  platform::ClearPaintLog();
  spy->Clear();
  robot.Release();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 0);
  for (const auto& rec : platform::PaintLog())
    EXPECT_NE(rec.hwnd, h) << "repainted on a release outside";
  EXPECT_EQ(spin->State(), 0);
}

TEST_F(SpinTest, DoubleClickIsTwoPresses) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  robot.DoubleClick(Screen(spin->m_hWnd, 3, 3));
  EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<UINT>{SB_LINEUP, SB_LINEUP}));
  EXPECT_EQ(spin->State(), 0);
}

// The press compares x + y with the width alone; tracking uses the real
// triangles, so on a wide button a press can choose a half it is not in.
TEST_F(SpinTest, WideButtonPressChoosesAHalfTheFirstMoveFindsOutside) {
  auto spin = MakeSpin(kVisible, RECT{10, 10, 50, 30});  // 40 x 20, horizontal
  RecordTimes();
  robot.Press(Screen(spin->m_hWnd, 30, 10));  // 40 - 10 < 30 is false: line-up
  EXPECT_EQ(Codes(WM_HSCROLL), std::vector<UINT>{SB_LINELEFT});
  robot.MoveTo(Screen(spin->m_hWnd, 31, 10));  // below the drawn diagonal
  EXPECT_EQ(spin->State(), SPINF_UPPRESSED | SPINF_OUTSIDE);
  robot.Wait(1000);
  EXPECT_EQ(times.size(), 1u) << "the repeat stopped";
  robot.Release();
}

TEST_F(SpinTest, SquareStyleTakesTheCreationHeightAsWidth) {
  auto square = MakeSpin(kVisible | SPINS_SQUARE, RECT{10, 10, 30, 32});
  RECT r;
  ::GetWindowRect(square->m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 22);
  EXPECT_EQ(r.bottom - r.top, 22);
  EXPECT_EQ(r.left, 10) << "not moved";

  auto plain = MakeSpin(kVisible, RECT{40, 10, 60, 32});
  ::GetWindowRect(plain->m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 20);

  // The date edit's spin: a bordered square whose client area is one pixel in.
  auto bordered =
      MakeSpin(kVisible | WS_BORDER | SPINS_VERTICAL | SPINS_SQUARE, RECT{70, 10, 170, 30});
  ::GetWindowRect(bordered->m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 20);
  RECT client;
  ::GetClientRect(bordered->m_hWnd, &client);
  EXPECT_EQ(client.right, 18);
  EXPECT_EQ(client.bottom, 18);
}

TEST_F(SpinTest, OrientationComesFromTheCreationStyleOnly) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  spin->ModifyStyle(SPINS_VERTICAL, 0);
  robot.Click(Screen(spin->m_hWnd, 2, 2));
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
  EXPECT_EQ(spy->Count(WM_HSCROLL), 0);
}

TEST_F(SpinTest, OnlyThePressedTriangleIsRepaintedWhileTracking) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  for (bool lineDown : {false, true}) {
    const POINT inside = lineDown ? POINT{15, 15} : POINT{4, 4};
    const POINT outside = lineDown ? POINT{4, 4} : POINT{15, 15};
    platform::ClearPaintLog();
    robot.Press(Screen(h, inside.x, inside.y));
    robot.MoveTo(Screen(h, outside.x, outside.y));
    robot.MoveTo(Screen(h, inside.x, inside.y));
    robot.Release();
    std::vector<const platform::PaintRecord*> mine;
    for (const auto& rec : platform::PaintLog())
      if (rec.hwnd == h) mine.push_back(&rec);
    ASSERT_EQ(mine.size(), 4u) << "press, out, back in, release";
    const Region half = Triangle(h, lineDown);
    for (const auto* rec : mine) {
      EXPECT_TRUE(rec->beginPaint);
      EXPECT_TRUE(rec->update.SameAs(half))
          << "update box " << rec->update.Bounds().left << "," << rec->update.Bounds().top << " "
          << rec->update.Bounds().right << "," << rec->update.Bounds().bottom;
      EXPECT_LE(rec->pixels, static_cast<std::uint64_t>(half.Area()) * 2)
          << "drew far beyond the triangle";
    }
  }
}

// Expected pixels of a 20 x 20 button: m = 10, q = 5, arrows at
// X1 = 6, Y1 = 5 and X2 = 13, Y2 = 15 (plus one when pressed).
TEST_F(SpinTest, VerticalLooksPixelByPixel) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  const auto T = Ink::Text, S = Ink::Shadow, L = Ink::Light, F = Ink::Face;
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      // divider x + y = 19
      {19, 0, T}, {10, 9, T}, {0, 19, T},
      // line-up raised: shadow x + y = 18, light left and top
      {9, 9, S}, {18, 0, S}, {0, 18, S}, {0, 17, L}, {0, 1, L}, {0, 0, L}, {17, 0, L},
      // line-down raised: shadow bottom and right, light x + y = 20
      {2, 19, S}, {18, 19, S}, {19, 19, S}, {19, 1, S}, {1, 19, L}, {10, 10, L}, {18, 2, L},
      // up arrow (5,3) (2,6) (8,6), down arrow (13,16) (10,13) (16,13)
      {5, 3, T}, {2, 6, T}, {8, 6, T}, {5, 5, T}, {5, 2, F}, {9, 6, F}, {1, 6, F}, {13, 16, T},
      {10, 13, T}, {16, 13, T}, {13, 14, T}, {13, 17, F}, {17, 13, F},
      // plain face
      {3, 12, F}, {12, 3, F}, {16, 17, F}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_vertical_raised");

  robot.Press(Screen(h, 3, 3));
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {0, 18, S}, {0, 1, S}, {0, 0, S}, {18, 0, S}, {9, 9, F}, {0, 17, S},
      // the arrow one pixel right and down
      {6, 4, T}, {3, 7, T}, {9, 7, T}, {5, 3, F},
      // the other half as before
      {10, 10, L}, {13, 16, T}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_vertical_up_pressed");
  robot.Release();

  robot.Press(Screen(h, 16, 16));
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {10, 10, S}, {2, 18, S}, {18, 2, S}, {1, 19, F}, {5, 19, F}, {19, 5, F}, {19, 1, F}, {14, 17, T},
      {11, 14, T}, {17, 14, T}, {13, 13, F}, {0, 1, L}, {9, 9, S}, {5, 3, T}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_vertical_down_pressed");
  robot.Release();
  EXPECT_TRUE(PixelsAre(h, {{10, 10, L}, {13, 16, T}, {0, 1, L}}));

  spin->EnableWindow(FALSE);
  EXPECT_EQ(spin->State(), SPINF_DISABLED);
  // Etched: a = 5, b = 13, Y = 15.
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {5, 3, T}, {4, 4, T}, {3, 5, T}, {10, 13, T}, {15, 13, T}, {2, 6, L}, {7, 6, L}, {8, 6, F},
      {16, 13, L}, {14, 15, L}, {13, 16, L},
      // outlines only
      {5, 5, F}, {13, 14, F}, {6, 4, F},
      // edges as enabled
      {9, 9, S}, {10, 10, L}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_vertical_disabled");
  spin->EnableWindow(TRUE);
  EXPECT_TRUE(PixelsAre(h, {{5, 5, T}, {13, 14, T}, {2, 6, T}}));
}

TEST_F(SpinTest, HorizontalLooksPixelByPixel) {
  auto spin = MakeSpin(kVisible);
  const HWND h = spin->m_hWnd;
  const auto T = Ink::Text, L = Ink::Light, F = Ink::Face;
  // Left arrow (5,3) (5,9) (2,6), right arrow (12,11) (15,14) (12,17).
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {5, 3, T}, {5, 9, T}, {2, 6, T}, {4, 6, T}, {6, 6, F}, {1, 6, F}, {12, 11, T}, {15, 14, T},
      {12, 17, T}, {13, 14, T}, {11, 14, F}, {16, 14, F}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_horizontal_raised");

  robot.Press(Screen(h, 16, 16));
  EXPECT_TRUE(PixelsAre(h, {{13, 12, T}, {16, 15, T}, {13, 18, T}, {12, 14, F}, {5, 3, T}}));
  MagnifiedShot(h, "spin_horizontal_right_pressed");
  robot.Release();

  spin->EnableWindow(FALSE);
  // Etched: a = 5, b = 13, Y = 15.
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {3, 5, T}, {4, 4, T}, {5, 3, T}, {11, 12, T}, {11, 17, T}, {11, 18, F}, {6, 2, L}, {6, 7, L},
      {6, 8, F}, {14, 15, L}, {12, 17, L}, {4, 6, F}, {13, 14, F}
  }));
  // clang-format on
  MagnifiedShot(h, "spin_horizontal_disabled");
}

TEST_F(SpinTest, CreatedDisabledIsDrawnEnabledUntilTheFirstEnableChange) {
  auto spin = MakeSpin(kVisible | WS_DISABLED | SPINS_VERTICAL);
  EXPECT_EQ(spin->State(), 0);
  EXPECT_TRUE(PixelsAre(spin->m_hWnd, {{5, 5, Ink::Text}, {13, 14, Ink::Text}}));
  spin->EnableWindow(TRUE);
  spin->EnableWindow(FALSE);
  EXPECT_TRUE(PixelsAre(spin->m_hWnd, {{5, 5, Ink::Face}, {2, 6, Ink::Light}}));
}

TEST_F(SpinTest, DeletingTheObjectDestroysItsWindow) {
  auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
  const HWND h = spin->m_hWnd;
  robot.Press(Screen(h, 15, 15));
  spin.reset();
  EXPECT_FALSE(::IsWindow(h));
  robot.Wait(1000);
  robot.Release();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
}

}  // namespace
}  // namespace buttontest
