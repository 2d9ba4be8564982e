// An owner that deletes the button object inside the button's own
// notification: the button must not touch itself once the send returns.
// The faults here are reads of freed memory, so these tests earn their keep
// under AddressSanitizer; without it they still check that nothing more is
// sent and no window is left behind.
#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

class OwnerDeletesTest : public ButtonTest {
 protected:
  // A spin button that the owner deletes on its `nth` step (1 = the first).
  HWND MakeDoomedSpin(int nth) {
    spin_ = new CSpinButton;
    EXPECT_TRUE(spin_->Create(kVisible | SPINS_VERTICAL, RECT{10, 10, 30, 30}, Parent(), 7));
    robot.Pump();
    spy->Clear();
    spy->react = [this, nth](UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_VSCROLL && spin_ && spy->Count(WM_VSCROLL) == nth) {
        delete spin_;
        spin_ = nullptr;
      }
      return false;
    };
    return spin_->m_hWnd;
  }
  void TearDown() override {
    delete spin_;
    ButtonTest::TearDown();
  }
  CSpinButton* spin_ = nullptr;
};

TEST_F(OwnerDeletesTest, SpinButtonDeletedByThePressStep) {
  const HWND h = MakeDoomedSpin(1);
  robot.Press(Screen(h, 15, 15));
  EXPECT_EQ(spin_, nullptr);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(::GetCapture(), HWND());
  robot.Wait(1000);
  robot.Release();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
}

TEST_F(OwnerDeletesTest, SpinButtonDeletedByARepeatStep) {
  const HWND h = MakeDoomedSpin(3);
  robot.Press(Screen(h, 15, 15));
  robot.Wait(SPIN_DELAY_MS + SPIN_REPEAT_MS);
  EXPECT_EQ(spin_, nullptr);
  EXPECT_FALSE(::IsWindow(h));
  robot.Wait(1000);
  robot.Release();
  EXPECT_EQ(spy->Count(WM_VSCROLL), 3);
}

// Two notches in one message: the second must not be stepped by a button
// that is gone.
TEST_F(OwnerDeletesTest, SpinButtonDeletedByAWheelStep) {
  const HWND h = MakeDoomedSpin(1);
  robot.MoveTo(Screen(h, 10, 10));
  platform::input::Wheel(2 * WHEEL_DELTA);
  robot.Pump();
  EXPECT_EQ(spin_, nullptr);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(spy->Count(WM_VSCROLL), 1);
}

TEST_F(OwnerDeletesTest, DropButtonDeletedByItsClick) {
  auto* drop = new CDropButton;
  ASSERT_TRUE(drop->Create(kVisible, RECT{10, 10, 27, 30}, Parent(), 3));
  const HWND h = drop->m_hWnd;
  robot.Pump();
  spy->react = [&drop](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == DROPM_CLICKED && drop) {
      delete drop;
      drop = nullptr;
    }
    return false;
  };
  robot.Click(kvtest::Robot::CenterOf(h));
  EXPECT_EQ(drop, nullptr);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(::GetCapture(), HWND());
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 1);
  delete drop;
}

}  // namespace
}  // namespace buttontest
