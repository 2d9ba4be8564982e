// Per-window state of the layers above the window system (the predefined
// controls, the dialog manager, the 3-D look, the frame), kept on the window
// record itself: one slot of each kind per window, freed with the window
// after WM_NCDESTROY, so a stale handle never finds any and a reset needs no
// bookkeeping of its own.
#pragma once

#include <memory>

#include "platform/types.h"

namespace platform::win {

namespace detail {
using DataPtr = std::unique_ptr<void, void (*)(void*)>;
void* FindWindowData(HWND hwnd, const void* kind);
// Stores (or with null data drops) the window's slot of that kind; returns
// the stored data, null for a stale handle (the data is freed then).
void* StoreWindowData(HWND hwnd, const void* kind, DataPtr data);
}  // namespace detail

// A kind of per-window data: one object at namespace scope in the file that
// owns the state; its address tells the kinds apart.
template <class T>
class WindowSlot {
 public:
  WindowSlot() = default;
  WindowSlot(const WindowSlot&) = delete;
  WindowSlot& operator=(const WindowSlot&) = delete;

  T* Get(HWND hwnd) const { return static_cast<T*>(detail::FindWindowData(hwnd, this)); }
  T* Set(HWND hwnd, std::unique_ptr<T> data) {
    return static_cast<T*>(
        detail::StoreWindowData(hwnd, this, detail::DataPtr(data.release(), &Delete)));
  }
  void Erase(HWND hwnd) { detail::StoreWindowData(hwnd, this, detail::DataPtr(nullptr, &Delete)); }

 private:
  static void Delete(void* p) { delete static_cast<T*>(p); }
};

}  // namespace platform::win
