// Acceptance checks of the standard controls as a user meets them: group
// arrows, Enter on a focused push button, plain check boxes on Space, edit
// selection keys and messages, and static alignment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/clipboard.h"
#include "platform/controls/edit.h"
#include "tests/platform/controls_support.h"

using ctltest::SelOf;
using ctltest::TextOf;

namespace {

// Two fixtures drive windows through a robot's keys and mouse, then read the outcome back from
// messages, styles and pixels. AcceptanceTest works on whole dialogs: CGroupDlg leaves the id of
// the last button chosen in g_lastCommand, and the modal test nests two boxes whose procedures
// report through globals. ParentedControlTest works on single controls under a MessageSpy, which
// records what the parent is told. Steps within a test build on each other, so focus, selection,
// text and clipboard contents carry over from one step to the next.
int g_lastCommand = 0;

// Records the buttons chosen; the dialog manager runs through the class
// library's message filter, as in the program.
class CGroupDlg : public CDialog {
 public:
  CGroupDlg() : CDialog(300) {}
  // The id is stored before the base class handles the command, so it is on record whatever
  // handler the command then leads to.
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED) g_lastCommand = LOWORD(wp);
    return CDialog::OnCommand(wp, lp);
  }
  // The base version would end the dialog; left empty, the window survives Enter on OK and the
  // test can go on checking it.
  void OnOK() override {}
  // Registers the group template (300) and makes the dialog of it.
  BOOL Open();
};

// The order of the items is the Tab order, and WS_GROUP opens a new arrow-key group that runs to
// the next item with that style. Here the groups are 11 to 13, then 14 alone, then OK with 20.
DialogTemplate GroupTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | WS_VISIBLE;
  t.x = 10, t.y = 10, t.cx = 160, t.cy = 90;
  t.caption = "Group";
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  // "Two" and "Three" use this without WS_TABSTOP, so Tab passes them by and only the arrows reach
  // them.
  const DWORD check = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
  t.items = {
      {"BUTTON", 11, "One", 5, 5, 50, 10, check | WS_GROUP | WS_TABSTOP},
      {"BUTTON", 12, "Two", 5, 18, 50, 10, check},
      {"BUTTON", 13, "Three", 5, 31, 50, 10, check},
      {"BUTTON", 14, "Plain", 5, 44, 50, 10,
       WS_CHILD | WS_VISIBLE | BS_CHECKBOX | WS_GROUP | WS_TABSTOP},
      {"BUTTON", IDOK, "OK", 70, 60, 40, 14,
       WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
      {"BUTTON", 20, "No", 115, 60, 40, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
  };
  return t;
}

BOOL CGroupDlg::Open() {
  // The template has to be registered before Create asks for number 300, the same number the
  // constructor passes to CDialog.
  RegisterDialogTemplate(MAKEINTRESOURCE(300), GroupTemplate());
  return Create(300);
}

class AcceptanceTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The global outlives a single test, so an id left by an earlier one could otherwise satisfy a
    // check here.
    g_lastCommand = 0;
  }
};

TEST_F(AcceptanceTest, ArrowsCycleWithinAGroupAndEnterChoosesTheFocusedPushButton) {
  CGroupDlg d;
  ASSERT_TRUE(d.Open());
  const HWND dlg = d.m_hWnd;
  robot.Pump();
  const auto item = [dlg](int id) { return GetDlgItem(dlg, id); };
  // The first tab stop has the focus once the dialog is up; the arrow steps below count from it.
  ASSERT_EQ(GetFocus(), item(11));
  robot.Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), item(12));
  robot.Key(VK_RIGHT);
  EXPECT_EQ(GetFocus(), item(13));
  robot.Key(VK_DOWN);  // wraps inside the group, never reaching "Plain"
  EXPECT_EQ(GetFocus(), item(11));
  robot.Key(VK_UP);
  EXPECT_EQ(GetFocus(), item(13));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), 0u);  // moving is no click for check boxes

  // A plain check box reports Space and is set only by the program.
  robot.Key(VK_TAB);
  // Tab leaves the whole group from 13 and lands on the next tab stop.
  ASSERT_EQ(GetFocus(), item(14));
  robot.Key(VK_SPACE);
  EXPECT_EQ(g_lastCommand, 14);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 14), 0u);
  CheckDlgButton(dlg, 14, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 14), 1u);

  // Enter on the focused "No" chooses it, and it shows as the default.
  robot.Key(VK_TAB);
  robot.Key(VK_TAB);
  // Two Tabs were needed: 14 to OK, then OK to 20.
  ASSERT_EQ(GetFocus(), item(20));
  // The default look is held in the button's type bits, so it moves by restyling both buttons: the
  // focused one gains BS_DEFPUSHBUTTON and OK drops to BS_PUSHBUTTON.
  EXPECT_EQ(GetWindowLong(item(20), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  robot.Key(VK_RETURN);
  EXPECT_EQ(g_lastCommand, 20);
  // Back on a check box, Enter goes to the dialog's default button again.
  robot.ShiftKey(VK_TAB);
  robot.ShiftKey(VK_TAB);
  ASSERT_EQ(GetFocus(), item(14));
  EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  robot.Key(VK_RETURN);
  EXPECT_EQ(g_lastCommand, IDOK);
  d.DestroyWindow();
}

// Fixture with one focused edit holding "abcdef" in a spy window. The edit is given no font, which
// the font test relies on when it expects WM_GETFONT to answer 0 at first.
class ParentedControlTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    parent = std::make_unique<kvtest::MessageSpy>(RECT{0, 0, 300, 200});
    edit = CreateWindow(WC_EDIT, "abcdef", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10,
                        10, 100, 20, parent->hwnd(), HMENU(5), HINSTANCE{}, nullptr);
    ASSERT_TRUE(edit);
    robot.Pump();
    SetFocus(edit);
  }
  void TearDown() override {
    // Destroying the parent takes its child windows with it, so the edit needs no call of its own;
    // this comes before the base class tears down the platform.
    parent.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<kvtest::MessageSpy> parent;
  HWND edit;
};

TEST_F(ParentedControlTest, ShiftHomeEndSelectAndDeleteRemovesTheNextCharacter) {
  // EM_SETSEL takes the start in the low word of lParam and the end in the high word; equal values
  // just place the caret.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
  robot.ShiftKey(VK_HOME);
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 3));
  robot.Key(VK_RIGHT);  // collapses to the end of the selection
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 3));
  robot.ShiftKey(VK_END);
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 6));
  // Left collapses the selection 3..6 to its start, so Delete then removes the "d" at index 3 and
  // not the three selected characters.
  robot.Key(VK_LEFT);
  robot.Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "abcef");
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 3));
  robot.Type("XY");
  EXPECT_EQ(TextOf(edit), "abcXYef");
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 7);
  char small[4] = {};
  // The size passed includes the terminating null: a buffer of 4 takes 3 characters, and the
  // return value leaves the null out.
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "abc");
  // An end of -1 stands for the end of the text, which is 7 for "abcXYef".
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, -1));
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 7));
  // Ctrl+C with nothing selected leaves the clipboard alone.
  platform::clipboard::SetText("keep");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 1));
  robot.CtrlKey('C');
  robot.CtrlKey('X');
  EXPECT_EQ(platform::clipboard::Text().value_or(""), "keep");
  EXPECT_EQ(TextOf(edit), "abcXYef");
}

// Counts the EN_CHANGE commands the spy holds from this one edit. Callers clear the spy just
// before the step they measure, or earlier changes would be counted too.
int ChangeNotes(const kvtest::MessageSpy& spy, HWND edit) {
  int n = 0;
  for (const auto& m : spy.Of(WM_COMMAND))
    if (HIWORD(m.wParam) == EN_CHANGE && GET_WM_COMMAND_HWND(m.wParam, m.lParam) == edit) ++n;
  return n;
}

TEST_F(ParentedControlTest, DraggingPastTheRightEdgeScrollsAndEachEditTellsTheParentOnce) {
  SetWindowText(edit, std::string(40, 'm').c_str());
  RECT wr;
  GetWindowRect(edit, &wr);
  const int y = (wr.top + wr.bottom) / 2;
  robot.Press(POINT{wr.left + 4, y});
  // The x position alternates by one pixel so that each move goes to a new point while the mouse
  // stays beyond the right edge.
  for (int i = 0; i < 60; ++i) robot.MoveTo(POINT{wr.right + 10 + (i % 2), y});
  robot.Release();
  // For a single-line edit this message answers the index of the first visible character, so a
  // value above 0 means the text has scrolled.
  EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(SelOf(edit).second, 40);
  const RECT caret = platform::controls::EditCaretRect(edit);
  RECT client;
  GetClientRect(edit, &client);
  EXPECT_LT(caret.right, client.right);

  struct Case {
    const char* what;
    UINT msg;
    const char* text;
  };
  SetWindowText(edit, "abcdef");
  // The cases depend on their order: cut turns "abcdef" into "aef" and puts "bcd" on the
  // clipboard, paste puts it back at index 1, and clear then removes it again.
  for (const Case c : {Case{"cut", WM_CUT, "aef"}, Case{"paste", WM_PASTE, "abcdef"},
                       Case{"clear", WM_CLEAR, "aef"}}) {
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
    // Paste needs a bare caret at 1; with 1..4 still selected it would replace "ef" instead of
    // inserting before it.
    if (c.msg == WM_PASTE) SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 1));
    parent->Clear();
    SendMessage(edit, c.msg, 0, 0);
    EXPECT_EQ(TextOf(edit), c.text) << c.what;
    EXPECT_EQ(ChangeNotes(*parent, edit), 1) << c.what;
  }
  // Nothing to cut or clear: no change reported.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 2));
  parent->Clear();
  SendMessage(edit, WM_CUT, 0, 0);
  SendMessage(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(ChangeNotes(*parent, edit), 0);
}

TEST_F(ParentedControlTest, EveryControlKeepsTheFontItIsGiven) {
  const HFONT font = ctltest::MakeDialogFont();
  const HWND button = CreateWindow(WC_BUTTON, "B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 40, 60,
                                   20, parent->hwnd(), HMENU(6), HINSTANCE{}, nullptr);
  const HWND label = CreateWindow(WC_STATIC, "S", WS_CHILD | WS_VISIBLE, 0, 70, 60, 20,
                                  parent->hwnd(), HMENU(7), HINSTANCE{}, nullptr);
  for (HWND h : {edit, button, label}) {
    // A zero answer means that no font has been set and the control draws with its default.
    EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), 0);
    SendMessage(h, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
    EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), static_cast<LRESULT>(font.value));
  }
  DestroyWindow(button);
  DestroyWindow(label);
  DeleteObject(font);
}

TEST_F(ParentedControlTest, StaticAlignmentPlacesTheText) {
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  struct Case {
    DWORD style;
    // Bounds are inclusive and refer to a client area 200 pixels wide. Centred ink, for example,
    // must start at 60 to 99 and end at 101 to 140, so it has to straddle the middle.
    int minLo, minHi;  // where the ink's left edge must lie, in client x
    int maxLo, maxHi;  // and its right edge
  };
  for (const Case c : {Case{SS_LEFT, 0, 3, 10, 60}, Case{SS_CENTER, 60, 99, 101, 140},
                       Case{SS_RIGHT, 140, 190, 196, 199}}) {
    const HWND s = CreateWindow(WC_STATIC, "Mid", WS_CHILD | WS_VISIBLE | c.style, 0, 50, 200, 20,
                                parent->hwnd(), HMENU(9), HINSTANCE{}, nullptr);
    robot.Pump();
    // The starting values lie outside every allowed range, so a static that paints no ink at all
    // fails both checks.
    int minX = 1000, maxX = -1;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 20; ++y)
        if (kvtest::ClientPixel(s, x, y) == ink) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_TRUE(minX >= c.minLo && minX <= c.minHi) << c.style << ": " << minX;
    EXPECT_TRUE(maxX >= c.maxLo && maxX <= c.maxHi) << c.style << ": " << maxX;
    // The text changes: the static paints again at once.
    SetWindowText(s, "");
    RECT sr;
    GetWindowRect(s, &sr);
    // No messages are pumped after the text is emptied, so this holds only if the static repaints
    // within SetWindowText itself.
    EXPECT_EQ(kvtest::CountColor(sr, ink), 0) << c.style;
    DestroyWindow(s);
  }
}

// Serves as both the outer and the inner box. It has no WS_VISIBLE because the modal call shows
// the dialog, and its IDCANCEL button gives Escape a command to send.
DialogTemplate SmallModal() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  t.cx = 120, t.cy = 40;
  t.caption = "Box";
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  t.items = {
      {"BUTTON", IDOK, "OK", 5, 20, 40, 14,
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
      {"BUTTON", IDCANCEL, "Cancel", 55, 20, 40, 14,
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
  };
  return t;
}

// The dialog procedures are plain functions without access to the test's locals, so handle and
// results pass through globals.
HWND g_outer;
bool g_outerDisabledInInner = false;
INT_PTR g_innerResult = 0;

BOOL InnerProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    // Adding 200 shows which button ended the box: Cancel, with id 2, gives 202.
    EndDialog(dlg, 200 + LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

BOOL OuterProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_outer = dlg;
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    // This call returns only when the inner box has ended; until then the outer procedure is still
    // inside its handling of OK, and the outer dialog is disabled as the owner.
    g_innerResult = DialogBoxIndirectParam(HINSTANCE{}, SmallModal(), dlg, &InnerProc, 0);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    EndDialog(dlg, 99);
    return TRUE;
  }
  return FALSE;
}

TEST_F(AcceptanceTest, AModalDialogOpenedFromAModalDialogDisablesItAndGivesItBack) {
  kvtest::MessageSpy owner(RECT{0, 0, 640, 480});
  // The modal call below blocks until the dialog ends, so keys and checks are queued here
  // beforehand and run in order while the dialogs are up.
  kvtest::StepHost host;
  bool outerEnabledAfterInner = false;
  host.Key(VK_RETURN);  // opens the inner box
  host.Then([] { g_outerDisabledInInner = !IsWindowEnabled(g_outer); });
  host.Key(VK_ESCAPE);  // ends the inner box
  host.Then([&] { outerEnabledAfterInner = IsWindowEnabled(g_outer) && IsWindowVisible(g_outer); });
  host.Key(VK_ESCAPE);  // ends the outer box
  EXPECT_EQ(DialogBoxIndirectParam(HINSTANCE{}, SmallModal(), owner.hwnd(), &OuterProc, 0), 99);
  EXPECT_TRUE(g_outerDisabledInInner);
  EXPECT_EQ(g_innerResult, 200 + IDCANCEL);
  EXPECT_TRUE(outerEnabledAfterInner);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_EQ(GetActiveWindow(), owner.hwnd());
  // Nothing left in the queue proves that each key and check ran before the outer box closed.
  EXPECT_EQ(host.Pending(), 0u);
}

TEST_F(ParentedControlTest, AClickInScrolledTextPlacesTheCaretUnderTheMouse) {
  SetWindowText(edit, "the quick brown fox jumps over the lazy dog again and again");
  robot.Key(VK_END);
  ASSERT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  RECT wr;
  GetWindowRect(edit, &wr);
  for (int dx : {10, 30, 55, 80}) {
    // The pause exceeds the double-click time, since a double click would select text instead of
    // placing the caret.
    robot.Wait(1000);  // separate clicks, no double click
    robot.Click(POINT{wr.left + dx, (wr.top + wr.bottom) / 2});
    const RECT caret = platform::controls::EditCaretRect(edit);
    POINT at{caret.left, 0};
    ClientToScreen(edit, &at);
    // The caret can stand only between characters, so it may lie a few pixels from the mouse.
    EXPECT_LE(std::abs(at.x - (wr.left + dx)), 5) << dx;
    const auto [lo, hi] = SelOf(edit);
    EXPECT_EQ(lo, hi);
    // With the text scrolled, character 0 is out of view, so even the leftmost click must give a
    // later index.
    EXPECT_GT(lo, 0);
  }
}

TEST_F(ParentedControlTest, AFocusedCheckBoxShowsAFocusRectangleAroundItsLabel) {
  const HWND box = CreateWindow(WC_BUTTON, "Label", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 60,
                                100, 20, parent->hwnd(), HMENU(8), HINSTANCE{}, nullptr);
  robot.Pump();
  // Pixels are stored row by row, so point (x, y) is at y * 100 + x; (5, 2) is entry 205.
  std::vector<COLORREF> before;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) before.push_back(kvtest::ClientPixel(box, x, y));
  SetFocus(box);
  robot.Pump();
  int changed = 0, changedInBox = 0;
  const RECT check = platform::controls::CheckBoxRect(box);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x)
      if (kvtest::ClientPixel(box, x, y) != before[static_cast<std::size_t>(y * 100 + x)]) {
        ++changed;
        // Counts changes in every column up to the square's right edge, so a focus rectangle
        // around the whole control would show up here.
        if (x < check.right) ++changedInBox;
      }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(changedInBox, 0);
  DestroyWindow(box);
}

TEST_F(AcceptanceTest, ADialogGivesTheFocusBackToItsControlWhenActivatedAgain) {
  CGroupDlg d;
  ASSERT_TRUE(d.Open());
  robot.Pump();
  robot.Key(VK_TAB);
  const HWND plain = GetDlgItem(d.m_hWnd, 14);
  ASSERT_EQ(GetFocus(), plain);
  kvtest::MessageSpy other(RECT{300, 300, 500, 400});
  SetActiveWindow(other.hwnd());
  robot.Pump();
  // Makes sure the focus really left, or the final check would pass without anything being
  // restored.
  ASSERT_NE(GetFocus(), plain);
  RECT wr;
  GetWindowRect(d.m_hWnd, &wr);
  // A click on the caption activates the dialog without touching a control, so the focus can reach
  // 14 only by being restored.
  robot.Click(POINT{(wr.left + wr.right) / 2, wr.top + 5});  // the caption
  EXPECT_EQ(GetActiveWindow(), d.m_hWnd);
  EXPECT_EQ(GetFocus(), plain);
  d.DestroyWindow();
}

TEST_F(AcceptanceTest, ASubclassedCheckBoxStillWorksForTheUser) {
  CGroupDlg d;
  ASSERT_TRUE(d.Open());
  robot.Pump();
  CButton two;
  ASSERT_TRUE(two.SubclassDlgItem(12, &d));
  EXPECT_EQ(CWnd::FromHandlePermanent(GetDlgItem(d.m_hWnd, 12)), &two);
  RECT wr;
  two.GetWindowRect(&wr);
  robot.Click(POINT{wr.left + 5, (wr.top + wr.bottom) / 2});
  EXPECT_EQ(two.GetCheck(), BST_CHECKED);
  // The click still reaches the dialog as a command although the CButton object now receives the
  // messages first.
  EXPECT_EQ(g_lastCommand, 12);
  EXPECT_EQ(d.IsDlgButtonChecked(12), 1u);
  two.SetCheck(BST_UNCHECKED);
  EXPECT_EQ(d.IsDlgButtonChecked(12), 0u);
  // Detaches the object while the window still exists, so the dialog can then destroy the check
  // box without it.
  two.UnsubclassWindow();
  d.DestroyWindow();
}

}  // namespace
