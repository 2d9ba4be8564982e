// The tour-script feature of the headless host: parsing, and playing a
// script into real windows through the input path.
#include "platform/host/script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api.h"
#include "platform/gdi/png.h"
#include "tests/fixtures/parse_faults.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/script_play.h"
#include "tests/fixtures/spy.h"

namespace {

using platform::script::Op;
using platform::script::Parse;
using platform::script::Point;
using platform::script::ScriptHost;

TEST(ScriptParse, ReadsEveryKindOfStep) {
  std::string error;
  auto s = Parse(
      "# a comment\n"
      "\r\t\f\n"
      "move 10 20\n"
      "click #102 -12 9 right\n"
      "press #frame\n"
      "release\n"
      "key shift+tab pagedown t alt+f4\n"
      "type \" two words \"\n"
      "wait 150\n"
      "screenshot out/a.png window\r\n"
      "close",
      "t", &error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 9u);
  const auto& st = s->steps;
  EXPECT_EQ(st[0].op, Op::Move);
  EXPECT_EQ(st[0].line, 3);
  EXPECT_EQ(st[0].at->base, Point::Base::Screen);
  EXPECT_EQ(st[0].at->x, 10);
  EXPECT_EQ(st[0].at->y, 20);

  EXPECT_EQ(st[1].op, Op::Click);
  EXPECT_EQ(st[1].at->base, Point::Base::Client);
  EXPECT_EQ(st[1].at->id, 102);
  // The parser keeps a negative coordinate as written; it is turned into a distance from the right
  // or bottom edge only when the step is played.
  EXPECT_EQ(st[1].at->x, -12);
  EXPECT_EQ(st[1].at->y, 9);
  EXPECT_FALSE(st[1].at->center);
  EXPECT_EQ(st[1].button, platform::input::kRight);

  EXPECT_EQ(st[2].op, Op::Press);
  EXPECT_EQ(st[2].at->base, Point::Base::Frame);
  // A target without coordinates means its centre. The click above gave -12 9 after the id, so its
  // flag stays false.
  EXPECT_TRUE(st[2].at->center);
  EXPECT_EQ(st[3].op, Op::Release);
  // A release may stand alone: it then has no point at all, and the button falls back to the left
  // one.
  EXPECT_FALSE(st[3].at);
  EXPECT_EQ(st[3].button, platform::input::kLeft);

  // One key step holds its keys in the order written, each with modifiers of its own: the shift of
  // `shift+tab` does not carry over to `t`.
  ASSERT_EQ(st[4].keys.size(), 4u);
  EXPECT_EQ(st[4].keys[0].vk, VK_TAB);
  EXPECT_TRUE(st[4].keys[0].shift);
  EXPECT_EQ(st[4].keys[1].vk, VK_NEXT);
  // Virtual-key codes of letters are the upper-case characters, so `t` gives 'T' with no shift
  // implied.
  EXPECT_EQ(st[4].keys[2].vk, UINT('T'));
  EXPECT_FALSE(st[4].keys[2].shift);
  EXPECT_EQ(st[4].keys[3].vk, VK_F4);
  EXPECT_TRUE(st[4].keys[3].alt);

  // The quotes go but the spaces inside them stay.
  EXPECT_EQ(st[5].text, " two words ");
  EXPECT_EQ(st[6].ms, 150);
  EXPECT_EQ(st[7].text, "out/a.png");
  // This script line ends in \r\n; the \r must not stick to the last word, or `window` would not
  // be recognised.
  EXPECT_TRUE(st[7].windowOnly);
  EXPECT_EQ(st[8].op, Op::Close);
  EXPECT_EQ(st[8].line, 11);
}

TEST(ScriptParse, FaultsNameTheLine) {
  kvtest::ExpectParseFaults({
      {"clik 1 2", "t:1: unknown step 'clik'"},
      {"move 1 2\n\nmove 3", "t:3: expected a point"},
      {"click", "t:1: click needs a point"},
      {"click #abc", "t:1: '#abc' names no window"},
      {"click #5 7", "t:1: the point after '#5' needs both X and Y"},
      {"click 1 2 sideways", "t:1: unknown button 'sideways'"},
      {"key", "t:1: key needs at least one key name"},
      {"key f13", "t:1: unknown key 'f13'"},
      {"key hyper+a", "t:1: unknown modifier 'hyper'"},
      {"key tab\nkey squiggle", "t:2: unknown key 'squiggle'"},
      {"type", "t:1: type needs some text"},
      {"wait soon", "t:1: wait needs a number of milliseconds"},
      {"wait -5", "t:1: wait needs a number of milliseconds"},
      {"screenshot", "t:1: screenshot needs a file name"},
      {"screenshot a.png everything", "t:1: unexpected 'everything'"},
      {"close now", "t:1: unexpected 'now' after close"},
  });
}

class ScriptHostTest : public kvtest::ScriptPlayTest {
 protected:
  ScriptHostTest() : ScriptPlayTest("demo") {}
};

TEST_F(ScriptHostTest, FeedsInputThroughTheInputPathAndEndsByTheWindowsClose) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  kvtest::KeepOpenOnClose(spy, true);
  ScriptHost* host = nullptr;
  const int code = Play(
      "click 110 60\n"
      "click #0 -1 -1\n"
      "key shift+a\n"
      "type hi\n"
      "close\n",
      &host);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(host->Failed()) << host->Error();
  EXPECT_TRUE(host->Done());

  auto downs = spy.Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2u);
  RECT client;
  GetClientRect(spy.hwnd(), &client);
  // The script gives a screen point, while mouse messages carry client coordinates. Converting
  // here keeps the test free of the widths of the border and caption.
  POINT first{110, 60};
  ScreenToClient(spy.hwnd(), &first);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), first.x);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), first.y);
  // Negative coordinates count back from the right and bottom edges.
  EXPECT_EQ(GET_X_LPARAM(downs[1].lParam), client.right - 1);
  // `#0` aims at the window itself, so -1 -1 is the last pixel inside its client area: right - 1,
  // bottom - 1.
  EXPECT_EQ(GET_Y_LPARAM(downs[1].lParam), client.bottom - 1);
  EXPECT_EQ(spy.Count(WM_LBUTTONUP), 2);

  std::string chars;
  for (const auto& m : spy.Of(WM_CHAR)) chars += static_cast<char>(m.wParam);
  // `key shift+a` gives the capital A, and `type hi` adds its two characters after it.
  EXPECT_EQ(chars, "Ahi");
  auto keys = spy.Of(WM_KEYDOWN);
  // Only the first two key-downs matter: Shift goes down as a key of its own before the letter.
  // Whatever `type` adds after them is left open.
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[0].wParam, VK_SHIFT);
  EXPECT_EQ(keys[1].wParam, WPARAM('A'));
  EXPECT_EQ(spy.Count(WM_CLOSE), 1);
}

TEST_F(ScriptHostTest, AimsAtControlsByIdAndTakesScreenshots) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  // For a child window the menu argument carries the control id, here the 55 that `#55` looks up.
  HWND inner = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 40, spy.hwnd(),
                            HMENU(55u), HINSTANCE(), nullptr);
  ASSERT_TRUE(inner);
  // Quitting on WM_CLOSE lets the script's last step end the message loop with code 0.
  spy.react = [](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_CLOSE) PostQuitMessage(0);
    return false;
  };
  POINT centre{30, 20};  // of its 60 x 40 client area
  ClientToScreen(inner, &centre);
  RECT r;
  GetWindowRect(spy.hwnd(), &r);
  const std::string dir = kvtest::TestOutputDir() + "/demo";
  // A picture left from an earlier run must go first, or the check below could pass on the old
  // file.
  std::filesystem::remove(dir + "/script-window.png");
  ScriptHost* host = nullptr;
  EXPECT_EQ(
      Play("move #55\nscreenshot script-window.png window\nscreenshot script-screen.png\nclose",
           &host),
      0);
  ASSERT_FALSE(host->Failed()) << host->Error();
  EXPECT_EQ(platform::input::PointerPos(), centre);

  ASSERT_EQ(host->Screenshots().size(), 2u);
  platform::Surface shot;
  ASSERT_TRUE(platform::ReadPng(host->Screenshots()[0], &shot));
  // With `window` the picture covers the whole window rectangle, frame included, not just the
  // client area.
  EXPECT_EQ(shot.width, r.right - r.left);
  EXPECT_EQ(shot.height, r.bottom - r.top);
  ASSERT_TRUE(platform::ReadPng(host->Screenshots()[1], &shot));
  EXPECT_EQ(shot.width, platform::ScreenSize().cx);
  // A relative name in the script ends up under the test's output directory, and the host reports
  // it as an absolute path.
  EXPECT_EQ(host->Screenshots()[0], std::filesystem::absolute(dir + "/script-window.png").string());
}

TEST_F(ScriptHostTest, AStepThatCannotBeDoneEndsTheLoopWithItsLine) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  ScriptHost* host = nullptr;
  EXPECT_EQ(Play("move 1 1\nclick #55 1 1\nclose", &host), ScriptHost::kFailedExitCode);
  EXPECT_EQ(host->Error(), "t:2: the active window has no control 55");
  EXPECT_EQ(spy.Count(WM_CLOSE), 0);  // nothing after the fault runs
}

TEST_F(ScriptHostTest, AScriptThatLeavesTheProgramRunningIsAFault) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  ScriptHost* host = nullptr;
  EXPECT_EQ(Play("click 150 100", &host), ScriptHost::kFailedExitCode);
  // The click itself succeeds, so no step is to blame and the message has no line number, unlike
  // "t:2:" above.
  EXPECT_EQ(host->Error(), "t: the script ended but the program is still running");
}

TEST_F(ScriptHostTest, TheLastStepsInputIsDeliveredBeforeTheScriptCountsAsOver) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  SetFocus(spy.hwnd());
  // The program quits only on the character made from the key press, which comes after the key
  // message itself. If the host judged the script over as soon as it had sent the last step, this
  // would end as the "still running" fault.
  spy.react = [](UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_CHAR && wParam == 'q') PostQuitMessage(0);
    return false;
  };
  ScriptHost* host = nullptr;
  EXPECT_EQ(Play("key q", &host), 0);
  EXPECT_FALSE(host->Failed()) << host->Error();
}

TEST_F(ScriptHostTest, WaitMovesTheVirtualClock) {
  kvtest::MessageSpy spy(RECT{100, 50, 300, 200});
  spy.react = [](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_CLOSE) PostQuitMessage(0);
    return false;
  };
  const DWORD start = platform::clock::Now();
  EXPECT_EQ(Play("wait 250\nwait 50\nclose"), 0);
  // 250 + 50 gives exactly 300 because the clock is virtual; with real time an equality check
  // would not hold.
  EXPECT_EQ(platform::clock::Now() - start, 300u);
}

}  // namespace
