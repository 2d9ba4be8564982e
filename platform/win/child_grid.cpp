// The grid of a parent's children (child_grid.h).
#include "platform/win/child_grid.h"

#include <algorithm>

namespace platform::win {

namespace {

// 32 pixels a side: a control or two per cell at the usual sizes.
constexpr int kShift = 5;

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The last pixel is right - 1: a side of 0..32 stays in cell 0, while 0..33 reaches cell 1. The
// shift rounds down, so -1 falls in cell -1, not 0. r must not be empty.
ChildGrid::Span ChildGrid::SpanOf(const RECT& r) {
  return {r.left >> kShift, r.top >> kShift, (r.right - 1) >> kShift, (r.bottom - 1) >> kShift};
}

std::int64_t ChildGrid::CellsOf(const RECT& r) {
  if (r.Empty()) return 0;
  const Span s = SpanOf(r);
  return (static_cast<std::int64_t>(s.x1) - s.x0 + 1) *
         (static_cast<std::int64_t>(s.y1) - s.y0 + 1);
}

void ChildGrid::Insert(HWND h, const RECT& r) {
  if (r.Empty()) return;
  // Erase makes the same test on the same rectangle, and so looks in the list that Insert chose.
  if (CellsOf(r) > kMaxCells) {
    wide_.push_back({h, r});
    return;
  }
  const Span s = SpanOf(r);
  for (int cy = s.y0; cy <= s.y1; ++cy)
    for (int cx = s.x0; cx <= s.x1; ++cx) cells_[Key(cx, cy)].push_back({h, r});
}

void ChildGrid::Erase(HWND h, const RECT& r) {
  if (r.Empty()) return;
  if (CellsOf(r) > kMaxCells) {
    EraseFrom(wide_, h);
    return;
  }
  const Span s = SpanOf(r);
  for (int cy = s.y0; cy <= s.y1; ++cy)
    for (int cx = s.x0; cx <= s.x1; ++cx) {
      auto it = cells_.find(Key(cx, cy));
      if (it == cells_.end()) continue;
      EraseFrom(it->second, h);
      // Query relies on cells_ holding only occupied cells, both for its empty test and when it
      // weighs its span against the size.
      if (it->second.empty()) cells_.erase(it);
    }
}

void ChildGrid::Report(const Entry& e, const RECT& r, int cx, int cy, int qx0, int qy0,
                       std::vector<HWND>& out) {
  if (!Meet(e.r, r)) return;
  // A child in several cells is reported from the first cell it shares
  // with the query only.
  const Span es = SpanOf(e.r);
  // For a child in columns 1..3 and a query over columns 2..5 this is column 2; rows work the same
  // way, so exactly one shared cell passes.
  if (cx == std::max(es.x0, qx0) && cy == std::max(es.y0, qy0)) out.push_back(e.h);
}

void ChildGrid::Query(const RECT& r, std::vector<HWND>& out) const {
  if (r.Empty()) return;
  for (const Entry& e : wide_)
    if (Meet(e.r, r)) out.push_back(e.h);
  if (cells_.empty()) return;
  const Span q = SpanOf(r);
  if (CellsOf(r) > static_cast<std::int64_t>(cells_.size())) {
    // A query wider than the grid reads the cells there are.
    for (const auto& [key, entries] : cells_) {
      // Key packed both coordinates as unsigned 32-bit halves; the signed cast brings negative
      // cells back.
      const int cx = static_cast<std::int32_t>(key >> 32);
      const int cy = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
      if (cx < q.x0 || cx > q.x1 || cy < q.y0 || cy > q.y1) continue;
      for (const Entry& e : entries) Report(e, r, cx, cy, q.x0, q.y0, out);
    }
    return;
  }
  for (int cy = q.y0; cy <= q.y1; ++cy)
    for (int cx = q.x0; cx <= q.x1; ++cx) {
      auto it = cells_.find(Key(cx, cy));
      if (it == cells_.end()) continue;
      for (const Entry& e : it->second) Report(e, r, cx, cy, q.x0, q.y0, out);
    }
}

// The last entry fills the gap, so nothing is shifted but the order changes. A handle that is not
// found is ignored.
void ChildGrid::EraseFrom(std::vector<Entry>& v, HWND h) {
  auto it = std::find_if(v.begin(), v.end(), [h](const Entry& e) { return e.h == h; });
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

}  // namespace platform::win
