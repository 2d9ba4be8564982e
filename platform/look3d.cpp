/*
 * Gives a dialog and its edit, button and static children a 3-D look by subclassing them.
 * Look3dSubclassDialog, which needs a registration to be held, puts Look3dProc in front of each
 * chosen window's procedure and keeps the old one in a map keyed by window. Look3dProc handles the
 * frame of bordered edits and passes the rest on through Forward, which drops the map entry at
 * WM_NCDESTROY. Look3dCtlColor consults the same map to choose between face and window colours.
 */
#include "platform/look3d.h"

#include <cstring>
#include <unordered_map>

#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"
#include "platform/win/system.h"

namespace {

enum class Kind { Dialog, Edit, Button, Static };

struct Entry {
  WNDPROC prev = nullptr;
  Kind kind = Kind::Static;
};

struct State {
  int registrations = 0;
  std::unordered_map<HWND, Entry> windows;
};

State& St() {
  static State state;
  return state;
}

// The comma expression exists to run AddResetHandler during static initialization; the constant
// itself carries no information.
const bool kResetRegistered = (platform::AddResetHandler([] { St() = State{}; }), true);

LRESULT Forward(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = St().windows.find(hwnd);
  // Copied out before the erase below, which invalidates the iterator; WM_NCDESTROY must still
  // reach the previous procedure.
  const WNDPROC prev = it == St().windows.end() ? nullptr : it->second.prev;
  if (msg == WM_NCDESTROY) {
    St().windows.erase(hwnd);
  }
  return prev ? CallWindowProc(prev, hwnd, msg, wParam, lParam)
              : ::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Edit boxes with a border get a two-pixel sunken frame in place of the
// one-pixel black line; everything else passes to the previous procedure.
LRESULT Look3dProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = St().windows.find(hwnd);
  const bool framedEdit = it != St().windows.end() && it->second.kind == Kind::Edit &&
                          (GetWindowLong(hwnd, GWL_STYLE) & WS_BORDER);
  if (framedEdit && msg == WM_NCCALCSIZE) {
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
    // window; otherwise lParam is the rectangle itself. Either way it is rewritten in place to the
    // client area.
    RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                     : reinterpret_cast<RECT*>(lParam);
    if (r) {
      // A 100 x 20 edit keeps a 96 x 16 client area. One 3 pixels wide would end at -1, so the
      // lines below clamp it to 0.
      r->left += 2, r->top += 2, r->right -= 2, r->bottom -= 2;
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
    }
    return 0;
  }
  if (framedEdit && msg == WM_NCPAINT) {
    const HDC dc = GetWindowDC(hwnd);
    if (dc) {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      // A window DC has its origin at the window's corner, so the screen rectangle serves only for
      // its width and height.
      platform::controls::DrawSunkenFrame(
          dc, RECT{2, 2, wr.right - wr.left - 2, wr.bottom - wr.top - 2});
      ReleaseDC(hwnd, dc);
    }
    return 0;
  }
  return Forward(hwnd, msg, wParam, lParam);
}

bool ClassIs(HWND hwnd, const char* name) {
  char buf[64] = {};
  GetClassName(hwnd, buf, sizeof buf);
  return lstrcmpi(buf, name) == 0;
}

void Subclass(HWND hwnd, Kind kind) {
  // Subclassing twice would save Look3dProc as its own previous procedure, and Forward would then
  // call itself without end.
  if (St().windows.count(hwnd)) return;
  Entry e;
  e.kind = kind;
  St().windows[hwnd] = e;
  const auto prev = reinterpret_cast<WNDPROC>(
      SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Look3dProc)));
  St().windows[hwnd].prev = prev;
}

}  // namespace

BOOL Look3dRegister(HINSTANCE) {
  ++St().registrations;
  return TRUE;
}

BOOL Look3dUnregister(HINSTANCE) {
  // An unmatched call is refused, so the count never goes below zero. Windows already subclassed
  // stay so after the last call, but Look3dCtlColor stops giving them the face colours.
  if (St().registrations == 0) return FALSE;
  --St().registrations;
  return TRUE;
}

BOOL Look3dSubclassDialog(HWND dialog, WORD mask) {
  if (St().registrations == 0 || !IsWindow(dialog)) return FALSE;
  // The dialog itself is subclassed whatever the mask says; the mask chooses among its direct
  // children only.
  Subclass(dialog, Kind::Dialog);
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (ClassIs(h, WC_EDIT)) {
      if (!(mask & LOOK3D_EDITS)) continue;
      // Must come before SetWindowPos, so that the WM_NCCALCSIZE caused by SWP_FRAMECHANGED
      // reaches Look3dProc.
      Subclass(h, Kind::Edit);
      // The frame is now wider: the client area shrinks.
      SetWindowPos(h, HWND{}, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (ClassIs(h, WC_BUTTON)) {
      if (mask & LOOK3D_BUTTONS) Subclass(h, Kind::Button);
    } else if (ClassIs(h, WC_STATIC)) {
      const DWORD type = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & SS_TYPEMASK;
      // The range from SS_BLACKRECT to SS_WHITEFRAME takes in the filled rectangles as well as the
      // outlines.
      const bool frame = type >= SS_BLACKRECT && type <= SS_WHITEFRAME;
      if (mask & (frame ? LOOK3D_STATICFRAMES : LOOK3D_STATICTEXTS)) Subclass(h, Kind::Static);
    }
  }
  return TRUE;
}

HBRUSH Look3dCtlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_CTLCOLOR) return HBRUSH{};
  const HDC dc = GET_WM_CTLCOLOR_HDC(wParam, lParam);
  const HWND hwnd = GET_WM_CTLCOLOR_HWND(wParam, lParam);
  const UINT type = GET_WM_CTLCOLOR_TYPE(wParam, lParam);
  // Edits and list boxes keep the window colours even when they or their dialog are subclassed.
  const bool face = St().registrations > 0 && platform::look3d::Has3dLook(hwnd) &&
                    type != CTLCOLOR_EDIT && type != CTLCOLOR_LISTBOX;
  if (face) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

namespace platform::look3d {

bool Has3dLook(HWND hwnd) {
  return IsWindow(hwnd) && St().windows.count(hwnd) != 0;
}

}  // namespace platform::look3d
