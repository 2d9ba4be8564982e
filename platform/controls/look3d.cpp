/*
 * Gives a dialog and its existing child controls a 3-D look by swapping their window procedure for
 * a shared one and keeping the old one in a per-window slot. The slot does two jobs: message
 * handling forwards through it, and the colour answer treats its presence as the sign that a
 * window has the look. Only bordered edit boxes behave differently as windows; the other kinds are
 * forwarded unchanged and differ just in their colours. A registration count gates both
 * subclassing and the grey colours, so registering has to come first.
 */
#include "platform/controls/look3d.h"

#include <cstring>
#include <memory>

#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"
#include "platform/win/system.h"
#include "platform/win/window_data.h"

namespace {

enum class Kind { Dialog, Edit, Button, Static };

struct Entry {
  // Null until SetWindowLong has returned in Subclass; a message arriving before that goes to
  // DefWindowProc.
  WNDPROC prev = nullptr;
  Kind kind = Kind::Static;
};

// The windows given the look.
platform::win::WindowSlot<Entry> g_windows;

int g_registrations = 0;
const bool kResetRegistered =
    (platform::AddResetHandler([] { g_registrations = 0; }, platform::ResetStage::kSubsystems),
     true);

// The previous procedure is copied out first, because WM_NCDESTROY erases the entry and must still
// reach that procedure afterwards.
LRESULT Forward(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Entry* e = g_windows.Get(hwnd);
  const WNDPROC prev = e ? e->prev : nullptr;
  if (msg == WM_NCDESTROY) {
    g_windows.Erase(hwnd);
  }
  return prev ? CallWindowProc(prev, hwnd, msg, wParam, lParam)
              : ::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Edit boxes with a border get a two-pixel sunken frame in place of the
// one-pixel black line; everything else passes to the previous procedure.
LRESULT Look3dProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Entry* e = g_windows.Get(hwnd);
  const bool framedEdit =
      e && e->kind == Kind::Edit && (GetWindowLong(hwnd, GWL_STYLE) & WS_BORDER);
  if (framedEdit && msg == WM_NCCALCSIZE) {
    // With wParam set, the rectangle to shrink is the first of the NCCALCSIZE_PARAMS; otherwise
    // lParam points to it directly. A 100 by 20 box keeps a client area of 96 by 16, and one under
    // 4 pixels wide is clamped to zero width instead of turning inside out.
    RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                     : reinterpret_cast<RECT*>(lParam);
    if (r) {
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
      // Window DC coordinates start at the window's corner, so this is the client area that
      // WM_NCCALCSIZE left: {2, 2, 98, 18} for a 100 by 20 box.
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
  // A second subclassing would store Look3dProc as its own previous procedure, and Forward would
  // then recurse without end.
  if (g_windows.Get(hwnd)) return;
  auto e = std::make_unique<Entry>();
  e->kind = kind;
  Entry* entry = g_windows.Set(hwnd, std::move(e));
  const auto prev = reinterpret_cast<WNDPROC>(
      SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Look3dProc)));
  if (entry) entry->prev = prev;
}

}  // namespace

BOOL Look3dRegister(HINSTANCE) {
  ++g_registrations;
  return TRUE;
}

BOOL Look3dUnregister(HINSTANCE) {
  // Windows already subclassed keep their procedure after the last unregistration; only the grey
  // colours stop.
  if (g_registrations == 0) return FALSE;
  --g_registrations;
  return TRUE;
}

BOOL Look3dSubclassDialog(HWND dialog, WORD mask) {
  if (g_registrations == 0 || !IsWindow(dialog)) return FALSE;
  // The dialog itself gets the look whatever the mask says; the loop then visits its direct
  // children only.
  Subclass(dialog, Kind::Dialog);
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (ClassIs(h, WC_EDIT)) {
      if (!(mask & LOOK3D_EDITS)) continue;
      Subclass(h, Kind::Edit);
      // The frame is now wider: the client area shrinks.
      SetWindowPos(h, HWND{}, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (ClassIs(h, WC_BUTTON)) {
      if (mask & LOOK3D_BUTTONS) Subclass(h, Kind::Button);
    } else if (ClassIs(h, WC_STATIC)) {
      const DWORD type = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & SS_TYPEMASK;
      // Rectangle and frame styles are consecutive values, so SS_BLACKFRAME falls in this range,
      // while text and icon statics follow LOOK3D_STATICTEXTS.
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
  const bool face = g_registrations > 0 && platform::look3d::Has3dLook(hwnd) &&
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
  return g_windows.Get(hwnd) != nullptr;
}

}  // namespace platform::look3d
