/*
 * Describes windows, the parts they draw and their menus as accessible nodes, and answers what
 * lies under, above or at a point of a node, who labels whom and how to click it. Almost every
 * question runs through Describe, which asks the window with WM_GETOBJECT and falls back on its
 * class; no tree is kept between calls. The one thing stored is the name SetName gives a window,
 * which Complete lays over the name found otherwise. Children and Parent share a rule that must
 * stay in step: a child window of role None is a frame, left out, its children hanging under the
 * nearest parent with a role.
 */
#include "platform/a11y/model.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "platform/controls/controls.h"
#include "platform/controls/menu.h"
#include "platform/controls/msgbox.h"
#include "platform/win/window_data.h"

namespace platform::a11y {

namespace {

using access::Info;
using access::Request;
using access::Role;

platform::win::WindowSlot<std::string> g_names;

// A name longer than 63 characters comes back cut. The zeroed buffer makes a failed call read as
// an empty string.
std::string ClassOf(HWND hwnd) {
  char buf[64] = {};
  GetClassName(hwnd, buf, sizeof buf);
  return buf;
}

// Window class names ignore case, so "BUTTON" and "Button" must match.
bool IsClass(const std::string& cls, const char* name) {
  return strcasecmp(cls.c_str(), name) == 0;
}

std::string TextOf(HWND hwnd) {
  // One byte more than the text, for the terminator GetWindowText writes; the second resize cuts
  // the string to what was really copied. "Open" gives 5 bytes, then 4.
  std::string s(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
  s.resize(static_cast<std::size_t>(GetWindowText(hwnd, s.data(), static_cast<int>(s.size()))));
  return s;
}

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool IsTextStatic(DWORD style) {
  // The type is a number under the mask, not a set of bits, so it is compared whole. SS_LEFT is 0:
  // a static with no type bits counts as text.
  const DWORD t = style & SS_TYPEMASK;
  return t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE ||
         t == SS_LEFTNOWORDWRAP;
}

// A control without text of its own is read by the label just before it.
HWND LabelWindowBefore(HWND hwnd) {
  // Looks one sibling back and no further: an edit that follows another edit has no label, even if
  // a static stands before both.
  HWND prev = GetWindow(hwnd, GW_HWNDPREV);
  if (!prev || !IsClass(ClassOf(prev), WC_STATIC) || !IsTextStatic(StyleOf(prev))) return HWND();
  return prev;
}

std::string LabelText(HWND label) {
  const std::string text = TextOf(label);
  // With SS_NOPREFIX an ampersand is plain text: "Q&A" stays "Q&A", where without it the reading
  // is "QA". LabelledBy compares names with this result, so both sides must go through the same
  // rule.
  return (StyleOf(label) & SS_NOPREFIX) ? text : Readable(text);
}

std::string LabelBefore(HWND hwnd) {
  HWND prev = LabelWindowBefore(hwnd);
  return prev ? LabelText(prev) : std::string();
}

void DescribeButton(HWND hwnd, Info* info) {
  const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
  info->name = Readable(TextOf(hwnd));
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      info->role = (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) ? Role::RadioButton
                                                                          : Role::CheckBox;
      info->states |= access::kCheckable | access::kFocusable;
      // The third state of a three-state box is not BST_CHECKED, so it reads as checkable but not
      // checked.
      if (SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) info->states |= access::kChecked;
      info->actions[0] = "click";
      break;
    case BS_GROUPBOX:
      info->role = Role::Group;
      break;
    default:
      info->role = Role::PushButton;
      info->states |= access::kFocusable;
      if (type == BS_DEFPUSHBUTTON) info->states |= access::kDefault;
      info->actions[0] = "click";
  }
}

// Text and selection are left to Complete, which fills them for an edit that answered WM_GETOBJECT
// itself as well.
void DescribeEdit(HWND hwnd, Info* info) {
  info->role = Role::Edit;
  info->states |= access::kFocusable;
  if (!(StyleOf(hwnd) & ES_READONLY)) info->states |= access::kEditable;
}

void DescribeStatic(HWND hwnd, Info* info) {
  // The role stays None, which AddWindows takes as a sign to leave this window out and list its
  // children instead.
  if (!IsTextStatic(StyleOf(hwnd))) return;  // frames and icons are decoration
  const std::string text = TextOf(hwnd);
  info->role = Role::Label;
  info->name = (StyleOf(hwnd) & SS_NOPREFIX) ? text : Readable(text);
}

bool IsPopupWindow(HWND hwnd) {
  return IsClass(ClassOf(hwnd), "#32768");
}

// An item of a menu, as the bar or an open pop-up shows it.
void DescribeMenuItem(HMENU menu, int position, const RECT& bounds, bool highlighted, Info* info) {
  const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // No item stands at this position. The role stays None, and DescribeBar and DescribePopup turn
  // that into false.
  if (state == static_cast<UINT>(-1)) return;
  if (state & MF_SEPARATOR) {
    info->role = Role::Separator;
    info->bounds = bounds;
    return;
  }
  char buf[256] = {};
  GetMenuString(menu, static_cast<UINT>(position), buf, sizeof buf, MF_BYPOSITION);
  info->name = Readable(buf);
  info->role = (state & MF_POPUP) ? Role::Menu : Role::MenuItem;
  info->bounds = bounds;
  info->states |= access::kSelectable;
  if (state & (MF_GRAYED | MF_DISABLED)) info->states |= access::kUnavailable;
  if (state & MF_CHECKED) info->states |= access::kCheckable | access::kChecked;
  if (state & MF_POPUP) info->states |= access::kHasPopup | access::kExpandable;
  if (highlighted) info->states |= access::kSelected | access::kFocused;
  info->actions[0] = "click";
}

// The pop-up window that shows `menu` now, or null.
HWND WindowShowing(HMENU menu) {
  // Pop-up menus are top-level windows, so looking through the desktop's children finds them.
  for (HWND t = GetWindow(GetDesktopWindow(), GW_CHILD); t; t = GetWindow(t, GW_HWNDNEXT))
    if (IsWindowVisible(t) && IsPopupWindow(t) && platform::menus::PopupShown(t, nullptr) == menu)
      return t;
  return HWND();
}

bool DescribeBar(const Node& node, Info* info) {
  HMENU bar = GetMenu(node.hwnd);
  if (!bar) return false;
  const int count = GetMenuItemCount(bar);
  if (node.child == CHILDID_SELF) {
    info->role = Role::MenuBar;
    info->parts = count;
    // The bar spans the window's width, from the top of its first item to the bottom of its last,
    // so items on a lower row are covered too.
    RECT first = platform::menus::BarItemRect(node.hwnd, 0);
    RECT last = platform::menus::BarItemRect(node.hwnd, count - 1);
    RECT wr;
    GetWindowRect(node.hwnd, &wr);
    info->bounds = {wr.left, first.top, wr.right, last.bottom};
    return true;
  }
  if (node.child < 1 || node.child > count) return false;
  // Child ids count from 1 because 0 is the bar itself, while menu positions count from 0: child 1
  // is position 0.
  const int pos = node.child - 1;
  HMENU sub = GetSubMenu(bar, pos);
  // A bar item counts as highlighted and expanded exactly while a visible pop-up shows its
  // submenu.
  const bool open = sub && WindowShowing(sub);
  DescribeMenuItem(bar, pos, platform::menus::BarItemRect(node.hwnd, pos), open, info);
  if (open) info->states |= access::kExpanded;
  return info->role != Role::None;
}

// A pop-up is read by the bar's item that opens it ("File").
std::string BarItemOpening(HWND owner, HMENU menu) {
  HMENU bar = owner ? GetMenu(owner) : HMENU();
  const int count = bar ? GetMenuItemCount(bar) : 0;
  for (int i = 0; i < count; ++i)
    if (GetSubMenu(bar, i) == menu) {
      char buf[256] = {};
      GetMenuString(bar, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
      return Readable(buf);
    }
  return {};
}

bool DescribePopup(const Node& node, Info* info) {
  // Position -1 matches no item, so nothing reads as selected unless PopupShown reports a
  // highlight.
  int sel = -1;
  HMENU menu = platform::menus::PopupShown(node.hwnd, &sel);
  if (!menu) return false;
  const int count = GetMenuItemCount(menu);
  if (node.child == CHILDID_SELF) {
    info->role = Role::Menu;
    info->parts = count;
    info->name = BarItemOpening(GetWindow(node.hwnd, GW_OWNER), menu);
    return true;
  }
  if (node.child < 1 || node.child > count) return false;
  const int pos = node.child - 1;
  DescribeMenuItem(menu, pos, platform::menus::PopupItemRect(menu, pos), pos == sel, info);
  return info->role != Role::None;
}

// What the window's class tells of a window that did not answer itself.
void DescribeByClass(HWND hwnd, Info* info) {
  const std::string cls = ClassOf(hwnd);
  if (IsClass(cls, WC_BUTTON)) {
    DescribeButton(hwnd, info);
  } else if (IsClass(cls, WC_EDIT)) {
    DescribeEdit(hwnd, info);
  } else if (IsClass(cls, WC_STATIC)) {
    DescribeStatic(hwnd, info);
  } else if (IsClass(cls, WC_DIALOG)) {
    info->role = hwnd == platform::msgbox::Current() ? Role::Alert : Role::Dialog;
    info->name = TextOf(hwnd);
    if (info->role == Role::Alert) info->states |= access::kModal;
  } else {
    info->role = Role::Window;
    info->name = TextOf(hwnd);
  }
}

bool IsTopLevel(HWND hwnd) {
  return !(StyleOf(hwnd) & WS_CHILD);
}

// Fills in what every window has: where it is, whether it shows, takes
// input or has the focus, and the name a user reads it by.
void Complete(HWND hwnd, LONG child, Info* info) {
  // Empty bounds mean that nobody gave any, and the window's rectangle stands in. A part does not
  // get it, since that would claim the whole window for one part.
  if (info->bounds.right <= info->bounds.left && child == CHILDID_SELF)
    GetWindowRect(hwnd, &info->bounds);
  if (!IsWindowVisible(hwnd)) info->states |= access::kInvisible;
  if (!IsWindowEnabled(hwnd)) info->states |= access::kUnavailable;
  // Focus, name, text and selection below belong to the window as a whole, not to its parts.
  if (child != CHILDID_SELF) return;
  if (GetFocus() == hwnd) info->states |= access::kFocused | access::kFocusable;
  if (IsTopLevel(hwnd) && GetActiveWindow() == hwnd) info->states |= access::kActive;
  // A name given by SetName replaces even one the window supplied. It must come before the label
  // lookup at the end, which only fills a name still empty.
  if (const std::string* given = g_names.Get(hwnd); given && !given->empty()) info->name = *given;
  if (info->role == Role::Edit) {
    if (info->value.empty()) info->value = TextOf(hwnd);
    // A negative caret means the window gave no selection of its own. EM_GETSEL packs the start in
    // the low word and the end in the high word: 0x00050002 is a selection from 2 to 5, with the
    // caret put at 5.
    if (info->caret < 0) {
      const auto sel = static_cast<DWORD>(SendMessage(hwnd, EM_GETSEL, 0, 0));
      info->selStart = LOWORD(sel);
      info->selEnd = HIWORD(sel);
      info->caret = info->selEnd;
    }
  }
  // Labels and plain windows are left nameless, or a static without text would be read by the
  // static before it.
  if (info->name.empty() && info->role != Role::Label && info->role != Role::Window)
    info->name = LabelBefore(hwnd);
}

// Keeps the owner found while describing, so that the reordering need not ask the window again.
struct Listed {
  Node node;
  HWND owner;
};

void AddWindows(HWND parent, std::vector<Listed>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // Tests the window's own style bit, not IsWindowVisible, so children of a hidden parent are
    // still listed; Complete marks them invisible.
    if (!(StyleOf(c) & WS_VISIBLE)) continue;
    Info info;
    if (!Describe(Node{c}, &info)) continue;
    if (info.role == Role::None)
      AddWindows(c, out);  // a frame: what it holds belongs to its parent
    else
      out->push_back({Node{c}, info.owner});
  }
}

// The windows in their order on the screen, each one that serves another
// (a date edit's buttons) moved to follow it, as a user meets them.
void AddWindowsInReadingOrder(HWND parent, std::vector<Node>* out) {
  std::vector<Listed> listed;
  AddWindows(parent, &listed);
  // An owner outside this list does not count, so a window whose owner is hidden or elsewhere
  // keeps its own place. With an edit, a label and a button owned by the edit, the order becomes
  // edit, button, label.
  auto served = [&listed](const Listed& l) {
    return l.owner && std::any_of(listed.begin(), listed.end(),
                                  [&l](const Listed& o) { return o.node.hwnd == l.owner; });
  };
  for (const Listed& l : listed) {
    if (served(l)) continue;
    out->push_back(l.node);
    for (const Listed& a : listed)
      if (a.owner == l.node.hwnd && served(a)) out->push_back(a.node);
  }
}

// The right and bottom edges lie outside: bounds from 10 to 20 hold 10 but not 20, so touching
// neighbours never both claim a point.
bool Shows(const Info& info, POINT p) {
  return !(info.states & access::kInvisible) && p.x >= info.bounds.left &&
         p.x < info.bounds.right && p.y >= info.bounds.top && p.y < info.bounds.bottom;
}

}  // namespace

// For example, "&Save &&As", a tab and "Ctrl+S" give "Save &As". A single ampersand at the very
// end is dropped.
std::string Readable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

void SetName(HWND hwnd, std::string name) {
  if (!IsWindow(hwnd)) return;
  g_names.Set(hwnd, std::make_unique<std::string>(std::move(name)));
}

// Clears `info` first, so nothing from an earlier call survives; after false its contents mean
// nothing. The menu bar skips Complete, whose focus and name belong to the client node, and
// pop-ups are described from their menu without being sent WM_GETOBJECT.
bool Describe(const Node& node, Info* info) {
  *info = Info{};
  if (node.IsApplication()) {
    info->role = Role::Window;
    return true;
  }
  if (!IsWindow(node.hwnd)) return false;
  if (node.object == OBJID_MENU) {
    if (!DescribeBar(node, info)) return false;
    if (!IsWindowVisible(node.hwnd)) info->states |= access::kInvisible;
    return true;
  }
  if (node.object != OBJID_CLIENT) return false;
  if (IsPopupWindow(node.hwnd)) {
    if (!DescribePopup(node, info)) return false;
    Complete(node.hwnd, node.child, info);
    return true;
  }
  Request req;
  req.child = node.child;
  req.info = info;
  // The request lives on this stack frame, which works because SendMessage returns only after the
  // window has handled it. The handler writes straight into `info`.
  const bool answered = SendMessage(node.hwnd, WM_GETOBJECT, 0, reinterpret_cast<LPARAM>(&req));
  // The handler may have destroyed its own window, so the handle is tested again before use.
  if (!IsWindow(node.hwnd)) return false;
  if (!answered) {
    // A class tells only of the whole window; parts exist only where the window answers for them.
    // `info` is then cleared again, as a handler may have written to it and still returned zero.
    if (node.child != CHILDID_SELF) return false;
    *info = Info{};
    DescribeByClass(node.hwnd, info);
  } else if (node.child != CHILDID_SELF && info->role == Role::None) {
    return false;
  }
  Complete(node.hwnd, node.child, info);
  return true;
}

std::vector<Node> Children(const Node& node) {
  std::vector<Node> out;
  if (node.IsApplication()) {
    for (HWND t = GetWindow(GetDesktopWindow(), GW_CHILD); t; t = GetWindow(t, GW_HWNDNEXT))
      if (IsWindowVisible(t)) out.push_back(Node{t});
    return out;
  }
  Info info;
  if (node.child != CHILDID_SELF || !Describe(node, &info)) return out;
  if (node.object == OBJID_CLIENT && IsTopLevel(node.hwnd) && GetMenu(node.hwnd))
    out.push_back(Node{node.hwnd, OBJID_MENU, CHILDID_SELF});
  // Parts are numbered from 1. One that does not describe is skipped without renumbering the rest,
  // so a child id is not an index into this list. The order is menu bar, parts, then child
  // windows.
  for (int i = 1; i <= info.parts; ++i) {
    Info part;
    if (Describe(Node{node.hwnd, node.object, i}, &part))
      out.push_back(Node{node.hwnd, node.object, i});
  }
  if (node.object == OBJID_CLIENT) AddWindowsInReadingOrder(node.hwnd, &out);
  return out;
}

std::vector<Node> Selected(const Node& node) {
  std::vector<Node> out;
  Info info;
  if (node.child != CHILDID_SELF || !Describe(node, &info)) return out;
  for (int i = 1; i <= info.parts; ++i) {
    Info part;
    const Node n{node.hwnd, node.object, i};
    if (Describe(n, &part) && (part.states & access::kSelected)) out.push_back(n);
  }
  return out;
}

Node At(const Node& node, POINT screen) {
  Info info;
  if (!Describe(node, &info)) return Node{};
  // Children come in the windows' order from the top: the first that shows there is seen.
  for (const Node& kid : Children(node)) {
    Info k;
    if (Describe(kid, &k) && Shows(k, screen)) return At(kid, screen);
  }
  // The application has no bounds to test, so it is its own answer when no window shows at the
  // point.
  return node.IsApplication() || Shows(info, screen) ? node : Node{};
}

Node LabelledBy(const Node& node) {
  if (node.IsApplication() || node.object != OBJID_CLIENT || node.child != CHILDID_SELF)
    return Node{};
  Info info;
  if (!Describe(node, &info) || info.role == Role::Label) return Node{};
  HWND label = LabelWindowBefore(node.hwnd);
  // Only when the label is what it is read by: a button's own text names it.
  return label && info.name == LabelText(label) ? Node{label} : Node{};
}

Node LabelFor(const Node& label) {
  if (label.IsApplication() || label.child != CHILDID_SELF || !IsWindow(label.hwnd)) return Node{};
  for (HWND next = GetWindow(label.hwnd, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
    // Hidden siblings are passed over, and the first visible one decides. Asking LabelledBy in
    // return keeps the two relations in agreement.
    if (!(StyleOf(next) & WS_VISIBLE)) continue;
    return LabelledBy(Node{next}) == label ? Node{next} : Node{};
  }
  return Node{};
}

Node ControllerFor(const Node& node) {
  Info info;
  if (node.child != CHILDID_SELF || !Describe(node, &info) || !IsWindow(info.owner)) return Node{};
  return Node{info.owner};
}

std::vector<Node> ControlledBy(const Node& node) {
  std::vector<Node> out;
  if (node.IsApplication() || node.child != CHILDID_SELF || !IsWindow(node.hwnd)) return out;
  HWND parent = GetParent(node.hwnd);
  // Only windows under the same parent are looked at, each described afresh to learn its owner.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    Info info;
    if (c != node.hwnd && (StyleOf(c) & WS_VISIBLE) && Describe(Node{c}, &info) &&
        info.owner == node.hwnd)
      out.push_back(Node{c});
  }
  return out;
}

Node Parent(const Node& node) {
  if (node.IsApplication() || !IsWindow(node.hwnd)) return node;
  // One step up at a time: a part to its whole, the menu bar to its window, a top-level window to
  // the application.
  if (node.child != CHILDID_SELF) return Node{node.hwnd, node.object, CHILDID_SELF};
  if (node.object == OBJID_MENU) return Node{node.hwnd};
  if (IsTopLevel(node.hwnd)) return Node{};
  HWND p = GetParent(node.hwnd);
  Info info;
  // A frame holds nothing of its own: its children hang under its parent.
  while (p && !IsTopLevel(p) && Describe(Node{p}, &info) && info.role == Role::None)
    p = GetParent(p);
  return p ? Node{p} : Node{};
}

bool Act(const Node& node, int index) {
  if (node.IsApplication() || !IsWindow(node.hwnd) || node.object != OBJID_CLIENT) return false;
  Info info;
  // The index is checked against the actions the node has now, not those it had when the caller
  // last looked.
  if (!Describe(node, &info) || index < 0 || index >= info.ActionCount()) return false;
  if (IsPopupWindow(node.hwnd)) return false;
  Request req;
  req.ask = Request::Ask::Act;
  req.child = node.child;
  req.action = index;
  // The window gets the first chance to act. Only when it declines is a standard button clicked by
  // hand below.
  if (SendMessage(node.hwnd, WM_GETOBJECT, 0, reinterpret_cast<LPARAM>(&req))) return true;
  if (!IsWindow(node.hwnd) || node.child != CHILDID_SELF) return false;
  if (info.role != Role::PushButton && info.role != Role::CheckBox &&
      info.role != Role::RadioButton)
    return false;
  // A click: an automatic box turns over, and the parent hears of it.
  const DWORD type = StyleOf(node.hwnd) & BS_TYPEMASK;
  // The new mark comes from the state read before the click. A plain BS_CHECKBOX is left alone,
  // since its parent sets the mark on hearing BN_CLICKED.
  if (type == BS_AUTOCHECKBOX)
    SendMessage(node.hwnd, BM_SETCHECK,
                (info.states & access::kChecked) ? BST_UNCHECKED : BST_CHECKED, 0);
  if (type == BS_AUTORADIOBUTTON) SendMessage(node.hwnd, BM_SETCHECK, BST_CHECKED, 0);
  // Setting the check can end in the window's destruction; the action has still been done, so this
  // is success.
  if (!IsWindow(node.hwnd)) return true;
  HWND parent = GetParent(node.hwnd);
  const int id = GetDlgCtrlID(node.hwnd);
  // The id goes in the low word and the code in the high one; BN_CLICKED is 0, so id 7 gives
  // wParam 7. The parent may destroy the button while handling this, so nothing touches the node
  // afterwards.
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                static_cast<LPARAM>(node.hwnd.value));
  return true;
}

Node Focused() {
  // Open menus are asked before GetFocus, or the focused window would hide the highlighted item.
  // Position 2 becomes child 3.
  for (HWND t = GetWindow(GetDesktopWindow(), GW_CHILD); t; t = GetWindow(t, GW_HWNDNEXT)) {
    int sel = -1;
    if (IsWindowVisible(t) && IsPopupWindow(t) && platform::menus::PopupShown(t, &sel) && sel >= 0)
      return Node{t, OBJID_CLIENT, sel + 1};
  }
  HWND f = GetFocus();
  return f ? Node{f} : Node{};
}

// Events on objects other than the menu are taken as the client's, since Describe knows only these
// two.
Node EventNode(HWND hwnd, LONG idObject, LONG idChild) {
  if (idObject == OBJID_MENU) return Node{hwnd, OBJID_MENU, idChild};
  return Node{hwnd, OBJID_CLIENT, idChild};
}

}  // namespace platform::a11y
