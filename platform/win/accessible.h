// What an assistive technology learns of a window and of the parts it draws
// itself (a calendar's days, a menu's items), and the events it is told of.
//
// A window answers WM_GETOBJECT (wParam 0, lParam a platform::access::Request*)
// by filling the request's Info and returning nonzero; a window that does not
// answer is described from its class (platform/a11y/). A part is addressed by
// the window and a child id (1..Info::parts), never by a pointer, so a
// question about a destroyed window finds nothing.
//
// Events go through NotifyWinEvent to the one sink a bridge installs; with
// none installed (headless, no screen reader) each costs one test.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/winapi.h"

constexpr LONG OBJID_WINDOW = 0;
constexpr LONG OBJID_MENU = -3;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG OBJID_CARET = -8;
constexpr LONG CHILDID_SELF = 0;

constexpr DWORD EVENT_SYSTEM_ALERT = 0x0002;
constexpr DWORD EVENT_SYSTEM_MENUSTART = 0x0004;
constexpr DWORD EVENT_SYSTEM_MENUEND = 0x0005;
constexpr DWORD EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
constexpr DWORD EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;

// Tells the sink, if one is installed, that something of (hwnd, object, child) changed.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

namespace platform::access {

enum class Role : std::uint8_t {
  None,
  Window,
  Dialog,
  Alert,  // a message box
  Label,
  Text,  // the text of a message box, a static line
  PushButton,
  CheckBox,
  RadioButton,
  Group,
  Edit,
  Calendar,
  Cell,
  SpinButton,
  MenuBar,
  Menu,  // a pop-up menu, or an item that opens one
  MenuItem,
  Separator,
};

// State bits of Info::states.
enum : std::uint32_t {
  kFocusable = 1u << 0,
  kFocused = 1u << 1,
  kSelectable = 1u << 2,
  kSelected = 1u << 3,
  kCheckable = 1u << 4,
  kChecked = 1u << 5,
  kEditable = 1u << 6,
  kExpandable = 1u << 7,
  kExpanded = 1u << 8,
  kPressed = 1u << 9,
  kUnavailable = 1u << 10,  // disabled, or a day that cannot be chosen
  kInvisible = 1u << 11,
  kModal = 1u << 12,
  kDefault = 1u << 13,
  kHasPopup = 1u << 14,
  kActive = 1u << 15,  // the active top-level window
};

struct Info {
  Role role = Role::None;
  std::string name;
  std::string description;
  std::string value;  // an edit's text, a spin button's owner's text
  std::uint32_t states = 0;
  RECT bounds{0, 0, 0, 0};  // on the screen; empty: the window's rectangle
  int parts = 0;            // a window's own parts, child ids 1..parts
  // Parts gridFirst..parts are a table of gridColumns columns (a calendar's days).
  int gridFirst = 0;
  int gridColumns = 0;
  // The window this one serves (a date edit's buttons): read right after it,
  // and the controller of it.
  HWND owner;
  // An edit's caret and selection, as character offsets (-1: no text).
  int caret = -1;
  int selStart = 0;
  int selEnd = 0;
  // The actions, by name ("click", "press", "increment"...): up to kMaxActions.
  static constexpr int kMaxActions = 3;
  const char* actions[kMaxActions] = {};
  int ActionCount() const {
    int n = 0;
    while (n < kMaxActions && actions[n]) ++n;
    return n;
  }
};

struct Request {
  enum class Ask { Describe, Act } ask = Ask::Describe;
  LONG child = CHILDID_SELF;
  Info* info = nullptr;  // Describe: filled by the window
  int action = 0;        // Act: the index into Info::actions
};

// The one receiver of NotifyWinEvent; null stops the events.
using EventSink = void (*)(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
void SetEventSink(EventSink sink);
// True while a sink listens, for a control whose event takes work to find.
bool EventsOn();

}  // namespace platform::access
