// A whole program's start over the class library: the user's settings
// checked, the host chosen (a real window when there is a display, else the
// headless screen with a tour), recording and tracing as the environment
// asks, the application object's start-up and loop, and the host closed at
// the end. A program's main() is one call:
//
//   int main() {
//     platform::afx::Program program;
//     program.name = "my_app";
//     program.display = &platform::sdl::CreateHost;  // kv::display
//     return platform::afx::RunProgram(program);
//   }
//
// Headless, the program runs the tour that KV_TOUR names, else its built-in
// one; with neither, nothing could give it input: it says so and ends with
// kNoInputExitCode before its start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/select.h"

namespace platform::afx {

inline constexpr int kNoInputExitCode = 2;

struct Program {
  // Starts each line the program prints on stderr ("my_app: ...").
  std::string name = "program";
  // The display host's factory (platform::sdl::CreateHost), or null for a
  // program that only ever runs headless.
  host::DisplayFactory display = nullptr;
  // A tour for the headless screen when KV_TOUR is not set; empty: none.
  std::string_view tour;
  std::string tourName = "built-in tour";
  // A setting of the program's own that it cannot use as written (a line
  // for stderr, or empty), said with the platform's own settings.
  std::function<std::string()> warning;
  // Wraps the host the program runs on (a probe of the program's own), or
  // null. The wrapper passes every call of platform::Host on, also
  // MovesVirtualTime: without it a replay's running timer would keep its
  // input from ever coming.
  std::function<std::unique_ptr<Host>(Host*)> wrap;
};

// Runs the program; returns its exit code.
int RunProgram(const Program& program);

}  // namespace platform::afx
