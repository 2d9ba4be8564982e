// The demo program: in a real window when there is a display, else on the
// headless screen through its tour (or the script that KV_TOUR names).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "date/datestamp.h"
#include "demo/demoapp.h"
#include "demo/tour.h"
#include "platform/host/record.h"
#include "platform/host/script.h"
#include "platform/host/select.h"
#include "platform/profile.h"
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

 private:
  platform::Host* inner_;
  bool seen_ = false;
};

int RunTour() {
  std::string error;
  auto script = platform::script::LoadTour(demo::kTour, demo::kTourName, &error);
  if (!script) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 2;
  }
  // Where the screenshots go is known before anything runs: a tour that
  // cannot keep them would run for nothing.
  const std::string dir = platform::script::OutputDirectory();
  if (!platform::script::PrepareOutputDirectory(*script, dir, &error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 2;
  }
  // Real time, as for a person: on the virtual clock the loop would jump to
  // each due timer and never come back for input while one is running (a
  // held spin button repeats forever).
  platform::clock::UseReal();
  platform::script::ScriptHost host(std::move(*script), dir);
  host.SetVerbose(true);
  TraceProbe probe(&host);
  platform::SetHost(&probe);
  const int code = AfxWinMain();
  platform::SetHost(nullptr);
  if (host.Failed()) {
    std::fprintf(stderr, "demo: %s\n", host.Error().c_str());
    return code ? code : platform::script::ScriptHost::kFailedExitCode;
  }
  std::printf("tour: %zu screenshot(s) in %s\n", host.Screenshots().size(),
              platform::script::AbsolutePath(dir).c_str());
  return code;
}

}  // namespace

static int Run() {
  // A zone the dates cannot follow as written is used as parsed, and said so.
  if (const std::string w = TimeZoneWarning(); !w.empty())
    std::fprintf(stderr, "demo: %s\n", platform::host::Printable(w).c_str());
  // A settings file named but unreadable would otherwise look like one
  // whose settings were ignored.
  if (const std::string why = platform::ProfileProblem(); !why.empty())
    std::fprintf(stderr, "demo: KV_WININI=%s cannot be read (%s); every setting has its default\n",
                 platform::host::Printable(std::getenv("KV_WININI")).c_str(), why.c_str());
  // So is a platform setting it cannot use: the default goes in its place.
  for (const std::string& w : platform::host::SettingWarnings())
    std::fprintf(stderr, "demo: %s\n", w.c_str());
#ifdef KV_HAVE_SDL_HOST
  const platform::host::DisplayFactory display = &platform::sdl::CreateHost;
#else
  const platform::host::DisplayFactory display = nullptr;
#endif
  std::string message;
  if (!platform::host::Install(display, &message)) {
    std::fprintf(stderr, "demo: %s\n", message.c_str());
    return 1;
  }
  if (!message.empty()) std::fprintf(stderr, "demo: %s\n", message.c_str());
  if (!platform::record::FromEnvironment(&message)) {
    std::fprintf(stderr, "demo: %s\n", message.c_str());
    return 1;
  }
  // Closed however the program ends, so the recording is complete.
  struct StopRecording {
    ~StopRecording() { platform::record::Stop(); }
  } stopRecording;
  if (platform::host::Installed() == platform::host::Kind::Headless) return RunTour();
  platform::Host* window = platform::CurrentHost();
  TraceProbe probe(window);
  platform::SetHost(&probe);
  // The probe lives on this stack: should the loop throw, the window's host
  // is back before it goes.
  struct Restore {
    const TraceProbe* probe;
    platform::Host* host;
    ~Restore() {
      if (platform::CurrentHost() == probe) platform::SetHost(host);
    }
  } restore{&probe, window};
  const int code = AfxWinMain();
  // What the host does as it shuts is no input of the person's.
  platform::record::Stop();
  platform::SetHost(window);
  platform::host::Uninstall();
  return code;
}

// A failure the program cannot go on from (a missing font, a window class the
// platform refuses) ends it with its reason, not an abort.
int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
