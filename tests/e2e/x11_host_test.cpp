// The X11 host against the other clients of a desktop: a clipboard holder
// written here that answers at once, in parts (INCR), late, never, with no
// text or with bytes no edit should take; a keyboard whose map changes
// under a held key (setxkbmap); a client that destroys the window; and
// screen sizes and scales past what the display or X's coordinates hold.
#include <X11/keysym.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/holder.h"

namespace {

using e2e::Child;
using e2e::EndToEnd;
using e2e::Have;
using e2e::Holder;
using e2e::Output;
using e2e::PointOf;

// The X11 host alone: these are its dealings with the X server.
class X11Host : public EndToEnd {
 protected:
  // Starts the program and waits for its window; false when it did not come.
  bool Launch(const std::vector<std::string>& env = {}, bool withStderr = false) {
    std::vector<std::string> all = {"DISPLAY=" + display, Host(), "KV_SCALE=1"};
    all.insert(all.end(), env.begin(), env.end());
    if (!app.Start({KV_E2E_APP}, all, withStderr)) return false;
    button = PointOf(app.WaitFor("button"));
    edit = PointOf(app.WaitFor("edit"));
    caption = PointOf(app.WaitFor("caption"));
    if (app.WaitFor("ready") != "ready") return false;
    FindWindow("E2E Test");
    return window != 0;
  }
  // Types into the edit and copies it all: the program holds CLIPBOARD.
  void TypeAndCopy(const std::string& text) {
    X("mousemove " + At(edit) + " click 1");
    X("type --delay 20 '" + text + "'");
    X("key shift+Home ctrl+c End");
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_TRUE(d);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    bool owns = false;
    for (int i = 0; i < 200 && !owns; ++i) {
      owns = XGetSelectionOwner(d, clipboard) == window;
      if (!owns) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(d);
    ASSERT_TRUE(owns) << "the program's copy made it the holder";
  }
  // Ends the program from its menu; the edit's text then (its first 255
  // characters), and the beeps of the run.
  std::pair<std::string, int> Exit() {
    X("mousemove " + At(caption));
    X("key alt+f");
    X("key x");
    std::string text = app.WaitFor("text=");
    text = text.empty() ? "(no text line)" : text.substr(5);
    const std::string beeps = app.WaitFor("beeps ");
    EXPECT_EQ(app.Wait(5000), 0);
    return {text, beeps.empty() ? -1 : std::atoi(beeps.c_str() + 6)};
  }
  void Settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  Child app;
  std::pair<int, int> button, edit, caption;
};

// The program's own earlier copy never comes back while another client
// holds the clipboard: its text comes, whole or in parts, or nothing does
// and the program beeps.
TEST_P(X11Host, APasteIsTheHoldersTextOrNothingNeverAnOlderCopy) {
  const std::string big(5000000, '9');
  struct Case {
    const char* what;
    Holder::Way way;
    std::string held;
    std::string text;  // the edit's text afterwards
    int beeps;
  };
  const Case cases[] = {
      {"five million characters in parts", Holder::Way::kInParts, big,
       "11/11/11" + std::string(247, '9'), 0},
      {"a refusal", Holder::Way::kRefuse, "", "11/11/11", 1},
      {"a holder that never answers", Holder::Way::kSilent, "", "11/11/11", 1},
      // Its answer after the wait has ended pastes nothing later either.
      {"a holder that answers after 800 ms", Holder::Way::kLate, "late", "11/11/11", 1},
      {"no holder", Holder::Way::kNoOne, "", "11/11/11", 1},
      {"an image asked for as text", Holder::Way::kNotText, "\x89PNG", "11/11/11", 1},
      // Control characters go, Tab stays; an overlong '/' is no character.
      {"escapes and overlong forms", Holder::Way::kText, "a\x1B[2J\x01\xC0\xAF\tb\xE2\x82\xAC",
       "11/11/11a[2J\tb\x80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Launch());
    TypeAndCopy("11/11/11");
    Holder holder(display, c.way, c.held, 256 * 1024);
    ASSERT_TRUE(holder.ok());
    X("key ctrl+v");
    if (c.way == Holder::Way::kInParts) {
      EXPECT_EQ(app.WaitFor("changed 30000", 8000), "changed 30000") << "the edit took its most";
      EXPECT_TRUE(holder.finished()) << "the program read every part";
    } else {
      // The answer, or the owner's time (half a second) running out.
      for (int i = 0; i < 100 && holder.requests() == 0 && c.way != Holder::Way::kNoOne; ++i)
        Settle(10);
      Settle(c.way == Holder::Way::kSilent ? 900 : c.way == Holder::Way::kLate ? 1200 : 300);
    }
    const auto [text, beeps] = Exit();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(beeps, c.beeps);
  }
}

// Ctrl+V held against a holder that never answers: one request at a time,
// the repeats meanwhile dropped, and the program answers its button, its
// close and SIGTERM at once.
TEST_P(X11Host, AHeldPasteThatIsNeverAnsweredLeavesTheProgramResponsive) {
  ASSERT_TRUE(Launch());
  TypeAndCopy("1/2/95");
  Holder holder(display, Holder::Way::kSilent);
  ASSERT_TRUE(holder.ok());
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_TRUE(d);
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L), v = XKeysymToKeycode(d, XK_v);
  XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  for (int i = 0; i < 50; ++i) {  // a second of autorepeat at 50 Hz
    XTestFakeKeyEvent(d, v, True, CurrentTime);
    XSync(d, False);
    Settle(20);
  }
  XTestFakeKeyEvent(d, v, False, CurrentTime);
  XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  const auto start = std::chrono::steady_clock::now();
  X("mousemove " + At(button) + " click 1");
  EXPECT_EQ(app.WaitFor("clicked", 3000), "clicked") << "the button, while a paste waits";
  kill(app.pid, SIGTERM);
  EXPECT_EQ(app.WaitFor("close", 3000), "close");
  EXPECT_EQ(app.Wait(3000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_GE(holder.requests(), 1);
  EXPECT_LE(holder.requests(), 6) << "a request each half second at most, not one a repeat";
}

// Ctrl held while the keymap changes (Ctrl and Caps Lock swapped): the
// release of that keycode is Ctrl's, so a plain v afterwards types, not pastes.
TEST_P(X11Host, AKeyHeldAcrossAKeymapChangeIsReleasedAsTheKeyItWas) {
  if (!Have("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed (scripts/deps.sh test)";
  ASSERT_TRUE(Launch());
  TypeAndCopy("x");
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_TRUE(d);
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XSync(d, False);
  Settle(100);
  const std::string swap = "DISPLAY=" + display + " setxkbmap -option ctrl:swapcaps";
  ASSERT_EQ(std::system(swap.c_str()), 0);
  Settle(100);
  XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  X("type v");
  EXPECT_EQ(Exit().first, "xv");
}

// Another client destroys the window: the session is over, with one line
// and the code of a lost display.
TEST_P(X11Host, AWindowDestroyedByAnotherClientEndsTheProgram) {
  ASSERT_TRUE(Launch({}, true));
  X("windowclose " + std::to_string(window));
  EXPECT_EQ(app.WaitFor("e2e_app:", 5000), "e2e_app: the window was destroyed by another program");
  EXPECT_EQ(app.Wait(5000), 4);
}

// A window larger than the display (or than X's 16-bit coordinates) at the
// scale asked for gets a smaller scale, said in one line, and a window
// larger than the display even so starts at its top left.
TEST_P(X11Host, TheScaleIsLoweredUntilTheWindowFitsTheDisplay) {
  struct Case {
    std::vector<std::string> env;
    int scale;
    const char* geometry;
    const char* position;
    const char* says;
  };
  const Case cases[] = {
      {{"KV_SCALE=3"},
       2,
       "1280x960",
       "160,120",
       "e2e_app: KV_SCALE=3 makes a window of 1920x1440, larger than the display's 1600x1200; "
       "using 2"},
      {{"KV_SCALE=8", "KV_SCREEN=5000x64"},
       1,
       "5000x64",
       "0,568",
       "e2e_app: KV_SCALE=8 makes a window of 40000x512, larger than the display's 1600x1200; "
       "using 1"},
      {{"KV_SCALE=1", "KV_SCREEN=2000x300"}, 1, "2000x300", "0,450", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geometry);
    Child run;
    std::vector<std::string> env = {"DISPLAY=" + display, Host()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    ASSERT_TRUE(run.Start({KV_E2E_APP}, env, true));
    const std::string first = run.WaitFor("");
    EXPECT_EQ(first.rfind("e2e_app:", 0) == 0 ? first : "", c.says);
    EXPECT_EQ(run.WaitFor("scale"), "scale " + std::to_string(c.scale));
    ASSERT_EQ(run.WaitFor("ready"), "ready");
    FindWindow("E2E Test");
    EXPECT_EQ(std::to_string(geometry["WIDTH"]) + "x" + std::to_string(geometry["HEIGHT"]),
              c.geometry);
    EXPECT_EQ(std::to_string(geometry["X"]) + "," + std::to_string(geometry["Y"]), c.position);
    run.Kill();
  }
}

// A display that claims 9600 DPI, under a window manager whose work area
// reads empty: the scale from the display stops at 8 and is lowered until
// the window fits the display.
TEST_P(X11Host, AHugeDpiAndAnEmptyWorkAreaStillGiveAWindowThatFits) {
  Child server;
  ASSERT_TRUE(server.Start({"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-dpi",
                            "9600", "-nolisten", "tcp"},
                           {}));
  std::string number;
  ASSERT_TRUE(server.ReadLine(&number, 10000) && !number.empty());
  display = ":" + number;
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_TRUE(d);
  const long empty[4] = {0, 0, 0, 0};
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(empty), 4);
  XSync(d, False);
  XCloseDisplay(d);
  Child run;
  ASSERT_TRUE(run.Start({KV_E2E_APP}, {"DISPLAY=" + display, Host(), "KV_SCALE"}, true));
  EXPECT_EQ(run.WaitFor("scale"), "scale 2");
  ASSERT_EQ(run.WaitFor("ready"), "ready");
  FindWindow("E2E Test");
  EXPECT_EQ(std::to_string(geometry["WIDTH"]) + "x" + std::to_string(geometry["HEIGHT"]),
            "1280x960");
  run.Kill();
}

INSTANTIATE_TEST_SUITE_P(Hosts, X11Host, ::testing::Values("x11"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
