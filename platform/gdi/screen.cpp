// The screen: one framebuffer in memory, which a host presents.
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/surface.h"
#include "platform/reset.h"

namespace platform {

namespace {

SIZE ScreenSizeFromEnv() {
  SIZE s{640, 480};
  if (const char* e = std::getenv("KV_SCREEN")) {
    int w = 0, h = 0;
    if (std::sscanf(e, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192)
      s = {w, h};
  }
  return s;
}

struct Screen {
  Surface surface;
  bool made = false;
  COLORREF color = RGB(192, 192, 192);  // the classic scheme's desktop
};
Screen& Scr() {
  static Screen s;
  return s;
}

// A reset brings the screen back to the size the environment asks for.
void ResetScreen() {
  gdi::NewScreen(ScreenSizeFromEnv());
}
const bool kResetRegistered = (AddResetHandler(&ResetScreen, ResetStage::kScreen), true);

}  // namespace

Surface& ScreenSurface() {
  Screen& sc = Scr();
  if (!sc.made) gdi::NewScreen(ScreenSizeFromEnv());
  return sc.surface;
}

SIZE ScreenSize() {
  Surface& s = ScreenSurface();
  return {s.width, s.height};
}

void gdi::NewScreen(SIZE size) {
  Screen& sc = Scr();
  sc.surface = Surface(size.cx, size.cy, sc.color);
  sc.surface.MarkDirty(RECT{0, 0, size.cx, size.cy});
  sc.made = true;
}

void gdi::SetScreenColor(COLORREF color) {
  Scr().color = color;
}

}  // namespace platform
