// The check the date edit makes of an attachment after a send, which may
// have destroyed its window (CWnd::StillOwns checks the date edit itself).
#pragma once

#include "platform/afx/afx.h"

namespace dateedit::detail {

// An attachment that is there and still has its window.
template <class T>
bool HasWindow(const T* attachment) {
  return attachment && ::IsWindow(attachment->m_hWnd);
}

}  // namespace dateedit::detail
