// What the spin button and the drop-down button share, checked on both:
// the hand-over to another owner, an owner without a window, the focus
// they never take, and double clicks on either side of the limit.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

// A 20 x 20 vertical spin button: a click at (2, 2) steps up.
struct SpinKind {
  using Button = CSpinButton;
  static constexpr UINT kAttach = SPINM_ATTACH;
  static constexpr UINT kDetach = SPINM_DETACH;
  static constexpr UINT kStep = WM_VSCROLL;
  static constexpr POINT kAim{2, 2};
  static bool Create(Button& b, CWnd* parent) {
    return b.Create(kVisible | SPINS_VERTICAL, RECT{10, 10, 30, 30}, parent, 7) != FALSE;
  }
  // Both halves raised, the up arrow in its raised place (pressed, its
  // corners move to (6, 4) and (3, 7)).
  static ::testing::AssertionResult Raised(HWND h) {
    return PixelsAre(h, {{0, 1, Ink::Light},
                         {9, 9, Ink::Shadow},
                         {10, 10, Ink::Light},
                         {5, 3, Ink::Text},
                         {3, 7, Ink::Face}});
  }
};

// A 17 x 20 drop-down button, the date edit's size.
struct DropKind {
  using Button = CDropButton;
  static constexpr UINT kAttach = DROPM_ATTACH;
  static constexpr UINT kDetach = DROPM_DETACH;
  static constexpr UINT kStep = DROPM_CLICKED;
  static constexpr POINT kAim{8, 10};
  static bool Create(Button& b, CWnd* parent) {
    return b.Create(kVisible, RECT{10, 10, 27, 30}, parent, 3) != FALSE;
  }
  // Light left and top, shadow right, the arrow at (5, 7).
  static ::testing::AssertionResult Raised(HWND h) {
    return PixelsAre(h, {{1, 1, Ink::Light},
                         {15, 1, Ink::Shadow},
                         {15, 18, Ink::Shadow},
                         {5, 7, Ink::Black},
                         {6, 8, Ink::Black}});
  }
};

// What the button's window itself receives for each press.
WNDPROC g_previousProc = nullptr;
std::vector<UINT> g_presses;
LRESULT RecordPresses(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) g_presses.push_back(msg);
  return ::CallWindowProc(g_previousProc, h, msg, wp, lp);
}

template <typename Kind>
class BothKindsTest : public ButtonTest {
 protected:
  std::unique_ptr<typename Kind::Button> Make(bool clear = true) {
    auto b = std::make_unique<typename Kind::Button>();
    EXPECT_TRUE(Kind::Create(*b, Parent()));
    robot.Pump();
    if (clear) spy->Clear();
    return b;
  }
  POINT Aim(HWND h) const { return Screen(h, Kind::kAim.x, Kind::kAim.y); }
};

using Kinds = ::testing::Types<SpinKind, DropKind>;
class KindNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, SpinKind> ? "Spin" : "Drop";
  }
};
TYPED_TEST_SUITE(BothKindsTest, Kinds, KindNames);

TYPED_TEST(BothKindsTest, SetOwnerDetachesAndAttachesEvenTheSameOwner) {
  using Kind = TypeParam;
  kvtest::MessageSpy other(RECT{300, 0, 400, 100});
  this->spy->Clear();
  auto b = this->Make(/*clear=*/false);
  const HWND h = b->m_hWnd;
  EXPECT_EQ(this->spy->Count(Kind::kAttach) + this->spy->Count(Kind::kDetach), 0)
      << "nothing sent to the initial owner";
  CRef owner(other.hwnd());

  CWnd* previous = b->SetOwner(&owner);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->m_hWnd, this->spy->hwnd()) << "the parent was the owner";
  EXPECT_EQ(this->spy->CountFrom(Kind::kDetach, h), 1);
  EXPECT_EQ(other.CountFrom(Kind::kAttach, h), 1);

  other.Clear();
  EXPECT_EQ(b->SetOwner(&owner), &owner);
  ASSERT_EQ(other.messages().size(), 2u);
  EXPECT_EQ(other.messages()[0].message, Kind::kDetach);
  EXPECT_EQ(other.messages()[1].message, Kind::kAttach);
  EXPECT_EQ(other.messages()[1].wParam, static_cast<WPARAM>(h));
  EXPECT_EQ(other.messages()[1].lParam, 0);

  this->robot.Click(this->Aim(h));
  EXPECT_EQ(other.Count(Kind::kStep), 1) << "the new owner hears the click";

  other.Clear();
  this->spy->Clear();
  EXPECT_EQ(b->SetOwner(nullptr), &owner);
  EXPECT_EQ(other.Count(Kind::kDetach), 1);
  EXPECT_EQ(other.Count(Kind::kAttach), 0);
  // Held past the spin button's first repeat: nobody to notify.
  this->robot.Press(this->Aim(h));
  this->robot.Wait(500);
  this->robot.Release();
  EXPECT_EQ(other.Count(Kind::kStep) + this->spy->Count(Kind::kStep), 0);
}

// An owner object without a window is skipped as no owner is: a click sends
// nothing anywhere, and the button ends it as any click, raised and without
// the capture.
TYPED_TEST(BothKindsTest, OwnerWithoutAWindowHearsNothingAndTheClickEndsRaised) {
  using Kind = TypeParam;
  kvtest::MessageSpy other(RECT{300, 0, 400, 100});
  auto b = this->Make();
  const HWND h = b->m_hWnd;
  CWnd windowless;
  CWnd* parent = b->SetOwner(&windowless);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->m_hWnd, this->spy->hwnd());
  this->spy->Clear();
  this->robot.Click(this->Aim(h));
  EXPECT_EQ(this->spy->Count(Kind::kStep), 0);
  EXPECT_EQ(::GetCapture(), HWND());
  EXPECT_EQ(b->State(), 0);
  EXPECT_TRUE(Kind::Raised(h));
  EXPECT_EQ(b->SetOwner(nullptr), &windowless);
}

TYPED_TEST(BothKindsTest, NeverTakesTheFocusAndLeaksNoDrawingObjects) {
  kvtest::MessageSpy focusHolder(RECT{100, 0, 150, 20}, this->spy->hwnd(), WS_CHILD | WS_VISIBLE);
  auto b = this->Make();
  const HWND h = b->m_hWnd;
  ::SetFocus(focusHolder.hwnd());
  this->robot.Click(this->Aim(h));
  this->robot.Press(this->Aim(h));
  this->robot.MoveTo(this->Screen(h, 40, 40));  // off the button
  this->robot.Wait(600);
  this->robot.MoveTo(this->Aim(h));
  this->robot.Release();
  this->robot.DoubleClick(this->Aim(h));
  b->EnableWindow(FALSE);
  b->EnableWindow(TRUE);
  EXPECT_EQ(::GetFocus(), focusHolder.hwnd());
  EXPECT_EQ(platform::gdi::LiveObjectCount(), this->gdiObjectsAtStart);
  EXPECT_EQ(platform::gdi::LiveDCCount(), this->dcsAtStart);
}

// The class has CS_DBLCLKS: a second click within the double-click time
// (500 ms, the limit included) arrives as a double click, later as a plain
// press. Either way it is a click of its own for the owner.
TYPED_TEST(BothKindsTest, SecondClickStepsEitherSideOfTheDoubleClickTime) {
  using Kind = TypeParam;
  auto b = this->Make();
  const HWND h = b->m_hWnd;
  g_previousProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordPresses)));
  struct Case {
    DWORD gap;
    UINT second;
  };
  for (const Case c :
       {Case{499, WM_LBUTTONDBLCLK}, Case{500, WM_LBUTTONDBLCLK}, Case{501, WM_LBUTTONDOWN}}) {
    SCOPED_TRACE(c.gap);
    this->robot.Wait(1000);  // no pairing with the case before
    this->spy->Clear();
    g_presses.clear();
    this->robot.Click(this->Aim(h));
    this->robot.Wait(c.gap);
    this->robot.Click(this->Aim(h));
    EXPECT_EQ(g_presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second}));
    EXPECT_EQ(this->spy->Count(Kind::kStep), 2);
    EXPECT_EQ(b->State(), 0);
    EXPECT_EQ(::GetCapture(), HWND());
    EXPECT_TRUE(Kind::Raised(h));
  }
}

}  // namespace
}  // namespace buttontest
