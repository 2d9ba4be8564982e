/*
 * Runs one window procedure for push buttons, check boxes, radio buttons and group boxes, telling
 * the kinds apart by the style bits. A window gets its state record at WM_NCCREATE and loses it at
 * WM_NCDESTROY; in between, mouse, keyboard and focus messages change the record and painting
 * reads it back. A press sets the pushed look; a release goes through EndPress and then, if the
 * button still looked pressed, through Click, which updates the check and notifies the parent. The
 * record must not be used after a call that may destroy the window.
 */
#include "platform/controls/button.h"

#include <memory>
#include <string>

#include "platform/controls/control_util.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"
#include "platform/win/accessible.h"

namespace platform::controls {

namespace {

// The kind is not kept here, since Type reads it from the window style at each use.
struct Button {
  UINT check = BST_UNCHECKED;
  // Besides choosing the sunken look, this decides whether a release counts as a click.
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // mouse press captured
  bool spaceDown = false;
  HFONT font;
};

WindowSlot<Button> g_states;

Button* Get(HWND hwnd) {
  return g_states.Get(hwnd);
}
DWORD Type(HWND hwnd) {
  return Style(hwnd) & BS_TYPEMASK;
}

bool IsPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON;
}
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The extra byte holds the terminating NUL, which the resize cuts off again: "OK" is read into 3
// bytes and returned with length 2.
std::string Text(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// The right and bottom edges are exclusive, so a one-pixel line in row 0 has t = 0 and b = 1.
void Fill(HDC dc, int l, int t, int r, int b, int color) {
  const RECT f{l, t, r, b};
  FillRect(dc, &f, GetSysColorBrush(color));
}

// The label's rectangle as DrawText lays it out inside `area`.
RECT LabelRect(HDC dc, const std::string& text, const RECT& area, UINT align) {
  RECT calc{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  const int w = calc.right - calc.left, h = calc.bottom - calc.top;
  RECT r;
  // Centres the text vertically whatever the alignment: a 13-pixel text in a 20-pixel area starts
  // (20 - 13) / 2 = 3 pixels down.
  r.top = area.top + (area.bottom - area.top - h) / 2;
  r.bottom = r.top + h;
  if (align & DT_CENTER)
    r.left = area.left + (area.right - area.left - w) / 2;
  else if (align & DT_RIGHT)
    r.left = area.right - w;
  else
    r.left = area.left;
  r.right = r.left + w;
  return r;
}

void PaintPush(HWND hwnd, HDC dc, const Button& b, const RECT& rc) {
  const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, brush);
  const int w = rc.right, h = rc.bottom;
  // Outline and bevel need at least four pixels each way; a smaller button shows just its
  // background.
  if (w < 4 || h < 4) return;
  // The black outline leaves its four corner pixels out.
  Fill(dc, 1, 0, w - 1, 1, COLOR_WINDOWFRAME);
  Fill(dc, 1, h - 1, w - 1, h, COLOR_WINDOWFRAME);
  Fill(dc, 0, 1, 1, h - 1, COLOR_WINDOWFRAME);
  Fill(dc, w - 1, 1, w, h - 1, COLOR_WINDOWFRAME);
  int in = 1;
  if (Type(hwnd) == BS_DEFPUSHBUTTON) {
    const RECT inner{1, 1, w - 1, h - 1};
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
    in = 2;
  }
  // A default button has a second frame, so its face starts one pixel further in: for 75 x 23 the
  // face is (2,2)-(73,21) instead of (1,1)-(74,22).
  const RECT face{in, in, w - in, h - in};
  Fill(dc, face.left, face.top, face.right, face.bottom, COLOR_BTNFACE);
  int shift = 0;
  if (b.pushed) {
    Fill(dc, face.left, face.top, face.right, face.top + 1, COLOR_BTNSHADOW);
    Fill(dc, face.left, face.top, face.left + 1, face.bottom, COLOR_BTNSHADOW);
    shift = 1;
  } else {
    // The light strips are one pixel wide and the dark ones two. Neither reaches the top right and
    // bottom left corner pixels, which keep the face colour.
    Fill(dc, face.left, face.top, face.right - 1, face.top + 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, face.left, face.top, face.left + 1, face.bottom - 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, face.left + 1, face.bottom - 2, face.right, face.bottom, COLOR_BTNSHADOW);
    Fill(dc, face.right - 2, face.top + 1, face.right, face.bottom, COLOR_BTNSHADOW);
  }
  const std::string text = Text(hwnd);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // A pressed label moves one pixel right and down, and the focus rectangle follows because it is
  // built from the label.
  RECT area{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift};
  RECT label = LabelRect(dc, text, area, DT_CENTER);
  DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
  if (b.focused && !text.empty()) {
    RECT focus{label.left - 2, label.top - 1, label.right + 2, label.bottom + 1};
    IntersectRect(&focus, &focus, &face);
    DrawFocusRect(dc, &focus);
  }
}

// A tick in a 9 x 9 interior starting at (x, y), three pixels thick.
void DrawTick(HDC dc, int x, int y, int color) {
  // Columns go down for i = 0 to 2 (tops y+2, y+3, y+4) and up for i = 3 to 6 (y+3 to y), using
  // x+1 to x+7, so one column stays free on either side.
  for (int i = 0; i < 7; ++i) {
    const int top = i < 3 ? y + 2 + i : y + 4 - (i - 2);
    Fill(dc, x + 1 + i, top, x + 2 + i, top + 3, color);
  }
}

void PaintCheck(HWND hwnd, HDC dc, const Button& b, const RECT& rc) {
  const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, brush);
  const RECT box = CheckBoxRect(hwnd);
  const bool radio = IsRadio(Type(hwnd));
  const bool is3d = platform::look3d::Has3dLook(hwnd);
  if (radio) {
    const HPEN pen = HPEN(GetStockObject(BLACK_PEN));
    const HPEN oldPen = SelectObject(dc, pen);
    const HBRUSH oldBrush =
        SelectObject(dc, GetSysColorBrush(b.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    // The circle is given 12 of the 13 pixels, so that the 4 x 4 dot, starting 4 pixels in, has 4
    // pixels on both sides.
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (b.check) Fill(dc, box.left + 4, box.top + 4, box.left + 8, box.top + 8, COLOR_WINDOWTEXT);
  } else if (is3d) {
    // Two pixels off each side of the 13-pixel box leave the 9 x 9 interior that DrawTick expects.
    const RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    DrawSunkenFrame(dc, inner);
    Fill(dc, inner.left, inner.top, inner.right, inner.bottom,
         b.pushed || b.check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
    if (b.check)
      DrawTick(dc, inner.left, inner.top,
               b.check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  } else {
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    if (b.pushed) {
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&inner, -1, -1);
    }
    FillRect(dc, &inner,
             GetSysColorBrush(b.check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW));
    if (b.check) {
      // An X from corner to corner of the interior.
      const int n = box.right - box.left - 2;
      // With a 13-pixel box n is 11: one diagonal runs from column 1 to 11, the other from 11 back
      // to 1.
      for (int i = 0; i < n; ++i) {
        SetPixel(dc, box.left + 1 + i, box.top + 1 + i, GetSysColor(COLOR_WINDOWTEXT));
        SetPixel(dc, box.right - 2 - i, box.top + 1 + i, GetSysColor(COLOR_WINDOWTEXT));
      }
    }
  }
  const std::string text = Text(hwnd);
  SetBkMode(dc, TRANSPARENT);
  // An enabled label keeps the text colour the DC already holds.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const bool leftText = (Style(hwnd) & BS_LEFTTEXT) != 0;
  // The label takes the rest of the client area beside the box: with the box at 0 to 13 it starts
  // at 17, and with BS_LEFTTEXT it ends 4 pixels before the box.
  RECT area = rc;
  if (leftText)
    area.right = box.left - kCheckTextGap;
  else
    area.left = box.right + kCheckTextGap;
  RECT label = LabelRect(dc, text, area, leftText ? DT_RIGHT : DT_LEFT);
  DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
  if (b.focused && !text.empty()) {
    RECT focus{label.left - 1, label.top, label.right + 1, label.bottom};
    IntersectRect(&focus, &focus, &rc);
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& rc) {
  const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_BTN);
  const std::string text = Text(hwnd);
  RECT calc{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  const int mid = (calc.bottom - calc.top) / 2;
  // The top line runs at half the text height, so it meets the label in the middle. The interior
  // is not filled, which leaves what is drawn there alone.
  RECT frame{rc.left, rc.top + mid, rc.right, rc.bottom};
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (!text.empty()) {
    // The patch interrupts the frame with 2 pixels of background on either side of the text: a
    // 40-pixel label clears 8 to 52 and is drawn from 10.
    RECT label{8, 0, 8 + calc.right - calc.left + 4, calc.bottom - calc.top};
    FillRect(dc, &label, brush);
    label.left += 2;
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
  }
}

void Paint(HWND hwnd, const Button& b) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The font must be in the DC before the painters run, since they measure the label with it.
  const HFONT old = SelectObject(dc, FontOr(b.font));
  const DWORD type = Type(hwnd);
  if (type == BS_GROUPBOX)
    PaintGroup(hwnd, dc, rc);
  else if (IsCheck(type) || IsRadio(type))
    PaintCheck(hwnd, dc, b, rc);
  else if (type != BS_OWNERDRAW)
    PaintPush(hwnd, dc, b, rc);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// The button was clicked: automatic kinds change their state first, then
// the parent hears of it. The parent may destroy the button.
void Click(HWND hwnd) {
  Button* b = Get(hwnd);
  if (!b) return;
  const DWORD type = Type(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    b->check = b->check ? BST_UNCHECKED : BST_CHECKED;
  } else if (type == BS_AUTO3STATE) {
    // Steps from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
    b->check = (b->check + 1) % 3;
  } else if (type == BS_AUTORADIOBUTTON) {
    const HWND parent = GetParent(hwnd);
    b->check = BST_CHECKED;
    if (parent) {
      // Walks the dialog group until it comes round to this button or finds no next control. Other
      // kinds of control in the group are passed over.
      for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd;
           h = GetNextDlgGroupItem(parent, h, FALSE)) {
        if ((GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
          SendMessage(h, BM_SETCHECK, 0, 0);
      }
    }
  }
  RepaintNow(hwnd);
  if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON)
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  // Nothing may touch the window's state after this call.
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, Button& b, bool pushed) {
  if (b.pushed == pushed) return;
  b.pushed = pushed;
  RepaintNow(hwnd);
}

// Ends a mouse or space press without clicking. Callers that may click must read pushed
// beforehand, because it is cleared here.
void EndPress(HWND hwnd, Button& b) {
  b.spaceDown = false;
  if (b.tracking) {
    // Cleared before the capture is released, so a mouse move arriving meanwhile no longer changes
    // the look.
    b.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SetPushed(hwnd, b, false);
}

}  // namespace

RECT CheckBoxRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // A window lower than the box would give a negative offset; the box then starts at 0 and is cut
  // off below.
  const int top = std::max(0, (rc.bottom - kCheckBoxSize) / 2);
  const bool leftText = (Style(hwnd) & BS_LEFTTEXT) != 0;
  const int left = leftText ? rc.right - kCheckBoxSize : 0;
  return {left, top, left + kCheckBoxSize, top + kCheckBoxSize};
}

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    g_states.Set(hwnd, std::make_unique<Button>());
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
  }
  Button* b = Get(hwnd);
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY have no record and get the default
  // handling.
  if (!b) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  if (LRESULT r; CommonControlMessage(hwnd, msg, wParam, lParam, &b->font, &r)) return r;
  switch (msg) {
    case WM_NCDESTROY:
      g_states.Erase(hwnd);
      return ::DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      return 0;
    case WM_PAINT:
      Paint(hwnd, *b);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done; the push and check painters fill the whole client area
      // themselves.
      return 1;
    case WM_GETDLGCODE: {
      const DWORD type = Type(hwnd);
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // Lets the mouse through to the windows that the group box surrounds.
      if (Type(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return ::DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      b->focused = true;
      platform::dialogs::ControlFocused(hwnd);
      RepaintNow(hwnd);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Losing the focus drops an unfinished press, so no click follows. The repaint after it is
      // still needed to remove the focus rectangle when nothing was pressed.
      EndPress(hwnd, *b);
      RepaintNow(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click and must work like any other
    // press.
    case WM_LBUTTONDBLCLK:
      if (Type(hwnd) == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        // Focus handlers run inside SetFocus and may destroy this button, so the record is looked
        // up again.
        b = Get(hwnd);
        if (!b) return 0;
      }
      b->tracking = true;
      SetCapture(hwnd);
      SetPushed(hwnd, *b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Captured coordinates can be negative, hence the signed macros. SetPushed repaints just
        // when the pointer crosses the edge.
        SetPushed(hwnd, *b, PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        const bool click = b->pushed;
        EndPress(hwnd, *b);
        if (click) Click(hwnd);
      }
      return 0;
    case WM_CANCELMODE:
      EndPress(hwnd, *b);
      return 0;
    case WM_KEYDOWN:
      // Space is ignored during a mouse press. Auto-repeat is harmless because SetPushed returns
      // when nothing changes.
      if (wParam == VK_SPACE && !b->tracking && Type(hwnd) != BS_GROUPBOX) {
        b->spaceDown = true;
        SetPushed(hwnd, *b, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->spaceDown) {
        const bool click = b->pushed;
        EndPress(hwnd, *b);
        if (click) Click(hwnd);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case BM_GETCHECK:
      return IsCheck(Type(hwnd)) || IsRadio(Type(hwnd)) ? b->check : 0;
    case BM_SETCHECK: {
      const DWORD type = Type(hwnd);
      if (!IsCheck(type) && !IsRadio(type)) return 0;
      UINT check = static_cast<UINT>(wParam);
      // Values the kind cannot show become checked: 2 sent to a plain check box is stored as 1,
      // and so is 7 sent to any kind.
      if (check > BST_INDETERMINATE ||
          (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE))
        check = BST_CHECKED;
      // Setting the same value again stays silent, so clearing a radio group repaints and reports
      // just the button that was on.
      if (check != b->check) {
        b->check = check;
        RepaintNow(hwnd);
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags sit above it: checked with focus
      // gives 1 | 8 = 9.
      return static_cast<LRESULT>(b->check | (b->pushed ? BST_PUSHED : 0) |
                                  (b->focused ? BST_FOCUS : 0));
    case BM_SETSTATE:
      SetPushed(hwnd, *b, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Replaces the button style in the low word and keeps the window style above it: 0x50010000
      // with BS_DEFPUSHBUTTON becomes 0x50010001.
      const DWORD style = (Style(hwnd) & 0xFFFF0000u) | LOWORD(wParam);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) RepaintNow(hwnd);
      return 0;
    }
    default:
      return ::DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::controls
