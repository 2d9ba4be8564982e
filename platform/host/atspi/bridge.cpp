/*
 * Presents the program's windows to assistive programs as AT-SPI objects on D-Bus and tells them
 * what changes. StartIfWanted loads the library, finds the accessibility bus, connects and opens
 * the bridge. The host then calls Pump, where two flows meet: incoming calls are answered inside
 * the dispatch, with the actions they ask for held back until it ends, and window events queued by
 * Sink go out as signals after that. seen_, selected_ and told_ hold what clients were last told,
 * so that signals carry differences; they have to be updated along with what is sent.
 */
#include "platform/host/atspi/bridge.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/a11y/model.h"
#include "platform/a11y/text_change.h"
#include "platform/host/atspi/dbus_api.h"
#include "platform/host/atspi/wire.h"

namespace platform::atspi {

namespace {

using a11y::Node;
using access::Info;

// A bus that is there answers in microseconds; one that is stuck costs the
// program this much once, at the start.
constexpr int kCallTimeoutMs = 2000;

// What was last told of a node, so that an event says what changed.
struct Seen {
  std::string name;
  std::string text;
  std::uint64_t states = 0;
  int caret = -1;
};

// Facts about the window are taken when the event fires, because it is told later, when the window
// may be gone.
struct Pending {
  DWORD event;
  HWND hwnd;
  LONG object;
  LONG child;
  HWND parent;  // of a window going: it cannot be asked once gone
  bool shown;   // the window showed when it changed: a hidden one's changes are nobody's news
};

class AtspiBridge;
// The event sink is a plain function without a context pointer, so it finds the bridge here. Open
// sets it, the destructor clears it.
AtspiBridge* g_bridge = nullptr;

class AtspiBridge final : public Bridge {
 public:
  explicit AtspiBridge(DBusConnection* c) : c_(c), wire_(*Dbus(), c) {}
  ~AtspiBridge() override {
    access::SetEventSink(nullptr);
    g_bridge = nullptr;
    Close();
  }

  bool Open() {
    static const DBusObjectPathVTable vtable = {
        nullptr, &AtspiBridge::OnMessage, nullptr, nullptr, nullptr, nullptr};
    static const DBusObjectPathVTable cache = {
        nullptr, &AtspiBridge::OnCache, nullptr, nullptr, nullptr, nullptr};
    if (!Dbus()->connection_register_fallback(c_, kPathPrefix, &vtable, this) ||
        !Dbus()->connection_register_fallback(c_, "/org/a11y/atspi/cache", &cache, this))
      return false;
    wire_.Embed();
    g_bridge = this;
    access::SetEventSink(&AtspiBridge::Sink);
    // Records the present state without signals, so later events are compared with it instead of
    // announcing everything as new.
    Seed(Node{});
    for (const Node& top : a11y::Children(Node{})) told_.insert(top.hwnd.value);
    // A screen reader that was there first hears where the keyboard is.
    if (const Node f = a11y::Focused(); !f.IsApplication()) TellFocus(f);
    Flush();
    return true;
  }

  int Fd() const override {
    int fd = -1;
    if (c_ && !Dbus()->connection_get_unix_fd(c_, &fd)) return -1;
    return fd;
  }
  bool WantsWrite() const override { return c_ && Dbus()->connection_has_messages_to_send(c_); }

  // Never waits for the bus: reads, answers, acts, tells and writes, and repeats while messages
  // are left. Returns whether an action ran.
  bool Pump() override {
    if (!c_) return false;
    if (!Dbus()->connection_get_is_connected(c_)) {
      Close();  // the bus went away: the program goes on without it
      return false;
    }
    bool acted = false;
    // Writing reads too: what came meanwhile is answered before the host sleeps.
    do {
      Dbus()->connection_read_write(c_, 0);
      while (c_ && Dbus()->connection_dispatch(c_) == DBUS_DISPATCH_DATA_REMAINS) {
      }
      // RunActions stands on the left so that it runs even when acted is already true. Events come
      // after it, so what an action changed is told in the same round.
      acted = RunActions() || acted;
      TellEvents();
      if (c_) Dbus()->connection_read_write(c_, 0);
    } while (c_ && Dbus()->connection_get_dispatch_status(c_) == DBUS_DISPATCH_DATA_REMAINS);
    return acted;
  }

  void SetPlacement(int scale, int x, int y) override {
    scale_ = scale > 0 ? scale : 1;
    x_ = x;
    y_ = y;
  }

 private:
  // Only queues: signals go out later from Pump. The parent is noted just for a child window that
  // is going, since Tell needs it after the window is gone.
  static void Sink(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    if (!g_bridge) return;
    const bool going = event == EVENT_OBJECT_DESTROY || event == EVENT_OBJECT_HIDE;
    const HWND parent =
        going && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : HWND();
    g_bridge->pending_.push_back(
        {event, hwnd, idObject, idChild, parent, IsWindowVisible(hwnd) != FALSE});
  }

  static DBusHandlerResult OnMessage(DBusConnection*, DBusMessage* m, void* self) {
    return static_cast<AtspiBridge*>(self)->Answer(m) ? DBUS_HANDLER_RESULT_HANDLED
                                                      : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }

  // No cache is kept for clients: they ask each node, which is always current.
  static DBusHandlerResult OnCache(DBusConnection*, DBusMessage* m, void* self) {
    const char* member = Dbus()->message_get_member(m);
    if (Dbus()->message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL || !member ||
        std::strcmp(member, "GetItems") != 0)
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessage* r = Dbus()->message_new_method_return(m);
    Out out(r);
    { Box items(out, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)"); }
    static_cast<AtspiBridge*>(self)->wire_.Send(r);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  // May run twice; the second call finds c_ null. libdbus wants a private connection closed before
  // its last reference is dropped. Events still waiting have nobody left to hear them.
  void Close() {
    if (!c_) return;
    Dbus()->connection_close(c_);
    Dbus()->connection_unref(c_);
    c_ = nullptr;
    pending_.clear();
    access::SetEventSink(nullptr);
  }

  void Flush() {
    if (c_ && Dbus()->connection_get_is_connected(c_)) Dbus()->connection_read_write(c_, 0);
  }

  bool Answer(DBusMessage* m);
  bool RunActions();
  void TellEvents();
  bool SelectionToCome(HWND hwnd) const;
  void Tell(const Pending& e);
  void TellShown(const Node& node, bool shown);
  void TellFocus(const Node& node);
  void TellSelection(const Node& cell);
  void TellChanges(const Node& node, bool textToo);
  void Seed(const Node& node);
  // withText: the text and caret too, which only the value's own events tell.
  void Remember(const Node& node, const Info& info, bool withText = true) {
    Seen& s = seen_[PathOf(node)];
    s.name = info.name;
    s.states = StateBits(info);
    // The old text and caret stay, so an edit not yet told is still found as a difference when the
    // value's event comes.
    if (!withText) return;
    s.text = info.value;
    s.caret = info.caret;
  }

  DBusConnection* c_;
  Wire wire_;
  std::vector<Pending> pending_;
  std::vector<Pending> batch_;  // being told, batch_[next_] now
  std::size_t next_ = 0;
  std::vector<std::pair<Node, int>> actions_;
  // Keyed by path and sorted, so the entries of one window lie together and can be erased in one
  // sweep.
  std::map<std::string, Seen> seen_;
  std::map<std::uint32_t, LONG> selected_;  // a calendar's selected part, as last told
  std::set<std::uint32_t> told_;            // top-level windows told as shown
  Node focus_;
  bool focusInMenu_ = false;
  HWND active_;
  int scale_ = 1, x_ = 0, y_ = 0;
};

// ---- Questions ----------------------------------------------------------------------------

bool AtspiBridge::Answer(DBusMessage* m) {
  if (Dbus()->message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  const char* path = Dbus()->message_get_path(m);
  Node node;
  if (!path || !NodeOf(path, &node)) return false;
  Call call{wire_, m, node, Placement{scale_, x_, y_}};
  const Reply r = call.Run();
  // A negative number means the call asked for no action; others wait for RunActions.
  if (r.action >= 0) actions_.emplace_back(r.target, r.action);
  return r.handled;
}

bool AtspiBridge::RunActions() {
  // After the answers, never inside the dispatch: an action may open a
  // modal box whose loop pumps the bridge again.
  std::vector<std::pair<Node, int>> run;
  // The swap empties the member first, so a nested pump queues into a fresh list and neither runs
  // these actions again nor disturbs the loop.
  run.swap(actions_);
  for (const auto& [node, index] : run) a11y::Act(node, index);
  return !run.empty();
}

// ---- Events -------------------------------------------------------------------------------

void AtspiBridge::TellEvents() {
  batch_.clear();
  // Events raised while this batch is told go to pending_ and wait for the next round, so the loop
  // never runs over a growing list.
  batch_.swap(pending_);
  // next_ is a member because SelectionToCome looks at the events behind the current one.
  for (next_ = 0; next_ < batch_.size(); ++next_) {
    if (!c_) break;
    Tell(batch_[next_]);
  }
  batch_.clear();
}

bool AtspiBridge::SelectionToCome(HWND hwnd) const {
  for (std::size_t i = next_ + 1; i < batch_.size(); ++i)
    if (batch_[i].event == EVENT_OBJECT_SELECTION && batch_[i].hwnd == hwnd) return true;
  return false;
}

void AtspiBridge::Tell(const Pending& e) {
  const Node node = a11y::EventNode(e.hwnd, e.object, e.child);
  switch (e.event) {
    case EVENT_OBJECT_DESTROY: {
      // What is remembered of the window shares this prefix. It has to go, or a later window with
      // the same path would be compared with stale values.
      const std::string prefix = PathOf(Node{e.hwnd}, /*windowOnly=*/true);
      for (auto it = seen_.lower_bound(prefix); it != seen_.end() && it->first.starts_with(prefix);)
        it = seen_.erase(it);
      selected_.erase(e.hwnd.value);
      // A top-level window goes by TellShown, which takes it out of told_. For a child, the parent
      // saved by Sink is told, if it still shows.
      if (told_.count(e.hwnd.value))
        TellShown(Node{e.hwnd}, false);
      else if (e.parent && IsWindowVisible(e.parent))
        wire_.ChildrenChanged(PathOf(Node{e.parent}), "remove", PathOf(Node{e.hwnd}));
      return;
    }
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
      TellShown(Node{e.hwnd}, e.event == EVENT_OBJECT_SHOW);
      return;
    case EVENT_OBJECT_FOCUS:
      TellFocus(node);
      return;
    case EVENT_OBJECT_SELECTION:
      if (e.shown) TellSelection(node);
      return;
    case EVENT_OBJECT_NAMECHANGE:
    case EVENT_OBJECT_STATECHANGE:
      if (e.shown) TellChanges(node, false);
      return;
    case EVENT_OBJECT_VALUECHANGE:
    case EVENT_OBJECT_LOCATIONCHANGE:
      // Told on the window itself, whatever object the event named; this is the path that compares
      // text and caret.
      if (e.shown) TellChanges(Node{e.hwnd}, true);
      return;
    case EVENT_SYSTEM_MENUEND:
      // The keyboard was in the menu: it is back where it was.
      if (focusInMenu_)
        if (const Node f = a11y::Focused(); !f.IsApplication() && !(f == focus_)) TellFocus(f);
      [[fallthrough]];
    case EVENT_SYSTEM_MENUSTART:
    case EVENT_SYSTEM_MENUPOPUPSTART: {
      // The bar's items open and close with their pop-ups.
      HWND owner = e.event == EVENT_SYSTEM_MENUPOPUPSTART ? GetWindow(e.hwnd, GW_OWNER) : e.hwnd;
      if (!owner) return;
      for (const Node& item : a11y::Children(Node{owner, OBJID_MENU, CHILDID_SELF}))
        TellChanges(item, false);
      return;
    }
    default:
      return;
  }
}

void AtspiBridge::TellShown(const Node& node, bool shown) {
  Info info;
  // Only a window being shown has to be describable; one that hides or goes may no longer be.
  if (shown && (!a11y::Describe(node, &info) || info.role == access::Role::None)) return;
  // told_ is asked first: a window on its way out may no longer give its parent, but was recorded
  // when shown.
  const bool top = told_.count(node.hwnd.value) || a11y::Parent(node).IsApplication();
  const Node parent = top ? Node{} : a11y::Parent(node);
  // insert reports false for a window already told and erase gives 0 for one never told; both
  // return without a signal.
  if (top) {
    // Told once each way, however often it is shown: the window first, then what it holds.
    if (shown ? !told_.insert(node.hwnd.value).second : !told_.erase(node.hwnd.value)) return;
  } else if (shown) {
    HWND t = node.hwnd;
    while (t && (GetWindowLong(t, GWL_STYLE) & WS_CHILD)) t = GetParent(t);
    if (!t || !IsWindowVisible(t)) return;
    if (!told_.count(t.value)) return TellShown(Node{t}, true);  // it comes with its window
  }
  if (shown) Seed(node);
  wire_.Signal(PathOf(node), "Object", "StateChanged", "showing", shown ? 1 : 0, 0);
  if (top) wire_.Signal(PathOf(node), "Window", shown ? "Create" : "Destroy", "", 0, 0);
  wire_.ChildrenChanged(PathOf(parent), shown ? "add" : "remove", PathOf(node));
}

void AtspiBridge::TellFocus(const Node& node) {
  Info info;
  if (!a11y::Describe(node, &info)) return;
  // The window that has the focus is the active one: say so first.
  HWND top = node.hwnd;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  // A client has to know the window before it hears that it is active, so the order is: show,
  // deactivate the old window, activate the new one, and last move the focus.
  if (top && !told_.count(top.value)) TellShown(Node{top}, true);
  if (top && top != active_) {
    if (active_ && IsWindow(active_))
      wire_.Signal(PathOf(Node{active_}), "Window", "Deactivate", "", 0, 0);
    active_ = top;
    wire_.Signal(PathOf(Node{top}), "Window", "Activate", "", 0, 0);
  }
  if (focus_.hwnd && !(focus_ == node) && IsWindow(focus_.hwnd))
    wire_.Signal(PathOf(focus_), "Object", "StateChanged", "focused", 0, 0);
  focus_ = node;
  // Tell reads this when a menu ends, to see whether the focus has to be told again.
  focusInMenu_ = info.role == access::Role::MenuItem || info.role == access::Role::Menu;
  Remember(node, info, false);
  wire_.Signal(PathOf(node), "Object", "StateChanged", "focused", 1, 0);
  wire_.Signal(PathOf(node), "Focus", "Focus", "", 0, 0);
  // A calendar that takes the focus is read with its selected day, unless
  // a change of the day follows and tells it.
  if (node.child == CHILDID_SELF && info.parts > 0 && !SelectionToCome(node.hwnd))
    for (const Node& part : a11y::Selected(node)) {
      wire_.ActiveDescendant(PathOf(node), PathOf(part));
      break;
    }
}

void AtspiBridge::TellSelection(const Node& cell) {
  Info info;
  if (!a11y::Describe(cell, &info)) return;
  const Node whole{cell.hwnd};
  // CHILDID_SELF stands for no part told yet. Moving from part 5 to 6 signals selected 0 for 5,
  // selected 1 for 6, then SelectionChanged on the whole; 6 again signals nothing.
  auto [it, fresh] = selected_.try_emplace(cell.hwnd.value, CHILDID_SELF);
  if (!fresh && it->second == cell.child) return;
  if (it->second != CHILDID_SELF)
    wire_.Signal(PathOf(Node{cell.hwnd, OBJID_CLIENT, it->second}), "Object", "StateChanged",
                 "selected", 0, 0);
  it->second = cell.child;
  Remember(cell, info);
  wire_.Signal(PathOf(cell), "Object", "StateChanged", "selected", 1, 0);
  wire_.Signal(PathOf(whole), "Object", "SelectionChanged", "", 0, 0);
  // The active descendant follows the keyboard, so it is told only when this window has the focus.
  if (GetFocus() == cell.hwnd) wire_.ActiveDescendant(PathOf(whole), PathOf(cell));
}

void AtspiBridge::TellChanges(const Node& node, bool textToo) {
  Info info;
  if (!a11y::Describe(node, &info)) return;
  const std::string path = PathOf(node);
  auto found = seen_.find(path);
  // Text and caret of an unknown node are taken as already told; the states are set back to a
  // plain node's and the name emptied, so these show up as changes below.
  if (found == seen_.end()) {
    Remember(node, info);
    found = seen_.find(path);
    // Unknown before: what differs from a plain node's states is news.
    found->second.states = StateBits(Info{}) & kToggledStates;
    found->second.name.clear();
  }
  Seen& was = found->second;
  if (info.name != was.name)
    wire_.Signal(path, "Object", "PropertyChange", "accessible-name", 0, 0, info.name);
  const std::uint64_t now = StateBits(info);
  // The exclusive or leaves the bits that differ, and the mask those worth a signal. Old 0101 and
  // new 0110 differ in 0011: bit 0 is told as 0 and bit 1 as 1, provided both are in the mask.
  for (int bit = 0; bit < 64; ++bit) {
    const std::uint64_t m = std::uint64_t{1} << bit;
    if (((now ^ was.states) & m) && (m & kToggledStates))
      wire_.Signal(path, "Object", "StateChanged", StateName(bit), (now & m) ? 1 : 0, 0);
  }
  if (textToo && info.value != was.text) {
    // The edit as it was made: a key read as its character, not as the whole line again.
    const a11y::TextChange edit = a11y::ChangeBetween(was.text, info.value);
    // Removal goes before insertion, so a client that applies both in order ends with the new
    // text.
    if (!edit.removed.empty())
      wire_.Signal(path, "Object", "TextChanged", "delete", edit.at,
                   static_cast<int>(edit.removed.size()), edit.removed);
    if (!edit.added.empty())
      wire_.Signal(path, "Object", "TextChanged", "insert", edit.at,
                   static_cast<int>(edit.added.size()), edit.added);
  }
  if (textToo && info.caret != was.caret && info.caret >= 0)
    wire_.Signal(path, "Object", "TextCaretMoved", "", info.caret, 0);
  // Has to come last: was refers to the same entry, and updating it sooner would wipe out the
  // differences.
  Remember(node, info, textToo);
}

// Walks the tree below node and records it without a signal. The application itself is not
// remembered, but its children are.
void AtspiBridge::Seed(const Node& node) {
  Info info;
  if (!a11y::Describe(node, &info)) return;
  if (!node.IsApplication()) Remember(node, info);
  // The selected part is noted too, so TellSelection can later take the selection back from it.
  if (node.child != CHILDID_SELF && (info.states & access::kSelected) &&
      node.object == OBJID_CLIENT)
    selected_[node.hwnd.value] = node.child;
  for (const Node& c : a11y::Children(node)) Seed(c);
}

// ---- Start --------------------------------------------------------------------------------

struct Error {
  DBusError e;
  Error() { Dbus()->error_init(&e); }
  ~Error() { Dbus()->error_free(&e); }
  std::string Text() const { return e.message ? e.message : "no answer"; }
};

// Opens a private connection and registers it with the bus. The caller owns the result and has to
// close it and drop its reference; failure gives null and a reason in why.
DBusConnection* Connect(const std::string& address, std::string* why) {
  Error err;
  DBusConnection* c = Dbus()->connection_open_private(address.c_str(), &err.e);
  if (!c) {
    *why = "cannot reach the bus " + address + ": " + err.Text();
    return nullptr;
  }
  // Losing the bus must not end the program, which libdbus does for a connection with this flag
  // set.
  Dbus()->connection_set_exit_on_disconnect(c, FALSE);
  // Hello by hand, with a time limit, where dbus_bus_register would wait 25 s.
  DBusMessage* hello = Dbus()->message_new_method_call(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
  DBusMessage* reply =
      Dbus()->connection_send_with_reply_and_block(c, hello, kCallTimeoutMs, &err.e);
  Dbus()->message_unref(hello);
  const char* name = nullptr;
  DBusMessageIter it;
  if (reply && Dbus()->message_iter_init(reply, &it) &&
      Dbus()->message_iter_get_arg_type(&it) == DBUS_TYPE_STRING)
    Dbus()->message_iter_get_basic(&it, &name);
  // dbus_bus_register would store the name; after a Hello sent by hand it is done here. name
  // points into the reply, so this comes before the unref, and afterwards name is only tested for
  // null.
  if (name) Dbus()->bus_set_unique_name(c, name);
  if (reply) Dbus()->message_unref(reply);
  if (!name) {
    *why = "the bus " + address + " did not answer: " + err.Text();
    Dbus()->connection_close(c);
    Dbus()->connection_unref(c);
    return nullptr;
  }
  return c;
}

// The accessibility bus's address, from the environment or the session bus.
bool FindBus(bool mayLaunch, std::string* address, std::string* why) {
  if (const char* env = std::getenv("AT_SPI_BUS_ADDRESS"); env && *env) {
    *address = env;
    return true;
  }
  const char* sessionAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!sessionAddress || !*sessionAddress) {
    *why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  DBusConnection* session = Connect(sessionAddress, why);
  if (!session) return false;
  Error err;
  DBusMessage* call = Dbus()->message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                      "org.a11y.Bus", "GetAddress");
  // The service is launched only when accessibility was asked for, and the wait is then 6 seconds
  // instead of 2.
  Dbus()->message_set_auto_start(call, mayLaunch ? TRUE : FALSE);
  DBusMessage* reply = Dbus()->connection_send_with_reply_and_block(
      session, call, mayLaunch ? 3 * kCallTimeoutMs : kCallTimeoutMs, &err.e);
  Dbus()->message_unref(call);
  bool ok = false;
  if (reply) {
    DBusMessageIter it;
    if (Dbus()->message_iter_init(reply, &it) &&
        Dbus()->message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
      const char* s = nullptr;
      // s points into the reply, so it is copied before the unref. An empty address counts as
      // failure.
      Dbus()->message_iter_get_basic(&it, &s);
      *address = s ? s : "";
      ok = !address->empty();
    }
    Dbus()->message_unref(reply);
  }
  if (!ok) *why = "no accessibility bus on the session bus: " + err.Text();
  Dbus()->connection_close(session);
  Dbus()->connection_unref(session);
  return ok;
}

}  // namespace

// A KV_ACCESSIBILITY that starts with 0 turns the bridge off, any other non-empty value asks for
// it, and unset or empty means use a bus that is already there. Only an asked-for bridge puts a
// failure in note; otherwise null comes back silently.
std::unique_ptr<Bridge> Bridge::StartIfWanted(std::string* note) {
  const char* setting = std::getenv("KV_ACCESSIBILITY");
  const bool asked = setting && *setting && *setting != '0';
  if (setting && *setting == '0') return nullptr;
  // Without a session bus there is no screen reader to serve: nothing is loaded.
  if (!asked && !std::getenv("AT_SPI_BUS_ADDRESS") && !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    return nullptr;
  std::string why;
  if (!LoadDBus(&why)) {
    if (asked && note) *note = "KV_ACCESSIBILITY=1, but " + why;
    return nullptr;
  }
  std::string address;
  DBusConnection* c = FindBus(asked, &address, &why) ? Connect(address, &why) : nullptr;
  if (!c) {
    if (asked && note) *note = "KV_ACCESSIBILITY=1, but " + why;
    return nullptr;
  }
  // The bridge now owns the connection; if Open fails, its destructor closes it.
  auto bridge = std::make_unique<AtspiBridge>(c);
  if (!bridge->Open()) return nullptr;
  return bridge;
}

}  // namespace platform::atspi
