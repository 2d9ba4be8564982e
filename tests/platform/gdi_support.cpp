/*
 * Gives the drawing tests a 32-bit memory bitmap to paint on through a DC and to read back from
 * the bitmap's surface, pixel by pixel or as rows of text. Both classes save what they displace
 * with SelectObject and put it back before deleting their own objects, because a GDI object should
 * not be deleted while it is selected.
 */
#include "tests/platform/gdi_support.h"

namespace gditest {

Canvas::Canvas(int w, int h, COLORREF fill) {
  dc_ = CreateCompatibleDC(HDC());
  bitmap_ = CreateBitmap(w, h, 1, 32, nullptr);
  old_ = SelectObject(dc_, bitmap_);
  // Must come after the selection: Fill takes its size from bitmap_ and paints through dc_.
  Fill(fill);
}

Canvas::~Canvas() {
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

PenAndBrush::PenAndBrush(HDC dc, COLORREF pen, COLORREF brush)
    : dc_(dc), pen_(CreatePen(PS_SOLID, 1, pen)), brush_(CreateSolidBrush(brush)) {
  oldPen_ = SelectObject(dc_, pen_);
  oldBrush_ = SelectObject(dc_, brush_);
}

PenAndBrush::~PenAndBrush() {
  SelectObject(dc_, oldPen_);
  SelectObject(dc_, oldBrush_);
  DeleteObject(pen_);
  DeleteObject(brush_);
}

const platform::Surface& Canvas::surface() const {
  return *platform::gdi::BitmapSurface(bitmap_);
}

COLORREF Canvas::At(int x, int y) const {
  return surface().At(x, y);
}

void Canvas::Fill(COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, surface().width, surface().height};
  FillRect(dc_, &r, b);
  DeleteObject(b);
}

std::string Canvas::Ascii(const RECT& rect, COLORREF background) const {
  std::string out;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) out += At(x, y) == background ? '.' : '#';
    out += '\n';
  }
  return out;
}

}  // namespace gditest
