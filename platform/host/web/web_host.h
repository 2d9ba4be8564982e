// The web host: the platform's screen in a <canvas> of a web page (an
// emscripten build), scaled by a whole factor of device pixels so its pixels
// stay crisp, with the page's pointer, keyboard, typed text, clipboard (paste
// events) and a WebAudio beep.
//
// The loop's blocking wait yields to the browser (the program is built with
// -sASYNCIFY), so nested loops (an open menu, a modal dialog) work as they do
// on the other hosts. Only in emscripten builds; elsewhere this header
// declares nothing that links.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win/system.h"

namespace platform::web {

// Takes over the canvas that `selector` names ("#canvas") for the current
// screen size. The page's script may read `Module.kvFirstFrameMs` (the time
// after navigation at which the first frame was complete) once it is set.
std::unique_ptr<platform::Host> CreateHost(const char* selector);

// What the host did, for tests and the curious.
struct Stats {
  int scale = 1;
  std::uint64_t uploadedPixels = 0;  // screen pixels put into the canvas
  std::uint64_t presents = 0;
  std::uint64_t beeps = 0;
};
Stats CurrentStats();

}  // namespace platform::web
