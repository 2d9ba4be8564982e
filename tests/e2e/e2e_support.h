// What the end-to-end tests share: a child process read line by line, Xvfb
// on a display of its own for each test, xdotool on it, and keys for symbols
// the display's keymap lacks.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the test framework.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace e2e {

inline bool Have(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A child process with its stdout read line by line.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string pending;

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool withStderr = false) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      // As from a terminal: a test run in the background of a shell inherits
      // SIGINT and SIGQUIT ignored, and a program keeps an ignored signal so.
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      dup2(fds[1], 1);
      if (withStderr) dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      // The display libraries (X, D-Bus, GL drivers) keep memory to the end; under the
      // sanitizer build that is not the program's leak. The program's own code is
      // checked for leaks by the headless tests.
      putenv(const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out = fds[0];
    return pid > 0;
  }
  // The next line, or nothing after `ms` milliseconds.
  bool ReadLine(std::string* line, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (auto nl = pending.find('\n'); nl != std::string::npos) {
        *line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return true;
      }
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            until - std::chrono::steady_clock::now())
                                            .count());
      if (left <= 0) return false;
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return false;
      char buf[512];
      const ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Reads until a line starting with `prefix` (returned), or gives up.
  std::string WaitFor(const std::string& prefix, int ms = 8000) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            until - std::chrono::steady_clock::now())
                                            .count());
      if (!ReadLine(&line, left)) break;
      seen.push_back(line);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
  }
  int Wait(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // Politely first, so that a server removes its socket and lock file.
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      if (Wait(3000) == -1 && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      pid = -1;
    }
    if (out >= 0) close(out);
    out = -1;
  }
  ~Child() { Kill(); }
  std::vector<std::string> seen;
};

inline std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  return out;
}

// Each test runs with each display host: the X11 one and SDL's.
class EndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!Have("Xvfb") || !Have("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh test)";
    // Xvfb picks a free display itself and tells its number, so tests may run side by side.
    ASSERT_TRUE(xvfb.Start(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {}));
    std::string number;
    if (xvfb.ReadLine(&number, 10000) && !number.empty()) {
      display = ":" + number;
      return;
    }
    FAIL() << "could not start Xvfb";
  }
  void TearDown() override { xvfb.Kill(); }

  // xdotool on our display. The X server keeps the events in order and the
  // program takes each in turn, so nothing needs to wait between them; what
  // a test needs to see, it waits for in the program's output.
  void X(const std::string& args) {
    const std::string cmd = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The program's window on the display, and where its screen starts.
  void FindWindow(const char* name) {
    const std::string id =
        Output("DISPLAY=" + display + " xdotool search --sync --name '" + name + "' | head -1");
    ASSERT_FALSE(id.empty()) << "the program's window is on the display";
    std::istringstream g(Output("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + id));
    for (std::string kv; std::getline(g, kv);)
      if (auto eq = kv.find('='); eq != std::string::npos)
        geometry[kv.substr(0, eq)] = std::atoi(kv.c_str() + eq + 1);
    origin = {geometry["X"], geometry["Y"]};
    window = std::strtoul(id.c_str(), nullptr, 10);
  }
  // The X position of a screen point of the program (the centre of its pixel).
  std::string At(const std::pair<int, int>& p) const {
    return std::to_string(origin.first + p.first * scale + scale / 2) + " " +
           std::to_string(origin.second + p.second * scale + scale / 2);
  }

  // The host under test, for the program's environment.
  std::string Host() const { return std::string("KV_HOST=") + GetParam(); }

  Child xvfb;
  std::string display;
  int scale = 1;
  std::pair<int, int> origin;
  std::map<std::string, int> geometry;
  unsigned long window = 0;
};

inline std::pair<int, int> PointOf(const std::string& line) {
  std::istringstream in(line);
  std::string name;
  int x = 0, y = 0;
  in >> name >> x >> y;
  return {x, y};
}

// Keys for symbols the display's keymap lacks. xdotool types such a character
// by binding it to a spare keycode for one press and restoring the map at
// once; a program that looks the key up after the restore (late, under load)
// reads no symbol. Here each symbol gets a spare keycode of its own before the
// program starts, and the keys are pressed through XTest with the map unchanged.
class ExtraKeys {
 public:
  ExtraKeys(const std::string& display, const std::vector<unsigned long>& keysyms)
      : d_(XOpenDisplay(display.c_str())) {
    int tst = 0;
    if (!d_ || !XTestQueryExtension(d_, &tst, &tst, &tst, &tst)) return;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(d_, &low, &high);
    KeySym* map = XGetKeyboardMapping(d_, static_cast<KeyCode>(low), high - low + 1, &per);
    for (int code = high; code >= low && codes_.size() < keysyms.size(); --code) {
      const KeySym* row = map + (code - low) * per;
      if (std::all_of(row, row + per, [](KeySym k) { return k == NoSymbol; })) {
        KeySym sym = keysyms[codes_.size()];
        XChangeKeyboardMapping(d_, code, 1, &sym, 1);
        codes_[sym] = static_cast<unsigned>(code);
      }
    }
    XFree(map);
    XSync(d_, False);
  }
  ~ExtraKeys() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok(std::size_t n) const { return d_ && codes_.size() == n; }
  void Press(unsigned long keysym) {
    XTestFakeKeyEvent(d_, codes_.at(keysym), True, CurrentTime);
    XTestFakeKeyEvent(d_, codes_.at(keysym), False, CurrentTime);
    XSync(d_, False);
  }

 private:
  Display* d_;
  std::map<unsigned long, unsigned> codes_;
};

}  // namespace e2e
