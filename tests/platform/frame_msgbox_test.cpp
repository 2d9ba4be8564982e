// The message box and the help failure box. Both are modal: the tests feed
// their input through a host that the box's nested loop asks for input, the
// way a real display host feeds it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/afx.h"
#include "platform/afx/help.h"
#include "platform/controls/controls.h"
#include "platform/controls/menu.h"
#include "platform/controls/msgbox.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"
#include "tests/fixtures/step_host.h"

namespace {

using kvtest::MessageSpy;

using kvtest::Robot;

// Text beyond 511 characters is cut to fit the buffer with its ending null, so searches in the
// result see only that much.
std::string TextOf(HWND h) {
  char buf[512];
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

class MsgBoxTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    feed = std::make_unique<kvtest::StepHost>();  // after the reset, which drops the host
  }
  void TearDown() override {
    // The feed goes before the platform is torn down, the reverse of the order in SetUp.
    feed.reset();
    kvtest::PlatformTest::TearDown();
  }
  std::unique_ptr<kvtest::StepHost> feed;
};

TEST_F(MsgBoxTest, ABoxBlocksItsOwnerUntilOkAndReturnsIt) {
  MessageSpy owner({40, 40, 400, 300}, HWND(), WS_CAPTION | WS_SYSMENU);
  HWND child = CreateWindow("BUTTON", "x", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, owner.hwnd(),
                            HMENU(5), HINSTANCE(), nullptr);
  robot.Pump();
  // Pump first and clear second, so that messages from creating the windows do not enter the
  // counts below.
  owner.Clear();
  // Set at the end of the step. If the step never ran, or its ASSERT left the lambda early, this
  // stays false and the test fails after the box closes.
  bool checked = false;
  // The steps must be queued before MessageBox, which does not return until the box is gone. Its
  // nested loop then takes them in the order they were added.
  feed->Then([&] {
    HWND box = platform::msgbox::Current();
    ASSERT_TRUE(box);
    EXPECT_EQ(TextOf(box), "Caption");
    // 0xFFFF is the control id under which the box keeps its message text.
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), "The text.");
    EXPECT_FALSE(IsWindowEnabled(owner.hwnd())) << "the owner is disabled while the box is up";
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));
    checked = true;
  });
  feed->Click(Robot::CenterOf(child));  // a click on the owner does nothing
  feed->Then([&] { robot.Screenshot("frame/message_box"); });
  // The position is given as a function because the OK button does not exist yet when the step is
  // queued. The child above already exists, so its centre can be worked out at once.
  feed->Click([] { return Robot::CenterOf(GetDlgItem(platform::msgbox::Current(), IDOK)); });
  EXPECT_EQ(MessageBox(owner.hwnd(), "The text.", "Caption", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(checked);
  EXPECT_EQ(platform::msgbox::Current(), HWND());
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_EQ(GetActiveWindow(), owner.hwnd());
  EXPECT_EQ(owner.Count(WM_COMMAND), 0) << "the click on the disabled owner's button went nowhere";
  EXPECT_EQ(platform::Beeps().size(), 1u);
}

TEST_F(MsgBoxTest, KeysChooseButtonsByTheClassicRules) {
  struct Case {
    UINT type;
    UINT key;
    int expected;
  } cases[] = {
      {MB_OK, VK_RETURN, IDOK},           {MB_OK, VK_ESCAPE, IDOK},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_YESNOCANCEL, VK_RETURN, IDYES}, {MB_RETRYCANCEL | MB_ICONQUESTION, VK_ESCAPE, IDCANCEL},
  };
  // One key is queued for each box and must be enough to close it. Escape answers OK on a box with
  // only that button, and MB_DEFBUTTON2 moves Enter from Yes to No.
  for (const Case& c : cases) {
    feed->Key(c.key);
    EXPECT_EQ(MessageBox(HWND(), "Question?", nullptr, c.type), c.expected)
        << "type " << c.type << " key " << c.key;
  }
  // Escape on a box without Cancel that is not OK-only does nothing; Enter then chooses.
  feed->Key(VK_ESCAPE);
  // Looks at the box between the two keys; the final IDYES alone would not show that Escape had
  // left it open.
  feed->Then([] { EXPECT_TRUE(platform::msgbox::Current()) << "still up after Escape"; });
  feed->Key(VK_RETURN);
  EXPECT_EQ(MessageBox(HWND(), "Yes or no?", "Q", MB_YESNO), IDYES);
  // No input at all: the box gives up rather than hanging.
  EXPECT_EQ(MessageBox(HWND(), "Nobody answers", "Q", MB_OK), 0);
}

TEST_F(MsgBoxTest, TheFrameworksBoxAndTheHelpFailureBoxUseTheApplicationTitle) {
  // Neither box below is given a caption by its caller, so this registered string is what they
  // must show.
  platform::RegisterString(AFX_IDS_APP_TITLE, "Hi");
  CWinApp app;
  app.InitApplication();
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50,
                            50, 300, 200, HWND(), HMENU()));
  app.m_pMainWnd = &main;
  robot.Pump();

  // The step copies what it sees into these locals, because the box and its controls are gone once
  // WinHelp returns.
  std::string caption, text;
  bool ownerDisabled = false;
  feed->Then([&] {
    HWND box = platform::msgbox::Current();
    ASSERT_TRUE(box);
    caption = TextOf(box);
    text = TextOf(GetDlgItem(box, 0xFFFF));
    ownerDisabled = !IsWindowEnabled(main.m_hWnd);
  });
  feed->Then([&] { robot.Screenshot("frame/help_failure"); });
  feed->Key(VK_RETURN);
  // Blocks until the queued Enter closes the failure box. The outcome is judged from what the step
  // recorded and from the state of the main window.
  main.WinHelp(0, HELP_INDEX);
  EXPECT_EQ(caption, "Hi");
  EXPECT_TRUE(ownerDisabled);
  // The expected name is worked out from the running program's own path, so the check holds
  // wherever the test is built.
  const std::string file = platform::help::HelpFileFor(platform::help::ProgramPath());
  EXPECT_NE(text.find("not available"), std::string::npos) << text;
  EXPECT_NE(text.find(file), std::string::npos) << "the box names the file: " << text;
  EXPECT_TRUE(IsWindow(main.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));

  feed->Then([&] { caption = TextOf(platform::msgbox::Current()); });
  feed->Key(VK_RETURN);
  EXPECT_EQ(AfxMessageBox("Plain"), IDOK);
  EXPECT_EQ(caption, "Hi");
  // Locals are destroyed in reverse order, so main goes before app. Clearing the pointer keeps app
  // from holding a window that no longer exists.
  app.m_pMainWnd = nullptr;
}

TEST_F(MsgBoxTest, TrackPopupMenuIsModalAndReturnsTheChosenCommand) {
  MessageSpy owner({40, 40, 300, 200}, HWND(), WS_CAPTION);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 11, "&One");
  AppendMenu(popup, MF_STRING, 12, "&Two");
  // The item's place is worked out when the step runs, as the menu is not open yet. Items count
  // from 0, so 1 is "Two", whose command is 12.
  feed->Click([&] { return Robot::CenterOf(platform::menus::PopupItemRect(popup, 1)); });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, owner.hwnd(), nullptr), 12);
  // O is the letter marked by the ampersand in "&One", so the item is chosen without the pointer.
  feed->Key('O');
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 100, 100, 0, owner.hwnd(), nullptr));
  robot.Pump();
  // A count of one also shows that the first call, which returned its command, sent the owner
  // nothing.
  ASSERT_EQ(owner.Count(WM_COMMAND), 1) << "without TPM_RETURNCMD the owner gets the command";
  EXPECT_EQ(LOWORD(owner.Of(WM_COMMAND)[0].wParam), 11);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, owner.hwnd(), nullptr), 0)
      << "no input: nothing chosen";
  DestroyMenu(popup);
}

TEST(Help, WinHelpFailsWithoutAnEngineAndTheFileComesFromTheProgramPath) {
  EXPECT_FALSE(WinHelp(HWND(), "/x/demo.HLP", HELP_INDEX, 0));
  EXPECT_FALSE(WinHelp(HWND(), "/x/demo.HLP", HELP_CONTEXT, 42));
  // Quit succeeds even with no engine, unlike the two requests to show something.
  EXPECT_TRUE(WinHelp(HWND(), "/x/demo.HLP", HELP_QUIT, 0));
  struct Case {
    const char* program;
    const char* help;
  } cases[] = {
      {"/usr/bin/demo", "/usr/bin/demo.HLP"},
      {"/opt/kv/DEMO.EXE", "/opt/kv/DEMO.HLP"},
      {"/a.b/demo", "/a.b/demo.HLP"},
      {"/a/.hidden", "/a/.hidden.HLP"},
      {"demo.x.y", "demo.x.HLP"},
  };
  // Only a dot in the last path component, and not at its start, begins an extension. So
  // "/a.b/demo" and "/a/.hidden" gain .HLP, while "demo.x.y" loses only its last part and becomes
  // "demo.x.HLP".
  for (const Case& c : cases) EXPECT_EQ(platform::help::HelpFileFor(c.program), c.help);
  EXPECT_EQ(std::string(AfxGetHelpFilePath()),
            platform::help::HelpFileFor(platform::help::ProgramPath()));
  // The program is the test binary itself, whose name contains this prefix; renaming the binary
  // would break the check.
  EXPECT_NE(platform::help::ProgramPath().find("test_"), std::string::npos);
}

}  // namespace
