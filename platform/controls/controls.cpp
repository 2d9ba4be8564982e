/*
 * Registers the predefined window classes and supplies the colour, notification, font and repaint
 * steps that their procedures share. Install is the entry: it sets up the window frame and the
 * trace names once, then tries the class registrations until one pass succeeds for all of them.
 * The other public functions keep no state between calls and work on the window, device context or
 * font slot handed to them. Colours and notifications both go through the parent window by sent
 * messages, so the parent's code runs before those helpers return.
 */
#include "platform/controls/controls.h"

#include "platform/controls/control_util.h"
#include "platform/controls/dialog.h"
#include "platform/controls/frame.h"
#include "platform/win/trace.h"

namespace platform::controls {

namespace {

bool Register(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor, int wndExtra = 0) {
  WNDCLASS wc;
  // A class already present counts as success, so a retry after a partial failure passes over the
  // ones that were registered.
  if (GetClassInfo(HINSTANCE{}, name, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  // Nonzero just for the dialog class, whose DefDlgProc keeps DWL_MSGRESULT in these extra bytes.
  wc.cbWndExtra = wndExtra;
  wc.hCursor = LoadCursor(HINSTANCE{}, cursor);
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

// The standard controls' own messages by name in a message trace (KV_TRACE):
// each class numbers them from WM_USER, so each name holds for its class.
bool NameMessages() {
  struct Name {
    UINT message;
    const char* name;
    const char* cls;
  };
  static const Name kNames[] = {
      {EM_GETSEL, "EM_GETSEL", WC_EDIT},
      {EM_SETSEL, "EM_SETSEL", WC_EDIT},
      {EM_GETRECT, "EM_GETRECT", WC_EDIT},
      {EM_SETRECT, "EM_SETRECT", WC_EDIT},
      {EM_SETRECTNP, "EM_SETRECTNP", WC_EDIT},
      {EM_LINESCROLL, "EM_LINESCROLL", WC_EDIT},
      {EM_GETMODIFY, "EM_GETMODIFY", WC_EDIT},
      {EM_SETMODIFY, "EM_SETMODIFY", WC_EDIT},
      {EM_GETLINECOUNT, "EM_GETLINECOUNT", WC_EDIT},
      {EM_LINEINDEX, "EM_LINEINDEX", WC_EDIT},
      {EM_LINELENGTH, "EM_LINELENGTH", WC_EDIT},
      {EM_REPLACESEL, "EM_REPLACESEL", WC_EDIT},
      {EM_GETLINE, "EM_GETLINE", WC_EDIT},
      {EM_LIMITTEXT, "EM_LIMITTEXT", WC_EDIT},
      {EM_CANUNDO, "EM_CANUNDO", WC_EDIT},
      {EM_UNDO, "EM_UNDO", WC_EDIT},
      {EM_LINEFROMCHAR, "EM_LINEFROMCHAR", WC_EDIT},
      {EM_SETPASSWORDCHAR, "EM_SETPASSWORDCHAR", WC_EDIT},
      {EM_EMPTYUNDOBUFFER, "EM_EMPTYUNDOBUFFER", WC_EDIT},
      {EM_GETFIRSTVISIBLELINE, "EM_GETFIRSTVISIBLELINE", WC_EDIT},
      {EM_SETREADONLY, "EM_SETREADONLY", WC_EDIT},
      {EM_GETPASSWORDCHAR, "EM_GETPASSWORDCHAR", WC_EDIT},
      {BM_GETCHECK, "BM_GETCHECK", WC_BUTTON},
      {BM_SETCHECK, "BM_SETCHECK", WC_BUTTON},
      {BM_GETSTATE, "BM_GETSTATE", WC_BUTTON},
      {BM_SETSTATE, "BM_SETSTATE", WC_BUTTON},
      {BM_SETSTYLE, "BM_SETSTYLE", WC_BUTTON},
      {STM_SETICON, "STM_SETICON", WC_STATIC},
      {STM_GETICON, "STM_GETICON", WC_STATIC},
      {DM_GETDEFID, "DM_GETDEFID", WC_DIALOG},
      {DM_SETDEFID, "DM_SETDEFID", WC_DIALOG},
  };
  using platform::trace::Param;
  for (const Name& n : kNames) {
    const bool pointer = n.message == EM_GETRECT || n.message == EM_SETRECT ||
                         n.message == EM_SETRECTNP || n.message == EM_GETLINE ||
                         n.message == EM_REPLACESEL;
    platform::trace::RegisterMessage(n.message, n.name, n.cls, Param::Value,
                                     pointer ? Param::Pointer : Param::Value);
  }
  for (const char* cls : {WC_EDIT, WC_BUTTON, WC_STATIC, WC_DIALOG})
    platform::trace::RegisterClassName(cls);
  // The result exists so that a static in Install can be initialised by this call.
  return true;
}

}  // namespace

bool Install() {
  // Static initialisers run once, so a retry after a refused class does not repeat the frame
  // set-up or the trace names.
  static const bool frameInstalled = (platform::frame::Install(), true);
  static const bool named = NameMessages();
  (void)frameInstalled, (void)named;
  // A class the window system refused (its limit reached) is tried again.
  static bool done = false;
  if (done) return true;
  bool ok = Register(WC_EDIT, &EditWndProc, CS_DBLCLKS, IDC_IBEAM);
  // Register stands to the left of && so that it is called even when an earlier class failed; the
  // other order would skip the rest.
  ok = Register(WC_BUTTON, &ButtonWndProc, CS_DBLCLKS, IDC_ARROW) && ok;
  ok = Register(WC_STATIC, &StaticWndProc, 0, IDC_ARROW) && ok;
  ok = Register(WC_DIALOG, &DefDlgProc, CS_SAVEBITS, IDC_ARROW, DLGWINDOWEXTRA) && ok;
  done = ok;
  return ok;
}

HBRUSH CtlColorBrush(HWND hwnd, HDC hdc, UINT type) {
  // Defaults go in before the parent is asked, so a parent that changes just one colour keeps the
  // other.
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush;
  const HWND parent = GetParent(hwnd);
  if (parent) {
    const LRESULT r = SendMessage(parent, WM_CTLCOLOR, static_cast<WPARAM>(hdc.value),
                                  MAKE_CTLCOLOR_LPARAM(hwnd, type));
    brush = HBRUSH(static_cast<std::uint32_t>(r));
  }
  // The parent may answer with any number, so it is accepted only if GDI knows it as a brush. The
  // colours are set again because the parent may have altered them, and they must match the
  // default brush.
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    brush = GetSysColorBrush(COLOR_WINDOW);
  }
  return brush;
}

void NotifyParent(HWND hwnd, UINT code) {
  const HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The id goes in the low word and the code in the high one: id 5 with EN_CHANGE (0x0300) gives
  // 0x03000005. The parent may destroy hwnd while handling this, so callers should check it before
  // further use.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), static_cast<int>(code)),
              static_cast<LPARAM>(hwnd.value));
}

HFONT FontOr(HFONT font) {
  // The type check also catches a handle whose font has since been deleted.
  if (font && GetObjectType(font) == OBJ_FONT) return font;
  return HFONT(GetStockObject(SYSTEM_FONT));
}

CharWidths MeasureFont(HFONT font) {
  CharWidths cw;
  const HDC dc = CreateCompatibleDC(HDC{});
  const HFONT old = SelectObject(dc, FontOr(font));
  // Fills entries 0 to 255 inclusive, so the array must keep its 256 elements.
  GetCharWidth(dc, 0, 255, cw.w.data());
  TEXTMETRIC tm;
  // If this fails, height and ascent stay 0.
  if (GetTextMetrics(dc, &tm)) {
    cw.height = tm.tmHeight;
    cw.ascent = tm.tmAscent;
  }
  // The old font goes back first, so the caller's font is not left selected in a DC being deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return cw;
}

void RepaintNow(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// Stores the font handle without taking ownership, and writes *result only when it returns true.
bool CommonControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font,
                          LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      *font = HFONT(static_cast<std::uint32_t>(wParam));
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) RepaintNow(hwnd);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = static_cast<LRESULT>(font->value);
      return true;
    case WM_SETTEXT:
      *result = ::DefWindowProc(hwnd, msg, wParam, lParam);
      // The default procedure has stored the new text by now; painting earlier would show the old
      // one.
      RepaintNow(hwnd);
      return true;
    case WM_ENABLE:
      RepaintNow(hwnd);
      *result = 0;
      return true;
    default:
      return false;
  }
}

void DrawSunkenFrame(HDC hdc, const RECT& r) {
  // FillRect leaves out the right and bottom edges. For r = {10, 10, 20, 20} the rings cover
  // pixels 8 to 21 on both axes, so r needs two free pixels on each side.
  auto fill = [hdc](int l, int t, int rr, int b, int color) {
    const RECT f{l, t, rr, b};
    FillRect(hdc, &f, GetSysColorBrush(color));
  };
  // Outer ring: shadow on top and left, highlight on bottom and right.
  fill(r.left - 2, r.top - 2, r.right + 1, r.top - 1, COLOR_BTNSHADOW);
  fill(r.left - 2, r.top - 1, r.left - 1, r.bottom + 1, COLOR_BTNSHADOW);
  fill(r.left - 2, r.bottom + 1, r.right + 2, r.bottom + 2, COLOR_BTNHIGHLIGHT);
  fill(r.right + 1, r.top - 2, r.right + 2, r.bottom + 1, COLOR_BTNHIGHLIGHT);
  // Inner ring: black on top and left, face on bottom and right.
  fill(r.left - 1, r.top - 1, r.right, r.top, COLOR_WINDOWFRAME);
  fill(r.left - 1, r.top, r.left, r.bottom, COLOR_WINDOWFRAME);
  fill(r.left - 1, r.bottom, r.right + 1, r.bottom + 1, COLOR_BTNFACE);
  fill(r.right, r.top - 1, r.right + 1, r.bottom, COLOR_BTNFACE);
}

}  // namespace platform::controls
