#include "platform/host/select.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace platform::host {

namespace {
struct State {
  std::unique_ptr<Host> host;
  Kind kind = Kind::Headless;
};
State& St() {
  static State s;
  return s;
}
bool Set(const char* v) {
  return v && *v;
}
}  // namespace

bool Decide(const char* kvHost, bool displayPresent, Choice* out, std::string* error) {
  Choice c;
  if (Set(kvHost)) {
    c.forced = true;
    if (strcasecmp(kvHost, "sdl") == 0 || strcasecmp(kvHost, "display") == 0) {
      c.kind = Kind::Display;
    } else if (strcasecmp(kvHost, "headless") == 0) {
      c.kind = Kind::Headless;
    } else {
      if (error) *error = std::string("KV_HOST=") + kvHost + " is not a host: use sdl or headless";
      return false;
    }
  } else {
    c.kind = displayPresent ? Kind::Display : Kind::Headless;
  }
  if (out) *out = c;
  return true;
}

bool Decide(Choice* out, std::string* error) {
  const bool display = Set(std::getenv("DISPLAY")) || Set(std::getenv("WAYLAND_DISPLAY"));
  return Decide(std::getenv("KV_HOST"), display, out, error);
}

bool Install(DisplayFactory display, std::string* error) {
  Choice c;
  if (!Decide(&c, error)) return false;
  if (c.kind == Kind::Headless) {
    St().kind = Kind::Headless;
    return true;
  }
  std::string why;
  std::unique_ptr<Host> h = display ? display(&why) : nullptr;
  if (!display) why = "this program was built without the display host";
  if (!h) {
    if (c.forced) {
      if (error) *error = "cannot show the program on a display: " + why;
      return false;
    }
    if (error) *error = "no display host (" + why + "); running without a window";
    St().kind = Kind::Headless;
    return true;
  }
  St().host = std::move(h);
  St().kind = Kind::Display;
  platform::clock::UseReal();
  platform::SetHost(St().host.get());
  return true;
}

void Uninstall() {
  if (St().host && platform::CurrentHost() == St().host.get()) platform::SetHost(nullptr);
  St().host.reset();
  St().kind = Kind::Headless;
}

Kind Installed() {
  return St().kind;
}

}  // namespace platform::host
