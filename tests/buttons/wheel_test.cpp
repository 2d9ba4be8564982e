// The mouse wheel over a spin button: the owner gets the arrows' own
// notifications, one per notch, turned at the screen through the platform.
#include <cstdlib>
#include <memory>
#include <vector>

#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

class SpinWheelTest : public ButtonTest {
 protected:
  // Callers pass only the orientation: SPINS_VERTICAL, or 0 for a horizontal button.
  std::unique_ptr<CSpinButton> Make(DWORD style) { return MakeSpin(kVisible | style); }
};

TEST_F(SpinWheelTest, EachNotchStepsLikeAnArrowUpIsLineUpInBothOrientations) {
  struct Case {
    DWORD style;
    int notches;
    UINT message, other;
    UINT code;
  };
  // The horizontal rows can expect SB_LINEUP and SB_LINEDOWN because SB_LINELEFT and SB_LINERIGHT
  // have the same values.
  const Case cases[] = {
      {SPINS_VERTICAL, 2, WM_VSCROLL, WM_HSCROLL, SB_LINEUP},
      {SPINS_VERTICAL, -3, WM_VSCROLL, WM_HSCROLL, SB_LINEDOWN},
      {0, 2, WM_HSCROLL, WM_VSCROLL, SB_LINEUP},
      {0, -1, WM_HSCROLL, WM_VSCROLL, SB_LINEDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << ", notches " << c.notches);
    auto spin = Make(c.style);
    // Anywhere on the button, either half.
    robot.Wheel(Screen(spin->m_hWnd, 3, 3), c.notches);
    // Parentheses pick the count-and-value constructor, so -3 notches expect three SB_LINEDOWN;
    // braces would make a two-element list.
    EXPECT_EQ(Codes(c.message),
              std::vector<UINT>(static_cast<size_t>(std::abs(c.notches)), c.code));
    EXPECT_EQ(spy->Count(c.other), 0);
    EXPECT_EQ(spy->Count(WM_MOUSEWHEEL), 0) << "handled, not passed to the parent";
    EXPECT_EQ(spin->State(), 0) << "no press";
  }
}

TEST_F(SpinWheelTest, PartsOfANotchAddUpATurnBackStartsAfresh) {
  struct Case {
    const char* what;
    std::vector<int> deltas;
    std::vector<UINT> codes;
  };
  // With WHEEL_DELTA at 120, the deltas 90, 90, 60 run 90, then 180 (one step, 60 kept), then 120
  // (a second step). In the last row -40 discards the 100 and 60 discards the -40, so nothing
  // steps, though the plain sum is 120.
  const Case cases[] = {
      {"three thirds", {40, 40, 40}, {SB_LINEUP}},
      {"a part carried over", {90, 90, 60}, {SB_LINEUP, SB_LINEUP}},
      {"several notches at once", {-360}, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}},
      {"back after a part", {60, -120}, {SB_LINEDOWN}},
      {"a part dropped by a turn back", {100, -40, 60}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto spin = Make(SPINS_VERTICAL);
    robot.MoveTo(kvtest::Robot::CenterOf(spin->m_hWnd));
    for (int d : c.deltas) {
      // Injected raw because robot.Wheel counts whole notches; pumping after each delta delivers
      // it before the next one is queued.
      platform::input::Wheel(d);
      robot.Pump();
    }
    EXPECT_EQ(Codes(WM_VSCROLL), c.codes);
  }
}

TEST_F(SpinWheelTest, DisabledSendsNothing) {
  auto spin = Make(SPINS_VERTICAL);
  spin->EnableWindow(FALSE);
  spy->Clear();
  robot.Wheel(kvtest::Robot::CenterOf(spin->m_hWnd), 2);
  // As a click would, the turn reaches the parent instead.
  EXPECT_EQ(spy->Count(WM_MOUSEWHEEL), 2);
  // Nor does one sent straight to it step.
  spin->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  // SendMessage reaches a disabled window too, so the button itself has to ignore the turn.
  EXPECT_EQ(spy->Count(WM_VSCROLL), 0);
  spin->EnableWindow(TRUE);
  robot.Wheel(kvtest::Robot::CenterOf(spin->m_hWnd), 1);
  // The log still runs from the Clear above, so a single code also shows that no turn made while
  // disabled was saved up.
  EXPECT_EQ(Codes(WM_VSCROLL), std::vector<UINT>{SB_LINEUP});
}

}  // namespace
}  // namespace buttontest
