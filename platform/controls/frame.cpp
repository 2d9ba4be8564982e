#include "platform/controls/frame.h"

#include "platform/win/nonclient.h"
#include "platform/win/winapi.h"

namespace platform::frame {

namespace {
RECT OnScreen(HWND hwnd, RECT part) {
  if (part.Empty()) return RECT{};
  RECT w;
  GetWindowRect(hwnd, &w);
  return {w.left + part.left, w.top + part.top, w.left + part.right, w.top + part.bottom};
}
}  // namespace

RECT CaptionRect(HWND hwnd) {
  return OnScreen(hwnd, platform::win::FramePartsOf(hwnd).caption);
}
RECT TitleRect(HWND hwnd) {
  return OnScreen(hwnd, platform::win::FramePartsOf(hwnd).title);
}
RECT SysMenuBoxRect(HWND hwnd) {
  return OnScreen(hwnd, platform::win::FramePartsOf(hwnd).sysBox);
}
RECT MinimizeBoxRect(HWND hwnd) {
  return OnScreen(hwnd, platform::win::FramePartsOf(hwnd).minBox);
}
RECT MenuBarRect(HWND hwnd) {
  return OnScreen(hwnd, platform::win::FramePartsOf(hwnd).menuBar);
}

RECT IconRect(HWND hwnd) {
  if (!IsIconic(hwnd)) return RECT{};
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

RECT IconTitleRect(HWND hwnd) {
  return platform::win::IconTitleRect(hwnd);
}

}  // namespace platform::frame
