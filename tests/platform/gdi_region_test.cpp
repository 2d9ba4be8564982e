// Regions against a brute-force model: every operation's result compared
// as a set of pixels with a bitmap computed pixel by pixel, and the
// rectangle list checked to be in its one banded form.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <random>
#include <vector>

#include "platform/gdi/region.h"

using platform::FillRule;
using platform::Region;

namespace {

// The plane [-8, 56) x [-8, 56) as bits.
constexpr int kMin = -8, kSize = 64;
using Bits = std::bitset<kSize * kSize>;

std::size_t Index(int x, int y) {
  return std::size_t(y - kMin) * kSize + std::size_t(x - kMin);
}

Bits Model(const RECT& r) {
  Bits b;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) b.set(Index(x, y));
  return b;
}

// A pixel is in when its point is, by the rule; an edge crossing counts
// when it lies at or left of the point, over edges half-open in y.
Bits Model(const std::vector<POINT>& pts, FillRule rule) {
  Bits b;
  const int n = int(pts.size());
  for (int y = kMin; y < kMin + kSize; ++y)
    for (int x = kMin; x < kMin + kSize; ++x) {
      int wind = 0, crossings = 0;
      for (int i = 0; i < n; ++i) {
        POINT a = pts[std::size_t(i)], c = pts[std::size_t((i + 1) % n)];
        if (a.y == c.y) continue;
        int dir = c.y > a.y ? 1 : -1;
        if (dir < 0) std::swap(a, c);
        if (y < a.y || y >= c.y) continue;
        double cx = a.x + (y - a.y) * double(c.x - a.x) / double(c.y - a.y);
        if (cx <= x) {
          wind += dir;
          ++crossings;
        }
      }
      if (rule == FillRule::Winding ? wind != 0 : (crossings & 1) != 0) b.set(Index(x, y));
    }
  return b;
}

Bits Pixels(const Region& r) {
  Bits b;
  for (const RECT& q : r.Rects()) {
    EXPECT_FALSE(q.Empty());
    for (int y = q.top; y < q.bottom; ++y)
      for (int x = q.left; x < q.right; ++x) {
        EXPECT_FALSE(b.test(Index(x, y))) << "rectangles overlap at " << x << "," << y;
        b.set(Index(x, y));
      }
  }
  return b;
}

// Sorted bands, spans apart within a band, touching bands distinct.
void ExpectBanded(const Region& r) {
  const auto& v = r.Rects();
  for (std::size_t i = 1; i < v.size(); ++i) {
    const RECT &p = v[i - 1], &q = v[i];
    if (p.top == q.top) {
      EXPECT_EQ(p.bottom, q.bottom);
      EXPECT_LT(p.right, q.left) << "spans of one band touch or overlap";
    } else {
      EXPECT_LE(p.bottom, q.top);
    }
  }
  // Two touching bands with equal spans should have been one.
  std::size_t start = 0;
  std::vector<std::pair<std::size_t, std::size_t>> bands;
  for (std::size_t i = 1; i <= v.size(); ++i)
    if (i == v.size() || v[i].top != v[start].top) {
      bands.emplace_back(start, i);
      start = i;
    }
  for (std::size_t k = 1; k < bands.size(); ++k) {
    auto [a0, a1] = bands[k - 1];
    auto [b0, b1] = bands[k];
    if (v[a0].bottom != v[b0].top || a1 - a0 != b1 - b0) continue;
    bool same = true;
    for (std::size_t j = 0; j < a1 - a0; ++j)
      same = same && v[a0 + j].left == v[b0 + j].left && v[a0 + j].right == v[b0 + j].right;
    EXPECT_FALSE(same) << "touching bands with the same spans at y=" << v[b0].top;
  }
}

void ExpectMatches(const Region& r, const Bits& want) {
  EXPECT_EQ(Pixels(r), want);
  ExpectBanded(r);
  EXPECT_EQ(r.Area(), static_cast<long long>(want.count()));
  EXPECT_EQ(r.IsEmpty(), want.none());
}

RECT RandomRect(std::mt19937& rng) {
  std::uniform_int_distribution<int> c(kMin, kMin + kSize - 1);
  int x0 = c(rng), x1 = c(rng), y0 = c(rng), y1 = c(rng);
  return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

std::vector<POINT> RandomPolygon(std::mt19937& rng) {
  std::uniform_int_distribution<int> c(kMin, kMin + kSize - 1);
  std::uniform_int_distribution<int> n(3, 7);
  std::vector<POINT> pts(std::size_t(n(rng)));
  for (POINT& p : pts) p = {c(rng), c(rng)};
  return pts;
}

TEST(GdiRegion, PolygonRegionsMatchThePointRuleForBothFillModes) {
  const std::vector<std::vector<POINT>> fixed = {
      {{0, 12}, {0, 0}, {12, 0}},                      // the spin button's line-up half
      {{12, 0}, {12, 12}, {0, 12}},                    // its line-down half
      {{20, 20}, {17, 23}, {20, 26}},                  // a calendar arrow
      {{0, 0}, {40, 0}, {40, 40}, {0, 40}},            // a square: one rectangle
      {{5, 0}, {10, 30}, {0, 10}, {12, 10}, {2, 30}},  // a star: the rules differ
  };
  std::mt19937 rng(7);
  std::vector<std::vector<POINT>> polys = fixed;
  for (int i = 0; i < 60; ++i) polys.push_back(RandomPolygon(rng));
  for (const auto& pts : polys)
    for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
      SCOPED_TRACE(testing::Message()
                   << "polygon #" << (&pts - polys.data()) << " rule " << int(rule));
      Region r = Region::FromPolygon(pts.data(), int(pts.size()), rule);
      ExpectMatches(r, Model(pts, rule));
    }
  std::vector<POINT> square = fixed[3];
  EXPECT_EQ(Region::FromPolygon(square.data(), 4, FillRule::Winding).Rects().size(), 1u);
}

TEST(GdiRegion, OperationsMatchTheModelAndKeepTheBandedForm) {
  std::mt19937 rng(42);
  Region r;
  Bits model;
  std::uniform_int_distribution<int> pick(0, 7);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    // The operand: a rectangle, a polygon, or a few rectangles unioned.
    Region other;
    Bits otherModel;
    int kind = pick(rng) % 3;
    if (kind == 0) {
      RECT q = RandomRect(rng);
      other = Region(q);
      otherModel = Model(q);
    } else if (kind == 1) {
      auto pts = RandomPolygon(rng);
      other = Region::FromPolygon(pts.data(), int(pts.size()), FillRule::Winding);
      otherModel = Model(pts, FillRule::Winding);
    } else {
      for (int i = 0; i < 3; ++i) {
        RECT q = RandomRect(rng);
        other.Union(q);
        otherModel |= Model(q);
      }
    }
    ExpectMatches(other, otherModel);
    RECT q = RandomRect(rng);
    switch (pick(rng)) {
      case 0:
        r.Union(other);
        model |= otherModel;
        break;
      case 1:
        r.Union(q);
        model |= Model(q);
        break;
      case 2:
        r.Intersect(other);
        model &= otherModel;
        break;
      case 3:
        r.Intersect(q);
        model &= Model(q);
        break;
      case 4:
        r.Subtract(other);
        model &= ~otherModel;
        break;
      case 5:
        r.Subtract(q);
        model &= ~Model(q);
        break;
      case 6:
        r.Xor(other);
        model ^= otherModel;
        break;
      default: {
        // Round trip through an offset, which must not disturb the set.
        r.Offset(3, -2);
        r.Offset(-3, 2);
        break;
      }
    }
    ExpectMatches(r, model);
    if (HasFailure()) return;
    // Queries against the model.
    for (int i = 0; i < 8; ++i) {
      std::uniform_int_distribution<int> c(kMin, kMin + kSize - 1);
      int x = c(rng), y = c(rng);
      EXPECT_EQ(r.Contains(x, y), model.test(Index(x, y))) << x << "," << y;
      RECT probe = RandomRect(rng);
      EXPECT_EQ(r.Intersects(probe), (model & Model(probe)).any());
    }
    Region copy = other;
    copy.Xor(r);
    EXPECT_EQ(r.SameAs(other), otherModel == model);
    EXPECT_EQ(copy.IsEmpty(), otherModel == model);
    if (!model.none()) {
      RECT b = r.Bounds();
      Bits box = Model(b);
      EXPECT_EQ(model & ~box, Bits());
      // The bounds are tight: each edge row or column holds a pixel.
      EXPECT_TRUE((model & Model(RECT{b.left, b.top, b.right, b.top + 1})).any());
      EXPECT_TRUE((model & Model(RECT{b.left, b.bottom - 1, b.right, b.bottom})).any());
      EXPECT_TRUE((model & Model(RECT{b.left, b.top, b.left + 1, b.bottom})).any());
      EXPECT_TRUE((model & Model(RECT{b.right - 1, b.top, b.right, b.bottom})).any());
    }
  }
}

TEST(GdiRegion, PiecesThatMakeARectangleAreOneRectangle) {
  // A pinwheel of four rectangles around a centre square fills a square;
  // no two pieces share a whole edge, yet the result is one rectangle.
  Region r(RECT{0, 0, 6, 2});
  r.Union(RECT{6, 0, 8, 6});
  r.Union(RECT{2, 6, 8, 8});
  r.Union(RECT{0, 2, 2, 8});
  r.Union(RECT{2, 2, 6, 6});
  ASSERT_EQ(r.Rects().size(), 1u);
  EXPECT_EQ(r.Rects().front(), (RECT{0, 0, 8, 8}));
  // Cutting a hole and filling it again restores it exactly.
  r.Subtract(RECT{3, 3, 5, 5});
  EXPECT_EQ(r.Rects().size(), 4u);  // above, left, right, below
  r.Union(RECT{3, 3, 5, 5});
  EXPECT_TRUE(r.SameAs(Region(RECT{0, 0, 8, 8})));
  EXPECT_EQ(r.Rects().size(), 1u);
}

}  // namespace
