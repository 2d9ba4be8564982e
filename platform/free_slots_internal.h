// The handle tables (windows, menus, GDI objects, DCs) reuse the entry freed
// last before they grow, so a table stays as small as the most entries ever
// alive at once; a handle's generation tells a reused entry from its past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Takes the index of the entry for a new handle into *index: the last one
// freed, else a new one at the end of `entries`, made by `grow`, while there
// are fewer than `limit`. False when the table is full.
template <class Entries, class Grow>
bool TakeFreeSlot(std::vector<std::uint32_t>& freed, const Entries& entries, std::size_t limit,
                  std::uint32_t* index, Grow grow) {
  if (!freed.empty()) {
    *index = freed.back();
    freed.pop_back();
    return true;
  }
  if (entries.size() >= limit) return false;
  *index = static_cast<std::uint32_t>(entries.size());
  grow();
  return true;
}

// The same for a table that keeps its entries in `slots` and the freed
// indexes in `freeSlots` (windows, menus).
template <class Table>
bool TakeFreeSlot(Table& table, std::size_t limit, std::uint32_t* index) {
  return TakeFreeSlot(table.freeSlots, table.slots, limit, index,
                      [&] { table.slots.emplace_back(); });
}

}  // namespace platform
