// BUTTON and STATIC controls through the robot: clicks with press tracking,
// Space, check states, notifications and what they paint.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/button.h"
#include "tests/platform/controls_support.h"

namespace {

// Checks buttons and statics one at a time on a spy window, comparing what the control reports,
// what the parent hears and which pixels appear. Make creates a button, lets it paint and empties
// the spy's record, so Clicks counts only what a test does afterwards. Where the parent must act
// during a notification, the test installs a react callback on the spy; it runs while the control
// is still sending, and returning false leaves the message unanswered.
class ButtonTest : public ctltest::ParentTest {
 protected:
  HWND Make(DWORD type, const char* text, int id, RECT r = {20, 20, 120, 40}) {
    const HWND h = CreateWindow(WC_BUTTON, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, r.left,
                                r.top, r.right - r.left, r.bottom - r.top, parent->hwnd(),
                                HMENU(id), HINSTANCE{}, nullptr);
    SendMessage(h, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
    robot.Pump();
    // Making a second button also wipes what was recorded for the first, so tests create their
    // buttons before they click.
    parent->Clear();
    return h;
  }
  // Matches notification code, sender window and control id together, so a click reported with the
  // wrong id or handle is not counted.
  int Clicks(HWND h) const {
    int n = 0;
    for (const auto& m : parent->Of(WM_COMMAND))
      if (HIWORD(m.wParam) == BN_CLICKED && GET_WM_COMMAND_HWND(m.wParam, m.lParam) == h &&
          LOWORD(m.wParam) == GetDlgCtrlID(h))
        ++n;
    return n;
  }
  static UINT Check(HWND h) { return static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)); }
  // A point of the check box square, on the screen.
  static POINT BoxPoint(HWND h, int dx, int dy) {
    const RECT box = platform::controls::CheckBoxRect(h);
    return kvtest::Robot::ClientToScreenPt(h, POINT{box.left + dx, box.top + dy});
  }
};

TEST_F(ButtonTest, AutoCheckBoxTogglesOnClickAndSpaceAndTellsTheParent) {
  const HWND box = Make(BS_AUTOCHECKBOX, "With Combo", 1012);
  robot.Click(kvtest::Robot::CenterOf(box));
  EXPECT_EQ(Check(box), BST_CHECKED);
  EXPECT_EQ(Clicks(box), 1);
  EXPECT_EQ(GetFocus(), box);
  // The click command arrives with the new state already set.
  UINT seen = 99;
  parent->react = [&](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) seen = Check(box);
    return false;
  };
  // Space goes to the check box because the earlier click gave it the focus.
  robot.Key(VK_SPACE);
  EXPECT_EQ(Check(box), BST_UNCHECKED);
  EXPECT_EQ(seen, BST_UNCHECKED);
  EXPECT_EQ(Clicks(box), 2);
  // Checked: the X crosses the box; unchecked: its centre is white.
  EXPECT_EQ(kvtest::ScreenPixel(BoxPoint(box, 6, 6)), GetSysColor(COLOR_WINDOW));
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  // Lets the box repaint before its pixels are read.
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(BoxPoint(box, 6, 6)), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(kvtest::ScreenPixel(BoxPoint(box, 0, 6)), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(Clicks(box), 2);  // BM_SETCHECK is no click
}

TEST_F(ButtonTest, PressTrackingShowsPressedOnlyInsideAndClicksOnlyOnReleaseInside) {
  const HWND box = Make(BS_AUTOCHECKBOX, "Check", 5);
  // Keeps this press apart from any earlier click, which could otherwise pair with it as a double
  // click.
  robot.Wait(1000);
  robot.Press(kvtest::Robot::CenterOf(box));
  EXPECT_EQ(GetCapture(), box);
  EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The point lies outside the button, which spans 20 to 120 across. The button keeps the capture,
  // so it still sees the move and can drop its pressed look.
  robot.MoveTo(250, 150);
  EXPECT_FALSE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  robot.Release();
  EXPECT_EQ(Check(box), BST_UNCHECKED);
  EXPECT_EQ(Clicks(box), 0);
  // A release outside must give up the capture too, or later mouse input would still go to this
  // button.
  EXPECT_EQ(GetCapture(), HWND{});
  // Out and back in again: the release inside clicks.
  robot.Wait(1000);
  robot.Press(kvtest::Robot::CenterOf(box));
  robot.MoveTo(250, 150);
  robot.MoveTo(kvtest::Robot::CenterOf(box));
  EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  robot.Release();
  EXPECT_EQ(Check(box), BST_CHECKED);
  EXPECT_EQ(Clicks(box), 1);
}

TEST_F(ButtonTest, PlainCheckBoxOnlyReportsAndTheProgramSetsTheState) {
  const HWND box = Make(BS_CHECKBOX, "Manual", 6);
  robot.Click(kvtest::Robot::CenterOf(box));
  EXPECT_EQ(Clicks(box), 1);
  EXPECT_EQ(Check(box), BST_UNCHECKED);
  CheckDlgButton(parent->hwnd(), 6, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent->hwnd(), 6), BST_CHECKED);
  // The exact match matters: with neither push button flag set, the dialog manager does not treat
  // a check box as a candidate for the default button.
  EXPECT_EQ(SendMessage(box, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(DLGC_BUTTON));
}

TEST_F(ButtonTest, PushButtonsDrawTheirFrameAndClick) {
  const HWND ok = Make(BS_DEFPUSHBUTTON, "OK", IDOK, RECT{20, 20, 100, 46});
  // Each button is 80 by 26, so x = 40 is the middle of an edge, row 0 is the top line and row 25
  // the bottom one.
  const HWND cancel = Make(BS_PUSHBUTTON, "Cancel", IDCANCEL, RECT{120, 20, 200, 46});
  EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0),
            static_cast<LRESULT>(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
  EXPECT_EQ(SendMessage(cancel, WM_GETDLGCODE, 0, 0),
            static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // Rounded outline: the corner pixel is left out, the edge is black; the
  // default button's outline is two pixels thick.
  EXPECT_NE(kvtest::ClientPixel(cancel, 0, 0), black);
  EXPECT_EQ(kvtest::ClientPixel(cancel, 40, 0), black);
  EXPECT_EQ(kvtest::ClientPixel(cancel, 40, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Row 1 tells the two kinds apart: still outline on the default button, already highlight on the
  // plain one.
  EXPECT_EQ(kvtest::ClientPixel(ok, 40, 1), black);
  EXPECT_EQ(kvtest::ClientPixel(cancel, 40, 24), GetSysColor(COLOR_BTNSHADOW));
  // This point lies inside the frame but to the left of the centred caption, so it shows the bare
  // face.
  EXPECT_EQ(kvtest::ClientPixel(cancel, 10, 12), GetSysColor(COLOR_BTNFACE));
  robot.Click(kvtest::Robot::CenterOf(cancel));
  EXPECT_EQ(Clicks(cancel), 1);
  EXPECT_EQ(Clicks(ok), 0);
}

TEST_F(ButtonTest, ParentMayDestroyTheButtonInItsClickHandler) {
  const HWND b = Make(BS_PUSHBUTTON, "Close", 9);
  // The button's window is gone when its notification returns, so the button code must not rely on
  // the window after sending it.
  parent->react = [&](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_COMMAND && LOWORD(wp) == 9) DestroyWindow(b);
    return false;
  };
  robot.Click(kvtest::Robot::CenterOf(b));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(GetCapture(), HWND{});
}

TEST_F(ButtonTest, StaticTextRepaintsWhenItsTextChangesAndFramesDrawOnlyTheirOutline) {
  const HWND text = CreateWindow(WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_CENTER, 20, 20, 150, 16,
                                 parent->hwnd(), HMENU(108), HINSTANCE{}, nullptr);
  SendMessage(text, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
  robot.Pump();
  RECT wr;
  GetWindowRect(text, &wr);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(kvtest::CountColor(wr, ink), 0);
  SetWindowText(text, "March, 05, 1995");
  // Counted without pumping messages, so the new text must be painted before SetWindowText
  // returns.
  const int inked = kvtest::CountColor(wr, ink);
  EXPECT_GT(inked, 30);
  // Centred: as much ink left of the middle as right of it, roughly.
  const RECT left{wr.left, wr.top, (wr.left + wr.right) / 2, wr.bottom};
  const int l = kvtest::CountColor(left, ink);
  // The bounds are a quarter and three quarters of the ink: of 100 inked pixels, 26 to 74 must lie
  // in the left half.
  EXPECT_GT(l, inked / 4);
  EXPECT_LT(l, inked * 3 / 4);
  // A plain static answers that it is transparent to the mouse, so clicks on it go to the window
  // beneath. The position is given in screen coordinates.
  EXPECT_EQ(SendMessage(text, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 2, wr.top + 2)), HTTRANSPARENT);

  // A black frame over a grey square: outline black, inside untouched.
  const HWND frame = CreateWindow(WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 20, 60, 40,
                                  30, parent->hwnd(), HMENU(-1), HINSTANCE{}, nullptr);
  robot.Pump();
  EXPECT_EQ(kvtest::ClientPixel(frame, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  // Last pixel of the 40 by 30 frame, which shows that the outline includes the right and bottom
  // edges.
  EXPECT_EQ(kvtest::ClientPixel(frame, 39, 29), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(kvtest::ClientPixel(frame, 20, 15), GetSysColor(COLOR_BTNFACE));  // the spy's grey
}

TEST_F(ButtonTest, ControlsUseTheColoursTheParentAnswers) {
  const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // Each WM_CTLCOLOR is answered the same way: colours are set on the device context for the text,
  // and the brush for the background goes back through r.
  parent->react = [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (msg != WM_CTLCOLOR) return false;
    SetBkColor(GET_WM_CTLCOLOR_HDC(wp, lp), RGB(255, 255, 0));
    SetTextColor(GET_WM_CTLCOLOR_HDC(wp, lp), RGB(255, 0, 0));
    *r = static_cast<LRESULT>(yellow.value);
    return true;
  };
  const HWND box = Make(BS_AUTOCHECKBOX, "Red", 3);
  const HWND text = CreateWindow(WC_STATIC, "Red", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 60, 100, 16,
                                 parent->hwnd(), HMENU(4), HINSTANCE{}, nullptr);
  SendMessage(text, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
  robot.Pump();
  for (HWND h : {box, text}) {
    RECT wr;
    GetWindowRect(h, &wr);
    // The short label ends well before x = 95, so this pixel shows the background brush alone.
    EXPECT_EQ(kvtest::ClientPixel(h, 95, 1), RGB(255, 255, 0));
    EXPECT_GT(kvtest::CountColor(wr, RGB(255, 0, 0)), 10);
  }
  // The callback refers to the local brush, and the spy outlives this test body. Removing it
  // first, then the controls, and the brush last leaves nothing that could paint with a deleted
  // brush.
  parent->react = nullptr;
  DestroyWindow(box);
  DestroyWindow(text);
  DeleteObject(yellow);
}

}  // namespace
