// What the frame needs from the menus: the bar's layout and painting, and
// starting the menu modes (mouse and keyboard). Internal to the platform.
#pragma once

#include "platform/controls/menu.h"

namespace platform::menus {

// Height of the window's menu bar (rows of SM_CYMENU, each with its bottom
// line) for a bar `width` pixels wide; 0 without a menu.
int BarHeight(HMENU bar, int width);
// Paints the bar into the band `bar` (window coordinates of the window DC).
void PaintBar(HWND hwnd, HDC windowDC, const RECT& bar);
// Repaints only the window's menu bar (after the highlight changed).
void RepaintBar(HWND hwnd);
// The bar item under a screen point, or -1.
int BarItemAt(HWND hwnd, POINT screen);
// Whether the window's system-menu box is shown pressed (its menu is open).
bool SysBoxHighlighted(HWND hwnd);

// Menu modes, started by the frame's default processing.
// The mouse went down on the bar (HTMENU) or the system-menu box (HTSYSMENU).
void TrackFromMouse(HWND hwnd, int hit, POINT screen);
// Alt or F10 (ch 0), Alt+Space (ch ' ') or Alt+letter: SC_KEYMENU.
void TrackFromKey(HWND hwnd, UINT ch);
// The system menu of a minimized window, opened under its icon.
void TrackIconMenu(HWND hwnd);

// Drops the menus of a window that is going away.
void ForgetWindow(HWND hwnd);
// Ends any menu mode at once, choosing nothing.
void CancelTracking();
// Destroys the hidden window that takes the input during menu modes, when no
// mode is on (it is made again when next needed).
void ReleaseTracker();

}  // namespace platform::menus
