// The screen: one framebuffer in memory, which a host presents.
#include <cstdlib>

#include "platform/gdi/surface.h"
#include "platform/reset.h"

namespace platform {

namespace {

// A value the size cannot be read from gives the default; the program says
// so (platform::host::SettingProblems), the screen itself stays quiet.
SIZE ScreenSizeFromEnv() {
  const char* e = std::getenv("KV_SCREEN");
  const std::optional<SIZE> s = e && *e ? ParseScreenSize(e) : std::nullopt;
  return s ? *s : kDefaultScreenSize;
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

std::optional<SIZE> ParseScreenSize(std::string_view text) {
  // Digits only: sscanf would take "1024x768junk", " +1024x768" and
  // overflowing numbers.
  int side[2] = {0, 0};
  std::size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    if (i == 1) {
      if (at >= text.size() || text[at] != 'x') return std::nullopt;
      ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
      side[i] = side[i] * 10 + (text[at++] - '0');
    if (at == start || side[i] < kScreenSideMin || side[i] > kScreenSideMax) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return SIZE{side[0], side[1]};
}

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
