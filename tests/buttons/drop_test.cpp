// The drop-down button as a user meets it: clicks and drags injected at the
// screen, DROPM_* seen by a spied owner, looks read from pixels.
#include <memory>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "tests/buttons/button_support.h"

namespace buttontest {
namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

class DropTest : public ButtonTest {
 protected:
  POINT Center(const CDropButton& b) const { return kvtest::Robot::CenterOf(b.m_hWnd); }
};

TEST_F(DropTest, SizeZeroOrLessTakesTheScrollArrowSize) {
  const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    RECT rect;
    int width, height;
  };
  const Case cases[] = {{{10, 10, 10, 31}, cx, 21},
                        {{10, 10, 10, 10}, cx, cy},
                        {{10, 10, 5, 40}, cx, 30},
                        {{10, 10, 40, 35}, 30, 25}};
  for (const Case& c : cases) {
    auto drop = MakeDrop(c.rect);
    RECT r;
    ::GetWindowRect(drop->m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, c.width) << "from width " << c.rect.right - c.rect.left;
    EXPECT_EQ(r.bottom - r.top, c.height);
    EXPECT_EQ(r.left, 10) << "not moved";
  }
}

TEST_F(DropTest, ClickSendsOneClickedOnReleaseAfterTheRaisedRepaint) {
  auto drop = MakeDrop();
  const HWND h = drop->m_hWnd;
  bool raisedWhenClicked = false, releasedWhenClicked = false;
  spy->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == DROPM_CLICKED) {
      raisedWhenClicked = PixelsAre(h, {{1, 1, Ink::Light}, {15, 1, Ink::Shadow}});
      // The owner may capture the mouse itself (a drop-down calendar does).
      releasedWhenClicked = ::GetCapture() != h;
    }
    return false;
  };
  robot.Press(Center(*drop));
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 0);
  EXPECT_EQ(::GetCapture(), h);
  robot.Release();
  ASSERT_EQ(spy->Count(DROPM_CLICKED), 1);
  EXPECT_EQ(spy->CountFrom(DROPM_CLICKED, h), 1);
  EXPECT_EQ(spy->Of(DROPM_CLICKED)[0].lParam, 0);
  EXPECT_TRUE(raisedWhenClicked);
  EXPECT_TRUE(releasedWhenClicked);
  EXPECT_EQ(::GetCapture(), HWND());
  EXPECT_EQ(drop->State(), 0);

  spy->Clear();
  robot.DoubleClick(Center(*drop));
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 2);
}

TEST_F(DropTest, ReleaseOutsideSendsNothingComingBackSendsOne) {
  auto drop = MakeDrop();
  const HWND h = drop->m_hWnd;
  robot.Press(Center(*drop));
  robot.MoveTo(Screen(h, 17, 5));  // right edge is outside
  EXPECT_EQ(drop->State(), DROPF_PRESSED | DROPF_OUTSIDE);
  EXPECT_TRUE(PixelsAre(h, {{1, 1, Ink::Light}})) << "raised while outside";
  robot.Release();
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 0);
  EXPECT_EQ(drop->State(), 0);

  robot.Press(Center(*drop));
  robot.MoveTo(Screen(h, 5, -1));
  robot.MoveTo(Screen(h, 0, 0));  // left and top edges are inside
  EXPECT_EQ(drop->State(), DROPF_PRESSED);
  EXPECT_TRUE(PixelsAre(h, {{1, 1, Ink::Shadow}, {15, 1, Ink::Shadow}}));
  robot.Release();
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 1);
}

// 17 x 20, the date edit's size: the 7 x 6 arrow at (5, 7), pressed (6, 8).
TEST_F(DropTest, LooksPixelByPixel) {
  auto drop = MakeDrop();
  const HWND h = drop->m_hWnd;
  const auto T = Ink::Text, S = Ink::Shadow, L = Ink::Light, F = Ink::Face, B = Ink::Black;
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      // frame
      {0, 0, T}, {16, 0, T}, {0, 19, T}, {16, 19, T}, {8, 19, T},
      // light left and top, shadow two wide right and bottom
      {1, 17, L}, {1, 1, L}, {14, 1, L}, {1, 18, S}, {15, 1, S}, {15, 18, S}, {2, 18, S}, {2, 17, S},
      {13, 17, S}, {14, 3, S}, {14, 2, F}, {14, 17, S}, {3, 3, F}, {2, 2, F},
      // the arrow ANDed at (5, 7)
      {5, 7, B}, {11, 7, B}, {4, 7, F}, {12, 7, F}, {5, 8, F}, {6, 8, B}, {8, 10, B}, {7, 10, F},
      {8, 11, F}, {5, 12, B}, {11, 12, B}, {5, 13, F}
  }));
  // clang-format on
  MagnifiedShot(h, "drop_raised");

  robot.Press(Center(*drop));
  // clang-format off
  EXPECT_TRUE(PixelsAre(h, {
      {0, 0, T}, {16, 19, T}, {1, 18, S}, {1, 2, S}, {1, 1, S}, {15, 1, S}, {15, 5, F}, {2, 18, F},
      {14, 17, F}, {6, 8, B}, {12, 8, B}, {5, 7, F}, {9, 11, B}, {6, 13, B}, {6, 9, F}
  }));
  // clang-format on
  MagnifiedShot(h, "drop_pressed");
  robot.Release();

  drop->EnableWindow(FALSE);
  EXPECT_EQ(drop->State(), DROPF_DISABLED);
  const POINT topLeft = Screen(h, 1, 1), bottomRight = Screen(h, 16, 19);
  EXPECT_TRUE(kvtest::AllColor(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y},
                               InkColor(Ink::Face)))
      << Dump(h);
  EXPECT_TRUE(PixelsAre(h, {{0, 0, T}, {16, 10, T}, {8, 19, T}}));
  MagnifiedShot(h, "drop_disabled");
  spy->Clear();
  robot.Click(Center(*drop));  // the platform sends no input to a disabled window
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 0);
  drop->EnableWindow(TRUE);
  EXPECT_TRUE(PixelsAre(h, {{1, 1, L}, {15, 18, S}, {5, 7, B}}));
}

// (w - bw) / 2 truncates: an odd free space leaves the extra pixel on the
// right or at the bottom.
TEST_F(DropTest, ArrowIsCentredWithTheOddPixelRightAndBelow) {
  struct Case {
    int w, h, x, y;
  };
  for (const Case c : {Case{17, 20, 5, 7}, Case{18, 21, 5, 7}, Case{20, 17, 6, 5}}) {
    auto drop = MakeDrop(RECT{10, 10, 10 + c.w, 10 + c.h});
    EXPECT_TRUE(PixelsAre(drop->m_hWnd, {{c.x, c.y, Ink::Black},
                                         {c.x + 6, c.y, Ink::Black},
                                         {c.x - 1, c.y, Ink::Face},
                                         {c.x + 7, c.y, Ink::Face},
                                         {c.x, c.y - 1, Ink::Face},
                                         {c.x, c.y + 5, Ink::Black},
                                         {c.x, c.y + 6, Ink::Face}}))
        << c.w << " x " << c.h;
  }
}

// The owner's handler runs inside the release; it may even destroy the button.
TEST_F(DropTest, OwnerMayDestroyTheButtonWhenClicked) {
  auto drop = MakeDrop();
  spy->react = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == DROPM_CLICKED) drop->DestroyWindow();
    return false;
  };
  robot.Click(Center(*drop));
  EXPECT_EQ(spy->Count(DROPM_CLICKED), 1);
  EXPECT_EQ(drop->m_hWnd, HWND());
}

TEST_F(DropTest, BothKindsShareOneWindowClass) {
  auto drop = MakeDrop();
  CSpinButton spin;
  ASSERT_TRUE(spin.Create(kVisible, RECT{40, 10, 60, 30}, Parent(), 4));
  char dropClass[64] = {}, spinClass[64] = {};
  ::GetClassName(drop->m_hWnd, dropClass, sizeof dropClass);
  ::GetClassName(spin.m_hWnd, spinClass, sizeof spinClass);
  EXPECT_STREQ(dropClass, spinClass);
  EXPECT_STREQ(dropClass, RegisterButtonClass());
  EXPECT_EQ(static_cast<UINT>(::GetClassLong(drop->m_hWnd, GCW_STYLE)),
            static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
}

}  // namespace
}  // namespace buttontest
