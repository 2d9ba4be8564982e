// Messages: sending, the queue, timers, the synthesis of WM_PAINT and
// WM_TIMER, the clock, and the loop's filters and idle work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/win/internal.h"
#include "platform/win/trace.h"

using namespace platform::win;

namespace {

// Holds one message queue and one clock and builds the Windows message loop on them. Posted
// messages and input are stored in order; PeekMessage makes up quit, paint and timer messages, in
// that order, when no stored message matches. GetMessage repeats PeekMessage and, when it finds
// nothing, runs the idle work and then waits or moves the clock on; DispatchMessage passes the
// result to the window. Message stamps and timer due times read the same clock, virtual or real.
struct Clock {
  bool isVirtual = true;
  DWORD virtualNow = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Clock& C() {
  static Clock c;
  return c;
}

// A null hwnd lets every window through; otherwise the message must be for hwnd or a window below
// it. Both ends of the range count, and 0 to 0 means no limit.
bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// A message as the queue holds it: stamped with the time and the pointer.
MSG Stamped(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = platform::clock::Now();
  m.pt = Input().pointer;
  return m;
}

}  // namespace

namespace platform::win {

MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}

// The hooks the layers above installed at start-up (the extra filters, the
// idle work) stay; the one filter a test may have set goes.
void ResetQueue() {
  MessageQueue& q = Queue();
  q.messages.clear();
  q.quitPending = false;
  q.quitCode = 0;
  q.msgTime = 0;
  q.msgPos = POINT{};
  q.timers.clear();
  q.timerSeq = 0;
  q.nextTimerId = MessageQueue{}.nextTimerId;
  q.sendDepth = 0;
  q.messageFilter = nullptr;
}

void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const MSG m = Stamped(h, msg, wp, lp);
  auto& q = Queue().messages;
  // Pointer moves coalesce, as on the classic queue.
  if (msg == WM_MOUSEMOVE && !q.empty() && q.back().message == WM_MOUSEMOVE && q.back().hwnd == h) {
    // Only the last message is looked at: move, button, move stays three messages, so a click
    // keeps its place. The new entry also brings the later time and position.
    q.back() = m;
    return;
  }
  q.push_back(m);
}

// Goes ahead of everything stored and keeps the stamp it came with. Two calls in a row come out in
// reverse order.
void PostNext(const MSG& m) {
  Queue().messages.push_front(m);
}

void RemoveTimersOf(HWND h) {
  auto& t = Queue().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [h](const Timer& x) { return x.hwnd == h; }), t.end());
}

void RemoveMessagesOf(HWND h) {
  auto& q = Queue().messages;
  q.erase(std::remove_if(q.begin(), q.end(), [h](const MSG& m) { return m.hwnd == h; }), q.end());
}

}  // namespace platform::win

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
  // Steps from one due timer to the next so that each fires at its own time. With the clock at 0
  // and a 100 ms timer, Advance(250) fires at 100 and 200; the next is due at 300, past the
  // target, so the clock then goes to 250.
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
  // Earliest due wins and, on a tie, the one set first. The result points into the queue's own
  // timer list, so it must be used before timers are added or removed.
  Timer* best = nullptr;
  for (Timer& t : Queue().timers)
    if (t.due <= upTo && (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)))
      best = &t;
  *out = best;
  return best != nullptr;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  MessageQueue& s = Queue();
  if (hwnd && !Valid(hwnd)) return 0;
  if (!hwnd) {
    if (!proc) return 0;
    id = ++s.nextTimerId;
  }
  const UINT elapse = std::max<UINT>(elapseMs, 1);
  // The same window and id restart the existing timer rather than add a second. The fresh seq puts
  // it behind others due at the same moment.
  for (Timer& t : s.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = platform::clock::Now() + elapse;
      t.proc = proc;
      t.seq = ++s.timerSeq;
      // 0 means failure, so a window's timer with id 0 reports 1; KillTimer still needs the 0.
      return id ? id : 1;
    }
  s.timers.push_back(Timer{hwnd, id, elapse, platform::clock::Now() + elapse, proc, ++s.timerSeq});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& t = Queue().timers;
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
  // w is not used after the call, since the procedure may destroy the window.
  WNDPROC proc = w->proc;
  MessageQueue& s = Queue();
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
  return Queue().sendDepth > 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Valid(hwnd)) return FALSE;
  Queue().messages.push_back(Stamped(hwnd, msg, wParam, lParam));
  if (platform::trace::g_messages) platform::trace::Posted(hwnd, msg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  MessageQueue& q = Queue();
  // Quit is a flag, not a queued message, so an unfiltered loop retrieves everything already
  // stored before it. A second call replaces the exit code.
  q.quitPending = true;
  q.quitCode = exitCode;
}

bool platform::QuitPending(int* exitCode) {
  const MessageQueue& q = Queue();
  if (exitCode) *exitCode = q.quitCode;
  return q.quitPending;
}

// ---- Retrieving -------------------------------------------------------------------------------

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  EnsureInit();
  MessageQueue& s = Queue();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  MSG m;
  for (auto it = s.messages.begin(); it != s.messages.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    // Copied first, because erase ends the iterator's life. Key state follows only messages really
    // taken out, not peeks.
    m = *it;
    if (remove) {
      s.messages.erase(it);
      SyncKeyState(m);
    }
    goto found;
  }
  if (s.quitPending &&
      (filterMin == 0 && filterMax == 0 ? true : (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    m = Stamped(HWND(), WM_QUIT, static_cast<WPARAM>(s.quitCode));
    if (remove) s.quitPending = false;
    goto found;
  }
  // PM_REMOVE takes nothing away here: the same window comes up again until its paint request is
  // cleared. Without a filter, timers wait as long as a window needs painting.
  if (filterMin == 0 && filterMax == 0 ? true : (WM_PAINT >= filterMin && WM_PAINT <= filterMax)) {
    HWND p = FindPaintWindow();
    if (p && (!hwnd || p == hwnd || IsChild(hwnd, p))) {
      m = Stamped(p, WM_PAINT);
      goto found;
    }
  }
  if (filterMin == 0 && filterMax == 0 ? true : (WM_TIMER >= filterMin && WM_TIMER <= filterMax)) {
    Timer* t = nullptr;
    const DWORD now = platform::clock::Now();
    if (NextTimer(now, &t) && (!hwnd || t->hwnd == hwnd || IsChild(hwnd, t->hwnd))) {
      m = Stamped(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
      // Counted from now, not from the old due time, so missed periods are dropped: due at 100,
      // period 50, taken at 230 gives 280. The period is at least 1, so the timer cannot be due
      // again in the same instant.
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
        // The subtraction is done in long long because DWORD is unsigned: due 400 at time 420
        // gives -20 and so a wait of 0, not a huge one. Due 500 gives 80.
        if (!host->WaitForInput(static_cast<int>(
                std::max<long long>(0, static_cast<long long>(t->due) - platform::clock::Now()))))
          return -1;
        continue;
      }
      if (haveTimer) {
        // No host moves the time, so the clock jumps straight to the due time and the next round
        // finds the timer ready, without a real delay.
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
  return Queue().msgTime;
}
DWORD GetMessagePos() {
  // x is the low word and y the high: (10, 20) gives 20 * 65536 + 10 = 1310730. Negative positions
  // must be read back as signed 16-bit values.
  return MAKELONG(static_cast<WORD>(Queue().msgPos.x), static_cast<WORD>(Queue().msgPos.y));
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
    // Compared after the call to learn whether the handler painted or validated. The window is
    // looked up again then, as the handler may have destroyed it.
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

// ---- Pumping and hooks
// ------------------------------------------------------------------------------

void platform::SetMessageFilter(bool (*filter)(MSG*)) {
  Queue().messageFilter = filter;
}
void platform::AddMessageFilter(bool (*filter)(MSG*)) {
  auto& v = Queue().extraFilters;
  if (filter && std::find(v.begin(), v.end(), filter) == v.end()) v.push_back(filter);
}
bool platform::FilterMessage(MSG* msg) {
  const MessageQueue& q = Queue();
  if (q.messageFilter && q.messageFilter(msg)) return true;
  // Runs over a copy, so a filter may register another one while it is called. The first to return
  // true takes the message.
  for (auto f : std::vector<bool (*)(MSG*)>(q.extraFilters))
    if (f(msg)) return true;
  return false;
}
void platform::AddIdleHandler(void (*handler)()) {
  auto& v = Queue().idleHandlers;
  if (std::find(v.begin(), v.end(), handler) == v.end()) v.push_back(handler);
}
void platform::RunIdleHandlers() {
  for (auto h : std::vector<void (*)()>(Queue().idleHandlers)) h();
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
    // Stops a handler that keeps posting to itself from hanging the pump.
    if (++guard > 1000000) {
      std::fprintf(stderr, "PumpUntilIdle: the queue never ran dry (last message 0x%x)\n",
                   m.message);
      break;
    }
  }
  RunIdleHandlers();
  PresentScreen();
}
