// Menus: menu handles and their items, menu resources defined in code, the
// menu bar of a top-level window and pop-up menus tracked with the mouse and
// the keyboard.
//
// A menu bar lives in the non-client area of a top-level window (SetMenu);
// its height is GetSystemMetrics(SM_CYMENU) per row. Choosing an item sends
// WM_COMMAND (wParam = MAKEWPARAM(id, 0), lParam = 0) to the window that owns
// the menu, after the menu has closed; before a menu opens the owner gets
// WM_INITMENU (wParam = the bar or pop-up being entered) and, for each pop-up
// as it drops down, WM_INITMENUPOPUP (wParam = the pop-up, lParam =
// MAKELPARAM(position, isSystemMenu)). Items of the system menu send
// WM_SYSCOMMAND with their SC_* id instead.
//
// Tracking is modal, as on the classic system: TrackPopupMenu and the menu
// bar run a nested message loop that takes the mouse and the keyboard and
// ends when an item is chosen, the menu is dismissed, or input runs out.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/win/winapi.h"

// ---- Item flags ------------------------------------------------------------------
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MF_END = 0x0080;  // last item of a level in a classic binary template

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_RETURNCMD = 0x0100;  // return the chosen id instead of sending WM_COMMAND

// ---- Menus and items ------------------------------------------------------------------
HMENU CreateMenu();       // an empty menu bar
HMENU CreatePopupMenu();  // an empty pop-up
// Destroys the menu and its pop-ups. FALSE for a stale handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// idOrPopup is the command id, or the pop-up's HMENU value with MF_POPUP
// (the pop-up then belongs to this menu). "&" marks the mnemonic; "&&" is a
// literal "&"; a "\t" splits off right-aligned text.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // a removed pop-up is not destroyed
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a removed pop-up
// Return the previous state (MF_GRAYED/MF_DISABLED or MF_CHECKED), -1 when no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (with MF_POPUP for pop-ups), -1 when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a pop-up or no item
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);

// ---- Menu resources ----------------------------------------------------------------------
namespace platform {
// A menu defined in code, as a resource script would define it.
struct MenuTemplateItem {
  std::string text;        // "&File"; empty for a separator
  UINT id = 0;             // the command of a plain item
  UINT flags = MF_STRING;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_HELP ...
  std::vector<MenuTemplateItem> items;  // the pop-up's items (with MF_POPUP)
};
using MenuTemplate = std::vector<MenuTemplateItem>;

inline MenuTemplateItem MenuCommand(std::string text, UINT id, UINT flags = MF_STRING) {
  return MenuTemplateItem{std::move(text), id, flags & ~MF_POPUP, {}};
}
inline MenuTemplateItem MenuPopup(std::string text, std::vector<MenuTemplateItem> items,
                                  UINT flags = 0) {
  return MenuTemplateItem{std::move(text), 0, flags | MF_POPUP, std::move(items)};
}
inline MenuTemplateItem MenuSeparator() {
  return MenuTemplateItem{"", 0, MF_SEPARATOR, {}};
}

// Registers a menu under a name (MAKEINTRESOURCE(id) or a string) for LoadMenu.
void RegisterMenu(LPCSTR name, MenuTemplate menu);
}  // namespace platform

// A new menu bar built from the template registered under that name; null
// when there is none.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirect(const platform::MenuTemplate& tmpl);

// ---- Menu bars -------------------------------------------------------------------------------
// Sets (or with null removes) the menu bar of a top-level window and
// recomputes its frame; the window then owns the menu and destroys it with
// itself. A previous menu is not destroyed. FALSE for a child window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Repaints the menu bar after its items changed.
void DrawMenuBar(HWND hwnd);
// The window's system menu (Restore, Move, Minimize, Close); with revert
// TRUE the standard one is restored. Null for a window without WS_SYSMENU.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Shows a pop-up at a screen point and tracks it (modal). The chosen item's
// WM_COMMAND goes to owner; with TPM_RETURNCMD the id is returned instead
// (0 when nothing was chosen). Otherwise nonzero when shown.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    LPCRECT notUsed);

namespace platform::menus {
// The window whose menu is being tracked, or null when no menu is open.
HWND TrackingWindow();
// The on-screen rectangle of the menu-bar item at `position` of a window's
// bar (empty when there is none), for tests and hosts that aim at it.
RECT BarItemRect(HWND hwnd, int position);
// The on-screen rectangle of the item at `position` of the pop-up that is
// open now (empty when that pop-up is not open).
RECT PopupItemRect(HMENU popup, int position);
// The innermost pop-up open now, or null: for tests and hosts that aim at a
// menu a control made for itself.
HMENU OpenPopup();
// The pop-up that the window `wnd` shows while a menu is open (null when it
// shows none) and its highlighted item (-1 for none).
HMENU PopupShown(HWND wnd, int* selected);
}  // namespace platform::menus
