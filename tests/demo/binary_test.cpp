// The real demo program, run as a person runs it: headless with its tour,
// and under a real X server with the display host, driven by the X pointer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calendar/calendar.h"
#include "date/testing.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/png.h"
#include "tests/fixtures/robot.h"

namespace fs = std::filesystem;

namespace {

#ifdef KV_DEMO_BINARY
const char* const kDemo = KV_DEMO_BINARY;
#else
const char* const kDemo = "";
#endif

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(kvtest::TestOutputDir()) / "demo" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the demo headless with the given environment settings.
Result RunDemo(const fs::path& dir, const std::string& env) {
  const std::string cmd = "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                          env + " TZ=PST8PDT " + Quote(kDemo) + " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(dir / "out.txt");
  r.err = ReadFile(dir / "err.txt");
  return r;
}

std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

// "March, 05, 1995" -> 1995 * 12 + 2, for comparing months.
int MonthIndex(const std::string& longDate) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  const auto comma = longDate.find(',');
  if (comma == std::string::npos) return -1;
  const std::string name = longDate.substr(0, comma);
  const int year = std::atoi(longDate.substr(longDate.rfind(' ') + 1).c_str());
  for (int m = 0; m < 12; ++m) {
    if (name == kMonths[m]) return year * 12 + m;
  }
  return -1;
}

class DemoBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!*kDemo || !fs::exists(kDemo)) GTEST_SKIP() << "the demo binary is not built";
  }
};

TEST_F(DemoBinaryTest, HeadlessTourStepsTheCalendarAndEndsThroughItsOwnShutDown) {
  const fs::path dir = Scratch("tour");
  const Result r =
      RunDemo(dir, "KV_DEMO_TRACE=1 KV_TOUR_OUTPUT=" + Quote((dir / "shots").string()));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto shots = LinesStarting(r.out, "screenshot: ");
  ASSERT_EQ(shots.size(), 4u) << r.out;
  for (const std::string& s : shots) {
    EXPECT_TRUE(fs::exists(s)) << s;
    EXPECT_EQ(fs::path(s).parent_path(), dir / "shots");
  }
  platform::Surface screen;
  ASSERT_TRUE(platform::ReadPng(shots[0], &screen));
  EXPECT_EQ(screen.width, 640);
  EXPECT_EQ(screen.height, 480);

  // Today at start, a month on by the arrow, another by Page Down, then a
  // day of that month picked.
  const auto dates = LinesStarting(r.out, "long date: ");
  ASSERT_GE(dates.size(), 4u) << r.out;
  const int start = MonthIndex(dates.front());
  ASSERT_GE(start, 0) << dates.front();
  int steps = 0;
  for (std::size_t i = 1; i < dates.size(); ++i) {
    const int m = MonthIndex(dates[i]);
    EXPECT_TRUE(m == start + steps || m == start + steps + 1) << dates[i];
    steps = m - start;
  }
  EXPECT_EQ(MonthIndex(dates.back()), start + 2) << dates.back();
  EXPECT_NE(r.out.find("tour: "), std::string::npos) << r.out;
}

TEST_F(DemoBinaryTest, TourFaultsNameTheLineAndEndNonzero) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"screenshot a.png\nclik 3 4\n", ":2: unknown step 'clik'"},
      {"# fine so far\nclick #999\nclose\n", ":2: the active window has no control 999"},
      {"screenshot a.png\n", ": the script ended but the program is still running"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("fault" + std::to_string(n++));
    { std::ofstream(dir / "tour.txt") << c.script; }
    const Result r = RunDemo(dir, "KV_TOUR=" + Quote((dir / "tour.txt").string()));
    EXPECT_NE(r.code, 0) << c.script;
    EXPECT_NE(r.err.find((dir / "tour.txt").string() + c.error), std::string::npos)
        << c.script << "\nstderr: " << r.err;
  }
  const fs::path dir = Scratch("fault-missing");
  const Result r = RunDemo(dir, "KV_TOUR=" + Quote((dir / "none.txt").string()));
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("none.txt: cannot read the script"), std::string::npos) << r.err;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& out, const fs::path& err) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::FILE* o = std::freopen(out.c_str(), "w", stdout);
  std::FILE* e = std::freopen(err.c_str(), "w", stderr);
  (void)o, (void)e;
  for (const std::string& kv : env) {
    const auto eq = kv.find('=');
    if (eq == std::string::npos) {
      unsetenv(kv.c_str());
    } else {
      setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Waits up to `seconds` for the process to end; its exit code, or -1.
int WaitFor(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, 3) == -1) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
}

// Polls until `ready` holds or the time is up.
template <class F>
bool Eventually(F ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// Where the calendar's next-month arrow lies on the 640 x 480 screen: the
// very same dialog, laid out in-process.
POINT NextArrowOnScreen() {
  platform::ResetForTests();
  platform::SetScreenSize(640, 480);
  POINT p{-1, -1};
  theApp.InitApplication();
  if (theApp.InitInstance()) {
    platform::PumpUntilIdle();
    HWND dialog = theApp.m_pMainWnd->m_hWnd;
    HWND cal = GetDlgItem(dialog, IDC_CALENDAR);
    if (auto* c = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(cal))) {
      p = c->ArrowRect(true).CenterPoint();
      ClientToScreen(cal, &p);
    }
    SendMessage(dialog, WM_CLOSE, 0, 0);
  }
  MSG m;
  while (PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  theApp.m_pMainWnd = nullptr;
  platform::ResetForTests();
  return p;
}

TEST_F(DemoBinaryTest, RealWindowUnderXvfbFollowsTheRealPointer) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const POINT arrow = NextArrowOnScreen();
  ASSERT_GE(arrow.x, 0);
  const fs::path dir = Scratch("xvfb");

  // A display number of its own, away from those other test programs pick.
  int display = 0;
  for (display = 300 + getpid() % 400; display < 1000; ++display) {
    const std::string n = std::to_string(display);
    if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock")) break;
  }
  const std::string name = ":" + std::to_string(display);
  const pid_t xvfb = Spawn({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                           dir / "xvfb.out", dir / "xvfb.err");
  ASSERT_GT(xvfb, 0);
  struct Guard {
    pid_t pid;
    ~Guard() { Stop(pid); }
  } xguard{xvfb};
  ASSERT_TRUE(
      Eventually([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10))
      << ReadFile(dir / "xvfb.err");

  // The display libraries under SDL (D-Bus) keep some memory at exit, which a
  // sanitizer build would report; the headless tour checks the program's own.
  const pid_t demo = Spawn(
      {kDemo},
      {"DISPLAY=" + name, "KV_HOST=sdl", "KV_SCALE=1", "KV_DEMO_TRACE=1", "SDL_AUDIODRIVER=dummy",
       "TZ=PST8PDT", "KV_SCREEN", "KV_TOUR", "ASAN_OPTIONS=detect_leaks=0"},
      dir / "demo.out", dir / "demo.err");
  Guard dguard{demo};
  auto dates = [&] { return LinesStarting(ReadFile(dir / "demo.out"), "long date: "); };
  if (!Eventually([&] { return !dates().empty(); }, 10)) {
    const std::string err = ReadFile(dir / "demo.err");
    if (err.find("without the display host") != std::string::npos) GTEST_SKIP() << err;
    FAIL() << "the demo did not start: " << err;
  }
  const int start = MonthIndex(dates().front());
  ASSERT_GE(start, 0);

  // The real X pointer, on the arrow in the program's window.
  const std::string x = "env DISPLAY=" + name + " xdotool";
  const std::string find = x + " search --sync --name 'Korvel' > " + Quote((dir / "wid").string());
  ASSERT_EQ(std::system(("timeout 10 " + find).c_str()), 0);
  std::string wid = ReadFile(dir / "wid");
  wid = wid.substr(0, wid.find('\n'));
  ASSERT_FALSE(wid.empty());
  const std::string click = x + " mousemove --window " + wid + " " + std::to_string(arrow.x) + " " +
                            std::to_string(arrow.y) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_TRUE(Eventually(
      [&] {
        auto d = dates();
        return !d.empty() && MonthIndex(d.back()) == start + 1;
      },
      10))
      << ReadFile(dir / "demo.out");

  // Alt+F4 on the keyboard ends it through its own shut-down.
  ASSERT_EQ(std::system((x + " key alt+F4").c_str()), 0);
  const int code = WaitFor(demo, 10);
  dguard.pid = code == -1 ? demo : 0;
  EXPECT_EQ(code, 0) << ReadFile(dir / "demo.err");
}

}  // namespace
