// The message box: a modal box with a text, a caption, an icon where asked
// and its push buttons, with the owner disabled while it is up. The
// framework's box, captioned with the application title, is AfxMessageBox
// (platform/afx/app.h).
#pragma once

#include "platform/types.h"
#include "platform/win/winapi.h"

// Returns the id of the button chosen (IDOK, IDCANCEL, IDYES ...), or 0
// when the box could not be made or no input could ever come. A null caption
// is "Error". Escape chooses Cancel where there is one (OK in an OK-only box).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform::msgbox {
// The message box that is up now (the innermost), or null.
HWND Current();
}  // namespace platform::msgbox
