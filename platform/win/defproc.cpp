// DefWindowProc: the default answers for the messages windows leave to it.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/win/accessible.h"
#include "platform/win/internal.h"

using namespace platform::win;

namespace {

// A value above the COLOR_* range is taken as a real brush handle, and 0 passes through as "no
// brush", which WM_ERASEBKGND checks for.
HBRUSH ClassBrush(const Window* w) {
  HBRUSH b = w->cls->wc.hbrBackground;
  // A COLOR_* index + 1 stands for that system colour.
  if (b.value > 0 && b.value <= static_cast<std::uint32_t>(COLOR_COUNT))
    return GetSysColorBrush(static_cast<int>(b.value) - 1);
  return b;
}

void PaintFrame(HWND hwnd) {
  if (auto paint = Windows().nonClient.paint) paint(hwnd);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  // The frame (caption, system menu, minimize, menu bar) answers first.
  const NonClientHandler& nc = Windows().nonClient;
  // The handler's return value says whether it answered; r is the answer itself and may well be 0.
  if (LRESULT r = 0; nc.defProc && nc.defProc(hwnd, msg, wParam, lParam, &r)) return r;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_NCCALCSIZE:
      if (lParam && nc.calcSize) nc.calcSize(hwnd, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCHITTEST: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (nc.hitTest) return nc.hitTest(hwnd, pt);
      RECT r = WindowScreenRect(w);
      // With no frame handler the whole window rectangle counts as client area.
      return PtInRect(&r, pt) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCPAINT:
      PaintFrame(hwnd);
      return 0;
    case WM_NCACTIVATE:
      // Stored before the frame is painted, and also when the window is hidden and nothing is
      // painted.
      w->activeCaption = wParam != 0;
      // WS_CAPTION is made of two bits, one of them WS_BORDER, so both must be set; a plain &
      // would also match a window that only has a border.
      if ((w->style & WS_CAPTION) == WS_CAPTION && VisibleChain(w)) PaintFrame(hwnd);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region, so a window that paints nothing is not asked
      // again and again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = ClassBrush(w);
      // 0 tells the sender that the background was not erased.
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(HDC(static_cast<std::uint32_t>(wParam)), &r, b);
      return 1;
    }
    case WM_ICONERASEBKGND:
      return 0;
    case WM_SETTEXT: {
      const char* text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      // Compared before the assignment, which loses the old text. Only the name event depends on
      // it; a visible caption is repainted even for equal text.
      const bool changed = w->text != text;
      w->text = text;
      if ((w->style & WS_CAPTION) == WS_CAPTION && VisibleChain(w)) PaintFrame(hwnd);
      // A label's new text is its new name: a status line is heard when it changes.
      if (changed) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPSTR>(lParam);
      const int max = static_cast<int>(wParam);
      if (!buf || max <= 0) return 0;
      // One byte is kept for the terminator: with "Hello" and a buffer of 4, "Hel" and a zero are
      // written and 3 is returned.
      const int n = std::min<int>(max - 1, static_cast<int>(w->text.size()));
      std::memcpy(buf, w->text.data(), static_cast<std::size_t>(n));
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are not part of its id, so 0xF063 still matches SC_CLOSE
      // (0xF060). Closing goes through WM_CLOSE, which lets the window's own procedure refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(static_cast<std::uintptr_t>(lParam)) & KF_ALTDOWN)) {
        HWND top = hwnd;
        // Alt+F4 pressed in a child closes the top-level window around it, so the walk climbs the
        // parents first.
        while (Window* t = Get(top)) {
          if (IsTopLevel(t)) break;
          top = t->parent;
        }
        if (top) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it takes no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND f = GetFocus();
        // Focus already on the window or inside it stays put, so activation does not pull it away
        // from a child control.
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (!IsTopLevel(w)) {
        // The parent decides first, and its nonzero answer wins. If every level leaves the message
        // to this function, the request climbs to the top-level window, whose MA_ACTIVATE comes
        // back down.
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // A parent that returns nonzero has set the cursor, and the child must not replace it.
      if (!IsTopLevel(w) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // The parent's handler may have destroyed this window, so the pointer is fetched again
      // before the class is read.
      if (!(w = Get(hwnd))) return FALSE;
      // Hit codes can be negative: the low word 0xFFFE must read as -2 (HTERROR), not 65534.
      const int hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (hit == HTCLIENT) {
        if (w->cls->wc.hCursor) {
          SetCursor(w->cls->wc.hCursor);
          return TRUE;
        }
        return FALSE;
      }
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEWHEEL:
      // Unhandled, the wheel is offered to the parent (the point is on the
      // screen, so it needs no mapping); a top-level window drops it.
      if (!IsTopLevel(w)) return SendMessage(w->parent, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      // Capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = GET_WM_CTLCOLOR_HDC(wParam, lParam);
      const UINT type = GET_WM_CTLCOLOR_TYPE(wParam, lParam);
      if (type == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        // The brush travels back as a plain number in the result, while the text colours are set
        // directly on the sender's DC.
        return static_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR).value);
      }
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW).value);
    }
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      if (mmi) {
        const SIZE s = platform::ScreenSize();
        // A maximized window covers the whole screen from its origin, and dragging cannot make it
        // larger than that.
        mmi->ptMaxSize = {s.cx, s.cy};
        mmi->ptMaxPosition = {0, 0};
        mmi->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi->ptMaxTrackSize = {s.cx, s.cy};
      }
      return 0;
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}
