// A 32-bit pixel surface: the screen framebuffer and memory bitmaps alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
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
  // Bounding box of the pixels stored since a host last cleared it (empty
  // when nothing changed), so a display host uploads only what changed.
  RECT dirty{};

  void MarkDirty(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) {
      dirty = r;
      return;
    }
    if (r.left < dirty.left) dirty.left = r.left;
    if (r.top < dirty.top) dirty.top = r.top;
    if (r.right > dirty.right) dirty.right = r.right;
    if (r.bottom > dirty.bottom) dirty.bottom = r.bottom;
  }
  void ClearDirty() { dirty = RECT{}; }

  Surface() = default;
  Surface(int w, int h, COLORREF fill = 0) : width(w), height(h), pixels(Index(0, h), fill) {}
  COLORREF At(int x, int y) const { return pixels[Index(x, y)]; }
  COLORREF& At(int x, int y) { return pixels[Index(x, y)]; }
  // Callers keep x and y within the surface (see Contains), so both are
  // non-negative here.
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The one screen of the platform, made on first use at the size KV_SCREEN
// gives (WIDTHxHEIGHT), else 640 x 480, in the desktop colour. Windows draw
// on it through screen DCs; a host presents it.
Surface& ScreenSurface();
SIZE ScreenSize();

// What KV_SCREEN accepts: "WIDTHxHEIGHT" in decimal digits, each side from
// kScreenSideMin to kScreenSideMax, nothing else. Anything else (and unset)
// gives kDefaultScreenSize; ParseScreenSize says which.
inline constexpr int kScreenSideMin = 64;
inline constexpr int kScreenSideMax = 8192;
inline constexpr SIZE kDefaultScreenSize{640, 480};
std::optional<SIZE> ParseScreenSize(std::string_view text);

namespace gdi {
// Replaces the screen with a fresh one of that size in the desktop colour,
// all of it marked as changed.
void NewScreen(SIZE size);
// The colour a fresh screen starts in; the window system keeps it the
// desktop colour (COLOR_BACKGROUND).
void SetScreenColor(COLORREF color);
}  // namespace gdi

}  // namespace platform
