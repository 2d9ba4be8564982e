// The demo program: in a real window when there is a display, else on the
// headless screen through its tour (or the script that KV_TOUR names).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "dateedit/shortdate.h"
#include "demo/demoapp.h"
#include "demo/tour.h"
#include "platform/afx/program.h"
#include "platform/host/select.h"
#ifdef KV_HAVE_SDL_HOST
#include "platform/host/sdl/sdl_host.h"
#endif

namespace {

// Taken while the program is being loaded, as close to its start as code runs.
const auto g_start = std::chrono::steady_clock::now();

bool Tracing() {
  const char* t = std::getenv("KV_DEMO_TRACE");
  return t && *t && *t != '0';
}

// Passes everything to the host; the first time the loop waits for input,
// the dialog's first frame is complete, and with KV_DEMO_TRACE the time it
// took is printed, as is each beep.
class TraceProbe : public platform::Host {
 public:
  explicit TraceProbe(platform::Host* inner) : inner_(inner) {}
  void Present(const platform::Surface& screen, const RECT& dirty) override {
    inner_->Present(screen, dirty);
  }
  bool WaitForInput(int timeoutMs) override {
    if (!seen_ && Tracing()) {
      const std::chrono::duration<double, std::milli> ms =
          std::chrono::steady_clock::now() - g_start;
      std::printf("first frame: %.1f ms after start\n", ms.count());
    }
    seen_ = true;
    return inner_->WaitForInput(timeoutMs);
  }
  void Beep(UINT type) override {
    if (Tracing()) std::printf("beep\n"), std::fflush(stdout);
    inner_->Beep(type);
  }
  void SetCursorShape(HCURSOR cursor) override { inner_->SetCursorShape(cursor); }
  bool MovesVirtualTime() const override { return inner_->MovesVirtualTime(); }

 private:
  platform::Host* inner_;
  bool seen_ = false;
};

}  // namespace

static int Run() {
  platform::afx::Program program;
  program.name = "demo";
#ifdef KV_HAVE_SDL_HOST
  program.display = &platform::sdl::CreateHost;
#endif
  program.tour = demo::kTour;
  program.tourName = demo::kTourName;
  program.warning = &ShortDateWarning;
  program.wrap = [](platform::Host* inner) -> std::unique_ptr<platform::Host> {
    return std::make_unique<TraceProbe>(inner);
  };
  return platform::afx::RunProgram(program);
}

namespace {

// The settings, one a line, as the README's table has them.
constexpr const char* kUsage =
    "Usage: demo [--help | --version]\n"
    "The demo of the Korvel custom controls: a dialog with a month calendar and three\n"
    "date edits. In a real window when there is a display, else on the headless\n"
    "screen through its tour. It takes its settings from the environment:\n"
    "  TZ              the time zone, a classic rule (PST8PDT, CET-1CEST); unset: 8 hours\n"
    "                  west with daylight saving\n"
    "  KV_WININI       the WIN.INI-format settings file (section Intl: sShortDate, sDate)\n"
    "  KV_SCREEN       the screen size, WIDTHxHEIGHT, each 64-8192 (default 640x480)\n"
    "  KV_HOST         x11, sdl or headless: forces the host\n"
    "  KV_SCALE        the display host's whole scale factor, 1-8 (default: from the DPI)\n"
    "  KV_TOUR         a tour script to run on the headless screen (or a recording)\n"
    "  KV_TOUR_OUTPUT  the directory for the tour's screenshots\n"
    "  KV_REPLAY       realtime: a replay waits as long as the recording did\n"
    "  KV_DEMO_TRACE   1: date changes, beeps and the first frame's time on stdout\n"
    "  KV_RECORD       a file to record every input event in, for KV_TOUR to replay\n"
    "  KV_TRACE        messages[:NAME,...]: each message sent and posted, on stderr\n"
    "  KV_DEBUG        1: the SDL2 host's own complaints on stderr\n";

}  // namespace

// A failure the program cannot go on from (a missing font, a window class the
// platform refuses) ends it with its reason, not an abort.
int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("demo %s\n", KV_VERSION);
      return 0;
    }
    std::fprintf(
        stderr,
        "demo: %s is no option; the demo takes its settings from the environment (demo --help)\n",
        platform::host::Printable(arg).c_str());
    return 1;
  }
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
