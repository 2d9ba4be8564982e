// The display host: the platform's screen in a real window on the user's
// desktop, scaled by a whole factor so its pixels stay crisp, with
// the pointer, the buttons, the keyboard, typed text, the clipboard and the
// beep of the desktop.
//
// Scale: KV_SCALE (1..8) when set, else from the display's DPI (96 DPI per
// step), never larger than the display. Closing the window closes the
// program's top-level windows as a log-off would (WM_QUERYENDSESSION, then
// WM_CLOSE), so the program ends through its own shut-down. When the X
// server goes away, the program ends at once: "PROGRAM: the display went
// away" on stderr, exit code kDisplayLostExitCode, no exit handlers (they
// would wait on the dead connection).
//
// The program's stderr stays its own: SDL's log and the sound library's
// complaints are dropped unless KV_DEBUG is set, and a machine without a
// sound device has no beep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/system.h"

namespace platform::sdl {

inline constexpr int kMaxScale = 8;
inline constexpr int kDisplayLostExitCode = 4;

// Opens the window for the current screen size: on X the X11 host
// (platform/host/x11/x11_host.h), elsewhere, when KV_HOST=sdl asks or where
// the X11 one cannot open, SDL2's. Null, with the reason in *error, when
// neither can open a display. When KV_SCALE is set but no
// scale, the host opens at the display's and says so in *error.
std::unique_ptr<platform::Host> CreateHost(std::string* error);

// What the host did, for tests and the curious.
struct Stats {
  int scale = 1;
  std::uint64_t uploadedPixels = 0;  // screen pixels drawn into the window
  std::uint64_t pushedPixels = 0;    // window pixels sent to the display (scaled)
  std::uint64_t presents = 0;        // times pixels went to the display
  std::uint64_t beeps = 0;
};
// The stats of the host made last (zeros when there is none).
Stats CurrentStats();

}  // namespace platform::sdl
