// The EDIT class: a single-line edit box (multi-line styles are accepted but
// edited as one line). Everything it does sits behind its window procedure,
// platform::controls::EditWndProc, so a subclassing procedure sees every
// message first and passes on what it leaves.
//
// Besides the EM_* messages of platform/controls/controls.h it answers
// EM_GETFIRSTVISIBLELINE with the index of the first character shown, which
// tells how far the text has scrolled.
#pragma once

#include <cstddef>

#include "platform/controls/controls.h"

namespace platform::controls {
// The left and right margin between the client edge and the text, pixels.
constexpr int kEditMargin = 2;
// The most text an edit holds (its limit starts at 30000; EM_LIMITTEXT moves
// it up to this, as its 16-bit count always did).
constexpr std::size_t kEditMostText = 65535;
// The caret's rectangle in client coordinates (empty when hwnd is no edit).
RECT EditCaretRect(HWND hwnd);
}  // namespace platform::controls
