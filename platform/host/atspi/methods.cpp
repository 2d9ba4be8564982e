// A client's questions to one node: the Accessible, Component, Action, Text
// and Application interfaces and their properties. A node whose window has
// gone answers as a defunct object, with no children and nothing to do.
#include <errno.h>

#include <algorithm>
#include <clocale>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/host/atspi/wire.h"

namespace platform::atspi {

namespace {

using a11y::Node;
using access::Role;

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kTable = "org.a11y.atspi.Table";
constexpr const char* kTableCell = "org.a11y.atspi.TableCell";
// A bus name, not an interface matched in Run(): Property() gives it as the parent of the
// application root.
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
// The one coordinate type Screen() treats apart, measuring from the top-level window. Other values
// fall through to display coordinates.
constexpr std::uint32_t kCoordWindow = 1;
// A bit position, not a mask: GetState shifts 1 by it, so a node that has gone reports 64 in the
// low word and 0 in the high one.
constexpr std::uint32_t kDefunct = 6;
constexpr std::uint32_t kTextBoundaryChar = 0;
constexpr std::uint32_t kRelationLabelFor = 1;
constexpr std::uint32_t kRelationLabelledBy = 2;
constexpr std::uint32_t kRelationControllerFor = 3;
constexpr std::uint32_t kRelationControlledBy = 4;

// Outlives the single Call: a Set in Properties() writes it and Property() reads it back as "Id".
// It has no lock because questions are answered on the program's one thread.
std::int32_t g_appId = 0;  // the registry's number for this application

// The variable is glibc's, declared by errno.h, which is why that header is included here.
std::string ProgramName() {
  return program_invocation_short_name ? program_invocation_short_name : "program";
}

// A reference is this connection's unique bus name together with the node's path.
void RefOf(Out& out, Wire& wire, const Node& n) {
  out.Ref(wire.UniqueName(), PathOf(n));
}

// Where a part lies in its window's table; false when it is no cell of one.
bool PlaceInTable(const Node& n, int* row, int* column) {
  // On false, *row and *column keep what the caller put there. Callers that start them at -1 send
  // -1 to the client for a node that is no cell.
  if (n.IsApplication() || n.child == CHILDID_SELF) return false;
  access::Info whole;
  // The grid's shape belongs to the whole control, so that is described, not the part. Cells are
  // the parts from gridFirst up to and including parts. With gridFirst 3, 7 columns and 44 parts,
  // child 12 is 9 cells in: row 9 / 7 = 1, column 9 % 7 = 2.
  if (!a11y::Describe(Node{n.hwnd, n.object, CHILDID_SELF}, &whole) || whole.gridColumns <= 0 ||
      n.child < whole.gridFirst || n.child > whole.parts)
    return false;
  *row = (n.child - whole.gridFirst) / whole.gridColumns;
  *column = (n.child - whole.gridFirst) % whole.gridColumns;
  return true;
}

// Counts from 0; -1 for a node that isn't in the list, which some answers pass on to the client as
// it is.
int IndexIn(const std::vector<Node>& list, const Node& n) {
  const auto it = std::find(list.begin(), list.end(), n);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

// Describes the node once, and the handlers below work from that info_ and there_. The message's
// interface picks the handler, which returns false for a member it doesn't know. D-Bus lets a
// caller leave the interface out; that becomes an empty string and matches no handler. Action and
// Selection also get the Reply, since they may ask for an action to be run.
Reply Call::Run() {
  there_ = a11y::Describe(node_, &info_);
  const char* i = Dbus()->message_get_interface(m_);
  const char* mem = Dbus()->message_get_member(m_);
  const std::string iface = i ? i : "", member = mem ? mem : "";
  Reply r;
  if (iface == "org.freedesktop.DBus.Properties")
    r.handled = Properties(member);
  else if (iface == kAccessible)
    r.handled = Accessible(member);
  else if (iface == kComponent)
    r.handled = Component(member);
  else if (iface == kAction)
    r.handled = Action(member, &r);
  else if (iface == kText)
    r.handled = Text(member);
  else if (iface == kApplication)
    r.handled = Application(member);
  else if (iface == kSelection)
    r.handled = Selection(member, &r);
  else if (iface == kTable)
    r.handled = Table(member);
  else if (iface == kTableCell)
    r.handled = TableCell(member);
  return r;
}

DBusMessage* Call::Return() {
  return Dbus()->message_new_method_return(m_);
}

// An error is a reply to the same message and goes out through Done() like a normal one.
void Call::Fail(const char* name, const char* why) {
  Done(Dbus()->message_new_error(m_, name, why));
}

// Counts arguments from 0 and gives 0 for one that is absent or not a 32-bit integer, so handlers
// may read arguments before they know the member. An unsigned value keeps its bits, and callers
// that want it unsigned cast it back.
std::int32_t Call::IntArg(int index) const {
  DBusMessageIter it;
  if (!Dbus()->message_iter_init(m_, &it)) return 0;
  for (int k = 0; k < index; ++k)
    if (!Dbus()->message_iter_next(&it)) return 0;
  const int type = Dbus()->message_iter_get_arg_type(&it);
  if (type == DBUS_TYPE_INT32 || type == DBUS_TYPE_UINT32) {
    std::int32_t v = 0;
    Dbus()->message_iter_get_basic(&it, &v);
    return v;
  }
  return 0;
}

std::string Call::StrArg(int index) const {
  DBusMessageIter it;
  if (!Dbus()->message_iter_init(m_, &it)) return {};
  for (int k = 0; k < index; ++k)
    if (!Dbus()->message_iter_next(&it)) return {};
  if (Dbus()->message_iter_get_arg_type(&it) != DBUS_TYPE_STRING) return {};
  // libdbus returns a pointer into the message here, not a copy, so the text is copied into the
  // returned string.
  const char* s = nullptr;
  Dbus()->message_iter_get_basic(&it, &s);
  return s ? s : "";
}

// Turns a rectangle in the program's pixels into display pixels: each edge times the scale, plus
// an origin. With scale 2 and the program's screen at (100, 50), left 10 and top 20 become 120 and
// 90.
RECT Call::Screen(RECT r, std::uint32_t coords) const {
  int ox = place_.x, oy = place_.y;
  // For window coordinates the origin is the top-level window's corner, negated and scaled, and
  // the placement drops out. With scale 2 and the window's left at 30, a left edge of 35 gives -60
  // + 70 = 10. The application root has no window to measure from, so it keeps the display origin.
  if (coords == kCoordWindow && !node_.IsApplication()) {
    HWND top = node_.hwnd;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    RECT tr{};
    if (top) GetWindowRect(top, &tr);
    ox = -tr.left * place_.scale, oy = -tr.top * place_.scale;
  }
  const int k = place_.scale;
  return {ox + r.left * k, oy + r.top * k, ox + r.right * k, oy + r.bottom * k};
}

// Builds a list separated by single spaces, which GetInterfaces splits again. What is added
// depends on the node: an action count above 0 brings Action, and grid columns bring Table.
std::string Call::Interfaces() const {
  std::string s = kAccessible;
  s += ' ';
  s += kComponent;
  if (node_.IsApplication()) s += std::string(" ") + kApplication;
  if (info_.ActionCount() > 0) s += std::string(" ") + kAction;
  if (info_.role == Role::Edit) s += std::string(" ") + kText;
  if (info_.role == Role::Calendar) s += std::string(" ") + kSelection;
  if (info_.gridColumns > 0) s += std::string(" ") + kTable;
  int row = 0, column = 0;
  if (CellPlace(&row, &column)) s += std::string(" ") + kTableCell;
  return s;
}

// ---- Accessible ---------------------------------------------------------------------------

bool Call::Accessible(const std::string& member) {
  // The reply is made before the member is known, so the last branch must release it before
  // returning false. The other handlers with this shape do the same.
  DBusMessage* r = Return();
  Out out(r);
  const std::vector<Node> kids = there_ ? a11y::Children(node_) : std::vector<Node>{};
  if (member == "GetChildAtIndex") {
    const int i = IntArg(0);
    if (i >= 0 && i < static_cast<int>(kids.size()))
      RefOf(out, wire_, kids[static_cast<std::size_t>(i)]);
    else
      out.Ref("", "/org/a11y/atspi/null");
  } else if (member == "GetChildren") {
    Box a(out, DBUS_TYPE_ARRAY, "(so)");
    for (const Node& k : kids) RefOf(a.In(), wire_, k);
  } else if (member == "GetIndexInParent") {
    // The parent's children are listed afresh and searched by equality. The application root has
    // no place among them and answers -1.
    out.Int(node_.IsApplication() ? -1 : IndexIn(a11y::Children(a11y::Parent(node_)), node_));
  } else if (member == "GetRelationSet") {
    Box a(out, DBUS_TYPE_ARRAY, "(ua(so))");
    // A relation without targets is left out altogether, not sent with an empty list.
    auto relation = [&](std::uint32_t type, const std::vector<Node>& targets) {
      if (targets.empty()) return;
      Box st(a.In(), DBUS_TYPE_STRUCT, nullptr);
      st.In().UInt(type);
      Box list(st.In(), DBUS_TYPE_ARRAY, "(so)");
      for (const Node& t : targets) RefOf(list.In(), wire_, t);
    };
    // The one-target queries return the application node when there is no partner. This turns that
    // into an empty list, which relation() then skips.
    auto one = [](const Node& n) {
      return n.IsApplication() ? std::vector<Node>{} : std::vector{n};
    };
    if (there_) {
      relation(kRelationLabelledBy, one(a11y::LabelledBy(node_)));
      relation(kRelationLabelFor, one(a11y::LabelFor(node_)));
      relation(kRelationControllerFor, one(a11y::ControllerFor(node_)));
      relation(kRelationControlledBy, a11y::ControlledBy(node_));
    }
  } else if (member == "GetRole") {
    out.UInt(RoleNumber(info_.role, node_.IsApplication()));
  } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
    out.Str(RoleName(info_.role, node_.IsApplication()));
  } else if (member == "GetState") {
    // The state set is 64 bits wide but travels as two 32-bit words, low word first: bit 33 would
    // arrive as bit 1 of the second word.
    const std::uint64_t bits = there_ ? StateBits(info_) : (std::uint64_t{1} << kDefunct);
    Box a(out, DBUS_TYPE_ARRAY, "u");
    a.In().UInt(static_cast<std::uint32_t>(bits));
    a.In().UInt(static_cast<std::uint32_t>(bits >> 32));
  } else if (member == "GetAttributes") {
    Box a(out, DBUS_TYPE_ARRAY, "{ss}");
  } else if (member == "GetApplication") {
    out.Ref(wire_.UniqueName(), kRootPath);
  } else if (member == "GetInterfaces") {
    Box a(out, DBUS_TYPE_ARRAY, "s");
    std::string list = Interfaces();
    // At the last name find() returns npos, which min() cuts to the length; `at` then becomes
    // length + 1 and the loop ends. For "a bc" the cuts are at 1 and 4, giving "a" and "bc".
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t sp = std::min(list.find(' ', at), list.size());
      a.In().Str(list.substr(at, sp - at));
      at = sp + 1;
    }
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Component ----------------------------------------------------------------------------

bool Call::Component(const std::string& member) {
  DBusMessage* r = Return();
  Out out(r);
  // Argument 0 is the coordinate type for GetExtents and GetPosition only. Contains and
  // GetAccessibleAtPoint have x there, so they don't use b and read the type from argument 2. A
  // node that has gone is treated as an empty rectangle.
  const RECT b = Screen(there_ ? info_.bounds : RECT{}, static_cast<std::uint32_t>(IntArg(0)));
  if (member == "GetExtents") {
    Box st(out, DBUS_TYPE_STRUCT, nullptr);
    st.In().Int(b.left);
    st.In().Int(b.top);
    st.In().Int(b.right - b.left);
    st.In().Int(b.bottom - b.top);
  } else if (member == "GetPosition") {
    out.Int(b.left);
    out.Int(b.top);
  } else if (member == "GetSize") {
    // A size doesn't depend on the origin, so any coordinate type would do; only the scale
    // matters. A part of 80 by 20 at scale 2 answers 160 by 40.
    const RECT s = Screen(there_ ? info_.bounds : RECT{}, 0);
    out.Int(s.right - s.left);
    out.Int(s.bottom - s.top);
  } else if (member == "Contains") {
    const RECT c = Screen(there_ ? info_.bounds : RECT{}, static_cast<std::uint32_t>(IntArg(2)));
    const int x = IntArg(0), y = IntArg(1);
    // The right and bottom edges lie outside, so neighbours that share an edge don't both claim a
    // point on it.
    out.Bool(x >= c.left && x < c.right && y >= c.top && y < c.bottom);
  } else if (member == "GetAccessibleAtPoint") {
    // The client's point on the program's screen, as Screen() puts it back.
    const RECT origin = Screen(RECT{}, static_cast<std::uint32_t>(IntArg(2)));
    const int k = place_.scale;
    // Undoes Screen(): subtract the origin, then divide by the scale, which must not be 0. With
    // origin (100, 50) and scale 2, the client's (121, 91) becomes (10, 20), as all display pixels
    // of one program pixel map back to it.
    const POINT p{(IntArg(0) - origin.left) / k, (IntArg(1) - origin.top) / k};
    // A hit on nothing, or on the asked node itself, answers the null reference, so a client that
    // descends from hit to hit comes to an end.
    const Node at = there_ ? a11y::At(node_, p) : Node{};
    if (at.IsApplication() || at == node_)
      out.Ref("", "/org/a11y/atspi/null");
    else
      RefOf(out, wire_, at);
  } else if (member == "GetLayer") {
    // 7 goes to nodes directly under the application; the application itself and anything deeper
    // get 3.
    out.UInt(node_.IsApplication() || !a11y::Parent(node_).IsApplication() ? 3 : 7);
  } else if (member == "GetMDIZOrder") {
    // libdbus reads exactly two bytes through the pointer for this type, so the variable has to be
    // 16 bits wide.
    const std::int16_t z = -1;
    Dbus()->message_iter_append_basic(out.It(), DBUS_TYPE_INT16, &z);
  } else if (member == "GrabFocus" || member == "ScrollTo" || member == "ScrollToPoint" ||
             member == "SetExtents" || member == "SetPosition" || member == "SetSize") {
    // These are refused with a plain false, not an error.
    out.Bool(false);
  } else if (member == "GetAlpha") {
    out.Double(1.0);
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Action -------------------------------------------------------------------------------

bool Call::Action(const std::string& member, Reply* reply) {
  DBusMessage* r = Return();
  Out out(r);
  // Zero for a node that has gone, so no index passes the checks below and DoAction is refused.
  const int n = there_ ? info_.ActionCount() : 0;
  const int i = IntArg(0);
  const char* name = i >= 0 && i < n ? info_.actions[i] : "";
  if (member == "GetName" || member == "GetLocalizedName") {
    out.Str(name);
  } else if (member == "GetDescription" || member == "GetKeyBinding") {
    out.Str("");
  } else if (member == "GetActions") {
    Box a(out, DBUS_TYPE_ARRAY, "(sss)");
    for (int k = 0; k < n; ++k) {
      Box st(a.In(), DBUS_TYPE_STRUCT, nullptr);
      st.In().Str(info_.actions[k]);
      st.In().Str("");
      st.In().Str("");
    }
  } else if (member == "DoAction") {
    const bool ok = i >= 0 && i < n;
    // The action isn't run here. Its number and node go back in the Reply for the caller to carry
    // out, so true tells the client that the action was accepted, not that it has finished.
    if (ok) reply->action = i, reply->target = node_;
    out.Bool(ok);
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Text ---------------------------------------------------------------------------------

bool Call::Text(const std::string& member) {
  const std::string& t = info_.value;
  const int len = static_cast<int>(t.size());
  // Brings an offset into 0..len, so substr() can't be given a start past the end. With len 5, -3
  // becomes 0 and 9 becomes 5.
  auto clampOffset = [len](int v) { return std::clamp(v, 0, len); };
  DBusMessage* r = Return();
  Out out(r);
  if (member == "GetText") {
    // A negative end means the end of the text: on "hello", 2 and -1 give "llo". A start at or
    // past the end gives an empty string.
    const int from = clampOffset(IntArg(0)), to = IntArg(1) < 0 ? len : clampOffset(IntArg(1));
    out.Str(from < to
                ? t.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))
                : std::string());
  } else if (member == "GetCharacterAtOffset") {
    const int at = IntArg(0);
    out.Int(at >= 0 && at < len ? static_cast<unsigned char>(t[static_cast<std::size_t>(at)]) : 0);
  } else if (member == "GetTextAtOffset" || member == "GetStringAtOffset" ||
             member == "GetTextBeforeOffset" || member == "GetTextAfterOffset") {
    // One line of text: a character, or else the whole line.
    const int at = clampOffset(IntArg(0));
    // On "hello", offset 1 with the character boundary answers "e", 1, 2. Offset 5 has no
    // character after it, so like any other boundary it answers "hello", 0, 5.
    const bool one = static_cast<std::uint32_t>(IntArg(1)) == kTextBoundaryChar && at < len;
    out.Str(one ? t.substr(static_cast<std::size_t>(at), 1) : t);
    out.Int(one ? at : 0);
    out.Int(one ? at + 1 : len);
  } else if (member == "GetNSelections") {
    // Equal ends mean a bare caret, which counts as no selection.
    out.Int(info_.selStart != info_.selEnd ? 1 : 0);
  } else if (member == "GetSelection") {
    out.Int(info_.selStart);
    out.Int(info_.selEnd);
  } else if (member == "SetCaretOffset" || member == "SetSelection") {
    // SetSelection has the selection's number in argument 0, so its range is in 1 and 2.
    // SetCaretOffset has just the offset, which becomes an empty range with both ends the same.
    const int from = clampOffset(IntArg(member == "SetSelection" ? 1 : 0));
    const int to = member == "SetSelection" ? clampOffset(IntArg(2)) : from;
    // A part carries its control's window handle, so without the child test a question to a part
    // would move the selection of the whole control.
    if (there_ && node_.child == CHILDID_SELF)
      SendMessage(node_.hwnd, EM_SETSEL, 0, MAKELPARAM(from, to));
    out.Bool(there_);
  } else if (member == "AddSelection" || member == "RemoveSelection") {
    out.Bool(false);
  } else if (member == "GetAttributes" || member == "GetAttributeRun") {
    { Box a(out, DBUS_TYPE_ARRAY, "{ss}"); }
    // The whole text is one run without attributes. The braces above end the array first, because
    // libdbus forbids appending to an outer iterator while a container inside it is open.
    out.Int(0);
    out.Int(len);
  } else if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
    Box a(out, DBUS_TYPE_ARRAY, "{ss}");
  } else if (member == "GetCharacterExtents" || member == "GetRangeExtents") {
    // The answer is the whole control's rectangle, whichever character or range is asked for. The
    // range form has one more offset, so its coordinate type comes one argument later.
    const RECT b = Screen(info_.bounds,
                          static_cast<std::uint32_t>(IntArg(member == "GetRangeExtents" ? 2 : 1)));
    Box st(out, DBUS_TYPE_STRUCT, nullptr);
    st.In().Int(b.left);
    st.In().Int(b.top);
    st.In().Int(b.right - b.left);
    st.In().Int(b.bottom - b.top);
  } else if (member == "GetOffsetAtPoint") {
    out.Int(-1);
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Selection ----------------------------------------------------------------------------

bool Call::Selection(const std::string& member, Reply* reply) {
  DBusMessage* r = Return();
  Out out(r);
  // GetSelectedChild counts within this list, while IsChildSelected and SelectChild take an index
  // among all the children.
  const std::vector<Node> chosen = there_ ? a11y::Selected(node_) : std::vector<Node>{};
  const int i = IntArg(0);
  if (member == "GetSelectedChild") {
    if (i >= 0 && i < static_cast<int>(chosen.size()))
      RefOf(out, wire_, chosen[static_cast<std::size_t>(i)]);
    else
      out.Ref("", "/org/a11y/atspi/null");
  } else if (member == "IsChildSelected" || member == "SelectChild") {
    const std::vector<Node> kids = there_ ? a11y::Children(node_) : std::vector<Node>{};
    const bool in = i >= 0 && i < static_cast<int>(kids.size());
    const Node kid = in ? kids[static_cast<std::size_t>(i)] : Node{};
    if (member == "IsChildSelected") {
      out.Bool(in && IndexIn(chosen, kid) >= 0);
    } else {
      // A day is chosen by its action, once the answers are out.
      access::Info k;
      // The child is described afresh, because info_ is about the container. It must still be
      // there, be selectable and have an action, since action 0 is what selects it.
      const bool can =
          in && a11y::Describe(kid, &k) && (k.states & access::kSelectable) && k.ActionCount() > 0;
      if (can) reply->action = 0, reply->target = kid;
      out.Bool(can);
    }
  } else if (member == "DeselectSelectedChild" || member == "DeselectChild" ||
             member == "SelectAll" || member == "ClearSelection") {
    out.Bool(false);  // one day is always chosen
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Table --------------------------------------------------------------------------------

bool Call::CellPlace(int* row, int* column) const {
  // Also false when the node has gone; row and column are then left as they were.
  return there_ && PlaceInTable(node_, row, column);
}

Node Call::CellAt(int row, int column) const {
  // The reverse of PlaceInTable(): with gridFirst 3 and 7 columns, row 1, column 2 is part 3 + 7 +
  // 2 = 12. The column needs its own upper limit, or column 7 would land in the next row; the row
  // is limited by the part count. Node{} is the answer for "no cell", and callers test for it with
  // IsApplication().
  const int columns = info_.gridColumns;
  if (!there_ || columns <= 0 || row < 0 || column < 0 || column >= columns) return Node{};
  const int part = info_.gridFirst + row * columns + column;
  return part <= info_.parts ? Node{node_.hwnd, node_.object, part} : Node{};
}

bool Call::Table(const std::string& member) {
  DBusMessage* r = Return();
  Out out(r);
  const std::vector<Node> kids = there_ ? a11y::Children(node_) : std::vector<Node>{};
  // Read before the member is known. For members whose arguments aren't a row and a column, the
  // result goes unused.
  const Node cell = CellAt(IntArg(0), IntArg(1));
  // The index counts all the children, not just cells; a child that lies outside the grid makes
  // this false.
  auto place = [&kids](int index, int* row, int* column) {
    return index >= 0 && index < static_cast<int>(kids.size()) &&
           PlaceInTable(kids[static_cast<std::size_t>(index)], row, column);
  };
  int row = -1, column = -1;
  if (member == "GetAccessibleAt") {
    if (cell.IsApplication())
      out.Ref("", "/org/a11y/atspi/null");
    else
      RefOf(out, wire_, cell);
  } else if (member == "GetIndexAt") {
    out.Int(cell.IsApplication() ? -1 : IndexIn(kids, cell));
  } else if (member == "GetRowAtIndex" || member == "GetColumnAtIndex") {
    const bool in = place(IntArg(0), &row, &column);
    out.Int(!in ? -1 : member == "GetRowAtIndex" ? row : column);
  } else if (member == "GetRowColumnExtentsAtIndex") {
    const bool in = place(IntArg(0), &row, &column);
    access::Info k;
    // `in` has to come first: it is what proves the index fits before kids is indexed.
    const bool chosen = in && a11y::Describe(kids[static_cast<std::size_t>(IntArg(0))], &k) &&
                        (k.states & access::kSelected);
    out.Bool(in);
    out.Int(row);
    out.Int(column);
    out.Int(1);
    out.Int(1);
    out.Bool(chosen);
  } else if (member == "IsSelected") {
    access::Info k;
    out.Bool(!cell.IsApplication() && a11y::Describe(cell, &k) && (k.states & access::kSelected));
  } else if (member == "GetRowExtentAt" || member == "GetColumnExtentAt") {
    out.Int(cell.IsApplication() ? 0 : 1);
  } else if (member == "GetRowDescription" || member == "GetColumnDescription") {
    out.Str("");
  } else if (member == "GetRowHeader" || member == "GetColumnHeader") {
    out.Ref("", "/org/a11y/atspi/null");
  } else if (member == "GetSelectedRows" || member == "GetSelectedColumns") {
    Box a(out, DBUS_TYPE_ARRAY, "i");
  } else if (member == "IsRowSelected" || member == "IsColumnSelected" ||
             member == "AddRowSelection" || member == "AddColumnSelection" ||
             member == "RemoveRowSelection" || member == "RemoveColumnSelection") {
    out.Bool(false);  // a day is chosen, never a whole row or column
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

bool Call::TableCell(const std::string& member) {
  DBusMessage* r = Return();
  Out out(r);
  int row = -1, column = -1;
  // For a node that is no cell, row and column stay -1 and both spans are sent as 0.
  const bool in = CellPlace(&row, &column);
  if (member == "GetRowColumnSpan") {
    out.Bool(in);
    out.Int(row);
    out.Int(column);
    out.Int(in ? 1 : 0);
    out.Int(in ? 1 : 0);
  } else if (member == "GetColumnHeaderCells" || member == "GetRowHeaderCells") {
    Box a(out, DBUS_TYPE_ARRAY, "(so)");
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Application --------------------------------------------------------------------------

bool Call::Application(const std::string& member) {
  DBusMessage* r = Return();
  Out out(r);
  if (member == "GetLocale") {
    // With a null locale setlocale() just reports the current setting and changes nothing.
    const char* l = std::setlocale(LC_MESSAGES, nullptr);
    out.Str(l ? l : "C");
  } else if (member == "GetApplicationBusAddress") {
    out.Str("");
  } else {
    Dbus()->message_unref(r);
    return false;
  }
  Done(r);
  return true;
}

// ---- Properties ---------------------------------------------------------------------------

bool Call::Property(Out& out, const std::string& iface, const std::string& name) {
  // A known property appends exactly one variant. An unknown one returns false with nothing
  // appended, and AllProperties() relies on that to put its own variant there instead.
  auto str = [&out](const std::string& s) {
    Box v(out, DBUS_TYPE_VARIANT, "s");
    v.In().Str(s);
  };
  auto num = [&out](std::int32_t n) {
    Box v(out, DBUS_TYPE_VARIANT, "i");
    v.In().Int(n);
  };
  if (iface == kAccessible) {
    if (name == "Name") {
      str(node_.IsApplication() ? ProgramName() : info_.name);
    } else if (name == "Description") {
      str(info_.description);
    } else if (name == "Parent") {
      Box v(out, DBUS_TYPE_VARIANT, "(so)");
      if (node_.IsApplication())
        v.In().Ref(kRegistry, kRootPath);
      else
        RefOf(v.In(), wire_, a11y::Parent(node_));
    } else if (name == "ChildCount") {
      num(there_ ? static_cast<std::int32_t>(a11y::Children(node_).size()) : 0);
    } else if (name == "Locale") {
      const char* l = std::setlocale(LC_MESSAGES, nullptr);
      str(l ? l : "C");
    } else if (name == "AccessibleId" || name == "HelpText") {
      str("");
    } else {
      return false;
    }
  } else if (iface == kApplication) {
    if (name == "ToolkitName")
      str("kvcontrols");
    else if (name == "Version")
      str("1");
    else if (name == "AtspiVersion")
      str("2.1");
    else if (name == "Id")
      num(g_appId);
    else if (name == "InterfaceVersion")
      num(1);
    else
      return false;
  } else if (iface == kAction && name == "NActions") {
    num(there_ ? info_.ActionCount() : 0);
  } else if (iface == kText && name == "CharacterCount") {
    num(static_cast<std::int32_t>(info_.value.size()));
  } else if (iface == kTable && (name == "NRows" || name == "NColumns")) {
    // Parts before gridFirst aren't cells. With 44 parts and gridFirst 3 there are 44 - 3 + 1 = 42
    // cells, and 7 columns make 6 rows. Without columns the count is 0, which also keeps the
    // division below from dividing by zero.
    const int cells = info_.gridColumns > 0 ? info_.parts - info_.gridFirst + 1 : 0;
    num(cells <= 0 ? 0 : name == "NColumns" ? info_.gridColumns : cells / info_.gridColumns);
  } else if (iface == kTable && (name == "NSelectedRows" || name == "NSelectedColumns")) {
    num(0);
  } else if (iface == kTable && (name == "Caption" || name == "Summary")) {
    Box v(out, DBUS_TYPE_VARIANT, "(so)");
    v.In().Ref("", "/org/a11y/atspi/null");
  } else if (iface == kTableCell && (name == "RowSpan" || name == "ColumnSpan")) {
    int row = 0, column = 0;
    num(CellPlace(&row, &column) ? 1 : 0);
  } else if (iface == kTableCell && name == "Position") {
    // The result of CellPlace() isn't needed: a node that is no cell answers (-1, -1).
    int row = -1, column = -1;
    CellPlace(&row, &column);
    Box v(out, DBUS_TYPE_VARIANT, "(ii)");
    Box st(v.In(), DBUS_TYPE_STRUCT, nullptr);
    st.In().Int(row);
    st.In().Int(column);
  } else if (iface == kTableCell && name == "Table") {
    Box v(out, DBUS_TYPE_VARIANT, "(so)");
    // Same window and object with CHILDID_SELF names the control that holds the cell.
    RefOf(v.In(), wire_, Node{node_.hwnd, node_.object, CHILDID_SELF});
  } else if (iface == kSelection && name == "NSelectedChildren") {
    num(there_ ? static_cast<std::int32_t>(a11y::Selected(node_).size()) : 0);
  } else if (iface == kText && name == "CaretOffset") {
    // A negative caret is reported as 0.
    num(std::max(info_.caret, 0));
  } else {
    return false;
  }
  return true;
}

// The same names are tried for whichever interface is asked about: for Action, NActions carries
// the real count and the other entries hold empty strings.
void Call::AllProperties(Out& dict, const std::string& iface) {
  static const char* const kNames[] = {
      "Name",         "Description", "Parent",         "ChildCount",  "Locale",
      "AccessibleId", "HelpText",    "ToolkitName",    "Version",     "AtspiVersion",
      "Id",           "NActions",    "CharacterCount", "CaretOffset", "NSelectedChildren"};
  for (const char* n : kNames) {
    // Declared before the value's box, so it is destroyed after it and the containers close from
    // the inside out, as libdbus requires.
    Box e(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
    e.In().Str(n);
    if (!Property(e.In(), iface, n)) {
      // Not of this interface: an empty string keeps the entry well formed.
      Box v(e.In(), DBUS_TYPE_VARIANT, "s");
      v.In().Str("");
    }
  }
}

bool Call::Properties(const std::string& member) {
  // The interface being asked about, not the message's own, which is the Properties interface.
  const std::string iface = StrArg(0);
  if (member == "Get") {
    DBusMessage* r = Return();
    Out out(r);
    // The unused reply is released before the error is made. The result is still true, because the
    // error is itself the answer.
    if (!Property(out, iface, StrArg(1))) {
      Dbus()->message_unref(r);
      Fail("org.freedesktop.DBus.Error.UnknownProperty", "no such property");
      return true;
    }
    Done(r);
    return true;
  }
  if (member == "GetAll") {
    DBusMessage* r = Return();
    Out out(r);
    {
      // The inner scope ends the dictionary before the reply is passed to Done().
      Box dict(out, DBUS_TYPE_ARRAY, "{sv}");
      AllProperties(dict.In(), iface);
    }
    Done(r);
    return true;
  }
  if (member == "Set") {
    // The registry numbers the application; nothing else is writable.
    if (iface == kApplication && StrArg(1) == "Id") {
      // Set carries interface, name and value, so two steps lead to the variant. Its content is
      // read only when it is an INT32, the size of g_appId; another type leaves the number as it
      // was.
      DBusMessageIter it, v;
      if (Dbus()->message_iter_init(m_, &it) && Dbus()->message_iter_next(&it) &&
          Dbus()->message_iter_next(&it) &&
          Dbus()->message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        Dbus()->message_iter_recurse(&it, &v);
        if (Dbus()->message_iter_get_arg_type(&v) == DBUS_TYPE_INT32)
          Dbus()->message_iter_get_basic(&v, &g_appId);
      }
    }
    // Set answers with an empty return whether or not a value was stored.
    Done(Return());
    return true;
  }
  return false;
}

}  // namespace platform::atspi
