#include "platform/afx/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "date/datestamp.h"
#include "platform/afx/app.h"
#include "platform/controls/controls.h"
#include "platform/host/record.h"
#include "platform/host/script.h"
#include "platform/profile.h"

namespace platform::afx {

namespace {

void Say(const Program& p, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", p.name.c_str(), line.c_str());
}

bool Set(const char* v) {
  return v && *v;
}

// Runs the loop on `host`, wrapped as the program asks; the host is back
// before the wrapper goes, however the loop ends.
int Loop(const Program& p, Host* host) {
  std::unique_ptr<Host> wrapper = p.wrap ? p.wrap(host) : nullptr;
  Host* const used = wrapper ? wrapper.get() : host;
  SetHost(used);
  struct Restore {
    Host* used;
    Host* host;
    ~Restore() {
      if (CurrentHost() == used) SetHost(host);
    }
  } restore{used, host};
  return AfxWinMain();
}

// A recording that lost lines is no recording: the run says so and fails.
int Finish(const Program& p, int code) {
  std::string error;
  if (!record::Stop(&error)) {
    Say(p, error);
    return code ? code : 1;
  }
  return code;
}

// The tour a headless run plays, ready to run: the script and where its
// screenshots go. Nothing (after a line for the user) when there is none.
struct Tour {
  script::Script script;
  std::string dir;
};
std::optional<Tour> PrepareTour(const Program& p, int* code) {
  std::string error;
  *code = 2;
  if (!Set(std::getenv("KV_TOUR")) && p.tour.empty()) {
    Say(p, "no display and no tour (KV_TOUR): nothing can give the program input");
    *code = kNoInputExitCode;
    return std::nullopt;
  }
  auto script = script::LoadTour(p.tour, p.tourName, &error);
  if (!script) {
    Say(p, error);
    return std::nullopt;
  }
  // Where the screenshots go is known before anything runs: a tour that
  // cannot keep them would run for nothing.
  std::string dir = script::OutputDirectory();
  if (!script::PrepareOutputDirectory(*script, dir, &error)) {
    Say(p, error);
    return std::nullopt;
  }
  return Tour{std::move(*script), std::move(dir)};
}

int RunTour(const Program& p, Tour tour) {
  // The virtual clock: the waits take no time, so a long recording replays
  // as fast as the machine goes. KV_REPLAY=realtime waits them out.
  if (Set(std::getenv("KV_REPLAY")))
    clock::UseReal();
  else
    clock::UseVirtual(clock::Now());
  script::ScriptHost host(std::move(tour.script), tour.dir);
  host.SetVerbose(true);
  host.SetProgress(isatty(STDERR_FILENO) == 1);
  const int code = Loop(p, &host);
  SetHost(nullptr);
  if (host.Failed()) {
    Say(p, host.Error());
    return Finish(p, code ? code : script::ScriptHost::kFailedExitCode);
  }
  std::printf("tour: %zu screenshot(s) in %s\n", host.Screenshots().size(),
              script::AbsolutePath(tour.dir).c_str());
  return Finish(p, code);
}

int Run(const Program& p) {
  // A zone the dates cannot follow as written is used as parsed, and said so.
  // The zone comes from outside: its bytes are shown in the printable form.
  if (const std::string w = TimeZoneWarning(); !w.empty()) Say(p, platform::host::Printable(w));
  // A settings file named but unreadable would otherwise look like one
  // whose settings were ignored.
  if (const std::string why = ProfileProblem(); !why.empty())
    Say(p, "KV_WININI=" + host::Printable(std::getenv("KV_WININI")) + " cannot be read (" + why +
               "); every setting has its default");
  // So is a platform setting it cannot use: the default goes in its place.
  for (const std::string& w : host::SettingWarnings()) Say(p, w);
  if (p.warning)
    if (const std::string w = p.warning(); !w.empty()) Say(p, w);
  if (const char* pace = std::getenv("KV_REPLAY");
      Set(pace) && std::strcmp(pace, "realtime") != 0) {
    Say(p,
        "KV_REPLAY=" + host::Printable(pace) + " is not a pace: use realtime (or leave it unset)");
    return 1;
  }
  // The standard classes and their messages' names, for KV_TRACE's filter.
  platform::controls::Install();
  std::string message;
  if (!host::Install(p.display, &message)) {
    Say(p, message);
    return 1;
  }
  if (!message.empty()) Say(p, message);
  // A headless run without a tour it can play ends before anything is
  // opened for writing.
  std::optional<Tour> tour;
  if (host::Installed() == host::Kind::Headless) {
    int code = 0;
    tour = PrepareTour(p, &code);
    if (!tour) return code;
  }
  if (!record::FromEnvironment(&message)) {
    Say(p, message);
    host::Uninstall();
    return 1;
  }
  if (tour) return RunTour(p, std::move(*tour));
  Host* window = CurrentHost();
  const int code = Loop(p, window);
  // What the host does as it shuts is no input of the person's.
  const int finished = Finish(p, code);
  SetHost(window);
  host::Uninstall();
  return finished;
}

}  // namespace

int RunProgram(const Program& program) {
  // Closed however the program ends (an exception included), so the
  // recording is complete.
  struct StopRecording {
    ~StopRecording() { record::Stop(); }
  } stop;
  return Run(program);
}

}  // namespace platform::afx
