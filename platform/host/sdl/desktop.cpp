/*
 * Gives a display host its window title, shut-down, key release, scale and accessibility bridge.
 * Title and LogOff each take a fresh list of visible, unowned windows. ScaleForDisplay derives a
 * scale from the display, ChooseScale lets KV_SCALE override it, and FitScale lowers one that is
 * too large, reporting through *note instead of failing.
 */
#include "platform/host/sdl/desktop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/controls/frame.h"
#include "platform/cp1252.h"
#include "platform/host/record.h"
#include "platform/host/select.h"
#include "platform/win/winapi.h"

namespace platform::sdl::desktop {

namespace {
BOOL CollectTopLevel(HWND h, LPARAM lp) {
  auto* v = reinterpret_cast<std::vector<HWND>*>(lp);
  if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) v->push_back(h);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> tops;
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
  return tops;
}
}  // namespace

std::string Title() {
  HWND active = GetActiveWindow();
  const std::vector<HWND> tops = TopLevelWindows();
  // An owned active window, such as a dialog's pop-up, does not name the desktop's window; the
  // first unowned one does.
  HWND h = active && !GetWindow(active, GW_OWNER) ? active : (tops.empty() ? HWND() : tops.front());
  char buf[256] = "";
  if (h) GetWindowText(h, buf, sizeof buf);
  std::string t = platform::cp1252::ToUtf8(buf);
  return t.empty() ? std::string("Korvel controls") : t;
}

void LogOff() {
  const std::vector<HWND> tops = TopLevelWindows();
  // All windows must agree before one is closed, so a refusal leaves them all open. IsWindow is
  // needed because handlers run by SendMessage can destroy windows still on the list.
  for (HWND h : tops)
    if (IsWindow(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) return;  // one says no
  platform::record::Closed();
  for (HWND h : tops)
    if (IsWindow(h)) PostMessage(h, WM_CLOSE, 0, 0);
}

void ReleaseKeys() {
  platform::frame::ForgetAltKey();
  for (UINT vk : {VK_MENU, VK_SHIFT, VK_CONTROL})
    if (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) platform::input::Key(vk, false);
  platform::frame::ForgetAltKey();
}

int ChooseScale(int fromDisplay, std::string* note) {
  const char* asked = std::getenv("KV_SCALE");
  if (asked && *asked) {
    int v = 0;
    const char* end = asked + std::strlen(asked);
    const auto [at, ec] = std::from_chars(asked, end, v);
    // The whole text must be used up: "2x" stops at the x and is refused.
    if (ec == std::errc() && at == end && v >= 1 && v <= kMaxScale) return v;
    if (note)
      *note = "KV_SCALE=" + platform::host::Printable(asked) +
              " is not a scale (a whole number 1-" + std::to_string(kMaxScale) + "); using " +
              std::to_string(fromDisplay) + ", from the display";
  }
  return fromDisplay;
}

int ScaleForDisplay(float dpi, int usableW, int usableH, int w, int h) {
  // At 144 dpi, 1.5 rounds to 2; a 1000x700 screen would then be 2000 wide, so a usable width of
  // 1920 brings it back to 1.
  int scale =
      dpi > 0
          ? static_cast<int>(std::clamp(std::lround(dpi / 96.0f), 1l, static_cast<long>(kMaxScale)))
          : 1;
  if (usableW > 0 && usableH > 0)
    while (scale > 1 && (w * scale > usableW || h * scale > usableH)) --scale;
  return scale;
}

int FitScale(int scale, int usableW, int usableH, int w, int h, std::string* note) {
  // A window side past 32767 wraps the coordinates of X's events.
  constexpr int kMostSide = 32767;
  const int asked = std::clamp(scale, 1, kMaxScale);
  // An unknown area leaves only the coordinate limit.
  if (usableW <= 0 || usableH <= 0) usableW = usableH = kMostSide;
  usableW = std::min(usableW, kMostSide), usableH = std::min(usableH, kMostSide);
  int fit = asked;
  while (fit > 1 && (w * fit > usableW || h * fit > usableH)) --fit;
  if (fit == asked || !note) return fit;
  const char* set = std::getenv("KV_SCALE");
  const std::string who = set && std::to_string(asked) == set ? "KV_SCALE=" + std::string(set)
                                                              : "scale " + std::to_string(asked);
  // Text already in the note is kept in front.
  if (!note->empty()) *note += "; ";
  *note += who + " makes a window of " + std::to_string(w * asked) + "x" +
           std::to_string(h * asked) + ", larger than the display's " + std::to_string(usableW) +
           "x" + std::to_string(usableH) + "; using " + std::to_string(fit);
  return fit;
}

int FloorDiv(int a, int b) {
  // b must be positive. Plain division cuts towards zero, so -1 / 3 would give 0; here -((1 + 3 -
  // 1) / 3) gives -1, which keeps a point just left of the origin out of pixel 0.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::unique_ptr<platform::atspi::Bridge> StartAccessibility() {
  std::string note;
  auto bridge = platform::atspi::Bridge::StartIfWanted(&note);
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, note.c_str());
  return bridge;
}

}  // namespace platform::sdl::desktop
