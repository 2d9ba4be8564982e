// The GDI object table: pens, brushes, fonts, bitmaps and regions behind
// generation-checked handles, the stock objects and the live count.
#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/free_slots_internal.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/internal.h"

namespace platform::gdi {
namespace detail {
namespace {

// Creators fill a slot through Allocate and return a handle holding the slot number plus one in
// its low bits and the slot's generation above them. Calls that take a handle turn it back into an
// Object through Lookup, which yields null for a stale or foreign one, and work on that object in
// place. DeleteObject bumps the generation and queues the slot for reuse. The creators make the
// stock set before their own object, so it is allocated ahead of theirs. Bitmap pixel buffers
// outlive their bitmaps in a small spare list that NewBitmap draws on.
constexpr std::uint32_t kIndexBits = kHandleIndexBits;
constexpr std::uint32_t kIndexMask = kHandleIndexMask;

struct Table {
  std::deque<Object> objects;                       // deque: references stay valid as it grows
  std::vector<Object*> index;                       // objects[i], without the deque's arithmetic
  std::vector<std::vector<COLORREF>> spareBuffers;  // of deleted bitmaps
  // Zero-based slot numbers, one less than the index part of a handle.
  std::vector<std::uint32_t> freeList;
  // Counts objects that are not stock: Allocate adds, DeleteObject and MakeSystemObject subtract.
  int live = 0;
  // Entries that MakeStock does not assign stay null handles.
  std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock{};
  HGDIOBJ defaultBitmap;
  bool stockMade = false;
};

Table& MakeTable() {
  static Table t;
  return t;
}

// Every object call goes through here: a plain pointer test, not the
// guard of a function-local static, on the common path.
Table* g_table = nullptr;
inline Table& T() {
  if (!g_table) g_table = &MakeTable();
  return *g_table;
}

void (*g_objectDeleteHook)(HGDIOBJ) = nullptr;

// Takes a slot from the free list or grows the table, and returns a null handle when neither
// works. The payload is left to the caller; DeleteObject has already cleared the bitmap, region
// and strike of a reused slot.
HGDIOBJ Allocate(Kind kind, bool stock) {
  Table& t = T();
  std::uint32_t index;
  // The callback appends to objects and index together, which keeps index[i] pointing at
  // objects[i].
  if (!platform::TakeFreeSlot(t.freeList, t.objects, kIndexMask, &index,
                              [&] { t.index.push_back(&t.objects.emplace_back()); }))
    return {};
  Object& o = *t.index[index];
  o.kind = kind;
  o.stock = stock;
  o.selectCount = 0;
  if (!stock) ++t.live;
  // Storing index + 1 keeps 0 free to mean no object: slot 0 goes out as 1, and LookupFirst
  // subtracts the one again.
  return HGDIOBJ((std::uint32_t(o.generation) << kIndexBits) | (index + 1));
}

void MakeStock();

}  // namespace

// Null until MakeStock has finished. It points at the vector itself, not at its elements, so it
// stays good when the vector reallocates.
const std::vector<Object*>* g_objectIndex = nullptr;

// Resolves a handle of any kind, making the stock objects first if need be. Null comes back for
// index 0, an index past the table, a free slot, or a generation that differs because the slot was
// reused since.
Object* LookupFirst(HGDIOBJ h) {
  Table& t = T();
  if (!t.stockMade) MakeStock();
  std::uint32_t index = (h.value & kIndexMask);
  if (index == 0 || index > t.index.size()) return nullptr;
  Object& o = *t.index[index - 1];
  if (o.kind == Kind::Free || o.generation != (h.value >> kIndexBits)) return nullptr;
  return &o;
}

// Finds the strike on first use and caches it in the object, so a font that is never realized
// costs no strike lookup. DeleteObject drops the pointer without freeing the strike.
Strike& Realize(Object& font) {
  if (!font.strike) font.strike = &StrikeFor(font.font);
  return *font.strike;
}

namespace {

HGDIOBJ NewPen(const LOGPEN& lp, bool stock) {
  HGDIOBJ h = Allocate(Kind::Pen, stock);
  if (Object* o = h ? &T().objects[(h.value & kIndexMask) - 1] : nullptr) o->pen = lp;
  return h;
}
HGDIOBJ NewBrush(const LOGBRUSH& lb, bool stock) {
  HGDIOBJ h = Allocate(Kind::Brush, stock);
  if (Object* o = h ? &T().objects[(h.value & kIndexMask) - 1] : nullptr) o->brush = lb;
  return h;
}
HGDIOBJ NewFont(const LOGFONT& lf, bool stock) {
  HGDIOBJ h = Allocate(Kind::Font, stock);
  if (Object* o = h ? &T().objects[(h.value & kIndexMask) - 1] : nullptr) {
    o->font = lf;
    // A caller's LOGFONT may fill the whole array with no terminator, so the last character is
    // forced to zero.
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    // Makes Realize look the strike up for this font.
    o->strike = nullptr;
  }
  return h;
}
// Small bitmaps (the system's own glyph bitmaps) never take a spare.
constexpr std::size_t kMinSparePixels = 4096;

// Expects positive sizes; CreateBitmap checks them for outside callers. Below the spare threshold,
// or with no match, the surface is freshly made and filled black.
HGDIOBJ NewBitmap(int w, int h, bool mono, bool stock) {
  HGDIOBJ handle = Allocate(Kind::Bitmap, stock);
  if (!handle) return handle;
  Object& o = T().objects[(handle.value & kIndexMask) - 1];
  o.bitmap = std::make_unique<Bitmap>();
  o.bitmap->mono = mono;
  // A buffer of the same size from a deleted bitmap: its old pixels are
  // never seen, they count as unwritten black.
  const std::size_t n = std::size_t(w) * std::size_t(h);
  // The match is on pixel count, not shape: a spare from a 100 x 50 bitmap (5000 pixels) serves a
  // 50 x 100 one, since width and height are set anew.
  auto& spares = T().spareBuffers;
  for (auto it = spares.begin(); it != spares.end() && n >= kMinSparePixels; ++it)
    if (it->size() == n) {
      Surface& s = o.bitmap->surface;
      s.width = w;
      s.height = h;
      s.pixels = std::move(*it);
      spares.erase(it);
      // Marks the whole bitmap as unwritten, so that Materialize blackens whatever nobody has
      // drawn before the pixels are read. Without this the old picture would show through.
      o.bitmap->unwritten = platform::Region(RECT{0, 0, w, h});
      return handle;
    }
  o.bitmap->surface = Surface(w, h, RGB(0, 0, 0));
  return handle;
}

// Keeps a deleted bitmap's buffer for the next one of its size (a paint
// that builds its picture in a bitmap makes the same one every time).
void KeepBuffer(Bitmap& b) {
  // Buffers from 4096 up to 1048576 pixels (1024 x 1024) are kept, at most four at a time, which
  // bounds the memory held for reuse.
  constexpr std::size_t kMaxPixels = std::size_t(1) << 20, kMaxSpares = 4;
  std::vector<COLORREF>& px = b.surface.pixels;
  if (px.size() < kMinSparePixels || px.size() > kMaxPixels) return;
  auto& spares = T().spareBuffers;
  // The front entry is the oldest, so it makes room.
  if (spares.size() >= kMaxSpares) spares.erase(spares.begin());
  // The bitmap is left without pixels while its width and height still stand, so it must be
  // discarded right after.
  spares.push_back(std::move(px));
}

LOGFONT StockFont(const char* face, int height, int weight, BYTE pitchFamily) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfPitchAndFamily = pitchFamily;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Callers test stockMade first; a second run would allocate another set and orphan the first.
void MakeStock() {
  Table& t = T();
  t.stockMade = true;
  auto solid = [](COLORREF c) { return LOGBRUSH{BS_SOLID, c, 0}; };
  t.stock[WHITE_BRUSH] = NewBrush(solid(RGB(255, 255, 255)), true);
  t.stock[LTGRAY_BRUSH] = NewBrush(solid(RGB(192, 192, 192)), true);
  t.stock[GRAY_BRUSH] = NewBrush(solid(RGB(128, 128, 128)), true);
  t.stock[DKGRAY_BRUSH] = NewBrush(solid(RGB(64, 64, 64)), true);
  t.stock[BLACK_BRUSH] = NewBrush(solid(RGB(0, 0, 0)), true);
  t.stock[NULL_BRUSH] = NewBrush(LOGBRUSH{BS_NULL, 0, 0}, true);
  t.stock[WHITE_PEN] = NewPen(LOGPEN{PS_SOLID, {1, 0}, RGB(255, 255, 255)}, true);
  t.stock[BLACK_PEN] = NewPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)}, true);
  t.stock[NULL_PEN] = NewPen(LOGPEN{PS_NULL, {1, 0}, 0}, true);
  // The system font is a bold variable-pitch face; the ANSI and GUI fonts
  // are the dialog face at 8 points; the fixed fonts a monospaced face.
  t.stock[SYSTEM_FONT] = NewFont(StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS), true);
  // Same handle, not a copy: the aliased fonts share one object and one strike.
  t.stock[DEVICE_DEFAULT_FONT] = t.stock[SYSTEM_FONT];
  t.stock[ANSI_VAR_FONT] =
      NewFont(StockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS), true);
  t.stock[DEFAULT_GUI_FONT] = t.stock[ANSI_VAR_FONT];
  t.stock[ANSI_FIXED_FONT] =
      NewFont(StockFont("Courier", -12, FW_NORMAL, FIXED_PITCH | FF_MODERN), true);
  t.stock[OEM_FIXED_FONT] = t.stock[ANSI_FIXED_FONT];
  t.stock[SYSTEM_FIXED_FONT] = t.stock[ANSI_FIXED_FONT];
  // Being stock, the 1 x 1 monochrome bitmap survives DeleteObject.
  t.defaultBitmap = NewBitmap(1, 1, true, true);
  g_objectIndex = &t.index;
}

}  // namespace

HGDIOBJ DefaultBitmap() {
  if (!T().stockMade) MakeStock();
  return T().defaultBitmap;
}

HGDIOBJ NewBitmapObject(int w, int h, bool mono) {
  if (!T().stockMade) MakeStock();
  return NewBitmap(w, h, mono, false);
}

}  // namespace detail

using namespace detail;

int LiveObjectCount() {
  return T().live;
}

// Holds one hook; a new one replaces the last and null turns it off. It is called just before an
// object is freed, while the handle still resolves, and not for refused or stock deletions.
void SetObjectDeleteHook(void (*hook)(HGDIOBJ)) {
  g_objectDeleteHook = hook;
}

// Turns an ordinary object into a stock one: DeleteObject then reports success but keeps it, and
// it leaves the live count. The stock test makes a second call harmless to that count.
bool MakeSystemObject(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o) return false;
  if (!o->stock) {
    o->stock = true;
    --T().live;
  }
  return true;
}

const Surface* BitmapSurface(HBITMAP bitmap) {
  Object* o = Lookup(bitmap, Kind::Bitmap);
  if (!o) return nullptr;
  // A bitmap on a reused buffer may still hold old pixels; they must be blackened before anyone
  // reads the surface.
  Materialize(*o->bitmap);
  return &o->bitmap->surface;
}

}  // namespace platform::gdi

using namespace platform::gdi;
using namespace platform::gdi::detail;
using platform::Region;

HGDIOBJ GetStockObject(int index) {
  if (!T().stockMade) MakeStock();
  if (index < 0 || index > DEFAULT_GUI_FONT) return {};
  return T().stock[std::size_t(index)];
}

// Frees the object and makes its slot reusable. An object still selected somewhere is refused and
// stays intact.
BOOL DeleteObject(HGDIOBJ h) {
  Object* o = Lookup(h);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects ignore deletion, as classic
  if (o->selectCount > 0) return FALSE;
  if (g_objectDeleteHook) g_objectDeleteHook(h);
  o->kind = Kind::Free;
  // Must come before the reset, which would destroy the buffer to be kept.
  if (o->bitmap) KeepBuffer(*o->bitmap);
  o->bitmap.reset();
  o->region.Clear();
  o->strike = nullptr;
  // Cycles through 1 to 4095 and skips 0: 7 becomes 8, 4095 becomes 1. Old handles to this slot
  // stop matching at once, and one could match again only after 4095 further deletions in the
  // slot.
  o->generation = static_cast<std::uint16_t>(o->generation % 4095 + 1);
  T().freeList.push_back((h.value & kIndexMask) - 1);
  --T().live;
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  Object* o = Lookup(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen:
      return OBJ_PEN;
    case Kind::Brush:
      return OBJ_BRUSH;
    case Kind::Font:
      return OBJ_FONT;
    case Kind::Bitmap:
      return OBJ_BITMAP;
    case Kind::Region:
      return OBJ_REGION;
    case Kind::Free:
      break;
  }
  return 0;
}

// With a null out it returns the full size of the structure; otherwise it copies at most size
// bytes and returns that number, so a short buffer gets a truncated structure. Regions give 0.
int GetObject(HGDIOBJ h, int size, void* out) {
  Object* o = Lookup(h);
  if (!o || size < 0) return 0;
  auto copy = [&](const auto& value) {
    int n = std::min(size, int(sizeof(value)));
    if (out) std::memcpy(out, &value, std::size_t(n));
    return out ? n : int(sizeof(value));
  };
  switch (o->kind) {
    case Kind::Pen:
      return copy(o->pen);
    case Kind::Brush:
      return copy(o->brush);
    case Kind::Font:
      return copy(o->font);
    case Kind::Bitmap: {
      BITMAP bm;
      bm.bmWidth = o->bitmap->surface.width;
      bm.bmHeight = o->bitmap->surface.height;
      bm.bmBitsPixel = o->bitmap->mono ? 1 : 32;
      // Monochrome rows are reported padded to 16 bits: width 17 gives (17 + 15) / 16 = 2 words, 4
      // bytes. This describes the classic layout; the surface itself keeps one COLORREF per pixel.
      bm.bmWidthBytes = o->bitmap->mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
      return copy(bm);
    }
    default:
      return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return {};
  // The one-element array gives the temporary an address; it lives until the call returns, by
  // which time NewPen has copied it.
  return CreatePenIndirect(std::array<LOGPEN, 1>{LOGPEN{UINT(style), {width, 0}, color}}.data());
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return {};
  if (!T().stockMade) MakeStock();
  return HPEN(NewPen(*lp, false));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

// Accepts solid and null brushes; other styles give a null handle.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) return {};
  if (!T().stockMade) MakeStock();
  return HBRUSH(NewBrush(*lb, false));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return {};
  if (!T().stockMade) MakeStock();
  return HFONT(NewFont(*lf, false));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
  // Every other combination of planes and depth is treated as 32-bit colour.
  bool mono = planes * bitsPerPixel == 1;
  HBITMAP h(NewBitmapObject(width, height, mono));
  if (!h || !bits) return h;
  platform::Surface& s = Lookup(h, Kind::Bitmap)->bitmap->surface;
  if (mono) {
    const auto* b = static_cast<const std::uint8_t*>(bits);
    // Source rows are padded to 16 bits, with the leftmost pixel in the highest bit: x = 10 reads
    // byte 1 with mask 0x80 >> 2 = 0x20.
    int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        s.At(x, y) =
            (b[y * stride + x / 8] & (0x80 >> (x % 8))) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  } else {
    // Reads width * height COLORREFs with no padding between rows, so bits must hold that many.
    std::memcpy(s.pixels.data(), bits, s.pixels.size() * sizeof(COLORREF));
  }
  // Left marked, a reused buffer would have the pixels just stored painted black by the next
  // Materialize.
  Lookup(h, Kind::Bitmap)->bitmap->unwritten.Clear();  // every pixel stored above
  return h;
}

namespace {

// The classic small combo-box arrow: a black triangle over a black bar, on
// white, so that SRCAND leaves the face and a black arrow.
HBITMAP MakeComboArrow() {
  static const char* const rows[] = {
      "#######",  //
      ".#####.",  //
      "..###..",  //
      "...#...",  //
      ".......",  //
      "#######",  //
  };
  constexpr int w = 7, h = 6;
  HBITMAP b(NewBitmapObject(w, h, true));
  if (!b) return b;
  // Writing straight to the surface is fine without clearing unwritten: 42 pixels is far below the
  // spare threshold, so the buffer is new. The same holds for the 52 x 13 check boxes.
  platform::Surface& s = Lookup(b, Kind::Bitmap)->bitmap->surface;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.At(x, y) = rows[y][x] == '#' ? RGB(0, 0, 0) : RGB(255, 255, 255);
  return b;
}

// The check boxes of the classic button control: 4 columns (unchecked,
// checked, pressed unchecked, pressed checked) of 13 x 13 colour cells.
HBITMAP MakeCheckBoxes() {
  constexpr int cell = 13;
  HBITMAP b(NewBitmapObject(cell * 4, cell, false));
  if (!b) return b;
  platform::Surface& s = Lookup(b, Kind::Bitmap)->bitmap->surface;
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of the column is checked and bit 1 pressed, so column 3 is both.
    bool checked = i & 1, pressed = i & 2;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        bool frame = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
        // The cross then overrides this on both diagonals for x from 2 to 10, meeting at (6, 6)
        // and leaving a pixel's gap inside the frame.
        COLORREF c = frame ? RGB(0, 0, 0) : pressed ? RGB(192, 192, 192) : RGB(255, 255, 255);
        // The classic cross of a checked box.
        if (checked && !frame && x >= 2 && x <= cell - 3 && (x == y || x == cell - 1 - y))
          c = RGB(0, 0, 0);
        s.At(i * cell + x, y) = c;
      }
  }
  return b;
}

}  // namespace

// Each successful call draws a new bitmap, which the caller has to delete.
HBITMAP LoadBitmap(HINSTANCE instance, UINT id) {
  if (instance) return {};  // programs carry no bitmap resources here
  switch (id) {
    case OBM_COMBO:
      return MakeComboArrow();
    case OBM_CHECKBOXES:
      return MakeCheckBoxes();
    default:
      return {};
  }
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  // Only a number packed into the pointer passes; the pointer is not read as text.
  if (!name || !IS_INTRESOURCE(name)) return {};  // named resources: none here
  return LoadBitmap(instance, UINT(RESOURCE_ID(name)));
}

// ---- Regions ------------------------------------------------------------------------
namespace {

int Complexity(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN NewRegion(Region r) {
  if (!T().stockMade) MakeStock();
  HRGN h(Allocate(Kind::Region, false));
  // If no slot was free the region is dropped and the null handle returned.
  if (h) Lookup(h, Kind::Region)->region = std::move(r);
  return h;
}

RECT Normalized(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return {l, t, r, b};
}

}  // namespace

// Corners may come in any order: (10, 5, 2, 20) covers x 2 to 10 and y 5 to 20. A rectangle
// without area still yields a valid handle, to an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  RECT r = Normalized(left, top, right, bottom);
  return NewRegion(r.Empty() ? Region() : Region(r));
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
  if (!rect) return {};
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return {};
  return NewRegion(PolygonInterior(pts, count, fillMode));
}

// Changes r in place, so RGN_DIFF leaves r less other. RGN_COPY counts as unknown here, since
// CombineRgn handles it beforehand; an unknown mode returns false with r untouched.
bool platform::gdi::detail::CombineRegion(Region& r, const Region& other, int mode) {
  // A switch, not a table of member pointers: GCC 12 without optimisation
  // and with -fsanitize=undefined indexes such a table wrongly (the asan
  // preset read past it).
  switch (mode) {
    case RGN_AND:
      r.Intersect(other);
      return true;
    case RGN_OR:
      r.Union(other);
      return true;
    case RGN_XOR:
      r.Xor(other);
      return true;
    case RGN_DIFF:
      r.Subtract(other);
      return true;
    default:
      return false;
  }
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Object* d = Lookup(dest, Kind::Region);
  Object* a = Lookup(src1, Kind::Region);
  if (!d || !a) return ERROR;
  // A copy ignores src2, which may therefore be null or invalid.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return Complexity(d->region);
  }
  Object* b = Lookup(src2, Kind::Region);
  if (!b) return ERROR;
  // Working on a copy lets dest be the same region as either source, and leaves dest unchanged
  // when the mode is unknown.
  Region r = a->region;
  if (!CombineRegion(r, b->region, mode)) return ERROR;
  d->region = std::move(r);
  return Complexity(d->region);
}

// Points into the table, not at a copy: later changes through the handle show, and deletion
// empties the region.
const platform::Region* platform::gdi::RegionOf(HRGN rgn) {
  Object* o = Lookup(rgn, Kind::Region);
  return o ? &o->region : nullptr;
}

// An invalid handle compares unequal, even to itself.
BOOL EqualRgn(HRGN a, HRGN b) {
  Object* x = Lookup(a, Kind::Region);
  Object* y = Lookup(b, Kind::Region);
  return x && y && x->region.SameAs(y->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Object* o = Lookup(region, Kind::Region);
  return o && o->region.Contains(x, y);
}

BOOL RectInRegion(HRGN region, LPCRECT rect) {
  Object* o = Lookup(region, Kind::Region);
  return o && rect && o->region.Intersects(*rect);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Object* o = Lookup(region, Kind::Region);
  if (!o) return ERROR;
  o->region.Offset(dx, dy);
  return Complexity(o->region);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  Object* o = Lookup(region, Kind::Region);
  if (!o || !rect) return ERROR;
  *rect = o->region.IsEmpty() ? RECT{} : o->region.Bounds();
  return Complexity(o->region);
}

// Replaces the contents under the same handle, with corners ordered and empty rectangles treated
// as in CreateRectRgn.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Object* o = Lookup(region, Kind::Region);
  if (!o) return FALSE;
  RECT r = Normalized(left, top, right, bottom);
  o->region = r.Empty() ? Region() : Region(r);
  return TRUE;
}
