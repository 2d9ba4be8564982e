// A dialog laid out as the demo's (191 x 118 dialog units at 27, 36, in
// "MS Sans Serif" 8), for tests and benchmarks of controls that live in one:
// the caller adds the items, or starts from the demo's first date edit.
#pragma once

#include "platform/controls/dialog.h"

namespace platform::testkit {

// The styles of the demo's edit boxes and check boxes.
inline constexpr DWORD kEditItemStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kCheckItemStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

inline DialogTemplate DemoLikeDialog(const char* caption) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t.x = 27, t.y = 36, t.cx = 191, t.cy = 118;
  t.caption = caption;
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  return t;
}

// The demo-like dialog with the demo's first date edit box (112) and the check
// box below it (1012); a caller may add more items.
inline DialogTemplate DateEditDialog() {
  DialogTemplate t = DemoLikeDialog("Date edits");
  t.items = {
      {WC_EDIT, 112, "", 125, 25, 60, 12, kEditItemStyle, 0},
      {WC_BUTTON, 1012, "With Combo", 125, 40, 55, 10, kCheckItemStyle, 0},
  };
  return t;
}

}  // namespace platform::testkit
