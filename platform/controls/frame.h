// Where the parts of a top-level window's frame are on the screen, for tests,
// tour scripts and hosts that aim at them. Empty rectangles for parts the
// window does not have (and for everything but the icon while minimized).
#pragma once

#include "platform/types.h"

namespace platform::frame {

RECT CaptionRect(HWND hwnd);      // the caption band, its boxes included
RECT TitleRect(HWND hwnd);        // where the title is centred
RECT SysMenuBoxRect(HWND hwnd);   // the system-menu box
RECT MinimizeBoxRect(HWND hwnd);  // the minimize button
RECT MenuBarRect(HWND hwnd);      // the menu-bar band
// A minimized window: its icon (the window itself) and the title under it.
RECT IconRect(HWND hwnd);
RECT IconTitleRect(HWND hwnd);

}  // namespace platform::frame
