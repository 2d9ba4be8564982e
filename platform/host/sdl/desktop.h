// What both display hosts (SDL's and the X11 one) do alike with the
// program's windows and settings: the title for the desktop's window, a
// log-off, letting go of held keys, the scale, and the counters.
#pragma once

#include <memory>
#include <string>

#include "platform/host/atspi/bridge.h"
#include "platform/host/sdl/sdl_host.h"

namespace platform::sdl::desktop {

// The text of the active top-level window, else of the first one, in UTF-8.
std::string Title();
// WM_QUERYENDSESSION to each visible top-level window; when none says no,
// WM_CLOSE to each: the program ends through its own shut-down.
void LogOff();
// The desktop took the keyboard: the modifiers held go up, and a lone Alt
// no longer opens the menu.
void ReleaseKeys();
// KV_SCALE when it names a scale; else `fromDisplay`, with a line for the
// user in *note when KV_SCALE is set but no scale.
int ChooseScale(int fromDisplay, std::string* note);
// The scale for a display of `dpi` (96 a step) whose usable area is
// usableW x usableH, for a screen of w x h: never larger than the display,
// never above kMaxScale.
int ScaleForDisplay(float dpi, int usableW, int usableH, int w, int h);
// `scale` lowered until a screen of w x h fits usableW x usableH (and X's
// 16-bit coordinates), with a line for the user in *note when it was.
int FitScale(int scale, int usableW, int usableH, int w, int h, std::string* note);
// a / b rounded towards minus infinity.
int FloorDiv(int a, int b);
// The accessibility bridge, when a screen reader may listen (or
// KV_ACCESSIBILITY asks); a line on stderr when asked for but not possible.
std::unique_ptr<platform::atspi::Bridge> StartAccessibility();
// The open display host's counters (CurrentStats gives a copy).
Stats& LiveStats();

}  // namespace platform::sdl::desktop
