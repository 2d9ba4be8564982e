// Helpers of the drawing tests: colour memory canvases and pixel dumps.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gditest {

// The colours the drawing tests paint with.
namespace colours {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);  // the button face
}  // namespace colours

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

// A solid pen and a solid brush selected into a DC for a scope, then put
// back and deleted.
class PenAndBrush {
 public:
  PenAndBrush(HDC dc, COLORREF pen, COLORREF brush);
  ~PenAndBrush();
  PenAndBrush(const PenAndBrush&) = delete;
  PenAndBrush& operator=(const PenAndBrush&) = delete;

 private:
  HDC dc_{};
  HPEN pen_{};
  HBRUSH brush_{};
  HPEN oldPen_{};
  HBRUSH oldBrush_{};
};

}  // namespace gditest
