// The screen and the headless host: the framebuffer lives in memory only.
#include <cstdio>
#include <cstdlib>

#include "platform/win/internal.h"

using namespace platform::win;

namespace platform::win {
// Keeps the framebuffer and the current host in one static Screen. ScreenSurface makes the
// framebuffer on first use, drawing marks changed pixels on it, and PresentScreen hands the
// changed box to the host. SetScreenSize and ResetForTests replace the framebuffer through
// FreshScreen and then bring the desktop window to the same size.
void ResetServices();
}

namespace {

// Both sides must be read and lie within 64 to 8192, else 640 x 480 is used: "32x600" gives the
// default.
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
  platform::Surface surface;
  bool made = false;
  platform::Host* host = nullptr;
};
Screen& Scr() {
  static Screen s;
  return s;
}

// Assigns into the same Surface object, so references from ScreenSurface stay valid while its old
// pixels are dropped. All of it is marked dirty, so the next PresentScreen covers the full screen.
void FreshScreen(SIZE s) {
  Screen& sc = Scr();
  sc.surface = platform::Surface(s.cx, s.cy, GetSysColor(COLOR_BACKGROUND));
  sc.surface.MarkDirty(RECT{0, 0, s.cx, s.cy});
  sc.made = true;
}

}  // namespace

platform::Surface& platform::ScreenSurface() {
  Screen& sc = Scr();
  if (!sc.made) FreshScreen(ScreenSizeFromEnv());
  return sc.surface;
}

SIZE platform::ScreenSize() {
  Surface& s = ScreenSurface();
  return {s.width, s.height};
}

void platform::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) return;
  FreshScreen(SIZE{width, height});
  if (Window* d = Get(S().desktop)) {
    // The desktop window must match the new framebuffer before the whole screen is invalidated.
    d->rect = {0, 0, width, height};
    d->client = d->rect;
  }
  InvalidateScreen(Region(RECT{0, 0, width, height}));
}

void platform::PresentScreen() {
  Surface& s = ScreenSurface();
  if (s.dirty.right <= s.dirty.left || s.dirty.bottom <= s.dirty.top) return;
  if (Scr().host) Scr().host->Present(s, s.dirty);
  // Cleared after Present has had the box, and also when no host is set.
  s.ClearDirty();
}

// The host is only stored, not owned, so it must outlive its use here; null detaches it.
void platform::SetHost(Host* host) {
  Scr().host = host;
}
platform::Host* platform::CurrentHost() {
  return Scr().host;
}

void platform::ResetForTests() {
  EnsureInit();
  State& s = S();
  // Top-level windows first (each takes its children and owned pop-ups along).
  for (int guard = 0; guard < 100000; ++guard) {
    Window* d = Get(s.desktop);
    if (!d || d->children.empty()) break;
    HWND t = d->children.back();
    if (!DestroyWindow(t) || Valid(t)) {
      // A window that refuses to die is dropped from the tree.
      if (Window* d2 = Get(s.desktop)) d2->children.pop_back();
    }
  }
  // Input and queue state is cleared after the windows are gone, since destroying them can still
  // post messages or move the focus.
  s.queue.clear();
  s.quitPending = false;
  s.quitCode = 0;
  s.timers.clear();
  s.focus = HWND();
  s.focusPending = false;
  s.capture = HWND();
  s.active = HWND();
  s.pointer = POINT{};
  for (int i = 0; i < 256; ++i)
    s.keyDown[i] = s.keyToggled[i] = s.syncKeyDown[i] = s.syncKeyToggled[i] = false;
  s.lastClickHwnd = HWND();
  s.lastClickButton = -1;
  s.lastClickWasDouble = false;
  clock::UseVirtual(0);
  ResetServices();
  // Read again, so a size given to SetScreenSize does not outlast the reset.
  const SIZE size = ScreenSizeFromEnv();
  FreshScreen(size);
  if (Window* d = Get(s.desktop)) {
    d->rect = {0, 0, size.cx, size.cy};
    d->client = d->rect;
    d->update.Clear();
    d->erase = false;
  }
  s.paintLog.clear();
  s.beeps.clear();
  // Loops over a copy, so a handler may register others without upsetting the iteration.
  for (auto h : std::vector<void (*)()>(s.resetHandlers)) h();
  RunIdleHandlers();
}
