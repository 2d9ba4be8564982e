// Helpers of the button tests: a spied parent, pixel tables in the four
// button colours, and magnified screenshots.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "platform/afx/afx.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

namespace buttontest {

// The button colours, read from the system at check time.
enum class Ink { Face, Text, Shadow, Light, Black };
COLORREF InkColor(Ink ink);

struct Px {
  int x;
  int y;
  Ink ink;
};

// A 17 x 20 drop button: raised, light top-left and the arrow at (5, 7);
// pressed, shadow top-left and the arrow at (6, 8).
inline const std::initializer_list<Px> kDropRaised = {
    {1, 1, Ink::Light}, {15, 18, Ink::Shadow}, {5, 7, Ink::Black}, {6, 8, Ink::Black}};
inline const std::initializer_list<Px> kDropPressed = {
    {1, 1, Ink::Shadow}, {15, 18, Ink::Face}, {5, 7, Ink::Face}, {12, 8, Ink::Black}};

// Checks client pixels of hwnd; on a mismatch reports every wrong pixel and
// a dump of the client area ('.' face, '#' text, 's' shadow, 'L' light).
::testing::AssertionResult PixelsAre(HWND hwnd, std::initializer_list<Px> expected);
std::string Dump(HWND hwnd);

// Writes the window's client area, magnified `scale` times, to
// <test output>/buttons/<name>.png.
std::string MagnifiedShot(HWND hwnd, const std::string& name, int scale = 8);

// A window object for a handle without binding it, so a test can pass any
// window as an owner.
class CRef : public CWnd {
 public:
  explicit CRef(HWND hwnd) { m_hWnd = hwnd; }
  ~CRef() override { m_hWnd = nullptr; }
};

// Platform reset, a spied parent pop-up at the screen's origin.
class ButtonTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The parent as a window object (a temporary one: the buttons must cope).
  CWnd* Parent() const { return CWnd::FromHandle(spy->hwnd()); }
  POINT Screen(HWND hwnd, int x, int y) const {
    return kvtest::Robot::ClientToScreenPt(hwnd, POINT{x, y});
  }
  // A visible drop button (17 x 20 at (10, 10) unless said), control 3 of
  // the parent; what the parent heard of its creation cleared unless said.
  std::unique_ptr<CDropButton> MakeDrop(RECT rect = {10, 10, 27, 30}, bool clear = true);
  // A spin button of `style` (20 x 20 at (10, 10) unless said), control 7.
  std::unique_ptr<CSpinButton> MakeSpin(DWORD style, RECT rect = {10, 10, 30, 30},
                                        bool clear = true);
  // The codes (wParam) of every `message` the parent heard, each with lParam 0.
  std::vector<UINT> Codes(UINT message) const;

  std::unique_ptr<kvtest::MessageSpy> spy;
  int gdiObjectsAtStart = 0;
  int dcsAtStart = 0;
};

}  // namespace buttontest
