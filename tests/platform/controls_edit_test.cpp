// The EDIT control driven as a person drives it: clicks, drags, keys and
// typed characters at the screen, with the parent recording notifications.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/controls/clipboard.h"
#include "platform/controls/edit.h"
#include "tests/platform/controls_support.h"

using ctltest::SelOf;
using ctltest::TextOf;

namespace {

class EditTest : public ctltest::ParentTest {
 protected:
  void SetUp() override {
    ParentTest::SetUp();
    edit =
        CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                     10, 10, 100, 20, parent->hwnd(), HMENU(77), HINSTANCE{}, nullptr);
    ASSERT_TRUE(edit);
    SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
    robot.Pump();
    parent->Clear();
  }
  // Notifications of one kind from the edit.
  int Notes(UINT code) const {
    int n = 0;
    for (const auto& m : parent->Of(WM_COMMAND))
      if (LOWORD(m.wParam) == 77 && HIWORD(m.wParam) == code &&
          GET_WM_COMMAND_HWND(m.wParam, m.lParam) == edit)
        ++n;
    return n;
  }
  void SetText(const char* s) {
    SetWindowText(edit, s);
    robot.Pump();
    parent->Clear();
  }
  // The screen point at the boundary before character i (text not scrolled).
  POINT AtChar(int i) const {
    const HDC dc = GetDC(edit);
    const HFONT old = SelectObject(dc, font);
    SIZE sz{};
    const std::string t = TextOf(edit);
    GetTextExtentPoint(dc, t.c_str(), i, &sz);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT rc;
    GetClientRect(edit, &rc);
    return kvtest::Robot::ClientToScreenPt(
        edit, POINT{platform::controls::kEditMargin + sz.cx, rc.bottom / 2});
  }
  void Focus() {
    robot.Click(AtChar(0));
    ASSERT_EQ(GetFocus(), edit);
  }

  HWND edit;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndBackspaceDeletes) {
  Focus();
  EXPECT_EQ(Notes(EN_SETFOCUS), 1);
  robot.Type("hello");
  EXPECT_EQ(TextOf(edit), "hello");
  EXPECT_EQ(SelOf(edit), std::make_pair(5, 5));
  // One notification per typed character.
  EXPECT_EQ(Notes(EN_CHANGE), 5);
  robot.Type("\b\b");
  EXPECT_EQ(TextOf(edit), "hel");
  EXPECT_EQ(GetWindowTextLength(edit), 3);
  robot.Key(VK_HOME);
  robot.Type("X");
  EXPECT_EQ(TextOf(edit), "Xhel");
}

TEST_F(EditTest, BackspaceAtStartAndDeleteAtEndChangeNothing) {
  SetText("abc");
  Focus();
  // With the caret at 0 there is nothing before it to delete, and at the end nothing after it, so
  // neither key may report a change.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
  robot.Type("\b");
  robot.Key(VK_END);
  robot.Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_EQ(Notes(EN_CHANGE), 0);
  robot.Key(VK_HOME);
  robot.Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "bc");
  EXPECT_EQ(Notes(EN_CHANGE), 1);
}

TEST_F(EditTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
  SetText("abcdef");
  Focus();
  robot.Key(VK_HOME);
  robot.ShiftKey(VK_RIGHT);
  robot.ShiftKey(VK_RIGHT);
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 2));
  robot.Type("X");
  EXPECT_EQ(TextOf(edit), "Xcdef");
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 1));
  // The caret stands at 1 after the X, and that stays the anchor: End moves the other end to 5,
  // Left brings it back to 4, and Delete removes "cde".
  robot.ShiftKey(VK_END);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 5));
  robot.ShiftKey(VK_LEFT);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 4));
  robot.Key(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "Xf");
  // Left on a selection collapses it to its start.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
  // Right drops the selection 0..2 and leaves the caret at its end, 2.
  robot.Key(VK_RIGHT);
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 2));
}

TEST_F(EditTest, MouseDragSelectsAndTheSelectionShowsHighlightedOnlyWithFocus) {
  SetText("abcdef");
  robot.Drag(AtChar(1), AtChar(4));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 4));
  // The button is up again, so the edit must have let go of the mouse.
  EXPECT_EQ(GetCapture(), HWND{});

  RECT sel{AtChar(1).x, 0, AtChar(4).x, 0};
  RECT wr;
  GetWindowRect(edit, &wr);
  // One pixel is taken off the top and bottom to keep the border out of the count.
  sel.top = wr.top + 1, sel.bottom = wr.bottom - 1;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(kvtest::CountColor(sel, highlight), 20);
  robot.Screenshot("controls/edit_selection", RECT{0, 0, 130, 45});
  // An inverted caret over the highlight would show the highlight's complement; the mask keeps the
  // 24 colour bits.
  EXPECT_EQ(kvtest::CountColor(wr, ~highlight & 0xFFFFFFu), 0);  // no caret speckling the selection
  SetFocus(parent->hwnd());
  robot.Pump();
  EXPECT_EQ(Notes(EN_KILLFOCUS), 1);
  EXPECT_EQ(kvtest::CountColor(sel, highlight), 0);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 4));  // kept while hidden

  // Shift+click extends from the anchor.
  robot.Wait(1000);  // no double clicks
  // A plain click sets the anchor at 1, and the Shift+click at 6 then extends from there. The
  // waits keep the two clicks from counting as a double click.
  robot.Click(AtChar(1));
  robot.Wait(1000);
  robot.KeyDown(VK_SHIFT);
  robot.Click(AtChar(6));
  robot.KeyUp(VK_SHIFT);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 6));
}

TEST_F(EditTest, SetSelAndGetSelRoundTrip) {
  SetText("hello world");
  struct Case {
    int start, end;
    int wantStart, wantEnd;
  };
  // The text has 11 characters. An end of -1 means the end of the text, a reversed pair comes back
  // in order, and positions past the end are cut to 11, so 20..30 becomes an empty selection at
  // 11.
  const Case cases[] = {
      {0, 5, 0, 5}, {3, -1, 3, 11}, {6, 2, 2, 6}, {20, 30, 11, 11}, {0, 0, 0, 0}, {0, -1, 0, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.start, c.end)), TRUE);
    EXPECT_EQ(SelOf(edit), std::make_pair(c.wantStart, c.wantEnd)) << c.start << ".." << c.end;
  }
  // Typing over a reversed selection replaces the same span.
  Focus();
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(11, 6));
  robot.Type("W");
  EXPECT_EQ(TextOf(edit), "hello W");
}

TEST_F(EditTest, LongTextScrollsAndTheCaretStaysInTheBox) {
  Focus();
  // Forty wide letters cannot fit in a box 100 pixels wide, so typing them must scroll.
  const std::string text(40, 'W');
  robot.Type(text);
  EXPECT_EQ(TextOf(edit), text);
  // For a single-line edit this message gives the index of the first visible character, not a
  // line.
  const auto first = SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 0);
  RECT client;
  GetClientRect(edit, &client);
  const RECT caret = platform::controls::EditCaretRect(edit);
  EXPECT_GE(caret.left, 0);
  EXPECT_LT(caret.right, client.right);
  // The caret is drawn: the column after the last letter is inverted.
  EXPECT_EQ(kvtest::ClientPixel(edit, caret.left, caret.top + 2), RGB(0, 0, 0));
  robot.Key(VK_HOME);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  robot.Key(VK_END);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), first);
  // Without ES_AUTOHSCROLL typing stops at the right edge.
  const HWND fixed = CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 100, 20,
                                  parent->hwnd(), HMENU(78), HINSTANCE{}, nullptr);
  SendMessage(fixed, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
  // The focus is moved directly, so the robot now types into the second edit.
  SetFocus(fixed);
  robot.Type(text);
  const auto kept = TextOf(fixed).size();
  // How many letters fit depends on the font: some must be accepted, but not all 40, and the view
  // must not have scrolled.
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, text.size());
  EXPECT_EQ(SendMessage(fixed, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// A desktop that answers in its own time, as the X server does: what the
// host was asked, and its answer given by the test.
struct LateDesktop {
  static inline int asked = 0;
  static inline bool busy = false;
  static platform::clipboard::HostClipboard Hooks() {
    asked = 0, busy = false;
    return {[](const std::string&) {}, []() -> std::optional<std::string> { return std::nullopt; },
            []() {
              ++asked;
              if (busy) return platform::clipboard::HostClipboard::Ask::kBusy;
              busy = true;
              return platform::clipboard::HostClipboard::Ask::kLater;
            }};
  }
  static void Answer(std::optional<std::string> text) {
    busy = false;
    platform::clipboard::Delivered(std::move(text));
  }
};

// A paste waits for the desktop in the loop: the answer goes in when it
// comes, a paste while one waits is dropped, and one that cannot be read
// pastes nothing, never the program's own older copy, and beeps.
TEST_F(EditTest, APasteFromADesktopThatAnswersLaterGoesInWhenTheAnswerComes) {
  SetText("ab");
  Focus();
  robot.Key(VK_END);
  platform::clipboard::SetText("own copy");
  platform::clipboard::SetHostClipboard(LateDesktop::Hooks());
  platform::ClearBeeps();
  robot.CtrlKey('V');
  robot.CtrlKey('V');  // a repeat while the first waits
  EXPECT_EQ(LateDesktop::asked, 2);
  EXPECT_EQ(TextOf(edit), "ab") << "nothing goes in before the answer";
  LateDesktop::Answer("\tcd");
  robot.Pump();
  EXPECT_EQ(TextOf(edit), "ab\tcd") << "the answer, once; Tab as the edit takes it";
  EXPECT_EQ(Notes(EN_CHANGE), 1);
  robot.CtrlKey('V');
  LateDesktop::Answer(std::nullopt);
  robot.Pump();
  EXPECT_EQ(TextOf(edit), "ab\tcd") << "no older copy in place of the unreadable one";
  EXPECT_EQ(platform::BeepCount(), 1);
  platform::clipboard::SetHostClipboard({});
}

// A host that answers at once: nothing from it is nothing.
TEST_F(EditTest, APasteOfNothingFromTheDesktopPastesNothing) {
  SetText("ab");
  Focus();
  robot.Key(VK_END);
  platform::clipboard::SetText("own copy");
  platform::clipboard::SetHostClipboard(
      {[](const std::string&) {}, []() -> std::optional<std::string> { return std::nullopt; }});
  robot.CtrlKey('V');
  EXPECT_EQ(TextOf(edit), "ab");
  platform::clipboard::SetHostClipboard({});
}

TEST_F(EditTest, ClipboardKeysAndMessages) {
  SetText("hello world");
  Focus();
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
  robot.CtrlKey('C');
  EXPECT_EQ(platform::clipboard::Text().value_or(""), "hello");
  EXPECT_EQ(TextOf(edit), "hello world");
  robot.Key(VK_END);
  robot.CtrlKey('V');
  EXPECT_EQ(TextOf(edit), "hello worldhello");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 6));
  // The first six characters include the space, so "hello " goes to the clipboard. The caret is
  // left at 0, and the paste below restores the text.
  robot.ShiftKey(VK_DELETE);  // cut
  EXPECT_EQ(TextOf(edit), "worldhello");
  EXPECT_EQ(platform::clipboard::Text().value_or(""), "hello ");
  robot.ShiftKey(VK_INSERT);  // paste
  EXPECT_EQ(TextOf(edit), "hello worldhello");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(6, 11));
  // Control stays down for both keys. Copying leaves the selection 6..11 in place, so the cut
  // takes the same "world".
  robot.KeyDown(VK_CONTROL);
  robot.Key(VK_INSERT);  // copy
  robot.Key('X');        // cut
  robot.KeyUp(VK_CONTROL);
  EXPECT_EQ(platform::clipboard::Text().value_or(""), "world");
  EXPECT_EQ(TextOf(edit), "hello hello");

  // The same through messages; a pasted line break ends the pasted text.
  platform::clipboard::SetText("one\r\ntwo");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "one");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
  SendMessage(edit, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(edit), "o");
  EXPECT_EQ(platform::clipboard::Text().value_or(""), "ne");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 1));
  // WM_CLEAR deletes the selection without putting it on the clipboard.
  SendMessage(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(edit), "");
}

TEST_F(EditTest, ReplaceSelAndLimitText) {
  SetText("12345");
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abc"));
  EXPECT_EQ(TextOf(edit), "1abc5");
  EXPECT_EQ(SelOf(edit), std::make_pair(4, 4));
  EXPECT_EQ(Notes(EN_CHANGE), 1);
  // The text has five characters, so a limit of seven leaves room for x and y; z is refused and
  // reported with EN_MAXTEXT.
  SendMessage(edit, EM_LIMITTEXT, 7, 0);
  Focus();
  robot.Key(VK_END);
  robot.Type("xyz");
  EXPECT_EQ(TextOf(edit), "1abc5xy");
  EXPECT_GE(Notes(EN_MAXTEXT), 1);
  // Replacing within the limit still works when the text is full.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 1));
  robot.Type("Q");
  EXPECT_EQ(TextOf(edit), "Qabc5xy");
}

TEST_F(EditTest, AnswersTheDialogManagerAndKeepsTheFontItIsGiven) {
  // DLGC_HASSETSEL is what lets the dialog manager select the whole text when Tab reaches the
  // edit; DLGC_WANTARROWS keeps the arrows for moving the caret.
  const auto code = static_cast<UINT>(SendMessage(edit, WM_GETDLGCODE, 0, 0));
  EXPECT_TRUE(code & DLGC_HASSETSEL);
  EXPECT_TRUE(code & DLGC_WANTCHARS);
  EXPECT_TRUE(code & DLGC_WANTARROWS);
  EXPECT_FALSE(code & DLGC_WANTALLKEYS);  // Enter, Escape and Tab stay with the dialog
  EXPECT_EQ(HFONT(static_cast<std::uint32_t>(SendMessage(edit, WM_GETFONT, 0, 0))), font);
}

TEST_F(EditTest, PaintsWithTheBrushTheParentAnswersToCtlColor) {
  const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // Returning true hands the value in r back as the answer; false leaves the message to the spy.
  // The background colour is set as well, because text cells are filled with it and not with the
  // brush.
  parent->react = [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (msg != WM_CTLCOLOR || GET_WM_CTLCOLOR_TYPE(wp, lp) != CTLCOLOR_EDIT) return false;
    SetBkColor(GET_WM_CTLCOLOR_HDC(wp, lp), RGB(255, 255, 0));
    *r = static_cast<LRESULT>(yellow.value);
    return true;
  };
  SetText("Hi");
  // Column 90 lies well to the right of "Hi", so the pixel comes from the brush.
  EXPECT_EQ(kvtest::ClientPixel(edit, 90, 3), RGB(255, 255, 0));
  // The handler refers to locals of this test, so it is removed before they go, and the edit is
  // destroyed before the brush it paints with.
  parent->react = nullptr;
  DestroyWindow(edit);
  DeleteObject(yellow);
}

// A subclassing object (as the date edit is) gets every message first and
// passes what it leaves to the edit's own procedure.
class CDigitsEdit : public CEdit {
 public:
  // Default passes the current message on unchanged to the edit's own procedure; without that call
  // the character is lost. VK_BACK has the same value as the backspace character, so deleting
  // still works.
  afx_msg void OnChar(UINT nChar, UINT, UINT) {
    if ((nChar >= '0' && nChar <= '9') || nChar == VK_BACK)
      Default();
    else
      ++dropped;
  }
  // The selection is set before the edit's own focus handling runs, and the test checks that this
  // handling does not replace it.
  afx_msg void OnSetFocus(CWnd*) {
    SendMessage(EM_SETSEL, 0, MAKELPARAM(0, 1));
    Default();
  }
  int dropped = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDigitsEdit, CEdit)
ON_WM_CHAR()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

TEST_F(EditTest, SubclassedEditEatsSomeCharactersAndPassesTheRest) {
  CDigitsEdit digits;
  ASSERT_TRUE(digits.SubclassDlgItem(77, CWnd::FromHandle(parent->hwnd())));
  SetText("");
  Focus();
  robot.Type("a1b2c3");
  EXPECT_EQ(TextOf(edit), "123");
  EXPECT_EQ(digits.dropped, 3);
  robot.Type("\b");
  EXPECT_EQ(TextOf(edit), "12");
  // Keys the object leaves alone reach the edit: Home then Shift+End.
  robot.Key(VK_HOME);
  robot.ShiftKey(VK_END);
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 2));
  // Its own WM_SETFOCUS selection stands when the focus comes back.
  SetFocus(parent->hwnd());
  SetFocus(edit);
  robot.Pump();
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 1));
  // Destroys the window while the object attached to it is still alive.
  digits.DestroyWindow();
}

}  // namespace
