// The rasteriser: spans clipped per clip rectangle, lines with the end
// point left out, rectangles, polygons, pixels and block transfers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "platform/gdi/internal.h"

namespace platform::gdi::detail {

namespace {

inline void Count(const Target& t, const RECT& devRect, std::uint64_t n) {
  t.surface->pixelsWritten += n;
  t.surface->MarkDirty(
      RECT{devRect.left + t.ox, devRect.top + t.oy, devRect.right + t.ox, devRect.bottom + t.oy});
}

inline COLORREF* Row(const Target& t, int y) {
  return t.surface->pixels.data() + std::size_t(y + t.oy) * t.surface->width + t.ox;
}

// Stores c in n pixels: eight at a time as one block of constant size,
// which compiles to vector stores, the last block overlapping the tail.
inline void FillSpan(COLORREF* p, std::size_t n, COLORREF c) {
  if (n < 8) {
    for (std::size_t k = 0; k < n; ++k) p[k] = c;
    return;
  }
  const COLORREF block[8] = {c, c, c, c, c, c, c, c};
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) std::memcpy(p + k, block, sizeof block);
  if (k < n) std::memcpy(p + n - 8, block, sizeof block);
}

using FillRowsFn = void (*)(COLORREF* first, std::size_t stride, int rows, std::size_t n,
                            COLORREF c);

void FillRowsPortable(COLORREF* p, std::size_t stride, int rows, std::size_t n, COLORREF c) {
  for (int y = 0; y < rows; ++y, p += stride) FillSpan(p, n, c);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Fills are most of a paint's pixel work; 32-byte stores, aligned in the
// middle of the row, run at about twice the rate of 16-byte ones.
__attribute__((target("avx2"))) void FillRowsAvx2(COLORREF* p, std::size_t stride, int rows,
                                                  std::size_t n, COLORREF c) {
  if (n >= 8 && n <= 32) {
    // A cell's width or less: four overlapping stores a row, no loop (two
    // up to sixteen pixels).
    const __m256i v = _mm256_set1_epi32(int(c));
    const std::size_t mid = n > 16 ? 8 : 0, midEnd = n > 16 ? n - 16 : n - 8;
    for (int y = 0; y < rows; ++y, p += stride) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + mid), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + midEnd), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), v);
    }
  } else if (n >= 8) {
    const __m256i v = _mm256_set1_epi32(int(c));
    for (int y = 0; y < rows; ++y, p += stride) {
      COLORREF* end = p + n;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
      auto* a = reinterpret_cast<COLORREF*>((reinterpret_cast<std::uintptr_t>(p) + 32) &
                                            ~std::uintptr_t(31));
      // Four stores a turn: the loop's own count and branch are a quarter of its work.
      for (; a + 32 <= end; a += 32) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(a + 8), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(a + 16), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(a + 24), v);
      }
      for (; a + 8 <= end; a += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(a), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
    }
  } else if (n >= 4) {
    const __m128i v = _mm_set1_epi32(int(c));
    for (int y = 0; y < rows; ++y, p += stride) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
    }
  } else if (n == 1) {
    // Edges and lines of the 3-D look: a column a pixel or two wide.
    for (int y = 0; y < rows; ++y, p += stride) p[0] = c;
  } else if (n == 2) {
    for (int y = 0; y < rows; ++y, p += stride) p[0] = p[1] = c;
  } else {
    for (int y = 0; y < rows; ++y, p += stride)
      for (std::size_t k = 0; k < n; ++k) p[k] = c;
  }
}
#endif

FillRowsFn ChooseFillRows() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &FillRowsAvx2;
#endif
  return &FillRowsPortable;
}

// Blends a glyph's padded mask rows (pitch a multiple of four) into rows
// of pixels: ink where the mask is set, the pixel as it was elsewhere.
using BlendRowsFn = void (*)(COLORREF* dst, std::size_t stride, const COLORREF* mask, int pitch,
                             int rows, COLORREF c);

void BlendRowsPortable(COLORREF* dst, std::size_t stride, const COLORREF* mask, int pitch, int rows,
                       COLORREF c) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  Lanes ink;
  for (int k = 0; k < 4; ++k) ink[k] = c;
  for (int r = 0; r < rows; ++r, dst += stride, mask += pitch)
    for (int k = 0; k < pitch; k += 4) {
      Lanes mk, d;
      std::memcpy(&mk, mask + k, sizeof mk);
      std::memcpy(&d, dst + k, sizeof d);
      d = (d & ~mk) | (ink & mk);
      std::memcpy(dst + k, &d, sizeof d);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void BlendRowsAvx2(COLORREF* dst, std::size_t stride,
                                                   const COLORREF* mask, int pitch, int rows,
                                                   COLORREF c) {
  const __m256i ink8 = _mm256_set1_epi32(int(c));
  const __m128i ink4 = _mm_set1_epi32(int(c));
  // Most glyphs of the dialog fonts are four or eight pixels of mask wide:
  // one blend a row.
  if (pitch == 8) {
    for (int r = 0; r < rows; ++r, dst += stride, mask += 8) {
      auto* p = reinterpret_cast<__m256i*>(dst);
      const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
      _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), ink8, m));
    }
    return;
  }
  if (pitch == 4) {
    for (int r = 0; r < rows; ++r, dst += stride, mask += 4) {
      auto* p = reinterpret_cast<__m128i*>(dst);
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
      _mm_storeu_si128(p, _mm_blendv_epi8(_mm_loadu_si128(p), ink4, m));
    }
    return;
  }
  for (int r = 0; r < rows; ++r, dst += stride, mask += pitch) {
    int k = 0;
    for (; k + 8 <= pitch; k += 8) {
      auto* p = reinterpret_cast<__m256i*>(dst + k);
      const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + k));
      _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), ink8, m));
    }
    if (k < pitch) {
      auto* p = reinterpret_cast<__m128i*>(dst + k);
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
      _mm_storeu_si128(p, _mm_blendv_epi8(_mm_loadu_si128(p), ink4, m));
    }
  }
}
#endif

BlendRowsFn ChooseBlendRows() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &BlendRowsAvx2;
#endif
  return &BlendRowsPortable;
}

// Fills rows [top, bottom) of columns [left, right) of the target.
inline void FillRows(const Target& t, const RECT& i, COLORREF c) {
  static const FillRowsFn fill = ChooseFillRows();
  fill(Row(t, i.top) + i.left, std::size_t(t.surface->width), i.bottom - i.top,
       std::size_t(i.right - i.left), c);
}

inline bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool Visible(const Target& t, int x, int y) {
  if (!Inside(t.bounds, x, y)) return false;
  for (const RECT& r : *t.clip)
    if (Inside(r, x, y)) return true;
  return false;
}

template <class Fn>
void ForEachClipped(const Target& t, const RECT& r, Fn&& fn) {
  if (!t.surface || r.Empty()) return;
  if (platform::IntersectRects(t.bounds, r).Empty()) return;
  for (const RECT& c : *t.clip) {
    RECT i = platform::IntersectRects(c, r);
    if (!i.Empty()) fn(i);
  }
}

COLORREF Rop2(int rop2, COLORREF pen, COLORREF dst) {
  switch (rop2) {
    case R2_BLACK:
      return 0;
    case R2_NOT:
      return ~dst & 0x00FFFFFF;
    case R2_XORPEN:
      return (pen ^ dst) & 0x00FFFFFF;
    case R2_WHITE:
      return 0x00FFFFFF;
    case 2:
      return ~(pen | dst) & 0x00FFFFFF;  // R2_NOTMERGEPEN
    case 3:
      return (~pen & dst) & 0x00FFFFFF;  // R2_MASKNOTPEN
    case 4:
      return ~pen & 0x00FFFFFF;  // R2_NOTCOPYPEN
    case 5:
      return (pen & ~dst) & 0x00FFFFFF;  // R2_MASKPENNOT
    case 8:
      return ~(pen & dst) & 0x00FFFFFF;  // R2_NOTMASKPEN
    case 9:
      return (pen & dst) & 0x00FFFFFF;  // R2_MASKPEN
    case 10:
      return ~(pen ^ dst) & 0x00FFFFFF;  // R2_NOTXORPEN
    case 11:
      return dst;  // R2_NOP
    case 12:
      return (~pen | dst) & 0x00FFFFFF;  // R2_MERGENOTPEN
    case 14:
      return (pen | ~dst) & 0x00FFFFFF;  // R2_MERGEPENNOT
    case 15:
      return (pen | dst) & 0x00FFFFFF;  // R2_MERGEPEN
    default:
      return pen;  // R2_COPYPEN
  }
}

}  // namespace

void FillRectRaw(const Target& t, const RECT& r, COLORREF c) {
  ForEachClipped(t, r, [&](const RECT& i) {
    FillRows(t, i, c);
    Count(t, i, std::uint64_t(i.right - i.left) * std::uint64_t(i.bottom - i.top));
    if (t.lazy) t.lazy->unwritten.Subtract(i);  // memory DCs: device = bitmap coordinates
  });
}

void Materialize(Bitmap& b) {
  if (b.unwritten.IsEmpty()) return;
  Surface& s = b.surface;
  for (const RECT& r : b.unwritten.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      std::fill_n(s.pixels.data() + std::size_t(y) * s.width + r.left, r.right - r.left,
                  COLORREF(0));
  b.unwritten.Clear();
}

void InvertRectRaw(const Target& t, const RECT& r) {
  ForEachClipped(t, r, [&](const RECT& i) {
    for (int y = i.top; y < i.bottom; ++y) {
      COLORREF* p = Row(t, y);
      for (int x = i.left; x < i.right; ++x) p[x] = ~p[x] & 0x00FFFFFF;
    }
    Count(t, i, std::uint64_t(i.right - i.left) * std::uint64_t(i.bottom - i.top));
  });
}

void PlotPixel(const Target& t, int x, int y, COLORREF c) {
  if (!t.surface || !Visible(t, x, y)) return;
  Row(t, y)[x] = c;
  Count(t, RECT{x, y, x + 1, y + 1}, 1);
}

void PenPixel(const Target& t, int x, int y, COLORREF c, int rop2) {
  if (!t.surface || !Visible(t, x, y)) return;
  COLORREF& p = Row(t, y)[x];
  p = rop2 == R2_COPYPEN ? c : Rop2(rop2, c, p);
  if (t.mono) p = p ? RGB(255, 255, 255) : 0;
  Count(t, RECT{x, y, x + 1, y + 1}, 1);
}

void LineRaw(const Target& t, POINT a, POINT b, COLORREF c, int rop2) {
  if (!t.surface) return;
  int dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return;
  if (rop2 == R2_COPYPEN && (dx == 0 || dy == 0)) {
    // Straight lines are spans: one clipped fill each.
    RECT r = dy == 0 ? RECT{std::min(a.x, b.x + 1), a.y, std::max(a.x + 1, b.x), a.y + 1}
                     : RECT{a.x, std::min(a.y, b.y + 1), a.x + 1, std::max(a.y + 1, b.y)};
    FillRectRaw(t, r, c);
    return;
  }
  // Bresenham over the major axis; every pixel from a up to, not
  // including, b. Ties round toward the start so that a line and its
  // reverse differ only at the ends, as the classic rasteriser does.
  auto walk = [&](auto&& plot) {
    int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    int ax = std::abs(dx), ay = std::abs(dy);
    if (ax >= ay) {
      int err = -ax;  // decide at midpoints: step y when 2*ay*i >= ax ... (half rounds to start)
      int y = a.y;
      for (int i = 0, x = a.x; i < ax; ++i, x += sx) {
        plot(x, y);
        err += 2 * ay;
        if (err > 0) {
          y += sy;
          err -= 2 * ax;
        }
      }
    } else {
      int err = -ay;
      int x = a.x;
      for (int i = 0, y = a.y; i < ay; ++i, y += sy) {
        plot(x, y);
        err += 2 * ax;
        if (err > 0) {
          x += sx;
          err -= 2 * ay;
        }
      }
    }
  };
  // A copy-pen line inside one clip rectangle needs no test per pixel.
  const RECT span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                  std::max(a.y, b.y) + 1};
  if (rop2 == R2_COPYPEN)
    for (const RECT& r : *t.clip)
      if (span.left >= r.left && span.top >= r.top && span.right <= r.right &&
          span.bottom <= r.bottom) {
        RECT drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        std::uint64_t n = 0;
        walk([&](int x, int y) {
          Row(t, y)[x] = c;
          drawn.left = std::min(drawn.left, x);
          drawn.top = std::min(drawn.top, y);
          drawn.right = std::max(drawn.right, x + 1);
          drawn.bottom = std::max(drawn.bottom, y + 1);
          ++n;
        });
        Count(t, drawn, n);
        return;
      }
  walk([&](int x, int y) { PenPixel(t, x, y, c, rop2); });
}

void FillRegionRaw(const Target& t, const Region& rgn, COLORREF c) {
  for (const RECT& r : rgn.Rects()) FillRectRaw(t, r, c);
}

Region PolygonInterior(const POINT* pts, int count, int fillMode) {
  return Region::FromPolygon(
      pts, count,
      fillMode == WINDING ? platform::FillRule::Winding : platform::FillRule::Alternate);
}

void GlyphRaw(const Target& t, const Glyph& g, int x, int y, COLORREF c, const RECT* limit) {
  if (!t.surface || g.ink == 0) return;
  RECT box{x, y, x + g.width, y + g.height};
  if (limit) box = platform::IntersectRects(box, *limit);
  COLORREF* const pixels = t.surface->pixels.data();
  const std::size_t stride = std::size_t(t.surface->width);
  const RECT whole{x, y, x + g.width, y + g.height};
  static const BlendRowsFn blend = ChooseBlendRows();
  // The usual case: the whole glyph inside one clip rectangle.
  if (box == whole && x + t.ox + g.pitch <= t.surface->width)
    for (const RECT& r : *t.clip)
      if (whole.left >= r.left && whole.top >= r.top && whole.right <= r.right &&
          whole.bottom <= r.bottom) {
        blend(pixels + std::size_t(y + t.oy) * stride + std::size_t(x + t.ox), stride,
              g.mask.data(), g.pitch, g.height, c);
        Count(t, whole, std::uint64_t(g.ink));
        return;
      }
  // Ink is blended in, four pixels at a time: a branch per pixel on the
  // glyph's bits mispredicts often enough to dominate text output.
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  Lanes ink;
  for (int k = 0; k < 4; ++k) ink[k] = c;
  ForEachClipped(t, box, [&](const RECT& i) {
    if (i == whole && x + t.ox + g.pitch <= t.surface->width) {
      // Whole rows of the padded mask: the padding blends nothing in, and
      // the row has room for it, so there is no tail to treat apart.
      blend(pixels + std::size_t(y + t.oy) * stride + std::size_t(x + t.ox), stride, g.mask.data(),
            g.pitch, g.height, c);
      Count(t, i, std::uint64_t(g.ink));
      return;
    }
    const int n = i.right - i.left;
    Lanes count{0, 0, 0, 0};
    std::uint64_t tail = 0;
    for (int yy = i.top; yy < i.bottom; ++yy) {
      const COLORREF* m = g.mask.data() + std::size_t(yy - y) * g.pitch + (i.left - x);
      COLORREF* dst = pixels + std::size_t(yy + t.oy) * stride + t.ox + i.left;
      int k = 0;
      for (; k + 4 <= n; k += 4) {
        Lanes mk, d;
        std::memcpy(&mk, m + k, sizeof mk);
        std::memcpy(&d, dst + k, sizeof d);
        d = (d & ~mk) | (ink & mk);
        std::memcpy(dst + k, &d, sizeof d);
        count -= mk;  // a lane of all ones is -1
      }
      for (; k < n; ++k) {
        dst[k] = (dst[k] & ~m[k]) | (c & m[k]);
        tail += m[k] & 1;
      }
    }
    const std::uint64_t written = tail + count[0] + count[1] + count[2] + count[3];
    if (written) Count(t, i, written);
  });
}

void GlyphRunRaw(const Target& t, const PlacedGlyph* run, int n, COLORREF c, const RECT* limit) {
  if (!t.surface) return;
  // A label usually lies inside one clip rectangle and its limit: then the
  // glyphs blend without a clip test each and mark the surface once.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  int reach = INT32_MIN;  // right end of the widest padded mask row
  std::uint64_t ink = 0;
  for (int k = 0; k < n; ++k) {
    const Glyph& g = *run[k].glyph;
    if (g.ink == 0) continue;
    box.left = std::min(box.left, run[k].x);
    box.top = std::min(box.top, run[k].y);
    box.right = std::max(box.right, run[k].x + g.width);
    box.bottom = std::max(box.bottom, run[k].y + g.height);
    reach = std::max(reach, run[k].x + g.pitch);
    ink += std::uint64_t(g.ink);
  }
  if (ink == 0) return;
  bool inside = false;
  if ((!limit || platform::IntersectRects(box, *limit) == box) && reach + t.ox <= t.surface->width)
    for (const RECT& r : *t.clip)
      if (box.left >= r.left && box.top >= r.top && box.right <= r.right &&
          box.bottom <= r.bottom) {
        inside = true;
        break;
      }
  if (!inside) {
    for (int k = 0; k < n; ++k) GlyphRaw(t, *run[k].glyph, run[k].x, run[k].y, c, limit);
    return;
  }
  static const BlendRowsFn blend = ChooseBlendRows();
  COLORREF* const pixels = t.surface->pixels.data();
  const std::size_t stride = std::size_t(t.surface->width);
  for (int k = 0; k < n; ++k) {
    const Glyph& g = *run[k].glyph;
    if (g.ink == 0) continue;
    blend(pixels + std::size_t(run[k].y + t.oy) * stride + std::size_t(run[k].x + t.ox), stride,
          g.mask.data(), g.pitch, g.height, c);
  }
  Count(t, box, ink);
}

}  // namespace platform::gdi::detail

using namespace platform::gdi;
using namespace platform::gdi::detail;
using platform::Region;

namespace {

struct PenInfo {
  bool draw = false;
  COLORREF color = 0;
};

PenInfo PenOf(DC& dc) {
  Object* o = Lookup(dc.s.pen, Kind::Pen);
  if (!o || o->pen.lopnStyle == PS_NULL) return {};
  return {true, o->pen.lopnColor & 0x00FFFFFF};
}

struct BrushInfo {
  bool fill = false;
  COLORREF color = 0;
};

BrushInfo BrushOf(HBRUSH h) {
  Object* o = Lookup(h, Kind::Brush);
  if (!o || o->brush.lbStyle == BS_NULL) return {};
  return {true, o->brush.lbColor & 0x00FFFFFF};
}

// The interior spans of a small polygon, relative to its first point. The
// scan is the same for every integer translation of the shape (rows and
// crossings move with it, and the crossings of such small shapes stay far
// from rounding), and an arrow or tick draws the same few shapes at every
// paint: they are kept, a few at a time.
struct ShapeSpans {
  static constexpr int kMaxPoints = 8;
  static constexpr int kMaxExtent = 64;
  int count = 0;
  platform::FillRule rule = platform::FillRule::Alternate;
  POINT shape[kMaxPoints];
  struct Span {
    int y, x0, x1;
  };
  std::vector<Span> spans;
  RECT bounds{};  // of the spans
  std::uint64_t pixels = 0;
};

const ShapeSpans* SpansOf(const POINT* dev, int count, platform::FillRule rule) {
  if (count > ShapeSpans::kMaxPoints) return nullptr;
  constexpr int kFar = 1 << 24;
  POINT shape[ShapeSpans::kMaxPoints];
  const POINT o = dev[0];
  for (int i = 0; i < count; ++i) {
    if (std::abs(dev[i].x) > kFar || std::abs(dev[i].y) > kFar) return nullptr;
    shape[i] = {dev[i].x - o.x, dev[i].y - o.y};
    if (std::abs(shape[i].x) > ShapeSpans::kMaxExtent ||
        std::abs(shape[i].y) > ShapeSpans::kMaxExtent)
      return nullptr;
  }
  thread_local ShapeSpans kept[4];
  thread_local int next = 0;
  for (const ShapeSpans& k : kept)
    if (k.count == count && k.rule == rule &&
        std::equal(shape, shape + count, k.shape,
                   [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }))
      return &k;
  ShapeSpans& k = kept[next];
  next = (next + 1) % 4;
  k.count = count;
  k.rule = rule;
  std::copy(shape, shape + count, k.shape);
  k.spans.clear();
  k.bounds = RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  k.pixels = 0;
  struct Scan {
    ShapeSpans* k;
    POINT o;
  } scan{&k, o};
  platform::PolygonRows(
      dev, count, rule,
      [](void* context, int y, const std::vector<int>& spans) {
        const auto& s = *static_cast<const Scan*>(context);
        ShapeSpans& k = *s.k;
        for (std::size_t i = 0; i + 1 < spans.size(); i += 2) {
          const ShapeSpans::Span span{y - s.o.y, spans[i] - s.o.x, spans[i + 1] - s.o.x};
          k.spans.push_back(span);
          k.bounds.left = std::min(k.bounds.left, span.x0);
          k.bounds.top = std::min(k.bounds.top, span.y);
          k.bounds.right = std::max(k.bounds.right, span.x1);
          k.bounds.bottom = std::max(k.bounds.bottom, span.y + 1);
          k.pixels += std::uint64_t(span.x1 - span.x0);
        }
      },
      &scan);
  return &k;
}

// The spans at `o`, as a FillRectRaw each would store them.
void FillSpans(const Target& t, const ShapeSpans& k, POINT o, COLORREF c) {
  if (!t.surface || k.spans.empty()) return;
  const RECT b{k.bounds.left + o.x, k.bounds.top + o.y, k.bounds.right + o.x,
               k.bounds.bottom + o.y};
  if (!t.lazy)
    for (const RECT& r : *t.clip)
      if (b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom) {
        for (const ShapeSpans::Span& s : k.spans) {
          COLORREF* p = Row(t, s.y + o.y);
          for (int x = s.x0 + o.x; x < s.x1 + o.x; ++x) p[x] = c;
        }
        Count(t, b, k.pixels);
        return;
      }
  for (const ShapeSpans::Span& s : k.spans)
    FillRectRaw(t, RECT{s.x0 + o.x, s.y + o.y, s.x1 + o.x, s.y + o.y + 1}, c);
}

RECT Normalize(RECT r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

// ---- Positions and lines ------------------------------------------------------------
DWORD MoveTo(HDC hdc, int x, int y) {
  POINT prev{};
  if (!MoveToEx(hdc, x, y, &prev)) return 0;
  return MAKELONG(WORD(prev.x), WORD(prev.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* prev) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (prev) *prev = dc->s.pos;
  dc->s.pos = {x, y};
  return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? MAKELONG(WORD(dc->s.pos.x), WORD(dc->s.pos.y)) : 0;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.pos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  PenInfo pen = PenOf(*dc);
  if (pen.draw) {
    Target t = TargetOf(*dc);
    LineRaw(t, ToDevice(*dc, dc->s.pos.x, dc->s.pos.y), ToDevice(*dc, x, y), ToTarget(t, pen.color),
            dc->s.rop2);
  }
  dc->s.pos = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || !pts || count < 2) return FALSE;
  PenInfo pen = PenOf(*dc);
  if (!pen.draw) return TRUE;
  Target t = TargetOf(*dc);
  COLORREF c = ToTarget(t, pen.color);
  for (int i = 1; i < count; ++i)
    LineRaw(t, ToDevice(*dc, pts[i - 1].x, pts[i - 1].y), ToDevice(*dc, pts[i].x, pts[i].y), c,
            dc->s.rop2);
  return TRUE;
}

// ---- Shapes -----------------------------------------------------------------------------
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = Normalize(ToDevice(*dc, RECT{left, top, right, bottom}));
  PenInfo pen = PenOf(*dc);
  BrushInfo brush = BrushOf(dc->s.brush);
  Target t = !pen.draw || dc->s.rop2 == R2_COPYPEN ? TargetForFill(*dc) : TargetOf(*dc);
  // Pen and brush together store every pixel of the rectangle: a fresh
  // bitmap's unwritten pixels go once, not piece by piece.
  Bitmap* lazy = nullptr;
  if (t.lazy && pen.draw && brush.fill && !r.Empty()) std::swap(lazy, t.lazy);
  if (pen.draw) {
    if (brush.fill)
      FillRectRaw(t, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                  ToTarget(t, brush.color));
    if (r.right - r.left >= 1 && r.bottom - r.top >= 1) {
      COLORREF c = ToTarget(t, pen.color);
      if (dc->s.rop2 == R2_COPYPEN) {
        FillRectRaw(t, RECT{r.left, r.top, r.right, r.top + 1}, c);
        FillRectRaw(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
        FillRectRaw(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c);
        FillRectRaw(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c);
      } else {
        POINT p[5] = {{r.left, r.top},
                      {r.right - 1, r.top},
                      {r.right - 1, r.bottom - 1},
                      {r.left, r.bottom - 1},
                      {r.left, r.top}};
        for (int i = 1; i < 5; ++i) LineRaw(t, p[i - 1], p[i], c, dc->s.rop2);
      }
    }
  } else if (brush.fill) {
    // Without a pen the figure is one pixel smaller on the right and bottom.
    FillRectRaw(t, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, ToTarget(t, brush.color));
  }
  if (lazy)
    for (const RECT& c : *t.clip) lazy->unwritten.Subtract(platform::IntersectRects(c, r));
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = Normalize(ToDevice(*dc, RECT{left, top, right, bottom}));
  Target t = TargetOf(*dc);
  PenInfo pen = PenOf(*dc);
  BrushInfo brush = BrushOf(dc->s.brush);
  // The ellipse inscribed in the box; a pixel is in when its centre is.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  if (rx <= 0 || ry <= 0) return TRUE;
  // One span per row; the outline is each span's ends plus what the rows
  // above and below do not cover, so it is closed at the top and bottom.
  int rows = r.bottom - r.top;
  std::vector<std::pair<int, int>> spans(std::size_t(rows), {1, 0});
  for (int y = r.top; y < r.bottom; ++y) {
    double ny = (y + 0.5 - cy) / ry;
    double span = 1 - ny * ny;
    if (span < 0) continue;
    double half = rx * std::sqrt(span);
    spans[std::size_t(y - r.top)] = {int(std::ceil(cx - half - 0.5)),
                                     int(std::floor(cx + half - 0.5))};
  }
  COLORREF penC = ToTarget(t, pen.color), brushC = ToTarget(t, brush.color);
  for (int i = 0; i < rows; ++i) {
    auto [x0, x1] = spans[std::size_t(i)];
    if (x1 < x0) continue;
    int y = r.top + i;
    if (brush.fill) FillRectRaw(t, RECT{x0, y, x1 + 1, y + 1}, brushC);
    if (!pen.draw) continue;
    auto covered = [&](int row, int x) {
      if (row < 0 || row >= rows) return false;
      auto [a, b] = spans[std::size_t(row)];
      return x >= a && x <= b;
    };
    for (int x = x0; x <= x1; ++x)
      if (x == x0 || x == x1 || !covered(i - 1, x) || !covered(i + 1, x)) PlotPixel(t, x, y, penC);
  }
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || !pts || count < 2) return FALSE;
  // Small shapes (arrows, ticks) convert on the stack: no allocation each.
  POINT small[16];
  std::vector<POINT> large;
  POINT* dev = small;
  if (count > 16) {
    large.resize(static_cast<std::size_t>(count));
    dev = large.data();
  }
  for (int i = 0; i < count; ++i) dev[i] = ToDevice(*dc, pts[i].x, pts[i].y);
  Target t = TargetOf(*dc);
  BrushInfo brush = BrushOf(dc->s.brush);
  const platform::FillRule rule =
      dc->s.fillMode == WINDING ? platform::FillRule::Winding : platform::FillRule::Alternate;
  const ShapeSpans* kept = brush.fill && count >= 3 ? SpansOf(dev, count, rule) : nullptr;
  if (kept) {
    FillSpans(t, *kept, dev[0], ToTarget(t, brush.color));
  } else if (brush.fill && count >= 3) {
    // Row by row straight onto the target: no region in between.
    struct Filling {
      const Target* t;
      COLORREF c;
    } filling{&t, ToTarget(t, brush.color)};
    platform::PolygonRows(
        dev, count,
        dc->s.fillMode == WINDING ? platform::FillRule::Winding : platform::FillRule::Alternate,
        [](void* context, int y, const std::vector<int>& spans) {
          const auto& f = *static_cast<const Filling*>(context);
          for (std::size_t k = 0; k + 1 < spans.size(); k += 2)
            FillRectRaw(*f.t, RECT{spans[k], y, spans[k + 1], y + 1}, f.c);
        },
        &filling);
  }
  PenInfo pen = PenOf(*dc);
  if (pen.draw) {
    COLORREF c = ToTarget(t, pen.color);
    for (int i = 0; i < count; ++i) LineRaw(t, dev[i], dev[(i + 1) % count], c, dc->s.rop2);
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  Target t = TargetOf(*dc);
  POINT p = ToDevice(*dc, x, y);
  if (!t.surface || !Visible(t, p.x, p.y)) return CLR_INVALID;
  COLORREF c = ToTarget(t, color);
  PlotPixel(t, p.x, p.y, c);
  return c;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  Target t = TargetOf(*dc);
  POINT p = ToDevice(*dc, x, y);
  if (!t.surface || !Visible(t, p.x, p.y)) return CLR_INVALID;
  return Row(t, p.y)[p.x];
}

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect) return 0;
  BrushInfo b = BrushOf(brush);
  if (!Lookup(brush, Kind::Brush)) return 0;
  if (!b.fill) return 1;
  Target t = TargetForFill(*dc);
  FillRectRaw(t, ToDevice(*dc, *rect), ToTarget(t, b.color));
  return 1;
}

int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect || !Lookup(brush, Kind::Brush)) return 0;
  BrushInfo b = BrushOf(brush);
  RECT r = ToDevice(*dc, *rect);
  if (!b.fill || r.Empty()) return 1;
  Target t = TargetForFill(*dc);
  COLORREF c = ToTarget(t, b.color);
  FillRectRaw(t, RECT{r.left, r.top, r.right, r.top + 1}, c);
  FillRectRaw(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  FillRectRaw(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c);
  FillRectRaw(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c);
  return 1;
}

void InvertRect(HDC hdc, LPCRECT rect) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect) return;
  Target t = TargetOf(*dc);
  InvertRectRaw(t, ToDevice(*dc, *rect));
}

void DrawFocusRect(HDC hdc, LPCRECT rect) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect) return;
  Target t = TargetOf(*dc);
  RECT r = ToDevice(*dc, *rect);
  if (r.Empty()) return;
  if (!t.surface) return;
  // A dotted frame, every other pixel inverted; drawing it twice removes it.
  // Each visible piece of the clip inverts the dots of the edges it holds.
  ForEachClipped(t, r, [&](const RECT& i) {
    std::uint64_t n = 0;
    auto dot = [&](int x, int y) {
      if (((x + y) & 1) || x < i.left || x >= i.right || y < i.top || y >= i.bottom) return;
      COLORREF& p = Row(t, y)[x];
      p = ~p & 0x00FFFFFF;
      ++n;
    };
    // The bottom row and the right column once only, where they are the top
    // row or the left column.
    const int rows = r.bottom - 1 > r.top ? 2 : 1, columns = r.right - 1 > r.left ? 2 : 1;
    for (int k = 0; k < rows; ++k) {
      const int y = k == 0 ? r.top : r.bottom - 1;
      if (y < i.top || y >= i.bottom) continue;
      for (int x = i.left + ((i.left + y) & 1); x < i.right; x += 2) dot(x, y);
    }
    for (int k = 0; k < columns; ++k) {
      const int x = k == 0 ? r.left : r.right - 1;
      if (x < i.left || x >= i.right) continue;
      const int top = std::max<int>(i.top, r.top + 1),
                bottom = std::min<int>(i.bottom, r.bottom - 1);
      for (int y = top + ((x + top) & 1); y < bottom; y += 2) dot(x, y);
    }
    Count(t, i, n);
  });
}

// ---- Region painting ------------------------------------------------------------------
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(region, Kind::Region);
  if (!dc || !o || !Lookup(brush, Kind::Brush)) return FALSE;
  BrushInfo b = BrushOf(brush);
  if (!b.fill) return TRUE;
  Target t = TargetOf(*dc);
  Region r = o->region;
  POINT d = ToDevice(*dc, 0, 0);
  r.Offset(d.x, d.y);
  FillRegionRaw(t, r, ToTarget(t, b.color));
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  DC* dc = LookupDC(hdc);
  return dc ? FillRgn(hdc, region, dc->s.brush) : FALSE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(region, Kind::Region);
  if (!dc || !o) return FALSE;
  Target t = TargetOf(*dc);
  POINT d = ToDevice(*dc, 0, 0);
  for (RECT r : o->region.Rects()) {
    r = RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
    InvertRectRaw(t, r);
  }
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(region, Kind::Region);
  if (!dc || !o || !Lookup(brush, Kind::Brush) || width < 1 || height < 1) return FALSE;
  // The frame is the region less the region shrunk by width and height.
  Region inner = o->region;
  Region shifted;
  for (int dx : {-width, width}) {
    shifted = o->region;
    shifted.Offset(dx, 0);
    inner.Intersect(shifted);
  }
  for (int dy : {-height, height}) {
    shifted = o->region;
    shifted.Offset(0, dy);
    inner.Intersect(shifted);
  }
  Region frame = o->region;
  frame.Subtract(inner);
  BrushInfo b = BrushOf(brush);
  if (!b.fill) return TRUE;
  Target t = TargetOf(*dc);
  POINT d = ToDevice(*dc, 0, 0);
  frame.Offset(d.x, d.y);
  FillRegionRaw(t, frame, ToTarget(t, b.color));
  return TRUE;
}

// ---- Block transfers ---------------------------------------------------------------------
namespace {

// The ternary raster operation's truth table is bits 16..23 of the code:
// bit (P << 2 | S << 1 | D) gives the result, applied bitwise.
inline COLORREF Rop3(BYTE table, COLORREF p, COLORREF s, COLORREF d) {
  COLORREF r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(table & (1 << i))) continue;
    COLORREF m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r & 0x00FFFFFF;
}

bool UsesSource(BYTE t) {
  return ((t >> 2) & 0x33) != (t & 0x33);
}
bool UsesPattern(BYTE t) {
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  BYTE table = BYTE(rop >> 16);
  if (UsesSource(table)) return FALSE;
  RECT r = Normalize(ToDevice(*dc, RECT{x, y, x + width, y + height}));
  const bool plain = table == 0xF0 || table == 0x00 || table == 0xFF;
  Target t = plain ? TargetForFill(*dc) : TargetOf(*dc);
  BrushInfo b = BrushOf(dc->s.brush);
  COLORREF p = ToTarget(t, b.color);
  if (table == 0xF0) {
    if (b.fill) FillRectRaw(t, r, p);
    return TRUE;
  }
  if (table == 0x00 || table == 0xFF) {
    FillRectRaw(t, r, table ? ToTarget(t, RGB(255, 255, 255)) : 0);
    return TRUE;
  }
  if (!b.fill && UsesPattern(table)) return TRUE;
  ForEachClipped(t, r, [&](const RECT& i) {
    for (int yy = i.top; yy < i.bottom; ++yy) {
      COLORREF* row = Row(t, yy);
      for (int xx = i.left; xx < i.right; ++xx) row[xx] = Rop3(table, p, 0, row[xx]);
    }
    Count(t, i, std::uint64_t(i.right - i.left) * std::uint64_t(i.bottom - i.top));
  });
  return TRUE;
}

namespace {

BOOL Blit(DC& d, RECT dst, DC& s, RECT src, DWORD rop) {
  BYTE table = BYTE(rop >> 16);
  Target dt = TargetOf(d);
  if (!dt.surface) return FALSE;
  Target st = TargetOf(s);
  if (!st.surface) return FALSE;
  int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  int sw = src.right - src.left, sh = src.bottom - src.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
  // Source pixels outside the source surface read as the source's
  // bk colour would not be classic; they are simply not transferred.
  const platform::Surface& ss = *st.surface;
  bool sameSize = dw == sw && dh == sh;
  // Colour conversion between monochrome and colour: a monochrome source
  // maps white to the destination's bk colour and black to its text colour;
  // a colour source on a monochrome destination maps the source's bk
  // colour to white and everything else to black.
  bool monoToColor = st.mono && !dt.mono;
  bool colorToMono = !st.mono && dt.mono;
  COLORREF fg = d.s.textColor & 0x00FFFFFF, bg = d.s.bkColor & 0x00FFFFFF;
  COLORREF srcBk = s.s.bkColor & 0x00FFFFFF;
  auto convert = [&](COLORREF c) {
    if (monoToColor) return c ? bg : fg;
    if (colorToMono) return c == srcBk ? COLORREF(0x00FFFFFF) : COLORREF(0);
    return c;
  };
  if (sameSize && table == 0xCC && !st.mono && !dt.mono) {
    // A plain copy, as every double-buffered paint ends: the rows of each
    // clip rectangle that the source holds, one block each.
    const int offX = src.left - dst.left + st.ox, offY = src.top - dst.top + st.oy;
    ForEachClipped(dt, dst, [&](const RECT& i) {
      const RECT r =
          platform::IntersectRects(i, RECT{-offX, -offY, ss.width - offX, ss.height - offY});
      if (r.Empty()) return;
      const std::size_t n = std::size_t(r.right - r.left);
      const COLORREF* from =
          ss.pixels.data() + std::size_t(r.top + offY) * ss.width + (r.left + offX);
      COLORREF* to = Row(dt, r.top) + r.left;
      const std::size_t dstride = std::size_t(dt.surface->width), sstride = std::size_t(ss.width);
      // The C library's copy: for rows of a few hundred pixels none of ours was faster.
      for (int yy = r.top; yy < r.bottom; ++yy, from += sstride, to += dstride)
        std::memcpy(to, from, n * sizeof(COLORREF));
      Count(dt, r, std::uint64_t(n) * std::uint64_t(r.bottom - r.top));
    });
    return TRUE;
  }
  // The pattern, for the raster operations that read it.
  const COLORREF p = ToTarget(dt, BrushOf(d.s.brush).color);
  ForEachClipped(dt, dst, [&](const RECT& i) {
    std::uint64_t n = 0;
    RECT counted{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int yy = i.top; yy < i.bottom; ++yy) {
      int sy = src.top + (sameSize ? yy - dst.top : int((long long)(yy - dst.top) * sh / dh));
      int syS = sy + st.oy;
      if (syS < 0 || syS >= ss.height) continue;
      const COLORREF* srow = ss.pixels.data() + std::size_t(syS) * ss.width;
      COLORREF* drow = Row(dt, yy);
      int x0 = i.left, x1 = i.right;
      if (sameSize) {
        // Keep the source inside its surface.
        int off = src.left - dst.left + st.ox;
        x0 = std::max(x0, -off);
        x1 = std::min(x1, ss.width - off);
        if (x1 <= x0) continue;
        if (table == 0xCC && !monoToColor && !colorToMono) {
          std::memcpy(drow + x0, srow + x0 + off, std::size_t(x1 - x0) * sizeof(COLORREF));
        } else if (table == 0x88 && !monoToColor && !colorToMono) {
          for (int xx = x0; xx < x1; ++xx) drow[xx] &= srow[xx + off];
        } else {
          for (int xx = x0; xx < x1; ++xx) {
            COLORREF sc = convert(srow[xx + off]);
            drow[xx] = Rop3(table, p, sc, drow[xx]);
          }
        }
      } else {
        for (int xx = x0; xx < x1; ++xx) {
          int sx = src.left + int((long long)(xx - dst.left) * sw / dw) + st.ox;
          if (sx < 0 || sx >= ss.width) continue;
          drow[xx] = Rop3(table, p, convert(srow[sx]), drow[xx]);
        }
      }
      if (dt.mono)
        for (int xx = x0; xx < x1; ++xx) drow[xx] = drow[xx] ? 0x00FFFFFF : 0;
      n += std::uint64_t(x1 - x0);
      counted.left = std::min(counted.left, x0);
      counted.right = std::max(counted.right, x1);
      counted.top = std::min(counted.top, yy);
      counted.bottom = std::max(counted.bottom, yy + 1);
    }
    if (n) Count(dt, counted, n);
  });
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  DC* d = LookupDC(dest);
  if (!d) return FALSE;
  BYTE table = BYTE(rop >> 16);
  if (!UsesSource(table)) return PatBlt(dest, x, y, width, height, rop);
  DC* s = LookupDC(src);
  if (!s || width < 0 || height < 0) return FALSE;
  RECT dr = ToDevice(*d, RECT{x, y, x + width, y + height});
  RECT sr = ToDevice(*s, RECT{srcX, srcY, srcX + width, srcY + height});
  // One surface: the screen's, or one bitmap's (a bitmap is selected in one
  // DC at a time, the stock one excepted).
  const bool sameSurface = d == s || (d->screen && s->screen) ||
                           (!d->screen && !s->screen && d->s.bitmap == s->s.bitmap && d->s.bitmap);
  if (sameSurface) {
    // A blit within one surface (one DC, or two screen DCs): go through a
    // copy of the source, so overlapping areas move whole.
    Target st = TargetOf(*s);
    if (!st.surface) return FALSE;
    HDC tmp = CreateCompatibleDC(src);
    DC* td = LookupDC(tmp);
    HBITMAP bm(CreateBitmap(width, height, 1, st.mono ? 1 : 32, nullptr));
    HBITMAP old = SelectObject(tmp, bm);
    if (td) td->s.bkColor = s->s.bkColor;
    BOOL ok = td && Blit(*td, RECT{0, 0, width, height}, *s, sr, SRCCOPY) &&
              Blit(*d, dr, *td, RECT{0, 0, width, height}, rop);
    SelectObject(tmp, old);
    DeleteObject(bm);
    DeleteDC(tmp);
    return ok;
  }
  return Blit(*d, dr, *s, sr, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  DC* d = LookupDC(dest);
  if (!d) return FALSE;
  if (!UsesSource(BYTE(rop >> 16))) return PatBlt(dest, x, y, width, height, rop);
  DC* s = LookupDC(src);
  if (!s || d == s || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  return Blit(*d, ToDevice(*d, RECT{x, y, x + width, y + height}), *s,
              ToDevice(*s, RECT{srcX, srcY, srcX + srcWidth, srcY + srcHeight}), rop);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DC* dc = LookupDC(hdc);
  if (!dc || width <= 0 || height <= 0) return {};
  // Compatible with a memory DC means with the bitmap it holds, which is
  // monochrome for a fresh one (the classic pitfall, kept as it was).
  bool mono = false;
  if (!dc->screen)
    if (Object* o = Lookup(dc->s.bitmap, Kind::Bitmap)) mono = o->bitmap->mono;
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}
