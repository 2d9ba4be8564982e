// The accessible tree of the program as an assistive technology walks it:
// the application, its visible top-level windows, their child windows and
// the parts a window draws itself, each described through WM_GETOBJECT and,
// where a window does not answer, from its class (the standard controls,
// dialogs, message boxes, the menu bar and pop-up menus).
//
// A node is a window and an object and child id, looked up afresh on every
// question: a node whose window has gone describes as nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/win/accessible.h"

namespace platform::a11y {

struct Node {
  HWND hwnd;                   // null: the application
  LONG object = OBJID_CLIENT;  // OBJID_MENU: the window's menu bar and its items
  LONG child = CHILDID_SELF;
  bool operator==(const Node&) const = default;
  bool IsApplication() const { return !hwnd; }
};

// False when the node is gone (its window destroyed, a part out of range).
bool Describe(const Node& node, access::Info* info);
std::vector<Node> Children(const Node& node);
// The application for a top-level window; the node itself when it is gone.
Node Parent(const Node& node);
// Does the node's action `index`; false when it has no such action.
bool Act(const Node& node, int index);
// The node that has the keyboard: the focused window, or the highlighted item
// of an open menu; the application when nothing has it.
Node Focused();
// The parts of a node that are selected now (a calendar's day).
std::vector<Node> Selected(const Node& node);
// The deepest node under `node` that shows at a point of the screen; `node`
// itself when no part of it does, the application when it does not either.
Node At(const Node& node, POINT screen);

// Who names whom: the static label read as a control's name, and the
// control a label names; the application when there is none.
Node LabelledBy(const Node& node);
Node LabelFor(const Node& label);
// The window a node serves (Info::owner), and the windows that serve it.
Node ControllerFor(const Node& node);
std::vector<Node> ControlledBy(const Node& node);

// The node of an event as NotifyWinEvent named it.
Node EventNode(HWND hwnd, LONG idObject, LONG idChild);

// The name a window is read by when what it shows names it poorly (a date
// edit without a label). Empty: its text or its label again.
void SetName(HWND hwnd, std::string name);

// The text of a label or menu item as it is read: without the ampersands
// that underline a key ("&&" is one ampersand) and the tab's shortcut part.
std::string Readable(const std::string& text);

}  // namespace platform::a11y
