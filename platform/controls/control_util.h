// Helpers shared by the predefined controls (not part of the API).
#pragma once

#include <array>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winapi.h"
#include "platform/win/window_data.h"

namespace platform::controls {

// The private state of each window of a predefined control class lives on
// the window record (platform/win/window_data.h).
using platform::win::WindowSlot;

// A predefined control's window style.
inline DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// Sets the default colours of `type` on hdc, asks the parent with
// WM_CTLCOLOR and returns its brush, or the default brush if it gave none.
HBRUSH CtlColorBrush(HWND hwnd, HDC hdc, UINT type);

// Sends WM_COMMAND(id, code, hwnd) to the parent; skipped without a parent.
void NotifyParent(HWND hwnd, UINT code);

// The font a control draws with: its own, else the system font.
HFONT FontOr(HFONT font);

// Character advances of a font, measured once per call.
struct CharWidths {
  std::array<int, 256> w{};
  int height = 0;
  int ascent = 0;
  int Of(char c) const { return w[static_cast<unsigned char>(c)]; }
  int Extent(const std::string& s, std::size_t from, std::size_t to) const {
    int x = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) x += Of(s[i]);
    return x;
  }
};
CharWidths MeasureFont(HFONT font);

// Repaints the whole client area now (invalidate with erase, then update).
void RepaintNow(HWND hwnd);

// The messages the button and static classes answer alike: the font, the
// text (repainted at once) and enabling. True when msg was one of them.
bool CommonControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font,
                          LRESULT* result);

// Draws a two-pixel sunken frame on the outside of r: shadow and highlight
// outside, black and face inside (the 3-D look of edit boxes and check boxes).
void DrawSunkenFrame(HDC hdc, const RECT& r);

}  // namespace platform::controls
