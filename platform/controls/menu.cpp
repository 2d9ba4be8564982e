// Menus: the handle table and the items of menus, and menu resources.
// The bar is in menu_bar.cpp, pop-up windows in menu_popup.cpp, the menu
// mode that tracks the mouse and the keyboard in menu_track.cpp.
#include <algorithm>
#include <any>
#include <cctype>
#include <memory>

#include "platform/controls/menu_internal.h"
#include "platform/free_slots_internal.h"
#include "platform/reset.h"
#include "platform/win/system.h"

namespace platform::menus::detail {

namespace {

// A slot outlives the menus placed in it. Its generation changes each time its menu is destroyed,
// which is how Find tells an old handle from the current one.
struct Slot {
  std::unique_ptr<Menu> menu;
  std::uint16_t gen = 1;
};

// Menu handles are index + 1 in the low 16 bits and a generation above.
struct Table {
  // Slot 0 is a placeholder that Find rejects, so a zero handle names no menu. The low half of a
  // handle is the slot's index itself: slot 1 at generation 1 gives 0x00010001.
  std::vector<Slot> slots{1};
  std::vector<std::uint32_t> freeSlots;
};
const platform::ResetState<Table> M(platform::ResetStage::kSubsystems);

HMENU NewMenu(bool popup) {
  Table& m = M();
  std::uint32_t index;
  if (!platform::TakeFreeSlot(m, 0xFFFF, &index)) return HMENU();
  Slot& slot = m.slots[index];
  slot.menu = std::make_unique<Menu>();
  slot.menu->popup = popup;
  return HMENU(static_cast<std::uint32_t>(slot.gen) << 16 | index);
}

// Finds an item by command id (searching pop-ups) or by position.
struct ItemRef {
  Menu* menu = nullptr;
  int index = -1;
  // The pointer leads into the menu's vector, so it is good only until items are added or removed
  // there.
  Item* item() const { return menu ? &menu->items[static_cast<std::size_t>(index)] : nullptr; }
};

// By position only `h` itself is looked at. By command the search runs depth first and the first
// match wins, so the result may lie in a nested pop-up: callers must work on the returned menu,
// not on `h`.
ItemRef FindItem(HMENU h, UINT which, UINT flags, int depth = 0) {
  Menu* m = Find(h);
  // The depth limit ends the search in a pop-up that contains itself.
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
  // Flags that only steer the call are not kept with the item. MF_HILITE has the value of
  // MF_CHANGE, and MF_OWNERDRAW that of MF_APPEND, so those two do not reach the item either.
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE | MF_HILITE);
  if (flags & MF_POPUP) {
    it.popup = HMENU(static_cast<std::uint32_t>(idOrPopup));
    if (!Find(it.popup)) return false;
    Find(it.popup)->popup = true;
  } else {
    it.id = static_cast<UINT>(idOrPopup & 0xFFFF);
  }
  // A text pointer that is really a small integer must not be read as a string.
  if (!(flags & MF_SEPARATOR) && text && !IS_INTRESOURCE(text)) it.text = text;
  *out = std::move(it);
  return true;
}

// Builds a pop-up before the item that holds it, because AppendMenu accepts only a live handle. If
// the pop-up cannot be built, its null handle makes AppendMenu fail and the item is left out.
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

// The slot owns the menu through a pointer of its own, so the result stays valid when the table
// grows, but not after the menu is destroyed.
Menu* Find(HMENU h) {
  const std::uint32_t index = h.value & 0xFFFF;
  auto& s = M().slots;
  if (index == 0 || index >= s.size()) return nullptr;
  if (!s[index].menu || s[index].gen != (h.value >> 16)) return nullptr;
  return s[index].menu.get();
}

// The mnemonic of an item's text: the character after a single "&".
int Mnemonic(const std::string& text) {
  // Stopping one short of the end leaves a trailing "&" without meaning. In "A&&B &Copy" the pair
  // is skipped and the result is 'c'.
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

void DestroyRecursive(HMENU h, int depth) {
  Menu* m = Find(h);
  if (!m || depth > 16) return;
  // The handles are copied first, since the items go with the menu. The menu is freed before its
  // pop-ups, so a pop-up that leads back here finds a stale handle and stops.
  std::vector<HMENU> subs;
  for (const Item& it : m->items)
    if (it.flags & MF_POPUP) subs.push_back(it.popup);
  Table& ms = M();
  const std::uint32_t index = h.value & 0xFFFF;
  ms.slots[index].menu.reset();
  ms.slots[index].gen = static_cast<std::uint16_t>(ms.slots[index].gen + 1);
  if (ms.slots[index].gen == 0) ms.slots[index].gen = 1;
  ms.freeSlots.push_back(index);
  for (HMENU s : subs) DestroyRecursive(s, depth + 1);
}

}  // namespace platform::menus::detail

using namespace platform::menus::detail;

// ---- Menus and items ---------------------------------------------------------------------------

HMENU CreateMenu() {
  return NewMenu(false);
}
HMENU CreatePopupMenu() {
  return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
  if (!Find(menu)) return FALSE;
  // An open menu is closed first, while its levels still refer to live menus.
  if (ShowsMenu(menu)) platform::menus::CancelTracking();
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
    // No match, or a match inside a nested pop-up, appends to this menu; only a match on its own
    // level gives a place to insert before.
    if (r.menu != m) return AppendMenu(menu, flags, idOrPopup, text);
    at = static_cast<std::size_t>(r.index);
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
  return TRUE;
}

// Replaces the whole item, so check and grey marks come from `flags` alone. A pop-up that the old
// item held is not destroyed.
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
  // Copied because the erase ends the original, whose pop-up handle is still needed afterwards.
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
  // Both bits are replaced together. MF_ENABLED is 0, so enabling an item that was MF_GRAYED
  // clears them and returns 1.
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
  // Without room to copy, the full length is returned so that a caller can size its buffer.
  // Otherwise the result is the copied length: "&File" with a maxCount of 4 gives "&Fi" and 3.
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
  // The pointer form of any_cast gives null rather than throwing when something other than a
  // MenuTemplate was registered.
  const auto* tmpl = std::any_cast<platform::MenuTemplate>(res);
  return tmpl ? LoadMenuIndirect(*tmpl) : HMENU();
}
