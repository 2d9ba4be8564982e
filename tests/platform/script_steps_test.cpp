// Tour-script steps for the wheel, for reading a control's text, and aiming
// while an owned pop-up (a drop-down) is the active window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/api.h"
#include "platform/gdi/png.h"
#include "platform/host/script.h"
#include "tests/fixtures/parse_faults.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/script_play.h"
#include "tests/fixtures/spy.h"

namespace {

using platform::script::Op;
using platform::script::Parse;
using platform::script::Point;
using platform::script::ScriptHost;

// Tests tour-script steps in two layers. The parser tests call Parse alone and check the fields of
// each step, the ends of each number's range and the error for each bad line. The ScriptStepsTest
// cases then play scripts against a live dialog and look at what came of them: messages the dialog
// logged, the pointer's position, printed text, a screenshot or the host's error. Scripts that
// should succeed finish with close, which ends the loop but leaves the dialog open, so one test
// can play several in turn and its WM_CLOSE count adds up.
TEST(ScriptStepsParse, ReadsWheelTextAndFocusPoints) {
  std::string error;
  auto s = Parse(
      "wheel #102 -2\n"
      "wheel 10 20 3\n"
      "wheel #focus 5 -5 1\n"
      "text #7\n"
      "text #focus\n"
      "click #focus",
      "t", &error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 6u);
  const auto& st = s->steps;
  EXPECT_EQ(st[0].op, Op::Wheel);
  EXPECT_EQ(st[0].at->base, Point::Base::Client);
  EXPECT_EQ(st[0].at->id, 102);
  // The last number is always the count, so "#102 -2" leaves a point with no offset, which means
  // the centre. In "#focus 5 -5 1" the first two numbers are the offset and 1 is the count.
  EXPECT_TRUE(st[0].at->center) << "the count is not read as X";
  EXPECT_EQ(st[0].notches, -2);
  EXPECT_EQ(st[1].at->base, Point::Base::Screen);
  EXPECT_EQ(st[1].at->x, 10);
  EXPECT_EQ(st[1].at->y, 20);
  EXPECT_EQ(st[1].notches, 3);
  EXPECT_EQ(st[2].at->base, Point::Base::Focus);
  EXPECT_EQ(st[2].at->y, -5);
  EXPECT_EQ(st[2].notches, 1);
  EXPECT_EQ(st[3].op, Op::Text);
  EXPECT_EQ(st[3].at->id, 7);
  // The target is also kept as written, because the step prints it in front of the control's text.
  EXPECT_EQ(st[3].text, "#7");
  EXPECT_EQ(st[4].at->base, Point::Base::Focus);
  EXPECT_TRUE(st[5].at->center);
}

// The ends of each range are steps like any other.
TEST(ScriptStepsParse, EachNumberIsTakenUpToTheEndsOfItsRange) {
  std::string error;
  const auto script = Parse(
      "wheel #65535 -100\nwheel #0 -32768 32767 100\nscroll -12000\nscroll 12000\n"
      "wait 0\nwait 2147483647\nmove -32768 32767\nkeydown vk0xFF\nkey f12 f1\n",
      "t", &error);
  ASSERT_TRUE(script) << error;
  const auto& st = script->steps;
  ASSERT_EQ(st.size(), 9u);
  EXPECT_EQ(st[0].at->id, 65535);
  EXPECT_EQ(st[0].notches, -100);
  // Coordinates span a signed 16-bit number, which is what each half of a mouse message's lParam
  // can hold.
  EXPECT_EQ(st[1].at->x, -32768);
  EXPECT_EQ(st[1].at->y, 32767);
  EXPECT_EQ(st[1].notches, 100);
  // scroll takes a raw wheel delta where wheel counts notches. Both stop at the same turn: 100
  // notches of 120 make 12000.
  EXPECT_EQ(st[2].notches, -12000);
  EXPECT_EQ(st[3].notches, 12000);
  EXPECT_EQ(st[5].ms, 2147483647);
  EXPECT_EQ(st[6].at->x, -32768);
  EXPECT_EQ(st[7].keys[0].vk, 0xFFu);
}

TEST(ScriptStepsParse, FaultsNameTheLine) {
  // Each pair is a script and the error it must give; the error may be cut short, as the open
  // bracket in the first scroll case shows. "wheel 10 20" fails differently from "wheel #5"
  // because 20 is taken as the count, which leaves 10 alone as the point.
  kvtest::ExpectParseFaults({
      {"wheel", "t:1: wheel needs a point and a number of notches"},
      {"wheel #5", "t:1: wheel needs a point and a number of notches"},
      {"wheel #5 0", "t:1: wheel needs a point and a number of notches"},
      {"wheel #5 101", "t:1: wheel needs a point and a number of notches"},
      {"wheel #5 up", "t:1: wheel needs a point and a number of notches"},
      {"wheel 10 20", "t:1: expected a point"},
      {"wheel #5 x 1", "t:1: unexpected 'x' after the point of wheel"},
      {"text", "t:1: text needs one control"},
      {"text 5 5", "t:1: text needs one control"},
      {"text #frame", "t:1: text needs one control"},
      {"text #5 1 1", "t:1: text needs one control"},
      {"move #focused", "t:1: '#focused' names no window"},
      // Each number at and past its ends; the smallest int has no absolute value.
      {"wheel #112 -2147483648", "t:1: wheel needs a point and a number of notches"},
      {"wheel #112 2147483648", "t:1: wheel needs a point and a number of notches"},
      {"wheel #112 -101", "t:1: wheel needs a point and a number of notches"},
      {"scroll -2147483648", "t:1: scroll needs a wheel delta (-12000..12000"},
      {"scroll 12001", "t:1: scroll needs a wheel delta"},
      {"scroll -12001", "t:1: scroll needs a wheel delta"},
      {"wait -1", "t:1: wait needs a number of milliseconds"},
      {"wait 2147483648", "t:1: wait needs a number of milliseconds"},
      {"move 32768 0", "t:1: the point 32768 0 is off every screen"},
      {"move 0 -32769", "t:1: the point 0 -32769 is off every screen"},
      {"click #0 2147483647 5", "t:1: the point after '#0' is off every screen"},
      {"wheel #0 5 -2147483648 1", "t:1: the point after '#0' is off every screen"},
      {"click #-1", "t:1: '#-1' names no window: use #ID (0-65535)"},
      {"click #65536", "t:1: '#65536' names no window"},
      {"text #4294967296", "t:1: text needs one control"},
      {"key f13", "t:1: unknown key 'f13'"},
      {"key f0", "t:1: unknown key 'f0'"},
      {"keydown vk0x100", "t:1: unknown key 'vk0x100'"},
      {"keydown vk0x0", "t:1: unknown key 'vk0x0'"},
      // The steps a recording writes.
      {"keydown shift+a", "t:1: keydown takes no modifiers"},
      {"keyup", "t:1: keyup needs one key name"},
      {"scroll 0", "t:1: scroll needs a wheel delta"},
      {"hosttext yes", "t:1: hosttext needs on or off"},
  });
}

// A dialog (a spied pop-up that keeps itself open on WM_CLOSE and ends the
// loop) and the scripts played against it.
class ScriptStepsTest : public kvtest::ScriptPlayTest {
 protected:
  ScriptStepsTest() : ScriptPlayTest("script") {}
  void SetUp() override {
    ScriptPlayTest::SetUp();
    dialog = std::make_unique<kvtest::MessageSpy>(RECT{100, 50, 300, 200});
    kvtest::KeepOpenOnClose(*dialog, true);
  }
  void TearDown() override {
    // The dialog goes first, while the platform that the base class takes down is still up.
    dialog.reset();
    ScriptPlayTest::TearDown();
  }
  // Takes a rectangle in the parent's client coordinates and turns it into position and size: {20,
  // 30, 80, 70} becomes 60 by 40 at (20, 30). For a child window the menu argument carries the
  // control id, which is what #ID looks up.
  HWND Control(const char* cls, const char* text, RECT r, int id, HWND parent) const {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, HMENU(static_cast<std::uint32_t>(id)),
                        HINSTANCE(), nullptr);
  }
  std::unique_ptr<kvtest::MessageSpy> dialog;
};

TEST_F(ScriptStepsTest, WheelTurnsNotchByNotchAtThePoint) {
  // Two notches must arrive as two messages of 120, not one of 240. A negative offset counts back
  // from the right and bottom edges, so -10 -10 is a point near the bottom right corner.
  ASSERT_EQ(Play("wheel #0 2\nwheel #0 -10 -10 -1\nclose"), 0);
  ASSERT_FALSE(Host().Failed()) << Host().Error();
  const auto wheels = dialog->Of(WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), 3u);
  RECT client;
  GetClientRect(dialog->hwnd(), &client);
  // WM_MOUSEWHEEL carries a screen point, so the expected client points are converted before
  // comparing.
  const POINT centre =
      kvtest::Robot::ClientToScreenPt(dialog->hwnd(), {client.right / 2, client.bottom / 2});
  const POINT corner =
      kvtest::Robot::ClientToScreenPt(dialog->hwnd(), {client.right - 10, client.bottom - 10});
  const int deltas[] = {WHEEL_DELTA, WHEEL_DELTA, -WHEEL_DELTA};
  const POINT points[] = {centre, centre, corner};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[i].wParam), deltas[i]) << i;
    EXPECT_EQ(GET_X_LPARAM(wheels[i].lParam), points[i].x) << i;
    EXPECT_EQ(GET_Y_LPARAM(wheels[i].lParam), points[i].y) << i;
  }
}

TEST_F(ScriptStepsTest, TextPrintsWhatTheControlHolds) {
  HWND edit = Control(WC_EDIT, "", RECT{10, 10, 110, 30}, 56, dialog->hwnd());
  ASSERT_TRUE(edit);
  // The type step names no control; its characters go to whichever window has the focus.
  SetFocus(edit);
  testing::internal::CaptureStdout();
  const int code = Play("type ab c\ntext #56\ntext #focus\nclose");
  // Ends the capture before the first assertion, so a failure can't leave stdout captured for
  // later tests.
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  EXPECT_EQ(out, "text #56: ab c\ntext #focus: ab c\n");
}

TEST_F(ScriptStepsTest, AWindowThatIsNotThereFailsTheScript) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"text #57\nclose", "t:1: the active window has no control 57"},
      {"move 1 1\nmove #focus\nclose", "t:2: no window has the keyboard focus"},
  };
  // With no focus window, #focus has nothing to name, which the second script depends on.
  SetFocus(HWND());
  for (const Case& c : cases) {
    EXPECT_EQ(Play(c.script), ScriptHost::kFailedExitCode) << c.script;
    EXPECT_EQ(Host().Error(), c.error);
  }
  EXPECT_EQ(dialog->Count(WM_CLOSE), 0) << "nothing after the fault runs";
}

// While a pop-up the dialog owns is active (a drop-down calendar): #ID finds
// the dialog's controls, #focus the pop-up, and close and the window
// screenshot take the dialog.
TEST_F(ScriptStepsTest, WhileAnOwnedPopupIsActiveTheDialogStaysAddressable) {
  HWND label = Control("STATIC", "", RECT{20, 30, 80, 70}, 55, dialog->hwnd());
  // With WS_POPUP the dialog becomes the owner of this window, not its parent, so it is a
  // top-level window that can be active itself.
  HWND popup = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 150, 120, 80, 60, dialog->hwnd(),
                            HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(label && popup);
  SetActiveWindow(popup);
  SetFocus(popup);
  // The rest of the test means nothing unless the pop-up really is active, so this is asserted
  // first.
  ASSERT_EQ(GetActiveWindow(), popup);

  ASSERT_EQ(Play("move #55\nclose"), 0) << Host().Error();
  EXPECT_EQ(platform::input::PointerPos(), kvtest::Robot::CenterOf(label));
  EXPECT_EQ(dialog->Count(WM_CLOSE), 1);
  ASSERT_TRUE(IsWindow(popup)) << "the pop-up was not closed";

  ASSERT_EQ(Play("move #focus 1 2\nclose"), 0) << Host().Error();
  // The offset counts from the top left of the pop-up's client area, which shows that #focus chose
  // the pop-up and not the dialog.
  EXPECT_EQ(platform::input::PointerPos(), kvtest::Robot::ClientToScreenPt(popup, {1, 2}));

  ASSERT_EQ(Play("screenshot owned.png window\nclose"), 0) << Host().Error();
  ASSERT_EQ(Host().Screenshots().size(), 1u);
  platform::Surface shot;
  ASSERT_TRUE(platform::ReadPng(Host().Screenshots()[0], &shot));
  RECT r;
  GetWindowRect(dialog->hwnd(), &r);
  // The pop-up is 80 by 60, so an image of the dialog's size can't be a picture of the pop-up.
  EXPECT_EQ(shot.width, r.right - r.left);
  EXPECT_EQ(shot.height, r.bottom - r.top);
  // One close from each of the three scripts played above, all of them received by the dialog
  // although the pop-up was active.
  EXPECT_EQ(dialog->Count(WM_CLOSE), 3);
  EXPECT_EQ(GetActiveWindow(), popup) << "the script itself changed nothing";
}

}  // namespace
