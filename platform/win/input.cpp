// Focus, activation and capture; the keyboard's and the mouse's state, the
// translation of keys to characters, and the routing of raw input from the
// host to the windows as messages.
#include <algorithm>
#include <cstdlib>

#include "platform/win/accessible.h"
#include "platform/win/internal.h"

using namespace platform::win;

namespace platform::win {

InputState& Input() {
  static InputState input;
  return input;
}

void ResetInput() {
  // Keys read from key messages again, told to a recording still on; then
  // the recording stops.
  input::SetTextFromHost(false);
  input::SetObserver(nullptr);
  Input() = InputState{};
}

void ForgetInputOf(HWND h) {
  InputState& s = Input();
  if (s.focus == h) s.focus = HWND();
  if (s.capture == h) s.capture = HWND();
  if (s.active == h) s.active = HWND();
  if (s.lastClickHwnd == h) s.lastClickHwnd = HWND();
}

// The capture goes to `next` (null: nobody). A holder that loses it other
// than through its own ReleaseCapture is told with WM_CANCELMODE, the
// classic "your mode ends", after the move: so the check "is the capture
// mine" in its handler leaves the new holder alone.
void MoveCapture(HWND next) {
  InputState& s = Input();
  const HWND prev = Valid(s.capture) ? s.capture : HWND();
  s.capture = next;
  if (prev && prev != next) SendMessage(prev, WM_CANCELMODE, 0, 0);
}

void SyncKeyState(const MSG& m) {
  InputState& s = Input();
  auto set = [&s](UINT vk, bool down) {
    if (vk > 255) return;
    if (down && !s.syncKeyDown[vk]) s.syncKeyToggled[vk] = !s.syncKeyToggled[vk];
    s.syncKeyDown[vk] = down;
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      set(static_cast<UINT>(m.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      set(static_cast<UINT>(m.wParam), false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:  // its flags are the low word; the delta above is no button
      // Mouse messages carry the button and modifier flags of their moment.
      s.syncKeyDown[VK_LBUTTON] = (LOWORD(m.wParam) & MK_LBUTTON) != 0;
      s.syncKeyDown[VK_RBUTTON] = (LOWORD(m.wParam) & MK_RBUTTON) != 0;
      s.syncKeyDown[VK_MBUTTON] = (LOWORD(m.wParam) & MK_MBUTTON) != 0;
      break;
    default:
      break;
  }
}

}  // namespace platform::win

// ---- Activation, focus, capture ------------------------------------------------------

HWND SetActiveWindow(HWND hwnd) {
  InputState& s = Input();
  Window* w = Get(hwnd);
  if (w && !IsTopLevel(w)) {
    while (w && !IsTopLevel(w)) w = Get(w->parent);
    hwnd = w ? w->self : HWND();
  }
  HWND old = s.active;
  if (hwnd == old || hwnd == Windows().desktop) return old;
  if (hwnd && !w) return HWND();
  s.active = hwnd;
  if (Valid(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)),
                static_cast<LPARAM>(hwnd.value));
  }
  if (s.active != hwnd || !Valid(hwnd)) return old;
  if (Window* nw = Get(hwnd)) BringToFront(nw);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (s.active == hwnd)
    SendMessage(hwnd, WM_ACTIVATE,
                MAKEWPARAM(s.clickActivating ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
                static_cast<LPARAM>(old.value));
  return old;
}

HWND GetActiveWindow() {
  return Valid(Input().active) ? Input().active : HWND();
}

HWND SetFocus(HWND hwnd) {
  InputState& s = Input();
  if (hwnd && !Valid(hwnd)) return HWND();
  HWND prev = Valid(s.focus) ? s.focus : HWND();
  if (hwnd == s.focus) return prev;
  // Focus inside an inactive top-level window activates it first.
  if (hwnd) {
    Window* t = Get(hwnd);
    while (t && !IsTopLevel(t)) t = Get(t->parent);
    if (t && t->self != s.active) {
      SetActiveWindow(t->self);
      if (!Valid(hwnd)) return prev;
      if (s.focus == hwnd) return prev;
      prev = Valid(s.focus) ? s.focus : HWND();
    }
  }
  // The focus going elsewhere takes the capture with it: a press held on a
  // control that loses the keyboard to the program's move ends as a cancel.
  if (Valid(s.capture) && s.capture != hwnd) {
    MoveCapture(HWND());
    if (hwnd && !Valid(hwnd)) return prev;
    if (s.focus == hwnd) return prev;
    prev = Valid(s.focus) ? s.focus : HWND();
  }
  const bool prevTold = !s.focusPending;
  s.focus = hwnd;
  s.focusPending = true;
  const std::uint64_t serial = ++s.focusSerial;
  if (prev && prevTold) SendMessage(prev, WM_KILLFOCUS, static_cast<WPARAM>(hwnd.value), 0);
  if (serial != s.focusSerial) return prev;  // a handler moved the focus again: that move stands
  s.focusPending = false;
  if (hwnd && !Valid(hwnd)) {
    s.focus = HWND();
    return prev;
  }
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(prev.value), 0);
  if (hwnd && Input().focus == hwnd)
    NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return prev;
}

HWND GetFocus() {
  InputState& s = Input();
  return Valid(s.focus) ? s.focus : HWND();
}

HWND SetCapture(HWND hwnd) {
  InputState& s = Input();
  HWND prev = Valid(s.capture) ? s.capture : HWND();
  if (hwnd && !Valid(hwnd)) return prev;
  MoveCapture(hwnd);
  return prev;
}

void ReleaseCapture() {
  Input().capture = HWND();
}

HWND GetCapture() {
  InputState& s = Input();
  return Valid(s.capture) ? s.capture : HWND();
}

void platform::win::TakeInput(HWND tracker) {
  InputState& s = Input();
  Window* t = Get(tracker);
  if (!t) return;
  SetCapture(tracker);
  if (s.focus != tracker) t->focusBeforeInput = Valid(s.focus) ? s.focus : HWND();
  // Keys go to the focus window: the mode takes them without telling the
  // window that had the focus, as the classic menu loop does.
  s.focus = tracker;
}

void platform::win::ReturnInput(HWND tracker) {
  InputState& s = Input();
  if (GetCapture() == tracker) ReleaseCapture();
  Window* t = Get(tracker);
  const HWND back = t ? t->focusBeforeInput : HWND();
  if (s.focus == tracker) s.focus = Valid(back) ? back : HWND();
  if (t) t->focusBeforeInput = HWND();
}

// ---- Keyboard translation ------------------------------------------------------------------

namespace {

int CharOf(UINT vk) {
  InputState& s = Input();
  const bool shift = s.syncKeyDown[VK_SHIFT];
  const bool ctrl = s.syncKeyDown[VK_CONTROL];
  const bool caps = s.syncKeyToggled[VK_CAPITAL];
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (ctrl) return -1;
  if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<int>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 27;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case VK_OEM_1:
      return shift ? ':' : ';';
    case VK_OEM_PLUS:
      return shift ? '+' : '=';
    case VK_OEM_COMMA:
      return shift ? '<' : ',';
    case VK_OEM_MINUS:
      return shift ? '_' : '-';
    case VK_OEM_PERIOD:
      return shift ? '>' : '.';
    case VK_OEM_2:
      return shift ? '?' : '/';
    case VK_OEM_3:
      return shift ? '~' : '`';
    case VK_OEM_4:
      return shift ? '{' : '[';
    case VK_OEM_5:
      return shift ? '|' : '\\';
    case VK_OEM_6:
      return shift ? '}' : ']';
    case VK_OEM_7:
      return shift ? '"' : '\'';
    default:
      return -1;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const int ch = CharOf(static_cast<UINT>(msg->wParam));
  if (ch < 0) return FALSE;
  // The host types printable text itself.
  if (platform::input::TextFromHost() && msg->message == WM_KEYDOWN && ch >= 0x20) return FALSE;
  MSG m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  m.wParam = static_cast<WPARAM>(ch);
  PostNext(m);
  return TRUE;
}

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  InputState& s = Input();
  return static_cast<short>((s.syncKeyDown[vk] ? 0x8000 : 0) | (s.syncKeyToggled[vk] ? 1 : 0));
}
short GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  InputState& s = Input();
  return static_cast<short>((s.keyDown[vk] ? 0x8000 : 0) | (s.keyToggled[vk] ? 1 : 0));
}

UINT platform::win::MouseKeyFlags() {
  InputState& s = Input();
  UINT f = 0;
  if (s.keyDown[VK_LBUTTON]) f |= MK_LBUTTON;
  if (s.keyDown[VK_RBUTTON]) f |= MK_RBUTTON;
  if (s.keyDown[VK_MBUTTON]) f |= MK_MBUTTON;
  if (s.keyDown[VK_SHIFT]) f |= MK_SHIFT;
  if (s.keyDown[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

// ---- Raw input
// ------------------------------------------------------------------------------------

namespace {

struct Target {
  HWND hwnd;
  int hit = HTNOWHERE;
};

Target MouseTarget(POINT pt) {
  InputState& s = Input();
  if (Valid(s.capture)) return {s.capture, HTCLIENT};
  HWND h = WindowFromPoint(pt);
  // A disabled window (a disabled top-level one included) gets no mouse input.
  if (!h || !IsWindowEnabled(h)) return {};
  // Nor does anything inside a disabled top-level window (the owner of a modal box).
  for (Window* a = Get(h); a; a = IsTopLevel(a) ? nullptr : Get(a->parent))
    if (a->style & WS_DISABLED) return {};
  const int hit = static_cast<int>(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
  return {h, hit};
}

void PostMouse(const Target& t, UINT clientMsg, POINT pt) {
  if (!Valid(t.hwnd)) return;
  if (t.hit == HTCLIENT) {
    POINT c = pt;
    ScreenToClient(t.hwnd, &c);
    PostInput(t.hwnd, clientMsg, MouseKeyFlags(), MAKELPARAM(c.x, c.y));
  } else if (t.hit != HTNOWHERE && t.hit != HTERROR && t.hit != HTTRANSPARENT) {
    PostInput(t.hwnd, clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(t.hit),
              MAKELPARAM(pt.x, pt.y));
  }
}

const int kVkOfButton[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
const UINT kDownMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

}  // namespace

void platform::input::PointerMove(POINT screen) {
  if (auto o = Input().observer) o({Event::Kind::Move, screen});
  EnsureInit();
  InputState& s = Input();
  s.pointer = screen;
  Target t = MouseTarget(screen);
  if (!t.hwnd) return;
  SendMessage(t.hwnd, WM_SETCURSOR, static_cast<WPARAM>(t.hwnd.value),
              MAKELPARAM(t.hit, WM_MOUSEMOVE));
  PostMouse(t, WM_MOUSEMOVE, screen);
}

void platform::input::SetObserver(Observer observer) {
  Input().observer = observer;
}

void platform::input::SetTextFromHost(bool on) {
  if (auto o = Input().observer) o({Event::Kind::TextFromHost, {}, 0, 0, on});
  Input().textFromHost = on;
}
bool platform::input::TextFromHost() {
  return Input().textFromHost;
}

POINT platform::input::PointerPos() {
  return Input().pointer;
}

void platform::input::Button(int button, bool down) {
  if (auto o = Input().observer) o({Event::Kind::Button, {}, button, 0, down});
  EnsureInit();
  if (button < 0 || button > 2) return;
  InputState& s = Input();
  s.keyDown[kVkOfButton[button]] = down;
  const POINT pt = s.pointer;
  Target t = MouseTarget(pt);
  if (!t.hwnd) return;
  if (!down) {
    PostMouse(t, kDownMsg[button] + 1, pt);
    return;
  }
  if (!Valid(s.capture)) {
    // A press on an inactive top-level window activates it, unless it says not to.
    HWND top = t.hwnd;
    while (Window* w = Get(top)) {
      if (IsTopLevel(w)) break;
      top = w->parent;
    }
    if (top && top != s.active) {
      const int ma =
          static_cast<int>(SendMessage(t.hwnd, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.value),
                                       MAKELPARAM(t.hit, kDownMsg[button])));
      if (ma != MA_NOACTIVATE && Valid(top)) {
        s.clickActivating = true;
        SetActiveWindow(top);
        s.clickActivating = false;
      }
      if (ma == MA_ACTIVATEANDEAT) return;
      t = MouseTarget(pt);
      if (!t.hwnd) return;
    }
  }
  SendMessage(t.hwnd, WM_SETCURSOR, static_cast<WPARAM>(t.hwnd.value),
              MAKELPARAM(t.hit, kDownMsg[button]));
  if (!Valid(t.hwnd)) return;
  const DWORD now = platform::clock::Now();
  const int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
  const bool isDouble =
      !s.lastClickWasDouble && s.lastClickHwnd == t.hwnd && s.lastClickButton == button &&
      now - s.lastClickTime <= GetDoubleClickTime() && std::abs(pt.x - s.lastClickPt.x) <= cx / 2 &&
      std::abs(pt.y - s.lastClickPt.y) <= cy / 2;
  Window* w = Get(t.hwnd);
  const bool classDbl = (w->cls->wc.style & CS_DBLCLKS) != 0 || t.hit != HTCLIENT;
  const bool dbl = isDouble && classDbl;
  s.lastClickHwnd = t.hwnd;
  s.lastClickButton = button;
  s.lastClickTime = now;
  s.lastClickPt = pt;
  s.lastClickWasDouble = dbl;
  PostMouse(t, dbl ? kDownMsg[button] + 2 : kDownMsg[button], pt);
}

void platform::input::Wheel(int delta) {
  if (auto o = Input().observer) o({Event::Kind::Wheel, {}, 0, 0, false, 0, delta});
  EnsureInit();
  const POINT pt = Input().pointer;
  // Routed as a click there would be, though never as a non-client message:
  // the point travels in screen coordinates whatever part of the window it is on.
  const Target t = MouseTarget(pt);
  if (!Valid(t.hwnd) || t.hit == HTNOWHERE || t.hit == HTERROR || t.hit == HTTRANSPARENT) return;
  // The delta travels in 16 bits; a larger turn comes as several messages.
  while (delta != 0) {
    const int part = std::clamp(delta, -32768, 32767);
    delta -= part;
    PostInput(t.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), part),
              MAKELPARAM(pt.x, pt.y));
  }
}

void platform::input::Key(UINT vk, bool down) {
  if (auto o = Input().observer) o({Event::Kind::Key, {}, 0, vk, down});
  EnsureInit();
  if (vk > 255) return;
  InputState& s = Input();
  const bool was = s.keyDown[vk];
  s.keyDown[vk] = down;
  if (down && !was) s.keyToggled[vk] = !s.keyToggled[vk];
  HWND target = Valid(s.focus) ? s.focus : (Valid(s.active) ? s.active : HWND());
  if (!target) return;
  const bool alt = s.keyDown[VK_MENU];
  const bool sys = alt || vk == VK_MENU || vk == VK_F10 || !Valid(s.focus);
  UINT msg = down ? WM_KEYDOWN : WM_KEYUP;
  if (sys) msg += WM_SYSKEYDOWN - WM_KEYDOWN;
  WORD hi = 0;
  if (alt) hi |= KF_ALTDOWN;
  if (was) hi |= KF_REPEAT;
  if (!down) hi |= KF_UP | KF_REPEAT;
  PostInput(target, msg, vk, static_cast<LPARAM>(MAKELONG(1, hi)));
}

void platform::input::Char(unsigned char ch) {
  if (auto o = Input().observer) o({Event::Kind::Char, {}, 0, 0, false, ch});
  EnsureInit();
  InputState& s = Input();
  HWND target = Valid(s.focus) ? s.focus : HWND();
  if (!target) return;
  const bool alt = s.keyDown[VK_MENU];
  PostInput(target, alt ? WM_SYSCHAR : WM_CHAR, ch,
            static_cast<LPARAM>(MAKELONG(1, alt ? KF_ALTDOWN : 0)));
}
