// What the window system needs from the frame of top-level windows, and what
// the frame and the menus need from the window system. The frame itself (the
// caption, its boxes, the menu bar, minimized icons) lives above, in
// platform/controls/frame.cpp, and installs its handler from the program's
// start-up call (platform::controls::Install); until then windows have no
// frame and their client area is the whole window.
#pragma once

#include "platform/types.h"
#include "platform/win/winapi.h"

namespace platform::win {

struct NonClientHandler {
  // Default processing of the frame's messages, called first by
  // DefWindowProc. True when the message was handled, with *result set.
  bool (*defProc)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) = nullptr;
  // WM_NCCALCSIZE: turns the window rectangle into the client rectangle.
  void (*calcSize)(HWND hwnd, RECT* rect) = nullptr;
  // WM_NCHITTEST at a screen point: an HT* code.
  LRESULT (*hitTest)(HWND hwnd, POINT screen) = nullptr;
  // Draws the frame now (WM_NCPAINT, a new title, activation).
  void (*paint)(HWND hwnd) = nullptr;
  // SW_MINIMIZE and SW_RESTORE of a top-level window.
  void (*minimize)(HWND hwnd) = nullptr;
  void (*restore)(HWND hwnd) = nullptr;
};
void SetNonClientHandler(const NonClientHandler& handler);

// Gives the mouse (capture) and the keyboard (key messages are addressed to
// it) to a hidden window for a mode such as menu tracking or moving a window,
// without focus messages to the window that had the focus; ReturnInput gives
// the keyboard back to it.
void TakeInput(HWND tracker);
void ReturnInput(HWND tracker);
// The top-level window of hwnd (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);

}  // namespace platform::win
