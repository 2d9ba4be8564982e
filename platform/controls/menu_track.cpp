// The menu mode: a state machine fed by the ordinary message loop. A hidden
// tracker window takes the mouse (capture) and the keyboard while a menu is
// open, so the same input path serves a person, a host and the test robot.
// It moves the selection along the bar (the system-menu box first) and opens
// and closes pop-up levels; the chosen command arrives after the menu has gone.
#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/controls/frame.h"
#include "platform/controls/menu_internal.h"
#include "platform/reset.h"
#include "platform/win/accessible.h"
#include "platform/win/internal.h"
#include "platform/win/window_data.h"

namespace platform::menus::detail {

namespace {

// The state of the one menu mode there can be. Start resets all of it; End leaves the result
// fields in place so that TrackPopupMenu can read them after its loop. A slot is a place on the
// bar: the system menu, if present, then the bar's items.
struct Tracker {
  bool active = false;
  HWND owner;
  HWND tracker;
  bool barMode = false;   // the bar and the system menu
  bool iconMenu = false;  // the system menu of an icon
  bool hasSys = false;    // slot 0 is the system menu
  int barSel = -1;        // selected slot
  // Set when a slot is selected for opening, cleared when Esc closes the bar's last pop-up.
  bool dropped = false;   // pop-ups drop down as the selection moves along the bar
  // Outermost first; the last level is the one the keyboard works on.
  std::vector<Level> levels;
  // An Alt press that came after the mode began. The release of the Alt that opened the menu must
  // not close it.
  bool sawAltDown = false;
  bool returnCmd = false;
  UINT chosen = 0;
  bool chosenIsSys = false;
  bool chose = false;
  bool startedOnSys = false;  // by a press on the system-menu box or the icon
  DWORD startTime = 0;
};

const platform::ResetState<Tracker> T(platform::ResetStage::kSubsystems);

LRESULT TrackerProc(HWND, UINT, WPARAM, LPARAM);

void RegisterClasses() {
  static bool done = false;
  // The flag alone is not enough: both classes are looked up again, and whichever is missing is
  // registered.
  if (done && platform::win::FindClass("#32768") && platform::win::FindClass("#KvMenuTracker"))
    return;
  if (!platform::win::FindClass("#32768")) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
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

// ---- The system menu ---------------------------------------------------------------------

// A window's own copy, made on first use.
platform::win::WindowSlot<HMENU> g_systemMenus;

HMENU SystemMenuOf(HWND hwnd, bool create) {
  // A stored handle whose menu has been destroyed fails Find, and a fresh menu is then built. With
  // `create` false this is a pure lookup.
  if (const HMENU* own = g_systemMenus.Get(hwnd); own && Find(*own)) return *own;
  if (!create) return HMENU();
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  g_systemMenus.Set(hwnd, std::make_unique<HMENU>(m));
  return m;
}

// Greys the system commands that do not apply to the window as it is now.
void UpdateSystemMenu(HWND hwnd, HMENU m) {
  // OpenLevel calls this at each opening, so the grey marks follow the window's present style. An
  // item the program has removed from the menu is simply not found.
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

int SlotCount() {
  // A window with a system menu and three bar items has 4 slots. A menu from TrackPopupMenu has
  // none, as neither flag is set then.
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

// Null for the system-menu slot and for slots outside the bar. The pointer holds only until the
// bar's items change.
const Item* SlotItem(int slot) {
  if (slot < 0 || SlotIsSys(slot)) return nullptr;
  Menu* m = Find(GetMenu(T().owner));
  const int i = BarIndexOf(slot);
  if (!m || i < 0 || i >= static_cast<int>(m->items.size())) return nullptr;
  return &m->items[static_cast<std::size_t>(i)];
}

// A plain command and a greyed pop-up both give null, so callers have nothing to open for them.
HMENU SlotPopup(int slot) {
  if (SlotIsSys(slot)) return SystemMenuOf(T().owner, true);
  const Item* it = SlotItem(slot);
  return it && (it->flags & MF_POPUP) && !(it->flags & (MF_GRAYED | MF_DISABLED)) ? it->popup
                                                                                  : HMENU();
}

RECT SlotRectScreen(int slot) {
  HWND owner = T().owner;
  if (SlotIsSys(slot)) {
    RECT wr;
    GetWindowRect(owner, &wr);
    // A minimized window is its own icon, so the whole window stands for the slot.
    if (IsIconic(owner)) return wr;
    RECT b = platform::frame::FramePartsOf(owner).sysBox;
    OffsetRect(&b, wr.left, wr.top);
    return b;
  }
  return BarRectScreen(owner, BarIndexOf(slot));
}

void CloseLevelsFrom(std::size_t from) {
  auto& lv = T().levels;
  while (lv.size() > from) {
    HWND w = lv.back().wnd;
    // The level is dropped before its window is destroyed, so messages sent during the destruction
    // no longer find it through LevelOf.
    lv.pop_back();
    if (IsWindow(w)) DestroyWindow(w);
  }
}

// Skips separators only: greyed items can be highlighted, though Activate refuses them. Starting
// from -1 with dir 1 gives item 0, and from 0 with dir -1 the last item. The result is -1 when
// there is nothing but separators.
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
  // Done before the owner hears of the pop-up, so that the owner's own changes to the items have
  // the last word.
  if (isSys) UpdateSystemMenu(t.owner, menu);
  SendMessage(t.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.value),
              MAKELPARAM(position, isSys ? 1 : 0));
  // The owner's handler may have ended the mode or destroyed the menu. The layout is taken only
  // after it, so items the handler changed are measured as they now are.
  if (!t.active || !Find(menu)) return;
  RegisterClasses();
  const PopupLayout l = LayoutPopup(menu);
  const SIZE scr = platform::ScreenSize();
  int x = at.x, y = at.y;
  if (x + l.size.cx > scr.cx) x = std::max(0, scr.cx - l.size.cx);
  // A pop-up that does not fit below ends at the top of `avoid`, or at the screen's bottom if that
  // is empty. On a screen 600 high, a pop-up of 100 under a title from 560 to 580 goes to 460, and
  // without a title to 500.
  if (y + l.size.cy > scr.cy) y = std::max(0, (avoid.Empty() ? scr.cy : avoid.top) - l.size.cy);
  // The owner of a tracked pop-up may be a child window, so its top-level window is taken to own
  // the new one.
  HWND owner = platform::win::TopLevelOf(t.owner);
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, l.size.cx, l.size.cy,
                            owner, HMENU(), HINSTANCE(), nullptr);
  if (!wnd) return;
  Level lv;
  lv.menu = menu;
  lv.wnd = wnd;
  lv.position = position;
  if (selectFirst) lv.sel = NextSelectable(Find(menu), -1, 1);
  // The level, with its highlight, is recorded before the window is shown, so that the first
  // painting can find it.
  t.levels.push_back(lv);
  // Shown without activation, so the keyboard stays with the tracker window.
  ShowWindow(wnd, SW_SHOWNA);
  UpdateWindow(wnd);
  NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, wnd, OBJID_CLIENT, CHILDID_SELF);
  // Accessible children count from 1, so item 0 is reported as child 1.
  if (lv.sel >= 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, wnd, OBJID_CLIENT, lv.sel + 1);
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
  // The title's rectangle is passed on as the area to avoid, so a pop-up that flips upwards does
  // not cover its own title.
  OpenLevel(popup, POINT{r.left, r.bottom}, r, SlotIsSys(slot),
            SlotIsSys(slot) ? 0 : BarIndexOf(slot), selectFirst);
}

void SelectSlot(int slot, bool open, bool selectFirst) {
  Tracker& t = T();
  const bool same = slot == t.barSel;
  // The slot is already as asked. At most the open pop-up gets its first item highlighted; closing
  // and reopening it would flicker and send WM_INITMENUPOPUP again.
  if (same && (open == !t.levels.empty())) {
    if (open && selectFirst && !t.levels.empty() && t.levels[0].sel < 0) {
      t.levels[0].sel = NextSelectable(Find(t.levels[0].menu), -1, 1);
      RepaintLevel(t.levels[0]);
    }
    return;
  }
  CloseLevelsFrom(0);
  t.barSel = slot;
  // Set even if the slot is a plain command with nothing to open, so that moving on to a neighbour
  // drops that one's pop-up.
  if (open) t.dropped = true;
  platform::menus::RepaintBar(t.owner);
  if (open && t.active) OpenSlotPopup(slot, selectFirst);
}

void End(bool choose, UINT id = 0, bool isSys = false);

// Kept outside Tracker because Start clears that, while this window is reused from one menu mode
// to the next.
HWND g_trackerWindow;

HWND TrackerWindow() {
  HWND& tracker = g_trackerWindow;
  if (IsWindow(tracker)) return tracker;
  RegisterClasses();
  tracker = CreateWindowEx(0, "#KvMenuTracker", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  return tracker;
}

// `barMode` is for the bar with its system menu, `iconMenu` for a minimized window; both are false
// for TrackPopupMenu. On true the mode is on but no pop-up is open yet: the caller opens one or
// selects a slot.
bool Start(HWND owner, bool barMode, bool iconMenu) {
  // An earlier mode must end before its state is overwritten, or its pop-up windows would be left
  // with no level to close them.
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
  NotifyWinEvent(EVENT_SYSTEM_MENUSTART, owner, OBJID_MENU, CHILDID_SELF);
  HMENU entered = barMode && GetMenu(owner) && !IsIconic(owner) ? GetMenu(owner)
                                                                : SystemMenuOf(owner, t.hasSys);
  SendMessage(owner, WM_INITMENU, static_cast<WPARAM>(entered.value), 0);
  // The WM_INITMENU handler may have ended the mode or destroyed the owner. End does nothing if
  // the mode is already off.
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
  // A copy, because opening a level sends messages to the owner, whose handler may change this
  // menu's items.
  const Item it = m->items[static_cast<std::size_t>(index)];
  // A greyed item is ignored and the menu stays open.
  if (!Selectable(it)) return;
  if (it.flags & MF_POPUP) {
    CloseLevelsFrom(li + 1);
    RECT r;
    GetWindowRect(t.levels[li].wnd, &r);
    const PopupLayout l = LayoutPopup(t.levels[li].menu);
    const RECT ir = l.items[static_cast<std::size_t>(index)];
    // The new level overlaps its parent by 4 pixels and sits 1 higher to make up for its border.
    // For a parent from x 100 to 250 with its top at 50, an item at 21 opens its pop-up at 246,
    // 70.
    OpenLevel(it.popup, POINT{r.right - 4, r.top + ir.top - 1}, RECT{}, false, index, true);
    return;
  }
  // The outermost level decides, so commands in a pop-up nested in the system menu count as system
  // commands too. This must be asked before End, which closes the levels.
  const bool isSys = (t.hasSys || t.iconMenu) && t.levels[0].menu == SystemMenuOf(t.owner, false);
  End(true, it.id, isSys);
}

void End(bool choose, UINT id, bool isSys) {
  Tracker& t = T();
  // Makes a second call harmless, so callers may end a mode that has perhaps ended already.
  if (!t.active) return;
  const HWND owner = t.owner;
  CloseLevelsFrom(0);
  // Cleared before the input is given back: the tracker may then get WM_KILLFOCUS, and TrackerProc
  // would otherwise call End again.
  t.active = false;
  t.barSel = -1;
  t.chose = choose;
  t.chosen = choose ? id : 0;
  t.chosenIsSys = isSys;
  platform::win::ReturnInput(t.tracker);
  if (IsWindow(owner)) platform::menus::RepaintBar(owner);
  NotifyWinEvent(EVENT_SYSTEM_MENUEND, owner, OBJID_MENU, CHILDID_SELF);
  // With TPM_RETURNCMD nothing is posted, as TrackPopupMenu itself hands the id to its caller.
  if (!choose || !IsWindow(owner) || t.returnCmd) return;
  // The command arrives after the menu has gone, as a posted message.
  if (isSys)
    PostMessage(owner, WM_SYSCOMMAND, id, 0);
  else
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
}

// Where a screen point falls: a level's item, or a bar slot.
struct Hit {
  // All three stay -1 for a point outside the menus. A level without an item is a pop-up's border
  // or another spot between items.
  int level = -1;
  int item = -1;
  int slot = -1;
};

Hit HitAt(POINT p) {
  Tracker& t = T();
  Hit h;
  // Innermost first, because a nested pop-up overlaps its parent and lies on top of it.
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
  // Staying on the same item must leave the pop-up it has opened alone; a change of item closes
  // the deeper levels.
  if (lv.sel == item) return;
  CloseLevelsFrom(li + 1);
  t.levels[li].sel = item;
  RepaintLevel(t.levels[li]);
  if (item >= 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, t.levels[li].wnd, OBJID_CLIENT, item + 1);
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
        // Crossing a border or separator clears the highlight only in the innermost level. In a
        // parent it is kept, since clearing it would close the pop-up hanging from it.
        if (item >= 0 || static_cast<std::size_t>(h.level) + 1 == t.levels.size())
          SelectInLevel(static_cast<std::size_t>(h.level), item);
        // Resting on a pop-up item opens it, but only while its level is the innermost, so one
        // that is already open is not opened again on each move. Selecting another item has just
        // closed the deeper levels, so that item passes the test.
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
        // A press only highlights; the command is carried out on release.
        if (h.item >= 0) SelectInLevel(static_cast<std::size_t>(h.level), h.item);
        return;
      }
      if (h.slot >= 0) {
        // The first press opened the menu and set the start time, so a second press soon enough
        // makes the double click here, where the tracker has the mouse.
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
        // A plain command on the bar is carried out when the button is released over the title
        // that was pressed.
        if (it && !(it->flags & MF_POPUP) && h.slot == t.barSel) {
          if (Selectable(*it))
            End(true, it->id, false);
          else
            End(false);
        }
        // Releasing over a title that has a pop-up leaves the menu open, so it can be used by
        // clicks as well as by dragging.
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
  // With nothing highlighted, Down starts from -1 and reaches the first item, while Up starts from
  // 0 and wraps to the last.
  const int next = NextSelectable(m, lv.sel < 0 ? (dir > 0 ? -1 : 0) : lv.sel, dir);
  SelectInLevel(t.levels.size() - 1, next);
}

void StepSlot(int dir) {
  Tracker& t = T();
  const int n = SlotCount();
  if (n == 0) return;
  const bool open = t.dropped;
  const int from = t.barSel < 0 ? 0 : t.barSel;
  // The neighbour opens only if pop-ups are dropping down already. With 4 slots, a step left from
  // slot 0 gives (0 - 1 + 4) % 4 = 3.
  SelectSlot((from + dir + n) % n, open, open);
}

void OnKey(UINT vk) {
  Tracker& t = T();
  switch (vk) {
    case VK_ESCAPE:
      // Esc goes back one step: from a nested pop-up to its parent, or from a bar's pop-up to its
      // still selected title. A lone pop-up without a bar ends the mode.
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
        // Right opens the highlighted pop-up item; on anything else it moves along the bar. A
        // greyed pop-up item takes the key and nothing happens.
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
        // On a bar with nothing open, both arrows drop the selected title's pop-up with its first
        // item highlighted.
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
  // Enter, Esc and Tab also arrive as characters. OnKey has had them as keys, and here they would
  // only cause a beep.
  if (ch < 0x20 || ch == 0x7F) return;
  const int c = std::tolower(static_cast<int>(ch));
  if (!t.levels.empty()) {
    const std::size_t li = t.levels.size() - 1;
    const Menu* m = Find(t.levels[li].menu);
    if (m)
      for (std::size_t i = 0; i < m->items.size(); ++i)
        if (Mnemonic(m->items[i].text) == c) {
          SelectInLevel(li, static_cast<int>(i));
          // The first match wins. If it is greyed it is highlighted, and Activate then does
          // nothing.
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
    // Space opens the system menu when no bar item has claimed it, which is how Alt+Space works.
    if (c == ' ' && t.hasSys) {
      SelectSlot(0, true, true);
      return;
    }
  }
  MessageBeep(0);
}

LRESULT TrackerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Tracker& t = T();
  // Messages before, between and after menu modes get the default processing, including those
  // caused by End itself.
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
      // The other buttons are swallowed, so neither their press nor their release closes the menu.
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_MENU) {
        // Auto-repeat of an Alt key still held from opening the menu does not count as a new
        // press.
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
      // Without the keyboard or the mouse the menu could no longer be worked, so it closes.
      End(false);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

// The pointer leads into the list of levels and is good only until one is opened or closed.
const Level* LevelOf(HWND wnd) {
  for (const Level& lv : T().levels)
    if (lv.wnd == wnd) return &lv;
  return nullptr;
}

bool ShowsMenu(HMENU menu) {
  const Tracker& t = T();
  if (!t.active) return false;
  bool inUse = GetMenu(t.owner) == menu;
  for (const Level& lv : t.levels) inUse = inUse || lv.menu == menu;
  return inUse;
}

int SelectedBarItem(HWND hwnd) {
  const Tracker& t = T();
  // The system-menu slot is left out: with it present, slot 2 is bar item 1.
  return (t.active && t.owner == hwnd && t.barMode && t.barSel >= 0 && !SlotIsSys(t.barSel))
             ? BarIndexOf(t.barSel)
             : -1;
}

}  // namespace platform::menus::detail

using namespace platform::menus::detail;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return HMENU();
  if (revert) {
    if (const HMENU* own = g_systemMenus.Get(hwnd)) {
      // DestroyMenu, rather than DestroyRecursive, also closes the system menu if it is open just
      // now.
      DestroyMenu(*own);
      g_systemMenus.Erase(hwnd);
    }
    SystemMenuOf(hwnd, true);
    // As on Windows, a revert returns null; the new menu is fetched with a second call.
    return HMENU();
  }
  return SystemMenuOf(hwnd, true);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (!Find(menu) || !IsWindow(owner)) return FALSE;
  if (!Start(owner, false, false)) return FALSE;
  Tracker& t = T();
  // Set only now, because Start resets the whole state.
  t.returnCmd = (flags & TPM_RETURNCMD) != 0;
  const PopupLayout l = LayoutPopup(menu);
  // A pop-up 120 wide asked for at x 300 starts at 180 when right-aligned and at 240 when centred.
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
      // The quit message was taken by this inner loop, so it is posted again for the program's own
      // loop to end on.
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

// ---- The frame's side --------------------------------------------------------------------------

namespace platform::menus {

bool SysBoxHighlighted(HWND hwnd) {
  const Tracker& t = T();
  return t.active && t.owner == hwnd && t.hasSys && t.barSel == 0;
}

// Returns as soon as the menu is open. From then on the program's own message loop feeds the
// tracker window, unlike in TrackPopupMenu.
void TrackFromMouse(HWND hwnd, int hit, POINT screen) {
  if (hit == HTSYSMENU) {
    // A window without a system menu leaves the mode again; if Start failed, End does nothing.
    if (!Start(hwnd, true, false) || !T().hasSys) return End(false);
    T().startedOnSys = true;
    T().startTime = platform::clock::Now();
    SelectSlot(0, true, false);
    return;
  }
  const int index = BarItemAt(hwnd, screen);
  // Tested before Start, so a press on the empty part of the bar sends no WM_INITMENU.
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
    // Alt alone selects the first title, or the system-menu box when there is no bar, without
    // dropping anything down.
    SelectSlot(hasBar ? SlotOfBar(0) : 0, false, false);
    return;
  }
  // The letter is handled as if typed with the bar active, so a pop-up opens and a plain command
  // runs at once.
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
  // The owner's handler may have prevented the opening, and a mode without a pop-up would hold the
  // input for nothing.
  if (T().levels.empty()) End(false);
}

void ForgetWindow(HWND hwnd) {
  // The mode is ended first, since the system menu freed below may be the one on show and
  // DestroyRecursive does not check for that.
  if (T().active && T().owner == hwnd) CancelTracking();
  if (const HMENU* own = g_systemMenus.Get(hwnd)) {
    DestroyRecursive(*own, 0);
    g_systemMenus.Erase(hwnd);
  }
}

void CancelTracking() {
  End(false);
}

void ReleaseTracker() {
  if (T().active) return;
  const HWND tracker = g_trackerWindow;
  // Forgotten before it is destroyed, so that code running during the destruction cannot be handed
  // the dying window.
  g_trackerWindow = HWND();
  if (IsWindow(tracker)) DestroyWindow(tracker);
}

HMENU PopupShown(HWND wnd, int* selected) {
  const Level* lv = LevelOf(wnd);
  if (selected) *selected = lv ? lv->sel : -1;
  return lv ? lv->menu : HMENU();
}

HWND TrackingWindow() {
  return T().active ? T().owner : HWND();
}

HMENU OpenPopup() {
  if (!T().active) return HMENU();
  for (auto lv = T().levels.rbegin(); lv != T().levels.rend(); ++lv)
    if (lv->wnd) return lv->menu;
  return HMENU();
}

RECT PopupItemRect(HMENU popup, int position) {
  for (const Level& lv : T().levels) {
    if (lv.menu != popup) continue;
    const PopupLayout l = LayoutPopup(popup);
    if (position < 0 || position >= static_cast<int>(l.items.size())) return RECT{};
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    RECT r = l.items[static_cast<std::size_t>(position)];
    // The layout is relative to the pop-up's window, so the window's corner is added to get screen
    // coordinates.
    OffsetRect(&r, wr.left, wr.top);
    return r;
  }
  return RECT{};
}

}  // namespace platform::menus
