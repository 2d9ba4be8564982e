// Window-system internals shared by the files of platform/win. Never hold a
// Window* across a SendMessage: any handler may destroy any window; look the
// handle up again afterwards.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/win/child_grid.h"
#include "platform/win/nonclient.h"
#include "platform/win/system.h"
#include "platform/win/winapi.h"
#include "platform/win/window_data.h"

namespace platform::win {

struct WndClass {
  std::string name;
  std::string menuName;
  WNDCLASS wc;  // lpszClassName points at name
  std::vector<BYTE> extra;
  ATOM atom = 0;
};

struct Window {
  HWND self;
  WndClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent;  // the desktop for top-level windows
  HWND owner;   // top-level windows only
  // Front (top of Z order) first. Changed through LinkChild and UnlinkChild
  // only, which keep zOrder and the grid with it.
  std::vector<HWND> children;
  // Among siblings, larger is nearer the front: a position found by halving,
  // two siblings compared without a walk.
  std::int64_t zOrder = 0;
  // The children by place (not for the desktop, whose windows the frame
  // moves itself); follows every change of a child's rect (SetChildRect).
  std::unique_ptr<ChildGrid> grid;
  RECT rect{};    // window rectangle in the parent's client coordinates
  RECT client{};  // client rectangle relative to the window's top-left
  UINT id = 0;
  HMENU menu;
  HINSTANCE instance;
  std::string text;
  std::vector<BYTE> extra;
  std::unordered_map<int, LONG_PTR> wideLongs;  // full values of extra longs
  LONG_PTR userData = 0;
  Region update;  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool destroying = false;
  bool activeCaption = false;
  bool paintListed = false;  // in PaintState::paintPending
  bool paintMark = false;    // scratch for the paint search
  int paintSerial = 0;
  HWND focusBeforeInput;  // a tracker's: the focus TakeInput took the keyboard from
  // The layers' own state of this window, a slot per kind (window_data.h).
  std::vector<std::pair<const void*, detail::DataPtr>> data;
};

struct Timer {
  HWND hwnd;
  UINT id = 0;
  UINT elapse = 1;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t seq = 0;
};

struct OpenDC {
  HDC hdc;
  HWND hwnd;
  std::uint64_t pixelsAtStart = 0;
  Region update;  // client coordinates, for the record
  bool beginPaint = false;
};

// ---- The state, a part per subsystem ------------------------------------------
// Each part is defined in the file named with it, which also says what the
// test reset does to it (reset.cpp runs them in order); the other files of
// the window system reach it through its accessor.

// The windows (window.cpp): the records, a slot per handle, the desktop at
// the root of the tree, the classes, and the hooks every window goes through.
struct WindowTable {
  struct Slot {
    std::unique_ptr<Window> w;
    std::uint16_t gen = 1;
  };
  std::vector<Slot> slots{1};  // slot 0 is never used
  std::vector<std::uint32_t> freeSlots;
  // Counts changes of the tree's order, parents and visibility, for the
  // paint search's order of the dirty windows, kept while nothing changes.
  std::uint64_t treeSerial = 0;
  std::vector<std::unique_ptr<WndClass>> classes;
  ATOM nextAtom = 0xC000;
  std::size_t classLimit = 4096;
  HWND desktop;
  void (*createHook)(HWND, const CREATESTRUCT*) = nullptr;
  NonClientHandler nonClient;
};
// Inline: nearly every call of the window system starts here.
extern WindowTable* g_windows;
WindowTable& MakeWindows();
inline WindowTable& Windows() {
  return g_windows ? *g_windows : MakeWindows();
}

// Messages and timers (queue.cpp): what is posted, the quit, the time and
// place of the message last taken, the timers, the depth of sends, and the
// filters and idle work of the loop.
struct MessageQueue {
  std::deque<MSG> messages;
  bool quitPending = false;
  int quitCode = 0;
  DWORD msgTime = 0;
  POINT msgPos{};
  std::vector<Timer> timers;
  std::uint64_t timerSeq = 0;
  UINT nextTimerId = 0x7F00;
  int sendDepth = 0;
  bool (*messageFilter)(MSG*) = nullptr;
  std::vector<bool (*)(MSG*)> extraFilters;
  std::vector<void (*)()> idleHandlers;
};
MessageQueue& Queue();

// Focus, activation, capture and the input devices (input.cpp).
struct InputState {
  HWND focus;
  bool focusPending = false;
  std::uint64_t focusSerial = 0;
  HWND capture;
  HWND active;
  bool clickActivating = false;

  POINT pointer{};
  // Device state, updated as input arrives (GetAsyncKeyState, mouse flags).
  bool keyDown[256] = {};
  bool keyToggled[256] = {};
  // State as of the last input message taken from the queue (GetKeyState),
  // so a handler sees the keys as they were when its message was made.
  bool syncKeyDown[256] = {};
  bool syncKeyToggled[256] = {};
  // Double-click tracking.
  HWND lastClickHwnd;
  int lastClickButton = -1;
  DWORD lastClickTime = 0;
  POINT lastClickPt{};
  bool lastClickWasDouble = false;

  bool textFromHost = false;
  input::Observer observer = nullptr;
};
InputState& Input();

// Painting (paint.cpp): the windows owed a paint, the search's order of
// them, the open device contexts and the record of paints.
struct PaintState {
  // Every window whose update region or frame may need painting (a superset:
  // the paint search drops the clean and the dead), so it never walks them all.
  std::vector<HWND> paintPending;
  struct PaintOrder {
    std::vector<HWND> windows;  // pre-order, front first
    std::size_t next = 0;       // the ones before are clean and no longer listed
    std::uint64_t treeSerial = ~std::uint64_t{0};
    std::size_t listed = 0;  // paintPending's size when made
  } paintOrder;
  std::vector<OpenDC> openDCs;
  std::vector<PaintRecord> paintLog;
};
PaintState& Painting();

// A handle is a slot index (low 16 bits) and the slot's generation.
inline std::uint32_t HandleIndex(HWND h) {
  return h.value & 0xFFFF;
}
inline std::uint16_t HandleGen(HWND h) {
  return static_cast<std::uint16_t>(h.value >> 16);
}
// Get for loops over many windows, with the table looked up once.
inline Window* Get(const WindowTable& t, HWND h) {
  const std::uint32_t index = HandleIndex(h);
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const auto& slot = t.slots[index];
  if (!slot.w || slot.gen != HandleGen(h)) return nullptr;
  return slot.w.get();
}
// Null for a stale or null handle; inline, as nearly every call starts with it.
inline Window* Get(HWND h) {
  return Get(Windows(), h);
}
inline bool Valid(HWND h) {
  return Get(h) != nullptr;
}
bool IsTopLevel(const Window* w);
RECT WindowScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
POINT ClientOrigin(const Window* w);  // screen
bool VisibleChain(const Window* w);
// Call on every change of WS_VISIBLE, of a parent, or of the order of siblings.
inline void TreeChanged() {
  ++Windows().treeSerial;
}
// The tree's order: a child goes in at pos (0: the front), or out.
void LinkChild(Window* parent, HWND child, std::size_t pos);
void UnlinkChild(Window* parent, HWND child);
// The child's place in parent->children, or npos when it is not there.
std::size_t ChildPosition(const Window* parent, const Window* child);
// A child's new rect (its parent's client coordinates), its grid kept with it.
void SetChildRect(Window* w, const RECT& r);
// Every child of p whose rect may meet r (p's client coordinates), front
// first, into out (cleared first); a walk of all the children where the grid
// would cost more. Stale handles are never listed.
void ChildrenMeeting(const WindowTable& t, const Window* p, const RECT& r,
                     std::vector<Window*>& out);
// Gives the screen region to whatever now shows there (windows front to
// back and the desktop), as update regions and frame repaints.
void InvalidateScreen(const Region& screen);
// platform::VisibleRegion into r, whose buffer it reuses; with within (screen
// coordinates), only the part inside it.
void VisibleRegionInto(HWND hwnd, bool clientOnly, Region& r, const RECT* within = nullptr);
// Lists the window for the paint search; call when its update region or
// frame is made dirty.
void NeedsPaint(Window* w);
// Invalidates the whole window (frame and client) and its descendants.
void InvalidateWhole(HWND h);
void InvalidateClient(HWND h, const Region& client, bool erase, bool children);
HWND FindPaintWindow();
void DestroyDCsOf(HWND h);
// The desktop, made on first use.
void EnsureInit();
WndClass* FindClass(LPCSTR name);
// To the front of its siblings, its owned pop-ups above it.
void BringToFront(Window* w);

// The queue and timers (queue.cpp).
void RemoveTimersOf(HWND h);
void RemoveMessagesOf(HWND h);
bool NextTimer(DWORD upTo, Timer** out);
// Input for a window, stamped with the time and the pointer; a pointer move
// takes the place of one queued just before it for the same window.
void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// A message ahead of everything queued (the character of a key).
void PostNext(const MSG& m);

// Focus, capture and the devices (input.cpp).
// The capture goes to next; a holder losing it hears WM_CANCELMODE.
void MoveCapture(HWND next);
// GetKeyState's keys follow a message as it is taken from the queue.
void SyncKeyState(const MSG& m);
// A window going away keeps no focus, capture, activation or click.
void ForgetInputOf(HWND h);
UINT MouseKeyFlags();

// The test reset, a part at a time; reset.cpp runs them in order.
void ResetWindowTable();  // every window destroyed
void FitDesktop();        // the desktop fitted to a new screen
void ResetQueue();
void ResetInput();
void ResetPaint();
// Adds the window system's stages of the test reset (reset.cpp).
void RegisterResetHandlers();

}  // namespace platform::win
