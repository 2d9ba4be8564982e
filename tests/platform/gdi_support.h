// Helpers of the drawing tests: colour memory canvases and pixel dumps.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gditest {

// A memory DC with a colour bitmap selected, filled with `fill`.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF At(int x, int y) const;
  const platform::Surface& surface() const;
  // The picture as rows of characters: '#' for ink (any colour other than
  // `background`), '.' for background, within rect.
  std::string Ascii(const RECT& rect, COLORREF background) const;
  void Fill(COLORREF c);

 private:
  HDC dc_{};
  HBITMAP bitmap_{};
  HBITMAP old_{};
};

}  // namespace gditest
