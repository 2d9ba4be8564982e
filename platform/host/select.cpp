/*
 * Turns the environment into one host for the whole process and keeps ownership of it. The
 * four-argument Decide works from its inputs alone, the two-argument one feeds it from the
 * environment, and Install acts on the answer by calling the factory and registering the result.
 * Install, Uninstall and Installed share one static State with no lock.
 */
#include "platform/host/select.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/gdi/surface.h"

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
    // Case does not matter in these names. All three give the same Kind, so the choice does not
    // tell x11 from sdl.
    if (strcasecmp(kvHost, "x11") == 0 || strcasecmp(kvHost, "sdl") == 0 ||
        strcasecmp(kvHost, "display") == 0) {
      c.kind = Kind::Display;
    } else if (strcasecmp(kvHost, "headless") == 0) {
      c.kind = Kind::Headless;
    } else {
      if (error)
        *error = "KV_HOST=" + Printable(kvHost) + " is not a host: use x11, sdl or headless";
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
  // Overwrites *error even with an empty text, which clears an older message; the headless return
  // above leaves it alone.
  if (h && error) *error = why;  // a setting the host could not use, or nothing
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
  // Deregisters before the reset, so the platform is not left holding a pointer to a destroyed
  // host. The comparison keeps a host that was set elsewhere in the meantime.
  if (St().host && platform::CurrentHost() == St().host.get()) platform::SetHost(nullptr);
  St().host.reset();
  St().kind = Kind::Headless;
}

Kind Installed() {
  return St().kind;
}

std::vector<std::string> SettingWarnings() {
  std::vector<std::string> out;
  if (const char* v = std::getenv("KV_SCREEN"); Set(v) && !ParseScreenSize(v)) {
    const SIZE d = kDefaultScreenSize;
    out.push_back("KV_SCREEN=" + Printable(v) + " is not a screen size (WIDTHxHEIGHT, each " +
                  std::to_string(kScreenSideMin) + "-" + std::to_string(kScreenSideMax) +
                  "); using " + std::to_string(d.cx) + "x" + std::to_string(d.cy));
  }
  return out;
}

namespace {
// The length of the UTF-8 sequence of a printable character at s[i], or 0.
std::size_t PrintableSequence(std::string_view s, std::size_t i) {
  char32_t c = 0;
  const std::size_t n = platform::cp1252::DecodeUtf8(s, i, &c);
  // U+0080..U+009F are control characters too; a terminal may obey them.
  if (n == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  return n;
}
}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A refused byte moves on by one only, so decoding resumes right after it: "A", 0x1B, "B"
  // becomes A\x1BB.
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = PrintableSequence(text, i)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    char hex[5];
    // The cast keeps byte 0x9B at \x9B: a negative char would widen to FFFFFF9B and be cut short.
    // Five bytes hold four characters and the terminator.
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
    out += hex;
    ++i;
  }
  return out;
}

}  // namespace platform::host
