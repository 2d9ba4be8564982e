/*
 * Turns what a test window shows and hears into values a test can compare. Pixel checks read the
 * client area one point at a time and match it against system colours looked up at that moment; a
 * mismatch brings a text picture of the whole area with it. The fixture gives each test a spied
 * parent window, and the factory methods put buttons on it whose notifications the spy then
 * counts.
 */
#include "tests/buttons/button_support.h"

#include <filesystem>
#include <sstream>

#include "platform/gdi/png.h"

namespace buttontest {

COLORREF InkColor(Ink ink) {
  switch (ink) {
    case Ink::Face:
      return ::GetSysColor(COLOR_BTNFACE);
    case Ink::Text:
      return ::GetSysColor(COLOR_BTNTEXT);
    case Ink::Shadow:
      return ::GetSysColor(COLOR_BTNSHADOW);
    case Ink::Light:
      return ::GetSysColor(COLOR_BTNHIGHLIGHT);
    case Ink::Black:
      return RGB(0, 0, 0);
  }
  return CLR_INVALID;
}

std::string Dump(HWND hwnd) {
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  std::ostringstream out;
  for (int y = 0; y < rc.bottom; ++y) {
    for (int x = 0; x < rc.right; ++x) {
      const COLORREF c = kvtest::ClientPixel(hwnd, x, y);
      char ch = '?';
      // The first match wins, so when two system colours are equal the earlier letter is printed.
      // Black has no letter of its own: it shows as '#' if the button text is black, as '?' if
      // none of the four colours is.
      if (c == InkColor(Ink::Face))
        ch = '.';
      else if (c == InkColor(Ink::Text))
        ch = '#';
      else if (c == InkColor(Ink::Shadow))
        ch = 's';
      else if (c == InkColor(Ink::Light))
        ch = 'L';
      out << ch;
    }
    out << '\n';
  }
  return out.str();
}

::testing::AssertionResult PixelsAre(HWND hwnd, std::initializer_list<Px> expected) {
  std::ostringstream wrong;
  for (const Px& p : expected) {
    const COLORREF got = kvtest::ClientPixel(hwnd, p.x, p.y);
    if (got != InkColor(p.ink))
      wrong << "  (" << p.x << ", " << p.y << "): " << kvtest::ColorName(got) << ", expected "
            << kvtest::ColorName(InkColor(p.ink)) << '\n';
  }
  // The collected text doubles as the verdict, so an empty list passes.
  if (wrong.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wrong pixels:\n" << wrong.str() << Dump(hwnd);
}

std::string MagnifiedShot(HWND hwnd, const std::string& name, int scale) {
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  platform::Surface big(rc.right * scale, rc.bottom * scale);
  // Integer division repeats each pixel: at scale 8, columns 0 to 7 read client x 0 and 8 to 15
  // read x 1, so a 17 x 20 button gives 136 x 160.
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      big.At(x, y) = kvtest::ClientPixel(hwnd, x / scale, y / scale);
  const std::filesystem::path dir = std::filesystem::path(kvtest::TestOutputDir()) / "buttons";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  std::string error;
  EXPECT_TRUE(platform::WritePng(big, path, &error)) << error;
  return path;
}

void ButtonTest::SetUp() {
  kvtest::PlatformTest::SetUp();
  spy = std::make_unique<kvtest::MessageSpy>(RECT{0, 0, 200, 150});
  robot.Pump();
  // Counted after the parent exists and the queue is pumped, so a later difference comes from the
  // test itself.
  gdiObjectsAtStart = platform::gdi::LiveObjectCount();
  dcsAtStart = platform::gdi::LiveDCCount();
}

void ButtonTest::TearDown() {
  spy.reset();
  kvtest::PlatformTest::TearDown();
}

std::unique_ptr<CDropButton> ButtonTest::MakeDrop(RECT rect, bool clear) {
  auto drop = std::make_unique<CDropButton>();
  // EXPECT, since gtest's ASSERT cannot be used in a function returning a value; after a failed
  // Create the caller still gets the object.
  EXPECT_TRUE(drop->Create(WS_CHILD | WS_VISIBLE, rect, Parent(), 3));
  robot.Pump();
  if (clear) spy->Clear();
  return drop;
}

std::unique_ptr<CSpinButton> ButtonTest::MakeSpin(DWORD style, RECT rect, bool clear) {
  auto spin = std::make_unique<CSpinButton>();
  // The style goes in unchanged, so the caller must include WS_CHILD and WS_VISIBLE.
  EXPECT_TRUE(spin->Create(style, rect, Parent(), 7));
  robot.Pump();
  if (clear) spy->Clear();
  return spin;
}

std::vector<UINT> ButtonTest::Codes(UINT message) const {
  std::vector<UINT> codes;
  for (const auto& m : spy->Of(message)) {
    // A nonzero lParam fails the test, but its code is still collected.
    EXPECT_EQ(m.lParam, 0);
    codes.push_back(static_cast<UINT>(m.wParam));
  }
  return codes;
}

}  // namespace buttontest
