// A spatial index of one parent's children: a uniform grid over their
// rectangles (the parent's client coordinates), so that "which children meet
// this rectangle" costs what meets it, not what the parent holds.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace platform::win {

class ChildGrid {
 public:
  // An empty rectangle is not kept: it meets nothing.
  void Insert(HWND h, const RECT& r);
  // r must be the rectangle h was inserted with.
  void Erase(HWND h, const RECT& r);
  // The number of cells r spans, for weighing the grid against a walk.
  static std::int64_t CellsOf(const RECT& r);
  // Appends every kept child whose rectangle meets r, each once, in no
  // particular order.
  void Query(const RECT& r, std::vector<HWND>& out) const;

 private:
  struct Entry {
    HWND h;
    RECT r;
  };
  static void EraseFrom(std::vector<Entry>& v, HWND h);
  // Reports e, met in cell (cx, cy) by a query over r, unless another cell
  // of both reports it.
  static void Report(const Entry& e, const RECT& r, int cx, int cy, int qx0, int qy0,
                     std::vector<HWND>& out);
  struct Span {
    int x0, y0, x1, y1;  // cells, inclusive
  };
  static Span SpanOf(const RECT& r);
  static std::uint64_t Key(int cx, int cy) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 |
           static_cast<std::uint32_t>(cy);
  }
  // Children wider than this many cells stay in one list of their own,
  // which every query reads: a few large ones (a group box, a list) cost
  // less there than in hundreds of cells.
  static constexpr std::int64_t kMaxCells = 64;
  std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
  std::vector<Entry> wide_;
};

}  // namespace platform::win
