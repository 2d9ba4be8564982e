// A new bitmap may take the buffer of a deleted one of its size; whatever
// the first drawing call is, the bitmap must behave as freshly black, the
// old picture never showing through.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kW = 120, kH = 60;  // large enough to be kept for reuse

// Leaves a deleted bitmap of kW x kH full of a bright picture behind.
void LeaveABrightBuffer() {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(kW, kH, 1, 32, nullptr);
  HBITMAP old = SelectObject(dc, bm);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, kW, kH};
  FillRect(dc, &all, red);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteDC(dc);
  ASSERT_TRUE(DeleteObject(bm));
}

std::vector<COLORREF> Pixels(HBITMAP bm) {
  const platform::Surface* s = platform::gdi::BitmapSurface(bm);
  return s ? s->pixels : std::vector<COLORREF>{};
}

// Runs `step` on a new kW x kH bitmap and returns its pixels; `reused`
// makes the bitmap right after a bright one of the same size went.
std::vector<COLORREF> Draw(const std::function<void(HDC)>& step, bool reused) {
  HBITMAP bm;
  if (reused) {
    LeaveABrightBuffer();
    bm = CreateBitmap(kW, kH, 1, 32, nullptr);
  } else {
    std::vector<COLORREF> black(std::size_t(kW) * kH, 0);
    bm = CreateBitmap(kW, kH, 1, 32, black.data());  // every pixel stored
  }
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP old = SelectObject(dc, bm);
  step(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  std::vector<COLORREF> px = Pixels(bm);
  DeleteObject(bm);
  return px;
}

TEST(GdiBitmapReuse, AReusedBufferReadsAsANewBlackBitmap) {
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  const std::vector<std::pair<const char*, std::function<void(HDC)>>> steps = {
      {"nothing", [](HDC) {}},
      {"part fill",
       [&](HDC dc) {
         RECT r{10, 5, 50, 30};
         FillRect(dc, &r, blue);
       }},
      {"two fills then a line",
       [&](HDC dc) {
         RECT a{0, 0, kW, 20}, b{0, 40, kW, kH};
         FillRect(dc, &a, blue);
         FillRect(dc, &b, blue);
         SelectObject(dc, green);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, kW, kH);
         SelectObject(dc, GetStockObject(BLACK_PEN));
       }},
      {"whole rectangle then pixels",
       [&](HDC dc) {
         SelectObject(dc, blue);
         SelectObject(dc, green);
         Rectangle(dc, 0, 0, kW, kH);
         SetPixel(dc, 3, 3, RGB(9, 9, 9));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         SelectObject(dc, GetStockObject(BLACK_PEN));
       }},
      {"rectangle inside",
       [&](HDC dc) {
         SelectObject(dc, blue);
         Rectangle(dc, 20, 10, 60, 40);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       }},
      {"inverted part", [](HDC dc) { PatBlt(dc, 5, 5, 30, 30, DSTINVERT); }},
      {"text",
       [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         SetTextColor(dc, RGB(255, 255, 255));
         TextOut(dc, 2, 2, "Reuse", 5);
       }},
      {"copied within itself", [](HDC dc) { BitBlt(dc, 40, 20, 40, 30, dc, 0, 0, SRCCOPY); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    const std::vector<COLORREF> want = Draw(step, false);
    const std::vector<COLORREF> got = Draw(step, true);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
  }
  // Reading through GetPixel, before any drawing, sees black too.
  LeaveABrightBuffer();
  HBITMAP bm = CreateBitmap(kW, kH, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, kW / 2, kH / 2), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteObject(blue);
  DeleteObject(green);
}

}  // namespace
