// A 32-bit pixel surface: the screen framebuffer and memory bitmaps alike.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row-major, 0x00BBGGRR
  // Every pixel a drawing call stores here is counted, so paint records can
  // report what a window wrote.
  std::uint64_t pixelsWritten = 0;

  Surface() = default;
  Surface(int w, int h, COLORREF fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  COLORREF At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  COLORREF& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The one screen of the platform (owned by the window system).
Surface& ScreenSurface();

}  // namespace platform
