// KV_RECORD's recorder and KV_TRACE's message trace.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/host/record.h"
#include "platform/host/script.h"
#include "platform/win/trace.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

namespace {

// Checks the message trace line by line, and checks that recorded input plays back to the same
// window messages. The trace tests share a spy window whose handler sends and posts further
// messages, so one SendMessage from a test produces a nested trace, and the sink set in SetUp
// collects it in `lines`. The recording test drives platform::input while the recorder writes a
// script to a file, then parses that file, runs it through a ScriptHost and compares the spy's log
// from both runs. A separate test takes key names through the script parser and back.
class TraceTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    spy = std::make_unique<kvtest::MessageSpy>(RECT{10, 10, 210, 110});
    // Runs only when a message arrives, so it may use `label`, which is created further down.
    // Returning true answers the message with *result; WM_USER+1 therefore gives 7 after its
    // nested send has given 3.
    spy->react = [this](UINT msg, WPARAM, LPARAM, LRESULT* result) {
      if (msg == WM_USER + 1) {
        SendMessage(spy->hwnd(), WM_USER + 2, 0, 0);
        SetWindowText(label, "x");
        *result = 7;
        return true;
      }
      if (msg == WM_USER + 2) {
        PostMessage(spy->hwnd(), WM_USER + 3, 1, 2);
        *result = 3;
        return true;
      }
      return false;
    };
    label = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, spy->hwnd(), HMENU(),
                         HINSTANCE(), nullptr);
    platform::trace::SetSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so tracing stops and the sink goes before the spy and
    // `lines` do; a later message would otherwise write into a dead object.
    platform::trace::SetMessages(false);
    platform::trace::SetSink(nullptr);
    spy.reset();
    kvtest::PlatformTest::TearDown();
  }
  // Spells a handle the way the trace does: 0x and eight upper-case hex digits, ten characters
  // that fit in the buffer with their terminator.
  std::string Handle(HWND h) const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(h.value));
    return buf;
  }
  std::unique_ptr<kvtest::MessageSpy> spy;
  HWND label;
  std::vector<std::string> lines;
};

TEST_F(TraceTest, SendsNestWithTheirResults) {
  platform::trace::SetMessages(true);
  EXPECT_EQ(SendMessage(spy->hwnd(), WM_USER + 1, 0x30001, 0), 7);
  platform::trace::SetMessages(false);
  SendMessage(spy->hwnd(), WM_USER + 1, 0, 0);
  const std::string s = Handle(spy->hwnd()), l = Handle(label);
  // SetWindowText may add further lines of its own, so the test fixes the first five and the last
  // and leaves the number between them open.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "SendMessage " + s + " (KvTestSpy) WM_USER+1 wParam=0x00030001 lParam=0x0");
  EXPECT_EQ(lines[1], "  SendMessage " + s + " (KvTestSpy) WM_USER+2 wParam=0x00000000 lParam=0x0");
  EXPECT_EQ(lines[2],
            "    PostMessage " + s + " (KvTestSpy) WM_USER+3 wParam=0x00000001 lParam=0x2");
  // A result stands at the indent of the send it answers, here one level in. The post above it
  // gets no result line, since nobody waits for one.
  EXPECT_EQ(lines[3], "  -> 3");
  // rfind from position 0 tests for a prefix. The rest of the line is left out because WM_SETTEXT
  // carries a pointer to its text, which has no fixed value.
  EXPECT_EQ(lines[4].rfind("  SendMessage " + l + " (STATIC) WM_SETTEXT", 0), 0u) << lines[4];
  EXPECT_EQ(lines.back(), "-> 7");
  const std::size_t n = lines.size();
  SendMessage(spy->hwnd(), WM_USER + 1, 0, 0);
  EXPECT_EQ(lines.size(), n) << "nothing is traced once it is off";
}

TEST_F(TraceTest, TheFilterTakesClassesAndMessageNames) {
  // An entry may match a class or a message name, in any case and with spaces after the comma. The
  // two sends to the spy match neither, so the post they lead to is printed without indent.
  platform::trace::SetMessages(true, "static, wm_user+3");
  SendMessage(spy->hwnd(), WM_USER + 1, 0, 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "PostMessage " + Handle(spy->hwnd()) +
                          " (KvTestSpy) WM_USER+3 wParam=0x00000001 lParam=0x2");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // True when the arrow is the first thing after the indent. Result lines name no window, so
    // they can't be held to the class check.
    const bool result = lines[i].find_first_not_of(' ') == lines[i].find("-> ");
    EXPECT_TRUE(result || lines[i].find("(STATIC)") != std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].find("KvTestSpy"), std::string::npos) << lines[i];
  }
}

// Every key a recording can name reads back as that key (the steps a
// recording writes refuse what they cannot take: script_steps_test.cpp).
TEST(RecordSteps, EveryKeyNameReadsBackAsItsKey) {
  // Starts at 1 because 0 is no key: the parser refuses vk0x0.
  for (UINT vk = 1; vk < 256; ++vk) {
    std::string error;
    const std::string name = platform::script::KeyName(vk);
    auto s = platform::script::Parse("keydown " + name + "\nkeyup " + name, "t", &error);
    ASSERT_TRUE(s) << vk << " " << name << ": " << error;
    EXPECT_EQ(s->steps[0].op, platform::script::Op::KeyDown);
    EXPECT_EQ(s->steps[0].keys.at(0).vk, vk) << name;
    EXPECT_EQ(s->steps[1].op, platform::script::Op::KeyUp);
  }
}

// What a host delivers, recorded, plays back to the same messages.
class RecordTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    spy = std::make_unique<kvtest::MessageSpy>(RECT{100, 50, 300, 200});
    kvtest::KeepOpenOnClose(*spy, true);
    SetFocus(spy->hwnd());
  }
  void TearDown() override {
    // The recorder and the host are global, so both are cleared here to keep them from the next
    // test even if this one ended early.
    platform::record::Stop();
    platform::SetHost(nullptr);
    spy.reset();
    kvtest::PlatformTest::TearDown();
  }
  // Keeps only input messages, so paints and the WM_CLOSE that only the playback receives don't
  // count as differences. WM_MOUSEMOVE is named by itself because it lies just below
  // WM_LBUTTONDOWN, where the button range starts.
  std::vector<std::string> Log() const {
    std::vector<std::string> out;
    for (const auto& m : spy->messages()) {
      if (m.message == WM_MOUSEMOVE || m.message == WM_SETCURSOR ||
          (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) ||
          (m.message >= WM_LBUTTONDOWN && m.message <= WM_MOUSEWHEEL))
        out.push_back(kvtest::MessageName(m.message) + " " + std::to_string(m.wParam) + " " +
                      std::to_string(m.lParam));
    }
    return out;
  }
  std::unique_ptr<kvtest::MessageSpy> spy;
};

TEST_F(RecordTest, ARecordingPlaysBackToTheSameMessages) {
  const std::string path = kvtest::TestOutputPath("record/input.tour");
  std::string error;
  ASSERT_TRUE(platform::record::Start(path, &error)) << error;
  const POINT at = kvtest::Robot::CenterOf(spy->hwnd());
  // Pumps after each input so that its messages are delivered before the next input is made.
  auto step = [](auto f) {
    f();
    platform::PumpUntilIdle();
  };
  step([&] { platform::input::PointerMove(at); });
  step([] { platform::input::Button(platform::input::kLeft, true); });
  platform::clock::Advance(40);
  step([] { platform::input::Button(platform::input::kLeft, false); });
  step([] { platform::input::Button(platform::input::kLeft, true); });  // a double click
  step([] { platform::input::Button(platform::input::kLeft, false); });
  // Has to show up in the file as the "wait 700" looked for below.
  platform::clock::Advance(700);
  step([] { platform::input::Key(VK_SHIFT, true); });
  step([] { platform::input::Key('A', true); });
  step([] { platform::input::Key('A', false); });
  step([] { platform::input::Key(VK_SHIFT, false); });
  step([] { platform::input::Key(VK_F4, true); });
  step([] { platform::input::Key(VK_F4, false); });
  // A space separates words in a script and # starts a control's id, so these characters test that
  // recorded text isn't mistaken for syntax.
  for (char c : std::string(" \"#"))
    step([c] { platform::input::Char(static_cast<unsigned char>(c)); });
  step([] { platform::input::Wheel(-2 * WHEEL_DELTA); });
  platform::record::Stop();
  const std::vector<std::string> live = Log();
  ASSERT_FALSE(live.empty());

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(
      text.str().find("\nwait 700\nkeydown shift\nkeydown a\nkeyup a\nkeyup shift\nkeydown f4\n"),
      std::string::npos)
      << text.str();
  // The added close step ends the message loop below; the spy stays open, so its log can still be
  // read.
  auto script = platform::script::Parse(text.str() + "close\n", path, &error);
  ASSERT_TRUE(script) << error;
  spy->Clear();
  // The live run left the pointer at the spy's centre. Starting from outside the window makes the
  // recorded move a real one, and the second Clear drops whatever this move logs.
  platform::input::PointerMove({0, 0});
  platform::clock::Advance(5000);  // no double click with the last run's click
  spy->Clear();
  // SetHost is given a pointer to this local, so the host has to be taken out again before the
  // test returns.
  platform::script::ScriptHost host(*script);
  platform::SetHost(&host);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  platform::SetHost(nullptr);
  ASSERT_FALSE(host.Failed()) << host.Error();
  EXPECT_EQ(Log(), live);
}

}  // namespace
