// The class library's map from drawing-object handles to their bound
// wrappers, under many objects made and dropped in a scrambled order.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/afx/gdiobj.h"
#include "platform/gdi/gdi.h"

namespace {

// The table against an ordered map, with keys that all share one home slot
// (multiples of 2^25, and a set homed on the last slot) mixed with
// consecutive ones, so removals land inside long probe runs, some wrapping
// past the table's end.
TEST(GdiHandleMap, TableAgreesWithAPlainMapUnderCollisions) {
  std::vector<std::uint32_t> keys;
  for (std::uint32_t i = 1; i <= 60; ++i) keys.push_back(i << 25);
  for (std::uint32_t i = 1; i <= 60; ++i) keys.push_back(i);
  // Keys whose home is the table's last slot whatever its size (for its
  // multiplicative hash): their runs wrap round to the start.
  std::uint32_t inverse = 0x9E3779B1u;
  for (int k = 0; k < 5; ++k) inverse *= 2u - 0x9E3779B1u * inverse;
  const std::uint32_t last = (0u - 128u) * inverse;
  for (std::uint32_t i = 0; i < 60; ++i) keys.push_back(last + (i << 25));
  std::vector<CPen> objects(4);
  platform::afx::detail::HandleTable table;
  std::map<std::uint32_t, CGdiObject*> model;
  std::mt19937 rng(12345);
  for (int step = 0; step < 4000; ++step) {
    const std::uint32_t key = keys[rng() % keys.size()];
    CGdiObject* obj = &objects[rng() % objects.size()];
    switch (rng() % 3) {
      case 0:
      case 1:
        table.Set(HGDIOBJ(key), obj);
        model[key] = obj;
        break;
      default:  // removal only while the key still names that object
        table.Erase(HGDIOBJ(key), obj);
        if (auto it = model.find(key); it != model.end() && it->second == obj) model.erase(it);
    }
    for (std::uint32_t k : keys) {
      auto it = model.find(k);
      ASSERT_EQ(table.Find(HGDIOBJ(k)), it == model.end() ? nullptr : it->second)
          << "key " << k << " after step " << step;
    }
  }
  EXPECT_EQ(table.Find(HGDIOBJ(std::uint32_t(100u << 25))), nullptr);
}

TEST(GdiHandleMap, BoundWrappersStayFoundWhileOthersComeAndGo) {
  constexpr int kCount = 600;
  std::vector<std::unique_ptr<CPen>> pens;
  for (int i = 0; i < kCount; ++i)
    pens.push_back(std::make_unique<CPen>(PS_SOLID, 1, RGB(i & 0xFF, i >> 8, 7)));
  auto check = [&] {
    for (const auto& p : pens) {
      if (p) {
        ASSERT_EQ(CPen::FromHandle(HPEN(*p)), p.get());
      }
    }
  };
  check();
  // Drop two in three, in a scattered order, so removals fall inside runs.
  for (int k = 0; k < kCount; ++k) {
    const int i = (k * 7919) % kCount;
    if (i % 3 != 0) pens[std::size_t(i)].reset();
  }
  check();
  // New objects may reuse the freed slots; each maps to its own wrapper.
  for (auto& p : pens)
    if (!p) p = std::make_unique<CPen>(PS_SOLID, 1, RGB(9, 9, 9));
  check();

  // A detached handle is no longer the object's: a temporary wraps it.
  CPen& first = *pens.front();
  HGDIOBJ raw = first.Detach();
  CGdiObject* temp = CGdiObject::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp, &first);
  EXPECT_EQ(temp->m_hObject, raw);
  EXPECT_TRUE(::DeleteObject(raw));  // the handle and its temporary go; 'first' holds nothing
  pens.erase(pens.begin());
  check();
}

}  // namespace
