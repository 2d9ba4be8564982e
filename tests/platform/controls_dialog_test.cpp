// The dialog manager: templates, CDialog, the keyboard interface (Tab,
// arrows, Enter, Escape), modal loops, base units and the 3-D look.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "platform/controls/menu.h"
#include "tests/platform/controls_support.h"

using ctltest::SelOf;
using ctltest::TextOf;

namespace {

// Drives dialogs built from registered templates and checks the focus, the commands, the layout
// and the pixels that result. CTestDlg counts the calls the dialog manager makes and by default
// does not let Enter or Escape close it, so one open dialog can take many keys. DialogTest
// registers template 100 before a test; a test may register its own version over it, and Open then
// creates and shows the dialog. Modal tests queue their input on a StepHost first, because the
// dialog call returns only when the dialog has ended. Plain window and dialog procedures report
// through globals.
class CTestDlg : public CDialog {
 public:
  explicit CTestDlg(CWnd* parent = nullptr) : CDialog(100, parent) {}
  // The answer decides the first focus: nonzero lets the dialog manager put it on the first tab
  // stop, zero tells it to leave the focus alone.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ++inits;
    return initResult;
  }
  // With endOnCommands set, the base class ends the dialog with IDOK. Otherwise the call is only
  // counted and the window stays open for the next key.
  void OnOK() override {
    ++oks;
    if (endOnCommands) CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    if (endOnCommands) CDialog::OnCancel();
  }
  // The brush from the base handler is dropped; Look3dCtlColor chooses the one returned. It wants
  // the raw message, which the cracked arguments no longer hold, so it is read back with
  // GetCurrentMessage while the message is still being handled.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const MSG* m = GetCurrentMessage();
    return Look3dCtlColor(m->message, m->wParam, m->lParam);
  }
  int inits = 0, oks = 0, cancels = 0;
  BOOL initResult = TRUE;
  bool endOnCommands = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class DialogTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RegisterDialogTemplate(MAKEINTRESOURCE(100), ctltest::DemoLikeTemplate());
  }
  // The dialog goes before the platform does, and tests that never created one skip that step.
  // Unregistering repeats until the answer is zero, so a registration left by one test does not
  // reach the next.
  void TearDown() override {
    if (dlg.m_hWnd) dlg.DestroyWindow();
    while (Look3dUnregister(HINSTANCE{})) {
    }
    PlatformTest::TearDown();
  }
  // The template has no WS_VISIBLE, so the dialog must be shown explicitly. Pumping lets
  // activation and painting happen before a test looks at the focus or at pixels.
  void Open() {
    ASSERT_TRUE(dlg.Create(100));
    dlg.ShowWindow(SW_SHOW);
    robot.Pump();
  }
  HWND Item(int id) const { return GetDlgItem(dlg.m_hWnd, id); }
  CTestDlg dlg;
};

TEST_F(DialogTest, TabMovesOverTheTabStopsInTemplateOrder) {
  Open();
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_EQ(GetFocus(), Item(112));  // WM_INITDIALOG answered nonzero
  SetWindowText(Item(113), "abc");
  // Starts from edit 112 and ends there again: after 114 the order wraps, because the three static
  // controls that follow have no WS_TABSTOP.
  const int forward[] = {1012, 113, 1013, 114, 112};
  for (int id : forward) {
    robot.Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(id)) << "tab to " << id;
  }
  robot.ShiftKey(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(114));
  // Two steps back from 114: first check box 1013, then edit 113, whose text was set above so that
  // the selection has a length to check.
  robot.ShiftKey(VK_TAB);
  robot.ShiftKey(VK_TAB);
  EXPECT_EQ(GetFocus(), Item(113));
  EXPECT_EQ(SelOf(Item(113)), std::make_pair(0, 3));  // an edit reached by Tab is all selected
  EXPECT_EQ(TextOf(Item(113)), "abc");                // and Tab typed nothing
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, Item(114), FALSE),
            Item(112));  // the control without a tab stop is skipped
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, Item(112), TRUE), Item(114));
  // Disabled and hidden controls are passed over too.
  EnableWindow(Item(1013), FALSE);
  ShowWindow(Item(114), SW_HIDE);
  // From 113 the search passes the disabled 1013, the hidden 114 and the statics, then wraps to
  // 112.
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, Item(113), FALSE), Item(112));
}

// A control that asks for keys with WM_GETDLGCODE, as the calendar does.
UINT g_wantCode = 0;
std::vector<UINT> g_keysSeen;
// A plain window procedure has no object to keep state in, so the test sets the dialog code in
// g_wantCode and reads the keys that arrived from g_keysSeen.
LRESULT WantsKeysProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_GETDLGCODE) return g_wantCode;
  if (msg == WM_KEYDOWN) g_keysSeen.push_back(static_cast<UINT>(wp));
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(DialogTest, EachControlsDialogCodeDecidesWhichKeysItGets) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &WantsKeysProc;
  wc.lpszClassName = "KvTestWantsKeys";
  RegisterClass(&wc);
  DialogTemplate t = ctltest::DemoLikeTemplate();
  // Placed second, between edit 112 and check box 1012, so that Tab or an arrow the control does
  // not claim has a neighbour to move to.
  t.items.insert(t.items.begin() + 1,
                 {"KvTestWantsKeys", 50, "", 10, 25, 40, 40, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
  // Registers over the template SetUp stored under the same id, so it must come before Open
  // creates the dialog.
  RegisterDialogTemplate(MAKEINTRESOURCE(100), t);
  Open();
  struct Case {
    UINT code;
    UINT key;
    bool reachesControl;
  };
  const Case cases[] = {
      {DLGC_WANTARROWS | DLGC_WANTCHARS, VK_DOWN, true},
      {DLGC_WANTARROWS | DLGC_WANTCHARS, VK_TAB, false},
      {DLGC_WANTARROWS | DLGC_WANTCHARS, VK_RETURN, false},
      {DLGC_WANTTAB, VK_TAB, true},
      {DLGC_WANTALLKEYS, VK_RETURN, true},
      {DLGC_WANTALLKEYS, VK_ESCAPE, true},
      {0, VK_DOWN, false},
  };
  for (const Case& c : cases) {
    g_wantCode = c.code;
    g_keysSeen.clear();
    // The focus is put back for every case, since an unclaimed Tab or arrow in the case before has
    // moved it away.
    SetFocus(Item(50));
    const int oks = dlg.oks, cancels = dlg.cancels;
    robot.Key(c.key);
    EXPECT_EQ(!g_keysSeen.empty(), c.reachesControl) << "code " << c.code << " key " << c.key;
    // An unclaimed Tab or arrow moves the focus. Enter and Escape do not, even when the dialog
    // takes them, because they become commands and CTestDlg stays open.
    EXPECT_EQ(GetFocus() == Item(50), c.reachesControl || c.key == VK_RETURN || c.key == VK_ESCAPE)
        << "code " << c.code << " key " << c.key;
    if (c.reachesControl) {
      EXPECT_EQ(dlg.oks, oks);
      EXPECT_EQ(dlg.cancels, cancels);
    }
  }
}

TEST_F(DialogTest, InitDialogAnsweringZeroLeavesTheFocusAlone) {
  dlg.initResult = FALSE;
  // Open is not used here: the focus has to be checked between creating the dialog and showing it.
  ASSERT_TRUE(dlg.Create(100));
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_FALSE(IsChild(dlg.m_hWnd, GetFocus()));
  // Shown, the dialog gives the focus to its first tab stop itself.
  dlg.ShowWindow(SW_SHOW);
  robot.Pump();
  EXPECT_EQ(GetFocus(), Item(112));
}

TEST_F(DialogTest, EnterAndEscapeReachOnOKAndOnCancelFromAnyControl) {
  Open();
  SetWindowText(Item(112), "12");
  // Two controls with one Enter and one Escape each give two calls of either handler. The text and
  // the tick checked below show that neither control acted on the keys itself.
  for (int id : {112, 1012}) {
    SetFocus(Item(id));
    robot.Key(VK_RETURN);
    robot.Key(VK_ESCAPE);
  }
  EXPECT_EQ(dlg.oks, 2);
  EXPECT_EQ(dlg.cancels, 2);
  EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));  // the handlers chose to do nothing
  EXPECT_EQ(TextOf(Item(112)), "12");
  EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, 1012), BST_UNCHECKED);
  // Space on the focused check box ticks it; the arrows stay in its group.
  robot.Key(VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, 1012), BST_CHECKED);
  // Only static 108 carries WS_GROUP, so the controls before it form one group, in which edit 113
  // follows check box 1012.
  robot.Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(113));
}

TEST_F(DialogTest, DialogItemHelpers) {
  Open();
  EXPECT_TRUE(SetDlgItemText(dlg.m_hWnd, 108, "March, 05, 1995"));
  char buf[32];
  // The count leaves out the terminating null: "March, 05, 1995" has 15 characters.
  EXPECT_EQ(GetDlgItemText(dlg.m_hWnd, 108, buf, sizeof buf), 15u);
  EXPECT_STREQ(buf, "March, 05, 1995");
  dlg.CheckDlgButton(1013, BST_CHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1013), BST_CHECKED);
  SetDlgItemInt(dlg.m_hWnd, 114, 1995, FALSE);
  BOOL ok = FALSE;
  EXPECT_EQ(GetDlgItemInt(dlg.m_hWnd, 114, &ok, FALSE), 1995u);
  EXPECT_TRUE(ok);
  // A letter among the digits makes the whole conversion fail, and this is reported through the
  // flag, not through the returned number.
  SetDlgItemText(dlg.m_hWnd, 114, "19x5");
  GetDlgItemInt(dlg.m_hWnd, 114, &ok, FALSE);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetDlgItem(dlg.m_hWnd, 4242), HWND{});
  CDialog missing(999);
  EXPECT_FALSE(missing.Create(999));
}

TEST_F(DialogTest, BaseUnitsComeFromTheTemplateFont) {
  const SIZE base = platform::dialogs::TemplateBaseUnits(ctltest::DemoLikeTemplate());
  std::cout << "base units of MS Sans Serif 8: " << base.cx << " x " << base.cy << "\n";
  // Base units are measured from the font, so a range is checked, not one exact size.
  EXPECT_GE(base.cx, 5);
  EXPECT_LE(base.cx, 8);
  EXPECT_GE(base.cy, 11);
  EXPECT_LE(base.cy, 16);
  Open();
  EXPECT_EQ(platform::dialogs::BaseUnits(dlg.m_hWnd), base);
  RECT client;
  GetClientRect(dlg.m_hWnd, &client);
  // Converts dialog units to pixels, rounding to nearest by adding half the divisor. With a base
  // width of 6, 191 units give (1146 + 2) / 4 = 287 pixels. The divisor is 4 across and 8 down.
  auto px = [](int v, int b, int d) { return (v * b + d / 2) / d; };
  std::cout << "191 x 118 dialog units: " << client.right << " x " << client.bottom << " pixels\n";
  EXPECT_EQ(client.right, px(191, base.cx, 4));
  EXPECT_EQ(client.bottom, px(118, base.cy, 8));
  RECT er;
  GetWindowRect(Item(112), &er);
  // GetWindowRect answers in screen coordinates, while the template places the control relative to
  // the dialog's client area, so the corner is converted before comparing.
  POINT at{er.left, er.top};
  ScreenToClient(dlg.m_hWnd, &at);
  EXPECT_EQ(at.x, px(125, base.cx, 4));
  EXPECT_EQ(at.y, px(25, base.cy, 8));
  EXPECT_EQ(er.right - er.left, px(60, base.cx, 4));
  // Four units across and eight down are exactly one base unit each way, so the mapped rectangle
  // must equal the base units without any rounding.
  RECT r{0, 0, 4, 8};
  EXPECT_TRUE(MapDialogRect(dlg.m_hWnd, &r));
  EXPECT_EQ(r.right, base.cx);
  EXPECT_EQ(r.bottom, base.cy);
  // Every control got the dialog's font.
  const auto font = SendMessage(dlg.m_hWnd, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  for (int id : {112, 1012, 108}) EXPECT_EQ(SendMessage(Item(id), WM_GETFONT, 0, 0), font);
}

TEST_F(DialogTest, TheTemplatesMenuGoesOnTheMenuBarAndTheClientKeepsItsSize) {
  platform::RegisterMenu("MainMenu",
                         {platform::MenuPopup("&File", {platform::MenuCommand("E&xit", 106)}),
                          platform::MenuCommand("&Help", 57669, MF_HELP)});
  DialogTemplate t = ctltest::DemoLikeTemplate();
  t.menu = "MainMenu";
  RegisterDialogTemplate(MAKEINTRESOURCE(100), t);
  Open();
  const HMENU menu = GetMenu(dlg.m_hWnd);
  ASSERT_TRUE(menu);
  // Counts top-level entries only: the File popup and the Help command. Exit lies inside the
  // popup.
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  const SIZE base = platform::dialogs::BaseUnits(dlg.m_hWnd);
  RECT client, window;
  GetClientRect(dlg.m_hWnd, &client);
  GetWindowRect(dlg.m_hWnd, &window);
  EXPECT_EQ(client.right, (191 * base.cx + 2) / 4);
  EXPECT_EQ(client.bottom, (118 * base.cy + 4) / 8);
  // The menu bar has to add to the window's height instead of taking it from the client area. The
  // frame adds its own pixels, hence at least and not equal.
  EXPECT_GE(window.bottom - window.top - client.bottom,
            GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
}

TEST_F(DialogTest, DoModalDisablesTheOwnerAndReturnsTheResult) {
  kvtest::MessageSpy owner(RECT{0, 0, 640, 480});
  struct Case {
    UINT key;
    int want;
  };
  for (const Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
    // A fresh dialog for each key, with endOnCommands set, since otherwise neither key would end
    // the modal loop.
    CTestDlg modal(CWnd::FromHandle(owner.hwnd()));
    modal.endOnCommands = true;
    kvtest::StepHost host;
    bool ownerDisabled = false;
    HWND typedInto;
    // This step runs inside DoModal, the only time at which the disabled owner and the dialog's
    // focused control can be seen. The captured locals outlive the loop, so they can be checked
    // after it.
    host.Then([&] {
      ownerDisabled = !IsWindowEnabled(owner.hwnd());
      typedInto = GetFocus();
    });
    host.Type('7');
    host.Key(c.key);
    EXPECT_EQ(modal.DoModal(), c.want);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(typedInto);
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
    EXPECT_EQ(modal.m_hWnd, HWND{});
    EXPECT_FALSE(IsWindow(typedInto));  // the dialog and its controls are gone
    // Nothing left in the queue means the dialog did not end before the last key was played.
    EXPECT_EQ(host.Pending(), 0u);
  }
}

// Adding 100 keeps the result apart from a bare control id and from the -1 of a failure: IDNO,
// which is 7, gives 107. BN_CLICKED is 0, so the commands made for Enter and Escape pass the test
// too, while the edit's notifications, with nonzero codes, do not.
BOOL ThreeButtonProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    EndDialog(dlg, 100 + LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// The edit comes first, so it has the focus at the start and no push button does. No is the
// default button although Yes stands before it, which lets the tests tell the default from the
// first button.
DialogTemplate ButtonsTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  t.cx = 150, t.cy = 40;
  t.caption = "Hi";
  t.faceName = "MS Sans Serif";
  const DWORD push = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  t.items = {
      {"EDIT", 10, "", 5, 5, 140, 12,
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
      {"BUTTON", IDYES, "&Yes", 5, 20, 40, 14, push | BS_PUSHBUTTON | WS_GROUP},
      {"BUTTON", IDNO, "&No", 55, 20, 40, 14, push | BS_DEFPUSHBUTTON},
      {"BUTTON", IDCANCEL, "Cancel", 105, 20, 40, 14, push | BS_PUSHBUTTON},
  };
  return t;
}

LPARAM g_initParam = 0;
HWND g_initFocus;
// WM_INITDIALOG brings the control about to get the focus in wParam and the caller's creation
// value in lParam. Answering TRUE accepts that focus.
BOOL RecordInitProc(HWND, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_INITDIALOG) return FALSE;
  g_initParam = lp;
  g_initFocus = HWND(static_cast<std::uint32_t>(wp));
  return TRUE;
}

TEST_F(DialogTest, ModelessDialogFromANamedTemplate) {
  DialogTemplate t = ButtonsTemplate();
  // With WS_VISIBLE in the template the dialog appears without a ShowWindow call.
  t.style |= WS_VISIBLE;
  RegisterDialogTemplate("RawBox", t);
  ASSERT_NE(FindDialogTemplate("rawbox"), nullptr);  // names are case-insensitive
  const HWND box = CreateDialogParam(HINSTANCE{}, "RawBox", HWND{}, &RecordInitProc, 1234);
  ASSERT_TRUE(box);
  robot.Pump();
  EXPECT_TRUE(platform::dialogs::IsDialog(box));
  EXPECT_EQ(g_initParam, 1234);
  EXPECT_EQ(g_initFocus, GetDlgItem(box, 10));
  EXPECT_EQ(GetFocus(), GetDlgItem(box, 10));
  EXPECT_TRUE(IsWindowVisible(box));
  // Ending a modeless dialog hides it; it is destroyed by its owner's code.
  EXPECT_TRUE(EndDialog(box, 5));
  EXPECT_TRUE(IsWindow(box));
  EXPECT_FALSE(IsWindowVisible(box));
  // Once the window is gone its handle no longer counts as a dialog, and ending it again fails.
  DestroyWindow(box);
  EXPECT_FALSE(platform::dialogs::IsDialog(box));
  EXPECT_FALSE(EndDialog(box, 5));
}

TEST_F(DialogTest, DialogBoxEndsWithTheButtonChosen) {
  kvtest::MessageSpy owner(RECT{0, 0, 640, 480});
  struct Case {
    std::vector<UINT> keys;
    INT_PTR want;
  };
  const Case cases[] = {
      {{VK_RETURN}, 100 + IDNO},      // Enter in the edit: the default button
      {{VK_ESCAPE}, 100 + IDCANCEL},  // Escape: Cancel
      {{VK_TAB, VK_TAB, VK_TAB, VK_RETURN},
       100 + IDCANCEL},                   // Enter on a focused push button: that one
      {{VK_TAB, VK_SPACE}, 100 + IDYES},  // Space clicks the focused button
  };
  for (const Case& c : cases) {
    kvtest::StepHost host;
    // The keys are queued before the dialog exists. Three Tabs go from the edit over Yes and No to
    // Cancel, so the Enter after them gives 102 and not the default's 107.
    for (UINT k : c.keys) host.Key(k);
    EXPECT_EQ(
        DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0),
        c.want);
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  }
  // The default look follows the focus among push buttons and comes back
  // to the default button when the focus leaves them.
  {
    kvtest::StepHost host;
    DWORD yesStyle = 0, noStyle = 0, noStyleBack = 0;
    // Finds the dialog as the active window, because its handle is not known outside the modal
    // call. The mask leaves the button type alone, without the window style bits.
    auto type = [](int id) {
      return static_cast<DWORD>(GetWindowLong(GetDlgItem(GetActiveWindow(), id), GWL_STYLE)) &
             BS_TYPEMASK;
    };
    host.Key(VK_TAB);
    host.Then([&] {
      yesStyle = type(IDYES);
      noStyle = type(IDNO);
    });
    // From Yes the three Tabs reach No, Cancel and then the edit, where no push button has the
    // focus and No gets its default look back.
    for (int i = 0; i < 3; ++i) host.Key(VK_TAB);  // round to the edit
    host.Then([&] { noStyleBack = type(IDNO); });
    host.Key(VK_ESCAPE);
    DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0);
    EXPECT_EQ(yesStyle, BS_DEFPUSHBUTTON);
    EXPECT_EQ(noStyle, BS_PUSHBUTTON);
    EXPECT_EQ(noStyleBack, BS_DEFPUSHBUTTON);
  }
  // Mnemonics: Alt+letter from the edit, the plain letter from a button.
  {
    kvtest::StepHost host;
    host.KeyDown(VK_MENU);
    host.Key('Y');
    EXPECT_EQ(
        DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0),
        100 + IDYES);
    // The dialog ended with Alt still held down, so the key is released here; otherwise it would
    // stay pressed for the blocks that follow.
    platform::input::Key(VK_MENU, false);
    robot.Pump();
  }
  {
    kvtest::StepHost host;
    host.Key(VK_TAB);
    host.Type('n');
    EXPECT_EQ(
        DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0),
        100 + IDNO);
  }
  // A click on a button, found on the screen.
  {
    kvtest::StepHost host;
    // The button can be located only once the dialog is on the screen, so the position is worked
    // out in a step and not when the input is queued.
    host.Then([] {
      platform::input::PointerMove(kvtest::Robot::CenterOf(GetDlgItem(GetActiveWindow(), IDYES)));
    });
    host.Press();
    host.Then([this] { robot.Screenshot("controls/buttons_pressed"); });
    host.Release();
    EXPECT_EQ(
        DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0),
        100 + IDYES);
  }
  // No input can ever come: the loop gives up instead of hanging.
  EXPECT_EQ(
      DialogBoxIndirectParam(HINSTANCE{}, ButtonsTemplate(), owner.hwnd(), &ThreeButtonProc, 0),
      -1);
  // The owner must be enabled again after a loop that gave up as well, or it would stay dead to
  // input.
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_EQ(DialogBox(HINSTANCE{}, "no such dialog", owner.hwnd(), &ThreeButtonProc), -1);
}

TEST_F(DialogTest, ThreeDLookGreysTheFaceAndSinksEditsAndCheckBoxes) {
  Open();
  RECT client;
  GetClientRect(dlg.m_hWnd, &client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), white = GetSysColor(COLOR_WINDOW);
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  RECT er, cr;
  // Both rectangles are in screen coordinates and are taken before the look changes, so the later
  // pixel checks also show that the outer edges stay where they were.
  GetWindowRect(Item(112), &er);
  GetWindowRect(Item(1012), &cr);
  // The plain look first: white face, a one-pixel black edit border.
  EXPECT_EQ(kvtest::ClientPixel(dlg.m_hWnd, 2, client.bottom - 2), white);
  EXPECT_EQ(kvtest::ScreenPixel(er.left, er.top), black);
  EXPECT_EQ(kvtest::ScreenPixel(er.left + 1, er.top + 1), white);

  ASSERT_TRUE(Look3dRegister(HINSTANCE{}));
  ASSERT_TRUE(Look3dSubclassDialog(dlg.m_hWnd, 0xFFFF));
  // A check box made afterwards keeps the plain look.
  CButton later;
  ASSERT_TRUE(
      later.Create("Later", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 130, 100, 146), &dlg, 1099));
  // RDW_FRAME and RDW_ALLCHILDREN take in the borders and the controls, which invalidating the
  // dialog's client area alone would leave with their old look.
  RedrawWindow(dlg.m_hWnd, nullptr, HRGN{},
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  robot.Pump();
  robot.Screenshot("controls/dialog3d");
  // Checked, the sunken box shows a black tick on white.
  dlg.CheckDlgButton(1013, BST_CHECKED);
  SetDlgItemText(dlg.m_hWnd, 113, "3/5/95");
  SetDlgItemText(dlg.m_hWnd, 108, "March, 05, 1995");
  robot.Pump();
  const RECT tick = platform::controls::CheckBoxRect(Item(1013));
  // Offsets are counted from the corner of the box: (6, 7) lies on the tick, (3, 3) beside it but
  // already inside the two-pixel sunken edge.
  EXPECT_EQ(kvtest::ClientPixel(Item(1013), tick.left + 6, tick.top + 7),
            GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(kvtest::ClientPixel(Item(1013), tick.left + 3, tick.top + 3), white);
  robot.Screenshot("controls/dialog3d_checked");

  EXPECT_EQ(kvtest::ClientPixel(dlg.m_hWnd, 2, client.bottom - 2), face);
  // Edit: shadow and highlight outside, black and face inside, white within.
  EXPECT_EQ(kvtest::ScreenPixel(er.left, er.top), shadow);
  // The edge is two rings deep: one pixel in from the top left is the dark inner line, and the
  // matching inner pixel at the bottom right has the face colour.
  EXPECT_EQ(kvtest::ScreenPixel(er.left + 1, er.top + 1), black);
  EXPECT_EQ(kvtest::ScreenPixel(er.right - 1, er.bottom - 1), light);
  EXPECT_EQ(kvtest::ScreenPixel(er.right - 2, er.bottom - 2), face);
  EXPECT_EQ(kvtest::ScreenPixel(er.left + 2, er.top + 2), white);
  // Check box: grey around the label, a sunken box.
  const RECT box = platform::controls::CheckBoxRect(Item(1012));
  // The width less one is the last column of the control, right of the label, so this reads
  // background.
  EXPECT_EQ(kvtest::ClientPixel(Item(1012), cr.right - cr.left - 1, 0), face);
  EXPECT_EQ(kvtest::ClientPixel(Item(1012), box.left, box.top), shadow);
  EXPECT_EQ(kvtest::ClientPixel(Item(1012), box.left + 1, box.top + 1), black);
  EXPECT_EQ(kvtest::ClientPixel(Item(1012), box.right - 1, box.bottom - 1), light);
  EXPECT_EQ(kvtest::ClientPixel(Item(1012), box.left + 3, box.top + 3), white);
  // The centred text sits on grey, visible within the frame above it.
  EXPECT_EQ(kvtest::ClientPixel(Item(108), 0, 0), face);
  RECT tr;
  GetWindowRect(Item(108), &tr);
  // The number of text pixels depends on the font; a low bound is enough to show that the text was
  // drawn.
  EXPECT_GT(kvtest::CountColor(tr, GetSysColor(COLOR_BTNTEXT)), 20);
  // The late check box: white around its label, a plain black box.
  const RECT lbox = platform::controls::CheckBoxRect(later.m_hWnd);
  // The control is 90 pixels wide, so column 85 lies near its right end, clear of the box and the
  // short label.
  EXPECT_EQ(kvtest::ClientPixel(later.m_hWnd, 85, 1), white);
  EXPECT_EQ(kvtest::ClientPixel(later.m_hWnd, lbox.left, lbox.top), black);
  // The look survives typing and repainting, and painting leaks nothing.
  const int objects = platform::gdi::LiveObjectCount();
  // The object count is taken just before this, so only what the typing and the full repaint
  // create and fail to delete could change it.
  SetFocus(Item(112));
  robot.Type("3/5/95");
  RedrawWindow(dlg.m_hWnd, nullptr, HRGN{},
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(er.left, er.top), shadow);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objects);
  // The window is destroyed while its CButton still exists, before the local object goes out of
  // scope.
  later.DestroyWindow();
}

}  // namespace
