// The host switch and presenting the screen; the screen's size.
#include "platform/win/internal.h"

namespace {
platform::Host* g_host = nullptr;  // null: headless, the screen stays in memory
}

void platform::SetHost(Host* host) {
  g_host = host;
}
platform::Host* platform::CurrentHost() {
  return g_host;
}

void platform::PresentScreen() {
  Surface& s = ScreenSurface();
  if (s.dirty.right <= s.dirty.left || s.dirty.bottom <= s.dirty.top) return;
  if (g_host) g_host->Present(s, s.dirty);
  s.ClearDirty();
}

void platform::SetScreenSize(int width, int height) {
  using namespace platform::win;
  if (width < 1 || height < 1) return;
  gdi::NewScreen(SIZE{width, height});
  if (Window* d = Get(Windows().desktop)) {
    d->rect = {0, 0, width, height};
    d->client = d->rect;
  }
  InvalidateScreen(Region(RECT{0, 0, width, height}));
}
