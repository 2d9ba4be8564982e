// The frame of top-level windows: geometry of the caption, its boxes and the
// menu bar, default processing of the non-client and system messages, and
// minimizing to an icon. Internal to the platform.
#pragma once

#include "platform/types.h"
#include "platform/win/winapi.h"

namespace platform::win {

// Where the parts of a window's frame are, in window coordinates (relative
// to the window's top-left corner). Empty rectangles for parts it lacks.
struct FrameParts {
  int edge = 0;         // frame width on every side
  RECT caption{};       // the whole caption band, boxes included, without its bottom line
  RECT sysBox{};        // the system-menu box
  RECT minBox{};        // the minimize button
  RECT title{};         // where the title is centred
  RECT menuBar{};       // the menu-bar band, without its bottom line
  bool iconic = false;  // minimized: the window is its icon
};
FrameParts FramePartsOf(HWND hwnd);

// Default processing of the frame's messages (called first by
// DefWindowProc). True when the message was handled, with *result set.
bool NcDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Minimizes a top-level window to its icon on the desktop, and back.
void MinimizeWindow(HWND hwnd);
void RestoreWindow(HWND hwnd);
// The rectangle (screen) of a minimized window's title under its icon; empty
// when the window is not minimized.
RECT IconTitleRect(HWND hwnd);
// Gives the mouse (capture) and the keyboard (key messages are addressed to
// it) to a hidden window for a mode such as menu tracking or moving a window,
// without focus messages to the window that had the focus; ReturnInput gives
// the keyboard back to it.
void TakeInput(HWND tracker);
void ReturnInput(HWND tracker);
// Forgets a pending Alt press, so that its release does not enter the menu
// bar (a host calls it when its window loses the keyboard).
void ForgetAltKey();
// The top-level window of hwnd (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);

}  // namespace platform::win
