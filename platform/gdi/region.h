// A region: a set of pixels kept as disjoint rectangles. Shared by the window
// system (update and visible regions) and drawing (clipping, HRGN objects).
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

  // Same set of pixels, whatever the rectangles.
  bool SameAs(const Region& other) const;

 private:
  void Coalesce();
  std::vector<RECT> rects_;
};

RECT IntersectRects(const RECT& a, const RECT& b);

}  // namespace platform
