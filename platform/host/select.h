// Choosing the host: the display host (a real window: on X the X11 host,
// else SDL2) when there is a display, the headless host otherwise.
// KV_HOST=x11, KV_HOST=sdl or KV_HOST=headless forces one. The display host lives in its own
// library (platform_sdl), so a program hands its factory in: platform::sdl::CreateHost.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/system.h"

namespace platform::host {

enum class Kind { Headless, Display };

struct Choice {
  Kind kind = Kind::Headless;
  bool forced = false;  // KV_HOST asked for it
};

// The choice for these inputs: `kvHost` is KV_HOST (null or empty: not set),
// `displayPresent` whether DISPLAY or WAYLAND_DISPLAY names a display. An
// unknown KV_HOST value is an error (false, with *error).
bool Decide(const char* kvHost, bool displayPresent, Choice* out, std::string* error);
// The same from the environment.
bool Decide(Choice* out, std::string* error);

// Builds the display host, or gives null and says why. A host that opens
// may leave a line in *error all the same: a setting it could not use and
// what it uses instead (KV_SCALE).
using DisplayFactory = std::unique_ptr<Host> (*)(std::string* error);

// Installs the host that Decide picks. A display host runs on the real
// clock. When a forced display cannot be opened (or the program has no
// display host), returns false with a message for the user; when an
// automatic choice fails, falls back to headless and puts a warning in
// *error, as it does the display host's line. The host stays installed
// until Uninstall.
bool Install(DisplayFactory display, std::string* error);
void Uninstall();
// What Install installed.
Kind Installed();

// The platform's settings that are set but cannot be used (KV_SCREEN), one
// line each for the user: the variable, its value, what it accepts and
// what is used instead. The platform goes on with the default either way.
std::vector<std::string> SettingWarnings();

// A text for a message to a terminal: bytes that are no printable text
// (control bytes, broken UTF-8) as \xNN, so a value or a file's contents
// cannot garble or steer the terminal.
std::string Printable(std::string_view text);

}  // namespace platform::host
