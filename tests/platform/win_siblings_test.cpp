// A parent with hundreds of children: what a child gets back, what covers
// it and when it paints follow where its siblings are now, after moves,
// changes of order and of parent, and paints that dirty a painted sibling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/api.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"

using kvtest::PlatformTest;

namespace {

// Each child fills its client area with a colour of its own.
std::function<void(HWND)> g_onPaint;

COLORREF ColourOf(HWND h) {
  const int id = GetDlgCtrlID(h);
  return RGB(id & 0xFF, (id >> 8) * 40 + 20, 0x80);
}

LRESULT TileProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) return 1;
  if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  HBRUSH b = CreateSolidBrush(ColourOf(h));
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(h, &ps);
  if (g_onPaint) g_onPaint(h);
  return 0;
}

class SiblingsTest : public PlatformTest {
 protected:
  static constexpr int kCols = 20, kRows = 15, kSide = 32;

  void SetUp() override {
    PlatformTest::SetUp();
    Build();
  }
  void Build() {
    g_onPaint = nullptr;
    tiles.clear();
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "SibTile", &wc)) {
      wc.lpfnWndProc = TileProc;
      wc.lpszClassName = "SibTile";
      ASSERT_NE(RegisterClass(&wc), 0);
      wc.lpfnWndProc = DefWindowProc;
      wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
      wc.lpszClassName = "SibBack";
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    parent = CreateWindow("SibBack", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                          nullptr, nullptr);
    // Tiles side by side, id 1 at the back, created first.
    for (int i = 0; i < kCols * kRows; ++i)
      tiles.push_back(Tile(parent, (i % kCols) * kSide, (i / kCols) * kSide, kSide, i + 1));
    robot.Pump();
  }
  void TearDown() override {
    g_onPaint = nullptr;
    PlatformTest::TearDown();
  }
  static HWND Tile(HWND p, int x, int y, int side, int id) {
    return CreateWindow("SibTile", "", WS_CHILD | WS_VISIBLE, x, y, side, side, p,
                        HMENU(static_cast<std::uint32_t>(id)), nullptr, nullptr);
  }
  HWND At(int col, int row) const { return tiles[static_cast<std::size_t>(row * kCols + col)]; }

  HWND parent;
  std::vector<HWND> tiles;
};

TEST_F(SiblingsTest, AMovedOrAdoptedChildGetsBackWhatASiblingUncoversAtItsNewPlace) {
  const COLORREF back = GetSysColor(COLOR_BTNFACE);
  // The back-most tile goes under the tiles around (100, 100).
  HWND moved = tiles[0];
  MoveWindow(moved, 100, 100, kSide, kSide, TRUE);
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(110, 110), ColourOf(At(3, 3)));
  EXPECT_EQ(kvtest::ScreenPixel(10, 10), back);
  DestroyWindow(At(3, 3));  // (96, 96) to (128, 128)
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(110, 110), ColourOf(moved));
  EXPECT_EQ(kvtest::ScreenPixel(127, 127), ColourOf(moved));
  EXPECT_EQ(kvtest::ScreenPixel(97, 97), back);

  // A child of another window joins at the front, then goes to the back.
  HWND other = CreateWindow("SibBack", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                            nullptr, nullptr);
  HWND adopted = Tile(other, 200, 200, kSide, 999);
  SetParent(adopted, parent);
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(210, 210), ColourOf(adopted));
  SetWindowPos(adopted, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(226, 226), ColourOf(At(7, 7)));
  DestroyWindow(At(7, 7));  // (224, 224) to (256, 256)
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(226, 226), ColourOf(adopted));
  EXPECT_EQ(kvtest::ScreenPixel(240, 240), back);

  // One that was out of sight with its hidden parent shows when it moves in.
  HWND hidden =
      CreateWindow("SibBack", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(), nullptr, nullptr);
  HWND unseen = Tile(hidden, 400, 200, kSide, 998);
  robot.Pump();
  SetParent(unseen, parent);
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(410, 210), ColourOf(unseen));
}

TEST_F(SiblingsTest, TheFrontMostOfOverlappingSiblingsShowsAndTakesThePointer) {
  HWND x = Tile(parent, 300, 300, 40, 1001);
  HWND y = Tile(parent, 300, 300, 40, 1002);
  HWND z = Tile(parent, 300, 300, 40, 1003);
  robot.Pump();
  // What shows at (320, 320) after a repaint of everything, and what a
  // pointer there would reach; ChildWindowFromPoint counts hidden ones too.
  const auto expectFront = [&](HWND want, HWND under = HWND()) {
    InvalidateRect(parent, nullptr, TRUE);
    robot.Pump();
    EXPECT_EQ(kvtest::ScreenPixel(320, 320), ColourOf(want));
    EXPECT_EQ(WindowFromPoint(POINT{320, 320}), want);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{320, 320}), under ? under : want);
  };
  expectFront(z);
  SetWindowPos(x, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  expectFront(x);
  SetWindowPos(x, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  expectFront(z);
  // Under all the tiles: the tile there shows.
  SetWindowPos(z, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(y, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  expectFront(At(320 / kSide, 320 / kSide));
  // Put again and again just behind the top one, the two take turns.
  SetWindowPos(x, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  for (int i = 0; i < 40; ++i)
    SetWindowPos(i % 2 ? y : z, x, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(x, GW_HWNDNEXT), y);
  EXPECT_EQ(GetWindow(y, GW_HWNDNEXT), z);
  EXPECT_EQ(GetWindow(GetWindow(parent, GW_CHILD), GW_HWNDNEXT), y);
  expectFront(x);
  ShowWindow(x, SW_HIDE);
  expectFront(y, x);
  DestroyWindow(y);
  expectFront(z, x);
  // Moved away, it takes the pointer at its new place and leaves the old
  // one to the tile beneath.
  MoveWindow(z, 400, 300, 40, 40, TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{410, 310}), z);
  DestroyWindow(x);
  expectFront(At(320 / kSide, 320 / kSide));
}

TEST_F(SiblingsTest, ChildrenPaintFrontFirstFollowingChangesMadeWhilePainting) {
  struct Case {
    const char* what;
    std::function<void(const std::vector<HWND>&)> atTile150;
    std::vector<int> next;  // after 150, before the rest from 149 down
  };
  const Case cases[] = {
      {"a painted sibling dirtied again",
       [](auto& t) { InvalidateRect(t[199], nullptr, FALSE); },
       {200}},
      {"one further back brought to the front",
       [](auto& t) {
         SetWindowPos(t[9], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       },
       {10}},
      {"one further back hidden by its style",
       [](auto& t) {
         SetWindowLong(t[99], GWL_STYLE, GetWindowLong(t[99], GWL_STYLE) & ~WS_VISIBLE);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResetForTests();
    Build();
    std::vector<int> order;
    g_onPaint = [&](HWND h) {
      order.push_back(GetDlgCtrlID(h));
      if (GetDlgCtrlID(h) == 150) c.atTile150(tiles);
    };
    InvalidateRect(parent, nullptr, TRUE);  // the parent paints under its children: all repaint
    robot.Pump();
    std::vector<int> want;
    for (int id = kCols * kRows; id >= 150; --id) want.push_back(id);
    want.insert(want.end(), c.next.begin(), c.next.end());
    for (int id = 149; id >= 1; --id)
      if (IsWindowVisible(tiles[static_cast<std::size_t>(id - 1)]) &&
          std::find(c.next.begin(), c.next.end(), id) == c.next.end())
        want.push_back(id);
    EXPECT_EQ(order, want);
  }
}

}  // namespace
