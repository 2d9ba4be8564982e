// Drawing objects: selection, deletion rules, the live count, regions, and
// the class library's wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/afx/gdiobj.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_support.h"

using gditest::Canvas;

namespace {

// Every count in this test is compared with the one taken here, so objects that already exist do
// not matter.
TEST(GdiObjects, SelectReturnsPreviousAndSelectedObjectsCannotBeDeleted) {
  int live = platform::gdi::LiveObjectCount();
  HDC dc = CreateCompatibleDC(HDC());
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  // Only the pen adds to the count. The memory DC made after the baseline does not, because DCs
  // have a count of their own.
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live + 1);
  HPEN first = SelectObject(dc, pen);
  EXPECT_EQ(HGDIOBJ(first), GetStockObject(BLACK_PEN));  // the default pen
  EXPECT_FALSE(DeleteObject(pen));                       // still selected
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(SelectObject(dc, first), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);  // a stale handle is nothing
  // A dead handle is refused by both calls, and the failed select leaves the DC with the default
  // pen it got back above.
  EXPECT_FALSE(SelectObject(dc, pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  // Defaults of a new DC.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // A new memory DC holds a 1 x 1 monochrome bitmap until another is selected into it.
  BITMAP bm;
  GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects ignore it
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  // So do the system's own objects, which are not counted either.
  HBRUSH system = CreateSolidBrush(RGB(4, 4, 4));
  // The new brush had raised the count to live + 1. Handing it to the system takes it out again,
  // so the count is back at live although the brush still exists.
  EXPECT_TRUE(platform::gdi::MakeSystemObject(system));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  DeleteObject(system);
  EXPECT_EQ(GetObjectType(system), OBJ_BRUSH);
  // A DC's deletion unselects its objects so they can go.
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  // The brush is left selected on purpose: the DeleteObject after DeleteDC can succeed only if the
  // DC let go of it.
  SelectObject(dc, brush);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
}

TEST(GdiObjects, ABitmapLivesInOneDCAtATime) {
  HDC a = CreateCompatibleDC(HDC()), b = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HBITMAP oldA = SelectObject(a, bm);
  EXPECT_TRUE(oldA);
  // The refused select returns a null handle. Bitmap bm becomes available to b only once a has
  // taken its old bitmap back on the next line.
  EXPECT_FALSE(SelectObject(b, bm));
  SelectObject(a, oldA);
  HBITMAP oldB = SelectObject(b, bm);
  EXPECT_TRUE(oldB);
  // DC b has to give bm up too, since a selected object cannot be deleted.
  SelectObject(b, oldB);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
  DeleteDC(b);
}

TEST(GdiObjects, SaveAndRestoreKeepSelections) {
  int live = platform::gdi::LiveObjectCount();
  HDC dc = CreateCompatibleDC(HDC());
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, red);
  SetTextColor(dc, RGB(1, 1, 1));
  // -1 names the most recent save, here level 1. Restoring it undoes both the brush and the text
  // colour and uses the level up, so asking for level 1 again fails.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  // No explicit unselect is needed here, because the restore has already put the white brush back
  // in place of red.
  EXPECT_TRUE(DeleteObject(red));
  DeleteDC(dc);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
}

TEST(GdiObjects, AThousandPaintsLeakNothing) {
  // Each round does what a self-drawn control's paint does: a memory DC, a
  // compatible bitmap, pens and brushes for this paint alone, a blit.
  Canvas screen(60, 40);
  int live = platform::gdi::LiveObjectCount();
  int dcs = platform::gdi::LiveDCCount();
  HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0x22, "MS Sans Serif");
  for (int i = 0; i < 1000; ++i) {
    HDC mem = CreateCompatibleDC(screen.dc());
    // The bitmap is made compatible with the screen canvas, not with mem: a fresh memory DC holds
    // a monochrome bitmap, and one compatible with it would be monochrome as well.
    HBITMAP bm = CreateCompatibleBitmap(screen.dc(), 60, 40);
    HBITMAP oldBm = SelectObject(mem, bm);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(i & 255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, i & 255, 0));
    HPEN oldPen = SelectObject(mem, pen);
    HBRUSH oldBrush = SelectObject(mem, brush);
    HFONT oldFont = SelectObject(mem, font);
    Rectangle(mem, 0, 0, 60, 40);
    RECT r{0, 0, 60, 40};
    DrawText(mem, "12", -1, &r, 0x25);
    HRGN rgn =
        CreatePolygonRgn(std::array<POINT, 3>{{{0, 40}, {0, 0}, {60, 0}}}.data(), 3, WINDING);
    PtInRegion(rgn, 5, 5);
    BitBlt(screen.dc(), 0, 0, 60, 40, mem, 0, 0, SRCCOPY);
    // All four old objects go back before the deletes, which fail for anything still selected. The
    // asserts then stop the loop at the first round that would leak.
    SelectObject(mem, oldBm);
    SelectObject(mem, oldPen);
    SelectObject(mem, oldBrush);
    SelectObject(mem, oldFont);
    ASSERT_TRUE(DeleteObject(bm));
    ASSERT_TRUE(DeleteObject(pen));
    ASSERT_TRUE(DeleteObject(brush));
    ASSERT_TRUE(DeleteObject(rgn));
    ASSERT_TRUE(DeleteDC(mem));
  }
  // The extra one is the font, which was created after the baseline and is shared by all the
  // rounds.
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live + 1);
  EXPECT_EQ(platform::gdi::LiveDCCount(), dcs);
  DeleteObject(font);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
}

TEST(GdiRegion, PolygonRegionsAndCombining) {
  // The spin button's halves of a 12 x 12 client area: the line-up half
  // (0,h),(0,0),(w,0) and the line-down half (0,h),(w,0),(w,h).
  const POINT up[] = {{0, 12}, {0, 0}, {12, 0}};
  const POINT down[] = {{0, 12}, {12, 0}, {12, 12}};
  HRGN a = CreatePolygonRgn(up, 3, WINDING);
  HRGN b = CreatePolygonRgn(down, 3, WINDING);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(PtInRegion(a, 0, 0));
  EXPECT_TRUE(PtInRegion(a, 11, 0));  // x + y < 12: the line-up half
  EXPECT_FALSE(PtInRegion(a, 12, 0));
  // 5 + 6 = 11 is still below 12, so the point is in the line-up half. For (6, 6) the sum is 12,
  // which puts it in the other half.
  EXPECT_TRUE(PtInRegion(a, 5, 6));
  EXPECT_FALSE(PtInRegion(a, 6, 6));
  EXPECT_TRUE(PtInRegion(b, 6, 6));
  EXPECT_FALSE(PtInRegion(b, 12, 12));  // right and bottom are outside
  // The halves tile the square exactly.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), SIMPLEREGION);
  RECT box;
  GetRgnBox(both, &box);
  EXPECT_EQ(box, (RECT{0, 0, 12, 12}));
  HRGN sq = CreateRectRgn(12, 12, 0, 0);  // corners in any order
  EXPECT_TRUE(EqualRgn(both, sq));
  // Taking the line-up half from the square leaves the line-down half, whose stepped edge needs
  // more than one rectangle. XOR gives the same result below because a lies wholly inside sq.
  EXPECT_EQ(CombineRgn(both, sq, a, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(both, b));
  EXPECT_EQ(CombineRgn(both, sq, a, RGN_XOR), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(both, b));
  // After the shift, (106, 6) is the former (6, 6), which belongs to b.
  OffsetRgn(both, 100, 0);
  EXPECT_TRUE(PtInRegion(both, 106, 6));
  // The probe's pixels run from 0 to 2 each way, so their largest x + y is 4: all of it is in a
  // and none in b.
  RECT probe{0, 0, 3, 3};
  EXPECT_TRUE(RectInRegion(a, &probe));
  EXPECT_FALSE(RectInRegion(b, &probe));
  EXPECT_EQ(CombineRgn(both, a, HRGN(), RGN_OR), ERROR);
  for (HRGN r : {a, b, both, sq}) EXPECT_TRUE(DeleteObject(r));
}

// Every mode of CombineRgn and ExtSelectClipRgn on a = [0, 4) and b = [2, 6)
// of one row, read at x = 1, 3 and 5; a mode that is none of them is refused
// and changes nothing.
TEST(GdiRegion, EachCombineModeAndNoOther) {
  struct Case {
    int mode;
    int combined;      // CombineRgn's answer
    const char* row;   // the combined region at x = 1, 3, 5
    const char* clip;  // the clip a combined with b by ExtSelectClipRgn
  } cases[] = {
      {RGN_AND, SIMPLEREGION, ".#.", ".#."},  {RGN_OR, SIMPLEREGION, "###", "###"},
      {RGN_XOR, COMPLEXREGION, "#.#", "#.#"}, {RGN_DIFF, SIMPLEREGION, "#..", "#.."},
      {RGN_COPY, SIMPLEREGION, "##.", ".##"}, {0, ERROR, "...", "##."},
      {RGN_COPY + 1, ERROR, "...", "##."},
  };
  const auto read = [](auto inside) {
    std::string row;
    for (int x : {1, 3, 5}) row += inside(x) ? '#' : '.';
    return row;
  };
  HRGN a = CreateRectRgn(0, 0, 4, 1);
  HRGN b = CreateRectRgn(2, 0, 6, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.combined);
    EXPECT_EQ(read([&](int x) { return PtInRegion(out, x, 0); }), c.row);
    DeleteObject(out);

    Canvas canvas(8, 1);
    SelectClipRgn(canvas.dc(), a);
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc(), b, c.mode) == ERROR, c.combined == ERROR);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 8, 1};
    FillRect(canvas.dc(), &all, red);
    DeleteObject(red);
    EXPECT_EQ(read([&](int x) { return canvas.At(x, 0) == RGB(255, 0, 0); }), c.clip);
  }
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiRegion, SelectClipRgnLimitsDrawing) {
  Canvas c(10, 10);
  // The triangle holds the pixels with x + y < 10, so (1, 1) is painted and (8, 8), with a sum of
  // 16, stays white.
  HRGN tri = CreatePolygonRgn(std::array<POINT, 3>{{{0, 10}, {0, 0}, {10, 0}}}.data(), 3, WINDING);
  EXPECT_EQ(SelectClipRgn(c.dc(), tri), COMPLEXREGION);
  DeleteObject(tri);  // the DC keeps a copy
  RECT all{0, 0, 10, 10};
  FillRect(c.dc(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.At(8, 8), RGB(255, 255, 255));
  RECT box;
  GetClipBox(c.dc(), &box);
  // The clip box is the bounding rectangle of the clip, so it spans the whole canvas although the
  // triangle covers only about half of it.
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  // A null region removes the clip. With columns 0 to 4 then excluded, (1, 1) keeps the black of
  // the first fill while (8, 8) turns grey.
  SelectClipRgn(c.dc(), HRGN());
  ExcludeClipRect(c.dc(), 0, 0, 5, 10);
  FillRect(c.dc(), &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.At(8, 8), RGB(128, 128, 128));
}

TEST(GdiRect, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{5, 5, 10, 10}));
  RECT c{10, 0, 20, 10};  // touches a's excluded right edge
  EXPECT_FALSE(IntersectRect(&out, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &c));
  EXPECT_EQ(out, (RECT{0, 0, 20, 10}));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  // From {0, 0, 20, 10} the offset gives {1, 2, 21, 12}. Inflating by (1, -1) then widens it by
  // one on the left and right and trims one from the top and bottom.
  OffsetRect(&out, 1, 2);
  InflateRect(&out, 1, -1);
  EXPECT_EQ(out, (RECT{0, 3, 22, 11}));
  SetRectEmpty(&out);
  EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{}.data()));
}

// ---- The class library ---------------------------------------------------------------------

TEST(GdiClasses, ObjectsDeleteTheirHandlesAndSelectReturnsWrappers) {
  int live = platform::gdi::LiveObjectCount();
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  {
    // The inner scope makes the destructors run before the count is checked. Both wrappers must be
    // unselected by then, or their handles could not be deleted.
    CPen pen(PS_SOLID, 1, RGB(1, 1, 1));
    CBrush brush(RGB(2, 2, 2));
    EXPECT_EQ(platform::gdi::LiveObjectCount(), live + 2);
    CPen* oldPen = dc.SelectObject(&pen);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_EQ(HGDIOBJ(*oldPen), GetStockObject(BLACK_PEN));
    CBrush* oldBrush = dc.SelectObject(&brush);
    // Selecting the old objects back returns the bound objects themselves.
    EXPECT_EQ(dc.SelectObject(oldPen), &pen);
    EXPECT_EQ(dc.SelectObject(oldBrush), &brush);
    EXPECT_EQ(CPen::FromHandle(pen), &pen);
  }
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  {
    CBitmap bm;
    ASSERT_TRUE(bm.LoadOEMBitmap(OBM_COMBO));
    BITMAP info;
    bm.GetBitmap(&info);
    EXPECT_GT(info.bmWidth, 4);
    EXPECT_GT(info.bmHeight, 3);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    CBitmap* old = mem.SelectObject(&bm);
    ASSERT_NE(old, nullptr);
    // bm is unselected before the scope ends, so that its destructor can delete the bitmap.
    mem.SelectObject(old);
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 4, 4));
    EXPECT_TRUE(rgn.PtInRegion(3, 3));
    // x = 4 is the region's right edge, which is excluded.
    EXPECT_FALSE(rgn.PtInRegion(CPoint(4, 3)));
  }
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  // A temporary wrapper goes when its handle does.
  HBRUSH raw = CreateSolidBrush(RGB(3, 3, 3));
  CBrush* temp = CBrush::FromHandle(raw);
  EXPECT_EQ(HGDIOBJ(*temp), HGDIOBJ(raw));
  // Asking again while the handle lives returns the same temporary. It must not be used after the
  // DeleteObject that follows.
  EXPECT_EQ(CBrush::FromHandle(raw), temp);
  ::DeleteObject(raw);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  CDC* tmpDC = CDC::FromHandle(dc.m_hDC);
  EXPECT_EQ(tmpDC, &dc);  // a bound DC is its own wrapper
}

}  // namespace
