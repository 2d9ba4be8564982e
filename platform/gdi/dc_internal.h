// The window system's side of device contexts: screen DCs for BeginPaint,
// GetDC and GetWindowDC. A screen DC draws on platform::ScreenSurface(),
// with its device origin at a screen point and a clip region in screen
// coordinates that no drawing call can widen (SelectClipRgn works inside it).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/types.h"

namespace platform::gdi {

// originOnScreen: the screen point that is device (0, 0) of the DC, e.g.
// the client area's top-left corner. clipOnScreen: the visible pixels, in
// screen coordinates (visible region of the window intersected with the
// update region for a paint). The DC starts with the classic defaults.
HDC CreateScreenDC(POINT originOnScreen, const Region& clipOnScreen);
// Releases the DC and what it holds; the objects selected into it go back
// to being unselected (never deleted), as ReleaseDC does.
void DestroyScreenDC(HDC hdc);
// Moves or re-clips a live screen DC (a window that moved while its DC is
// out). Returns false for a handle that is not a live screen DC.
bool SetScreenDCClip(HDC hdc, POINT originOnScreen, const Region& clipOnScreen);
// The DC's system clip, in screen coordinates (for paint records).
Region ScreenDCClip(HDC hdc);

// The pixels of a region handle, or null for a handle that is not a live
// region. The pointer is valid until the region changes or is deleted.
const Region* RegionOf(HRGN rgn);

// Turns an object into a system one, like the stock objects: never
// deleted, not counted among the live objects (the system colour brushes).
bool MakeSystemObject(HGDIOBJ obj);

// Called with each DC handle just before it is released (DeleteDC or
// DestroyScreenDC) and with each GDI object before it is deleted, so the
// class library can drop its temporary wrappers. One hook of each kind.
void SetDCReleaseHook(void (*hook)(HDC));
void SetObjectDeleteHook(void (*hook)(HGDIOBJ));

}  // namespace platform::gdi
