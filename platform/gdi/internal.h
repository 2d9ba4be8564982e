// Inside the drawing layer: the object and DC tables, the raster target
// and the font strikes. Nothing outside platform/gdi includes this.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace platform::gdi::detail {

// ---- Fonts ------------------------------------------------------------------
struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // rows above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // one byte per pixel, 1 = ink
  // The ink as whole-pixel masks (all ones = ink), rows padded to a
  // multiple of four, so drawing blends four pixels at a time without a
  // branch on each pixel; and the number of ink pixels.
  std::vector<COLORREF> mask;
  int pitch = 0;
  int ink = 0;
  bool loaded = false;
};

class Strike {
 public:
  // Opens a face at a pixel size (bitmap strikes: the strike nearest it).
  // Returns null when the file cannot be opened.
  static std::unique_ptr<Strike> Open(const std::string& file, int pixelSize, bool syntheticBold);
  ~Strike();

  // ANSI character; cached.
  const Glyph& Get(unsigned char ch) {
    Glyph& g = glyphs_[ch];
    if (!g.loaded) Load(g, ch);
    return g;
  }
  // Its advance alone: of a baked strike from its table, without making the
  // glyph's pixels (an edit control measures every character as it starts).
  int Advance(unsigned char ch) {
    const Glyph& g = glyphs_[ch];
    return g.loaded ? g.advance : AdvanceOfUnloaded(ch);
  }
  int ascent = 0;
  int descent = 0;
  int pixelSize = 0;
  int aveWidth = 0;
  int maxWidth = 0;
  bool bold = false;
  bool syntheticBold = false;
  bool fixedPitch = false;
  std::string family;
  std::string file;

 private:
  Strike() = default;
  void Load(Glyph& g, unsigned char ch);
  int AdvanceOfUnloaded(unsigned char ch);
  void* face_ = nullptr;  // FT_Face
  std::array<Glyph, 256> glyphs_{};
};

// The strike for a logical font (mapper; cached for the process).
Strike& StrikeFor(const LOGFONT& lf);

// ---- Objects ----------------------------------------------------------------
enum class Kind : std::uint8_t { Free, Pen, Brush, Font, Bitmap, Region };

struct Bitmap {
  Surface surface;
  bool mono = false;
  HDC selectedIn{};  // a bitmap is selected into at most one DC
  // Pixels that read as black but are not stored yet: a new bitmap may take
  // the buffer of a deleted one of the same size, and a paint that fills it
  // whole (the usual first step) then never pays for clearing it.
  Region unwritten;
};

// Stores black in a bitmap's unwritten pixels; called before anything
// reads the pixels or draws other than by plain fills.
void Materialize(Bitmap& b);

struct Object {
  Kind kind = Kind::Free;
  std::uint16_t generation = 1;
  bool stock = false;
  int selectCount = 0;  // DCs that have it selected
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
  Strike* strike = nullptr;  // realised on first use
  std::unique_ptr<Bitmap> bitmap;
  Region region;
};

// Combines `other` into `r` as RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF do;
// false, and `r` as it was, for any other mode.
bool CombineRegion(Region& r, const Region& other, int mode);

// Handles are index + 1 in the low bits and a generation above. Lookups
// are inline: every drawing call makes several.
constexpr std::uint32_t kHandleIndexBits = 20;
constexpr std::uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;
// The object table's index; null until the stock objects exist.
extern const std::vector<Object*>* g_objectIndex;
// Makes the stock objects, then looks the handle up.
Object* LookupFirst(HGDIOBJ h);

inline Object* Lookup(HGDIOBJ h) {
  const std::vector<Object*>* v = g_objectIndex;
  if (!v) return LookupFirst(h);
  // Index 0 wraps round to the largest value: one test for both ends.
  const std::uint32_t slot = (h.value & kHandleIndexMask) - 1;
  if (slot >= v->size()) return nullptr;
  Object* o = (*v)[slot];
  if (o->kind == Kind::Free || o->generation != (h.value >> kHandleIndexBits)) return nullptr;
  return o;
}
inline Object* Lookup(HGDIOBJ h, Kind kind) {
  Object* o = Lookup(h);
  return o && o->kind == kind ? o : nullptr;
}
Strike& Realize(Object& font);

// ---- Device contexts -------------------------------------------------------------
struct DCState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int fillMode = ALTERNATE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT pos{};
  POINT viewportOrg{};
  POINT windowOrg{};
  std::optional<Region> userClip;  // device coordinates
};

struct DC {
  bool inUse = false;
  std::uint16_t generation = 1;
  bool screen = false;
  POINT screenOrigin{};  // screen DCs: device (0,0) on the screen
  Region systemClip;     // device coordinates (screen DCs)
  DCState s;
  std::vector<DCState> saved;
  // Effective clip in device coordinates: system clip, user clip and the
  // target's bounds. Rebuilt when any of them changes.
  std::vector<RECT> clip;
  RECT clipBounds{};
  bool clipDirty = true;
  // What the target was when the clip was last built: the surface and the
  // bitmap change only with a selection, which rebuilds the clip.
  Surface* targetSurface = nullptr;
  Bitmap* targetBitmap = nullptr;
  POINT targetOrigin{};
  bool targetMono = false;
};

// The DC table's index; null until the first DC is made.
extern const std::vector<DC*>* g_dcIndex;
inline DC* LookupDC(HDC h) {
  const std::vector<DC*>* v = g_dcIndex;
  const std::uint32_t slot = (h.value & kHandleIndexMask) - 1;  // 0 wraps round, as above
  if (!v || slot >= v->size()) return nullptr;
  DC* dc = (*v)[slot];
  if (!dc->inUse || dc->generation != (h.value >> kHandleIndexBits)) return nullptr;
  return dc;
}

// Where pixels go: a surface, the offset from device to surface
// coordinates and the clip rectangles in device coordinates.
struct Target {
  Surface* surface = nullptr;
  int ox = 0;
  int oy = 0;
  bool mono = false;
  const std::vector<RECT>* clip = nullptr;
  RECT bounds{};  // of the clip
  // Set by TargetForFill while the bitmap has unwritten pixels: plain fills
  // take what they cover off its unwritten region.
  Bitmap* lazy = nullptr;
};

// The target of a DC with its clip up to date; surface null when the DC
// has nothing to draw on.
Target TargetOf(DC& dc);
// The same for a call that only stores whole rectangles of one colour
// through FillRectRaw (no reads, no other primitives).
Target TargetForFill(DC& dc);
void InvalidateClip(DC& dc);

// Colour as stored on the target (monochrome targets hold black or white).
COLORREF ToTarget(const Target& t, COLORREF c);

// Device <-> logical.
inline POINT ToDevice(const DC& dc, int x, int y) {
  return {x - dc.s.windowOrg.x + dc.s.viewportOrg.x, y - dc.s.windowOrg.y + dc.s.viewportOrg.y};
}
inline RECT ToDevice(const DC& dc, const RECT& r) {
  int dx = dc.s.viewportOrg.x - dc.s.windowOrg.x, dy = dc.s.viewportOrg.y - dc.s.windowOrg.y;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// ---- Raster primitives (device coordinates) -----------------------------------------
void FillRectRaw(const Target& t, const RECT& r, COLORREF targetColor);
void InvertRectRaw(const Target& t, const RECT& r);
void PlotPixel(const Target& t, int x, int y, COLORREF targetColor);
// Applies a pen's binary raster operation to one pixel.
void PenPixel(const Target& t, int x, int y, COLORREF targetColor, int rop2);
// A one-pixel line from a to b, b left out.
void LineRaw(const Target& t, POINT a, POINT b, COLORREF targetColor, int rop2);
void FillRegionRaw(const Target& t, const Region& rgn, COLORREF targetColor);
// The pixels of a polygon's interior, sampled at the integer points: a
// pixel is inside when its point is, points on a left or top edge count,
// on a right or bottom edge they do not (so the pen outline completes it).
Region PolygonInterior(const POINT* pts, int count, int fillMode);
// A glyph's ink at (x, y) = top-left of its bitmap, limited to 'limit'.
void GlyphRaw(const Target& t, const Glyph& g, int x, int y, COLORREF targetColor,
              const RECT* limit);
// A glyph of a run with the top-left of its bitmap (left uninitialised:
// runs are collected in arrays on the stack).
struct PlacedGlyph {
  const Glyph* glyph;
  int x;
  int y;
};
// A run of glyphs as n GlyphRaw calls would draw it.
void GlyphRunRaw(const Target& t, const PlacedGlyph* run, int n, COLORREF targetColor,
                 const RECT* limit);

}  // namespace platform::gdi::detail
