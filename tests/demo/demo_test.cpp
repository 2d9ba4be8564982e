// The demo application in-process: start-up, the dialog as a person meets
// it through the headless screen, and shut-down.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "date/testing.h"
#include "dateedit/dateedit.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"
#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "tests/fixtures/demo_run.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"

namespace {

// 1995-03-05 12:00 in the zone PST8PDT: the long date reads "March, 05, 1995".
constexpr std::int64_t kNow = 794433600;

// A person's hands: one device event (or a look at the screen) each time a
// loop (the application's, a menu's, a message box's) runs out of input, so
// every event is handled before the next one happens.
class Hands : public platform::Host {
 public:
  bool WaitForInput(int) override {
    if (steps_.empty()) return false;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
  }
  void Then(std::function<void()> f) { steps_.push_back(std::move(f)); }
  void Move(POINT p) {
    Then([p] { platform::input::PointerMove(p); });
  }
  void Button(bool down) {
    Then([down] { platform::input::Button(platform::input::kLeft, down); });
  }
  void Click(POINT p) { Move(p), Button(true), Button(false); }
  void KeyDown(UINT vk) {
    Then([vk] { platform::input::Key(vk, true); });
  }
  void KeyUp(UINT vk) {
    Then([vk] { platform::input::Key(vk, false); });
  }
  void Key(UINT vk) { KeyDown(vk), KeyUp(vk); }
  void AltKey(UINT vk) { KeyDown(VK_MENU), Key(vk), KeyUp(VK_MENU); }
  // Plays everything, as the application's loop would ask for it.
  void Play() {
    while (WaitForInput(0)) platform::PumpUntilIdle();
  }

 private:
  std::deque<std::function<void()>> steps_;
};

// Top-level windows, but for the platform's own hidden helpers (the menu
// and frame trackers), which live as long as some program window does.
BOOL CountWindow(HWND hwnd, LPARAM lp) {
  char cls[64] = {};
  GetClassName(hwnd, cls, sizeof cls);
  if (std::string(cls).rfind("#Kv", 0) != 0 || IsWindowVisible(hwnd)) ++*reinterpret_cast<int*>(lp);
  return TRUE;
}
int TopLevelWindows() {
  int n = 0;
  EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&n));
  return n;
}
// Every top-level window, those helpers included.
int AllTopLevelWindows() {
  int n = 0;
  EnumWindows(
      [](HWND, LPARAM lp) -> BOOL {
        ++*reinterpret_cast<int*>(lp);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

class DemoTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::filesystem::create_directories(kvtest::TestOutputDir() + "/demo");
    date::testing::SetTimeZone("PST8PDT");
    date::testing::PinNow(kNow);
    gdiBefore_ = platform::gdi::LiveObjectCount();
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance());
    robot.Pump();
    dlg_ = dynamic_cast<CDemoDlg*>(theApp.m_pMainWnd);
    ASSERT_NE(dlg_, nullptr);
    hwnd_ = dlg_->m_hWnd;
    calendarHwnd_ = GetDlgItem(hwnd_, IDC_CALENDAR);
    calendar_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(calendarHwnd_));
    ASSERT_NE(calendar_, nullptr);
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    // Whatever a test left up goes through the program's own shut-down.
    kvtest::EndDemoTest(hwnd_);
    PlatformTest::TearDown();
  }

  RECT ScreenRectOf(int id) const {
    RECT r;
    GetWindowRect(GetDlgItem(hwnd_, id), &r);
    return r;
  }
  POINT CalendarPoint(const RECT& clientRect) const {
    return kvtest::Robot::ClientToScreenPt(calendarHwnd_, kvtest::Robot::CenterOf(clientRect));
  }
  // The program has ended through its shut-down and left nothing behind.
  void ExpectEndedCleanly(int gdiBefore) {
    int code = -1;
    EXPECT_TRUE(platform::QuitPending(&code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_FALSE(IsWindow(calendarHwnd_));
    EXPECT_EQ(AllTopLevelWindows(), 0);
    EXPECT_EQ(CDemoDlg::LiveCount(), 0);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    CWnd::DeleteTempMap();
    EXPECT_EQ(platform::gdi::LiveObjectCount(), gdiBefore);
    // Deregistered from the 3-D look: it no longer takes a dialog on.
    HWND other =
        CreateWindow(WC_STATIC, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(IsWindow(other));
    EXPECT_FALSE(Look3dSubclassDialog(other, 0xFFFF));
    DestroyWindow(other);
  }

  int gdiBefore_ = 0;
  CDemoDlg* dlg_ = nullptr;
  HWND hwnd_;
  HWND calendarHwnd_;
  CCalendarCtrl* calendar_ = nullptr;
};

TEST_F(DemoTest, StartsCentredWithTodayInTheLongDateLine) {
  EXPECT_EQ(dlg_->LongDateText(), "March, 05, 1995");
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  char caption[64] = {};
  GetWindowText(hwnd_, caption, sizeof caption);
  EXPECT_STREQ(caption, "Korvel Custom Control Pack 1 Demo");
  EXPECT_STREQ(theApp.m_pszAppName, "Hi");

  RECT r;
  GetWindowRect(hwnd_, &r);
  robot.Screenshot("demo/dialog-start", r);
  const SIZE screen = platform::ScreenSize();
  EXPECT_EQ(r.left, screen.cx / 2 - (r.right - r.left) / 2);
  EXPECT_EQ(r.top, screen.cy / 2 - (r.bottom - r.top) / 2);

  EXPECT_TRUE(platform::look3d::Has3dLook(hwnd_));
  EXPECT_EQ(HICON(static_cast<std::uint32_t>(GetClassWord(hwnd_, GCW_HICON))),
            LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_DEMO)));
  HMENU menu = GetMenu(hwnd_);
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemID(menu, 1), ID_HELP);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), ID_FILE_EXIT);
}

// Starts the program again on a screen of the given size; the dialog's
// window rectangle.
RECT RestartOn(SIZE screen, HWND* dialog, kvtest::Robot& robot) {
  if (IsWindow(*dialog)) SendMessage(*dialog, WM_CLOSE, 0, 0);
  MSG m;
  while (PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  platform::SetScreenSize(screen.cx, screen.cy);
  RECT r{};
  if (!theApp.InitInstance() || !theApp.m_pMainWnd) return r;
  robot.Pump();
  *dialog = theApp.m_pMainWnd->m_hWnd;
  GetWindowRect(*dialog, &r);
  return r;
}

TEST_F(DemoTest, CentringClampsTheStartFirstAndThenTheEnd) {
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const SIZE before = platform::ScreenSize();
  struct Case {
    SIZE screen;
    POINT at;
  };
  // A screen smaller than the dialog: the start clamp alone.
  std::vector<Case> cases = {{{w - 21, h - 21}, {0, 0}}};
  // One less than an odd extent: the half-truncated start is 0, the end one
  // past the edge, so the dialog is moved back to start at -1.
  if (w % 2) cases.push_back({{w - 1, 480}, {-1, 240 - h / 2}});
  if (h % 2) cases.push_back({{640, h - 1}, {320 - w / 2, -1}});
  ASSERT_GT(cases.size(), 1u) << "the dialog is " << w << " x " << h << ": no odd extent";
  for (const Case& c : cases) {
    r = RestartOn(c.screen, &hwnd_, robot);
    EXPECT_EQ(r.left, c.at.x) << c.screen.cx << " x " << c.screen.cy;
    EXPECT_EQ(r.top, c.at.y) << c.screen.cx << " x " << c.screen.cy;
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
  }
  RestartOn(before, &hwnd_, robot);
}

TEST_F(DemoTest, DialogHoldsTheEightControlsOfItsTemplateInOrder) {
  struct Item {
    const char* cls;
    int id;
    const char* text;
    RECT units;  // x, y, width, height in dialog units
    DWORD style;
  };
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
  // The dialog options and a bit above them that the calendar ignores.
  constexpr DWORD kCalendar = kChild | WS_BORDER | 0x100 | CALS_DIALOGSTYLE;
  const Item table[] = {
      {"EDIT", 112, "3/5/95", {125, 25, 60, 12}, kEdit},
      {"BUTTON", 1012, "With Combo", {125, 40, 55, 10}, kCheck},
      {"EDIT", 113, "3/5/95", {125, 60, 60, 12}, kEdit},
      {"BUTTON", 1013, "With Scroll", {125, 75, 55, 10}, kCheck},
      {"EDIT", 114, "3/5/95", {125, 95, 60, 12}, kEdit},
      {"KVCalendar", 102, "", {10, 25, 105, 90}, kCalendar},
      {"STATIC", -1, "", {10, 5, 105, 15}, kChild | SS_BLACKFRAME},
      {"STATIC", 108, "March, 05, 1995", {15, 8, 95, 9}, kChild | WS_GROUP | SS_CENTER},
  };
  // Windows the date edits add later are not the template's: skip them.
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // Ids are 16 bits wide: -1 reads back as 0xFFFF.
    const WORD id = static_cast<WORD>(GetDlgCtrlID(c));
    if (std::any_of(std::begin(table), std::end(table),
                    [&](const Item& i) { return static_cast<WORD>(i.id) == id; }))
      children.push_back(c);
  }
  ASSERT_EQ(children.size(), std::size(table));
  for (std::size_t n = 0; n < children.size(); ++n) {
    const Item& want = table[n];
    const HWND c = children[n];
    SCOPED_TRACE(want.id);
    EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(c)), static_cast<WORD>(want.id));
    char cls[32] = {}, text[64] = {};
    GetClassName(c, cls, sizeof cls);
    EXPECT_TRUE(strcasecmp(cls, want.cls) == 0) << cls;
    GetWindowText(c, text, sizeof text);
    EXPECT_STREQ(text, want.text);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(c, GWL_STYLE)), want.style);
    // Position and size map on their own, as the dialog manager maps them.
    RECT px = want.units;
    MapDialogRect(hwnd_, &px);
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(HWND(), hwnd_, reinterpret_cast<LPPOINT>(&r), 2);
    EXPECT_EQ(r.left, px.left);
    EXPECT_EQ(r.top, px.top);
    if (want.id != IDC_CALENDAR) {  // which sizes itself from its font
      // The buttons take their room from the boxes: the drop-down button 17
      // px and a gap of 5, the spin button its 19-px client width and 7.
      const int lost = want.id == IDC_COMBOEDIT ? 22 : want.id == IDC_SCROLLEDIT ? 26 : 0;
      EXPECT_EQ(r.right - r.left, px.right - lost);
      EXPECT_EQ(r.bottom - r.top, px.bottom);
    }
  }
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)),
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | WS_VISIBLE);
  // The dialog's client area is the template's 191 x 118 units.
  RECT size{0, 0, 191, 118}, client;
  MapDialogRect(hwnd_, &size);
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(DemoTest, CalendarFitsBesideTheEditColumnAndInsideTheDialog) {
  RECT client;
  GetClientRect(hwnd_, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  const RECT cal = ScreenRectOf(IDC_CALENDAR);
  const RECT line = ScreenRectOf(IDC_FRAME);
  for (int edit : {IDC_COMBOEDIT, IDC_SCROLLEDIT, IDC_PLAINEDIT}) {
    EXPECT_LE(cal.right, ScreenRectOf(edit).left)
        << "calendar " << cal.left << ".." << cal.right << " overlaps edit " << edit;
  }
  EXPECT_LE(cal.bottom, origin.y + client.bottom)
      << "calendar bottom past the dialog's client area";
  EXPECT_GE(cal.top, line.bottom) << "calendar over the long-date line";
  // Autosized from its own 12-pixel font (average width 6, height 14):
  // cells of w = 9 and h = 18, a window of 21w + 8 by 8h + 5.
  EXPECT_EQ(cal.right - cal.left, 197);
  EXPECT_EQ(cal.bottom - cal.top, 149);
}

TEST_F(DemoTest, LongDateFollowsADayPressAndAnArrowClickAtOnce) {
  const RECT line = ScreenRectOf(IDC_LONGDATE);
  const std::string before = robot.Screenshot("demo/line-before", line);
  // 1 March 1995 is a Wednesday: the 15th is cell 17.
  robot.Press(CalendarPoint(calendar_->CellRect(17)));
  EXPECT_EQ(dlg_->LongDateText(), "March, 15, 1995");
  // The line on screen has been repainted by then, not just its text set.
  platform::Surface shotBefore;
  ASSERT_TRUE(platform::ReadPng(before, &shotBefore));
  int changed = 0;
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < line.right; ++x)
      changed += kvtest::ScreenPixel(x, y) != shotBefore.At(x - line.left, y - line.top);
  EXPECT_GT(changed, 0);
  robot.Release();

  robot.Click(CalendarPoint(calendar_->ArrowRect(true)));
  EXPECT_EQ(dlg_->LongDateText(), "April, 15, 1995");
  robot.Click(CalendarPoint(calendar_->ArrowRect(false)));
  robot.Click(CalendarPoint(calendar_->ArrowRect(false)));
  EXPECT_EQ(dlg_->LongDateText(), "February, 15, 1995");
  // The keyboard reaches the calendar after a click on it.
  robot.Key(VK_NEXT);
  EXPECT_EQ(dlg_->LongDateText(), "March, 15, 1995");
  robot.Key(VK_RIGHT);
  EXPECT_EQ(dlg_->LongDateText(), "March, 16, 1995");
}

TEST_F(DemoTest, ControlColoursComeFromThe3dLook) {
  HDC dc = CreateCompatibleDC(HDC());
  auto answer = [&](int id, UINT type) {
    const LPARAM lp = MAKE_CTLCOLOR_LPARAM(GetDlgItem(hwnd_, id), type);
    return HBRUSH(static_cast<std::uint32_t>(
        SendMessage(hwnd_, WM_CTLCOLOR, static_cast<WPARAM>(dc.value), lp)));
  };
  EXPECT_EQ(answer(IDC_LONGDATE, CTLCOLOR_STATIC), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(answer(IDC_WITHCOMBO, CTLCOLOR_BTN), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(answer(IDC_PLAINEDIT, CTLCOLOR_EDIT), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  DeleteDC(dc);
  // On screen: grey behind the long-date text and the check box labels,
  // white inside the edits.
  const RECT line = ScreenRectOf(IDC_LONGDATE);
  EXPECT_EQ(kvtest::ScreenPixel(line.left + 2, line.top + 1), GetSysColor(COLOR_BTNFACE));
  const RECT check = ScreenRectOf(IDC_WITHSCROLL);
  EXPECT_EQ(kvtest::ScreenPixel(check.right - 2, check.top + 1), GetSysColor(COLOR_BTNFACE));
  const RECT edit = ScreenRectOf(IDC_PLAINEDIT);
  EXPECT_EQ(kvtest::ScreenPixel(edit.right - 6, edit.top + 5), GetSysColor(COLOR_WINDOW));
}

TEST_F(DemoTest, DateChangeFromAnotherWindowIsIgnored) {
  SendMessage(hwnd_, CALM_DATECHANGED, static_cast<WPARAM>(GetDlgItem(hwnd_, IDC_PLAINEDIT).value),
              0);
  // A change the line has not heard of: made while the calendar tells nobody.
  calendar_->SetNotifyTarget(nullptr);
  calendar_->SelectCell(20);
  calendar_->SetNotifyTarget(dlg_);
  SendMessage(hwnd_, CALM_DATECHANGED, 0, 0);
  EXPECT_EQ(dlg_->LongDateText(), "March, 05, 1995");
  SendMessage(hwnd_, CALM_DATECHANGED, static_cast<WPARAM>(calendarHwnd_.value), 0);
  EXPECT_EQ(dlg_->LongDateText(), "March, 18, 1995");
}

TEST_F(DemoTest, EnterAndEscapeOnAnyControlLeaveTheDialogUp) {
  for (int id : {IDC_COMBOEDIT, IDC_WITHCOMBO, IDC_SCROLLEDIT, IDC_WITHSCROLL, IDC_PLAINEDIT,
                 IDC_CALENDAR}) {
    if (id == IDC_CALENDAR) {
      robot.Click(CalendarPoint(calendar_->CellRect(17)));
    } else {
      SetFocus(GetDlgItem(hwnd_, id));
    }
    ASSERT_EQ(GetFocus(), GetDlgItem(hwnd_, id));
    robot.Key(VK_RETURN);
    robot.Key(VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(hwnd_)) << "control " << id;
    EXPECT_FALSE(platform::QuitPending()) << "control " << id;
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, id)) << "control " << id;
  }
  EXPECT_EQ(CDemoDlg::LiveCount(), 1);
}

TEST_F(DemoTest, TabVisitsTheEditsAndCheckBoxesButNeverTheCalendar) {
  const int order[] = {IDC_COMBOEDIT, IDC_WITHCOMBO, IDC_SCROLLEDIT, IDC_WITHSCROLL, IDC_PLAINEDIT};
  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, IDC_COMBOEDIT));  // the first tab stop
  SetFocus(GetDlgItem(hwnd_, IDC_COMBOEDIT));
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 5; ++i) {
      robot.Key(VK_TAB);
      EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, order[i % 5])) << "tab " << i;
    }
  }
  for (int i = 4; i >= 0; --i) {
    robot.ShiftKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, order[i])) << "shift+tab to " << order[i];
  }
  // From the calendar, after a click on it, Tab goes on to the edits.
  robot.Click(CalendarPoint(calendar_->CellRect(17)));
  ASSERT_EQ(GetFocus(), calendarHwnd_);
  robot.Key(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(hwnd_, IDC_COMBOEDIT));
}

// Alt+F in the open drop-down calendar belongs to the dialog: the calendar
// closes and the File menu opens, as from the edit.
TEST_F(DemoTest, MenuKeysCloseTheDropDownCalendarAndOpenTheMenu) {
  auto* dialog = dynamic_cast<CDemoDlg*>(CWnd::FromHandlePermanent(hwnd_));
  ASSERT_TRUE(dialog);
  CDateEdit& combo = dialog->ComboEdit();
  robot.Click(kvtest::Robot::CenterOf(combo.m_hWnd));
  robot.Key(VK_F4);
  ASSERT_TRUE(combo.Popup() && IsWindowVisible(combo.Popup()->m_hWnd));
  Hands hands;
  HWND tracking{};
  bool calendarHidden = false;
  hands.AltKey('F');
  hands.Then([&] {
    tracking = platform::menus::TrackingWindow();
    calendarHidden = !IsWindowVisible(combo.Popup()->m_hWnd);
  });
  hands.Key(VK_ESCAPE);
  hands.Key(VK_ESCAPE);
  platform::SetHost(&hands);
  hands.Play();
  EXPECT_EQ(tracking, hwnd_);
  EXPECT_TRUE(calendarHidden);
  EXPECT_EQ(GetFocus(), combo.m_hWnd);
  EXPECT_FALSE(platform::menus::TrackingWindow());
}

// Help has no help file to show: a box captioned with the program's title
// says so, over the dialog, and Enter takes it away. The menu item opens it
// from the mouse and from Alt+H alike.
TEST_F(DemoTest, HelpShowsTheFailureBoxCaptionedWithTheTitle) {
  struct Way {
    const char* what;
    const char* shot;
    std::function<void(Hands&)> open;
  };
  const Way ways[] = {
      {"click", "demo/help-failure",
       [this](Hands& h) {
         h.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(hwnd_, 1)));
       }},
      {"Alt+H", "demo/help-failure-alt-h", [](Hands& h) { h.AltKey('H'); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Hands hands;
    std::string caption;
    bool dialogStayed = false;
    bool looked = false;
    way.open(hands);
    hands.Then([&] {
      HWND box = GetActiveWindow();
      char text[64] = {};
      GetWindowText(box, text, sizeof text);
      caption = text;
      dialogStayed = box != hwnd_ && IsWindowVisible(hwnd_);
      looked = true;
      robot.Screenshot(way.shot);
    });
    hands.Key(VK_RETURN);
    platform::SetHost(&hands);
    hands.Play();
    platform::SetHost(nullptr);
    EXPECT_TRUE(looked);
    EXPECT_EQ(caption, "Hi");
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(GetActiveWindow(), hwnd_);
    EXPECT_EQ(TopLevelWindows(), 1);
    EXPECT_FALSE(platform::QuitPending());
  }
}

struct Ending {
  const char* name;
  std::function<void(HWND dialog, Hands& hands)> act;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class DemoEndingTest : public DemoTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(DemoEndingTest, EndsWithExitCodeZeroAndLeavesNothingBehind) {
  Hands hands;
  platform::SetHost(&hands);
  GetParam().act(hwnd_, hands);
  hands.Play();
  platform::PumpUntilIdle();
  ExpectEndedCleanly(gdiBefore_);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoEndingTest,
    ::testing::Values(
        Ending{"AltF4", [](HWND, Hands& hands) { hands.AltKey(VK_F4); }},
        Ending{"CloseMessage", [](HWND dialog, Hands&) { PostMessage(dialog, WM_CLOSE, 0, 0); }},
        Ending{"SystemMenuClose",
               [](HWND dialog, Hands&) { PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        Ending{"SystemMenuBoxDoubleClick",
               [](HWND dialog, Hands& hands) {
                 RECT r;
                 GetWindowRect(dialog, &r);
                 // The system-menu box at the left end of the caption.
                 const POINT box{r.left + GetSystemMetrics(SM_CXSIZE) / 2 + 1,
                                 r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 1};
                 hands.Click(box);
                 hands.Click(box);
               }},
        Ending{"ExitByMouse",
               [](HWND dialog, Hands& hands) {
                 hands.Click(kvtest::Robot::CenterOf(platform::menus::BarItemRect(dialog, 0)));
                 hands.Then([dialog, &hands] {
                   HMENU file = GetSubMenu(GetMenu(dialog), 0);
                   const POINT exit =
                       kvtest::Robot::CenterOf(platform::menus::PopupItemRect(file, 0));
                   platform::input::PointerMove(exit);
                   hands.Button(true);
                   hands.Button(false);
                 });
               }},
        Ending{"ExitByKeyboard",
               [](HWND, Hands& hands) {
                 hands.AltKey('F');
                 hands.Key('X');
               }}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST_F(DemoTest, MinimizedDialogShowsTheSmilingFace) {
  const SIZE screen = platform::ScreenSize();
  const RECT all{0, 0, screen.cx, screen.cy};
  EXPECT_EQ(kvtest::CountColor(all, RGB(255, 0, 0)), 0);
  SendMessage(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  robot.Pump();
  ASSERT_TRUE(IsIconic(hwnd_));
  robot.Screenshot("demo/minimized");
  // The face's yellow and its red tongue are on the desktop now.
  EXPECT_GT(kvtest::CountColor(all, RGB(255, 255, 0)), 300);
  EXPECT_GT(kvtest::CountColor(all, RGB(255, 0, 0)), 5);
}

TEST(DemoIcon, IsAYellowFaceWithBlackEyesAndARedTongueOnTransparency) {
  const platform::IconImage icon = demo::SmileyIcon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.pixels.size(), 32u * 32u);
  ASSERT_EQ(icon.mask.size(), 32u * 32u);
  auto at = [&](int x, int y) { return icon.pixels[std::size_t(y) * 32 + x]; };
  auto clear = [&](int x, int y) { return icon.mask[std::size_t(y) * 32 + x] == 1; };
  for (POINT corner : {POINT{0, 0}, POINT{31, 0}, POINT{0, 31}, POINT{31, 31}})
    EXPECT_TRUE(clear(corner.x, corner.y));
  EXPECT_FALSE(clear(16, 16));
  EXPECT_EQ(at(16, 16), RGB(255, 255, 0));  // the face
  EXPECT_EQ(at(16, 1), RGB(0, 0, 0));       // the outline at the top
  EXPECT_EQ(at(1, 16), RGB(0, 0, 0));       // and at the side
  EXPECT_EQ(at(11, 12), RGB(0, 0, 0));      // the left eye
  EXPECT_EQ(at(20, 12), RGB(0, 0, 0));      // the right eye
  EXPECT_EQ(at(16, 26), RGB(255, 0, 0));    // the tongue
  // Sixteen colours at most, and every opaque pixel one of the face's three.
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    if (icon.mask[i]) continue;
    const COLORREF c = icon.pixels[i];
    EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 0) || c == RGB(255, 0, 0)) << i;
  }
}

}  // namespace
