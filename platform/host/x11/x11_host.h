// The X11 display host: the platform's screen in a window on an X server,
// straight over xcb, with the keyboard through xkbcommon. It does what the
// SDL2 host does (platform/host/sdl/sdl_host.h: scale, input, typed text,
// the clipboard, the close box, the beep, display loss) and starts in a
// fraction of the time: no input-method server, no sound library, no
// D-Bus, and the Compose table read at the first key, not at the start.
#pragma once

#include <memory>
#include <string>

#include "platform/win/system.h"

namespace platform::x11 {

// True when the display host should be this one: KV_HOST=x11, or an X
// display named with no Wayland display, no KV_HOST=sdl and no
// SDL_VIDEODRIVER chosen.
bool Preferred();
// True when KV_HOST=x11 asks for it: no other host may stand in.
bool Forced();

// Opens the window for the current screen size; null, with the reason in
// *error, when there is no X server to open or it has no 24-bit colour.
std::unique_ptr<platform::Host> CreateHost(std::string* error);

}  // namespace platform::x11
