// Menus through the robot: the bar in the frame, pop-ups by mouse and by
// keyboard, a command directly on the bar, and the messages the owner gets.
#include "platform/controls/menu.h"

#include <gtest/gtest.h>

#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

namespace {

using kvtest::MessageSpy;

constexpr UINT kExit = 106;
constexpr UINT kHelp = 57669;
constexpr UINT kOpen = 201;

// Puts a captioned frame with the registered menu on the screen and gives the focus to a spying
// child inside it. Tests drive the robot and then read the messages both windows received.
class MenuTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    // The menu is registered by name first, because LoadMenu below looks it up by that name.
    // Positions matter to the tests: in File, Open is 0, Greyed 1, the separator 2 and Exit 3; on
    // the bar, File is 0 and Help 1.
    platform::RegisterMenu(
        "TestMenu", {platform::MenuPopup("&File", {platform::MenuCommand("&Open", kOpen),
                                                   platform::MenuCommand("&Greyed", 202, MF_GRAYED),
                                                   platform::MenuSeparator(),
                                                   platform::MenuCommand("E&xit", kExit)}),
                     platform::MenuCommand("&Help", kHelp)});
    spy = std::make_unique<MessageSpy>(RECT{60, 60, 360, 240}, HWND(),
                                       WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    SetWindowText(h(), "Menus");
    menu = LoadMenu(HINSTANCE(), "TestMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(SetMenu(h(), menu));
    // A focused child that must not see the menu's keys or lose the focus.
    child = std::make_unique<MessageSpy>(RECT{10, 10, 100, 40}, h());
    SetFocus(child->hwnd());
    // Pumping before clearing lets the messages of creation and focus arrive and be dropped, so
    // the counts in a test start from zero.
    robot.Pump();
    spy->Clear();
    child->Clear();
  }
  HWND h() const { return spy->hwnd(); }
  HMENU File() const { return GetSubMenu(menu, 0); }
  // WM_COMMAND messages with this id.
  int Commands(UINT id) const {
    // A menu's WM_COMMAND has a zero lParam, while a control puts its window handle there, so
    // notifications with the same id are not counted.
    int n = 0;
    for (const auto& m : spy->Of(WM_COMMAND))
      if (LOWORD(m.wParam) == id && m.lParam == 0) ++n;
    return n;
  }
  void ExpectChildUndisturbed() const {
    EXPECT_EQ(child->Count(WM_KILLFOCUS), 0);
    EXPECT_EQ(child->Count(WM_KEYDOWN), 0);
    EXPECT_EQ(child->Count(WM_CHAR), 0);
    EXPECT_EQ(GetFocus(), child->hwnd());
  }

  // Members are destroyed in reverse order, so the child goes before its parent.
  std::unique_ptr<MessageSpy> spy, child;
  HMENU menu;
};

TEST_F(MenuTest, TheBarSitsInTheFrameAndShrinksTheClientArea) {
  RECT wr, cr;
  GetWindowRect(h(), &wr);
  GetClientRect(h(), &cr);
  // A client rectangle starts at (0, 0), so cr.bottom is its height and the difference is all that
  // the frame takes.
  const int frameH = (wr.bottom - wr.top) - cr.bottom;
  EXPECT_EQ(frameH, 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) +
                        GetSystemMetrics(SM_CYMENU));
  const RECT file = platform::menus::BarItemRect(h(), 0),
             help = platform::menus::BarItemRect(h(), 1);
  EXPECT_LT(file.right, help.left + 1);
  EXPECT_EQ(file.top, help.top);
  EXPECT_TRUE(kvtest::AllColor(RECT{help.right + 2, help.top, wr.right - 2, help.bottom},
                               GetSysColor(COLOR_MENU)));
  EXPECT_GT(kvtest::CountColor(file, GetSysColor(COLOR_MENUTEXT)), 10);
  // "&F" is underlined: a row of text-coloured pixels below the letters.
  int underline = 0;
  // Finds the longest unbroken horizontal run of text colour in the item; run starts again at each
  // row and at each pixel of another colour.
  for (int y = file.top; y < file.bottom; ++y) {
    int run = 0;
    for (int x = file.left; x < file.right; ++x)
      run = kvtest::ScreenPixel(x, y) == GetSysColor(COLOR_MENUTEXT) ? run + 1 : 0,
      underline = std::max(underline, run);
  }
  EXPECT_GE(underline, 5);
  robot.Screenshot("frame/framed_window");
}

TEST_F(MenuTest, ClickOpensThePopupAndClickOnAnItemSendsItsCommandOnce) {
  // Taken before the first click, so that the pop-up's objects and DCs have to be released again
  // by the end.
  const int objects = platform::gdi::LiveObjectCount(), dcs = platform::gdi::LiveDCCount();
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 0)));
  EXPECT_EQ(spy->Count(WM_INITMENU), 1);
  ASSERT_EQ(spy->Count(WM_INITMENUPOPUP), 1);
  // wParam carries the pop-up's handle and the low word of lParam its position on the bar.
  EXPECT_EQ(spy->Of(WM_INITMENUPOPUP)[0].wParam, File().value);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(spy->Of(WM_INITMENUPOPUP)[0].lParam)), 0);
  const RECT exitItem = platform::menus::PopupItemRect(File(), 3);
  ASSERT_FALSE(exitItem.Empty()) << "the pop-up stays open after the click";
  robot.MoveTo(kvtest::Robot::CenterOf(exitItem));
  // Near the item's corner, clear of the text, so the highlight's background shows.
  EXPECT_EQ(kvtest::ScreenPixel(exitItem.left + 2, exitItem.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  robot.Screenshot("frame/open_menu");
  robot.Click(kvtest::Robot::CenterOf(exitItem));
  EXPECT_EQ(Commands(kExit), 1);
  EXPECT_EQ(spy->Count(WM_COMMAND), 1);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
  EXPECT_TRUE(platform::menus::PopupItemRect(File(), 3).Empty()) << "the pop-up is gone";
  ExpectChildUndisturbed();
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objects)
      << "menus and the frame paint without leaking";
  EXPECT_EQ(platform::gdi::LiveDCCount(), dcs);
}

TEST_F(MenuTest, PressDragReleaseChoosesAndGreyedItemsAndClicksOutsideChooseNothing) {
  // The button stays down here; the item rectangles are asked for while it is held, so the pop-up
  // has to open on the press.
  robot.Press(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 0)));
  const RECT open = platform::menus::PopupItemRect(File(), 0);
  const RECT grey = platform::menus::PopupItemRect(File(), 1);
  robot.MoveTo(kvtest::Robot::CenterOf(grey));
  robot.Release();
  EXPECT_EQ(spy->Count(WM_COMMAND), 0) << "a greyed item is not chosen";
  // Releasing on the greyed item leaves the menu open, so the next press can go straight to Open.
  ASSERT_EQ(platform::menus::TrackingWindow(), h());
  robot.Press(kvtest::Robot::CenterOf(open));
  robot.Release();
  EXPECT_EQ(Commands(kOpen), 1);

  // With a pop-up open the pointer tracks across the bar: over Help, File closes.
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 0)));
  robot.MoveTo(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 1)));
  EXPECT_TRUE(platform::menus::PopupItemRect(File(), 0).Empty());
  robot.MoveTo(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 0)));
  EXPECT_FALSE(platform::menus::PopupItemRect(File(), 0).Empty())
      << "and back over File it opens again";
  // Once each for the press on File, the click on it after Open was chosen, and the return from
  // Help.
  EXPECT_EQ(spy->Count(WM_INITMENUPOPUP), 3);
  robot.Click(POINT{600, 450});
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND()) << "a click outside closes the menu";
  EXPECT_EQ(spy->Count(WM_COMMAND), 1);
  ExpectChildUndisturbed();
}

TEST_F(MenuTest, ACommandDirectlyOnTheBarIsChosenByClick) {
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 1)));
  EXPECT_EQ(Commands(kHelp), 1);
  EXPECT_EQ(spy->Count(WM_COMMAND), 1);
  EXPECT_EQ(spy->Count(WM_INITMENUPOPUP), 0);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
}

TEST_F(MenuTest, KeyboardAltArrowsEnter) {
  robot.Key(VK_MENU);  // Alt alone enters the bar
  ASSERT_EQ(platform::menus::TrackingWindow(), h());
  EXPECT_EQ(spy->Count(WM_INITMENUPOPUP), 0) << "no pop-up yet";
  robot.Key(VK_DOWN);  // opens File at its first item
  robot.Key(VK_DOWN);  // skips nothing: Greyed is selectable by keys, not chosen
  robot.Key(VK_DOWN);  // the separator is skipped
  robot.Key(VK_RETURN);
  EXPECT_EQ(Commands(kExit), 1);
  EXPECT_EQ(spy->Count(WM_COMMAND), 1);
  ExpectChildUndisturbed();
  EXPECT_EQ(child->Count(WM_SYSKEYUP), 1) << "only the Alt that entered the bar reached the focus";
}

TEST_F(MenuTest, KeyboardMnemonicsAndTheBarCommand) {
  // Alt is held while F goes down, so this is the Alt+F chord and not Alt alone, which would just
  // enter the bar.
  robot.KeyDown(VK_MENU);
  robot.Key('F');
  robot.KeyUp(VK_MENU);
  ASSERT_FALSE(platform::menus::PopupItemRect(File(), 0).Empty()) << "Alt+F opens File";
  robot.Key('X');
  EXPECT_EQ(Commands(kExit), 1);

  robot.Key(VK_F10);
  robot.Key(VK_RIGHT);  // File -> Help
  robot.Key(VK_RETURN);
  EXPECT_EQ(Commands(kHelp), 1);

  robot.KeyDown(VK_MENU);
  robot.Key('H');
  robot.KeyUp(VK_MENU);
  EXPECT_EQ(Commands(kHelp), 2);
  // Exit once and Help twice.
  EXPECT_EQ(spy->Count(WM_COMMAND), 3);
  ExpectChildUndisturbed();
}

TEST_F(MenuTest, EscapeAndAltLeaveWithoutACommand) {
  robot.Key(VK_MENU);
  robot.Key(VK_DOWN);
  robot.Key(VK_ESCAPE);  // closes the pop-up, the bar stays entered
  EXPECT_EQ(platform::menus::TrackingWindow(), h());
  robot.Key(VK_ESCAPE);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());

  robot.Key(VK_MENU);
  robot.Key(VK_MENU);  // Alt again leaves
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
  EXPECT_EQ(spy->Count(WM_COMMAND), 0);
  // Keys reach the focus again.
  robot.Key('A');
  EXPECT_EQ(child->Count(WM_KEYDOWN), 1);
}

TEST_F(MenuTest, ItemsAndHandles) {
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemID(menu, 1), kHelp);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)) << "a pop-up has no id";
  char text[32];
  // Exit sits in the File pop-up, yet MF_BYCOMMAND finds it from the bar's handle. The result is
  // the length without the terminating zero, with the ampersand counted: E&xit is 5.
  EXPECT_EQ(GetMenuString(menu, kExit, text, sizeof text, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, "E&xit");
  // EnableMenuItem returns the state before the call, so the second line sees the grey the first
  // one set.
  EXPECT_EQ(EnableMenuItem(menu, kExit, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu, kExit, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), -1);
  EXPECT_FALSE(LoadMenu(HINSTANCE(), "NoSuchMenu"));

  // The window owns its menu: destroying it destroys the menu and its pop-ups.
  HMENU file = File();
  DestroyWindow(h());
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(DestroyMenu(menu));
}

}  // namespace

namespace {

// A dialog with a menu from its template, its keys going through the dialog manager.
TEST_F(MenuTest, ADialogsMenuFromItsTemplateWorksWithTheDialogManagersKeys) {
  DestroyWindow(h());
  // A lambda that captures nothing can be a plain dialog procedure, and it reaches this list
  // because the list is static. The static outlives the test, hence the clear.
  static std::vector<UINT> commands;
  commands.clear();
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | WS_VISIBLE;
  t.x = 20, t.y = 20, t.cx = 160, t.cy = 80;
  t.menu = ResourceName("TestMenu");
  t.caption = "Dialog";
  t.faceName = "MS Sans Serif";
  t.items.push_back(
      {WC_EDIT, 112, "", 10, 10, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0});
  auto proc = [](HWND, UINT msg, WPARAM wp, LPARAM) -> BOOL {
    if (msg == WM_INITDIALOG) return TRUE;
    // A close is only recorded, as SC_CLOSE in the same list. The dialog is not destroyed here, so
    // the edit box can still be read at the end.
    if (msg == WM_CLOSE) {
      commands.push_back(SC_CLOSE);
      return TRUE;
    }
    // The edit box, 112, sends its notifications as WM_COMMAND too, and they are left out.
    if (msg == WM_COMMAND && LOWORD(wp) != 112) {
      commands.push_back(LOWORD(wp));
      return TRUE;
    }
    return FALSE;
  };
  HWND dlg = CreateDialogIndirectParam(HINSTANCE(), t, HWND(), proc, 0);
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(GetMenu(dlg));
  platform::SetMessageFilter(&platform::dialogs::DialogMessageFilter);
  robot.Pump();
  HWND edit = GetDlgItem(dlg, 112);
  SetFocus(edit);
  robot.Type("ab");
  // Three ways to choose, in the order the list is checked in: Alt+F and X for Exit, Alt, Right
  // and Enter for Help, then the mouse for Open.
  robot.KeyDown(VK_MENU);
  robot.Key('F');
  robot.KeyUp(VK_MENU);
  robot.Key('X');
  robot.Key(VK_MENU);
  robot.Key(VK_RIGHT);
  robot.Key(VK_RETURN);
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(dlg, 0)));
  robot.Click(
      kvtest::Robot::CenterOf(platform::menus::PopupItemRect(GetSubMenu(GetMenu(dlg), 0), 0)));
  // Minimized and restored by a double click on its icon, it still takes Alt+F4.
  SendMessage(dlg, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  robot.Pump();
  RECT icon;
  // While minimized the window's rectangle is the icon's, so the point below lies on the icon.
  GetWindowRect(dlg, &icon);
  robot.DoubleClick(POINT{icon.left + 16, icon.top + 16});
  EXPECT_FALSE(IsIconic(dlg));
  EXPECT_EQ(GetFocus(), edit);
  robot.KeyDown(VK_MENU);
  robot.Key(VK_F4);
  robot.KeyUp(VK_MENU);
  EXPECT_EQ(commands, (std::vector<UINT>{kExit, kHelp, kOpen, SC_CLOSE}));
  char text[16];
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "ab") << "the menu's keys did not reach the edit box";
  EXPECT_EQ(GetFocus(), edit);
}

}  // namespace

namespace {

// Top-level windows of the platform's hidden helper classes.
BOOL CountHelper(HWND hwnd, LPARAM lp) {
  char cls[64] = {};
  GetClassName(hwnd, cls, sizeof cls);
  // rfind from position 0 can match only at the start, so this is a prefix test. lp carries the
  // address of the caller's counter, and returning TRUE keeps the enumeration going.
  if (std::string(cls).rfind("#Kv", 0) == 0) ++*reinterpret_cast<int*>(lp);
  return TRUE;
}
int Helpers() {
  int n = 0;
  EnumWindows(&CountHelper, reinterpret_cast<LPARAM>(&n));
  return n;
}

}  // namespace

TEST_F(MenuTest, TheHiddenTrackersGoWithTheLastWindowAndComeBackForTheNext) {
  // Menus and a caption drag made both helpers; a second window keeps them.
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 0)));
  // The first Escape closes the pop-up, the second leaves the bar.
  robot.Key(VK_ESCAPE);
  robot.Key(VK_ESCAPE);
  RECT wr;
  GetWindowRect(h(), &wr);
  robot.Drag(POINT{(wr.left + wr.right) / 2, wr.top + 8},
             POINT{(wr.left + wr.right) / 2 + 20, wr.top + 8});
  ASSERT_EQ(Helpers(), 2);
  auto other = std::make_unique<MessageSpy>(RECT{400, 300, 500, 400}, HWND(), WS_CAPTION);
  // With both spies gone, other is the only test window left.
  child.reset();
  spy.reset();
  robot.Pump();
  EXPECT_EQ(Helpers(), 2) << "another program window still needs them";
  other.reset();
  robot.Pump();
  EXPECT_EQ(Helpers(), 0) << "nothing of the menus outlives the last window";

  // A new window's menus work as before.
  spy = std::make_unique<MessageSpy>(RECT{60, 60, 360, 240}, HWND(), WS_CAPTION | WS_SYSMENU);
  // The old handle went with the first frame, so the new frame gets a menu loaded afresh under the
  // name SetUp registered.
  menu = LoadMenu(HINSTANCE(), "TestMenu");
  SetMenu(h(), menu);
  robot.Pump();
  robot.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(h(), 1)));
  EXPECT_EQ(Commands(kHelp), 1);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
}
