// Device contexts: the table, screen and memory DCs, selected objects,
// attributes, origins and clipping.
#include <algorithm>
#include <deque>
#include <utility>

#include "platform/free_slots_internal.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/internal.h"

namespace platform::gdi::detail {
HGDIOBJ DefaultBitmap();
}

namespace platform::gdi {
namespace detail {

// Null until the table is first used, then the address of the static table's own vector, so it
// stays valid while that vector grows.
const std::vector<DC*>* g_dcIndex = nullptr;

namespace {

// A DC handle holds the slot index plus one in the low bits and the slot's generation above them.
constexpr std::uint32_t kIndexBits = kHandleIndexBits;
constexpr std::uint32_t kIndexMask = kHandleIndexMask;

// Slots are not removed from the table: a freed DC stays in dcs with inUse false, and its index
// goes to freeList for the next AllocateDC. A deque keeps its elements in place when it grows at
// the end, so the pointers in index, and a DC& held by a caller, survive the creation of further
// DCs. dcs and index must grow together.
struct DCTable {
  std::deque<DC> dcs;
  std::vector<DC*> index;  // dcs[i], without the deque's arithmetic
  std::vector<std::uint32_t> freeList;
  int live = 0;
};

DCTable& MakeDCTable() {
  static DCTable t;
  g_dcIndex = &t.index;
  return t;
}

DCTable* g_dcTable = nullptr;
// The table is built on the first call; later calls only test a plain pointer.
inline DCTable& D() {
  if (!g_dcTable) g_dcTable = &MakeDCTable();
  return *g_dcTable;
}

void (*g_dcReleaseHook)(HDC) = nullptr;

// Moves the slot's reference to h, whose object (looked up already) is o.
void Select(HGDIOBJ h, Object* o, HGDIOBJ* slot) {
  // The old object may be gone or the slot empty; then there is no count to take down. The caller
  // must have checked that o is not null.
  if (Object* old = Lookup(*slot)) --old->selectCount;
  *slot = h;
  ++o->selectCount;
}

// Puts h (object o) into a typed slot of a DC and returns what the slot held.
template <class H>
HGDIOBJ SelectInto(HGDIOBJ h, Object* o, H* member) {
  // The typed handle is copied to a plain HGDIOBJ, since Select works on that type, and converted
  // back once the counts have moved.
  const HGDIOBJ prev = *member;
  if (prev == h) return prev;  // its count would go down and up again
  HGDIOBJ slot = prev;
  Select(h, o, &slot);
  *member = H(slot);
  return prev;
}

// Overwrites the state without releasing what it held, so it is only for a DC whose references are
// already gone, such as a slot fresh from AllocateDC. The three stock objects are counted like
// other selections, which lets ReleaseState treat them all alike. The bitmap stays null: a screen
// DC has none, and NewMemoryDC puts in its own.
void ResetState(DC& dc) {
  dc.s = DCState{};
  dc.s.pen = HPEN(GetStockObject(BLACK_PEN));
  dc.s.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
  dc.s.font = HFONT(GetStockObject(SYSTEM_FONT));
  dc.s.bitmap = HBITMAP();
  for (HGDIOBJ h : {HGDIOBJ(dc.s.pen), HGDIOBJ(dc.s.brush), HGDIOBJ(dc.s.font)})
    if (Object* o = Lookup(h)) ++o->selectCount;
}

// Gives up one reference for each object the state names, but leaves the handles in place, so the
// caller must overwrite or drop the state afterwards or the counts would go down twice. A bitmap's
// selectedIn is cleared only when it names this DC, because another DC may hold the bitmap by now.
void ReleaseState(DCState& s, HDC self) {
  for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.bitmap)})
    if (Object* o = Lookup(h)) {
      --o->selectCount;
      if (o->kind == Kind::Bitmap && o->bitmap->selectedIn == self) o->bitmap->selectedIn = HDC();
    }
}

// Counts the objects of a copied state once more, to be paid back by a ReleaseState on that copy.
// It leaves selectedIn alone, as the bitmap is still in the same DC.
void AddRefState(const DCState& s) {
  for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.bitmap)})
    if (Object* o = Lookup(h)) ++o->selectCount;
}

// Returns a null handle when the table is full. The slot may be a reused one, so the caller must
// set screen, the origin, the system clip and the state itself; only the saved stack and the clip
// cache are reset here.
HDC AllocateDC() {
  DCTable& t = D();
  std::uint32_t index;
  // The limit is kIndexMask because index + 1 has to fit in the index bits: the last index handed
  // out is kIndexMask - 1.
  if (!platform::TakeFreeSlot(t.freeList, t.dcs, kIndexMask, &index,
                              [&] { t.index.push_back(&t.dcs.emplace_back()); }))
    return {};
  DC& dc = *t.index[index];
  dc.inUse = true;
  dc.saved.clear();
  dc.clipDirty = true;
  ++t.live;
  // With the index stored plus one, the first slot gives low bits of 1, so no live DC has a handle
  // with zero index bits.
  return HDC((std::uint32_t(dc.generation) << kIndexBits) | (index + 1));
}

void FreeDC(HDC h) {
  DC* dc = LookupDC(h);
  if (!dc) return;
  // The hook runs first, while the handle still resolves and the selected objects are still in
  // place.
  if (g_dcReleaseHook) g_dcReleaseHook(h);
  ReleaseState(dc->s, h);
  // Each saved level took its own references in SaveDC, so each must be released as well as the
  // current state.
  for (DCState& s : dc->saved) ReleaseState(s, h);
  dc->saved.clear();
  dc->s = DCState{};
  dc->systemClip.Clear();
  dc->clip.clear();
  dc->inUse = false;
  // The generation runs from 1 to 4095 and then back to 1, skipping 0: 4094 becomes 4095, and 4095
  // % 4095 + 1 is 1. Changing it here is what makes old copies of the handle stale once the slot
  // is reused.
  dc->generation = static_cast<std::uint16_t>(dc->generation % 4095 + 1);
  D().freeList.push_back((h.value & kIndexMask) - 1);
  --D().live;
}

int Complexity(const std::vector<RECT>& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The region the user clip starts from when a DC has none: everything.
Region Everything() {
  // The bounds stop at 2^28 rather than at the limits of int, so the region's width of 2^29 still
  // fits in 32 bits and there is room to offset it.
  return Region(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
}

}  // namespace

// Has to follow each change to what TargetImpl caches: the user clip, the system clip, the screen
// origin or the selected bitmap. Viewport and window origins don't need it, because the cached
// clip is in device coordinates.
void InvalidateClip(DC& dc) {
  dc.clipDirty = true;
}

namespace {
// Finds the surface a DC draws on, its offset and its clip. The result is cached in the DC until
// clipDirty is set. The returned clip points into the DC, so it changes with the next rebuild. For
// a fill, a bitmap with unwritten pixels is handed over in lazy for the caller to deal with; for
// other uses Materialize settles those pixels first.
Target TargetImpl(DC& dc, bool forFill) {
  Target t;
  if (!dc.clipDirty) {
    // Every drawing call asks: the same target as the last, but for the
    // bitmap's unwritten pixels, which fills and draws change.
    t.surface = dc.targetSurface;
    t.ox = dc.targetOrigin.x;
    t.oy = dc.targetOrigin.y;
    t.mono = dc.targetMono;
    if (Bitmap* b = dc.targetBitmap; b && !b->unwritten.IsEmpty()) {
      if (forFill)
        t.lazy = b;
      else
        Materialize(*b);
    }
    t.clip = &dc.clip;
    t.bounds = dc.clipBounds;
    return t;
  }
  // Without a screen or a live bitmap the surface stays null, and the clip below comes out empty.
  Bitmap* bitmap = nullptr;
  if (dc.screen) {
    t.surface = &ScreenSurface();
    t.ox = dc.screenOrigin.x;
    t.oy = dc.screenOrigin.y;
  } else if (Object* o = Lookup(dc.s.bitmap, Kind::Bitmap)) {
    Bitmap& b = *o->bitmap;
    bitmap = &b;
    t.surface = &b.surface;
    t.mono = b.mono;
    if (!b.unwritten.IsEmpty()) {
      if (forFill)
        t.lazy = &b;
      else
        Materialize(b);
    }
  }
  {
    // The whole surface in device coordinates, which are surface coordinates less the origin. On a
    // 640 by 480 screen with the origin at (100, 50) this is (-100, -50, 540, 430).
    const RECT all =
        t.surface ? RECT{-t.ox, -t.oy, t.surface->width - t.ox, t.surface->height - t.oy} : RECT{};
    const RECT system = dc.screen ? dc.systemClip.Bounds() : all;
    if (!t.surface || all.Empty() || (dc.screen && dc.systemClip.IsEmpty())) {
      dc.clip.clear();
    } else if (!dc.s.userClip && !dc.screen) {
      // Most DCs clip to their surface alone: no region work.
      dc.clip.assign(1, all);
    } else if (!dc.s.userClip && system.left >= all.left && system.top >= all.top &&
               system.right <= all.right && system.bottom <= all.bottom) {
      // The system clip lies wholly inside the surface and there is no user clip, so its
      // rectangles are already the answer.
      dc.clip.assign(dc.systemClip.Rects().begin(), dc.systemClip.Rects().end());
    } else {
      // The general case intersects surface, system clip and user clip, so a user clip can narrow
      // the visible area but not widen it.
      Region r(all);
      if (dc.screen) r.Intersect(dc.systemClip);
      if (dc.s.userClip) r.Intersect(*dc.s.userClip);
      dc.clip = r.Rects();
    }
    if (dc.clip.empty()) {
      dc.clipBounds = RECT{};
    } else {
      // Banded: the first rectangle is topmost, the last bottommost.
      RECT b{dc.clip.front().left, dc.clip.front().top, dc.clip.front().right,
             dc.clip.back().bottom};
      // Left and right need a look at each rectangle, as bands differ in extent: (0, 0, 10, 5) and
      // (20, 5, 30, 9) give bounds of (0, 0, 30, 9).
      for (const RECT& c : dc.clip) {
        b.left = std::min(b.left, c.left);
        b.right = std::max(b.right, c.right);
      }
      dc.clipBounds = b;
    }
    dc.targetSurface = t.surface;
    // Kept so that the cached path can check for unwritten pixels without a lookup; it is valid
    // only while this bitmap stays selected, which is why selecting or restoring one invalidates
    // the clip.
    dc.targetBitmap = bitmap;
    dc.targetOrigin = POINT{t.ox, t.oy};
    dc.targetMono = t.mono;
    dc.clipDirty = false;
  }
  t.clip = &dc.clip;
  t.bounds = dc.clipBounds;
  return t;
}
}  // namespace

Target TargetOf(DC& dc) {
  return TargetImpl(dc, false);
}

Target TargetForFill(DC& dc) {
  return TargetImpl(dc, true);
}

// The top byte is dropped first. A colour for a monochrome target becomes black or white by its
// weighted brightness.
COLORREF ToTarget(const Target& t, COLORREF c) {
  c &= 0x00FFFFFF;
  if (!t.mono) return c;
  int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
  // The weights add up to 100, so white scores 25500 and the threshold is half of that. Grey 128
  // scores 12800 and turns white, grey 127 scores 12700 and turns black; pure green (15045) turns
  // white, pure red (7650) black.
  return lum >= 12750 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// ResetState leaves the bitmap slot null, so the default bitmap is put in and counted by hand
// afterwards. Its selectedIn is not set, since many memory DCs hold this bitmap at the same time.
HDC NewMemoryDC() {
  HDC h = AllocateDC();
  if (!h) return h;
  DC& dc = *LookupDC(h);
  dc.screen = false;
  dc.screenOrigin = {};
  dc.systemClip.Clear();
  ResetState(dc);
  dc.s.bitmap = HBITMAP(DefaultBitmap());
  if (Object* o = Lookup(dc.s.bitmap)) ++o->selectCount;
  return h;
}

}  // namespace detail

using namespace detail;

HDC CreateScreenDC(POINT originOnScreen, const Region& clipOnScreen) {
  HDC h = AllocateDC();
  if (!h) return h;
  DC& dc = *LookupDC(h);
  dc.screen = true;
  ResetState(dc);
  // Sets the origin and system clip, which AllocateDC leaves as they were. It refuses a DC that is
  // not a screen one, so the screen flag has to be set before.
  SetScreenDCClip(h, originOnScreen, clipOnScreen);
  return h;
}

void DestroyScreenDC(HDC h) {
  DC* dc = LookupDC(h);
  if (dc && dc->screen) FreeDC(h);
}

bool SetScreenDCClip(HDC h, POINT originOnScreen, const Region& clipOnScreen) {
  DC* dc = LookupDC(h);
  if (!dc || !dc->screen) return false;
  dc->screenOrigin = originOnScreen;
  dc->systemClip = clipOnScreen;
  // The clip is stored relative to the DC's origin: with the origin at (100, 50), a screen
  // rectangle (120, 60, 200, 90) is kept as (20, 10, 100, 40). ScreenDCClip adds the origin back.
  dc->systemClip.Offset(-originOnScreen.x, -originOnScreen.y);
  InvalidateClip(*dc);
  return true;
}

Region ScreenDCClip(HDC h) {
  DC* dc = LookupDC(h);
  if (!dc || !dc->screen) return {};
  Region r = dc->systemClip;
  r.Offset(dc->screenOrigin.x, dc->screenOrigin.y);
  return r;
}

// Replaces the previous hook; null turns it off.
void SetDCReleaseHook(void (*hook)(HDC)) {
  g_dcReleaseHook = hook;
}

int LiveDCCount() {
  return D().live;
}

bool IsScreenDC(HDC h) {
  DC* dc = LookupDC(h);
  return dc && dc->screen;
}

}  // namespace platform::gdi

using namespace platform::gdi;
using namespace platform::gdi::detail;
using platform::Region;

// The given DC is only checked for being live, and null is accepted. Nothing is copied from it:
// the new DC starts with the default bitmap and attributes.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !LookupDC(hdc)) return {};
  return NewMemoryDC();
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = LookupDC(hdc);
  if (!dc || dc->screen) return FALSE;  // screen DCs go back through ReleaseDC/EndPaint
  FreeDC(hdc);
  return TRUE;
}

// Returns the new depth of the stack, which is the level to pass to RestoreDC to come back to this
// state, or 0 on failure.
int SaveDC(HDC hdc) {
  DC* dc = LookupDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  AddRefState(dc->s);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // A negative number counts back from the top: with three saved levels, -1 means level 3 and -3
  // means level 1. A positive one is the level itself, and 0 is rejected below.
  int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return FALSE;
  // A bitmap restored into a memory DC must not be selected elsewhere now.
  while (int(dc->saved.size()) > level) {
    ReleaseState(dc->saved.back(), hdc);
    dc->saved.pop_back();
  }
  // The saved state is taken out before the current one is released, and is not counted again: the
  // references SaveDC added now belong to the current state.
  DCState restored = std::move(dc->saved.back());
  dc->saved.pop_back();
  ReleaseState(dc->s, hdc);
  dc->s = std::move(restored);  // its references move with it
  // The ReleaseState calls above may have cleared this mark if the same bitmap was selected
  // before, so it is set again after them.
  if (Object* o = Lookup(dc->s.bitmap, Kind::Bitmap)) o->bitmap->selectedIn = hdc;
  InvalidateClip(*dc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DC* dc = LookupDC(hdc);
  const platform::Surface& screen = platform::ScreenSurface();
  bool monoMem = false;
  if (dc && !dc->screen)
    if (Object* o = Lookup(dc->s.bitmap, Kind::Bitmap)) monoMem = o->bitmap->mono;
  switch (index) {
    case DRIVERVERSION:
      return 0x030A;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return screen.width;
    case VERTRES:
      return screen.height;
    case HORZSIZE:
      // Millimetres from pixels at 25.4 mm to the inch, kept in integers by scaling both sides by
      // ten: 960 pixels at 96 dpi give 960 * 254 / 960 = 254.
      return screen.width * 254 / (kScreenDpi * 10);
    case VERTSIZE:
      return screen.height * 254 / (kScreenDpi * 10);
    case BITSPIXEL:
      return monoMem ? 1 : 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case NUMFONTS:
      return 0;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    case SIZEPALETTE:
      return 0;
    case RASTERCAPS:
      return RC_BITBLT;
    default:
      return 0;
  }
}

// ---- Selection ------------------------------------------------------------------------
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(obj);
  if (!dc || !o) return {};
  HGDIOBJ prev;
  switch (o->kind) {
    case Kind::Pen:
      return SelectInto(obj, o, &dc->s.pen);
    case Kind::Brush:
      return SelectInto(obj, o, &dc->s.brush);
    case Kind::Font:
      return SelectInto(obj, o, &dc->s.font);
    case Kind::Bitmap: {
      if (dc->screen) return {};  // only memory DCs hold bitmaps
      Bitmap& b = *o->bitmap;
      // A bitmap can be in one memory DC at a time, except for stock ones, which are shared and so
      // don't carry the selectedIn mark set below.
      if (!o->stock && b.selectedIn && b.selectedIn != hdc) return {};
      HGDIOBJ slot = dc->s.bitmap;
      prev = slot;
      if (Object* old = Lookup(slot, Kind::Bitmap); old && old->bitmap->selectedIn == hdc)
        old->bitmap->selectedIn = HDC();
      Select(obj, o, &slot);
      dc->s.bitmap = HBITMAP(slot);
      if (!o->stock) b.selectedIn = hdc;
      // Selecting a bitmap resets the clip to the bitmap, as classic.
      dc->s.userClip.reset();
      InvalidateClip(*dc);
      return prev;
    }
    case Kind::Region: {
      // A region is not held by the DC, so there is no previous object to return; the handle
      // carries the clip's complexity code instead.
      int r = SelectClipRgn(hdc, HRGN(obj));
      return HGDIOBJ(r);
    }
    case Kind::Free:
      break;
  }
  return {};
}

HPEN SelectObject(HDC hdc, HPEN pen) {
  return HPEN(SelectObject(hdc, HGDIOBJ(pen)));
}
HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  return HBRUSH(SelectObject(hdc, HGDIOBJ(brush)));
}
HFONT SelectObject(HDC hdc, HFONT font) {
  return HFONT(SelectObject(hdc, HGDIOBJ(font)));
}
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  return HBITMAP(SelectObject(hdc, HGDIOBJ(bitmap)));
}
int SelectObject(HDC hdc, HRGN region) {
  return SelectClipRgn(hdc, region);
}

// Returns the handle without counting it, so it is only good as long as the object lives.
HGDIOBJ GetCurrentObject(HDC hdc, UINT objType) {
  DC* dc = LookupDC(hdc);
  if (!dc) return {};
  switch (objType) {
    case OBJ_PEN:
      return dc->s.pen;
    case OBJ_BRUSH:
      return dc->s.brush;
    case OBJ_FONT:
      return dc->s.font;
    case OBJ_BITMAP:
      return dc->s.bitmap;
    default:
      return {};
  }
}

BOOL GetDCOrgEx(HDC hdc, POINT* out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->screen ? dc->screenOrigin : POINT{};
  return TRUE;
}

// ---- Attributes -------------------------------------------------------------------------
#define KV_DC_ATTR(Type, Set, Get, field, fail) \
  Type Set(HDC hdc, Type value) {               \
    DC* dc = LookupDC(hdc);                     \
    if (!dc) return fail;                       \
    Type prev = dc->s.field;                    \
    dc->s.field = value;                        \
    return prev;                                \
  }                                             \
  Type Get(HDC hdc) {                           \
    DC* dc = LookupDC(hdc);                     \
    return dc ? dc->s.field : fail;             \
  }

// The setters take the value unchecked and return the one before. For the text alignment a result
// of 0 is also the default left and top alignment, so it does not by itself prove a failure.
KV_DC_ATTR(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
KV_DC_ATTR(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
KV_DC_ATTR(UINT, SetTextAlign, GetTextAlign, textAlign, 0u)
#undef KV_DC_ATTR

int SetBkMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(dc->s.bkMode, mode);
}
int GetBkMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->s.bkMode : 0;
}
int SetPolyFillMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->s.fillMode, mode);
}
int GetPolyFillMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->s.fillMode : 0;
}
int SetROP2(HDC hdc, int rop2) {
  DC* dc = LookupDC(hdc);
  // The valid modes start at 1, which leaves 0 free to report failure.
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return std::exchange(dc->s.rop2, rop2);
}
int GetROP2(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->s.rop2 : 0;
}
int SetMapMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || mode != MM_TEXT) return 0;  // the text mode is the only one here
  return MM_TEXT;
}
int GetMapMode(HDC hdc) {
  return LookupDC(hdc) ? MM_TEXT : 0;
}

// ---- Origins ---------------------------------------------------------------------------
namespace {
// Each coordinate keeps only its low 16 bits, x in the low word: (-1, 2) packs to 0x0002FFFF. The
// Ex functions return full coordinates.
DWORD Pack(POINT p) {
  return MAKELONG(WORD(p.x), WORD(p.y));
}

// Shared by the set and offset calls; the member pointer picks the origin. The old value goes to
// prev before the change, and prev may be null. Offsetting (10, 10) by (5, -3) gives (15, 7).
BOOL SetOrg(HDC hdc, POINT DCState::*field, int x, int y, POINT* prev, bool relative) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  POINT& org = dc->s.*field;
  if (prev) *prev = org;
  org = relative ? POINT{org.x + x, org.y + y} : POINT{x, y};
  return TRUE;
}
}  // namespace

DWORD SetViewportOrg(HDC hdc, int x, int y) {
  POINT prev{};
  return SetOrg(hdc, &DCState::viewportOrg, x, y, &prev, false) ? Pack(prev) : 0;
}
DWORD SetWindowOrg(HDC hdc, int x, int y) {
  POINT prev{};
  return SetOrg(hdc, &DCState::windowOrg, x, y, &prev, false) ? Pack(prev) : 0;
}
DWORD GetViewportOrg(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? Pack(dc->s.viewportOrg) : 0;
}
DWORD GetWindowOrg(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? Pack(dc->s.windowOrg) : 0;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* prev) {
  return SetOrg(hdc, &DCState::viewportOrg, x, y, prev, false);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* prev) {
  return SetOrg(hdc, &DCState::windowOrg, x, y, prev, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* prev) {
  return SetOrg(hdc, &DCState::viewportOrg, dx, dy, prev, true);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* prev) {
  return SetOrg(hdc, &DCState::windowOrg, dx, dy, prev, true);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.viewportOrg;
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, POINT* out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.windowOrg;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = ToDevice(*dc, pts[i].x, pts[i].y);
  return TRUE;
}

// Takes off the viewport origin and adds the window origin: with the viewport at (10, 20) and the
// window at (3, 4), device point (10, 20) becomes (3, 4). A null array is accepted when the count
// is not positive.
BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i)
    pts[i] = {pts[i].x - dc->s.viewportOrg.x + dc->s.windowOrg.x,
              pts[i].y - dc->s.viewportOrg.y + dc->s.windowOrg.y};
  return TRUE;
}

// ---- Clipping ------------------------------------------------------------------------------
int SelectClipRgn(HDC hdc, HRGN region) {
  return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

// Regions are taken in device coordinates, unlike the rectangles of IntersectClipRect. A null
// region with RGN_COPY removes the user clip; a stale handle, or null with another mode, is an
// error that changes nothing.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  Object* o = Lookup(region, Kind::Region);
  if (!o) {
    if (region || mode != RGN_COPY) return ERROR;
    dc->s.userClip.reset();
  } else if (mode == RGN_COPY) {
    dc->s.userClip = o->region;
  } else {
    // The modes combine into a copy, so a failed CombineRegion leaves the DC's clip as it was.
    Region cur = dc->s.userClip ? *dc->s.userClip : Everything();
    if (!CombineRegion(cur, o->region, mode)) return ERROR;
    dc->s.userClip = std::move(cur);
  }
  InvalidateClip(*dc);
  // Rebuilds the clip now, since the result describes the final clip after the surface and system
  // clip have been applied, not the user clip alone.
  TargetOf(*dc);
  return Complexity(dc->clip);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  RECT r = ToDevice(*dc, RECT{left, top, right, bottom});
  Region cur = dc->s.userClip ? *dc->s.userClip : Everything();
  cur.Intersect(r);
  dc->s.userClip = std::move(cur);
  InvalidateClip(*dc);
  TargetOf(*dc);
  return Complexity(dc->clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  RECT r = ToDevice(*dc, RECT{left, top, right, bottom});
  Region cur = dc->s.userClip ? *dc->s.userClip : Everything();
  if (!r.Empty()) cur.Subtract(r);
  dc->s.userClip = std::move(cur);
  InvalidateClip(*dc);
  TargetOf(*dc);
  return Complexity(dc->clip);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // Only the user clip moves. Without one there is nothing to shift, and the call just reports the
  // current complexity.
  if (dc->s.userClip) dc->s.userClip->Offset(dx, dy);
  InvalidateClip(*dc);
  TargetOf(*dc);
  return Complexity(dc->clip);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect) return ERROR;
  TargetOf(*dc);
  RECT b = dc->clipBounds;
  // The clip is in device coordinates and the caller expects logical ones, so the bounds are
  // shifted as in DPtoLP.
  int dx = dc->s.windowOrg.x - dc->s.viewportOrg.x, dy = dc->s.windowOrg.y - dc->s.viewportOrg.y;
  *rect = dc->clip.empty() ? RECT{} : RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  return Complexity(dc->clip);
}

// Copies out the user clip alone, in device coordinates. A result of 0 means the DC has none and
// leaves dest unchanged; -1 means a bad handle.
int GetClipRgn(HDC hdc, HRGN dest) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(dest, Kind::Region);
  if (!dc || !o) return -1;
  if (!dc->s.userClip) return 0;
  o->region = *dc->s.userClip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  TargetOf(*dc);
  POINT p = ToDevice(*dc, x, y);
  // Right and bottom edges are outside: in (0, 0, 10, 10) the point (9, 9) is visible and (10, 9)
  // is not.
  for (const RECT& r : dc->clip)
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC hdc, LPCRECT rect) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect) return FALSE;
  TargetOf(*dc);
  RECT d = ToDevice(*dc, *rect);
  // Tested against each clip rectangle rather than the bounds, so a rectangle lying in a gap of
  // the clip counts as hidden.
  for (const RECT& r : dc->clip)
    if (!platform::IntersectRects(r, d).Empty()) return TRUE;
  return FALSE;
}
