/*
 * Turns the accessibility tree's nodes, roles and states into AT-SPI2 terms and sends events about
 * them over D-Bus. Nodes travel as object paths, which one function writes and its counterpart
 * parses back; roles and states go through fixed tables. A message body is built by an Out, which
 * appends at a libdbus iterator, with a Box for each nested container, and every container must be
 * closed before the message is handed to Wire::Send. Send then gives up the message, so nothing
 * may be appended after it. All the D-Bus calls go through the function table that Dbus() returns.
 */
#include "platform/host/atspi/wire.h"

#include <cstdio>
#include <cstdlib>

namespace platform::atspi {

using access::Role;

// The callers here use the result without checking it, so the library must have loaded before any
// message is built or sent.
const DBusApi* Dbus() {
  return LoadDBus(nullptr);
}

// ---- Paths --------------------------------------------------------------------------------

std::string PathOf(const a11y::Node& node, bool windowOnly) {
  // The application has no window number to put in a path, so it is answered before hwnd is read.
  if (node.IsApplication()) return kRootPath;
  std::string p = std::string(kPathPrefix) + "/" + std::to_string(node.hwnd.value);
  if (windowOnly) return p;
  // Every object but the menu bar is written as 'c', so NodeOf gives it back as OBJID_CLIENT.
  // Client child 3 of window 42 ends in "/42c3", and the same child of its menu bar in "/42m3".
  p += node.object == OBJID_MENU ? 'm' : 'c';
  return p + std::to_string(node.child);
}

// Reverses PathOf for paths that arrive from outside. It writes *node only when it returns true,
// so on failure the caller's node keeps its old value.
bool NodeOf(const char* path, a11y::Node* node) {
  const std::string prefix = std::string(kPathPrefix) + "/";
  const std::string p = path;
  // The root path also begins with the prefix, but "root" is no number and would be refused below,
  // so it is matched first.
  if (p == kRootPath) {
    *node = a11y::Node{};
    return true;
  }
  if (p.compare(0, prefix.size(), prefix) != 0) return false;
  const char* s = p.c_str() + prefix.size();
  char* end = nullptr;
  const unsigned long window = std::strtoul(s, &end, 10);
  // A windowOnly path such as ".../42" fails here, since the text ends where the letter should be:
  // it names a group of nodes, not one. The upper bound matters where unsigned long is wider than
  // 32 bits.
  if (end == s || (*end != 'c' && *end != 'm') || window == 0 || window > 0xFFFFFFFFul)
    return false;
  const LONG object = *end == 'm' ? OBJID_MENU : OBJID_CLIENT;
  const char* c = end + 1;
  const long child = std::strtol(c, &end, 10);
  // The child number must run to the end of the string, so "42c3x" is refused, as is "42c" with no
  // digits.
  if (end == c || *end || child < 0 || child > 0xFFFF) return false;
  *node = a11y::Node{HWND(window), object, static_cast<LONG>(child)};
  return true;
}

// ---- Roles and states ---------------------------------------------------------------------

namespace {

struct RoleEntry {
  std::uint32_t number;
  const char* name;
};

// Keeps number and name side by side so that RoleNumber and RoleName cannot disagree about a role.
// With no default label, a compiler can warn when a new Role is not handled.
RoleEntry EntryOf(Role role) {
  switch (role) {
    case Role::Window:
      return {23, "frame"};
    case Role::Dialog:
      return {16, "dialog"};
    case Role::Alert:
      return {2, "alert"};
    case Role::Label:
      return {29, "label"};
    // Mind the names: Role::Text is announced as "static", while "text" is what Role::Edit gets.
    case Role::Text:
      return {116, "static"};
    case Role::PushButton:
      return {43, "push button"};
    case Role::CheckBox:
      return {7, "check box"};
    case Role::RadioButton:
      return {44, "radio button"};
    case Role::Group:
      return {39, "panel"};
    case Role::Edit:
      return {61, "text"};
    case Role::Calendar:
      return {5, "calendar"};
    case Role::Cell:
      return {56, "table cell"};
    case Role::SpinButton:
      return {52, "spin button"};
    case Role::MenuBar:
      return {34, "menu bar"};
    case Role::Menu:
      return {33, "menu"};
    case Role::MenuItem:
      return {35, "menu item"};
    case Role::Separator:
      return {50, "separator"};
    case Role::None:
      break;
  }
  return {67, "unknown"};
}

// Indexed by state bit number, so the order is part of the protocol: entry 4 is "checked", as
// kChecked is 4. Inserting or removing a name shifts all that follow.
constexpr const char* kStateNames[] = {"invalid",         "active",
                                       "armed",           "busy",
                                       "checked",         "collapsed",
                                       "defunct",         "editable",
                                       "enabled",         "expandable",
                                       "expanded",        "focusable",
                                       "focused",         "has-tooltip",
                                       "horizontal",      "iconified",
                                       "modal",           "multi-line",
                                       "multiselectable", "opaque",
                                       "pressed",         "resizable",
                                       "selectable",      "selected",
                                       "sensitive",       "showing",
                                       "single-line",     "stale",
                                       "transient",       "vertical",
                                       "visible",         "manages-descendants",
                                       "indeterminate",   "required",
                                       "truncated",       "animated",
                                       "invalid-entry",   "supports-autocompletion",
                                       "selectable-text", "is-default",
                                       "visited",         "checkable",
                                       "has-popup",       "read-only"};

enum : int {
  kActive = 1,
  kChecked = 4,
  kCollapsed = 5,
  kEditable = 7,
  kEnabled = 8,
  kExpandable = 9,
  kExpanded = 10,
  kFocusable = 11,
  kFocused = 12,
  kModal = 16,
  kPressed = 20,
  kSelectable = 22,
  kSelected = 23,
  kSensitive = 24,
  kShowing = 25,
  kSingleLine = 26,
  kVisible = 30,
  kIsDefault = 39,
  kCheckable = 41,
  kHasPopup = 42,
};

// The shifted one must be 64 bits wide: numbers here reach 42, past the end of a 32-bit int.
constexpr std::uint64_t Bit(int n) {
  return std::uint64_t{1} << n;
}

}  // namespace

// Enabled and sensitive are both listed because StateBits sets and clears them together.
const std::uint64_t kToggledStates = Bit(kChecked) | Bit(kExpanded) | Bit(kCollapsed) |
                                     Bit(kPressed) | Bit(kSelected) | Bit(kEnabled) |
                                     Bit(kSensitive);

std::uint32_t RoleNumber(Role role, bool application) {
  return application ? 75 : EntryOf(role).number;
}

const char* RoleName(Role role, bool application) {
  return application ? "application" : EntryOf(role).name;
}

const char* StateName(int bit) {
  return bit >= 0 && bit < static_cast<int>(std::size(kStateNames)) ? kStateNames[bit] : "invalid";
}

// Two flags are negative in the source and positive in the result, so an Info with no flags still
// yields enabled, sensitive, visible and showing (bits 8, 24, 30 and 25).
std::uint64_t StateBits(const access::Info& info) {
  std::uint64_t s = 0;
  const std::uint32_t f = info.states;
  if (!(f & access::kUnavailable)) s |= Bit(kEnabled) | Bit(kSensitive);
  if (!(f & access::kInvisible)) s |= Bit(kVisible) | Bit(kShowing);
  if (f & access::kActive) s |= Bit(kActive);
  if (f & access::kFocusable) s |= Bit(kFocusable);
  if (f & access::kFocused) s |= Bit(kFocused);
  if (f & access::kSelectable) s |= Bit(kSelectable);
  if (f & access::kSelected) s |= Bit(kSelected);
  if (f & access::kCheckable) s |= Bit(kCheckable);
  if (f & access::kChecked) s |= Bit(kChecked);
  if (f & access::kEditable) s |= Bit(kEditable);
  // An expandable part carries exactly one of expanded and collapsed. Without kExpandable neither
  // is set, even if kExpanded is.
  if (f & access::kExpandable)
    s |= Bit(kExpandable) | Bit((f & access::kExpanded) ? kExpanded : kCollapsed);
  if (f & access::kPressed) s |= Bit(kPressed);
  if (f & access::kModal) s |= Bit(kModal);
  if (f & access::kDefault) s |= Bit(kIsDefault);
  if (f & access::kHasPopup) s |= Bit(kHasPopup);
  if (info.role == Role::Edit) s |= Bit(kSingleLine);
  return s;
}

// ---- Values -------------------------------------------------------------------------------

Out::Out(DBusMessage* m) : it_(&own_) {
  Dbus()->message_iter_init_append(m, &own_);
}

void Out::Str(const std::string& s) {
  const char* p = s.c_str();
  // For strings and object paths libdbus wants the address of the char pointer, not the pointer
  // itself. It copies the text, so s need not outlive the call.
  Dbus()->message_iter_append_basic(it_, DBUS_TYPE_STRING, &p);
}

void Out::Int(std::int32_t v) {
  Dbus()->message_iter_append_basic(it_, DBUS_TYPE_INT32, &v);
}

void Out::UInt(std::uint32_t v) {
  Dbus()->message_iter_append_basic(it_, DBUS_TYPE_UINT32, &v);
}

void Out::Bool(bool v) {
  // D-Bus booleans are read through a 32-bit dbus_bool_t; the address of a C++ bool would point at
  // too few bytes.
  dbus_bool_t b = v ? TRUE : FALSE;
  Dbus()->message_iter_append_basic(it_, DBUS_TYPE_BOOLEAN, &b);
}

void Out::Double(double v) {
  Dbus()->message_iter_append_basic(it_, DBUS_TYPE_DOUBLE, &v);
}

void Out::Ref(const std::string& bus, const std::string& path) {
  // A struct takes no signature when opened, as its type follows from what is appended. The
  // destructor of st closes it on return, after both fields are in.
  Box st(*this, DBUS_TYPE_STRUCT, nullptr);
  st.In().Str(bus);
  const char* p = path.c_str();
  Dbus()->message_iter_append_basic(st.In().It(), DBUS_TYPE_OBJECT_PATH, &p);
}

// Opening the container fills sub_, which out_ already points to. Until this Box is destroyed,
// append only through In(), not to the parent; inner Boxes must end first.
Box::Box(Out& parent, int type, const char* signature) : parent_(parent), out_(&sub_) {
  Dbus()->message_iter_open_container(parent.It(), type, signature, &sub_);
}

Box::~Box() {
  Dbus()->message_iter_close_container(parent_.It(), &sub_);
}

// ---- Sending ------------------------------------------------------------------------------

std::string Wire::UniqueName() const {
  const char* n = Dbus()->bus_get_unique_name(c_);
  return n ? n : "";
}

// Takes over the caller's reference: libdbus keeps its own while the message is queued, and the
// one from creation is dropped here. Null is ignored, and the message must not be used afterwards.
void Wire::Send(DBusMessage* m) {
  if (!m) return;
  Dbus()->connection_send(c_, m, nullptr);
  Dbus()->message_unref(m);
}

void Wire::Embed() {
  DBusMessage* m = Dbus()->message_new_method_call("org.a11y.atspi.Registry", kRootPath,
                                                   "org.a11y.atspi.Socket", "Embed");
  if (!m) return;
  Out(m).Ref(UniqueName(), kRootPath);
  Send(m);  // its answer, the desktop's reference, is known already
}

// The body is always detail, two integers, a variant and an empty property dictionary, in that
// order. Each Box sits in its own braces so that it closes before the next value or Send.
void Wire::Signal(const std::string& path, const char* kind, const char* member, const char* detail,
                  int d1, int d2, const std::string* text) {
  const std::string iface = std::string("org.a11y.atspi.Event.") + kind;
  DBusMessage* m = Dbus()->message_new_signal(path.c_str(), iface.c_str(), member);
  if (!m) return;
  Out out(m);
  out.Str(detail);
  out.Int(d1);
  out.Int(d2);
  {
    // The signature must match what is appended below. The choice rests on the pointer, so an
    // empty string is still sent as a string; only null gives the integer 0.
    Box v(out, DBUS_TYPE_VARIANT, text ? "s" : "i");
    if (text)
      v.In().Str(*text);
    else
      v.In().Int(0);
  }
  { Box props(out, DBUS_TYPE_ARRAY, "{sv}"); }
  Send(m);
}

namespace {

// Same body as Wire::Signal, but the variant holds a reference to another node, made of this
// connection's bus name and the child's path. The second integer is fixed at 0.
void RefSignal(Wire& wire, const std::string& path, const char* member, const char* detail, int d1,
               const std::string& child) {
  DBusMessage* m = Dbus()->message_new_signal(path.c_str(), "org.a11y.atspi.Event.Object", member);
  if (!m) return;
  Out out(m);
  out.Str(detail);
  out.Int(d1);
  out.Int(0);
  {
    Box v(out, DBUS_TYPE_VARIANT, "(so)");
    v.In().Ref(wire.UniqueName(), child);
  }
  { Box props(out, DBUS_TYPE_ARRAY, "{sv}"); }
  wire.Send(m);
}

}  // namespace

void Wire::ChildrenChanged(const std::string& path, const char* detail, const std::string& child) {
  // The child is identified by its reference alone; -1 is passed where a position would go.
  RefSignal(*this, path, "ChildrenChanged", detail, -1, child);
}

void Wire::ActiveDescendant(const std::string& path, const std::string& child) {
  RefSignal(*this, path, "ActiveDescendantChanged", "", 0, child);
}

}  // namespace platform::atspi
