// The menu bar of a top-level window: its layout in rows, painting it into
// the frame, and where its items are on the screen.
#include <algorithm>

#include "platform/controls/frame.h"
#include "platform/controls/menu_internal.h"
#include "platform/win/internal.h"

namespace platform::menus::detail {

namespace {

// Holds one rectangle per item in item order, so an index into the vector is also the item's
// position in the menu. The row count stays 0 only when the handle resolves to no menu.
struct BarLayout {
  std::vector<RECT> items;  // relative to the band's top-left
  int rows = 0;
};

// Places items left to right and wraps them into rows. Height, painting and hit testing each run
// it afresh, so they agree as long as they pass the same width.
BarLayout LayoutBar(HMENU bar, int width) {
  BarLayout l;
  Menu* m = Find(bar);
  if (!m) return l;
  Measure ms;
  const int pad = ms.tm.tmAveCharWidth;
  const int rowH = GetSystemMetrics(SM_CYMENU);
  int x = 0, row = 0;
  // Starting at the item count means "no help items"; otherwise the first MF_HELP item and
  // everything after it form the group that moves right.
  std::size_t helpFrom = m->items.size();
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_HELP) {
      helpFrom = i;
      break;
    }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    const int w = ms.Width(it.text) + 2 * pad;
    // Both the wrap and the break flags need x > 0 to start a row, so an item wider than the bar,
    // or a break on the first item, leaves no empty row. With width 200 and items of 90, 80 and
    // 60, the third would end at 230 and goes to row 1 at x = 0.
    if ((x > 0 && x + w > width) || (it.flags & MF_MENUBARBREAK) || (it.flags & MF_MENUBREAK)) {
      if (x > 0) ++row, x = 0;
    }
    // The rectangle stops one pixel short of the row, which leaves the row's bottom line uncovered
    // by highlights.
    l.items.push_back(RECT{x, row * rowH, x + w, row * rowH + rowH - 1});
    x += w;
  }
  // Help items keep to the right end of the last row when there is room.
  if (helpFrom < l.items.size()) {
    const int lastRow = l.items.back().top;
    int right = width;
    // Going backwards from the last item keeps the group's order while it packs against the right
    // edge: at width 300, a lone help item at 100..150 moves to 250..300. The loop stops at an
    // earlier row or where an item would have to move left.
    for (std::size_t i = l.items.size(); i-- > helpFrom;) {
      RECT& r = l.items[i];
      if (r.top != lastRow) break;
      const int w = r.right - r.left;
      if (right - w < r.left) break;
      r.left = right - w;
      r.right = right;
      right -= w;
    }
  }
  // A menu without items still gets one row, so its bar does not collapse to zero height.
  l.rows = m->items.empty() ? 1 : row + 1;
  return l;
}

}  // namespace

int BarCount(HWND owner) {
  Menu* m = Find(GetMenu(owner));
  return m ? static_cast<int>(m->items.size()) : 0;
}

// Adds the band's offset inside the window and the window's screen position to the band-relative
// layout. An empty rectangle answers a missing band or a bad index, and so never counts as a hit.
RECT BarRectScreen(HWND hwnd, int index) {
  const platform::frame::FrameParts parts = platform::frame::FramePartsOf(hwnd);
  if (parts.menuBar.Empty()) return RECT{};
  const BarLayout l = LayoutBar(GetMenu(hwnd), parts.menuBar.right - parts.menuBar.left);
  if (index < 0 || index >= static_cast<int>(l.items.size())) return RECT{};
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r = l.items[static_cast<std::size_t>(index)];
  OffsetRect(&r, wr.left + parts.menuBar.left, wr.top + parts.menuBar.top);
  return r;
}

}  // namespace platform::menus::detail

using namespace platform::menus::detail;
using platform::win::Get;
using platform::win::Window;

// ---- Menu bars ---------------------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Get(hwnd);
  if (!w || (w->style & WS_CHILD) || !platform::win::IsTopLevel(w)) return FALSE;
  // A null menu passes, since it removes the bar; a stale handle is refused before anything
  // changes.
  if (menu && !Find(menu)) return FALSE;
  // The menu mode looks the bar up through the window at every step, so it has to end before the
  // handle is swapped.
  if (platform::menus::TrackingWindow() == hwnd) platform::menus::CancelTracking();
  w->menu = menu;
  // Position, size, order and activation stay as they are; SWP_FRAMECHANGED alone makes the frame
  // be recomputed for the new bar height.
  SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || (w->style & WS_CHILD)) return HMENU();
  // The window may still hold the handle of a menu destroyed since, which is reported as no menu.
  return Find(w->menu) ? w->menu : HMENU();
}

void DrawMenuBar(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return;
  // The bar may need another row: recompute the frame, then repaint it.
  SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- The frame's side --------------------------------------------------------------------------

namespace platform::menus {

int BarHeight(HMENU bar, int width) {
  if (!Find(bar)) return 0;
  return LayoutBar(bar, width).rows * GetSystemMetrics(SM_CYMENU);
}

void PaintBar(HWND hwnd, HDC dc, const RECT& band) {
  Fill(dc, band, GetSysColor(COLOR_MENU));
  HMENU bar = GetMenu(hwnd);
  Menu* m = Find(bar);
  if (!m) return;
  const BarLayout l = LayoutBar(bar, band.right - band.left);
  // The highlight belongs to the menu mode, not to the menu; -1 matches no index, so nothing is
  // highlighted.
  const int selected = SelectedBarItem(hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < m->items.size() && i < l.items.size(); ++i) {
    const Item& it = m->items[i];
    RECT r = l.items[i];
    OffsetRect(&r, band.left, band.top);
    r.right = std::min(r.right, band.right);
    const bool sel = static_cast<int>(i) == selected;
    if (sel) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    // Grey wins over the selection: a selected grey item gets the highlight background but keeps
    // grey text.
    SetTextColor(dc, (it.flags & MF_GRAYED)
                         ? GetSysColor(COLOR_GRAYTEXT)
                         : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    DrawText(dc, it.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

void RepaintBar(HWND hwnd) {
  if (IsWindow(hwnd) && IsWindowVisible(hwnd)) platform::frame::Paint(hwnd);
}

// The lowest pixel line of a row belongs to no item, so a point there gives -1 even below a title.
int BarItemAt(HWND hwnd, POINT screen) {
  const int n = BarCount(hwnd);
  for (int i = 0; i < n; ++i) {
    RECT r = BarRectScreen(hwnd, i);
    if (PtInRect(&r, screen)) return i;
  }
  return -1;
}

RECT BarItemRect(HWND hwnd, int position) {
  return BarRectScreen(hwnd, position);
}

}  // namespace platform::menus
