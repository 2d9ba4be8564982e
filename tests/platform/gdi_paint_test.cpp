// Paint contexts of real windows: BeginPaint clips to the update region,
// double-buffered paints copy only what they must, and nothing leaks.
#include <gtest/gtest.h>

#include "platform/afx/gdiobj.h"
#include "platform/api.h"
#include "platform/gdi/png.h"
#include "platform/win/system.h"
#include "tests/fixtures/robot.h"
#include "tests/platform/gdi_support.h"

namespace {

using namespace gditest::colours;

RECT g_clipBox;  // what the last paint saw

// Paints the whole client area red, in the calendar's manner: into a
// bitmap of the client size, then one copy of the clip box.
LRESULT BufferedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  GetClipBox(dc, &g_clipBox);
  RECT client;
  GetClientRect(hwnd, &client);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HBITMAP old = SelectObject(mem, bm);
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(mem, &client, red);
  RECT copy;
  IntersectRect(&copy, &client, &g_clipBox);
  BitBlt(dc, copy.left, copy.top, copy.right - copy.left, copy.bottom - copy.top, mem, copy.left,
         copy.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(red);
  DeleteObject(bm);
  DeleteDC(mem);
  EndPaint(hwnd, &ps);
  return 0;
}

class GdiPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetForTests();
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc;
      wc.lpfnWndProc = BufferedProc;
      wc.lpszClassName = "GdiBufferedTest";
      ASSERT_TRUE(RegisterClass(&wc));
      registered = true;
    }
    hwnd_ = CreateWindow("GdiBufferedTest", "", WS_POPUP | WS_VISIBLE, 100, 50, 80, 60, HWND(),
                         HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd_);
    platform::PumpUntilIdle();
  }
  void TearDown() override { DestroyWindow(hwnd_); }
  HWND hwnd_{};
};

TEST_F(GdiPaint, APaintOfOneRectangleWritesNothingOutsideIt) {
  auto& screen = platform::ScreenSurface();
  // Paint the window face-coloured behind the window system's back, so
  // that what the next paint touches shows.
  for (int y = 50; y < 110; ++y)
    for (int x = 100; x < 180; ++x) screen.At(x, y) = kFace;
  const platform::Surface before = screen;
  platform::ClearPaintLog();
  RECT cell{10, 20, 37, 38};  // a calendar cell, client coordinates
  InvalidateRect(hwnd_, &cell, TRUE);
  UpdateWindow(hwnd_);
  ASSERT_EQ(platform::PaintLog().size(), 1u);
  EXPECT_EQ(platform::PaintLog()[0].pixels, 27u * 18u);
  EXPECT_EQ(g_clipBox, cell);
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      bool inCell = x >= 110 && x < 137 && y >= 70 && y < 88;
      ASSERT_EQ(screen.At(x, y), inCell ? kRed : before.At(x, y)) << x << "," << y;
    }
  std::string error;
  EXPECT_TRUE(platform::WritePng(screen, RECT{90, 40, 190, 120},
                                 kvtest::TestOutputPath("gdi_paint_cell.png"), &error))
      << error;
}

TEST_F(GdiPaint, AThousandPaintsLeaveNoObjectBehind) {
  int live = platform::gdi::LiveObjectCount();
  int dcs = platform::gdi::LiveDCCount();
  for (int i = 0; i < 1000; ++i) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }
  EXPECT_EQ(platform::gdi::LiveObjectCount(), live);
  EXPECT_EQ(platform::gdi::LiveDCCount(), dcs);
}

TEST_F(GdiPaint, ClientDCDrawsInTheClientArea) {
  auto& screen = platform::ScreenSurface();
  RECT wr, cr;
  ASSERT_TRUE(platform::WindowScreenRects(hwnd_, &wr, &cr));
  HDC dc = GetDC(hwnd_);
  ASSERT_TRUE(platform::gdi::IsScreenDC(dc));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), screen.width);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{0, 0, cr.right - cr.left, cr.bottom - cr.top}));
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  EXPECT_EQ(screen.At(cr.left, cr.top), RGB(1, 2, 3));
  POINT p{0, 0};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{0, 0}));  // device units are client pixels
  ReleaseDC(hwnd_, dc);
}

}  // namespace
