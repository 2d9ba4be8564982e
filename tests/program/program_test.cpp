// A program whose controls are static objects ends cleanly however its loop
// ends: by its own close, by a tour's end, or with no input at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fixtures/robot.h"

namespace fs = std::filesystem;

namespace {

// Runs the static-controls program as a separate process, once per way its loop can end, and
// compares how it exited. The test prepares a directory for each case, RunApp starts the program
// there through the shell, and Outcome carries back the exit code and the captured output.
struct Outcome {
  int code = -1;
  bool signalled = false;
  std::string out, err;
};

// A file that can't be opened yields an empty string, not an error.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome RunApp(const fs::path& dir, const std::string& env, const std::string& args) {
  // The cd comes first, so the relative KV_TOUR=tour.txt and both output files resolve inside the
  // case's directory. A hung program ends as 124 from timeout, which fails the code comparison.
  const std::string cmd = "cd '" + dir.string() +
                          "' && timeout -k 5 30 env -u DISPLAY -u WAYLAND_DISPLAY KV_WININI= "
                          "TZ=UTC0 " +
                          env + " '" KV_STATIC_APP "' " + args + " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  Outcome r;
  // The shell reports a program killed by a signal as 128 + the signal.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // An abort arrives as 128 + 6 = 134 and counts as a signal; the expected 255 lies above the
  // range and doesn't.
  r.signalled = !WIFEXITED(status) || (r.code > 128 && r.code < 160);
  r.out = Read(dir / "out.txt");
  r.err = Read(dir / "err.txt");
  return r;
}

TEST(StaticControls, EveryWayTheLoopEndsIsACleanEnd) {
  struct Case {
    const char* name;
    const char* tour;  // null: none
    const char* args;
    int code;
    const char* err;
  } cases[] = {
      {"closed-with-alt-f4", "click #401\nkey alt+f4\n", "", 0, ""},
      {"tour-ends-first", "wait 100\n", "", 3,
       "static_app: tour.txt: the script ended but the program is still running\n"},
      {"no-tour", nullptr, "", 2,
       "static_app: no display and no tour (KV_TOUR): nothing can give the program input\n"},
      {"no-host-at-all", nullptr, "direct", 255,
       "message loop: no input source and nothing pending\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::path(kvtest::TestOutputDir()) / "static-app" / c.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the tour is on disk before the
    // program starts.
    if (c.tour) std::ofstream(dir / "tour.txt") << c.tour;
    const Outcome r = RunApp(dir, c.tour ? "KV_TOUR=tour.txt" : "", c.args);
    EXPECT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
