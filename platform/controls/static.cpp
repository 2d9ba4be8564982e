/*
 * Draws STATIC controls and answers their messages, with the type bits of the window style
 * choosing between text, filled rectangle, frame and icon. StaticWndProc attaches a Static to the
 * window at WM_NCCREATE and drops it at WM_NCDESTROY; messages outside that span go to
 * DefWindowProc. In between, CommonControlMessage looks at a message first, with access to the
 * stored font, and the switch handles what it leaves. Paint keeps nothing between calls: it reads
 * the style, the window text and the stored font or icon afresh.
 */
#include "platform/controls/static.h"

#include <memory>
#include <string>

#include "platform/controls/control_util.h"
#include "platform/controls/look3d.h"

namespace platform::controls {

namespace {

struct Static {
  HFONT font;
  HICON icon;
};

WindowSlot<Static> g_states;

Static* Get(HWND hwnd) {
  return g_states.Get(hwnd);
}

void Fill(HDC dc, int l, int t, int r, int b, int color) {
  const RECT f{l, t, r, b};
  FillRect(dc, &f, GetSysColorBrush(color));
}

// Gives a system colour index shared by the rectangle and the frame of a kind; the white ones take
// the default.
int KindColor(DWORD type) {
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
      return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
      return COLOR_BACKGROUND;
    default:
      return COLOR_WINDOW;
  }
}

void Paint(HWND hwnd, const Static& s) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const DWORD style = Style(hwnd);
  const DWORD type = style & SS_TYPEMASK;
  const bool is3d = platform::look3d::Has3dLook(hwnd);
  // This range test and the one for rectangles rely on the SS_ values of each group being
  // consecutive.
  if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) {
    // Frames draw only their outline: what lies inside stays visible.
    if (is3d && type != SS_WHITEFRAME) {
      // Dark at the top and left with light at the bottom and right looks sunken. The light edges
      // are drawn last and so own the bottom left and top right corners.
      const int dark = COLOR_BTNSHADOW;
      Fill(dc, 0, 0, rc.right, 1, dark);
      Fill(dc, 0, 0, 1, rc.bottom, dark);
      Fill(dc, 0, rc.bottom - 1, rc.right, rc.bottom, COLOR_BTNHIGHLIGHT);
      Fill(dc, rc.right - 1, 0, rc.right, rc.bottom, COLOR_BTNHIGHLIGHT);
    } else {
      FrameRect(dc, &rc, GetSysColorBrush(KindColor(type)));
    }
  } else if (type >= SS_BLACKRECT && type <= SS_WHITERECT) {
    FillRect(dc, &rc, GetSysColorBrush(KindColor(type)));
  } else if (type == SS_ICON) {
    const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_STATIC);
    // WM_ERASEBKGND erases nothing, so the background has to be filled here, also when there is no
    // icon to draw.
    FillRect(dc, &rc, brush);
    if (s.icon) DrawIcon(dc, 0, 0, s.icon);
  } else {
    const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_STATIC);
    FillRect(dc, &rc, brush);
    const HFONT old = SelectObject(dc, FontOr(s.font));
    const int n = GetWindowTextLength(hwnd);
    // GetWindowText also writes a terminator, hence a buffer of n + 1 that is cut back to n
    // afterwards.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    UINT format = DT_EXPANDTABS;
    switch (type) {
      case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
      case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
      case SS_SIMPLE:
      case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT | DT_SINGLELINE;
        break;
      default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Comes after CtlColorBrush, in which the parent may set the text colour, so that gray wins
    // for a disabled control.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &rc, format);
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    g_states.Set(hwnd, std::make_unique<Static>());
    // Frames paint only their outline, so the windows beneath them show.
    const DWORD type = Style(hwnd) & SS_TYPEMASK;
    if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME)
      SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
  }
  Static* s = Get(hwnd);
  if (!s) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  // A true result means the message is dealt with and r is its answer.
  if (LRESULT r; CommonControlMessage(hwnd, msg, wParam, lParam, &s->font, &r)) return r;
  switch (msg) {
    case WM_NCDESTROY:
      // Frees what s points to, so s must not be used after this.
      g_states.Erase(hwnd);
      return ::DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // For an icon static the window name is the name of an icon resource. When it loads, the
      // control takes the system icon size whatever size it was created with.
      if ((Style(hwnd) & SS_TYPEMASK) == SS_ICON && cs && cs->lpszName && cs->lpszName[0]) {
        s->icon = LoadIcon(cs->hInstance, cs->lpszName);
        if (s->icon)
          SetWindowPos(hwnd, HWND{}, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing is done, as Paint covers what it needs to and a frame must leave its
      // inside alone.
      return 1;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      // The former handle goes back to the sender and is not destroyed here.
      const HICON old = s->icon;
      s->icon = HICON(static_cast<std::uint32_t>(wParam));
      RepaintNow(hwnd);
      return static_cast<LRESULT>(old.value);
    }
    case STM_GETICON:
      return static_cast<LRESULT>(s->icon.value);
    default:
      return ::DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::controls
