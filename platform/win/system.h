// The window system's own seams: the raw-input entry for hosts and the test
// robot, the platform clock (real or virtual), the host interface, paint
// records, recorded beeps, the resource registry and the hooks the class
// library installs. Nothing here is part of the classic C API.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/reset.h"
#include "platform/types.h"
#include "platform/win/winapi.h"

namespace platform {

// ---- Raw input ----------------------------------------------------------------
// The one way in for input: a host (or the robot) reports what the devices
// did; the window system hit-tests, applies capture and focus, builds
// WM_MOUSEMOVE/WM_?BUTTON*/WM_KEY*/WM_CHAR with client coordinates and key
// flags (WM_MOUSEWHEEL with the screen point) and queues them. Nothing is
// dispatched until the queue is pumped.
namespace input {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;
void PointerMove(POINT screen);
void Button(int button, bool down);  // at the current pointer position
void Key(UINT vk, bool down);        // WM_KEYDOWN/WM_KEYUP to the focus
void Char(unsigned char ch);         // WM_CHAR to the focus, without a key
// The wheel turned by `delta` (WHEEL_DELTA per notch, positive away from the
// user) at the current pointer position: WM_MOUSEWHEEL to the window a click
// there would reach (the capture first); unhandled, it bubbles to the parents.
void Wheel(int delta);
POINT PointerPos();
// A host that delivers typed text itself (Char) sets this, so that
// TranslateMessage makes no printable characters from key presses and a key
// is not typed twice. Control characters (Enter, Tab, Backspace, Escape,
// Ctrl+letter) and Alt+key characters still come from the keys.
void SetTextFromHost(bool on);
bool TextFromHost();

// What a host reported, as the entry points above received it.
struct Event {
  enum class Kind { Move, Button, Key, Char, Wheel, TextFromHost } kind;
  POINT pt{};            // Move
  int button = 0;        // Button
  UINT vk = 0;           // Key
  bool down = false;     // Button, Key; TextFromHost: on
  unsigned char ch = 0;  // Char
  int delta = 0;         // Wheel
};
// Sees every event before the window system routes it (KV_RECORD); one at a
// time, null to stop. Costs a single test while none is set.
using Observer = void (*)(const Event& event);
void SetObserver(Observer observer);
}  // namespace input

// Dispatches everything that is queued, then the paints (and due timers),
// until nothing is left. Runs the message filter (see SetMessageFilter)
// and the idle hook at the end, as the application's loop would.
void PumpUntilIdle();

// ---- Clock ----------------------------------------------------------------------
// Timers and double-click timing read this clock. Tests use the virtual
// clock: time stands still until Advance.
namespace clock {
DWORD Now();
bool IsVirtual();
void UseVirtual(DWORD startMs = 0);
void UseReal();
// Virtual clock: moves time forward to each due timer in order, pumping the
// queue at each step (so a 400 ms then 50 ms timer fire at 400, 450, 500),
// then to now + ms, and pumps again.
void Advance(DWORD ms);
}  // namespace clock

// ---- Host -------------------------------------------------------------------------------
// A host presents the screen and feeds raw input. The headless host (the
// default) keeps the screen in memory only.
class Host {
 public:
  virtual ~Host() = default;
  // The screen changed within `dirty` (screen coordinates).
  virtual void Present(const Surface& screen, const RECT& dirty) { (void)screen, (void)dirty; }
  // Waits up to timeoutMs (-1: forever) for input and delivers it through
  // platform::input. Returns false if no input can ever come.
  virtual bool WaitForInput(int timeoutMs) = 0;
  // On the virtual clock the loop jumps to the next due timer by itself; a
  // host that moves virtual time itself (a replay's waits) says so here, and
  // the loop asks it for input before each jump, so a running timer (a held
  // spin button) does not keep the input from ever coming.
  virtual bool MovesVirtualTime() const { return false; }
  virtual void Beep(UINT type) { (void)type; }
  virtual void SetCursorShape(HCURSOR cursor) { (void)cursor; }
};
void SetHost(Host* host);  // null: back to headless
Host* CurrentHost();

// A fresh screen of another size (ScreenSize, platform/gdi/surface.h), with
// the desktop fitted to it and everything on it to be repainted.
void SetScreenSize(int width, int height);
// Presents the screen if anything was drawn since the last call.
void PresentScreen();

// ---- Test support -----------------------------------------------------------------------
// ResetForTests (platform/reset.h) puts the platform back for the next test.

struct PaintRecord {
  HWND hwnd;
  Region update;             // client coordinates
  std::uint64_t pixels = 0;  // screen pixels written between begin and end
  bool beginPaint = true;    // false: GetDC/ReleaseDC drawing
};
const std::vector<PaintRecord>& PaintLog();
void ClearPaintLog();

namespace paint {
// The log costs memory in a program that runs for long, so records are kept
// only while recording is on: programs leave it off, tests turn it on.
// Until either says, the first look at the log (PaintLog, ClearPaintLog)
// turns it on, which is what a test does before it paints.
void SetRecording(bool on);
bool Recording();
// When on, the log keeps at most this many of the latest records.
inline constexpr std::size_t kLogLimit = 4096;
}  // namespace paint

struct BeepRecord {
  UINT type;
  DWORD time;
};
// The latest beeps (at most kBeepLimit), and how many there were since the
// last clear.
inline constexpr std::size_t kBeepLimit = 256;
const std::vector<BeepRecord>& Beeps();
int BeepCount();
void ClearBeeps();

// ---- Resources -----------------------------------------------------------------------------
// Programs register their resources at start-up; the API's Load* calls find
// them. Names are integer ids (MAKEINTRESOURCE) or strings (case-insensitive).
struct IconImage {
  int width = 32;
  int height = 32;
  std::vector<COLORREF> pixels;    // row-major
  std::vector<std::uint8_t> mask;  // 1 = transparent; empty: opaque
};
void RegisterString(UINT id, std::string text);
const std::string* FindString(UINT id);
// Returns the handle LoadIcon will give for that name.
HICON RegisterIcon(LPCSTR name, IconImage image);
const IconImage* IconImageOf(HICON icon);
// Any other kind (dialog templates, menus...): `type` is a free name such as
// "DIALOG" or "MENU"; the value is whatever the owning subsystem stores.
void RegisterResource(const std::string& type, LPCSTR name, std::any value);
const std::any* FindResource(const std::string& type, LPCSTR name);
// Helper for the two kinds of names.
std::string ResourceKey(LPCSTR name);

// ---- Hooks ---------------------------------------------------------------------------------
// Called right after a window's handle exists and before WM_NCCREATE, so the
// class library binds its object before the first message.
void SetCreateHook(void (*hook)(HWND hwnd, const CREATESTRUCT* cs));
// Called with each message taken from the queue before translation and
// dispatch; true means it was handled (dialog keys, PreTranslateMessage).
void SetMessageFilter(bool (*filter)(MSG* msg));
// Further filters (e.g. the dialog manager for dialogs without a class
// library object) run after the primary one, in the order added.
void AddMessageFilter(bool (*filter)(MSG* msg));
bool FilterMessage(MSG* msg);
// Called when the queue has run dry (temporary objects die here).
void AddIdleHandler(void (*handler)());
void RunIdleHandlers();

// Caps the number of window classes (negative: the default), so tests can
// make registration fail.
void SetClassLimitForTests(int limit);
// True while WM_QUIT waits in the queue; its exit code in *exitCode.
bool QuitPending(int* exitCode = nullptr);

// The window's extents in screen coordinates; false for a stale handle.
bool WindowScreenRects(HWND hwnd, RECT* window, RECT* client);
// The screen pixels of the window that nothing covers (clipped by its
// ancestors, siblings above it, and its children where WS_CLIPCHILDREN).
Region VisibleRegion(HWND hwnd, bool clientOnly);

}  // namespace platform
