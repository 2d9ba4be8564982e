// The frame of top-level windows: the caption with its system-menu box and
// minimize button, the menu bar, the border, and minimized windows drawn as
// their icon on the desktop. The window system reaches it through the
// non-client handler (platform/win/nonclient.h) that Install puts in place;
// the predefined controls install it at start-up.
#pragma once

#include "platform/types.h"

namespace platform::frame {

// Puts the frame into the window system (again: no harm).
void Install();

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

// The same parts on the screen, for tests, tour scripts and hosts that aim at
// them; empty for parts the window does not have (and for everything but the
// icon while minimized).
RECT CaptionRect(HWND hwnd);      // the caption band, its boxes included
RECT TitleRect(HWND hwnd);        // where the title is centred
RECT SysMenuBoxRect(HWND hwnd);   // the system-menu box
RECT MinimizeBoxRect(HWND hwnd);  // the minimize button
RECT MenuBarRect(HWND hwnd);      // the menu-bar band
// A minimized window: its icon (the window itself) and the title under it.
RECT IconRect(HWND hwnd);
RECT IconTitleRect(HWND hwnd);

// Draws the window's frame now (the menus, after their highlight changed).
void Paint(HWND hwnd);
// Forgets a pending Alt press, so that its release does not enter the menu
// bar (a host calls it when its window loses the keyboard).
void ForgetAltKey();

}  // namespace platform::frame
