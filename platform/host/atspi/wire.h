// The AT-SPI2 protocol as the bridge speaks it: object paths of the tree's
// nodes, roles and states by their numbers, the signals of events, and the
// answers to a client's questions (methods.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/a11y/model.h"
#include "platform/host/atspi/dbus_api.h"

namespace platform::atspi {

const DBusApi* Dbus();  // loaded by the time a bridge exists

inline constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";

// "/org/a11y/atspi/accessible/<window>c<child>" ("m" for the menu bar's
// nodes), the application at ".../root". windowOnly: the prefix of every
// node of that window.
std::string PathOf(const a11y::Node& node, bool windowOnly = false);
bool NodeOf(const char* path, a11y::Node* node);

// AT-SPI's role number and name, and its two words of state bits.
std::uint32_t RoleNumber(access::Role role, bool application);
const char* RoleName(access::Role role, bool application);
std::uint64_t StateBits(const access::Info& info);
const char* StateName(int bit);
// The states an event announces when they change.
extern const std::uint64_t kToggledStates;

// Appends values to a message.
class Out {
 public:
  explicit Out(DBusMessage* m);
  explicit Out(DBusMessageIter* parent) : it_(parent) {}
  void Str(const std::string& s);
  void Int(std::int32_t v);
  void UInt(std::uint32_t v);
  void Bool(bool v);
  void Double(double v);
  void Ref(const std::string& bus, const std::string& path);  // (so)
  DBusMessageIter* It() { return it_; }

 private:
  DBusMessageIter own_;
  DBusMessageIter* it_;
};

// A container (array, struct, variant, dict entry) being filled inside an Out.
class Box {
 public:
  Box(Out& parent, int type, const char* signature);
  ~Box();
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  Out& In() { return out_; }

 private:
  Out& parent_;
  DBusMessageIter sub_;
  Out out_;
};

// One connection's sending side.
class Wire {
 public:
  Wire(const DBusApi& d, DBusConnection* c) : c_(c) { (void)d; }
  std::string UniqueName() const;
  // Tells the registry that this application is there.
  void Embed();
  // An event of interface org.a11y.atspi.Event.<kind>, with a string as its
  // data when given.
  void Signal(const std::string& path, const char* kind, const char* member, const char* detail,
              int d1, int d2, const std::string* text = nullptr);
  void Signal(const std::string& path, const char* kind, const char* member, const char* detail,
              int d1, int d2, const std::string& text) {
    Signal(path, kind, member, detail, d1, d2, &text);
  }
  void ChildrenChanged(const std::string& path, const char* detail, const std::string& child);
  void ActiveDescendant(const std::string& path, const std::string& child);
  void Send(DBusMessage* m);
  DBusConnection* Connection() const { return c_; }

 private:
  DBusConnection* c_;
};

struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
};

struct Reply {
  bool handled = false;
  int action = -1;  // an action to do once the answers are out, on `target`
  a11y::Node target;
};

// One method call on one node.
class Call {
 public:
  Call(Wire& wire, DBusMessage* m, const a11y::Node& node, Placement place)
      : wire_(wire), m_(m), node_(node), place_(place) {}
  Reply Run();

 private:
  bool Accessible(const std::string& member);
  bool Component(const std::string& member);
  bool Action(const std::string& member, Reply* r);
  bool Text(const std::string& member);
  bool Application(const std::string& member);
  bool Selection(const std::string& member, Reply* r);
  bool Table(const std::string& member);
  bool TableCell(const std::string& member);
  // Where this part lies in its window's table: false when it is no cell of one.
  bool CellPlace(int* row, int* column) const;
  a11y::Node CellAt(int row, int column) const;
  bool Properties(const std::string& member);
  bool Property(Out& out, const std::string& iface, const std::string& name);
  void AllProperties(Out& dict, const std::string& iface);
  DBusMessage* Return();
  void Done(DBusMessage* r) { wire_.Send(r); }
  void Fail(const char* name, const char* why);
  std::int32_t IntArg(int index) const;
  std::string StrArg(int index) const;
  RECT Screen(RECT r, std::uint32_t coords) const;
  std::string Interfaces() const;

  Wire& wire_;
  DBusMessage* m_;
  a11y::Node node_;
  Placement place_;
  access::Info info_;
  bool there_ = false;
};

}  // namespace platform::atspi
