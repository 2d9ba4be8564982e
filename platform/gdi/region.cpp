#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// One past the last rectangle of the band that starts at i.
std::size_t BandEnd(const RECT* v, std::size_t n, std::size_t i) {
  std::size_t j = i + 1;
  while (j < n && v[j].top == v[i].top) ++j;
  return j;
}

// Appends the band [y0, y1) whose spans are the breakpoint pairs xs (left,
// right, left, right ...), or stretches the band above when it touches and
// has the same spans, which keeps the list in its one banded form.
void AppendBand(std::vector<RECT>& out, std::size_t& lastBand, int y0, int y1,
                const std::vector<int>& xs) {
  if (xs.empty()) return;
  const std::size_t spans = xs.size() / 2;
  if (lastBand < out.size() && out[lastBand].bottom == y0 && out.size() - lastBand == spans) {
    bool same = true;
    for (std::size_t k = 0; k < spans && same; ++k)
      same = out[lastBand + k].left == xs[2 * k] && out[lastBand + k].right == xs[2 * k + 1];
    if (same) {
      for (std::size_t k = lastBand; k < out.size(); ++k) out[k].bottom = y1;
      return;
    }
  }
  lastBand = out.size();
  for (std::size_t k = 0; k < spans; ++k) out.push_back(RECT{xs[2 * k], y0, xs[2 * k + 1], y1});
}

// Scratch space reused by every operation, so that combining small regions
// allocates nothing once warm.
struct Scratch {
  std::vector<int> ys;
  std::vector<int> xs;
  std::vector<RECT> out;
};

Scratch& Scratchpad() {
  thread_local Scratch s;
  return s;
}

}  // namespace

Region::Region(const RECT& r) {
  if (!r.Empty()) rects_.push_back(r);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  RECT b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  // Bands are ordered and never overlap in y, so bottoms rise with the list.
  auto it = std::partition_point(rects_.begin(), rects_.end(),
                                 [y](const RECT& r) { return r.bottom <= y; });
  for (; it != rects_.end() && it->top <= y; ++it) {
    if (x < it->left) return false;
    if (x < it->right) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& q) const {
  if (q.Empty()) return false;
  auto it = std::partition_point(rects_.begin(), rects_.end(),
                                 [&q](const RECT& r) { return r.bottom <= q.top; });
  for (; it != rects_.end() && it->top < q.bottom; ++it)
    if (it->left < q.right && it->right > q.left) return true;
  return false;
}

long long Region::Area() const {
  long long a = 0;
  for (const RECT& r : rects_) a += static_cast<long long>(r.Width()) * r.Height();
  return a;
}

// The sweep: the y extents of both lists' bands cut the plane into slabs;
// in each slab both sides have one fixed set of spans, merged by their
// breakpoints with the operation's truth table.
void Region::Combine(const std::vector<RECT>& av, const std::vector<RECT>& bv, Op op,
                     std::vector<RECT>& out) {
  out.clear();
  const RECT* a = av.data();
  const RECT* b = bv.data();
  const std::size_t na = av.size(), nb = bv.size();
  Scratch& s = Scratchpad();
  std::vector<int>& ys = s.ys;
  ys.clear();
  for (std::size_t i = 0; i < na; i = BandEnd(a, na, i)) {
    ys.push_back(a[i].top);
    ys.push_back(a[i].bottom);
  }
  for (std::size_t i = 0; i < nb; i = BandEnd(b, nb, i)) {
    ys.push_back(b[i].top);
    ys.push_back(b[i].bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  auto inside = [op](bool inA, bool inB) {
    switch (op) {
      case Op::Union:
        return inA || inB;
      case Op::Intersect:
        return inA && inB;
      case Op::Subtract:
        return inA && !inB;
      case Op::Xor:
        return inA != inB;
    }
    return false;
  };
  // Breakpoint k of the band [first, end): left, right, left, right ...
  auto point = [](const RECT* v, std::size_t first, std::size_t k) {
    const RECT& r = v[first + k / 2];
    return (k & 1) ? r.right : r.left;
  };

  std::vector<int>& xs = s.xs;
  std::size_t lastBand = SIZE_MAX;
  std::size_t ia = 0, ib = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    while (ia < na && a[ia].bottom <= y0) ia = BandEnd(a, na, ia);
    while (ib < nb && b[ib].bottom <= y0) ib = BandEnd(b, nb, ib);
    const std::size_t ea = ia < na && a[ia].top <= y0 ? BandEnd(a, na, ia) : ia;
    const std::size_t eb = ib < nb && b[ib].top <= y0 ? BandEnd(b, nb, ib) : ib;
    const std::size_t pa_n = 2 * (ea - ia), pb_n = 2 * (eb - ib);
    if (op == Op::Intersect && (pa_n == 0 || pb_n == 0)) continue;
    if (op == Op::Subtract && pa_n == 0) continue;
    xs.clear();
    bool inA = false, inB = false, in = false;
    std::size_t pa = 0, pb = 0;
    while (pa < pa_n || pb < pb_n) {
      const int xa = pa < pa_n ? point(a, ia, pa) : INT_MAX;
      const int xb = pb < pb_n ? point(b, ib, pb) : INT_MAX;
      const int x = std::min(xa, xb);
      if (xa == x) {
        inA = !inA;
        ++pa;
      }
      if (xb == x) {
        inB = !inB;
        ++pb;
      }
      const bool now = inside(inA, inB);
      if (now != in) {
        xs.push_back(x);
        in = now;
      }
    }
    AppendBand(out, lastBand, y0, y1, xs);
  }
}

Region& Region::Apply(const std::vector<RECT>& other, Op op) {
  std::vector<RECT>& out = Scratchpad().out;
  Combine(rects_, other, op, out);
  // The result's buffer becomes ours; ours becomes the next scratch.
  rects_.swap(out);
  return *this;
}

Region& Region::Subtract(const RECT& s) {
  if (s.Empty() || rects_.empty()) return *this;
  const RECT b = Bounds();
  if (IntersectRects(b, s).Empty()) return *this;
  if (s.left <= b.left && s.top <= b.top && s.right >= b.right && s.bottom >= b.bottom) {
    rects_.clear();
    return *this;
  }
  return Subtract(Region(s));
}

Region& Region::Subtract(const Region& other) {
  if (&other == this) {
    rects_.clear();
    return *this;
  }
  if (rects_.empty() || other.rects_.empty()) return *this;
  return Apply(other.rects_, Op::Subtract);
}

Region& Region::Union(const RECT& r) {
  if (r.Empty()) return *this;
  if (rects_.empty()) {
    rects_.push_back(r);
    return *this;
  }
  const RECT b = Bounds();
  if (r.left <= b.left && r.top <= b.top && r.right >= b.right && r.bottom >= b.bottom) {
    rects_.assign(1, r);
    return *this;
  }
  return Union(Region(r));
}

Region& Region::Union(const Region& other) {
  if (&other == this || other.rects_.empty()) return *this;
  if (rects_.empty()) {
    rects_ = other.rects_;
    return *this;
  }
  return Apply(other.rects_, Op::Union);
}

Region& Region::Intersect(const RECT& q) {
  if (rects_.empty()) return *this;
  if (q.Empty()) {
    rects_.clear();
    return *this;
  }
  const RECT b = Bounds();
  if (q.left <= b.left && q.top <= b.top && q.right >= b.right && q.bottom >= b.bottom)
    return *this;
  if (rects_.size() == 1) {
    const RECT i = IntersectRects(rects_.front(), q);
    if (i.Empty())
      rects_.clear();
    else
      rects_.front() = i;
    return *this;
  }
  return Apply(Region(q).rects_, Op::Intersect);
}

Region& Region::Intersect(const Region& other) {
  if (&other == this) return *this;
  if (rects_.empty()) return *this;
  if (other.rects_.empty()) {
    rects_.clear();
    return *this;
  }
  // Update and visible regions are mostly one rectangle each: skip the band walk.
  if (other.rects_.size() == 1 && rects_.size() == 1) return Intersect(other.rects_.front());
  return Apply(other.rects_, Op::Intersect);
}

Region& Region::Xor(const Region& other) {
  if (&other == this) {
    rects_.clear();
    return *this;
  }
  if (other.rects_.empty()) return *this;
  if (rects_.empty()) {
    rects_ = other.rects_;
    return *this;
  }
  return Apply(other.rects_, Op::Xor);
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
  // The banded form is unique: equal sets have equal lists.
  return rects_ == other.rects_;
}

// A pixel belongs to the polygon when its point (x, y) does, by the fill
// rule; points on left and top edges are inside, on right and bottom edges
// outside, as the classic rasteriser fills (the pen outline completes it).
// Each scanline's spans become one band, built in order.
void PolygonRows(const POINT* pts, int count, FillRule rule, PolygonRowFn row, void* context) {
  if (count < 3 || pts == nullptr) return;
  int ymin = INT_MAX, ymax = INT_MIN;
  for (int i = 0; i < count; ++i) {
    ymin = std::min(ymin, pts[i].y);
    ymax = std::max(ymax, pts[i].y);
  }
  struct Cross {
    double x;
    int dir;
  };
  // Edges oriented downwards once, horizontal ones dropped: rows then only
  // test and interpolate.
  struct Edge {
    POINT a, b;
    int dir;
  };
  thread_local std::vector<Edge> edges;
  edges.clear();
  for (int i = 0; i < count; ++i) {
    POINT a = pts[i], b = pts[(i + 1) % count];
    if (a.y == b.y) continue;
    int dir = b.y > a.y ? 1 : -1;
    if (dir < 0) std::swap(a, b);
    edges.push_back({a, b, dir});
  }
  thread_local std::vector<Cross> xs;
  // Its own, not the scratchpad: a row may be drawn with region work.
  thread_local std::vector<int> spans;
  const auto byX = [](const Cross& p, const Cross& q) { return p.x < q.x; };
  for (int y = ymin; y < ymax; ++y) {
    double cy = y;
    xs.clear();
    for (const Edge& e : edges) {
      if (cy < e.a.y || cy >= e.b.y) continue;
      double x = e.a.x + (cy - e.a.y) * double(e.b.x - e.a.x) / double(e.b.y - e.a.y);
      xs.push_back({x, e.dir});
    }
    // Few crossings per row: a plain insertion sort, which is also what the
    // library sort does for such short runs, so equal crossings keep order.
    if (xs.size() <= 16) {
      for (std::size_t i = 1; i < xs.size(); ++i) {
        Cross c = xs[i];
        std::size_t j = i;
        for (; j > 0 && byX(c, xs[j - 1]); --j) xs[j] = xs[j - 1];
        xs[j] = c;
      }
    } else {
      std::sort(xs.begin(), xs.end(), byX);
    }
    spans.clear();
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
        if (x1 <= x0) continue;
        if (!spans.empty() && x0 <= spans.back()) {
          spans.back() = std::max(spans.back(), x1);  // touching spans are one
        } else {
          spans.push_back(x0);
          spans.push_back(x1);
        }
      }
    }
    row(context, y, spans);
  }
}

Region Region::FromPolygon(const POINT* pts, int count, FillRule rule) {
  struct Building {
    std::vector<RECT>* rects;
    std::size_t lastBand = SIZE_MAX;
  };
  Region out;
  if (count >= 3 && pts) {
    int ymin = INT_MAX, ymax = INT_MIN;
    for (int i = 0; i < count; ++i) {
      ymin = std::min(ymin, pts[i].y);
      ymax = std::max(ymax, pts[i].y);
    }
    out.rects_.reserve(std::size_t(std::min(ymax - ymin, 64)));
  }
  Building b{&out.rects_};
  PolygonRows(
      pts, count, rule,
      [](void* context, int y, const std::vector<int>& spans) {
        auto& b = *static_cast<Building*>(context);
        AppendBand(*b.rects, b.lastBand, y, y + 1, spans);
      },
      &b);
  return out;
}

}  // namespace platform
