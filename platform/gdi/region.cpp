#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.Empty()) return RECT{};
  return r;
}

Region::Region(const RECT& r) {
  if (!r.Empty()) rects_.push_back(r);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& q) const {
  for (const RECT& r : rects_)
    if (!IntersectRects(r, q).Empty()) return true;
  return false;
}

long long Region::Area() const {
  long long a = 0;
  for (const RECT& r : rects_) a += static_cast<long long>(r.Width()) * r.Height();
  return a;
}

Region& Region::Subtract(const RECT& s) {
  if (s.Empty()) return *this;
  std::vector<RECT> out;
  out.reserve(rects_.size() + 4);
  for (const RECT& r : rects_) {
    RECT i = IntersectRects(r, s);
    if (i.Empty()) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces: the bands above and below, then left and right.
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  rects_.swap(out);
  Coalesce();
  return *this;
}

Region& Region::Subtract(const Region& other) {
  if (&other == this) {
    rects_.clear();
    return *this;
  }
  for (const RECT& r : other.rects_) Subtract(r);
  return *this;
}

Region& Region::Union(const RECT& r) {
  if (r.Empty()) return *this;
  Subtract(r);
  rects_.push_back(r);
  Coalesce();
  return *this;
}

Region& Region::Union(const Region& other) {
  if (&other == this) return *this;
  for (const RECT& r : other.rects_) Union(r);
  return *this;
}

Region& Region::Intersect(const RECT& q) {
  std::vector<RECT> out;
  for (const RECT& r : rects_) {
    RECT i = IntersectRects(r, q);
    if (!i.Empty()) out.push_back(i);
  }
  rects_.swap(out);
  return *this;
}

Region& Region::Intersect(const Region& other) {
  if (&other == this) return *this;
  std::vector<RECT> out;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      RECT i = IntersectRects(a, b);
      if (!i.Empty()) out.push_back(i);
    }
  rects_.swap(out);
  Coalesce();
  return *this;
}

Region& Region::Xor(const Region& other) {
  Region both = *this;
  both.Intersect(other);
  Union(other);
  Subtract(both);
  return *this;
}

Region& Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return *this;
}

bool Region::SameAs(const Region& other) const {
  Region a = *this;
  a.Subtract(other);
  if (!a.IsEmpty()) return false;
  Region b = other;
  b.Subtract(*this);
  return b.IsEmpty();
}

// Merges rectangles that share a full edge, so repeated unions of cells and
// scanlines stay a short list.
void Region::Coalesce() {
  bool merged = true;
  while (merged && rects_.size() > 1) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        RECT& a = rects_[i];
        const RECT& b = rects_[j];
        bool vertical = a.left == b.left && a.right == b.right &&
                        (a.bottom == b.top || b.bottom == a.top);
        bool horizontal = a.top == b.top && a.bottom == b.bottom &&
                          (a.right == b.left || b.right == a.left);
        if (vertical || horizontal) {
          a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
          rects_.erase(rects_.begin() + static_cast<long>(j));
          merged = true;
          break;
        }
      }
  }
}

// A pixel belongs to the polygon when its point (x, y) does, by the fill
// rule; points on left and top edges are inside, on right and bottom edges
// outside, as the classic rasteriser fills (the pen outline completes it).
Region Region::FromPolygon(const POINT* pts, int count, FillRule rule) {
  Region out;
  if (count < 3 || pts == nullptr) return out;
  int ymin = INT_MAX, ymax = INT_MIN;
  for (int i = 0; i < count; ++i) {
    ymin = std::min(ymin, pts[i].y);
    ymax = std::max(ymax, pts[i].y);
  }
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = ymin; y < ymax; ++y) {
    double cy = y;
    xs.clear();
    for (int i = 0; i < count; ++i) {
      POINT a = pts[i], b = pts[(i + 1) % count];
      if (a.y == b.y) continue;
      int dir = b.y > a.y ? 1 : -1;
      if (dir < 0) std::swap(a, b);
      if (cy < a.y || cy >= b.y) continue;
      double x = a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y);
      xs.push_back({x, dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    int wind = 0;
    double spanStart = 0;
    for (const Cross& c : xs) {
      bool wasInside = rule == FillRule::Winding ? wind != 0 : (wind & 1) != 0;
      wind += rule == FillRule::Winding ? c.dir : 1;
      bool inside = rule == FillRule::Winding ? wind != 0 : (wind & 1) != 0;
      if (inside && !wasInside) {
        spanStart = c.x;
      } else if (!inside && wasInside) {
        // Pixels whose point lies in [spanStart, c.x).
        int x0 = static_cast<int>(std::ceil(spanStart));
        int x1 = static_cast<int>(std::ceil(c.x));
        if (x1 > x0) out.Union(RECT{x0, y, x1, y + 1});
      }
    }
  }
  return out;
}

}  // namespace platform
