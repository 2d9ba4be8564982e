// The capture taken away in the middle of a press by the program, not the
// user: the focus moved to another control, another window taking the
// capture, the button hidden or disabled. With the mouse button still held
// the press must end as a cancel does: no more steps, drawn raised, no
// click on the release, and the next press works as any does.
#include <memory>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"
#include "tests/fixtures/capture_ways.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

using Way = kvtest::CaptureLoss;
constexpr auto& kWays = kvtest::kCaptureLosses;

class CaptureLossTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    other_ = ::CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 10, 80, 20,
                            spy->hwnd(), HMENU(9), AfxGetInstanceHandle(), nullptr);
    ASSERT_TRUE(other_);
  }
  void Take(const Way& way, HWND button) {
    way.take(button, other_);
    robot.Pump();
  }
  void GiveBack(const Way& way, HWND button) {
    if (way.giveBack) way.giveBack(button, other_);
    robot.Pump();
  }
  HWND other_;
};

TEST_F(CaptureLossTest, SpinButtonStopsRepeatingAndIsDrawnRaised) {
  const std::initializer_list<Px> pressed = {{10, 10, Ink::Shadow}, {14, 17, Ink::Text}};
  const std::initializer_list<Px> raised = {
      {10, 10, Ink::Light}, {13, 16, Ink::Text}, {14, 17, Ink::Face}};
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    const auto spin = MakeSpin(kVisible | SPINS_VERTICAL);
    const HWND h = spin->m_hWnd;

    robot.Press(Screen(h, 16, 16));
    ASSERT_EQ(::GetCapture(), h);
    robot.Wait(SPIN_DELAY_MS + SPIN_REPEAT_MS);
    ASSERT_EQ(spy->Count(WM_VSCROLL), 3);
    Take(way, h);
    EXPECT_NE(::GetCapture(), h);
    EXPECT_EQ(spin->State() & ~SPINF_DISABLED, 0);
    robot.Wait(1000);  // the button is still held
    EXPECT_EQ(spy->Count(WM_VSCROLL), 3) << "steps with no press going on";
    GiveBack(way, h);
    EXPECT_TRUE(PixelsAre(h, raised));
    robot.Release();
    EXPECT_EQ(spy->Count(WM_VSCROLL), 3);

    robot.Press(Screen(h, 16, 16));
    EXPECT_TRUE(PixelsAre(h, pressed));
    EXPECT_EQ(spy->Count(WM_VSCROLL), 4);
    robot.Release();
    EXPECT_TRUE(PixelsAre(h, raised));
    EXPECT_FALSE(::GetCapture());
  }
}

TEST_F(CaptureLossTest, DropButtonIsDrawnRaisedAndTheReleaseIsNoClick) {
  const std::initializer_list<Px> raised = kDropRaised, pressed = kDropPressed;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    const auto drop = MakeDrop();
    const HWND h = drop->m_hWnd;
    const POINT centre = kvtest::Robot::CenterOf(h);

    robot.Press(centre);
    ASSERT_TRUE(PixelsAre(h, pressed));
    Take(way, h);
    EXPECT_NE(::GetCapture(), h);
    EXPECT_EQ(drop->State() & ~DROPF_DISABLED, 0);
    robot.Wait(1000);
    GiveBack(way, h);
    EXPECT_TRUE(PixelsAre(h, raised));
    robot.Release();
    EXPECT_EQ(spy->Count(DROPM_CLICKED), 0) << "the cancelled press is no click";

    robot.Press(centre);
    EXPECT_TRUE(PixelsAre(h, pressed));
    robot.Release();
    EXPECT_TRUE(PixelsAre(h, raised));
    EXPECT_EQ(spy->Count(DROPM_CLICKED), 1);
    EXPECT_FALSE(::GetCapture());
  }
}

}  // namespace
}  // namespace buttontest
