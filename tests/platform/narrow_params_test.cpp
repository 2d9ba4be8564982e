// Message parameters and resource names as a 32-bit target sees them: an
// lParam of 32 bits, and real data at low addresses (wasm's starts at 1 K).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/api.h"
#include "tests/fixtures/robot.h"

using kvtest::PlatformTest;

namespace {

// What a 32-bit lParam keeps of a value.
LPARAM Narrow(LPARAM lp) {
  return static_cast<LPARAM>(static_cast<std::int32_t>(lp));
}

TEST(ResourceNames, AStringAtALowAddressIsNoId) {
  const auto low = reinterpret_cast<LPCSTR>(std::uintptr_t{0x400});
  EXPECT_FALSE(IS_INTRESOURCE(low));
  EXPECT_EQ(RESOURCE_ID(low), 0);
  EXPECT_FALSE(IS_INTRESOURCE("DIALOG"));
}

TEST(ResourceNames, IdsRoundTripAndZeroIsNull) {
  EXPECT_EQ(MAKEINTRESOURCE(0), nullptr);
  EXPECT_TRUE(IS_INTRESOURCE(nullptr));
  for (int id : {1, 100, 32512, 0xFFFF}) {
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCE(id))) << id;
    EXPECT_EQ(RESOURCE_ID(MAKEINTRESOURCE(id)), id);
  }
  EXPECT_EQ(platform::ResourceKey(MAKEINTRESOURCE(7)), "#7");
  EXPECT_EQ(platform::ResourceKey("abc"), "ABC");
}

class NarrowParamsTest : public PlatformTest {};

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

std::optional<UINT> g_type;
HWND g_from;
HBRUSH g_brush;

LRESULT ColourParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CTLCOLOR) {
    const LPARAM narrow = Narrow(l);
    g_type = GET_WM_CTLCOLOR_TYPE(w, narrow);
    g_from = GET_WM_CTLCOLOR_HWND(w, narrow);
    if (*g_type == CTLCOLOR_EDIT) return static_cast<LRESULT>(g_brush.value);
  }
  return DefWindowProc(h, m, w, l);
}

void Register(const char* name, WNDPROC proc) {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, name, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = name;
  ASSERT_NE(RegisterClass(&wc), 0);
}

// Each slot reuse bumps the generation; however often, the handle leaves the
// bits above it free and the pair survives a 32-bit lParam.
TEST_F(NarrowParamsTest, CtlColorTypeAndHandleFitThirtyTwoBits) {
  Register("NarrowPlain", &Plain);
  HWND h;
  for (int i = 0; i < 8300; ++i) {
    h = CreateWindow("NarrowPlain", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                     nullptr);
    ASSERT_TRUE(h);
    ASSERT_EQ(h.value >> HWND_VALUE_BITS, 0u) << "after " << i << " reuses";
    if (i + 1 < 8300) DestroyWindow(h);
  }
  for (UINT type = CTLCOLOR_MSGBOX; type <= CTLCOLOR_STATIC; ++type) {
    const LPARAM lp = Narrow(MAKE_CTLCOLOR_LPARAM(h, type));
    EXPECT_EQ(GET_WM_CTLCOLOR_TYPE(0, lp), type);
    EXPECT_EQ(GET_WM_CTLCOLOR_HWND(0, lp), h);
  }
  EXPECT_TRUE(IsWindow(h));
  DestroyWindow(h);
}

// The edit asks its parent for its colours; read from 32 bits, the parent
// still learns it is an edit and which one, and its brush paints the field.
TEST_F(NarrowParamsTest, AnEditGetsItsParentsBrushThroughThirtyTwoBits) {
  Register("NarrowParent", &ColourParent);
  g_type.reset();
  g_brush = CreateSolidBrush(RGB(255, 255, 0));
  HWND parent = CreateWindow("NarrowParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
  HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 24, parent,
                           HMENU(static_cast<std::uint32_t>(5)), HINSTANCE(), nullptr);
  ASSERT_TRUE(edit);
  UpdateWindow(parent);
  UpdateWindow(edit);
  ASSERT_TRUE(g_type.has_value());
  EXPECT_EQ(*g_type, CTLCOLOR_EDIT);
  EXPECT_EQ(g_from, edit);
  HDC dc = GetDC(edit);
  EXPECT_EQ(GetPixel(dc, 60, 12), RGB(255, 255, 0));
  ReleaseDC(edit, dc);
  DestroyWindow(parent);
  DeleteObject(g_brush);
}

}  // namespace
