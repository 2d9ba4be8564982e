// Basic types of the classic windowing API: integers, handles, geometry,
// colours and message parameters.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LPSTR = char*;
using LPCSTR = const char*;
using ATOM = WORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// A handle is an opaque value: an index into a table plus a generation, never
// a pointer. The zero value is "no object". Handles of different kinds are
// distinct types; GDI object kinds convert implicitly to HGDIOBJ and back
// only explicitly.
template <class Tag>
struct Handle {
  std::uint32_t value = 0;
  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  // Handles travel in wParam and lParam, so they convert from any integer.
  template <std::integral T>
  explicit constexpr Handle(T v) : value(static_cast<std::uint32_t>(v)) {}
  explicit constexpr operator bool() const { return value != 0; }
  explicit constexpr operator std::uintptr_t() const { return value; }
  explicit constexpr operator std::intptr_t() const { return value; }
  friend constexpr bool operator==(Handle a, Handle b) = default;
  friend constexpr bool operator==(Handle a, std::nullptr_t) { return a.value == 0; }
};

struct GdiObjTag {};
template <class Tag>
struct GdiHandle : Handle<Tag> {
  using Handle<Tag>::Handle;
  constexpr GdiHandle(Handle<Tag> h) : Handle<Tag>(h) {}
  constexpr operator Handle<GdiObjTag>() const { return Handle<GdiObjTag>(this->value); }
  explicit constexpr GdiHandle(Handle<GdiObjTag> h) : Handle<Tag>(h.value) {}
};

using HWND = Handle<struct HwndTag>;
using HDC = Handle<struct HdcTag>;
using HMENU = Handle<struct HmenuTag>;
using HINSTANCE = Handle<struct HinstanceTag>;
using HICON = Handle<struct HiconTag>;
using HCURSOR = Handle<struct HcursorTag>;
using HGDIOBJ = Handle<GdiObjTag>;
using HPEN = GdiHandle<struct HpenTag>;
using HBRUSH = GdiHandle<struct HbrushTag>;
using HFONT = GdiHandle<struct HfontTag>;
using HBITMAP = GdiHandle<struct HbitmapTag>;
using HRGN = GdiHandle<struct HrgnTag>;

template <class Tag>
struct std::hash<Handle<Tag>> {
  std::size_t operator()(Handle<Tag> h) const noexcept { return h.value; }
};

// ---- Resource names -----------------------------------------------------------
// An integer resource id travels as a string pointer into a reserved block of
// 64 K bytes, not as a small number: where a target puts its data low (wasm's
// starts at 1 K), a real string could lie below 0x10000. Id 0 is null.
namespace platform::detail {
inline char g_intResourceIds[0x10000];
}
inline LPCSTR MAKEINTRESOURCE(int id) {
  const WORD w = static_cast<WORD>(id);
  return w ? platform::detail::g_intResourceIds + w : nullptr;
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  const auto p = reinterpret_cast<std::uintptr_t>(name);
  const auto base = reinterpret_cast<std::uintptr_t>(platform::detail::g_intResourceIds);
  return !name || p - base < 0x10000;  // below the block wraps round to a large value
}
// The id of an integer name (0 for null or a string).
inline WORD RESOURCE_ID(LPCSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return 0;
  return static_cast<WORD>(name - platform::detail::g_intResourceIds);
}

struct POINT {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};
// Right and bottom are exclusive.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool Empty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(std::uintptr_t v) {
  return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi)));
}
// Mouse coordinates are signed 16-bit in lParam.
constexpr int GET_X_LPARAM(LPARAM lp) {
  return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
  return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lp)));
}
