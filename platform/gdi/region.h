// A region: a set of pixels kept as disjoint rectangles. Shared by the window
// system (update and visible regions) and drawing (clipping, HRGN objects).
//
// The rectangles are banded: sorted by top, then left; rectangles of one
// band share top and bottom, never touch or overlap, and two touching bands
// never have the same spans (they are merged into one). Every set of pixels
// has exactly one such list, so a rectangle is always one rectangle and
// equal sets compare equal rectangle for rectangle.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform {

enum class FillRule { Alternate = 1, Winding = 2 };

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);
  static Region FromPolygon(const POINT* pts, int count, FillRule rule);

  bool IsEmpty() const { return rects_.empty(); }
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  const std::vector<RECT>& Rects() const { return rects_; }
  long long Area() const;

  Region& Union(const RECT& r);
  Region& Union(const Region& other);
  Region& Intersect(const RECT& r);
  Region& Intersect(const Region& other);
  Region& Subtract(const RECT& r);
  Region& Subtract(const Region& other);
  Region& Xor(const Region& other);
  Region& Offset(int dx, int dy);
  void Clear() { rects_.clear(); }
  // Becomes r, keeping the buffer (a region reused on a hot path).
  Region& Assign(const RECT& r) {
    rects_.clear();
    if (!r.Empty()) rects_.push_back(r);
    return *this;
  }
  // Becomes a copy of other, keeping the buffer where it is large enough.
  Region& Assign(const Region& other) {
    rects_.assign(other.rects_.begin(), other.rects_.end());
    return *this;
  }

  // Same set of pixels, whatever the rectangles.
  bool SameAs(const Region& other) const;

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  static void Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, Op op,
                      std::vector<RECT>& out);
  Region& Apply(const std::vector<RECT>& other, Op op);
  std::vector<RECT> rects_;
};

// The interior of a polygon row by row, as Region::FromPolygon holds it:
// for each row y from the top, its spans [x0, x1) left to right as pairs
// in `spans` (none for some rows). A pixel is inside when its point is; points on
// a left or top edge count, on a right or bottom edge they do not.
using PolygonRowFn = void (*)(void* context, int y, const std::vector<int>& spans);
void PolygonRows(const POINT* pts, int count, FillRule rule, PolygonRowFn row, void* context);

// The common part of two rectangles, or the empty rectangle.
inline RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.Empty()) return RECT{};
  return r;
}

}  // namespace platform
