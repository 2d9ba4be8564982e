// Exact pixels of the drawing primitives at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_support.h"

using gditest::Canvas;

namespace {

using namespace gditest::colours;

std::vector<POINT> InkPoints(const Canvas& c, COLORREF bg) {
  std::vector<POINT> pts;
  const auto& s = c.surface();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) != bg) pts.push_back({x, y});
  return pts;
}

struct LineCase {
  POINT from, to;
  std::vector<POINT> pixels;  // in drawing order
};

TEST(GdiLine, PixelsLeaveOutTheEndPoint) {
  const LineCase cases[] = {
      {{2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},  // right
      {{6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},  // left
      {{4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},          // down
      {{4, 4}, {4, 1}, {{4, 4}, {4, 3}, {4, 2}}},          // up
      {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},          // diagonal
      {{5, 0}, {1, 4}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},  // anti-diagonal
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},  // shallow: ties stay near the start
      {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},  // steep
      {{3, 3}, {3, 3}, {}},                                        // a point: nothing
  };
  for (const LineCase& lc : cases) {
    Canvas c(8, 8);
    MoveToEx(c.dc(), lc.from.x, lc.from.y, nullptr);
    LineTo(c.dc(), lc.to.x, lc.to.y);
    std::vector<POINT> ink = InkPoints(c, kWhite);
    std::vector<POINT> want = lc.pixels;
    auto byPos = [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(want.begin(), want.end(), byPos);
    EXPECT_EQ(ink, want) << "line " << lc.from.x << "," << lc.from.y << " -> " << lc.to.x << ","
                         << lc.to.y << "\n"
                         << c.Ascii({0, 0, 8, 8}, kWhite);
    POINT pos{};
    GetCurrentPositionEx(c.dc(), &pos);
    EXPECT_EQ(pos, lc.to);
  }
}

TEST(GdiLine, ChainDrawsEveryCornerAndPenSelectsColour) {
  Canvas c(6, 6);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HPEN old = SelectObject(c.dc(), red);
  // The frame chain of the calendar: up the left side, along the top.
  DWORD prev = MoveTo(c.dc(), 0, 5);
  EXPECT_EQ(prev, 0u);  // the previous position, packed
  LineTo(c.dc(), 0, 0);
  LineTo(c.dc(), 5, 0);
  EXPECT_EQ(c.Ascii({0, 0, 6, 6}, kWhite),
            "#####.\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "#.....\n");
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(MoveTo(c.dc(), 1, 1), MAKELONG(5, 0));
  SelectObject(c.dc(), HPEN(GetStockObject(NULL_PEN)));
  LineTo(c.dc(), 4, 4);  // the null pen draws nothing but moves
  EXPECT_EQ(c.At(2, 2), kWhite);
  SelectObject(c.dc(), old);
  DeleteObject(red);
}

TEST(GdiRectangle, PenInsideBrushInterior) {
  Canvas c(8, 7);
  const gditest::PenAndBrush ink(c.dc(), kBlack, kRed);
  Rectangle(c.dc(), 1, 1, 6, 5);
  // Outline on columns 1 and 5, rows 1 and 4; right and bottom excluded.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 7; ++y) {
      bool inside = x >= 1 && x < 6 && y >= 1 && y < 5;
      bool edge = inside && (x == 1 || x == 5 || y == 1 || y == 4);
      COLORREF want = !inside ? kWhite : edge ? kBlack : kRed;
      EXPECT_EQ(c.At(x, y), want) << x << "," << y;
    }
}

TEST(GdiRectangle, NullPenAndNullBrush) {
  Canvas c(8, 8);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
  HBRUSH oldBrush = SelectObject(c.dc(), brush);
  // Without a pen the figure is one pixel smaller at the right and bottom.
  Rectangle(c.dc(), 1, 1, 5, 5);
  EXPECT_EQ(c.Ascii({0, 0, 6, 6}, kWhite),
            "......\n"
            ".###..\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
  // The null brush leaves the interior alone.
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  c.Fill(kWhite);
  Rectangle(c.dc(), 0, 0, 4, 4);
  EXPECT_EQ(c.Ascii({0, 0, 5, 5}, kWhite),
            "####.\n"
            "#..#.\n"
            "#..#.\n"
            "####.\n"
            ".....\n");
  SelectObject(c.dc(), oldPen);
  SelectObject(c.dc(), oldBrush);
  DeleteObject(brush);
}

TEST(GdiPolygon, WindingFillsWhatAlternateLeavesOpen) {
  // A five-pointed star drawn in one stroke: its centre pentagon is wound
  // twice, so only the winding rule fills it.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  HBRUSH brush = CreateSolidBrush(kBlack);
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(21, 21);
    HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
    HBRUSH oldBrush = SelectObject(c.dc(), brush);
    SetPolyFillMode(c.dc(), mode);
    Polygon(c.dc(), star, 5);
    EXPECT_EQ(c.At(10, 10), mode == WINDING ? kBlack : kWhite) << c.Ascii({0, 0, 21, 21}, kWhite);
    EXPECT_EQ(c.At(10, 3), kBlack);  // a point of the star
    EXPECT_EQ(c.At(1, 18), kWhite);  // outside
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
  }
  DeleteObject(brush);
}

// Small shapes drawn again and again (the calendar's arrows) fill exactly
// as their polygon region does, wherever they lie: more shapes than the
// drawing keeps the rows of, at far and clipped places, each shape again.
TEST(GdiPolygon, SmallShapesFillAsTheirRegionAtEveryPlace) {
  const std::vector<std::vector<POINT>> shapes = {
      {{5, 1}, {2, 4}, {5, 7}},           {{0, 0}, {7, 3}, {0, 6}},
      {{0, 0}, {9, 1}, {4, 11}},          {{3, 0}, {6, 5}, {3, 10}, {0, 5}},
      {{0, 0}, {13, 0}, {13, 2}, {0, 7}}, {{2, 0}, {5, 9}, {0, 3}, {7, 3}, {1, 9}},
  };
  const POINT places[] = {{0, 0}, {17, 5}, {301, 203}, {-3, -4}, {392, 290}, {150, 77}};
  // Each shape at every place in turn, then each place with every shape in
  // turn, so shapes are also drawn after others pushed them out.
  std::vector<std::pair<std::size_t, std::size_t>> order;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = 0; j < std::size(places); ++j) order.push_back({i, j});
  for (std::size_t j = 0; j < std::size(places); ++j)
    for (std::size_t i = 0; i < shapes.size(); ++i) order.push_back({i, j});
  HBRUSH brush = CreateSolidBrush(kBlack);
  for (const auto& [i, j] : order) {
    const std::vector<POINT>& shape = shapes[i];
    const POINT at = places[j];
    std::vector<POINT> pts;
    for (const POINT p : shape) pts.push_back({p.x + at.x, p.y + at.y});
    Canvas drawn(400, 300), region(400, 300);
    HGDIOBJ oldPen = SelectObject(drawn.dc(), GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(drawn.dc(), brush);
    SetPolyFillMode(drawn.dc(), WINDING);
    Polygon(drawn.dc(), pts.data(), static_cast<int>(pts.size()));
    SelectObject(drawn.dc(), oldPen);
    SelectObject(drawn.dc(), oldBrush);
    HRGN rgn = CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
    FillRgn(region.dc(), rgn, brush);
    DeleteObject(rgn);
    const RECT box{std::max(0, at.x - 1), std::max(0, at.y - 1), std::min(400, at.x + 16),
                   std::min(300, at.y + 16)};
    EXPECT_EQ(drawn.Ascii(box, kWhite), region.Ascii(box, kWhite))
        << "shape of " << shape.size() << " points at " << at.x << ", " << at.y;
  }
  DeleteObject(brush);
}

TEST(GdiPolygon, SmallArrowTriangleWithPenAndBrush) {
  // The calendar's previous-month arrow half at x, y = 8, 4.
  Canvas c(12, 9);
  const gditest::PenAndBrush ink(c.dc(), kBlack, kBlack);
  const POINT tri[] = {{5, 1}, {2, 4}, {5, 7}};
  Polygon(c.dc(), tri, 3);
  EXPECT_EQ(c.Ascii({0, 0, 8, 9}, kWhite),
            "........\n"
            ".....#..\n"
            "....##..\n"
            "...###..\n"
            "..####..\n"
            "...###..\n"
            "....##..\n"
            ".....#..\n"
            "........\n");
}

TEST(GdiEllipse, FillsItsBoxWithAClosedSymmetricOutline) {
  Canvas c(16, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  HBRUSH old = SelectObject(c.dc(), red);
  const RECT box{2, 1, 15, 10};
  Ellipse(c.dc(), box.left, box.top, box.right, box.bottom);
  RECT ink{100, 100, -1, -1};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF p = c.At(x, y);
      if (p == kWhite) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
      // Mirror images across the box's centre lines.
      EXPECT_EQ(c.At(box.left + box.right - 1 - x, y), p) << x << "," << y;
      EXPECT_EQ(c.At(x, box.top + box.bottom - 1 - y), p) << x << "," << y;
      // Ink next to the outside is the pen's.
      bool edge = c.At(x - 1, y) == kWhite || c.At(x + 1, y) == kWhite ||
                  c.At(x, y - 1) == kWhite || c.At(x, y + 1) == kWhite;
      if (edge) {
        EXPECT_EQ(p, kBlack) << x << "," << y;
      }
    }
  EXPECT_EQ(ink, box);
  EXPECT_EQ(c.At(8, 5), kRed);
  SelectObject(c.dc(), old);
  DeleteObject(red);
}

TEST(GdiFill, FillRectFrameRectInvertAndPixels) {
  Canvas c(6, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{1, 1, 4, 3};
  EXPECT_TRUE(FillRect(c.dc(), &r, red));
  EXPECT_EQ(c.Ascii({0, 0, 6, 6}, kWhite),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n"
            "......\n");
  RECT empty{3, 3, 3, 5};
  FillRect(c.dc(), &empty, red);  // no pixels
  EXPECT_EQ(c.At(3, 3), kWhite);
  c.Fill(kWhite);
  RECT f{0, 0, 4, 4};
  FrameRect(c.dc(), &f, red);
  EXPECT_EQ(c.Ascii({0, 0, 5, 5}, kWhite), "####.\n#..#.\n#..#.\n####.\n.....\n");
  RECT inv{0, 0, 2, 1};
  InvertRect(c.dc(), &inv);
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(SetPixel(c.dc(), 5, 5, kBlue), kBlue);
  EXPECT_EQ(GetPixel(c.dc(), 5, 5), kBlue);
  EXPECT_EQ(SetPixel(c.dc(), 6, 5, kBlue), CLR_INVALID);  // outside the bitmap
  EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
  DeleteObject(red);
}

// Every width from a pixel to several vector stores, from every start
// within a store's alignment: exactly the rectangle's pixels change.
TEST(GdiFill, FillRectStoresExactlyItsPixelsAtEveryWidth) {
  Canvas c(100, 3);
  HBRUSH red = CreateSolidBrush(kRed);
  for (int left = 0; left < 8; ++left)
    for (int width = 1; width <= 80; ++width) {
      c.Fill(kWhite);
      const RECT r{left, 1, left + width, 2};
      ASSERT_TRUE(FillRect(c.dc(), &r, red));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x) {
          const bool inside = y == 1 && x >= left && x < left + width;
          ASSERT_EQ(c.At(x, y), inside ? kRed : kWhite)
              << "left " << left << ", width " << width << ", pixel " << x << "," << y;
        }
    }
  DeleteObject(red);
}

// Every other pixel of the edge inverted, by (x + y) parity, also for thin
// rectangles and through a clip that cuts the edges; twice removes it.
TEST(GdiFill, DrawFocusRectDotsTheEdgeWithinTheClip) {
  struct Case {
    RECT r;
    const char* picture;
  };
  const Case cases[] = {
      {{0, 0, 6, 4}, "#.#.#.\n.....#\n#.....\n.#.#.#\n"},
      {{1, 1, 5, 2}, "......\n.#.#..\n......\n......\n"},
      {{1, 0, 2, 4}, "......\n.#....\n......\n.#....\n"},
      {{0, 0, 1, 1}, "#.....\n......\n......\n......\n"},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 4, RGB(0, 0, 0));
    DrawFocusRect(canvas.dc(), &c.r);
    EXPECT_EQ(canvas.Ascii({0, 0, 6, 4}, RGB(0, 0, 0)), c.picture)
        << c.r.left << "," << c.r.top << " " << c.r.right << "," << c.r.bottom;
    DrawFocusRect(canvas.dc(), &c.r);
    EXPECT_EQ(canvas.Ascii({0, 0, 6, 4}, RGB(0, 0, 0)), "......\n......\n......\n......\n");
  }
  Canvas clipped(6, 4, RGB(0, 0, 0));
  HRGN half = CreateRectRgn(0, 0, 3, 4);
  SelectClipRgn(clipped.dc(), half);
  const RECT r{0, 0, 6, 4};
  DrawFocusRect(clipped.dc(), &r);
  EXPECT_EQ(clipped.Ascii({0, 0, 6, 4}, RGB(0, 0, 0)), "#.#...\n......\n#.....\n.#....\n");
  DeleteObject(half);
}

TEST(GdiOrigin, ViewportAndWindowOriginsShiftDrawing) {
  Canvas c(8, 8);
  SetViewportOrg(c.dc(), 3, 2);
  EXPECT_EQ(SetWindowOrg(c.dc(), 1, 0), 0u);
  POINT p{1, 0};
  LPtoDP(c.dc(), &p, 1);
  EXPECT_EQ(p, (POINT{3, 2}));
  DPtoLP(c.dc(), &p, 1);
  EXPECT_EQ(p, (POINT{1, 0}));
  SetPixel(c.dc(), 1, 0, kBlack);
  EXPECT_EQ(c.At(3, 2), kBlack);
  RECT box;
  GetClipBox(c.dc(), &box);
  EXPECT_EQ(box, (RECT{-2, -2, 6, 6}));  // the bitmap, in logical units
}

TEST(GdiBlit, SrcAndOfTheComboArrowKeepsTheFace) {
  Canvas face(17, 12, kFace);
  HDC mem = CreateCompatibleDC(face.dc());
  HBITMAP arrow = LoadBitmap(HINSTANCE(), OBM_COMBO);
  ASSERT_TRUE(arrow);
  BITMAP bm;
  ASSERT_EQ(GetObject(arrow, sizeof bm, &bm), int(sizeof bm));
  HBITMAP old = SelectObject(mem, arrow);
  int x = (17 - bm.bmWidth) / 2, y = (12 - bm.bmHeight) / 2;
  BitBlt(face.dc(), x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
  // Only black and the face remain; the arrow's white leaves the face.
  int black = 0;
  for (int yy = 0; yy < 12; ++yy)
    for (int xx = 0; xx < 17; ++xx) {
      COLORREF p = face.At(xx, yy);
      ASSERT_TRUE(p == kFace || p == kBlack) << xx << "," << yy;
      bool inImage = xx >= x && xx < x + bm.bmWidth && yy >= y && yy < y + bm.bmHeight;
      if (p == kBlack) {
        ++black;
        EXPECT_TRUE(inImage);
      }
    }
  EXPECT_GT(black, 10);
  // The tip of the arrow is centred on the image's middle column.
  EXPECT_EQ(face.At(x + bm.bmWidth / 2, y + 3), kBlack);
  EXPECT_EQ(face.At(x + bm.bmWidth / 2 - 1, y + 3), kFace);
  SelectObject(mem, old);
  DeleteObject(arrow);
  DeleteDC(mem);
}

TEST(GdiBlit, RasterOperations) {
  struct Case {
    DWORD rop;
    COLORREF want;
  };
  const COLORREF src = RGB(0x0F, 0xF0, 0x33), dst = RGB(0x55, 0x55, 0xFF),
                 pat = RGB(0x80, 0x01, 0x10);
  const Case cases[] = {
      {SRCCOPY, src},
      {SRCAND, src & dst},
      {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst},
      {NOTSRCCOPY, ~src & 0xFFFFFF},
      {SRCERASE, src & ~dst & 0xFFFFFF},
      {DSTINVERT, ~dst & 0xFFFFFF},
      {PATCOPY, pat},
      {PATINVERT, pat ^ dst},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  Canvas s(3, 3, src);
  for (const Case& c : cases) {
    Canvas d(3, 3, dst);
    HBRUSH b = CreateSolidBrush(pat);
    HBRUSH old = SelectObject(d.dc(), b);
    EXPECT_TRUE(BitBlt(d.dc(), 1, 1, 1, 1, s.dc(), 0, 0, c.rop));
    EXPECT_EQ(d.At(1, 1), c.want) << std::hex << c.rop;
    EXPECT_EQ(d.At(0, 0), dst);
    EXPECT_EQ(d.At(2, 1), dst);
    SelectObject(d.dc(), old);
    DeleteObject(b);
  }
}

TEST(GdiBlit, MonochromeConversionsUseTextAndBkColours) {
  // Mono to colour: white becomes the destination's bk colour, black its
  // text colour.
  const BYTE bits[] = {0xA0, 0x00};  // 1 0 1 0 ... on one row
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC mem = CreateCompatibleDC(HDC());
  HBITMAP old = SelectObject(mem, mono);
  Canvas d(4, 1, kFace);
  SetTextColor(d.dc(), kRed);
  SetBkColor(d.dc(), kBlue);
  BitBlt(d.dc(), 0, 0, 4, 1, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), kBlue);
  EXPECT_EQ(d.At(1, 0), kRed);
  // Colour to mono: the source's bk colour becomes white, the rest black.
  Canvas s(4, 1, kRed);
  SetPixel(s.dc(), 2, 0, kFace);
  SetBkColor(s.dc(), kFace);
  BitBlt(mem, 0, 0, 4, 1, s.dc(), 0, 0, SRCCOPY);
  const platform::Surface* ms = platform::gdi::BitmapSurface(mono);
  EXPECT_EQ(ms->At(0, 0), kBlack);
  EXPECT_EQ(ms->At(2, 0), kWhite);
  // A compatible bitmap of a fresh memory DC is monochrome, as classic.
  HBITMAP c = CreateCompatibleBitmap(mem, 2, 2);
  SelectObject(mem, old);
  HBITMAP c2 = CreateCompatibleBitmap(mem, 2, 2);
  BITMAP bm;
  GetObject(c2, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(c);
  DeleteObject(c2);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST(GdiBlit, OverlappingBlitWithinOneBitmap) {
  Canvas c(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(c.dc(), x, 0, RGB(x, 0, 0));
  BitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, SRCCOPY);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(c.At(x, 0), RGB(x - 1, 0, 0));
}

// ---- The screen ------------------------------------------------------------------------------

class GdiScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = platform::ScreenSurface();
    ASSERT_GE(s.width, 120);
    ASSERT_GE(s.height, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) s.At(x, y) = kFace;
  }
};

TEST_F(GdiScreen, ClipRegionLimitsEveryPrimitive) {
  // A window at (20, 10) whose visible part is two rectangles.
  platform::Region clip(RECT{20, 10, 40, 20});
  clip.Union(RECT{50, 10, 60, 30});
  HDC dc = platform::gdi::CreateScreenDC({20, 10}, clip);
  ASSERT_TRUE(platform::gdi::IsScreenDC(dc));
  auto& screen = platform::ScreenSurface();
  std::uint64_t before = screen.pixelsWritten;
  screen.ClearDirty();
  RECT all{0, 0, 100, 100};
  HBRUSH b = CreateSolidBrush(kRed);
  FillRect(dc, &all, b);
  EXPECT_EQ(screen.pixelsWritten - before, 20u * 10 + 10u * 20);
  EXPECT_EQ(screen.dirty, (RECT{20, 10, 60, 30}));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 20}));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(screen.At(x, y) == kRed, clip.Contains(x, y)) << x << "," << y;
  // Lines and text stop at the clip too.
  MoveToEx(dc, -20, 5, nullptr);
  LineTo(dc, 100, 5);
  EXPECT_EQ(screen.At(19, 15), kFace);
  EXPECT_EQ(screen.At(20, 15), kBlack);
  EXPECT_EQ(screen.At(45, 15), kFace);
  // IntersectClipRect narrows within the system clip; nothing widens it.
  IntersectClipRect(dc, 0, 0, 5, 5);
  HRGN wide = CreateRectRgn(-100, -100, 500, 500);
  ExtSelectClipRgn(dc, wide, RGN_OR);
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(dc, &all, blue);
  EXPECT_EQ(screen.At(65, 15), kFace);
  EXPECT_EQ(screen.At(10, 5), kFace);
  platform::gdi::DestroyScreenDC(dc);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // the handle is dead
  DeleteObject(wide);
  DeleteObject(b);
  DeleteObject(blue);
}

TEST_F(GdiScreen, MemoryBitmapBlittedToTheScreen) {
  platform::Region clip(RECT{0, 0, 120, 80});
  HDC screen = platform::gdi::CreateScreenDC({30, 20}, clip);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 10, 6);
  HBITMAP old = SelectObject(mem, bm);
  ASSERT_TRUE(old);
  RECT r{0, 0, 10, 6};
  HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
  FillRect(mem, &r, white);
  SetPixel(mem, 0, 0, kRed);
  SetPixel(mem, 9, 5, kBlue);
  // Copy the part of the client rectangle the clip box allows.
  BitBlt(screen, 2, 1, 10, 6, mem, 0, 0, SRCCOPY);
  auto& s = platform::ScreenSurface();
  EXPECT_EQ(s.At(32, 21), kRed);
  EXPECT_EQ(s.At(41, 26), kBlue);
  EXPECT_EQ(s.At(31, 21), kFace);
  EXPECT_EQ(s.At(42, 26), kFace);
  // The screen reads back into a bitmap the same way.
  RECT clear{0, 0, 10, 6};
  FillRect(mem, &clear, white);
  BitBlt(mem, 0, 0, 10, 6, screen, 2, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
  // Between two screen DCs the areas may overlap; they move whole.
  HDC other = platform::gdi::CreateScreenDC({33, 22}, clip);  // one pixel right and down
  BitBlt(other, 0, 0, 10, 6, screen, 2, 1, SRCCOPY);
  EXPECT_EQ(s.At(33, 22), kRed);
  EXPECT_EQ(s.At(42, 27), kBlue);
  EXPECT_EQ(s.At(41, 26), kWhite);
  platform::gdi::DestroyScreenDC(other);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  platform::gdi::DestroyScreenDC(screen);
}

}  // namespace
