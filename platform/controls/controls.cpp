#include "platform/controls/controls.h"

#include "platform/controls/control_util.h"
#include "platform/controls/dialog.h"
#include "platform/controls/frame.h"

namespace platform::controls {

namespace {

bool Register(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor, int wndExtra = 0) {
  WNDCLASS wc;
  if (GetClassInfo(HINSTANCE{}, name, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = wndExtra;
  wc.hCursor = LoadCursor(HINSTANCE{}, cursor);
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

}  // namespace

bool Install() {
  static const bool frameInstalled = (platform::frame::Install(), true);
  (void)frameInstalled;
  // A class the window system refused (its limit reached) is tried again.
  static bool done = false;
  if (done) return true;
  bool ok = Register(WC_EDIT, &EditWndProc, CS_DBLCLKS, IDC_IBEAM);
  ok = Register(WC_BUTTON, &ButtonWndProc, CS_DBLCLKS, IDC_ARROW) && ok;
  ok = Register(WC_STATIC, &StaticWndProc, 0, IDC_ARROW) && ok;
  ok = Register(WC_DIALOG, &DefDlgProc, CS_SAVEBITS, IDC_ARROW, DLGWINDOWEXTRA) && ok;
  done = ok;
  return ok;
}

HBRUSH CtlColorBrush(HWND hwnd, HDC hdc, UINT type) {
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush;
  const HWND parent = GetParent(hwnd);
  if (parent) {
    const LRESULT r = SendMessage(parent, WM_CTLCOLOR, static_cast<WPARAM>(hdc.value),
                                  MAKE_CTLCOLOR_LPARAM(hwnd, type));
    brush = HBRUSH(static_cast<std::uint32_t>(r));
  }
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
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), static_cast<int>(code)),
              static_cast<LPARAM>(hwnd.value));
}

HFONT FontOr(HFONT font) {
  if (font && GetObjectType(font) == OBJ_FONT) return font;
  return HFONT(GetStockObject(SYSTEM_FONT));
}

CharWidths MeasureFont(HFONT font) {
  CharWidths cw;
  const HDC dc = CreateCompatibleDC(HDC{});
  const HFONT old = SelectObject(dc, FontOr(font));
  GetCharWidth(dc, 0, 255, cw.w.data());
  TEXTMETRIC tm;
  if (GetTextMetrics(dc, &tm)) {
    cw.height = tm.tmHeight;
    cw.ascent = tm.tmAscent;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return cw;
}

void RepaintNow(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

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
