// The demo in a real window under Xvfb, on the X11 host: a seeded walk of
// the keys of its date edits, the clipboard keys among them, while another
// client holds the clipboard and answers in every way it can (in parts,
// never, with a refusal, with no text, with escapes), and the keymap changes
// now and then, a key held across the change. The demo stays responsive and
// ends through its own shut-down, with nothing on stderr.
//
//   KV_SOAK_SEED      the seed (default 1)
//   KV_SOAK_X_EVENTS  events of the walk (default 160)
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/holder.h"
#include "tests/fixtures/robot.h"

namespace {

using e2e::Child;
using e2e::Have;
using e2e::Holder;

long Setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  char* end = nullptr;
  const long n = v && *v ? std::strtol(v, &end, 10) : -1;
  return n >= 0 && end && *end == '\0' ? n : fallback;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef KV_DEMO
TEST(DemoSoakUnderXvfb, ClipboardKeysAndKeymapChangesLeaveTheDemoWorking) {
  if (!Have("Xvfb") || !Have("xdotool") || !Have("setxkbmap"))
    GTEST_SKIP() << "Xvfb, xdotool or setxkbmap is not installed (scripts/deps.sh test)";
  Child xvfb;
  ASSERT_TRUE(xvfb.Start(
      {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}));
  std::string number;
  ASSERT_TRUE(xvfb.ReadLine(&number, 10000) && !number.empty()) << "could not start Xvfb";
  const std::string display = ":" + number;
  const std::string run = "DISPLAY=" + display + " ";
  const auto x = [&](const std::string& args) {
    return std::system((run + "xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  };

  const std::string err = kvtest::TestOutputDir("soak") + "/xvfb-demo.err";
  Child demo;
  // The demo's stderr to a file: what it says there is the test's to read.
  ASSERT_TRUE(demo.Start({"sh", "-c", "exec \"$0\" 2>\"$1\"", KV_DEMO, err},
                         {"DISPLAY=" + display, "KV_HOST=x11", "KV_SCALE=1", "TZ=JST-9", "KV_TOUR",
                          "KV_RECORD", "KV_DEMO_TRACE", "KV_SCREEN"}));
  ASSERT_TRUE(x("search --sync --name Korvel")) << ReadAll(err);

  const auto seed = static_cast<std::uint64_t>(Setting("KV_SOAK_SEED", 1));
  const long events = Setting("KV_SOAK_X_EVENTS", 160);
  std::mt19937_64 rng(seed);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // Escape, Enter, Alt and F1 would leave the dialog or open what the walk
  // cannot close; the rest are the date edits' keys and the dialog's Tab.
  static const char* const kKeys[] = {
      "Tab", "shift+Tab", "ctrl+c", "ctrl+v",    "ctrl+x",       "ctrl+z",      "shift+Home",
      "End", "Home",      "Delete", "BackSpace", "shift+Insert", "ctrl+Insert", "shift+Delete",
      "1",   "2",         "9",      "slash",     "plus",         "minus",       "F4",
      "Up",  "Down",      "Left",   "Right",     "space",        "shift+End",   "t"};
  const std::string big(300000, '7');
  const std::string texts[] = {"12/25/96", "1/1/70", "a\x1B[2Jb",  "\xC0\xAF/5/95",
                               big,        "",       "\t3/4/95\n", "\xE2\x82\xAC"};
  constexpr Holder::Way kWays[] = {
      Holder::Way::kText,    Holder::Way::kInParts, Holder::Way::kRefuse, Holder::Way::kSilent,
      Holder::Way::kNotText, Holder::Way::kNoOne,   Holder::Way::kLate};
  std::unique_ptr<Holder> holder;
  bool swapped = false;
  Display* keyboard = XOpenDisplay(display.c_str());
  ASSERT_TRUE(keyboard);
  for (long n = 0; n < events;) {
    const std::size_t kind = below(100);
    if (kind < 8) {
      holder.reset();  // the last holder lets go before the next takes it
      holder = std::make_unique<Holder>(display, kWays[below(std::size(kWays))],
                                        texts[below(std::size(texts))], 64 * 1024);
      ++n;
    } else if (kind < 14) {
      // Ctrl down under one map, up under the next, half the time.
      const bool hold = below(2) == 0;
      const KeyCode ctrl = XKeysymToKeycode(keyboard, XK_Control_L);
      if (hold) XTestFakeKeyEvent(keyboard, ctrl, True, CurrentTime), XSync(keyboard, False);
      swapped = !swapped;
      const std::string map = run + "setxkbmap -option" + (swapped ? " ctrl:swapcaps" : "");
      ASSERT_EQ(std::system(map.c_str()), 0);
      if (hold) XTestFakeKeyEvent(keyboard, ctrl, False, CurrentTime), XSync(keyboard, False);
      // Xlib's copy of the map, for the next XKeysymToKeycode.
      XCloseDisplay(keyboard);
      keyboard = XOpenDisplay(display.c_str());
      ASSERT_TRUE(keyboard);
      ++n;
    } else {
      std::string keys;
      for (int k = 0; k < 4 && n < events; ++k, ++n)
        keys += std::string(" ") + kKeys[below(std::size(kKeys))];
      ASSERT_TRUE(x("key --delay 4" + keys));
    }
    ASSERT_EQ(kill(demo.pid, 0), 0) << "the demo is running after event " << n << "\n"
                                    << ReadAll(err);
  }
  XCloseDisplay(keyboard);
  // A paste that is never answered is out as the close comes: the close wins.
  holder.reset();
  holder = std::make_unique<Holder>(display, Holder::Way::kSilent);
  ASSERT_TRUE(x("key ctrl+v key alt+F4"));
  EXPECT_EQ(demo.Wait(5000), 0) << "the demo ended through its own shut-down\n" << ReadAll(err);
  EXPECT_EQ(ReadAll(err), "") << "seed " << seed;
  holder.reset();  // its connection goes before the server
}
#endif

}  // namespace
