// Pixel helpers for assertions on the screen.
#pragma once

#include <string>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace platform::testkit {

COLORREF ScreenPixel(int x, int y);
COLORREF ScreenPixel(POINT p);
// Pixel of a window's client area (client coordinates).
COLORREF ClientPixel(HWND hwnd, int x, int y);
// Pixels of `color` inside `screenRect`.
int CountColor(const RECT& screenRect, COLORREF color);
// True if every pixel of screenRect has `color`.
bool AllColor(const RECT& screenRect, COLORREF color);
// "#RRGGBB" for failure output.
std::string ColorName(COLORREF c);
// Compares a screen area with a golden PNG; on difference writes
// <name>.actual.png and <name>.diff.png to the test output directory and
// returns false with a description.
bool MatchesGolden(const RECT& screenRect, const std::string& goldenPath, const std::string& name,
                   std::string* why);

}  // namespace platform::testkit
