// Messages: sending, the queue, paint and timer synthesis, the clock, raw
// input routing and keyboard translation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/win/internal.h"
#include "platform/win/trace.h"

using namespace platform::win;

namespace {

struct Clock {
  bool isVirtual = true;
  DWORD virtualNow = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Clock& C() {
  static Clock c;
  return c;
}

void SyncKeyState(const MSG& m) {
  State& s = S();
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

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

void Stamp(MSG* m) {
  State& s = S();
  m->time = platform::clock::Now();
  m->pt = s.pointer;
}

}  // namespace

// ---- Clock --------------------------------------------------------------------

DWORD platform::clock::Now() {
  Clock& c = C();
  if (c.isVirtual) return c.virtualNow;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - c.start)
                                .count());
}
bool platform::clock::IsVirtual() {
  return C().isVirtual;
}
void platform::clock::UseVirtual(DWORD startMs) {
  C().isVirtual = true;
  C().virtualNow = startMs;
}
void platform::clock::UseReal() {
  C().isVirtual = false;
}

void platform::clock::Advance(DWORD ms) {
  Clock& c = C();
  if (!c.isVirtual) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    PumpUntilIdle();
    return;
  }
  const DWORD target = c.virtualNow + ms;
  PumpUntilIdle();
  for (;;) {
    Timer* t = nullptr;
    if (!NextTimer(target, &t)) break;
    c.virtualNow = std::max(c.virtualNow, t->due);
    PumpUntilIdle();
  }
  c.virtualNow = target;
  PumpUntilIdle();
}

DWORD GetTickCount() {
  return platform::clock::Now();
}
DWORD GetCurrentTime() {
  return platform::clock::Now();
}
UINT GetDoubleClickTime() {
  return 500;
}

// ---- Timers -------------------------------------------------------------------------

bool platform::win::NextTimer(DWORD upTo, Timer** out) {
  Timer* best = nullptr;
  for (Timer& t : S().timers)
    if (t.due <= upTo && (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)))
      best = &t;
  *out = best;
  return best != nullptr;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  State& s = S();
  if (hwnd && !Valid(hwnd)) return 0;
  if (!hwnd) {
    if (!proc) return 0;
    id = ++s.nextTimerId;
  }
  const UINT elapse = std::max<UINT>(elapseMs, 1);
  for (Timer& t : s.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = platform::clock::Now() + elapse;
      t.proc = proc;
      t.seq = ++s.timerSeq;
      return id ? id : 1;
    }
  s.timers.push_back(Timer{hwnd, id, elapse, platform::clock::Now() + elapse, proc, ++s.timerSeq});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& t = S().timers;
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}

// ---- Sending and posting ----------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  WNDPROC proc = w->proc;
  State& s = S();
  const bool traced =
      platform::trace::g_messages && platform::trace::Sent(hwnd, msg, wParam, lParam);
  ++s.sendDepth;
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  --s.sendDepth;
  if (traced) platform::trace::Returned(r);
  return r;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() {
  return S().sendDepth > 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Valid(hwnd)) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  Stamp(&m);
  S().queue.push_back(m);
  if (platform::trace::g_messages) platform::trace::Posted(hwnd, msg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  S().quitPending = true;
  S().quitCode = exitCode;
}

bool platform::QuitPending(int* exitCode) {
  if (exitCode) *exitCode = S().quitCode;
  return S().quitPending;
}

// ---- Retrieving -------------------------------------------------------------------------------

HWND platform::win::FindPaintWindow() {
  // The first dirty window in pre-order, front to back, under visible
  // ancestors (a parent paints before its children), sought among the listed
  // windows only, so the cost follows the windows that need paint. The order
  // found stands while the tree and the list stay as they were: the windows
  // that paint in turn then cost one look each.
  EnsureInit();
  State& s = S();
  Window* d = Get(s, s.desktop);
  auto& list = s.paintPending;
  auto& order = s.paintOrder;
  if (order.treeSerial == s.treeSerial && order.listed == list.size()) {
    for (; order.next < order.windows.size(); ++order.next) {
      Window* w = Get(s, order.windows[order.next]);
      if (!w) continue;
      if (!w->update.IsEmpty() || w->ncDirty) return w->self;
      w->paintListed = false;  // dirty again, it is listed again
    }
    return d->update.IsEmpty() ? HWND() : s.desktop;
  }
  static std::vector<Window*> listed;
  listed.clear();
  for (HWND h : list)
    if (Window* w = Get(s, h)) {
      w->paintListed = false;
      listed.push_back(w);
    }
  constexpr int kMaxDepth = 8;
  struct Candidate {
    Window* w;
    int depth;                // 1 for a top-level window
    Window* path[kMaxDepth];  // ancestors from the top level, while they fit
  };
  static std::vector<Candidate> candidates;
  candidates.clear();
  list.clear();
  for (Window* w : listed) {
    if (w->paintListed || (w->update.IsEmpty() && !w->ncDirty)) continue;
    w->paintListed = true;
    list.push_back(w->self);
    if (w == d) continue;
    int depth = 0;
    Window* a = w;
    for (; a && a != d && (a->style & WS_VISIBLE); a = Get(s, a->parent)) ++depth;
    if (a != d) continue;
    Candidate c{w, depth, {}};
    a = w;
    for (int level = depth - 1; level >= 0; --level, a = Get(s, a->parent))
      if (level < kMaxDepth) c.path[level] = a;
    // A top-level window the reset dropped from the desktop's list keeps
    // its parent but paints no more.
    if (ChildPosition(d, c.path[0]) == std::size_t(-1)) continue;
    candidates.push_back(c);
  }
  const auto ancestorAt = [&s](const Candidate& c, int level) {
    if (level < kMaxDepth) return c.path[level];
    Window* a = c.w;
    for (int i = c.depth - 1; i > level; --i) a = Get(s, a->parent);
    return a;
  };
  // Pre-order: at the first level where the paths part, the front-most
  // sibling; an ancestor before what lies under it.
  std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    const int common = std::min(a.depth, b.depth);
    for (int level = 0; level < common; ++level) {
      const Window* x = ancestorAt(a, level);
      const Window* y = ancestorAt(b, level);
      if (x != y) return x->zOrder > y->zOrder;
    }
    return a.depth < b.depth;
  });
  order.windows.clear();
  for (const Candidate& c : candidates) order.windows.push_back(c.w->self);
  order.next = 0;
  order.treeSerial = s.treeSerial;
  order.listed = list.size();
  if (!candidates.empty()) return candidates.front().w->self;
  return d->update.IsEmpty() ? HWND() : s.desktop;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  EnsureInit();
  State& s = S();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  MSG m;
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    m = *it;
    if (remove) {
      s.queue.erase(it);
      SyncKeyState(m);
    }
    goto found;
  }
  if (s.quitPending &&
      (filterMin == 0 && filterMax == 0 ? true : (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    m = MSG{};
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(s.quitCode);
    Stamp(&m);
    if (remove) s.quitPending = false;
    goto found;
  }
  if (filterMin == 0 && filterMax == 0 ? true : (WM_PAINT >= filterMin && WM_PAINT <= filterMax)) {
    HWND p = FindPaintWindow();
    if (p && (!hwnd || p == hwnd || IsChild(hwnd, p))) {
      m = MSG{};
      m.hwnd = p;
      m.message = WM_PAINT;
      Stamp(&m);
      goto found;
    }
  }
  if (filterMin == 0 && filterMax == 0 ? true : (WM_TIMER >= filterMin && WM_TIMER <= filterMax)) {
    Timer* t = nullptr;
    const DWORD now = platform::clock::Now();
    if (NextTimer(now, &t) && (!hwnd || t->hwnd == hwnd || IsChild(hwnd, t->hwnd))) {
      m = MSG{};
      m.hwnd = t->hwnd;
      m.message = WM_TIMER;
      m.wParam = t->id;
      m.lParam = reinterpret_cast<LPARAM>(t->proc);
      Stamp(&m);
      if (remove) t->due = now + t->elapse;
      goto found;
    }
  }
  return FALSE;
found:
  s.msgTime = m.time;
  s.msgPos = m.pt;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    MSG m;
    if (PeekMessage(&m, hwnd, filterMin, filterMax, PM_REMOVE)) {
      if (msg) *msg = m;
      return m.message == WM_QUIT ? 0 : 1;
    }
    platform::RunIdleHandlers();
    platform::PresentScreen();
    // Nothing to do: wait for input or the next timer.
    Timer* t = nullptr;
    const bool haveTimer = NextTimer(0xFFFFFFFFu, &t);
    if (platform::clock::IsVirtual()) {
      platform::Host* host = platform::CurrentHost();
      if (haveTimer && host && host->MovesVirtualTime()) {
        if (!host->WaitForInput(static_cast<int>(
                std::max<long long>(0, static_cast<long long>(t->due) - platform::clock::Now()))))
          return -1;
        continue;
      }
      if (haveTimer) {
        C().virtualNow = std::max(C().virtualNow, t->due);
        continue;
      }
      if (!host || !host->WaitForInput(-1)) return -1;
      continue;
    }
    const int timeout = haveTimer ? static_cast<int>(std::max<long long>(
                                        0, static_cast<long long>(t->due) - platform::clock::Now()))
                                  : -1;
    platform::Host* host = platform::CurrentHost();
    if (!host || !host->WaitForInput(timeout)) {
      if (!haveTimer) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    }
  }
}

BOOL WaitMessage() {
  MSG m;
  if (PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE)) return TRUE;
  platform::Host* host = platform::CurrentHost();
  return host && host->WaitForInput(-1);
}

DWORD GetMessageTime() {
  return S().msgTime;
}
DWORD GetMessagePos() {
  return MAKELONG(static_cast<WORD>(S().msgPos.x), static_cast<WORD>(S().msgPos.y));
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  Window* w = Get(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam),
                                             msg->time);
    return 0;
  }
  if (msg->message == WM_PAINT) {
    const int serial = w->paintSerial;
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
    // A handler that neither painted nor validated would be asked forever.
    if (Window* after = Get(msg->hwnd); after && after->paintSerial == serial) {
      after->update.Clear();
      after->erase = false;
      after->ncDirty = false;
    }
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// ---- Keyboard translation ------------------------------------------------------------------

namespace {

int CharOf(UINT vk) {
  State& s = S();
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
  // The character is the next message, ahead of anything queued.
  S().queue.push_front(m);
  return TRUE;
}

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  State& s = S();
  return static_cast<short>((s.syncKeyDown[vk] ? 0x8000 : 0) | (s.syncKeyToggled[vk] ? 1 : 0));
}
short GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  State& s = S();
  return static_cast<short>((s.keyDown[vk] ? 0x8000 : 0) | (s.keyToggled[vk] ? 1 : 0));
}

UINT platform::win::MouseKeyFlags() {
  State& s = S();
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

void PostTo(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m;
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  Stamp(&m);
  auto& q = S().queue;
  // Pointer moves coalesce, as on the classic queue.
  if (msg == WM_MOUSEMOVE && !q.empty() && q.back().message == WM_MOUSEMOVE && q.back().hwnd == h) {
    q.back() = m;
    return;
  }
  q.push_back(m);
}

struct Target {
  HWND hwnd;
  int hit = HTNOWHERE;
};

Target MouseTarget(POINT pt) {
  State& s = S();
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
    PostTo(t.hwnd, clientMsg, MouseKeyFlags(), MAKELPARAM(c.x, c.y));
  } else if (t.hit != HTNOWHERE && t.hit != HTERROR && t.hit != HTTRANSPARENT) {
    PostTo(t.hwnd, clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(t.hit),
           MAKELPARAM(pt.x, pt.y));
  }
}

const int kVkOfButton[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
platform::input::Observer g_observer = nullptr;
const UINT kDownMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

}  // namespace

void platform::input::PointerMove(POINT screen) {
  if (g_observer) g_observer({Event::Kind::Move, screen});
  EnsureInit();
  State& s = S();
  s.pointer = screen;
  Target t = MouseTarget(screen);
  if (!t.hwnd) return;
  SendMessage(t.hwnd, WM_SETCURSOR, static_cast<WPARAM>(t.hwnd.value),
              MAKELPARAM(t.hit, WM_MOUSEMOVE));
  PostMouse(t, WM_MOUSEMOVE, screen);
}

void platform::input::SetObserver(Observer observer) {
  g_observer = observer;
}

namespace {
bool g_textFromHost = false;
}
void platform::input::SetTextFromHost(bool on) {
  if (g_observer) g_observer({Event::Kind::TextFromHost, {}, 0, 0, on});
  g_textFromHost = on;
}
bool platform::input::TextFromHost() {
  return g_textFromHost;
}

POINT platform::input::PointerPos() {
  return S().pointer;
}

void platform::input::Button(int button, bool down) {
  if (g_observer) g_observer({Event::Kind::Button, {}, button, 0, down});
  EnsureInit();
  if (button < 0 || button > 2) return;
  State& s = S();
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
  if (g_observer) g_observer({Event::Kind::Wheel, {}, 0, 0, false, 0, delta});
  EnsureInit();
  const POINT pt = S().pointer;
  // Routed as a click there would be, though never as a non-client message:
  // the point travels in screen coordinates whatever part of the window it is on.
  const Target t = MouseTarget(pt);
  if (!Valid(t.hwnd) || t.hit == HTNOWHERE || t.hit == HTERROR || t.hit == HTTRANSPARENT) return;
  // The delta travels in 16 bits; a larger turn comes as several messages.
  while (delta != 0) {
    const int part = std::clamp(delta, -32768, 32767);
    delta -= part;
    PostTo(t.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), part),
           MAKELPARAM(pt.x, pt.y));
  }
}

void platform::input::Key(UINT vk, bool down) {
  if (g_observer) g_observer({Event::Kind::Key, {}, 0, vk, down});
  EnsureInit();
  if (vk > 255) return;
  State& s = S();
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
  PostTo(target, msg, vk, static_cast<LPARAM>(MAKELONG(1, hi)));
}

void platform::input::Char(unsigned char ch) {
  if (g_observer) g_observer({Event::Kind::Char, {}, 0, 0, false, ch});
  EnsureInit();
  State& s = S();
  HWND target = Valid(s.focus) ? s.focus : HWND();
  if (!target) return;
  const bool alt = s.keyDown[VK_MENU];
  PostTo(target, alt ? WM_SYSCHAR : WM_CHAR, ch,
         static_cast<LPARAM>(MAKELONG(1, alt ? KF_ALTDOWN : 0)));
}

// ---- Pumping and hooks
// ------------------------------------------------------------------------------

void platform::SetCreateHook(void (*hook)(HWND, const CREATESTRUCT*)) {
  S().createHook = hook;
}
void platform::win::SetNonClientHandler(const NonClientHandler& handler) {
  S().nonClient = handler;
}
void platform::SetMessageFilter(bool (*filter)(MSG*)) {
  S().messageFilter = filter;
}
void platform::AddMessageFilter(bool (*filter)(MSG*)) {
  auto& v = S().extraFilters;
  if (filter && std::find(v.begin(), v.end(), filter) == v.end()) v.push_back(filter);
}
bool platform::FilterMessage(MSG* msg) {
  if (S().messageFilter && S().messageFilter(msg)) return true;
  for (auto f : std::vector<bool (*)(MSG*)>(S().extraFilters))
    if (f(msg)) return true;
  return false;
}
void platform::AddIdleHandler(void (*handler)()) {
  auto& v = S().idleHandlers;
  if (std::find(v.begin(), v.end(), handler) == v.end()) v.push_back(handler);
}
void platform::RunIdleHandlers() {
  for (auto h : std::vector<void (*)()>(S().idleHandlers)) h();
}

void platform::PumpUntilIdle() {
  MSG m;
  long guard = 0;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Leave the quit for the application's loop.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!FilterMessage(&m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (++guard > 1000000) {
      std::fprintf(stderr, "PumpUntilIdle: the queue never ran dry (last message 0x%x)\n",
                   m.message);
      break;
    }
  }
  RunIdleHandlers();
  PresentScreen();
}
