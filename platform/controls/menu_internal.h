// Inside the menus: what the frame needs from them (the bar's layout and
// painting, starting the menu modes), and what the menu files share.
// Internal to the platform.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"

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

// ---- Between the menu files ------------------------------------------------------------
namespace detail {

struct Item {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup;
  std::string text;
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;
};

// The menu of a handle, null for a stale one (menu.cpp).
Menu* Find(HMENU h);
// The mnemonic of an item's text, lower case; -1 when it has none.
int Mnemonic(const std::string& text);
bool Selectable(const Item& it);
// Frees the menu and its pop-ups, without asking the menu mode.
void DestroyRecursive(HMENU h, int depth);

// Text measured in the menus' font (the system font).
struct Measure {
  HDC dc;
  HGDIOBJ old;
  TEXTMETRIC tm{};
  Measure() {
    dc = CreateCompatibleDC(HDC());
    old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(dc, &tm);
  }
  ~Measure() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  int Width(const std::string& s) const {
    RECT r{0, 0, 0, 0};
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
  }
};

inline void Fill(HDC dc, RECT r, COLORREF c) {
  if (r.Empty()) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The bar (menu_bar.cpp): its item count and an item's rectangle on the screen.
int BarCount(HWND owner);
RECT BarRectScreen(HWND hwnd, int index);

// One level of an open menu: a pop-up and the window that shows it.
struct Level {
  HMENU menu;
  HWND wnd;
  int sel = -1;
  int position = 0;  // where it hangs in its parent (for WM_INITMENUPOPUP)
};

// A pop-up's layout and window (menu_popup.cpp).
struct PopupLayout {
  SIZE size{};
  std::vector<RECT> items;  // window coordinates (inside the 1-pixel border)
  int textLeft = 0;
  int tabRight = 0;
};
PopupLayout LayoutPopup(HMENU h);
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void RepaintLevel(const Level& lv);

// The menu mode (menu_track.cpp): the level shown by a pop-up window (null
// when none), whether the open mode shows a menu (the bar or a level), and
// the bar item it highlights in a window's bar (-1 for none).
const Level* LevelOf(HWND wnd);
bool ShowsMenu(HMENU menu);
int SelectedBarItem(HWND hwnd);

}  // namespace detail

}  // namespace platform::menus
