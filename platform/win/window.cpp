// Handles, window classes, creation and destruction, window data and the
// tree.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/free_slots_internal.h"
#include "platform/win/accessible.h"
#include "platform/win/internal.h"

namespace platform::win {

namespace {

LRESULT DesktopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  return ::DefWindowProc(h, msg, wp, lp);
}

std::uint32_t IndexOf(HWND h) {
  return HandleIndex(h);
}

// Takes ownership of the window and returns its new handle, or a null handle when no slot can be
// had, in which case the window is freed on return. The slot index goes in the low 16 bits and the
// generation above them: index 5 with generation 3 gives 0x00030005.
HWND Allocate(std::unique_ptr<Window> w) {
  WindowTable& s = Windows();
  std::uint32_t index;
  if (!platform::TakeFreeSlot(s, 0xFFFF, &index)) return HWND();
  auto& slot = s.slots[index];
  HWND h(static_cast<std::uint32_t>(slot.gen) << 16 | index);
  w->self = h;
  slot.w = std::move(w);
  return h;
}

// Destroys the record and gives the slot back under a new generation, so a handle kept from before
// differs from the next one given out for the same slot. The caller must have unlinked the window
// first, because UnlinkChild looks the child up by its handle.
void Free(HWND h) {
  WindowTable& s = Windows();
  auto& slot = s.slots[IndexOf(h)];
  slot.w.reset();
  // The generation stays within the bits the handle layout gives it (see
  // HWND_VALUE_BITS), so a handle never reaches the bits WM_CTLCOLOR packs above it.
  constexpr unsigned kMaxGen = (1u << (HWND_VALUE_BITS - 16)) - 1;
  // Runs through 1..kMaxGen and wraps from kMaxGen back to 1. Zero is skipped here, so the handle
  // of slot 0 does not turn into the null handle after a reuse.
  slot.gen = static_cast<std::uint16_t>(slot.gen % kMaxGen + 1);
  s.freeSlots.push_back(IndexOf(h));
}

void Unlink(Window* w) {
  if (Window* p = Get(w->parent)) UnlinkChild(p, w->self);
}

// Room enough between siblings' keys that a window put between two others
// seldom renumbers them all.
constexpr std::int64_t kZGap = std::int64_t{1} << 20;

// Hands out fresh keys that fall from the front: three children get 3, 2 and 1 times kZGap.
// ChildPosition and ChildrenMeeting depend on this falling order. A stale handle is passed over
// and leaves a gap, which does no harm to the order.
void Renumber(const WindowTable& s, Window* p) {
  const auto n = static_cast<std::int64_t>(p->children.size());
  for (std::int64_t i = 0; i < n; ++i)
    if (Window* c = Get(s, p->children[static_cast<std::size_t>(i)])) c->zOrder = (n - i) * kZGap;
}

// The extra bytes hold 32 bits per long, while a LONG_PTR may be wider. The full value is kept
// beside them in wide and is used only while its low half still matches the bytes; otherwise the
// 32 bits are returned sign-extended.
LONG_PTR ReadLong(const std::vector<BYTE>& bytes, const std::unordered_map<int, LONG_PTR>& wide,
                  int off) {
  std::int32_t low;
  std::memcpy(&low, bytes.data() + off, 4);
  auto it = wide.find(off);
  if (it != wide.end() && static_cast<std::int32_t>(it->second) == low) return it->second;
  return low;
}

// Writes the low 32 bits into the bytes and the full value into the map. Storing 0x100000005
// leaves 5 in the bytes, and ReadLong returns the whole value until those bytes change.
LONG_PTR WriteLong(std::vector<BYTE>& bytes, std::unordered_map<int, LONG_PTR>& wide, int off,
                   LONG_PTR v) {
  LONG_PTR old = ReadLong(bytes, wide, off);
  std::int32_t low = static_cast<std::int32_t>(v);
  std::memcpy(bytes.data() + off, &low, 4);
  wide[off] = v;
  return old;
}

}  // namespace

WindowTable* g_windows = nullptr;

// The table is a function-local static, so it is built on the first call, whichever file's static
// initialization asks for it. The pointer kept in g_windows stays good from then on.
WindowTable& MakeWindows() {
  static WindowTable table;
  g_windows = &table;
  return table;
}

namespace {
// The comma expression is there for its side effect: the reset handlers are registered during
// static initialization, and the value true only gives the constant something to hold.
const bool kResetRegistered = (RegisterResetHandlers(), true);
}

// May be called any number of times: once the desktop exists it returns at once. Functions that
// need the desktop or its class call it first.
void EnsureInit() {
  WindowTable& s = Windows();
  if (s.desktop) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = DesktopProc;
  // A class brush may be a system colour index plus one, so that colour index 0 can be told from
  // having no brush.
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BACKGROUND + 1));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "#32769";
  wc.style = CS_GLOBALCLASS;
  ::RegisterClass(&wc);
  // The desktop is put together by hand and gets no creation messages. CreateWindowEx could not
  // make it, since that calls EnsureInit itself and links new top-level windows under the desktop.
  auto w = std::make_unique<Window>();
  w->cls = FindClass("#32769");
  w->proc = DesktopProc;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN;
  const SIZE sz = ScreenSize();
  w->rect = {0, 0, sz.cx, sz.cy};
  w->client = w->rect;
  s.desktop = Allocate(std::move(w));
}

// Top-level windows first, each taking its children and owned pop-ups
// along. Classes stay; the create hook a test set goes (the class library
// puts its own back at its stage).
void ResetWindowTable() {
  EnsureInit();
  WindowTable& s = Windows();
  // Destroying a window runs its procedure, which may create further windows, so the number of
  // rounds is bounded instead of looping until the list is empty.
  for (int guard = 0; guard < 100000; ++guard) {
    Window* d = Get(s, s.desktop);
    if (!d || d->children.empty()) break;
    HWND t = d->children.back();
    // DestroyWindow also returns TRUE for a window whose destruction is already under way, so the
    // handle is tested as well.
    if (!DestroyWindow(t) || Valid(t)) {
      // A window that refuses to die is dropped from the tree.
      if (Window* d2 = Get(s, s.desktop)) {
        // The desktop has no child grid (see LinkChild), so the list is the only place the entry
        // has to leave.
        d2->children.pop_back();
        TreeChanged();
      }
    }
  }
  // The default is read from a freshly built table, so it is written down in one place only.
  s.classLimit = WindowTable{}.classLimit;
  s.createHook = nullptr;
}

// The screen is new: the desktop takes its size, and nothing is owed to it.
void FitDesktop() {
  WindowTable& s = Windows();
  const SIZE size = ScreenSize();
  if (Window* d = Get(s, s.desktop)) {
    d->rect = {0, 0, size.cx, size.cy};
    d->client = d->rect;
    d->update.Clear();
    d->erase = false;
  }
}

// A window without a parent counts as top-level too. That covers the desktop itself, and it ends
// the climbs that loop until IsTopLevel.
bool IsTopLevel(const Window* w) {
  return w->parent == Windows().desktop || !w->parent;
}

// A window's rect is in its parent's client coordinates, and its client rect is relative to its
// own top left corner, so both offsets are added at each level. A child at 10 with client offset
// 2, in a parent at 100 with client offset 4, has its client origin at 116.
POINT ClientOrigin(const Window* w) {
  const WindowTable& s = Windows();
  POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
  for (const Window* a = Get(s, w->parent); a; a = Get(s, a->parent)) {
    p.x += a->rect.left + a->client.left;
    p.y += a->rect.top + a->client.top;
  }
  return p;
}

// Sums like ClientOrigin but leaves out the window's own client offset, since the frame belongs to
// the window rect. The size is carried over unchanged.
RECT WindowScreenRect(const Window* w) {
  const WindowTable& s = Windows();
  POINT o{w->rect.left, w->rect.top};
  for (const Window* a = Get(s, w->parent); a; a = Get(s, a->parent)) {
    o.x += a->rect.left + a->client.left;
    o.y += a->rect.top + a->client.top;
  }
  return {o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
}

RECT ClientScreenRect(const Window* w) {
  POINT o = ClientOrigin(w);
  return {o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
}

// Puts the child in at pos, where 0 is the front, and gives it a key between its neighbours' keys.
// The child must not be in the list already. Its parent field is not touched here; the caller sets
// it.
void LinkChild(Window* parent, HWND child, std::size_t pos) {
  const WindowTable& s = Windows();
  Window* c = Get(s, child);
  if (!c) return;
  auto& list = parent->children;
  // A position past the end means the back. SetZ relies on this: it passes the list size taken
  // before the child was removed, which is one too many.
  pos = std::min(pos, list.size());
  const bool first = pos == 0, last = pos == list.size();
  // The neighbours are fetched before the insertion, which shifts the positions behind pos.
  const Window* before = first ? nullptr : Get(s, list[pos - 1]);
  const Window* after = last ? nullptr : Get(s, list[pos]);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), child);
  TreeChanged();
  // A whole number strictly between two keys needs a difference of at least 2. Keys 2097152 and
  // 1048576 give 1572864. Putting windows in again and again at the same side halves the gap each
  // time, so 20 fit between fresh neighbours before Renumber is needed.
  if (before && after && before->zOrder - after->zOrder >= 2)
    c->zOrder = after->zOrder + (before->zOrder - after->zOrder) / 2;
  else if (first && after)
    c->zOrder = after->zOrder + kZGap;
  else if (before && last)
    c->zOrder = before->zOrder - kZGap;
  else if (first && last)
    c->zOrder = 0;
  else  // no room between the two, or a neighbour mid-destruction
    Renumber(s, parent);
  // The desktop gets no grid; lookups among top-level windows go through the plain list.
  if (parent->self == s.desktop) return;
  if (!parent->grid) parent->grid = std::make_unique<ChildGrid>();
  // The grid entry is filed under the rect the child has now. Erase is given the child's rect
  // again, so a linked window's rect must change through SetChildRect, or the old entry would be
  // looked for in the wrong place.
  parent->grid->Insert(child, c->rect);
}

// Does nothing when the child is stale or not in the list. The child keeps its parent field and
// its old key, so a caller that moves it elsewhere must set the parent itself.
void UnlinkChild(Window* parent, HWND child) {
  const WindowTable& s = Windows();
  Window* c = Get(s, child);
  if (!c) return;
  const std::size_t pos = ChildPosition(parent, c);
  if (pos == std::size_t(-1)) return;
  parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(pos));
  TreeChanged();
  if (parent->grid) parent->grid->Erase(child, c->rect);
}

// Returns the index in the parent's list, or size_t(-1) when the child is not there. With keys 30,
// 20, 10 and a child of key 10, the first probe at index 1 sees 20, moves lo to 2 and finds the
// child there.
std::size_t ChildPosition(const Window* parent, const Window* child) {
  const WindowTable& s = Windows();
  const auto& list = parent->children;
  // The keys fall from the front; halve on them.
  std::size_t lo = 0, hi = list.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const Window* m = Get(s, list[mid]);
    if (!m) break;  // a stale handle mid-destruction: look the slow way
    // The match is made on the window, not on the key, so a window of another parent that happens
    // to have an equal key is not taken for this one.
    if (m == child) return mid;
    if (m->zOrder > child->zOrder)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The halving ran to its end without meeting a stale handle, so the child is not in the list.
  // The linear search below is reached only through the break.
  if (lo >= hi) return std::size_t(-1);
  auto it = std::find(list.begin(), list.end(), child->self);
  return it == list.end() ? std::size_t(-1) : static_cast<std::size_t>(it - list.begin());
}

void SetChildRect(Window* w, const RECT& r) {
  if (w->rect == r) return;
  Window* p = Get(w->parent);
  // A window that is out of its parent's list at this moment must not get a grid entry; LinkChild
  // files it under its new rect later.
  if (p && p->grid && ChildPosition(p, w) != std::size_t(-1)) {
    // The old entry is erased while w->rect still holds the rect it was filed under. Assigning the
    // new rect first would leave that entry behind.
    p->grid->Erase(w->self, w->rect);
    p->grid->Insert(w->self, r);
  }
  w->rect = r;
}

// Fills out with candidates, front first. The result may hold children that do not meet r at all,
// as the path without the grid returns every live child, so callers still test the rectangles
// themselves.
void ChildrenMeeting(const WindowTable& s, const Window* p, const RECT& r,
                     std::vector<Window*>& out) {
  out.clear();
  // A hash look-up per cell against a few instructions per child: the grid
  // pays once it spares several children per cell.
  constexpr std::int64_t kChildrenPerCell = 4;
  // With 4 children per cell, a rectangle touching 2 cells uses the grid only if the parent has at
  // least 8 children.
  if (p->grid &&
      ChildGrid::CellsOf(r) * kChildrenPerCell <= static_cast<std::int64_t>(p->children.size())) {
    // Kept between calls to reuse its memory; it is cleared before each query and read only within
    // this call.
    static std::vector<HWND> found;
    found.clear();
    p->grid->Query(r, found);
    for (HWND h : found)
      if (Window* c = Get(s, h)) out.push_back(c);
    // Restores the front-to-back order that hit testing needs, as it stops at the first match. The
    // path below needs no sort, because the child list is already in that order.
    std::sort(out.begin(), out.end(),
              [](const Window* a, const Window* b) { return a->zOrder > b->zOrder; });
    return;
  }
  for (HWND h : p->children)
    if (Window* c = Get(s, h)) out.push_back(c);
}

// A window shows only if it and its ancestors all have WS_VISIBLE. The walk ends at the first
// parent that cannot be looked up, and a null pointer yields true, so test the window before
// asking.
bool VisibleChain(const Window* w) {
  const WindowTable& s = Windows();
  for (; w; w = Get(s, w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The name may be an atom carried in the pointer value, in which case it must not be read as a
// string. Strings are compared without regard to case. The returned pointer stays good until the
// class is unregistered, because the list holds pointers and not the classes themselves.
WndClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : Windows().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == RESOURCE_ID(name)
                             : strcasecmp(c->name.c_str(), name) == 0)
      return c.get();
  }
  return nullptr;
}

}  // namespace platform::win

using namespace platform::win;
using platform::Region;
using platform::ScreenSize;
using platform::VisibleRegion;

// ---- Classes ---------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  WindowTable& s = Windows();
  // The name must be real text, not an atom, and both extra sizes must lie in 0..4096. Checking
  // them here lets the later casts and offset tests work with small numbers that are not negative.
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 ||
      wc->cbWndExtra > 4096)
    return 0;
  if (FindClass(wc->lpszClassName)) return 0;
  if (s.classes.size() >= s.classLimit) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  // The stored copy must point to the class's own strings, as the caller's buffers may be gone
  // after the call. The class lives on the heap, so these pointers survive growth of the class
  // list.
  c->wc.lpszClassName = c->name.c_str();
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    c->menuName = wc->lpszMenuName;
    c->wc.lpszMenuName = c->menuName.c_str();
  }
  // The 4 spare bytes keep the buffer from being empty. The accessors check offsets against
  // cbClsExtra, so callers cannot reach them.
  c->extra.assign(static_cast<std::size_t>(wc->cbClsExtra) + 4, 0);
  c->atom = s.nextAtom++;
  s.classes.push_back(std::move(c));
  return s.classes.back()->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  WindowTable& s = Windows();
  WndClass* c = FindClass(className);
  if (!c) return FALSE;
  // Windows hold a bare pointer to their class, so erasing one still in use would leave them
  // dangling. All slots are searched, which also catches windows that are hidden or half
  // destroyed.
  for (auto& slot : s.slots)
    if (slot.w && slot.w->cls == c) return FALSE;  // still in use
  s.classes.erase(
      std::find_if(s.classes.begin(), s.classes.end(), [c](auto& p) { return p.get() == c; }));
  return TRUE;
}

// The desktop's class can be asked for before any window exists, hence EnsureInit. The name and
// text menu name in the filled structure point into the registered class and last only as long as
// it does.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  EnsureInit();
  WndClass* c = FindClass(className);
  if (!c || !wc) return FALSE;
  *wc = c->wc;
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
  Window* w = Get(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  // The copy is cut to maxCount characters including the terminator: "Button" with a maxCount of 4
  // gives "But" and a result of 3.
  lstrcpyn(buffer, w->cls->name.c_str(), maxCount);
  return lstrlen(buffer);
}

UINT_PTR GetClassWord(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  const WNDCLASS& wc = w->cls->wc;
  switch (index) {
    case GCW_HBRBACKGROUND:
      return wc.hbrBackground.value;
    case GCW_HCURSOR:
      return wc.hCursor.value;
    case GCW_HICON:
      return wc.hIcon.value;
    case GCW_HMODULE:
      return wc.hInstance.value;
    case GCW_CBWNDEXTRA:
      return static_cast<UINT_PTR>(wc.cbWndExtra);
    case GCW_CBCLSEXTRA:
      return static_cast<UINT_PTR>(wc.cbClsExtra);
    case GCW_STYLE:
      return wc.style;
    default:
      // Indices from 0 up are byte offsets into the class's extra bytes, and both bytes must fit:
      // with 4 extra bytes, offset 2 passes and 3 does not. The copy by memcpy allows odd offsets.
      if (index >= 0 && index + 2 <= wc.cbClsExtra) {
        WORD v;
        std::memcpy(&v, w->cls->extra.data() + index, 2);
        return v;
      }
      return 0;
  }
}

// The class record is shared, so a change is seen by all windows of the class, not just hwnd.
// Fields without a case here cannot be set and give 0.
UINT_PTR SetClassWord(HWND hwnd, int index, UINT_PTR value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  WNDCLASS& wc = w->cls->wc;
  const UINT_PTR old = GetClassWord(hwnd, index);
  const auto v32 = static_cast<std::uint32_t>(value);
  switch (index) {
    case GCW_HBRBACKGROUND:
      wc.hbrBackground = HBRUSH(v32);
      break;
    case GCW_HCURSOR:
      wc.hCursor = HCURSOR(v32);
      break;
    case GCW_HICON:
      wc.hIcon = HICON(v32);
      break;
    case GCW_STYLE:
      wc.style = v32;
      break;
    default:
      if (index >= 0 && index + 2 <= wc.cbClsExtra) {
        WORD v = static_cast<WORD>(value);
        std::memcpy(w->cls->extra.data() + index, &v, 2);
        break;
      }
      return 0;
  }
  return old;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  if (index == GCL_WNDPROC) return reinterpret_cast<LONG_PTR>(w->cls->wc.lpfnWndProc);
  if (index >= 0 && index + 4 <= w->cls->wc.cbClsExtra) {
    std::int32_t v;
    std::memcpy(&v, w->cls->extra.data() + index, 4);
    return v;
  }
  // The named class fields end up here, and so do offsets near the end of the extra bytes, where
  // two bytes fit but four do not.
  return static_cast<LONG_PTR>(GetClassWord(hwnd, index));
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  if (index == GCL_WNDPROC) {
    LONG_PTR old = reinterpret_cast<LONG_PTR>(w->cls->wc.lpfnWndProc);
    // Windows copy the procedure when they are created, so this affects only those created later.
    // A null value changes nothing but still returns the current procedure.
    if (value) w->cls->wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
    return old;
  }
  if (index >= 0 && index + 4 <= w->cls->wc.cbClsExtra) {
    LONG_PTR old = GetClassLong(hwnd, index);
    auto v = static_cast<std::int32_t>(value);
    std::memcpy(w->cls->extra.data() + index, &v, 4);
    return old;
  }
  return static_cast<LONG_PTR>(SetClassWord(hwnd, index, static_cast<UINT_PTR>(value)));
}

// ---- Creation --------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  EnsureInit();
  WindowTable& s = Windows();
  WndClass* cls = FindClass(className);
  if (!cls) return HWND();
  const bool child = (style & WS_CHILD) != 0;
  if (child && !Valid(parent)) return HWND();
  if (parent && !Valid(parent)) return HWND();

  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  // The window starts hidden whatever was asked for. ShowWindow at the end sets the bit, so
  // nothing counts as visible while the creation messages run.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
  w->extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra) + 4, 0);
  if (child) {
    w->parent = parent;
    // For a child the menu argument carries the control's id, not a menu.
    w->id = static_cast<UINT>(menu.value);
  } else {
    w->parent = s.desktop;
    // The owner of a top-level window is the top-level ancestor of the given one.
    HWND o = parent;
    // Given a button inside a frame as parent, the climb stops at the frame, which becomes the
    // owner. With a null parent the loop does not run and there is no owner.
    while (Window* ow = Get(o)) {
      if (IsTopLevel(ow)) break;
      o = ow->parent;
    }
    w->owner = o;
    w->menu = menu;
  }
  const SIZE scr = ScreenSize();
  // A default x replaces y as well, whatever y was, and a default width replaces the height. On a
  // screen 800 wide, a top-level window lands at x 100 with a width of 600.
  if (x == CW_USEDEFAULT) x = child ? 0 : scr.cx / 8, y = child ? 0 : scr.cy / 8;
  if (width == CW_USEDEFAULT)
    width = child ? 0 : scr.cx * 3 / 4, height = child ? 0 : scr.cy * 3 / 4;
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  // Stands in until WM_NCCALCSIZE has been answered below, so the handlers that run before it see
  // a client area as large as the window.
  w->client = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};

  HWND h = Allocate(std::move(w));
  if (!h) return HWND();
  {
    Window* nw = Get(h);
    // The window is linked before any message goes out, so its handlers can already climb to the
    // parent and find it among the children.
    LinkChild(Get(nw->parent), h, 0);
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // The style is passed as asked for, with WS_VISIBLE, although the window does not have that bit
  // yet. The position and size are the resolved ones.
  cs.style = style;
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  if (s.createHook) s.createHook(h, &cs);
  // The hook, like each message below, may destroy the window. The handle is therefore tested
  // again after each of them, and window pointers are fetched anew.
  if (!Valid(h)) return HWND();
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Window* fw = Get(h)) {
      // Marked first so that a DestroyWindow call from the WM_NCDESTROY handler returns at once. A
      // window that refused WM_NCCREATE gets no WM_DESTROY, and is then unlinked and freed here.
      fw->destroying = true;
      SendMessage(h, WM_NCDESTROY, 0, 0);
      if (Window* gw = Get(h)) {
        Unlink(gw);
        Free(h);
      }
    }
    return HWND();
  }
  if (!Valid(h)) return HWND();
  {
    Window* nw = Get(h);
    RECT r = nw->rect;
    SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (!(nw = Get(h))) return HWND();
    // The answer is in the parent's coordinates, while client is kept relative to the window's
    // corner: a window at 100 with an answer of 104 has a client left of 4.
    nw->client = {r.left - nw->rect.left, r.top - nw->rect.top, r.right - nw->rect.left,
                  r.bottom - nw->rect.top};
    if (nw->client.right < nw->client.left) nw->client.right = nw->client.left;
    if (nw->client.bottom < nw->client.top) nw->client.bottom = nw->client.top;
  }
  // From here on the window counts as created, so a refusal takes the full way through
  // DestroyWindow, with WM_DESTROY and its children.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return HWND();
  }
  Window* nw = Get(h);
  if (!nw) return HWND();
  // Both messages report the geometry as it was before either was sent, even if the WM_SIZE
  // handler moves the window.
  const int cw = nw->client.right - nw->client.left, ch = nw->client.bottom - nw->client.top;
  const int cx0 = nw->rect.left + nw->client.left, cy0 = nw->rect.top + nw->client.top;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(cx0, cy0));
  if (!Valid(h)) return HWND();
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return Valid(h) ? h : HWND();
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

namespace {

// The root counts as part of its own subtree. Only parents are followed, so an owned pop-up is not
// inside its owner.
bool InSubtree(HWND h, HWND root) {
  for (Window* w = Get(h); w; w = Get(w->parent))
    if (w->self == root) return true;
  return false;
}

// The caller must have set destroying on the window already. Any message sent here may free it, so
// the handle is checked again after each one.
void DestroyTree(HWND h) {
  if (!Valid(h)) return;
  NotifyWinEvent(EVENT_OBJECT_DESTROY, h, OBJID_WINDOW, CHILDID_SELF);
  SendMessage(h, WM_DESTROY, 0, 0);
  // Children: WM_DESTROY before theirs, WM_NCDESTROY after.
  for (;;) {
    // The search starts over from the front each round, because handlers may add, remove or
    // reorder children while a sibling is being destroyed.
    Window* w = Get(h);
    if (!w) return;
    HWND next;
    for (HWND c : w->children)
      if (Window* cw = Get(c); cw && !cw->destroying) {
        next = c;
        break;
      }
    if (!next) break;
    // Marking the child before going down ensures that it is not picked again, and that a
    // DestroyWindow call on it from a handler does not start a second teardown.
    Get(next)->destroying = true;
    DestroyTree(next);
  }
  if (!Valid(h)) return;
  RemoveTimersOf(h);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (Window* w = Get(h)) {
    ForgetInputOf(h);
    DestroyDCsOf(h);
    // Children still listed were skipped above because an outer call is already destroying them,
    // or came during WM_NCDESTROY. They are freed without further messages, and an outer call
    // stops once it finds its handle invalid.
    for (HWND c : std::vector<HWND>(w->children))
      if (Window* cw = Get(c)) {
        cw->parent = HWND();
        Free(c);
      }
    Unlink(w);
    Free(h);
  }
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  WindowTable& s = Windows();
  Window* w = Get(hwnd);
  if (!w || hwnd == s.desktop) return FALSE;
  // A handler may destroy a window that is already on its way out, for instance from WM_DESTROY.
  // That counts as success and does nothing more.
  if (w->destroying) return TRUE;
  w->destroying = true;

  // Owned pop-ups go first.
  if (IsTopLevel(w)) {
    // Gathered first, because each destruction changes the desktop's child list that is being
    // walked. The handlers may also take this window along, hence the new lookup afterwards.
    std::vector<HWND> owned;
    for (HWND t : Get(s.desktop)->children)
      if (Window* tw = Get(t); tw && tw->owner == hwnd && !tw->destroying) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
    if (!(w = Get(hwnd))) return TRUE;
  }

  // Hide: what it covered is repainted by what is underneath.
  if (VisibleChain(w)) {
    // The region has to be worked out while the window still counts as visible; it is invalidated
    // only after the bit is gone, so that what lies underneath gets repainted.
    Region uncovered = VisibleRegion(hwnd, false);
    w->style &= ~WS_VISIBLE;
    TreeChanged();
    InvalidateScreen(uncovered);
  }
  InputState& in = Input();
  if (Valid(in.capture) && InSubtree(in.capture, hwnd)) MoveCapture(HWND());
  if (in.focus && InSubtree(in.focus, hwnd)) {
    Window* cw = Get(hwnd);
    // The focus goes to the parent of a child window unless that parent is being destroyed too.
    // For a top-level window it goes nowhere.
    HWND to = (cw && !IsTopLevel(cw) && !Get(cw->parent)->destroying) ? cw->parent : HWND();
    SetFocus(to);
  }
  if (in.active == hwnd) {
    in.active = HWND();
    Window* cw = Get(hwnd);
    HWND next = cw ? cw->owner : HWND();
    // The owner is preferred as the next active window. If it is gone or hidden, the frontmost
    // visible top-level window that is not being destroyed takes over.
    if (!Valid(next) || !IsWindowVisible(next)) {
      next = HWND();
      for (HWND t : Get(s.desktop)->children)
        if (t != hwnd && IsWindowVisible(t) && !Get(t)->destroying) {
          next = t;
          break;
        }
    }
    if (next) SetActiveWindow(next);
  }
  DestroyTree(hwnd);
  return TRUE;
}

// ---- Window data -------------------------------------------------------------

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default:
      if (index >= 0 && index + 4 <= w->cls->wc.cbWndExtra)
        return ReadLong(w->extra, w->wideLongs, index);
      return static_cast<LONG_PTR>(GetWindowWord(hwnd, index));
  }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A window must keep a procedure to call, so null is refused with 0 and the present one
      // stays.
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_STYLE:
      // Only the bits are stored, with no message and no repaint. TreeChanged is still needed
      // because the style includes WS_VISIBLE.
      w->style = static_cast<DWORD>(value);
      TreeChanged();
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      w->userData = value;
      return old;
    default:
      if (index >= 0 && index + 4 <= w->cls->wc.cbWndExtra)
        return WriteLong(w->extra, w->wideLongs, index, value);
      return static_cast<LONG_PTR>(SetWindowWord(hwnd, index, static_cast<UINT_PTR>(value)));
  }
}

UINT_PTR GetWindowWord(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWW_HINSTANCE:
      return w->instance.value;
    case GWW_HWNDPARENT:
      return GetParent(hwnd).value;
    case GWW_ID:
      return w->id;
    default:
      if (index >= 0 && index + 2 <= w->cls->wc.cbWndExtra) {
        WORD v;
        std::memcpy(&v, w->extra.data() + index, 2);
        return v;
      }
      return 0;
  }
}

UINT_PTR SetWindowWord(HWND hwnd, int index, UINT_PTR value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  UINT_PTR old = GetWindowWord(hwnd, index);
  switch (index) {
    case GWW_ID:
      w->id = static_cast<UINT>(value);
      return old;
    case GWW_HINSTANCE:
      w->instance = HINSTANCE(static_cast<std::uint32_t>(value));
      return old;
    default:
      if (index >= 0 && index + 2 <= w->cls->wc.cbWndExtra) {
        WORD v = static_cast<WORD>(value);
        std::memcpy(w->extra.data() + index, &v, 2);
        // The word may be the low half of a long at index or the high half of one at index - 2.
        // ReadLong compares only the 32-bit value, so a write that stores equal bits would
        // otherwise bring the old upper half back.
        w->wideLongs.erase(index);
        if (index >= 2) w->wideLongs.erase(index - 2);
        return old;
      }
      return 0;
  }
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!Valid(hwnd) || !buffer || maxCount <= 0) return 0;
  // Leaves an empty string in the buffer if the window's procedure does not write to it.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                      reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!Valid(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextLength(HWND hwnd) {
  if (!Valid(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- The tree ------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) {
  return Valid(hwnd);
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && VisibleChain(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Goes up through parents only: a window is not its own child, ownership does not count, and the
// climb stops at the top-level window, so the desktop is not reported as anyone's parent.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || !Valid(parent)) return FALSE;
  while (w && !IsTopLevel(w)) {
    if (w->parent == parent) return TRUE;
    w = Get(w->parent);
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// For a top-level window this is the owner, not the desktop it is linked under, and null when
// there is no live owner.
HWND GetParent(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || hwnd == Windows().desktop) return HWND();
  if (IsTopLevel(w)) return Valid(w->owner) ? w->owner : HWND();
  return w->parent;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Get(child);
  WindowTable& s = Windows();
  if (!w || child == s.desktop) return HWND();
  if (!newParent) newParent = s.desktop;
  // Hanging a window below itself or a descendant would close a loop, and the climbs through
  // parent would not end.
  if (!Valid(newParent) || InSubtree(newParent, child)) return HWND();
  HWND old = w->parent;
  const bool wasVisible = VisibleChain(w);
  // Taken before the window leaves its old place, since the region depends on where it stands in
  // the tree.
  if (wasVisible) InvalidateScreen(VisibleRegion(child, false));
  Unlink(w);
  w->parent = newParent;
  LinkChild(Get(newParent), child, 0);
  // Shown at its new place whether or not it showed at the old one (a
  // visible child of a hidden parent comes into sight).
  if (VisibleChain(Get(child))) InvalidateWhole(child);
  // Null therefore means either failure or that the window was top-level before.
  return old == s.desktop ? HWND() : old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Get(hwnd);
  if (!w) return HWND();
  if (cmd == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
  if (cmd == GW_OWNER) return IsTopLevel(w) && Valid(w->owner) ? w->owner : HWND();
  Window* p = Get(w->parent);
  if (!p) return HWND();
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return c.front();
    case GW_HWNDLAST:
      return c.back();
    case GW_HWNDNEXT:
      return (it != c.end() && it + 1 != c.end()) ? *(it + 1) : HWND();
    case GW_HWNDPREV:
      return (it != c.begin() && it != c.end()) ? *(it - 1) : HWND();
    default:
      return HWND();
  }
}

HWND GetTopWindow(HWND hwnd) {
  return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT cmd) {
  return GetWindow(hwnd, cmd);
}

HWND GetDesktopWindow() {
  EnsureInit();
  return Windows().desktop;
}

// Looks at direct children only, front first. When two share an id, the one nearer the front is
// returned.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Get(dialog);
  if (!w) return HWND();
  for (HWND c : w->children)
    if (Window* cw = Get(c); cw && cw->id == static_cast<UINT>(id)) return c;
  return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && !IsTopLevel(w) ? static_cast<int>(w->id) : 0;
}

// A null argument matches anything. Class names are compared without regard to case, while the
// text must match exactly. The text is read from the record, without sending WM_GETTEXT.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  EnsureInit();
  for (HWND t : Get(Windows().desktop)->children) {
    Window* w = Get(t);
    if (!w) continue;
    if (className &&
        !(IS_INTRESOURCE(className) ? w->cls->atom == RESOURCE_ID(className)
                                    : strcasecmp(w->cls->name.c_str(), className) == 0))
      continue;
    if (windowName && w->text != windowName) continue;
    return t;
  }
  return HWND();
}

namespace {
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lp, bool deep) {
  Window* w = Get(parent);
  if (!w) return true;
  // Walks a copy, as the callback may destroy or reorder windows; those gone by their turn are
  // skipped. Each child is reported before its own children, and a false from the callback stops
  // the whole walk at all depths.
  for (HWND c : std::vector<HWND>(w->children)) {
    if (!Valid(c)) continue;
    if (!proc(c, lp)) return false;
    if (deep && !EnumTree(c, proc, lp, true)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc || !Valid(parent)) return FALSE;
  return EnumTree(parent, proc, lParam, true);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  return EnumTree(GetDesktopWindow(), proc, lParam, false);
}

// ---- Geometry ---------------------------------------------------------------------

void GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Get(hwnd);
  if (!rect) return;
  *rect = w ? WindowScreenRect(w) : RECT{};
}

void GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Get(hwnd);
  if (!rect) return;
  *rect =
      w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : RECT{};
}

void ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Get(hwnd);
  if (!w || !point) return;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
}

void ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Get(hwnd);
  if (!w || !point) return;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
}

// A handle that names no window leaves its origin at 0,0, which means screen coordinates. From a
// window with client origin (100,50) to null, the point (5,5) becomes (105,55).
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{}, b{};
  if (Window* w = Get(from)) a = ClientOrigin(w);
  if (Window* w = Get(to)) b = ClientOrigin(w);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

namespace {

// The children of p that may hold the point (p's client coordinates), front first.
const std::vector<Window*>& ChildrenAt(const Window* p, POINT client) {
  static std::vector<Window*> near;
  ChildrenMeeting(Windows(), p, RECT{client.x, client.y, client.x + 1, client.y + 1}, near);
  return near;
}

HWND HitChild(HWND h, POINT screen, bool skipDisabled) {
  Window* w = Get(h);
  if (!w) return HWND();
  RECT cr = ClientScreenRect(w);
  // A point on the frame, outside the client area, belongs to the window itself. Right and bottom
  // edges are exclusive, so touching neighbours do not both claim a point.
  if (screen.x < cr.left || screen.x >= cr.right || screen.y < cr.top || screen.y >= cr.bottom)
    return h;
  HWND hit;
  for (Window* cw : ChildrenAt(w, POINT{screen.x - cr.left, screen.y - cr.top})) {
    if (!(cw->style & WS_VISIBLE)) continue;
    RECT r = WindowScreenRect(cw);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
      // A disabled child still covers what is behind it: the search ends with its parent and does
      // not go on to siblings further back.
      if (skipDisabled && (cw->style & WS_DISABLED)) return h;
      hit = cw->self;
      break;
    }
  }
  return hit ? HitChild(hit, screen, skipDisabled) : h;
}
}  // namespace

HWND WindowFromPoint(POINT screen) {
  EnsureInit();
  for (HWND t : Get(Windows().desktop)->children) {
    Window* w = Get(t);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = WindowScreenRect(w);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
      return HitChild(t, screen, true);
  }
  return HWND();
}

// Tests direct children only, and counts hidden and disabled ones too, unlike WindowFromPoint. A
// point outside the client area gives null, one on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Window* w = Get(parent);
  if (!w) return HWND();
  if (client.x < 0 || client.y < 0 || client.x >= w->client.right - w->client.left ||
      client.y >= w->client.bottom - w->client.top)
    return HWND();
  for (Window* cw : ChildrenAt(w, client))
    if (client.x >= cw->rect.left && client.x < cw->rect.right && client.y >= cw->rect.top &&
        client.y < cw->rect.bottom)
      return cw->self;
  return parent;
}

namespace {

// Takes the child out of its parent's list, wherever it stands, and puts it
// in at pos.
void Relink(Window* p, HWND child, std::size_t pos) {
  UnlinkChild(p, child);
  LinkChild(p, child, pos);
}

}  // namespace

void platform::win::BringToFront(Window* w) {
  Window* p = Get(w->parent);
  if (!p) return;
  Relink(p, w->self, 0);
  // Owned pop-ups stay above their owner.
  if (IsTopLevel(w)) {
    std::vector<HWND> owned;
    for (HWND t : p->children)
      if (Window* tw = Get(t); tw && tw->owner == w->self) owned.push_back(t);
    // Raised from the back to the front so the pop-ups keep their order: with A above B, B goes to
    // the front first and then A on top of it.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) Relink(p, *it, 0);
  }
}

namespace {

void SetZ(Window* w, HWND after) {
  Window* p = Get(w->parent);
  if (!p) return;
  auto& c = p->children;
  if (after == HWND_TOP || after == HWND_TOPMOST) return BringToFront(w);
  if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) return Relink(p, w->self, c.size());
  // Removed before the sibling is looked up, so the position found already counts without this
  // window: a sibling at 2 puts it at 3. A sibling under another parent is not found, which leads
  // to the front.
  UnlinkChild(p, w->self);
  // Behind the given sibling; at the front when it is none.
  const Window* a = Get(after);
  const std::size_t at = a ? ChildPosition(p, a) : std::size_t(-1);
  LinkChild(p, w->self, at == std::size_t(-1) ? 0 : at + 1);
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Get(hwnd);
  if (!w || hwnd == Windows().desktop) return FALSE;
  if (flags & SWP_HIDEWINDOW) {
    ShowWindow(hwnd, SW_HIDE);
    if (!(w = Get(hwnd))) return FALSE;
  }
  const RECT oldRect = w->rect;
  RECT nr = oldRect;
  if (!(flags & SWP_NOMOVE)) nr = {x, y, x + (nr.right - nr.left), y + (nr.bottom - nr.top)};
  if (!(flags & SWP_NOSIZE))
    nr.right = nr.left + std::max(cx, 0), nr.bottom = nr.top + std::max(cy, 0);
  const bool moved = nr.left != oldRect.left || nr.top != oldRect.top;
  const bool sized = (nr.right - nr.left) != (oldRect.right - oldRect.left) ||
                     (nr.bottom - nr.top) != (oldRect.bottom - oldRect.top);
  const bool zorder = !(flags & SWP_NOZORDER);
  const bool visible = VisibleChain(w);

  if (moved || sized || zorder || (flags & SWP_FRAMECHANGED)) {
    // What the window showed before must be recorded before its rect or order changes; the part no
    // longer covered is worked out from it below.
    Region before = visible ? VisibleRegion(hwnd, false) : Region();
    const RECT oldClient = w->client;
    SetChildRect(w, nr);
    if (zorder) SetZ(w, insertAfter);
    if (sized || (flags & SWP_FRAMECHANGED)) {
      // The procedure receives the proposed window rect and shrinks it to the client area. The
      // results are made relative to the new corner, and an inverted rectangle is flattened to
      // zero size.
      RECT r = nr;
      SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
      if (!(w = Get(hwnd))) return FALSE;
      w->client = {r.left - nr.left, r.top - nr.top, std::max(r.right, r.left) - nr.left,
                   std::max(r.bottom, r.top) - nr.top};
    }
    if (visible && !(flags & SWP_NOREDRAW)) {
      Region after = VisibleRegion(hwnd, false);
      Region uncovered = before;
      uncovered.Subtract(after);
      InvalidateScreen(uncovered);
      const UINT cs = w->cls->wc.style;
      // A pure resize can keep its old contents, unless the class asks for a full redraw or the
      // client area shifted within the window.
      const bool whole =
          moved || zorder || (flags & SWP_FRAMECHANGED) ||
          (sized && ((cs & (CS_HREDRAW | CS_VREDRAW)) || oldClient.left != w->client.left ||
                     oldClient.top != w->client.top));
      if (whole) {
        InvalidateWhole(hwnd);
      } else if (sized) {
        // Only the newly exposed strips and the frame.
        Region fresh(
            RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
        // Both rectangles start at 0,0 of the client area, which has not shifted in this branch.
        // Growing from 100x50 to 120x50 leaves the strip from 100 to 120.
        fresh.Subtract(
            RECT{0, 0, oldClient.right - oldClient.left, oldClient.bottom - oldClient.top});
        w->ncDirty = true;
        NeedsPaint(w);
        InvalidateClient(hwnd, fresh, true, true);
      }
    }
    if (!(w = Get(hwnd))) return FALSE;
    const int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
    if (moved)
      SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(nr.left + w->client.left, nr.top + w->client.top));
    if (sized && Valid(hwnd)) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
  }
  if ((flags & SWP_SHOWWINDOW) && Valid(hwnd)) {
    ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  } else if (zorder && !(flags & SWP_NOACTIVATE) && Valid(hwnd) && IsTopLevel(Get(hwnd)) &&
             IsWindowVisible(hwnd)) {
    SetActiveWindow(hwnd);
  }
  // The handlers of the messages above may have destroyed the window, so success means that it
  // still exists.
  return Valid(hwnd);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, HWND(), x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The result tells whether the window had WS_VISIBLE before the call, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Get(hwnd);
  if (!w || hwnd == Windows().desktop) return FALSE;
  const bool was = (w->style & WS_VISIBLE) != 0;
  // Minimizing to the icon and restoring belong to the frame.
  if (IsTopLevel(w) &&
      (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
       (cmd == SW_RESTORE && (w->style & WS_MINIMIZE)))) {
    // A hidden window is shown first, without activation when it is to be minimized. Its handlers
    // may destroy it, hence the check before the frame's handler runs.
    if (!was) ShowWindow(hwnd, cmd == SW_RESTORE ? SW_SHOW : SW_SHOWNA);
    if (!Valid(hwnd)) return was;
    const NonClientHandler& nc = Windows().nonClient;
    if (auto change = cmd == SW_RESTORE ? nc.restore : nc.minimize) change(hwnd);
    return was;
  }
  if (cmd == SW_HIDE) {
    if (!was) return FALSE;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window or hidden it itself; in both cases
    // nothing is left to do.
    if (!(w = Get(hwnd)) || !(w->style & WS_VISIBLE)) return TRUE;
    const bool chain = VisibleChain(w);
    Region covered = chain ? VisibleRegion(hwnd, false) : Region();
    w->style &= ~WS_VISIBLE;
    TreeChanged();
    InvalidateScreen(covered);
    NotifyWinEvent(EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    WindowTable& s = Windows();
    InputState& in = Input();
    // A hidden window gets no more input: its mode ends.
    if (Valid(in.capture) && InSubtree(in.capture, hwnd)) {
      MoveCapture(HWND());
      if (!(w = Get(hwnd))) return TRUE;
    }
    if (in.active == hwnd) {
      in.active = HWND();
      // The same choice as in DestroyWindow: the visible owner first, then the frontmost visible
      // top-level window. It is made before the deactivation messages, as WM_ACTIVATE names the
      // next window.
      HWND next = Valid(w->owner) && IsWindowVisible(w->owner) ? w->owner : HWND();
      if (!next)
        for (HWND t : Get(s.desktop)->children)
          if (t != hwnd && IsWindowVisible(t)) {
            next = t;
            break;
          }
      SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
      SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(next.value));
      if (next) SetActiveWindow(next);
    }
    return TRUE;
  }
  if (!was) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Get(hwnd))) return FALSE;
    // The handler may have made the window visible through a nested call, which has then already
    // done the repaint and the notification.
    if (!(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      TreeChanged();
      if (VisibleChain(w)) InvalidateWhole(hwnd);
      NotifyWinEvent(EVENT_OBJECT_SHOW, hwnd, OBJID_WINDOW, CHILDID_SELF);
    }
  }
  if (!(w = Get(hwnd))) return was;
  const bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
  // This also runs for a window that was visible already, so SW_SHOW raises and activates it
  // again.
  if (IsTopLevel(w) && activate && IsWindowVisible(hwnd)) {
    BringToFront(w);
    if (!was) InvalidateWhole(hwnd);
    SetActiveWindow(hwnd);
  }
  return was;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Nothing is sent when the state would not change: for an enabled window and enable TRUE, both
  // sides are false.
  if (wasDisabled == !enable) return wasDisabled;
  InputState& in = Input();
  if (!enable) {
    // Sent while the window is still enabled, so that it can end a drag or menu before input is
    // cut off.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = Get(hwnd))) return wasDisabled;
    // A disabled window, or one inside it, keeps no capture; the window
    // itself has heard already.
    if (Valid(in.capture) && InSubtree(in.capture, hwnd)) {
      if (in.capture == hwnd)
        in.capture = HWND();
      else
        MoveCapture(HWND());
      if (!(w = Get(hwnd))) return wasDisabled;
    }
    w->style |= WS_DISABLED;
    if (in.focus && InSubtree(in.focus, hwnd)) SetFocus(HWND());
  } else {
    w->style &= ~WS_DISABLED;
  }
  if (Valid(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // Without SWP_NOACTIVATE the change of order also activates a visible top-level window.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND platform::win::TopLevelOf(HWND h) {
  Window* w = Get(h);
  while (w && !IsTopLevel(w)) w = Get(w->parent);
  return w ? w->self : HWND();
}

// The kind is an address used as a key and compared by identity. The returned pointer is borrowed:
// the window's record keeps ownership.
void* platform::win::detail::FindWindowData(HWND hwnd, const void* kind) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  for (auto& [k, d] : w->data)
    if (k == kind) return d.get();
  return nullptr;
}

// Replaces, adds or, with null data, removes the entry of this kind. If the window does not exist,
// the data is freed on return and the result is null.
void* platform::win::detail::StoreWindowData(HWND hwnd, const void* kind, DataPtr data) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  auto it =
      std::find_if(w->data.begin(), w->data.end(), [kind](auto& e) { return e.first == kind; });
  void* stored = data.get();
  // What goes is freed once the record is whole again: its destructor may
  // look at the window.
  DataPtr old(nullptr, data.get_deleter());
  if (it == w->data.end()) {
    if (stored) w->data.emplace_back(kind, std::move(data));
  } else if (stored) {
    old = std::exchange(it->second, std::move(data));
  } else {
    old = std::move(it->second);
    w->data.erase(it);
  }
  return stored;
}

bool platform::WindowScreenRects(HWND hwnd, RECT* window, RECT* client) {
  Window* w = Get(hwnd);
  if (!w) return false;
  if (window) *window = WindowScreenRect(w);
  if (client) *client = ClientScreenRect(w);
  return true;
}

// There is one hook at a time; a new one replaces the last, null takes it away, and
// ResetWindowTable clears it.
void platform::SetCreateHook(void (*hook)(HWND, const CREATESTRUCT*)) {
  Windows().createHook = hook;
}
void platform::win::SetNonClientHandler(const NonClientHandler& handler) {
  Windows().nonClient = handler;
}

// A negative limit brings back the default. Classes registered already stay even if they exceed
// the new limit; only further registrations are refused.
void platform::SetClassLimitForTests(int limit) {
  Windows().classLimit = limit < 0 ? WindowTable{}.classLimit : static_cast<std::size_t>(limit);
}
