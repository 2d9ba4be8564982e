/*
 * Turns the messages a window system sends and posts into text lines, written to a sink or to
 * stderr. A send is bracketed by Sent and Returned: Sent filters and describes it and holds the
 * line on a stack, and Returned adds the result, so a send with nothing traced inside it takes a
 * single line. When another traced message comes in between, the held lines go out first and their
 * results follow on lines of their own. Posted has no result to wait for and writes at once. The
 * registry of names and parameter kinds is kept apart from the state of the current trace and
 * serves both the filter and the wording.
 */
#include "platform/win/trace.h"

#include <strings.h>

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/win/internal.h"

namespace platform::trace {

// Sent and Posted do not test this flag themselves, so the caller has to before it calls them.
bool g_messages = false;

namespace {

struct Named {
  std::string name;
  std::string className;  // empty: every window
  Param wParam = Param::Value;
  Param lParam = Param::Value;
};

struct State {
  // Empty lets every message through.
  std::vector<std::string> filter;
  std::function<void(const std::string&)> sink;
  // One entry per traced send in progress: its line waits for the result
  // until a nested line has to come first.
  struct Open {
    // Already indented for its depth, so it can go out unchanged at any later moment.
    std::string line;
    // True once the line has gone out without its result; Returned then writes the result alone.
    bool shown = false;
  };
  // Innermost send last. The size is the nesting depth that sets the indentation; sends the filter
  // rejects never enter, so they do not indent what they enclose.
  std::vector<Open> open;
  bool shortIds = false;
  // Numbers start at 1 in each map separately, so w1 and p1 can both appear in one trace.
  std::unordered_map<std::uint32_t, int> windows;
  std::unordered_map<std::uint64_t, int> pointers;
};
State& T() {
  static State t;
  return t;
}

// The names outlive any trace: controls register theirs as the program loads.
struct Registry {
  // One number may have several entries, because classes reuse numbers; Find chooses among them.
  std::unordered_multimap<UINT, Named> messages;
  // Read only by UnknownFilterNames. Wanted compares with the class name of the window itself.
  std::vector<std::string> classes;
};
// Built on first use, so a registration made while the program loads finds the built-in names in
// place, whatever order the files are initialised in.
Registry& Reg() {
  static Registry r = [] {
    Registry reg;
    static const std::pair<UINT, const char*> kWindowMessages[] = {
        {WM_NULL, "WM_NULL"},
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"},
        {WM_QUIT, "WM_QUIT"},
        {WM_QUERYOPEN, "WM_QUERYOPEN"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
        {WM_ENDSESSION, "WM_ENDSESSION"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_CTLCOLOR, "WM_CTLCOLOR"},
        {WM_WININICHANGE, "WM_WININICHANGE"},
        {WM_DEVMODECHANGE, "WM_DEVMODECHANGE"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_FONTCHANGE, "WM_FONTCHANGE"},
        {WM_TIMECHANGE, "WM_TIMECHANGE"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_QUEUESYNC, "WM_QUEUESYNC"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_PAINTICON, "WM_PAINTICON"},
        {WM_ICONERASEBKGND, "WM_ICONERASEBKGND"},
        {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
        {WM_SPOOLERSTATUS, "WM_SPOOLERSTATUS"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_DELETEITEM, "WM_DELETEITEM"},
        {WM_VKEYTOITEM, "WM_VKEYTOITEM"},
        {WM_CHARTOITEM, "WM_CHARTOITEM"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_GETFONT, "WM_GETFONT"},
        {WM_QUERYDRAGICON, "WM_QUERYDRAGICON"},
        {WM_COMPAREITEM, "WM_COMPAREITEM"},
        {WM_COMPACTING, "WM_COMPACTING"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_GETOBJECT, "WM_GETOBJECT"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
        {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"},
        {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"},
        {WM_NCRBUTTONDBLCLK, "WM_NCRBUTTONDBLCLK"},
        {WM_NCMBUTTONDOWN, "WM_NCMBUTTONDOWN"},
        {WM_NCMBUTTONUP, "WM_NCMBUTTONUP"},
        {WM_NCMBUTTONDBLCLK, "WM_NCMBUTTONDBLCLK"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_DEADCHAR, "WM_DEADCHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_SYSDEADCHAR, "WM_SYSDEADCHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_MENUCHAR, "WM_MENUCHAR"},
        {WM_ENTERIDLE, "WM_ENTERIDLE"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
        {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
        {WM_MBUTTONUP, "WM_MBUTTONUP"},
        {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
        {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
        {WM_CUT, "WM_CUT"},
        {WM_COPY, "WM_COPY"},
        {WM_PASTE, "WM_PASTE"},
        {WM_CLEAR, "WM_CLEAR"},
        {WM_UNDO, "WM_UNDO"},
    };
    for (const auto& [m, n] : kWindowMessages) reg.messages.emplace(m, Named{n, {}});
    // Runs inside the initialiser, before anything can be registered from outside, so it changes
    // built-in entries only.
    const auto window = [&](UINT m, bool inW, bool inL) {
      for (auto [it, end] = reg.messages.equal_range(m); it != end; ++it) {
        if (inW) it->second.wParam = Param::Window;
        if (inL) it->second.lParam = Param::Window;
      }
    };
    const auto pointer = [&](UINT m) {
      for (auto [it, end] = reg.messages.equal_range(m); it != end; ++it)
        it->second.lParam = Param::Pointer;
    };
    for (UINT m : {WM_SETFOCUS, WM_KILLFOCUS, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_INITDIALOG})
      window(m, true, false);
    for (UINT m : {WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_CTLCOLOR, WM_PARENTNOTIFY})
      window(m, false, true);
    // These need marking because ParamText recognises an unmarked address only when it does not
    // fit in 32 bits; a lower one would print as a plain number and could differ between runs.
    for (UINT m : {WM_CREATE, WM_NCCREATE, WM_SETTEXT, WM_GETTEXT, WM_NCCALCSIZE, WM_TIMER,
                   WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_DRAWITEM,
                   WM_MEASUREITEM, WM_DELETEITEM, WM_COMPAREITEM, WM_GETDLGCODE})
      pointer(m);
    return reg;
  }();
  return r;
}

// An entry for the window's own class wins over one for every window, which is only remembered as
// the fallback. Null means nobody named the number. The sizes are compared first because `cls`
// need not end in a zero byte, and so that a mere prefix does not match.
const Named* Find(UINT message, std::string_view cls) {
  const Named* any = nullptr;
  for (auto [it, end] = Reg().messages.equal_range(message); it != end; ++it) {
    const Named& n = it->second;
    if (n.className.empty()) {
      any = &n;
    } else if (n.className.size() == cls.size() &&
               strncasecmp(n.className.c_str(), cls.data(), cls.size()) == 0) {
      return &n;
    }
  }
  return any;
}

void Emit(const std::string& line) {
  if (T().sink) {
    T().sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Lines of the sends that enclose this one go out first, without results.
void FlushOpen() {
  // Outermost first, so the lines read in the order of the calls. Sent flushes before it pushes,
  // so at most the last entry is still unshown here.
  for (State::Open& o : T().open) {
    if (!o.shown) Emit(o.line), o.shown = true;
  }
}

// Empty when the handle has no window or no class; such a message can pass a filter only by its
// message name.
std::string ClassOf(HWND hwnd) {
  win::Window* w = win::Get(hwnd);
  return w && w->cls ? w->cls->name : std::string();
}

bool Wanted(HWND hwnd, UINT msg) {
  const auto& f = T().filter;
  if (f.empty()) return true;
  // The name is the text MessageName prints, so a message without a name is matched by that same
  // text, such as WM_USER+5 or 0x0123.
  const std::string cls = ClassOf(hwnd), name = MessageName(msg, cls);
  for (const std::string& n : f)
    if (strcasecmp(n.c_str(), cls.c_str()) == 0 || strcasecmp(n.c_str(), name.c_str()) == 0)
      return true;
  return false;
}

// A short id, numbered as first met.
std::string Id(char kind, std::unordered_map<std::uint64_t, int>* ids, std::uint64_t v) {
  // The new number is worked out before the insertion: the first value gets 1, the next new one 2.
  // A value already present keeps its number.
  const auto it = ids->try_emplace(v, static_cast<int>(ids->size()) + 1).first;
  return kind + std::to_string(it->second);
}

std::string WindowText(std::uint32_t value) {
  State& t = T();
  // A null handle stays 0x00000000 even with short ids, so it never uses up a number.
  if (!t.shortIds || value == 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", value);
    return buf;
  }
  const auto it = t.windows.try_emplace(value, static_cast<int>(t.windows.size()) + 1).first;
  return "w" + std::to_string(it->second);
}

std::string ParamText(Param kind, std::uint64_t v, bool wide) {
  State& t = T();
  char buf[32];
  if (kind == Param::Window && t.shortIds && v && v <= 0xFFFFFFFFu)
    return WindowText(static_cast<std::uint32_t>(v));
  // The parameters of this 16-bit-era API hold 32 bits, so more is an
  // address (a sign-extended negative number aside).
  const std::uint64_t high = v >> 32;
  // For example 0x00007F1200001000 has high half 0x7F12 and becomes a pointer, while -1 has high
  // half 0xFFFFFFFF and stays a value.
  if (kind == Param::Value && high != 0 && high != 0xFFFFFFFFu) kind = Param::Pointer;
  if (kind == Param::Pointer && t.shortIds && v) return Id('p', &t.pointers, v);
  // Reached by plain values, by zero, and by handles and pointers when short ids are off. `wide`
  // pads to eight digits, so 5 prints as 0x00000005, otherwise as 0x5.
  std::snprintf(buf, sizeof buf, wide ? "0x%08llX" : "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

// Gives a line such as "SendMessage w1 (Edit) WM_SETTEXT wParam=0x00000000 lParam=p1". The window
// is written before the parameters, and this order decides who gets the lower short id.
std::string Describe(const char* what, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const std::string cls = ClassOf(hwnd);
  const Named* named = Find(msg, cls);
  const Param wKind = named ? named->wParam : Param::Value;
  const Param lKind = named ? named->lParam : Param::Value;
  // Counts the enclosing sends only, so Sent must call this before it pushes its own entry.
  std::string line(2 * T().open.size(), ' ');
  line += what;
  line += ' ';
  line += WindowText(hwnd.value);
  line += " (" + cls + ") " + MessageName(msg, cls);
  line += " wParam=" + ParamText(wKind, static_cast<std::uint64_t>(wParam), true);
  line += " lParam=" + ParamText(lKind, static_cast<std::uint64_t>(lParam), false);
  return line;
}

// Splits at commas, trims spaces and drops empty pieces, so "Edit, ,WM_PAINT" gives two names. A
// filter of only commas and spaces gives none, which Wanted takes as everything.
std::vector<std::string> Names(std::string_view filter) {
  std::vector<std::string> out;
  while (!filter.empty()) {
    const auto comma = filter.find(',');
    std::string_view n = filter.substr(0, comma);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    if (!n.empty()) out.emplace_back(n);
    filter = comma == std::string_view::npos ? std::string_view() : filter.substr(comma + 1);
  }
  return out;
}

}  // namespace

void SetMessages(bool on, std::string_view filter, bool shortIds) {
  State& t = T();
  t.filter = Names(filter);
  // Sends still in progress lose their entries; their Returned calls then find the stack empty and
  // write nothing. The sink is left as it was.
  t.open.clear();
  t.shortIds = shortIds;
  t.windows.clear();
  t.pointers.clear();
  g_messages = on;
}

std::string UnknownFilterNames(std::string_view filter) {
  std::string out;
  for (const std::string& n : Names(filter)) {
    bool known = false;
    // The message's class is ignored here: a name counts as known if any class has it.
    for (const auto& [m, named] : Reg().messages)
      known = known || strcasecmp(named.name.c_str(), n.c_str()) == 0;
    for (const std::string& c : Reg().classes)
      known = known || strcasecmp(c.c_str(), n.c_str()) == 0;
    WNDCLASS wc;
    // Finds classes already registered with the window system, which need no entry in the
    // registry.
    known = known || GetClassInfo(HINSTANCE{}, n.c_str(), &wc);
    // WM_USER+N and 0xNNNN name messages no one named.
    known =
        known || strncasecmp(n.c_str(), "WM_USER+", 8) == 0 || strncasecmp(n.c_str(), "0x", 2) == 0;
    if (!known) out += (out.empty() ? "" : " or ") + n;
  }
  return out;
}

void RegisterMessage(UINT message, const char* name, const char* className, Param wParam,
                     Param lParam) {
  // Adds an entry and never replaces one, so the same number can be named for several classes. The
  // strings are copied, so the caller's need not last.
  Reg().messages.emplace(message, Named{name, className ? className : "", wParam, lParam});
}

void RegisterClassName(const char* className) {
  Reg().classes.emplace_back(className);
}

void SetSink(std::function<void(const std::string&)> sink) {
  T().sink = std::move(sink);
}

bool Sent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // On false the caller must skip Returned, which would otherwise take the entry of an enclosing
  // send.
  if (!Wanted(hwnd, msg)) return false;
  // Has to come before the push, or the new line would go out at once and never share a line with
  // its result.
  FlushOpen();
  // The text is made now, not in Returned, because the send may destroy the window whose class
  // name it shows.
  T().open.push_back({Describe("SendMessage", hwnd, msg, wParam, lParam)});
  return true;
}

void Returned(LRESULT result) {
  State& t = T();
  if (t.open.empty()) return;  // tracing was turned on or off within the send
  State::Open o = std::move(t.open.back());
  t.open.pop_back();
  const std::string r = "-> " + std::to_string(static_cast<long long>(result));
  // The entry is already popped, so the indentation equals that of the send's own line. With a
  // nested send B inside A the output is A, then "B -> 0" indented by two, then "-> 1" for A;
  // without B it is just "A -> 1".
  Emit(o.shown ? std::string(2 * t.open.size(), ' ') + r : o.line + " " + r);
}

void Posted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Wanted(hwnd, msg)) return;
  // Keeps the order right: a post made during a send appears below that send's line, indented one
  // level deeper.
  FlushOpen();
  Emit(Describe("PostMessage", hwnd, msg, wParam, lParam));
}

std::string MessageName(UINT message, std::string_view className) {
  if (const Named* n = Find(message, className)) return n->name;
  char buf[32];
  // Numbers from WM_USER up to 0x7FFF print as an offset, so WM_USER + 5 gives "WM_USER+5"; those
  // below or above print as hex with at least four digits, such as 0x8001.
  if (message >= WM_USER && message < 0x8000)
    std::snprintf(buf, sizeof buf, "WM_USER+%u", message - WM_USER);
  else
    std::snprintf(buf, sizeof buf, "0x%04X", message);
  return buf;
}

}  // namespace platform::trace
