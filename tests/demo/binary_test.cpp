// The real demo program, run as a person runs it: headless with its tour,
// and under a real X server with the display host, driven by the X pointer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "date/testing.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/gdi/png.h"
#include "tests/demo/demo_binary.h"
#include "tests/fixtures/robot.h"

namespace fs = std::filesystem;

namespace {

using demobin::kDemo;
using demobin::ReadFile;
using Result = demobin::Run;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

fs::path Scratch(const std::string& name) {
  return demobin::Scratch("demo", name);
}

// Runs the demo headless with the given environment settings. A program
// that hangs is stopped after a minute (exit code 124).
Result RunDemo(const fs::path& dir, const std::string& env) {
  const std::string tz = env.find("TZ=") == std::string::npos ? " TZ=PST8PDT " : " ";
  const std::string cmd = "cd " + Quote(dir.string()) +
                          " && timeout -k 5 60 env -u DISPLAY -u WAYLAND_DISPLAY " + env + tz +
                          Quote(kDemo) + " >out.txt 2>err.txt";
  return demobin::RunCommand(dir, cmd);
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

using DemoBinaryTest = demobin::BinaryTest;

// The tests of the real window run with each display host: the X11 one and SDL's.
class DemoWindowTest : public DemoBinaryTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Host() const { return std::string("KV_HOST=") + GetParam(); }
  // A scratch directory's name of this host's run: the hosts' runs go side by side.
  std::string Named(const char* name) const { return std::string(name) + "-" + GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Hosts, DemoWindowTest, ::testing::Values("x11", "sdl"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(DemoBinaryTest, HeadlessTourStepsTheCalendarAndEndsThroughItsOwnShutDown) {
  const fs::path dir = Scratch("tour");
  const Result r =
      RunDemo(dir, "KV_DEMO_TRACE=1 KV_TOUR_OUTPUT=" + Quote((dir / "shots").string()));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto shots = LinesStarting(r.out, "screenshot: ");
  ASSERT_EQ(shots.size(), 5u) << r.out;
  for (const std::string& s : shots) {
    EXPECT_TRUE(fs::exists(s)) << s;
    EXPECT_EQ(fs::path(s).parent_path(), dir / "shots");
  }
  platform::Surface screen;
  ASSERT_TRUE(platform::ReadPng(shots[0], &screen));
  EXPECT_EQ(screen.width, 640);
  EXPECT_EQ(screen.height, 480);

  // Today at start, a month on by the arrow, another by Page Down, then a
  // day of that month picked (which may be the day shown already): a line
  // for each change.
  const auto dates = LinesStarting(r.out, "long date: ");
  ASSERT_GE(dates.size(), 3u) << r.out;
  ASSERT_LE(dates.size(), 4u) << r.out;
  for (std::size_t i = 1; i < dates.size(); ++i) EXPECT_NE(dates[i], dates[i - 1]) << r.out;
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

  // The date edit: typed, stepped, then a day picked in its calendar.
  const auto combo = LinesStarting(r.out, "text #112: ");
  ASSERT_EQ(combo.size(), 3u) << r.out;
  EXPECT_EQ(combo[0], "12/25/96");
  EXPECT_EQ(combo[1], "12/26/96");
  EXPECT_NE(combo[2], "12/26/96");
  EXPECT_EQ(combo[2].substr(0, 3), "12/") << combo[2];
  // The wheel moved the second one on from today.
  const auto scroll = LinesStarting(r.out, "text #113: ");
  const auto shown = LinesStarting(r.out, "date edit 113: ");
  ASSERT_EQ(scroll.size(), 1u) << r.out;
  ASSERT_FALSE(shown.empty()) << r.out;
  EXPECT_NE(scroll[0], shown.front());
}

// The display host takes SDL2 when it opens: a headless run starts without
// it and the libraries under it. The loader's own log of what it loads
// names the font library, so the log is there to look in.
TEST_F(DemoBinaryTest, AHeadlessRunNeverLoadsTheDisplayLibrary) {
  const fs::path dir = Scratch("no-sdl");
  const Result r = RunDemo(dir, "LD_DEBUG=files KV_TOUR_OUTPUT=" + Quote(dir.string()));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("libfreetype"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << r.err;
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

// A recording it cannot write, or a trace it does not know, ends it before
// anything runs, with one line.
TEST_F(DemoBinaryTest, ARecordingOrTraceItCannotUseIsOneLineAndExitCodeOne) {
  const fs::path dir = Scratch("record-fault");
  Result r = RunDemo(dir, "KV_RECORD=no/such/dir/x.tour");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("demo: KV_RECORD=no/such/dir/x.tour: cannot write it: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  r = RunDemo(dir, "KV_TRACE=message");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "demo: KV_TRACE=message is not a trace: use messages or messages:NAME,NAME "
            "(classes or messages)\n");
}

// A zone the program cannot follow as written: one line on stderr that names
// it, says what is accepted and what is used; the tour runs all the same.
TEST_F(DemoBinaryTest, AZoneItCannotReadIsOneLineOnStderr) {
  struct Case {
    const char* tz;
    const char* says;  // empty: nothing on stderr
  };
  const Case cases[] = {
      {"TZ=CET-1CEST", ""},
      {"TZ=Pacific/Honolulu",
       "demo: TZ=Pacific/Honolulu is not a zone rule this program understands (a rule looks "
       "like PST8PDT, EST5EDT or CET-1CEST; zone database names are not read); using \"Pac\", "
       "UTC, with daylight saving \"ifi\"\n"},
      {"TZ=XXX-99999999",
       "demo: TZ=XXX-99999999 has an offset beyond 24:59:59 (a rule looks like PST8PDT, EST5EDT "
       "or CET-1CEST; zone database names are not read); using \"XXX\", 24:59:59 east of UTC, "
       "no daylight saving\n"},
      // What reaches the terminal from outside is in the printable form.
      {"TZ=E\x1B[2J\x1B]0;pwned\aX5",
       "demo: TZ=E\\x1B[2J\\x1B]0;pwned\\x07X5 is not a zone rule this program understands (a "
       "rule looks like PST8PDT, EST5EDT or CET-1CEST; zone database names are not read); "
       "using \"E\\x1B[\", 2:00:00 west of UTC, with daylight saving \"J\\x1B]\"\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("zone" + std::to_string(n++));
    const std::string tz = c.tz;
    const Result r =
        RunDemo(dir, "TZ=" + Quote(tz.substr(3)) + " KV_TOUR_OUTPUT=" + Quote(dir.string()));
    EXPECT_EQ(r.code, 0) << c.tz << "\n" << r.err;
    EXPECT_EQ(r.err, c.says) << c.tz;
  }
}

// A screen size it cannot use: one line that names the value, what is
// accepted and what is used; the program goes on at 640 x 480.
TEST_F(DemoBinaryTest, AScreenSizeItCannotUseIsOneLineAndTheDefaultSizeIsUsed) {
  struct Case {
    std::string value;
    int width, height;
    std::string says;  // empty: nothing on stderr
  };
  auto bad = [](const std::string& shown) {
    return "demo: KV_SCREEN=" + shown +
           " is not a screen size (WIDTHxHEIGHT, each 64-8192); using 640x480\n";
  };
  const Case cases[] = {
      {"800x600", 800, 600, ""},
      {"64x8192", 64, 8192, ""},
      {"", 640, 480, ""},
      {"1024x768junk", 640, 480, bad("1024x768junk")},
      {"63x480", 640, 480, bad("63x480")},
      {"800x8193", 640, 480, bad("800x8193")},
      {"4294968096x600", 640, 480, bad("4294968096x600")},
      {"+800x600", 640, 480, bad("+800x600")},
      {" 800x600", 640, 480, bad(" 800x600")},
      {"800X600", 640, 480, bad("800X600")},
      {"800x", 640, 480, bad("800x")},
      {"big", 640, 480, bad("big")},
      {"800x600\x1b[2J", 640, 480, bad("800x600\\x1B[2J")},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("screen" + std::to_string(n++));
    { std::ofstream(dir / "tour.txt") << "screenshot shot.png\nclose\n"; }
    const Result r = RunDemo(dir, "KV_SCREEN=" + Quote(c.value) +
                                      " KV_TOUR=tour.txt KV_TOUR_OUTPUT=" + Quote(dir.string()));
    EXPECT_EQ(r.code, 0) << c.value << "\n" << r.err;
    EXPECT_EQ(r.err, c.says) << c.value;
    platform::Surface shot;
    ASSERT_TRUE(platform::ReadPng((dir / "shot.png").string(), &shot)) << c.value;
    EXPECT_EQ(shot.width, c.width) << c.value;
    EXPECT_EQ(shot.height, c.height) << c.value;
  }
}

// A settings file named but unreadable is said once, and the dates take the
// default short date; one that reads, or none named, says nothing.
TEST_F(DemoBinaryTest, ASettingsFileItCannotReadIsOneLineAndTheDefaultsAreUsed) {
  const fs::path dir = Scratch("winini");
  { std::ofstream(dir / "good.ini") << "[intl]\nsShortDate=dd.MM.yyyy\nsDate=.\n"; }
  { std::ofstream(dir / "tour.txt") << "close\n"; }
  fs::create_directories(dir / "folder");
  const std::regex german("[0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9]");
  const std::regex standard("1?[0-9]/[1-3]?[0-9]/[0-9][0-9]");
  struct Case {
    std::string path;
    const std::regex* date;
    std::string why;  // empty: nothing on stderr
  };
  const Case cases[] = {
      {(dir / "good.ini").string(), &german, ""},
      {"", &standard, ""},
      {(dir / "absent.ini").string(), &standard, "No such file or directory"},
      {(dir / "folder").string(), &standard, "a directory, not a file"},
  };
  for (const Case& c : cases) {
    const Result r =
        RunDemo(dir, "KV_DEMO_TRACE=1 KV_WININI=" + Quote(c.path) + " KV_TOUR=tour.txt");
    EXPECT_EQ(r.code, 0) << c.path << "\n" << r.err;
    const std::string line = c.why.empty() ? ""
                                           : "demo: KV_WININI=" + c.path + " cannot be read (" +
                                                 c.why + "); every setting has its default\n";
    EXPECT_EQ(r.err, line) << c.path;
    const auto shown = LinesStarting(r.out, "date edit 112: ");
    ASSERT_FALSE(shown.empty()) << r.out;
    EXPECT_TRUE(std::regex_match(shown[0], *c.date)) << c.path << ": " << shown[0];
  }
}

// A place for the screenshots that cannot hold them ends the program before
// the tour runs, in one line; one that is not there yet is made.
TEST_F(DemoBinaryTest, AScreenshotDirectoryItCannotWriteInEndsItBeforeTheTour) {
  struct Case {
    const char* output;  // relative to the run's directory, or absolute
    const char* why;     // null: it works
  };
  const Case cases[] = {
      {"a-file", "it is a file"},
      {"a-file/below", "Not a directory"},
      {"/dev/null", "it is a character device"},
      {"not/there/yet", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("output" + std::to_string(n++));
    { std::ofstream(dir / "a-file") << "x"; }
    const Result r = RunDemo(dir, std::string("KV_TOUR_OUTPUT=") + Quote(c.output));
    const auto shots = LinesStarting(r.out, "screenshot: ");
    if (!c.why) {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(shots.size(), 5u) << r.out;
      for (const std::string& s : shots) EXPECT_EQ(fs::path(s).parent_path(), dir / c.output);
      continue;
    }
    EXPECT_EQ(r.code, 2) << c.output;
    EXPECT_EQ(r.err, std::string("demo: KV_TOUR_OUTPUT=") + c.output +
                         " is not a directory the tour can write its screenshots in (" + c.why +
                         ")\n");
    EXPECT_TRUE(shots.empty()) << r.out;
  }
}

// Paths the tour prints are absolute and clean, however the directory was
// spelled.
TEST_F(DemoBinaryTest, TheTourPrintsItsPathsWithoutDotParts) {
  struct Case {
    const char* env;
    const char* under;  // where the pictures land, below the run's directory
  };
  const Case cases[] = {
      {"", ""},
      {"KV_TOUR_OUTPUT=.", ""},
      {"KV_TOUR_OUTPUT=./shots/.", "shots"},
      {"KV_TOUR_OUTPUT=shots//deep/", "shots/deep"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("clean" + std::to_string(n++));
    const fs::path want = *c.under ? dir / c.under : dir;
    const Result r = RunDemo(dir, c.env);
    EXPECT_EQ(r.code, 0) << c.env << "\n" << r.err;
    const auto shots = LinesStarting(r.out, "screenshot: ");
    ASSERT_EQ(shots.size(), 5u) << c.env << "\n" << r.out;
    EXPECT_EQ(shots.front(), (want / "demo-start.png").string()) << c.env;
    for (const std::string& s : shots) EXPECT_EQ(s.find("/."), std::string::npos) << s;
    EXPECT_EQ(LinesStarting(r.out, "tour: 5 screenshot(s) in "),
              std::vector<std::string>{want.string()})
        << c.env << "\n"
        << r.out;
  }
}

// KV_TOUR names something that is no script: a FIFO or a directory is
// refused at once (never waited on), and what is read is shown with its
// unprintable bytes escaped, so a binary file cannot steer the terminal.
TEST_F(DemoBinaryTest, ATourThatIsNoFileOrNoTextIsRefusedInAPrintableLine) {
  struct Case {
    const char* name;
    const char* contents;  // null: made below as something else
    std::string says;      // after "demo: " and the path
  };
  const Case cases[] = {
      {"fifo", nullptr, ": cannot read the script: it is a FIFO, not a file"},
      {"folder", nullptr, ": cannot read the script: it is a directory, not a file"},
      {"missing\x1b[2J", nullptr, ": cannot read the script: No such file or directory"},
      {"binary.txt", "screenshot a.png\n\x01\x1b[31mred\xff\x7f\n",
       ":2: unknown step '\\x01\\x1B[31mred\\xFF\\x7F'"},
      {"utf8.txt", "klick\xc3\xa9 1 2\n", ":1: unknown step 'klick\xc3\xa9'"},
      {"c1-step.txt",
       "\xc2\x9b"
       "6n\n",
       ":1: unknown step '\\xC2\\x9B6n'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = Scratch("tourfile" + std::to_string(n++));
    const fs::path path = dir / c.name;
    if (c.contents) {
      std::ofstream(path, std::ios::binary) << c.contents;
    } else if (std::string(c.name) == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.name) == "folder") {
      fs::create_directory(path);
    }
    const Result r = RunDemo(dir, "KV_TOUR=" + Quote(path.string()));
    EXPECT_EQ(r.code, 2) << c.name << "\n" << r.err;
    EXPECT_LT(r.seconds, 5) << c.name;
    // The path as shown: its own unprintable bytes escaped as well.
    std::string shown = path.string();
    if (const auto esc = shown.find('\x1b'); esc != std::string::npos)
      shown.replace(esc, 1, "\\x1B");
    const std::string prefix = c.contents ? "demo: " : "demo: KV_TOUR=";
    EXPECT_EQ(r.err, prefix + shown + c.says + "\n") << c.name;
  }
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
  // As from a terminal: a test run in the background of a shell inherits
  // SIGINT and SIGQUIT ignored, and a program keeps an ignored signal so.
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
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

// A process of the test's, stopped when the test is done with it.
struct Child {
  pid_t pid = 0;
  ~Child() { Stop(pid); }
  // Its exit code if it ends within `seconds` (then it is gone), else -1.
  int Wait(double seconds) {
    const int code = WaitFor(pid, seconds);
    if (code != -1) pid = 0;
    return code;
  }
};

// Xvfb on a free display that it picks itself; *name is the display.
// more: further arguments of the server's.
bool StartXvfb(const fs::path& dir, const std::string& screen, Child* server, std::string* name,
               const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"Xvfb", "-displayfd", "1",  "-screen",   "0",
                                   screen, "-dpi",       "96", "-nolisten", "tcp"};
  args.insert(args.end(), more.begin(), more.end());
  server->pid = Spawn(args, {}, dir / "xvfb.out", dir / "xvfb.err");
  if (server->pid <= 0) return false;
  if (!Eventually([&] { return ReadFile(dir / "xvfb.out").find('\n') != std::string::npos; }, 10))
    return false;
  const std::string number = ReadFile(dir / "xvfb.out");
  *name = ":" + number.substr(0, number.find('\n'));
  return true;
}

// Where the demo's parts lie on the 640 x 480 screen: the very same dialog,
// laid out in-process, its calendar dropped down once to see where it opens.
struct Layout {
  POINT nextArrow{-1, -1};
  POINT withCombo{}, withScroll{}, dropButton{};
  RECT dropButtonRect{}, spinRect{}, comboEdit{};
  POINT pickDay{};  // a day of this month other than today in the drop-down
  RECT popup{};
};

RECT ScreenRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

POINT Centre(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Layout LayoutOnScreen() {
  platform::ResetForTests();
  platform::SetScreenSize(640, 480);
  date::testing::ScopedTimeZone zone("PST8PDT");
  Layout l;
  theApp.InitApplication();
  if (theApp.InitInstance()) {
    platform::PumpUntilIdle();
    auto* dialog = dynamic_cast<CDemoDlg*>(theApp.m_pMainWnd);
    HWND cal = GetDlgItem(dialog->m_hWnd, IDC_CALENDAR);
    if (auto* c = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(cal))) {
      l.nextArrow = c->ArrowRect(true).CenterPoint();
      ClientToScreen(cal, &l.nextArrow);
    }
    l.withCombo = Centre(ScreenRect(GetDlgItem(dialog->m_hWnd, IDC_WITHCOMBO)));
    l.withScroll = Centre(ScreenRect(GetDlgItem(dialog->m_hWnd, IDC_WITHSCROLL)));
    CDateEdit& combo = dialog->ComboEdit();
    l.comboEdit = ScreenRect(combo.m_hWnd);
    l.dropButtonRect = ScreenRect(combo.DropButton()->m_hWnd);
    l.dropButton = Centre(l.dropButtonRect);
    l.spinRect = ScreenRect(dialog->ScrollEdit().SpinButton()->m_hWnd);
    combo.DropDown();
    platform::PumpUntilIdle();
    if (CCalendarCtrl* popup = combo.Popup()) {
      const DateStamp today = DateStamp::Now();
      const int day = today.ToLocal()->tm_mday == 15 ? 16 : 15;
      const int cell =
          popup->DateCell(DateStamp::FromLocal(today.Year(), today.Month(), day, 0, 0, 0));
      l.pickDay = popup->CellRect(cell).CenterPoint();
      l.popup = ScreenRect(popup->m_hWnd);
      ClientToScreen(popup->m_hWnd, &l.pickDay);
    }
    SendMessage(dialog->m_hWnd, WM_CLOSE, 0, 0);
  }
  MSG m;
  while (PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  theApp.m_pMainWnd = nullptr;
  platform::ResetForTests();
  return l;
}

// The X window's pixels as xwd writes them (ZPixmap, 24 or 32 bits a pixel).
bool CaptureXWindow(const std::string& xdisplay, const std::string& wid, const fs::path& file,
                    platform::Surface* out) {
  const std::string cmd = "xwd -silent -display " + xdisplay + " -id " + wid + " > " +
                          Quote(file.string()) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  const std::string d = ReadFile(file);
  auto u32 = [&](std::size_t i) {
    const auto* b = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  };
  if (d.size() < 100) return false;
  const std::uint32_t headerSize = u32(0), format = u32(2), width = u32(4), height = u32(5),
                      byteOrder = u32(7), bpp = u32(11), bytesPerLine = u32(12), ncolors = u32(19);
  const std::size_t data = headerSize + 12u * ncolors;
  if (format != 2 || (bpp != 32 && bpp != 24) || d.size() < data + bytesPerLine * height)
    return false;
  *out = platform::Surface(static_cast<int>(width), static_cast<int>(height));
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + data + y * bytesPerLine +
                      x * (bpp / 8);
      // LSB first: blue, green, red; MSB first the other way round.
      const unsigned r = byteOrder == 0 ? p[2] : p[bpp / 8 - 3];
      const unsigned g = byteOrder == 0 ? p[1] : p[bpp / 8 - 2];
      const unsigned b = byteOrder == 0 ? p[0] : p[bpp / 8 - 1];
      out->At(static_cast<int>(x), static_cast<int>(y)) = RGB(r, g, b);
    }
  }
  return true;
}

// The pixels of a rectangle, for comparing one picture with another.
std::vector<COLORREF> Area(const platform::Surface& s, const RECT& r) {
  std::vector<COLORREF> v;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) v.push_back(s.Contains(x, y) ? s.At(x, y) : 0xFFFFFFFF);
  return v;
}

TEST_P(DemoWindowTest, RealWindowUnderXvfbFollowsTheRealPointer) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const Layout layout = LayoutOnScreen();
  const POINT arrow = layout.nextArrow;
  ASSERT_GE(arrow.x, 0);
  const fs::path dir = Scratch(Named("xvfb"));

  Child xvfb;
  std::string name;
  ASSERT_TRUE(StartXvfb(dir, "1024x768x24", &xvfb, &name)) << ReadFile(dir / "xvfb.err");
  const std::string& name_ = name;

  // The display libraries under SDL (D-Bus) keep some memory at exit, which a
  // sanitizer build would report; the headless tour checks the program's own.
  const pid_t demo =
      Spawn({kDemo},
            {"DISPLAY=" + name, Host(), "KV_SCALE=1", "KV_DEMO_TRACE=1", "SDL_AUDIODRIVER=dummy",
             "TZ=PST8PDT", "KV_SCREEN", "KV_TOUR", "ASAN_OPTIONS=detect_leaks=0"},
            dir / "demo.out", dir / "demo.err");
  Child dguard{demo};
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

  // The check boxes take the buttons away and bring them back.
  auto shot = [&](const char* name) {
    platform::Surface s;
    EXPECT_TRUE(CaptureXWindow(name_, wid, dir / name, &s)) << name;
    return s;
  };
  auto clickAt = [&](POINT p) {
    const std::string c = x + " mousemove --window " + wid + " " + std::to_string(p.x) + " " +
                          std::to_string(p.y) + " click 1";
    ASSERT_EQ(std::system(c.c_str()), 0);
  };
  auto settles = [&](const RECT& area, const std::vector<COLORREF>& want, bool equal) {
    return Eventually([&] { return (Area(shot("now.xwd"), area) == want) == equal; }, 5);
  };
  const platform::Surface before = shot("before.xwd");
  const auto dropButton = Area(before, layout.dropButtonRect);
  const auto spin = Area(before, layout.spinRect);
  clickAt(layout.withCombo);
  EXPECT_TRUE(settles(layout.dropButtonRect, dropButton, false)) << "the drop-down button stayed";
  clickAt(layout.withCombo);
  EXPECT_TRUE(settles(layout.dropButtonRect, dropButton, true)) << "no drop-down button again";
  clickAt(layout.withScroll);
  EXPECT_TRUE(settles(layout.spinRect, spin, false)) << "the spin button stayed";
  clickAt(layout.withScroll);
  EXPECT_TRUE(settles(layout.spinRect, spin, true)) << "no spin button again";

  // The drop-down calendar: a click on the button opens it, a day picked
  // in it closes it and shows in the edit.
  const auto editBefore = Area(shot("edit.xwd"), layout.comboEdit);
  clickAt(layout.dropButton);
  EXPECT_TRUE(settles(layout.popup, Area(before, layout.popup), false))
      << "the calendar did not open";
  platform::WritePng(shot("open.xwd"), (dir / "open.png").string());
  clickAt(layout.pickDay);
  EXPECT_TRUE(settles(layout.comboEdit, editBefore, false)) << "the edit's text did not change";
  EXPECT_EQ(LinesStarting(ReadFile(dir / "demo.out"), "date edit 112: ").size() >= 2, true)
      << ReadFile(dir / "demo.out");

  // Alt+F4 on the keyboard ends it through its own shut-down.
  ASSERT_EQ(std::system((x + " key alt+F4").c_str()), 0);
  const int code = WaitFor(demo, 10);
  dguard.pid = code == -1 ? demo : 0;
  EXPECT_EQ(code, 0) << ReadFile(dir / "demo.err");
}

// The demo in the real window on `display` (`host` names it), recording its
// input into `tour`.
pid_t SpawnRecording(const fs::path& dir, const std::string& display, const std::string& host,
                     const fs::path& tour) {
  return Spawn({kDemo},
               {"DISPLAY=" + display, host, "KV_SCALE=1", "KV_DEMO_TRACE=1",
                "SDL_AUDIODRIVER=dummy", "TZ=PST8PDT", "KV_SCREEN", "KV_TOUR", "KV_TRACE",
                "KV_RECORD=" + tour.string(), "ASAN_OPTIONS=detect_leaks=0"},
               dir / "demo.out", dir / "demo.err");
}

// Empty once the demo spawned in `dir` shows its dialog; else why not.
std::string Started(const fs::path& dir) {
  if (Eventually([&] { return !LinesStarting(ReadFile(dir / "demo.out"), "long date: ").empty(); },
                 10))
    return {};
  return "the demo did not start: " + ReadFile(dir / "demo.err");
}

// What a person did in the real window, recorded (KV_RECORD), plays back on
// the headless screen (KV_TOUR) to the very same pixels.
TEST_P(DemoWindowTest, ARecordingOfTheRealWindowReplaysHeadlessToTheSamePixels) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwd"))
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
  const Layout layout = LayoutOnScreen();
  ASSERT_GE(layout.nextArrow.x, 0);
  const fs::path dir = Scratch(Named("record"));
  Child xvfb;
  std::string display;
  ASSERT_TRUE(StartXvfb(dir, "1024x768x24", &xvfb, &display)) << ReadFile(dir / "xvfb.err");
  const fs::path tour = dir / "recorded.tour";
  const pid_t demo = SpawnRecording(dir, display, Host(), tour);
  Child guard{demo};
  const auto out = [&] { return ReadFile(dir / "demo.out"); };
  if (const std::string why = Started(dir); !why.empty()) {
    if (why.find("without the display host") != std::string::npos) GTEST_SKIP() << why;
    FAIL() << why;
  }
  const std::string x = "env DISPLAY=" + display + " xdotool";
  ASSERT_EQ(std::system(("timeout 10 " + x + " search --sync --name 'Korvel' > " +
                         Quote((dir / "wid").string()))
                            .c_str()),
            0);
  std::string wid = ReadFile(dir / "wid");
  wid = wid.substr(0, wid.find('\n'));
  ASSERT_FALSE(wid.empty());
  const auto lines = [&](const char* prefix) { return LinesStarting(out(), prefix).size(); };
  auto clickAt = [&](POINT p) {
    ASSERT_EQ(std::system((x + " mousemove --window " + wid + " " + std::to_string(p.x) + " " +
                           std::to_string(p.y) + " click 1")
                              .c_str()),
              0);
  };
  // Each step is seen through before the next, so the recording holds it all.
  const std::size_t dates = lines("long date: ");
  clickAt(layout.nextArrow);
  ASSERT_TRUE(Eventually([&] { return lines("long date: ") > dates; }, 10)) << out();
  const std::size_t edits = lines("date edit 112: ");
  clickAt(Centre(layout.comboEdit));
  ASSERT_EQ(std::system((x + " key End BackSpace type 7").c_str()), 0);
  ASSERT_TRUE(Eventually([&] { return lines("date edit 112: ") > edits; }, 10)) << out();
  const std::size_t typed = lines("date edit 112: ");
  clickAt(layout.dropButton);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  clickAt(layout.pickDay);
  ASSERT_TRUE(Eventually([&] { return lines("date edit 112: ") > typed; }, 10)) << out();
  // The picture once nothing changes any more.
  platform::Surface real, again;
  ASSERT_TRUE(CaptureXWindow(display, wid, dir / "real.xwd", &real));
  ASSERT_TRUE(Eventually(
      [&] {
        CaptureXWindow(display, wid, dir / "again.xwd", &again);
        const bool same = Area(again, {0, 0, real.width, real.height}) ==
                          Area(real, {0, 0, real.width, real.height});
        real = again;
        return same;
      },
      5));
  ASSERT_EQ(std::system((x + " key alt+F4").c_str()), 0);
  const int code = WaitFor(demo, 10);
  guard.pid = code == -1 ? demo : 0;
  ASSERT_EQ(code, 0) << ReadFile(dir / "demo.err");

  // The replay takes its picture where the Alt+F4 began.
  std::string script = ReadFile(tour);
  const auto alt = script.rfind("\nkeydown alt\n");
  ASSERT_NE(alt, std::string::npos) << script;
  script.insert(alt + 1, "screenshot replay.png\n");
  std::ofstream(dir / "replay.tour") << script;
  const Result r =
      RunDemo(dir, "KV_TOUR=replay.tour KV_TOUR_OUTPUT=. KV_SCREEN= KV_RECORD= KV_DEMO_TRACE=1");
  ASSERT_EQ(r.code, 0) << r.err;
  platform::Surface replay;
  ASSERT_TRUE(platform::ReadPng((dir / "replay.png").string(), &replay));
  ASSERT_EQ(replay.width, real.width);
  ASSERT_EQ(replay.height, real.height);
  int differ = 0;
  for (int y = 0; y < real.height; ++y)
    for (int xx = 0; xx < real.width; ++xx) differ += replay.At(xx, y) != real.At(xx, y);
  EXPECT_EQ(differ, 0) << "pixels differ; see " << dir.string();
  EXPECT_EQ(LinesStarting(r.out, "date edit 112: "), LinesStarting(out(), "date edit 112: "))
      << r.out;
}

// A recording that the person ends from the desktop (here SIGINT, which the
// display hosts take as the same request to quit as the close box) ends in a
// close step, so its replay ends the program as the real run did.
TEST_P(DemoWindowTest, ARecordingEndedByTheDesktopReplaysToTheEnd) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const fs::path dir = Scratch(Named("record-closed"));
  Child xvfb;
  std::string display;
  ASSERT_TRUE(StartXvfb(dir, "1024x768x24", &xvfb, &display)) << ReadFile(dir / "xvfb.err");
  const fs::path tour = dir / "recorded.tour";
  const pid_t demo = SpawnRecording(dir, display, Host(), tour);
  Child guard{demo};
  if (const std::string why = Started(dir); !why.empty()) {
    if (why.find("without the display host") != std::string::npos) GTEST_SKIP() << why;
    FAIL() << why;
  }
  kill(demo, SIGINT);
  const int code = WaitFor(demo, 10);
  guard.pid = code == -1 ? demo : 0;
  ASSERT_EQ(code, 0) << ReadFile(dir / "demo.err");
  const std::string script = ReadFile(tour);
  EXPECT_EQ(script.substr(script.size() - 6), "close\n") << script;
  std::ofstream(dir / "replay.tour") << script;
  const Result r = RunDemo(dir, "KV_TOUR=replay.tour KV_TOUR_OUTPUT=. KV_SCREEN= KV_RECORD=");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// The demo in a window on an X server, started as a person starts it: no
// sound driver chosen, no runtime directory, nothing of the tests' own.
struct XDemo {
  Child process;
  fs::path out, err, tmp;
  std::string wid;

  std::string Out() const { return ReadFile(out); }
  std::string Err() const { return ReadFile(err); }
  // Starts it (`settings` name the host) and waits for its window; false
  // (with *why) when it did not come up.
  bool Start(const fs::path& dir, const std::string& display,
             const std::vector<std::string>& settings, std::string* why) {
    out = dir / "demo.out", err = dir / "demo.err", tmp = dir / "tmp";
    fs::create_directories(tmp);
    std::vector<std::string> env = {"DISPLAY=" + display, "KV_DEMO_TRACE=1", "TZ=PST8PDT",
                                    "KV_SCREEN", "KV_TOUR", "KV_SCALE", "KV_DEBUG",
                                    "SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR",
                                    "WAYLAND_DISPLAY", "TMPDIR=" + tmp.string(),
                                    // The libraries under SDL keep some memory at exit (see above).
                                    "ASAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), settings.begin(), settings.end());
    process.pid = Spawn({kDemo}, env, out, err);
    if (!Eventually([&] { return !LinesStarting(Out(), "long date: ").empty(); }, 10)) {
      *why = "the demo did not start: " + Err();
      return false;
    }
    const std::string find = "timeout 10 env DISPLAY=" + display +
                             " xdotool search --sync --name 'Korvel' > " +
                             Quote((dir / "wid").string());
    if (std::system(find.c_str()) != 0) {
      *why = "no window of the demo";
      return false;
    }
    wid = ReadFile(dir / "wid");
    wid = wid.substr(0, wid.find('\n'));
    return !wid.empty();
  }
};

std::string XDoTool(const std::string& display, const std::string& args) {
  return "env DISPLAY=" + display + " xdotool " + args;
}

// A character a date edit does not take: it beeps.
void BeepInTheDateEdit(const XDemo& demo, const std::string& display, POINT edit) {
  const std::string click =
      XDoTool(display, "mousemove --window " + demo.wid + " " + std::to_string(edit.x) + " " +
                           std::to_string(edit.y) + " click 1");
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_EQ(std::system(XDoTool(display, "type q").c_str()), 0);
  EXPECT_TRUE(Eventually([&] { return !LinesStarting(demo.Out(), "beep").empty(); }, 10))
      << demo.Out();
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// The program's stderr holds its own lines only: a beep on a machine
// without a sound device is silent (neither the sound library's complaints
// nor a terminal bell), and a display library probed first (Wayland, which
// complains without XDG_RUNTIME_DIR) stays quiet too. With no session bus,
// the start runs no dbus-launch to find or start one.
TEST_P(DemoWindowTest, UnderXvfbABeepWithoutASoundDeviceLeavesStderrEmpty) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const POINT edit = Centre(LayoutOnScreen().comboEdit);
  const fs::path dir = Scratch(Named("xquiet"));
  Child xvfb;
  std::string display;
  ASSERT_TRUE(StartXvfb(dir, "1024x768x24", &xvfb, &display)) << ReadFile(dir / "xvfb.err");
  const fs::path bin = dir / "bin", launched = dir / "dbus-launch-ran";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "dbus-launch");
    script << "#!/bin/sh\ntouch " << Quote(launched.string()) << "\nexit 1\n";
  }
  fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string noBus = "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin");
  const std::vector<std::string> cases[] = {
      {Host(), noBus, "DBUS_SESSION_BUS_ADDRESS", "KV_SCALE=1"},
      {Host(), noBus, "DBUS_SESSION_BUS_ADDRESS", "KV_SCALE=1", "SDL_VIDEODRIVER=wayland,x11"}};
  int n = 0;
  for (const auto& settings : cases) {
    const std::string what = settings.back();
    const fs::path run = dir / std::to_string(n++);
    fs::create_directories(run);
    XDemo demo;
    std::string why;
    if (!demo.Start(run, display, settings, &why)) {
      if (why.find("without the display host") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << what << ": " << why;
    }
    // The runtime directory it makes while SDL starts is gone once it runs.
    EXPECT_TRUE(Entries(demo.tmp).empty()) << what;
    EXPECT_FALSE(fs::exists(launched)) << what;
    BeepInTheDateEdit(demo, display, edit);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the sound library's turn
    EXPECT_EQ(demo.Err(), "") << what;
    ASSERT_EQ(std::system(XDoTool(display, "key alt+F4").c_str()), 0);
    EXPECT_EQ(demo.process.Wait(10), 0) << what << "\n" << demo.Err();
    EXPECT_EQ(demo.Err(), "") << what;
    EXPECT_TRUE(Entries(demo.tmp).empty()) << what;
  }
}

// A scale it cannot use: one line, and the window opens at the display's
// scale (96 DPI here: 1).
TEST_P(DemoWindowTest, UnderXvfbABadScaleIsOneLineAndTheDisplaysScaleIsUsed) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const fs::path dir = Scratch(Named("xscale"));
  Child xvfb;
  std::string display;
  ASSERT_TRUE(StartXvfb(dir, "1600x1200x24", &xvfb, &display)) << ReadFile(dir / "xvfb.err");
  struct Case {
    const char* value;
    int width;
    bool warned;
  };
  const Case cases[] = {{"2", 1280, false}, {"big", 640, true}, {"0", 640, true}, {"9", 640, true},
                        {"2x", 640, true},  {"-1", 640, true},  {" 2", 640, true}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path run = dir / std::to_string(n++);
    fs::create_directories(run);
    XDemo demo;
    std::string why;
    if (!demo.Start(run, display, {Host(), std::string("KV_SCALE=") + c.value}, &why)) {
      if (why.find("without the display host") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << c.value << ": " << why;
    }
    const std::string geometry = XDoTool(
        display, "getwindowgeometry " + demo.wid + " > " + Quote((run / "geometry").string()));
    ASSERT_EQ(std::system(geometry.c_str()), 0);
    const auto size = LinesStarting(ReadFile(run / "geometry"), "  Geometry: ");
    ASSERT_EQ(size.size(), 1u) << ReadFile(run / "geometry");
    EXPECT_EQ(size[0], std::to_string(c.width) + "x" + std::to_string(c.width * 3 / 4)) << c.value;
    const std::string says = c.warned ? std::string("demo: KV_SCALE=") + c.value +
                                            " is not a scale (a whole number 1-8); using 1, "
                                            "from the display\n"
                                      : "";
    EXPECT_EQ(demo.Err(), says) << c.value;
    ASSERT_EQ(std::system(XDoTool(display, "key alt+F4").c_str()), 0);
    EXPECT_EQ(demo.process.Wait(10), 0) << c.value << "\n" << demo.Err();
  }
}

// The X server dies under the window: the program ends at once with one
// line and a nonzero code, instead of waiting on the dead connection.
TEST_P(DemoWindowTest, UnderXvfbLosingTheDisplayEndsTheProgramAtOnce) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const POINT edit = Centre(LayoutOnScreen().comboEdit);
  for (const bool beeped : {false, true}) {
    const fs::path dir = Scratch(Named(beeped ? "xgone-beeped" : "xgone"));
    Child xvfb;
    std::string display;
    ASSERT_TRUE(StartXvfb(dir, "1024x768x24", &xvfb, &display)) << ReadFile(dir / "xvfb.err");
    XDemo demo;
    std::string why;
    if (!demo.Start(dir, display, {Host(), "KV_SCALE=1"}, &why)) {
      if (why.find("without the display host") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << why;
    }
    if (beeped) BeepInTheDateEdit(demo, display, edit);
    ASSERT_EQ(kill(xvfb.pid, SIGKILL), 0);
    waitpid(xvfb.pid, nullptr, 0);
    xvfb.pid = 0;
    const auto lost = std::chrono::steady_clock::now();
    const int code = demo.process.Wait(2);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
    EXPECT_EQ(code, 4) << "beeped: " << beeped << "; after " << took << " s\n" << demo.Err();
    EXPECT_EQ(demo.Err(), "demo: the display went away\n") << "beeped: " << beeped;
    EXPECT_TRUE(Entries(demo.tmp).empty()) << "a runtime directory stayed";
  }
}

// The X11 host's two ways into the window, a shared image and put-image
// requests (a server without MIT-SHM), both show the headless tour's first
// picture, each of its pixels a block of the scale's size.
TEST_F(DemoBinaryTest, TheX11HostShowsTheHeadlessPixelsWithAndWithoutSharedMemory) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwd"))
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
  const fs::path dir = Scratch("xpixels");
  const Result tour = RunDemo(dir, "KV_TOUR_OUTPUT=" + Quote((dir / "shots").string()));
  ASSERT_EQ(tour.code, 0) << tour.err;
  const auto shots = LinesStarting(tour.out, "screenshot: ");
  ASSERT_FALSE(shots.empty()) << tour.out;
  platform::Surface want;
  ASSERT_TRUE(platform::ReadPng(shots[0], &want));
  const struct {
    bool shared;
    int scale;
  } cases[] = {{true, 2}, {false, 2}, {false, 3}};
  for (const auto& c : cases) {
    const std::string what =
        std::string(c.shared ? "shared" : "requests") + ", scale " + std::to_string(c.scale);
    const fs::path run = dir / (std::string(c.shared ? "shm-" : "put-") + std::to_string(c.scale));
    fs::create_directories(run);
    Child xvfb;
    std::string display;
    std::vector<std::string> more;
    if (!c.shared) more = {"-extension", "MIT-SHM"};
    ASSERT_TRUE(StartXvfb(run, "2000x1500x24", &xvfb, &display, more))
        << ReadFile(run / "xvfb.err");
    XDemo demo;
    std::string why;
    ASSERT_TRUE(
        demo.Start(run, display, {"KV_HOST=x11", "KV_SCALE=" + std::to_string(c.scale)}, &why))
        << what << ": " << why;
    const int k = c.scale;
    platform::Surface real;
    int differ = -1;
    // The first frame may still be on its way: the picture once it is there.
    Eventually(
        [&] {
          if (!CaptureXWindow(display, demo.wid, run / "real.xwd", &real) ||
              real.width != want.width * k || real.height != want.height * k)
            return false;
          differ = 0;
          for (int y = 0; y < real.height; ++y)
            for (int x = 0; x < real.width; ++x) differ += real.At(x, y) != want.At(x / k, y / k);
          return differ == 0;
        },
        5);
    EXPECT_EQ(real.width, want.width * k) << what;
    EXPECT_EQ(differ, 0) << what << ": pixels differ; see " << run.string();
    ASSERT_EQ(std::system(XDoTool(display, "key alt+F4").c_str()), 0);
    EXPECT_EQ(demo.process.Wait(10), 0) << what << "\n" << demo.Err();
  }
}

}  // namespace
