// A pop-up menu: its layout and the window that shows one level of an open
// menu (class "#32768").
#include <algorithm>

#include "platform/controls/menu_internal.h"
#include "platform/win/internal.h"

namespace platform::menus::detail {

namespace {

void DrawCheck(HDC dc, int x, int cy, COLORREF c) {
  // A small tick: down-stroke then up-stroke, two pixels thick.
  const POINT pts[] = {{0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}};
  for (const POINT& p : pts) {
    SetPixel(dc, x + p.x, cy - 3 + p.y, c);
    SetPixel(dc, x + p.x, cy - 2 + p.y, c);
  }
}

// Background and border come before the menu check, so a window whose menu has been destroyed
// still paints as an empty box.
void PaintPopup(HWND wnd, HDC dc, const Level& lv) {
  Menu* m = Find(lv.menu);
  RECT cr;
  GetClientRect(wnd, &cr);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  Fill(dc, cr, GetSysColor(COLOR_MENU));
  Fill(dc, {0, 0, cr.right, 1}, frame);
  Fill(dc, {0, cr.bottom - 1, cr.right, cr.bottom}, frame);
  Fill(dc, {0, 0, 1, cr.bottom}, frame);
  Fill(dc, {cr.right - 1, 0, cr.right, cr.bottom}, frame);
  if (!m) return;
  const PopupLayout l = LayoutPopup(lv.menu);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < m->items.size() && i < l.items.size(); ++i) {
    const Item& it = m->items[i];
    RECT r = l.items[i];
    if (it.flags & MF_SEPARATOR) {
      const int y = (r.top + r.bottom) / 2;
      Fill(dc, {r.left, y, r.right, y + 1}, GetSysColor(COLOR_MENUTEXT));
      continue;
    }
    const bool sel = static_cast<int>(i) == lv.sel;
    const bool grey = (it.flags & MF_GRAYED) != 0;
    if (sel) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF text = grey ? GetSysColor(COLOR_GRAYTEXT)
                               : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, text);
    if (it.flags & MF_CHECKED) DrawCheck(dc, r.left + 3, (r.top + r.bottom) / 2, text);
    // Without a tab the position is npos, and substr(0, npos) yields the whole text.
    const auto tab = it.text.find('\t');
    // Both halves are drawn into this one rectangle, one aligned left and one right; the gap
    // LayoutPopup reserves keeps them apart.
    RECT tr{r.left + l.textLeft, r.top, r.right - l.tabRight, r.bottom};
    const std::string head = it.text.substr(0, tab);
    DrawText(dc, head.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos) {
      const std::string tail = it.text.substr(tab + 1);
      DrawText(dc, tail.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (it.flags & MF_POPUP) {
      // A small arrow at the right for a cascading pop-up.
      const int ax = r.right - 8, ay = (r.top + r.bottom) / 2;
      // Four one-pixel columns of heights 7, 5, 3 and 1 form a triangle pointing right.
      for (int k = 0; k < 4; ++k) Fill(dc, {ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k}, text);
    }
  }
  SelectObject(dc, old);
}

}  // namespace

// The first pass finds the widest text before and after the tab, the second stacks the items at
// one common width. A stale handle gives an empty layout.
PopupLayout LayoutPopup(HMENU h) {
  PopupLayout l;
  Menu* m = Find(h);
  if (!m) return l;
  Measure ms;
  const int itemH = ms.tm.tmHeight + 2;
  const int sepH = itemH / 2;
  const int margin = ms.tm.tmAveCharWidth * 2;
  int left = 0, right = 0;
  for (const Item& it : m->items) {
    const auto tab = it.text.find('\t');
    left = std::max(left, ms.Width(it.text.substr(0, tab)));
    if (tab != std::string::npos) right = std::max(right, ms.Width(it.text.substr(tab + 1)));
  }
  // The gap of three characters is added only if some item has right-aligned text. With a
  // character width of 8, left 60 and right 40, this is 16 + 60 + 24 + 40 + 16 = 156, and the
  // window becomes 158 wide with its border.
  const int inner = margin + left + (right ? ms.tm.tmAveCharWidth * 3 + right : 0) + margin;
  int y = 1;
  for (const Item& it : m->items) {
    const int h = (it.flags & MF_SEPARATOR) ? sepH : itemH;
    l.items.push_back(RECT{1, y, 1 + inner, y + h});
    y += h;
  }
  l.size = SIZE{inner + 2, y + 1};
  l.textLeft = margin;
  l.tabRight = margin;
  return l;
}

// The window stores no menu of its own: LevelOf finds its level at each paint, and a window that
// has no level paints nothing. BeginPaint and EndPaint still run, so the region is validated.
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc)
        if (const Level* lv = LevelOf(hwnd)) PaintPopup(hwnd, dc, *lv);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // PaintPopup fills the whole client area itself, so reporting the background as erased avoids
    // flicker.
    case WM_ERASEBKGND:
      return 1;
    // A click must not activate the pop-up, or the active window would change while the menu is
    // open.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// UpdateWindow paints at once instead of waiting for the message loop, so the highlight keeps up
// with the selection.
void RepaintLevel(const Level& lv) {
  if (!IsWindow(lv.wnd)) return;
  InvalidateRect(lv.wnd, nullptr, FALSE);
  UpdateWindow(lv.wnd);
}

}  // namespace platform::menus::detail
