// WM_CANCELMODE in the middle of a press, as a modal box or a disabling
// owner sends it: the screen must show the button raised again, no press
// state may survive, and the next click must behave as any click does.
#include <memory>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

class CancelTest : public ButtonTest {
 protected:
  void Cancel(HWND h) {
    ::SendMessage(h, WM_CANCELMODE, 0, 0);
    robot.Pump();
  }
};

// 20 x 20 vertical spin button; pixels from its pixel-by-pixel test.
TEST_F(CancelTest, SpinButtonIsDrawnRaisedAndIdleAndTheNextPressSteps) {
  struct Case {
    const char* half;
    POINT at;
    UINT code;
    std::initializer_list<Px> pressed, raised;
  };
  const Case cases[] = {
      {"line-up",
       {3, 3},
       SB_LINEUP,
       {{0, 1, Ink::Shadow}, {3, 7, Ink::Text}, {5, 3, Ink::Face}},
       {{0, 1, Ink::Light}, {9, 9, Ink::Shadow}, {5, 3, Ink::Text}, {3, 7, Ink::Face}}},
      {"line-down",
       {16, 16},
       SB_LINEDOWN,
       {{10, 10, Ink::Shadow}, {14, 17, Ink::Text}},
       {{10, 10, Ink::Light}, {13, 16, Ink::Text}, {14, 17, Ink::Face}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.half);
    const auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
    const HWND h = spin->m_hWnd;

    robot.Press(Screen(h, c.at.x, c.at.y));
    ASSERT_TRUE(PixelsAre(h, c.pressed));
    Cancel(h);
    EXPECT_TRUE(PixelsAre(h, c.raised));
    EXPECT_EQ(spin->State(), 0);
    EXPECT_EQ(::GetCapture(), HWND());
    EXPECT_FALSE(::KillTimer(h, SPIN_DELAY_TIMER));
    EXPECT_FALSE(::KillTimer(h, SPIN_REPEAT_TIMER));
    robot.Wait(1000);
    robot.Release();
    EXPECT_EQ(spy->Count(WM_VSCROLL), 1) << "no repeat after the cancel";

    robot.Press(Screen(h, c.at.x, c.at.y));
    EXPECT_TRUE(PixelsAre(h, c.pressed));
    robot.Release();
    EXPECT_TRUE(PixelsAre(h, c.raised));
    ASSERT_EQ(spy->Count(WM_VSCROLL), 2);
    EXPECT_EQ(spy->Of(WM_VSCROLL)[1].wParam, c.code);
  }
}

// A cancel after dragging out of the half leaves nothing of the drag: the
// next press draws pressed and repeats at once, without a move first.
TEST_F(CancelTest, SpinButtonForgetsADragOut) {
  CSpinButton spin;
  ASSERT_TRUE(spin.Create(kVisible | SPINS_VERTICAL, RECT{10, 10, 30, 30}, Parent(), 7));
  const HWND h = spin.m_hWnd;
  robot.Press(Screen(h, 16, 16));
  robot.MoveTo(Screen(h, 3, 3));
  ASSERT_EQ(spin.State(), SPINF_DOWNPRESSED | SPINF_OUTSIDE);
  Cancel(h);
  EXPECT_EQ(spin.State(), 0);
  robot.Release();
  spy->Clear();

  robot.Press(Screen(h, 16, 16));
  EXPECT_EQ(spin.State(), SPINF_DOWNPRESSED);
  EXPECT_TRUE(PixelsAre(h, {{10, 10, Ink::Shadow}, {14, 17, Ink::Text}}));
  robot.Wait(SPIN_DELAY_MS);
  EXPECT_EQ(spy->Count(WM_VSCROLL), 2);
  robot.Release();
}

TEST_F(CancelTest, DropButtonIsDrawnRaisedAndIdleAndTheNextClickClicks) {
  const std::initializer_list<Px> raised = kDropRaised, pressed = kDropPressed;
  for (const bool draggedOut : {false, true}) {
    SCOPED_TRACE(draggedOut ? "cancelled outside" : "cancelled inside");
    const auto drop = MakeDrop();
    const HWND h = drop->m_hWnd;
    const POINT centre = kvtest::Robot::CenterOf(h);

    robot.Press(centre);
    if (draggedOut) robot.MoveTo(Screen(h, 40, 40));
    Cancel(h);
    EXPECT_TRUE(PixelsAre(h, raised));
    EXPECT_EQ(drop->State(), 0);
    EXPECT_EQ(::GetCapture(), HWND());
    robot.MoveTo(centre);
    robot.Release();
    EXPECT_EQ(spy->Count(DROPM_CLICKED), 0) << "the cancelled press is no click";

    robot.Press(centre);  // no move between: the press alone decides the look
    EXPECT_EQ(drop->State(), DROPF_PRESSED);
    EXPECT_TRUE(PixelsAre(h, pressed));
    robot.Release();
    EXPECT_TRUE(PixelsAre(h, raised));
    EXPECT_EQ(spy->Count(DROPM_CLICKED), 1);
  }
}

}  // namespace
}  // namespace buttontest
