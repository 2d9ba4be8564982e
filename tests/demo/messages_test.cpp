// The demo binary as a user meets its messages: each setting it cannot use,
// each recording it cannot write, is one line on stderr and an exit code,
// and nothing is lost or left waiting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/demo/demo_binary.h"
#include "tests/fixtures/robot.h"

namespace fs = std::filesystem;

namespace {

using demobin::kDemo;
using Outcome = demobin::Run;

std::string Read(const fs::path& p) {
  return demobin::ReadFile(p);
}

fs::path Scratch(const std::string& name) {
  return demobin::Scratch("demo-messages", name);
}

// `shell` runs in `dir` before the demo (set-up, ulimit); `args` follow it.
Outcome Demo(const fs::path& dir, const std::string& shell, const std::string& env,
             const std::string& args = "") {
  const std::string cmd =
      "cd '" + dir.string() + "' && " + (shell.empty() ? "" : shell + " && ") +
      "timeout -k 5 30 env -u DISPLAY -u WAYLAND_DISPLAY TZ=UTC0 KV_WININI= " + env + " '" + kDemo +
      "' " + args + " >out.txt 2>err.txt";
  return demobin::RunCommand(dir, "sh -c \"" + cmd + "\"");
}

using DemoMessagesTest = demobin::BinaryTest;

// The tour of a run: `moves` pointer moves, so that a recording of it has
// some size, then the dialog's own close.
constexpr const char* kBusyTour = "tour.txt";

void WriteBusyTour(const fs::path& dir, int moves) {
  std::ofstream t(dir / kBusyTour);
  for (int i = 0; i < moves; ++i) t << "move " << 100 + i % 300 << " " << 100 + i % 200 << "\n";
  t << "close\n";
}

TEST_F(DemoMessagesTest, EachMessageIsOneLineWithItsExitCode) {
  struct Case {
    const char* name;
    const char* shell;  // set-up in the run's directory
    const char* env;
    const char* args;
    int code;
    const char* err;  // the whole of stderr
  } cases[] = {
      {"bad-option", "", "", "--frobnicate", 1,
       "demo: --frobnicate is no option; the demo takes its settings from the environment "
       "(demo --help)\n"},
      {"record-full-device", "", "KV_TOUR=tour.txt KV_RECORD=/dev/full", "", 1,
       "demo: KV_RECORD=/dev/full: cannot write it: No space left on device (the recording is "
       "incomplete)\n"},
      {"record-fifo", "mkfifo rec.fifo", "KV_TOUR=tour.txt KV_RECORD=rec.fifo", "", 1,
       "demo: KV_RECORD=rec.fifo: cannot write it: it is a FIFO that no program reads\n"},
      {"record-over-tour", "", "KV_TOUR=tour.txt KV_RECORD=./tour.txt", "", 1,
       "demo: KV_RECORD=./tour.txt is the tour that KV_TOUR reads; record to another file\n"},
      {"record-over-tour-link", "ln -s tour.txt link.txt", "KV_TOUR=tour.txt KV_RECORD=link.txt",
       "", 1, "demo: KV_RECORD=link.txt is the tour that KV_TOUR reads; record to another file\n"},
      {"record-file-limit", "ulimit -f 4", "KV_TOUR=tour.txt KV_RECORD=rec.tour", "", 1,
       "demo: KV_RECORD=rec.tour: cannot write it: File too large (the recording is "
       "incomplete)\n"},
      {"trace-filter", "", "KV_TOUR=tour.txt KV_TRACE=messages:KVCalendar,Nope,WM_NOPE", "", 1,
       "demo: KV_TRACE=messages:KVCalendar,Nope,WM_NOPE: the trace knows no window class or "
       "message called Nope or WM_NOPE\n"},
      {"replay-pace", "", "KV_TOUR=tour.txt KV_REPLAY=slow", "", 1,
       "demo: KV_REPLAY=slow is not a pace: use realtime (or leave it unset)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Scratch(c.name);
    WriteBusyTour(dir, 2000);
    const std::string tour = Read(dir / kBusyTour);
    const Outcome r = Demo(dir, c.shell, c.env, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_LT(r.seconds, 10) << "nothing waits";
    EXPECT_EQ(Read(dir / kBusyTour), tour) << "the tour is never written over";
  }
}

// A small filesystem that fills up under the recording (a tmpfs of 16 KiB,
// mounted in a namespace of the test's own where the machine lets it).
TEST_F(DemoMessagesTest, ARecordingThatFillsItsFilesystemSaysSo) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace here; the file-size limit case covers a full disk";
  const fs::path dir = Scratch("record-tmpfs");
  WriteBusyTour(dir, 2000);
  fs::create_directories(dir / "small");
  const std::string cmd =
      "cd '" + dir.string() +
      "' && timeout 30 unshare -rm sh -c 'mount -t tmpfs -o size=16k tmpfs small && "
      "env -u DISPLAY -u WAYLAND_DISPLAY TZ=UTC0 KV_WININI= KV_TOUR=tour.txt "
      "KV_RECORD=small/rec.tour \"$0\"' '" +
      kDemo + "' >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Read(dir / "err.txt"),
            "demo: KV_RECORD=small/rec.tour: cannot write it: No space left on device (the "
            "recording is incomplete)\n");
}

TEST_F(DemoMessagesTest, HelpAndVersionPrintWhatTheyShould) {
  const fs::path dir = Scratch("help");
  Outcome r = Demo(dir, "", "", "--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* setting :
       {"TZ", "KV_WININI", "KV_SCREEN", "KV_HOST", "KV_SCALE", "KV_TOUR ", "KV_TOUR_OUTPUT",
        "KV_DEMO_TRACE", "KV_RECORD", "KV_TRACE", "KV_DEBUG", "KV_REPLAY"})
    EXPECT_NE(r.out.find(std::string("\n  ") + setting), std::string::npos) << setting;
  r = Demo(dir, "", "", "--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("demo ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

// Ten minutes of waits replay headless on the virtual clock in moments, and
// a recording past the old whole-file limit of 1 MiB is read.
TEST_F(DemoMessagesTest, ALongRecordingReplaysAsFastAsItCan) {
  const fs::path dir = Scratch("long-replay");
  {
    std::ofstream t(dir / kBusyTour);
    t << "hosttext on\n";
    // Ten minutes of fast pointer motion: a move every 10 ms.
    for (int i = 0; i < 60000; ++i)
      t << "move " << 100 + i % 300 << " " << 100 + i % 200 << "\nwait 10\n";
    t << "text #112\nclose\n";
  }
  ASSERT_GT(fs::file_size(dir / kBusyTour), 1u << 20);
  const Outcome r = Demo(dir, "", "KV_TOUR=tour.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("text #112: "), std::string::npos) << r.out;
  EXPECT_LT(r.seconds, 5) << "ten minutes of waits take no time";

  // Read as it plays, it is still checked whole before anything runs.
  {
    std::ofstream t(dir / kBusyTour);
    t << "screenshot first.png\n";
    for (int i = 0; i < 60000; ++i) t << "move 10 10\nwait 10\n";
    t << "clik 3 4\nclose\n";
  }
  const Outcome bad = Demo(dir, "", "KV_TOUR=tour.txt KV_TOUR_OUTPUT=.");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err, "demo: tour.txt:120002: unknown step 'clik'\n");
  EXPECT_EQ(bad.out, "");
  EXPECT_FALSE(fs::exists(dir / "first.png"));
}

// A replay that runs for more than a few seconds says where it is on stderr
// when that is a terminal (here a pseudo-terminal of script(1)); a line of
// its own output takes the progress line's place.
TEST_F(DemoMessagesTest, ALongReplayShowsItsProgressOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const fs::path dir = Scratch("progress");
  {
    std::ofstream t(dir / kBusyTour);
    for (int i = 0; i < 8; ++i) t << "wait 500\n";
    t << "text #112\nclose\n";
  }
  const std::string inner =
      "env -u DISPLAY KV_REPLAY=realtime KV_TOUR=tour.txt TZ=UTC0 KV_WININI= '" +
      std::string(kDemo) + "'";
  const std::string cmd = "cd '" + dir.string() + "' && timeout 30 script -qec \"" + inner +
                          "\" /dev/null >term.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string term = Read(dir / "term.txt");
  EXPECT_NE(term.find("\rtour.txt: line 7 of 10"), std::string::npos) << term;
  EXPECT_NE(term.find("\r\033[Ktext #112: "), std::string::npos) << term;
  EXPECT_NE(term.find("\rtour.txt: line 10 of 10\r\n"), std::string::npos) << term;
}

// A spin button held for two seconds repeats on the virtual clock as on the
// real one, and the replay goes on to its next step.
TEST_F(DemoMessagesTest, AHeldSpinButtonReplaysOnTheVirtualClock) {
  const fs::path dir = Scratch("held-spin");
  // The spin button beside date edit 113, its upper half.
  std::ofstream(dir / kBusyTour)
      << "text #113\npress 460 264\nwait 2000\nrelease\ntext #113\nclose\n";
  const Outcome r = Demo(dir, "", "KV_TOUR=tour.txt");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream out(r.out);
  std::string before, after;
  std::getline(out, before);
  std::getline(out, after);
  EXPECT_EQ(before.rfind("text #113: ", 0), 0u) << r.out;
  EXPECT_EQ(after.rfind("text #113: ", 0), 0u) << r.out;
  EXPECT_NE(before, after) << "the held button stepped the date";
  EXPECT_LT(r.seconds, 5);
}

// A short-date setting that is no short-date form as written: one line
// naming the key and saying how the dates show.
TEST_F(DemoMessagesTest, AMalformedShortDateSettingIsOneLine) {
  struct Case {
    const char* ini;
    const char* err;  // empty: nothing to say
  } cases[] = {
      {"sShortDate=dd.MM.yyyy",
       "demo: the setting sShortDate=dd.MM.yyyy (section Intl) is not a day, a month and a year "
       "apart by sDate's \"/\"; dates show as d/M/yy\n"},
      {"sDate=-/",
       "demo: the setting sDate=-/ (section Intl) is more than one character; dates show as "
       "M-d-yy\n"},
      {"sDate=x",
       "demo: the setting sDate=x (section Intl) cannot separate the fields (a letter, digit or "
       "blank); dates show as Mxdxyy\n"},
      {"sShortDate=dd/MM/yyyy/xx",
       "demo: the setting sShortDate=dd/MM/yyyy/xx (section Intl) is longer than 10 characters; "
       "dates show as dd/MM/yyyy\n"},
      {"sShortDate=yyyy-MM-dd\nsDate=-", ""},
      {"sShortDate=d/M/yy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    const fs::path dir = Scratch("short-date");
    WriteBusyTour(dir, 1);
    std::ofstream(dir / "win.ini") << "[Intl]\n" << c.ini << "\n";
    const Outcome r = Demo(dir, "", "KV_TOUR=tour.txt KV_WININI=win.ini");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, c.err);
  }
}

// A display that cannot be opened: the message names it and says what was
// tried, whichever host was asked for.
TEST_F(DemoMessagesTest, ADisplayThatCannotBeOpenedIsNamed) {
  std::string none;  // a display number no server holds: no socket, no lock file
  for (int n = 1999; none.empty(); ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      none = ":" + std::to_string(n);
  struct Case {
    std::string env;
    int code;
    std::string err;
  } cases[] = {
      {"KV_HOST=x11", 1,
       "demo: cannot show the program on a display: DISPLAY is not set: there is no X display "
       "to open\n"},
      {"KV_HOST=x11 DISPLAY=" + none, 1,
       "demo: cannot show the program on a display: DISPLAY=" + none + ": no X server answers\n"},
      {"KV_HOST=x11 DISPLAY=nowhere", 1,
       "demo: cannot show the program on a display: DISPLAY=nowhere is no X display name\n"},
      {"DISPLAY=" + none, 0,
       "demo: no display host (DISPLAY=" + none +
           ": no X server answers, to the X11 host or to SDL2's); running without a window\n"},
      {"KV_HOST=sdl DISPLAY=" + none, 1,
       "demo: cannot show the program on a display: SDL2 cannot open a display (DISPLAY=" + none +
           "): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    const fs::path dir = Scratch("display");
    WriteBusyTour(dir, 10);
    const Outcome r = Demo(dir, "", "KV_TOUR=tour.txt " + c.env);
    EXPECT_EQ(r.code, c.code);
    // SDL2 words its own reason.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Two runs of the same tour trace byte for byte the same (windows and
// pointers as short ids), and every message in the demo's trace has a name.
TEST_F(DemoMessagesTest, TheTraceOfATourIsTheSameEachRunAndNamesEveryMessage) {
  std::string traces[2];
  for (std::string& trace : traces) {
    const fs::path dir = Scratch("trace");
    const Outcome r = Demo(dir, "", "KV_TOUR_OUTPUT=. KV_TRACE=messages");
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
    trace = r.err;
  }
  EXPECT_EQ(traces[0], traces[1]);
  std::istringstream in(traces[0]);
  int lines = 0, calendarNotes = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    if (line.find_first_not_of(' ') == line.find("-> ")) continue;  // a result alone
    std::istringstream words(line);
    std::string what, window, cls, message;
    words >> what >> window >> cls >> message;
    EXPECT_TRUE(what == "SendMessage" || what == "PostMessage") << line;
    EXPECT_EQ(window[0], 'w') << line;
    EXPECT_TRUE(message.rfind("WM_USER+", 0) != 0 && message.rfind("0x", 0) != 0) << line;
    EXPECT_EQ(line.find("lParam=0x7F"), std::string::npos) << "a pointer: " << line;
    calendarNotes += message == "CALM_DATECHANGED";
  }
  EXPECT_GT(lines, 100);
  EXPECT_GT(calendarNotes, 0);
}

}  // namespace
