// Menus: the handle table and items, menu resources, the menu bar's layout
// and painting, the system menu, pop-up windows, and the menu mode that
// tracks the mouse and the keyboard across the bar and its pop-ups.
//
// The menu mode is a state machine fed by the ordinary message loop: a hidden
// tracker window takes the mouse (capture) and the keyboard while a menu is
// open, so the same input path serves a person, a host and the test robot.
#include <algorithm>
#include <any>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "platform/controls/menu_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/win/internal.h"
#include "platform/win/nonclient.h"

namespace {

using platform::win::Get;
using platform::win::Window;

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

struct Slot {
  std::unique_ptr<Menu> menu;
  std::uint16_t gen = 1;
};

// ---- Tracking state ------------------------------------------------------------------

struct Level {
  HMENU menu;
  HWND wnd;
  int sel = -1;
  int position = 0;  // where it hangs in its parent (for WM_INITMENUPOPUP)
};

struct Tracker {
  bool active = false;
  HWND owner;
  HWND tracker;
  bool barMode = false;   // the bar and the system menu
  bool iconMenu = false;  // the system menu of an icon
  bool hasSys = false;    // slot 0 is the system menu
  int barSel = -1;        // selected slot
  bool dropped = false;   // pop-ups drop down as the selection moves along the bar
  std::vector<Level> levels;
  bool sawAltDown = false;
  bool returnCmd = false;
  UINT chosen = 0;
  bool chosenIsSys = false;
  bool chose = false;
  bool startedOnSys = false;  // by a press on the system-menu box or the icon
  DWORD startTime = 0;
};

struct Menus {
  std::vector<Slot> slots{1};
  std::vector<std::uint32_t> freeSlots;
  std::unordered_map<HWND, HMENU> systemMenus;
  Tracker t;
};
Menus& M() {
  static Menus m;
  return m;
}
void ResetMenus() {
  M() = Menus{};
}
const bool kResetRegistered = (platform::AddResetHandler(&ResetMenus), true);

Menu* Find(HMENU h) {
  const std::uint32_t index = h.value & 0xFFFF;
  auto& s = M().slots;
  if (index == 0 || index >= s.size()) return nullptr;
  if (!s[index].menu || s[index].gen != (h.value >> 16)) return nullptr;
  return s[index].menu.get();
}

HMENU NewMenu(bool popup) {
  Menus& m = M();
  std::uint32_t index;
  if (!m.freeSlots.empty()) {
    index = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    if (m.slots.size() >= 0xFFFF) return HMENU();
    index = static_cast<std::uint32_t>(m.slots.size());
    m.slots.emplace_back();
  }
  m.slots[index].menu = std::make_unique<Menu>();
  m.slots[index].menu->popup = popup;
  return HMENU(static_cast<std::uint32_t>(m.slots[index].gen) << 16 | index);
}

// Finds an item by command id (searching pop-ups) or by position.
struct ItemRef {
  Menu* menu = nullptr;
  int index = -1;
  Item* item() const { return menu ? &menu->items[static_cast<std::size_t>(index)] : nullptr; }
};

ItemRef FindItem(HMENU h, UINT which, UINT flags, int depth = 0) {
  Menu* m = Find(h);
  if (!m || depth > 16) return {};
  if (flags & MF_BYPOSITION) {
    if (which >= m->items.size()) return {};
    return {m, static_cast<int>(which)};
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == which)
      return {m, static_cast<int>(i)};
    if (it.flags & MF_POPUP)
      if (ItemRef r = FindItem(it.popup, which, flags, depth + 1); r.menu) return r;
  }
  return {};
}

bool MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text, Item* out) {
  Item it;
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE | MF_HILITE);
  if (flags & MF_POPUP) {
    it.popup = HMENU(static_cast<std::uint32_t>(idOrPopup));
    if (!Find(it.popup)) return false;
    Find(it.popup)->popup = true;
  } else {
    it.id = static_cast<UINT>(idOrPopup & 0xFFFF);
  }
  if (!(flags & MF_SEPARATOR) && text && !IS_INTRESOURCE(text)) it.text = text;
  *out = std::move(it);
  return true;
}

// The mnemonic of an item's text: the character after a single "&".
int Mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::tolower(static_cast<unsigned char>(text[i + 1]));
  }
  return -1;
}

bool Selectable(const Item& it) {
  return !(it.flags & MF_SEPARATOR) && !(it.flags & (MF_GRAYED | MF_DISABLED));
}

// ---- Measuring ---------------------------------------------------------------------------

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

struct BarLayout {
  std::vector<RECT> items;  // relative to the band's top-left
  int rows = 0;
};

BarLayout LayoutBar(HMENU bar, int width) {
  BarLayout l;
  Menu* m = Find(bar);
  if (!m) return l;
  Measure ms;
  const int pad = ms.tm.tmAveCharWidth;
  const int rowH = GetSystemMetrics(SM_CYMENU);
  int x = 0, row = 0;
  std::size_t helpFrom = m->items.size();
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_HELP) {
      helpFrom = i;
      break;
    }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    const int w = ms.Width(it.text) + 2 * pad;
    if ((x > 0 && x + w > width) || (it.flags & MF_MENUBARBREAK) || (it.flags & MF_MENUBREAK)) {
      if (x > 0) ++row, x = 0;
    }
    l.items.push_back(RECT{x, row * rowH, x + w, row * rowH + rowH - 1});
    x += w;
  }
  // Help items keep to the right end of the last row when there is room.
  if (helpFrom < l.items.size()) {
    const int lastRow = l.items.back().top;
    int right = width;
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
  l.rows = m->items.empty() ? 1 : row + 1;
  return l;
}

struct PopupLayout {
  SIZE size{};
  std::vector<RECT> items;  // window coordinates (inside the 1-pixel border)
  int textLeft = 0;
  int tabRight = 0;
};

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

// ---- Drawing -------------------------------------------------------------------------------

void Fill(HDC dc, RECT r, COLORREF c) {
  if (r.Empty()) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void DrawCheck(HDC dc, int x, int cy, COLORREF c) {
  // A small tick: down-stroke then up-stroke, two pixels thick.
  const POINT pts[] = {{0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}};
  for (const POINT& p : pts) {
    SetPixel(dc, x + p.x, cy - 3 + p.y, c);
    SetPixel(dc, x + p.x, cy - 2 + p.y, c);
  }
}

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
    const auto tab = it.text.find('\t');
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
      for (int k = 0; k < 4; ++k) Fill(dc, {ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k}, text);
    }
  }
  SelectObject(dc, old);
}

LRESULT CALLBACK_PopupProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackerProc(HWND, UINT, WPARAM, LPARAM);

void RegisterClasses() {
  static bool done = false;
  if (done && platform::win::FindClass("#32768") && platform::win::FindClass("#KvMenuTracker"))
    return;
  if (!platform::win::FindClass("#32768")) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = CALLBACK_PopupProc;
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
  }
  if (!platform::win::FindClass("#KvMenuTracker")) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TrackerProc;
    wc.lpszClassName = "#KvMenuTracker";
    RegisterClass(&wc);
  }
  done = true;
}

Level* LevelOf(HWND wnd) {
  for (Level& lv : M().t.levels)
    if (lv.wnd == wnd) return &lv;
  return nullptr;
}

LRESULT CALLBACK_PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc)
        if (Level* lv = LevelOf(hwnd)) PaintPopup(hwnd, dc, *lv);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void RepaintLevel(const Level& lv) {
  if (!IsWindow(lv.wnd)) return;
  InvalidateRect(lv.wnd, nullptr, FALSE);
  UpdateWindow(lv.wnd);
}

// ---- The system menu ---------------------------------------------------------------------

HMENU SystemMenuOf(HWND hwnd, bool create) {
  Menus& ms = M();
  auto it = ms.systemMenus.find(hwnd);
  if (it != ms.systemMenus.end() && Find(it->second)) return it->second;
  if (!create) return HMENU();
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  ms.systemMenus[hwnd] = m;
  return m;
}

// Greys the system commands that do not apply to the window as it is now.
void UpdateSystemMenu(HWND hwnd, HMENU m) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const bool iconic = (style & WS_MINIMIZE) != 0;
  EnableMenuItem(m, SC_RESTORE, MF_BYCOMMAND | (iconic ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(m, SC_MOVE, MF_BYCOMMAND | MF_ENABLED);
  EnableMenuItem(m, SC_MINIMIZE,
                 MF_BYCOMMAND | ((style & WS_MINIMIZEBOX) && !iconic ? MF_ENABLED : MF_GRAYED));
  const UINT clsStyle = static_cast<UINT>(GetClassWord(hwnd, GCW_STYLE));
  EnableMenuItem(m, SC_CLOSE, MF_BYCOMMAND | ((clsStyle & CS_NOCLOSE) ? MF_GRAYED : MF_ENABLED));
}

// ---- The menu mode -------------------------------------------------------------------------

Tracker& T() {
  return M().t;
}

int BarCount(HWND owner) {
  Menu* m = Find(GetMenu(owner));
  return m ? static_cast<int>(m->items.size()) : 0;
}
int SlotCount() {
  return (T().hasSys ? 1 : 0) + (T().barMode ? BarCount(T().owner) : 0);
}
bool SlotIsSys(int slot) {
  return T().hasSys && slot == 0;
}
int BarIndexOf(int slot) {
  return slot - (T().hasSys ? 1 : 0);
}
int SlotOfBar(int index) {
  return index + (T().hasSys ? 1 : 0);
}

const Item* SlotItem(int slot) {
  if (slot < 0 || SlotIsSys(slot)) return nullptr;
  Menu* m = Find(GetMenu(T().owner));
  const int i = BarIndexOf(slot);
  if (!m || i < 0 || i >= static_cast<int>(m->items.size())) return nullptr;
  return &m->items[static_cast<std::size_t>(i)];
}

HMENU SlotPopup(int slot) {
  if (SlotIsSys(slot)) return SystemMenuOf(T().owner, true);
  const Item* it = SlotItem(slot);
  return it && (it->flags & MF_POPUP) && !(it->flags & (MF_GRAYED | MF_DISABLED)) ? it->popup
                                                                                  : HMENU();
}

RECT BarRectScreen(HWND hwnd, int index) {
  const platform::win::FrameParts parts = platform::win::FramePartsOf(hwnd);
  if (parts.menuBar.Empty()) return RECT{};
  const BarLayout l = LayoutBar(GetMenu(hwnd), parts.menuBar.right - parts.menuBar.left);
  if (index < 0 || index >= static_cast<int>(l.items.size())) return RECT{};
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r = l.items[static_cast<std::size_t>(index)];
  OffsetRect(&r, wr.left + parts.menuBar.left, wr.top + parts.menuBar.top);
  return r;
}

RECT SlotRectScreen(int slot) {
  HWND owner = T().owner;
  if (SlotIsSys(slot)) {
    RECT wr;
    GetWindowRect(owner, &wr);
    if (IsIconic(owner)) return wr;
    RECT b = platform::win::FramePartsOf(owner).sysBox;
    OffsetRect(&b, wr.left, wr.top);
    return b;
  }
  return BarRectScreen(owner, BarIndexOf(slot));
}

void CloseLevelsFrom(std::size_t from) {
  auto& lv = T().levels;
  while (lv.size() > from) {
    HWND w = lv.back().wnd;
    lv.pop_back();
    if (IsWindow(w)) DestroyWindow(w);
  }
}

int NextSelectable(const Menu* m, int from, int dir) {
  const int n = static_cast<int>(m->items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (!(m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) return i;
  }
  return -1;
}

// Opens `menu` as a new innermost level with its top-left at `at` (screen),
// kept on the screen; `above` is the rectangle to flip over when it does not fit below.
void OpenLevel(HMENU menu, POINT at, const RECT& avoid, bool isSys, int position,
               bool selectFirst) {
  Tracker& t = T();
  if (!Find(menu)) return;
  if (isSys) UpdateSystemMenu(t.owner, menu);
  SendMessage(t.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.value),
              MAKELPARAM(position, isSys ? 1 : 0));
  if (!t.active || !Find(menu)) return;
  RegisterClasses();
  const PopupLayout l = LayoutPopup(menu);
  const SIZE scr = platform::ScreenSize();
  int x = at.x, y = at.y;
  if (x + l.size.cx > scr.cx) x = std::max(0, scr.cx - l.size.cx);
  if (y + l.size.cy > scr.cy) y = std::max(0, (avoid.Empty() ? scr.cy : avoid.top) - l.size.cy);
  HWND owner = platform::win::TopLevelOf(t.owner);
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, l.size.cx, l.size.cy,
                            owner, HMENU(), HINSTANCE(), nullptr);
  if (!wnd) return;
  Level lv;
  lv.menu = menu;
  lv.wnd = wnd;
  lv.position = position;
  if (selectFirst) lv.sel = NextSelectable(Find(menu), -1, 1);
  t.levels.push_back(lv);
  ShowWindow(wnd, SW_SHOWNA);
  UpdateWindow(wnd);
}

void OpenSlotPopup(int slot, bool selectFirst) {
  HMENU popup = SlotPopup(slot);
  if (!popup) return;
  const RECT r = SlotRectScreen(slot);
  if (T().iconMenu) {
    // Above the icon, as the desktop's icons open theirs.
    const PopupLayout l = LayoutPopup(popup);
    OpenLevel(popup, POINT{r.left, r.top - l.size.cy}, r, true, 0, selectFirst);
    return;
  }
  OpenLevel(popup, POINT{r.left, r.bottom}, r, SlotIsSys(slot),
            SlotIsSys(slot) ? 0 : BarIndexOf(slot), selectFirst);
}

void SelectSlot(int slot, bool open, bool selectFirst) {
  Tracker& t = T();
  const bool same = slot == t.barSel;
  if (same && (open == !t.levels.empty())) {
    if (open && selectFirst && !t.levels.empty() && t.levels[0].sel < 0) {
      t.levels[0].sel = NextSelectable(Find(t.levels[0].menu), -1, 1);
      RepaintLevel(t.levels[0]);
    }
    return;
  }
  CloseLevelsFrom(0);
  t.barSel = slot;
  if (open) t.dropped = true;
  platform::menus::RepaintBar(t.owner);
  if (open && t.active) OpenSlotPopup(slot, selectFirst);
}

void End(bool choose, UINT id = 0, bool isSys = false);

HWND g_trackerWindow;

HWND TrackerWindow() {
  HWND& tracker = g_trackerWindow;
  if (IsWindow(tracker)) return tracker;
  RegisterClasses();
  tracker = CreateWindowEx(0, "#KvMenuTracker", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  return tracker;
}

bool Start(HWND owner, bool barMode, bool iconMenu) {
  platform::menus::CancelTracking();
  if (!IsWindow(owner)) return false;
  HWND tracker = TrackerWindow();
  if (!tracker) return false;
  Tracker& t = T();
  t = Tracker{};
  t.active = true;
  t.owner = owner;
  t.tracker = tracker;
  t.barMode = barMode;
  t.iconMenu = iconMenu;
  const DWORD style = static_cast<DWORD>(GetWindowLong(owner, GWL_STYLE));
  t.hasSys = (barMode || iconMenu) && (style & WS_SYSMENU);
  platform::win::TakeInput(tracker);
  HMENU entered = barMode && GetMenu(owner) && !IsIconic(owner) ? GetMenu(owner)
                                                                : SystemMenuOf(owner, t.hasSys);
  SendMessage(owner, WM_INITMENU, static_cast<WPARAM>(entered.value), 0);
  if (!T().active || !IsWindow(owner)) {
    End(false);
    return false;
  }
  return true;
}

// Does what Enter does on the item `index` of level `li`.
void Activate(std::size_t li, int index) {
  Tracker& t = T();
  if (li >= t.levels.size()) return;
  Menu* m = Find(t.levels[li].menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const Item it = m->items[static_cast<std::size_t>(index)];
  if (!Selectable(it)) return;
  if (it.flags & MF_POPUP) {
    CloseLevelsFrom(li + 1);
    RECT r;
    GetWindowRect(t.levels[li].wnd, &r);
    const PopupLayout l = LayoutPopup(t.levels[li].menu);
    const RECT ir = l.items[static_cast<std::size_t>(index)];
    OpenLevel(it.popup, POINT{r.right - 4, r.top + ir.top - 1}, RECT{}, false, index, true);
    return;
  }
  const bool isSys = (t.hasSys || t.iconMenu) && t.levels[0].menu == SystemMenuOf(t.owner, false);
  End(true, it.id, isSys);
}

void End(bool choose, UINT id, bool isSys) {
  Tracker& t = T();
  if (!t.active) return;
  const HWND owner = t.owner;
  CloseLevelsFrom(0);
  t.active = false;
  t.barSel = -1;
  t.chose = choose;
  t.chosen = choose ? id : 0;
  t.chosenIsSys = isSys;
  platform::win::ReturnInput(t.tracker);
  if (IsWindow(owner)) platform::menus::RepaintBar(owner);
  if (!choose || !IsWindow(owner) || t.returnCmd) return;
  // The command arrives after the menu has gone, as a posted message.
  if (isSys)
    PostMessage(owner, WM_SYSCOMMAND, id, 0);
  else
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
}

// Where a screen point falls: a level's item, or a bar slot.
struct Hit {
  int level = -1;
  int item = -1;
  int slot = -1;
};

Hit HitAt(POINT p) {
  Tracker& t = T();
  Hit h;
  for (int li = static_cast<int>(t.levels.size()) - 1; li >= 0; --li) {
    RECT r;
    GetWindowRect(t.levels[static_cast<std::size_t>(li)].wnd, &r);
    if (!PtInRect(&r, p)) continue;
    h.level = li;
    const PopupLayout l = LayoutPopup(t.levels[static_cast<std::size_t>(li)].menu);
    for (std::size_t i = 0; i < l.items.size(); ++i) {
      RECT ir = l.items[i];
      OffsetRect(&ir, r.left, r.top);
      if (PtInRect(&ir, p)) h.item = static_cast<int>(i);
    }
    return h;
  }
  if (t.barMode || t.iconMenu) {
    for (int s = 0; s < SlotCount(); ++s) {
      RECT r = SlotRectScreen(s);
      if (PtInRect(&r, p)) {
        h.slot = s;
        return h;
      }
    }
  }
  return h;
}

void SelectInLevel(std::size_t li, int item) {
  Tracker& t = T();
  if (li >= t.levels.size()) return;
  Level& lv = t.levels[li];
  if (lv.sel == item) return;
  CloseLevelsFrom(li + 1);
  t.levels[li].sel = item;
  RepaintLevel(t.levels[li]);
}

void OnMouse(UINT msg, WPARAM wp, POINT p) {
  Tracker& t = T();
  const Hit h = HitAt(p);
  const bool held = (wp & MK_LBUTTON) != 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (h.level >= 0) {
        const Menu* m = Find(t.levels[static_cast<std::size_t>(h.level)].menu);
        const int item =
            (h.item >= 0 && m && !(m->items[static_cast<std::size_t>(h.item)].flags & MF_SEPARATOR))
                ? h.item
                : -1;
        if (item >= 0 || static_cast<std::size_t>(h.level) + 1 == t.levels.size())
          SelectInLevel(static_cast<std::size_t>(h.level), item);
        if (item >= 0 && m && (m->items[static_cast<std::size_t>(item)].flags & MF_POPUP) &&
            static_cast<std::size_t>(h.level) + 1 == t.levels.size())
          Activate(static_cast<std::size_t>(h.level), item);
      } else if (h.slot >= 0) {
        if ((held || t.dropped) && h.slot != t.barSel) SelectSlot(h.slot, true, false);
      } else if (!t.levels.empty() && t.levels.back().sel >= 0 && held) {
        SelectInLevel(t.levels.size() - 1, -1);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (h.level >= 0) {
        if (h.item >= 0) SelectInLevel(static_cast<std::size_t>(h.level), h.item);
        return;
      }
      if (h.slot >= 0) {
        if (SlotIsSys(h.slot) && t.startedOnSys &&
            platform::clock::Now() - t.startTime <= GetDoubleClickTime()) {
          // The second click of a double click: an icon restores, the box closes.
          End(true, t.iconMenu ? SC_RESTORE : SC_CLOSE, true);
          return;
        }
        if (h.slot == t.barSel && !t.levels.empty() && !t.iconMenu) {
          End(false);  // a click on the open title closes it
          return;
        }
        if (h.slot == t.barSel && t.iconMenu) {
          End(false);
          return;
        }
        SelectSlot(h.slot, true, false);
        return;
      }
      End(false);
      return;
    case WM_LBUTTONUP:
      if (h.level >= 0) {
        if (h.item >= 0) Activate(static_cast<std::size_t>(h.level), h.item);
        return;
      }
      if (h.slot >= 0) {
        const Item* it = SlotItem(h.slot);
        if (it && !(it->flags & MF_POPUP) && h.slot == t.barSel) {
          if (Selectable(*it))
            End(true, it->id, false);
          else
            End(false);
        }
        return;
      }
      End(false);
      return;
    default:
      return;
  }
}

void MoveInLevel(int dir) {
  Tracker& t = T();
  if (t.levels.empty()) return;
  Level& lv = t.levels.back();
  const Menu* m = Find(lv.menu);
  if (!m) return;
  const int next = NextSelectable(m, lv.sel < 0 ? (dir > 0 ? -1 : 0) : lv.sel, dir);
  SelectInLevel(t.levels.size() - 1, next);
}

void StepSlot(int dir) {
  Tracker& t = T();
  const int n = SlotCount();
  if (n == 0) return;
  const bool open = t.dropped;
  const int from = t.barSel < 0 ? 0 : t.barSel;
  SelectSlot((from + dir + n) % n, open, open);
}

void OnKey(UINT vk) {
  Tracker& t = T();
  switch (vk) {
    case VK_ESCAPE:
      if (!t.levels.empty() && (t.levels.size() > 1 || t.barMode)) {
        if (t.levels.size() == 1) t.dropped = false;
        CloseLevelsFrom(t.levels.size() - 1);
        return;
      }
      End(false);
      return;
    case VK_F10:
      End(false);
      return;
    case VK_LEFT:
      if (t.levels.size() > 1)
        CloseLevelsFrom(t.levels.size() - 1);
      else if (t.barMode)
        StepSlot(-1);
      return;
    case VK_RIGHT: {
      if (!t.levels.empty()) {
        const Level& lv = t.levels.back();
        const Menu* m = Find(lv.menu);
        if (m && lv.sel >= 0 && (m->items[static_cast<std::size_t>(lv.sel)].flags & MF_POPUP)) {
          Activate(t.levels.size() - 1, lv.sel);
          return;
        }
      }
      if (t.barMode) StepSlot(1);
      return;
    }
    case VK_DOWN:
    case VK_UP:
      if (t.levels.empty()) {
        if (t.barSel >= 0) SelectSlot(t.barSel, true, true);
        return;
      }
      MoveInLevel(vk == VK_DOWN ? 1 : -1);
      return;
    case VK_RETURN:
      if (!t.levels.empty()) {
        if (t.levels.back().sel >= 0) Activate(t.levels.size() - 1, t.levels.back().sel);
        return;
      }
      if (t.barSel >= 0) {
        if (SlotPopup(t.barSel)) {
          SelectSlot(t.barSel, true, true);
        } else if (const Item* it = SlotItem(t.barSel)) {
          if (Selectable(*it)) End(true, it->id, false);
        }
      }
      return;
    default:
      return;
  }
}

void OnChar(UINT ch) {
  Tracker& t = T();
  if (ch < 0x20 || ch == 0x7F) return;
  const int c = std::tolower(static_cast<int>(ch));
  if (!t.levels.empty()) {
    const std::size_t li = t.levels.size() - 1;
    const Menu* m = Find(t.levels[li].menu);
    if (m)
      for (std::size_t i = 0; i < m->items.size(); ++i)
        if (Mnemonic(m->items[i].text) == c) {
          SelectInLevel(li, static_cast<int>(i));
          Activate(li, static_cast<int>(i));
          return;
        }
    MessageBeep(0);
    return;
  }
  if (t.barMode) {
    Menu* bar = Find(GetMenu(t.owner));
    if (bar)
      for (std::size_t i = 0; i < bar->items.size(); ++i)
        if (Mnemonic(bar->items[i].text) == c) {
          const int slot = SlotOfBar(static_cast<int>(i));
          const Item it = bar->items[i];
          if (it.flags & MF_POPUP) {
            SelectSlot(slot, true, true);
          } else if (Selectable(it)) {
            t.barSel = slot;
            End(true, it.id, false);
          }
          return;
        }
    if (c == ' ' && t.hasSys) {
      SelectSlot(0, true, true);
      return;
    }
  }
  MessageBeep(0);
}

LRESULT TrackerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Tracker& t = T();
  if (!t.active || hwnd != t.tracker) return DefWindowProc(hwnd, msg, wp, lp);
  if (!IsWindow(t.owner)) {
    End(false);
    return 0;
  }
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      // The tracker sits at the screen's origin: its client points are screen points.
      OnMouse(msg, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_MENU) {
        if (!(HIWORD(static_cast<std::uintptr_t>(lp)) & KF_REPEAT)) t.sawAltDown = true;
        return 0;
      }
      if (wp == VK_F4 && msg == WM_SYSKEYDOWN) {
        // Alt+F4 closes the window even from its menu.
        HWND owner = t.owner;
        End(false);
        PostMessage(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      OnKey(static_cast<UINT>(wp));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wp == VK_MENU && t.sawAltDown) End(false);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      OnChar(static_cast<UINT>(wp));
      return 0;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
      End(false);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void DestroyRecursive(HMENU h, int depth) {
  Menu* m = Find(h);
  if (!m || depth > 16) return;
  std::vector<HMENU> subs;
  for (const Item& it : m->items)
    if (it.flags & MF_POPUP) subs.push_back(it.popup);
  Menus& ms = M();
  const std::uint32_t index = h.value & 0xFFFF;
  ms.slots[index].menu.reset();
  ms.slots[index].gen = static_cast<std::uint16_t>(ms.slots[index].gen + 1);
  if (ms.slots[index].gen == 0) ms.slots[index].gen = 1;
  ms.freeSlots.push_back(index);
  for (HMENU s : subs) DestroyRecursive(s, depth + 1);
}

HMENU Build(const platform::MenuTemplate& items, bool popup, int depth) {
  if (depth > 16) return HMENU();
  HMENU m = popup ? CreatePopupMenu() : CreateMenu();
  for (const platform::MenuTemplateItem& it : items) {
    if (it.flags & MF_POPUP) {
      HMENU sub = Build(it.items, true, depth + 1);
      AppendMenu(m, it.flags, static_cast<UINT_PTR>(sub.value), it.text.c_str());
    } else {
      AppendMenu(m, it.flags, it.id, it.text.c_str());
    }
  }
  return m;
}

}  // namespace

// ---- Menus and items ---------------------------------------------------------------------------

HMENU CreateMenu() {
  return NewMenu(false);
}
HMENU CreatePopupMenu() {
  return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
  if (!Find(menu)) return FALSE;
  Tracker& t = T();
  if (t.active) {
    bool inUse = GetMenu(t.owner) == menu;
    for (const Level& lv : t.levels) inUse = inUse || lv.menu == menu;
    if (inUse) platform::menus::CancelTracking();
  }
  DestroyRecursive(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return Find(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* m = Find(menu);
  Item it;
  if (!m || !MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  m = Find(menu);
  m->items.push_back(std::move(it));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* m = Find(menu);
  Item it;
  if (!m || !MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  std::size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<std::size_t>(position, m->items.size());
  } else {
    ItemRef r = FindItem(menu, position, MF_BYCOMMAND);
    if (r.menu != m) return AppendMenu(menu, flags, idOrPopup, text);
    at = static_cast<std::size_t>(r.index);
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  ItemRef r = FindItem(menu, position, flags & MF_BYPOSITION);
  Item it;
  if (!r.menu || !MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  *r.item() = std::move(it);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = FindItem(menu, position, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  r.menu->items.erase(r.menu->items.begin() + r.index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = FindItem(menu, position, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  const Item it = *r.item();
  r.menu->items.erase(r.menu->items.begin() + r.index);
  if (it.flags & MF_POPUP) DestroyMenu(it.popup);
  return TRUE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef r = FindItem(menu, item, flags & MF_BYPOSITION);
  if (!r.menu) return -1;
  Item* it = r.item();
  const int old = static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef r = FindItem(menu, item, flags & MF_BYPOSITION);
  if (!r.menu) return -1;
  Item* it = r.item();
  const int old = static_cast<int>(it->flags & MF_CHECKED);
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef r = FindItem(menu, item, flags & MF_BYPOSITION);
  if (!r.menu) return static_cast<UINT>(-1);
  return r.item()->flags;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<std::size_t>(position)];
  return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return HMENU();
  const Item& it = m->items[static_cast<std::size_t>(position)];
  return (it.flags & MF_POPUP) ? it.popup : HMENU();
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
  ItemRef r = FindItem(menu, item, flags & MF_BYPOSITION);
  if (!r.menu) return 0;
  const std::string& s = r.item()->text;
  if (!buffer || maxCount <= 0) return static_cast<int>(s.size());
  lstrcpyn(buffer, s.c_str(), maxCount);
  return lstrlen(buffer);
}

// ---- Resources ----------------------------------------------------------------------------------

void platform::RegisterMenu(LPCSTR name, MenuTemplate menu) {
  RegisterResource("MENU", name, std::move(menu));
}

HMENU LoadMenuIndirect(const platform::MenuTemplate& tmpl) {
  return Build(tmpl, false, 0);
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  const std::any* res = platform::FindResource("MENU", name);
  if (!res) return HMENU();
  const auto* tmpl = std::any_cast<platform::MenuTemplate>(res);
  return tmpl ? LoadMenuIndirect(*tmpl) : HMENU();
}

// ---- Menu bars
// -------------------------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Get(hwnd);
  if (!w || (w->style & WS_CHILD) || !platform::win::IsTopLevel(w)) return FALSE;
  if (menu && !Find(menu)) return FALSE;
  if (T().active && T().owner == hwnd) platform::menus::CancelTracking();
  w->menu = menu;
  SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || (w->style & WS_CHILD)) return HMENU();
  return Find(w->menu) ? w->menu : HMENU();
}

void DrawMenuBar(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return;
  // The bar may need another row: recompute the frame, then repaint it.
  SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return HMENU();
  if (revert) {
    auto it = M().systemMenus.find(hwnd);
    if (it != M().systemMenus.end()) {
      DestroyMenu(it->second);
      M().systemMenus.erase(it);
    }
    SystemMenuOf(hwnd, true);
    return HMENU();
  }
  return SystemMenuOf(hwnd, true);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (!Find(menu) || !IsWindow(owner)) return FALSE;
  if (!Start(owner, false, false)) return FALSE;
  Tracker& t = T();
  t.returnCmd = (flags & TPM_RETURNCMD) != 0;
  const PopupLayout l = LayoutPopup(menu);
  if (flags & TPM_RIGHTALIGN)
    x -= l.size.cx;
  else if (flags & TPM_CENTERALIGN)
    x -= l.size.cx / 2;
  OpenLevel(menu, POINT{x, y}, RECT{}, false, 0, false);
  if (t.levels.empty()) {
    End(false);
    return FALSE;
  }
  // Modal, as callers expect: the loop runs until the menu has gone.
  while (T().active) {
    MSG m;
    const BOOL r = GetMessage(&m, HWND(), 0, 0);
    if (r <= 0) {
      if (r == 0) PostQuitMessage(static_cast<int>(m.wParam));
      End(false);
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (t.returnCmd) return t.chose ? static_cast<BOOL>(t.chosen) : 0;
  return TRUE;
}

// ---- The frame's side
// ---------------------------------------------------------------------------------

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
  Tracker& t = T();
  const int selected =
      (t.active && t.owner == hwnd && t.barMode && t.barSel >= 0 && !SlotIsSys(t.barSel))
          ? BarIndexOf(t.barSel)
          : -1;
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < m->items.size() && i < l.items.size(); ++i) {
    const Item& it = m->items[i];
    RECT r = l.items[i];
    OffsetRect(&r, band.left, band.top);
    r.right = std::min(r.right, band.right);
    const bool sel = static_cast<int>(i) == selected;
    if (sel) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, (it.flags & MF_GRAYED)
                         ? GetSysColor(COLOR_GRAYTEXT)
                         : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    DrawText(dc, it.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

void RepaintBar(HWND hwnd) {
  if (IsWindow(hwnd) && IsWindowVisible(hwnd)) platform::win::NcPaint(hwnd);
}

int BarItemAt(HWND hwnd, POINT screen) {
  const int n = BarCount(hwnd);
  for (int i = 0; i < n; ++i) {
    RECT r = BarRectScreen(hwnd, i);
    if (PtInRect(&r, screen)) return i;
  }
  return -1;
}

bool SysBoxHighlighted(HWND hwnd) {
  const Tracker& t = T();
  return t.active && t.owner == hwnd && t.hasSys && t.barSel == 0;
}

void TrackFromMouse(HWND hwnd, int hit, POINT screen) {
  if (hit == HTSYSMENU) {
    if (!Start(hwnd, true, false) || !T().hasSys) return End(false);
    T().startedOnSys = true;
    T().startTime = platform::clock::Now();
    SelectSlot(0, true, false);
    return;
  }
  const int index = BarItemAt(hwnd, screen);
  if (index < 0) return;
  if (!Start(hwnd, true, false)) return;
  SelectSlot(SlotOfBar(index), true, false);
}

void TrackFromKey(HWND hwnd, UINT ch) {
  if (IsIconic(hwnd)) {
    if (ch == 0 || ch == ' ') TrackIconMenu(hwnd);
    return;
  }
  const bool hasBar = BarCount(hwnd) > 0;
  const bool hasSys = (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) != 0;
  if (!hasBar && !hasSys) return;
  if (!Start(hwnd, true, false)) return;
  if (ch == 0) {
    SelectSlot(hasBar ? SlotOfBar(0) : 0, false, false);
    return;
  }
  OnChar(ch);
  // A mnemonic that matched nothing leaves the menu mode at once.
  if (T().active && T().barSel < 0) End(false);
}

void TrackIconMenu(HWND hwnd) {
  if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return;
  if (!Start(hwnd, false, true)) return;
  T().barSel = 0;
  T().startedOnSys = true;
  T().startTime = platform::clock::Now();
  OpenSlotPopup(0, false);
  if (T().levels.empty()) End(false);
}

void ForgetWindow(HWND hwnd) {
  if (T().active && T().owner == hwnd) CancelTracking();
  auto it = M().systemMenus.find(hwnd);
  if (it != M().systemMenus.end()) {
    DestroyRecursive(it->second, 0);
    M().systemMenus.erase(it);
  }
}

void CancelTracking() {
  End(false);
}

void ReleaseTracker() {
  if (T().active) return;
  const HWND tracker = g_trackerWindow;
  g_trackerWindow = HWND();
  if (IsWindow(tracker)) DestroyWindow(tracker);
}

HWND TrackingWindow() {
  return T().active ? T().owner : HWND();
}

RECT BarItemRect(HWND hwnd, int position) {
  return BarRectScreen(hwnd, position);
}

RECT PopupItemRect(HMENU popup, int position) {
  for (const Level& lv : T().levels) {
    if (lv.menu != popup) continue;
    const PopupLayout l = LayoutPopup(popup);
    if (position < 0 || position >= static_cast<int>(l.items.size())) return RECT{};
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    RECT r = l.items[static_cast<std::size_t>(position)];
    OffsetRect(&r, wr.left, wr.top);
    return r;
  }
  return RECT{};
}

}  // namespace platform::menus
