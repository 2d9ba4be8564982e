// Checks the date edit makes after a send, which may destroy windows and,
// with the dialog that holds the date edit, the date edit itself.
#pragma once

#include "platform/afx/afx.h"

namespace dateedit_detail {

// True while `object` still owns window h. Asking touches neither.
inline bool StillOwns(HWND h, const CWnd* object) {
  return ::IsWindow(h) && CWnd::FromHandlePermanent(h) == object;
}

// An attachment that is there and still has its window.
template <class T>
bool HasWindow(const T* attachment) {
  return attachment && ::IsWindow(attachment->m_hWnd);
}

}  // namespace dateedit_detail
