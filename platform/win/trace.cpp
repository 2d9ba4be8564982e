#include "platform/win/trace.h"

#include <strings.h>

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/win/internal.h"

namespace platform::trace {

bool g_messages = false;

namespace {

struct State {
  std::vector<std::string> filter;
  std::function<void(const std::string&)> sink;
  // One entry per traced send in progress: its line waits for the result
  // until a nested line has to come first.
  struct Open {
    std::string line;
    bool shown = false;
  };
  std::vector<Open> open;
};
State& T() {
  static State t;
  return t;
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
  for (State::Open& o : T().open) {
    if (!o.shown) Emit(o.line), o.shown = true;
  }
}

std::string ClassOf(HWND hwnd) {
  win::Window* w = win::Get(hwnd);
  return w && w->cls ? w->cls->name : std::string();
}

bool Wanted(HWND hwnd, UINT msg) {
  const auto& f = T().filter;
  if (f.empty()) return true;
  const std::string cls = ClassOf(hwnd), name = MessageName(msg);
  for (const std::string& n : f)
    if (strcasecmp(n.c_str(), cls.c_str()) == 0 || strcasecmp(n.c_str(), name.c_str()) == 0)
      return true;
  return false;
}

std::string Describe(const char* what, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s 0x%08X (%s) %s wParam=0x%08llX lParam=0x%llX", what,
                static_cast<unsigned>(hwnd.value), ClassOf(hwnd).c_str(), MessageName(msg).c_str(),
                static_cast<unsigned long long>(wParam),
                static_cast<unsigned long long>(static_cast<std::uint64_t>(lParam)));
  return std::string(2 * T().open.size(), ' ') + buf;
}

}  // namespace

void SetMessages(bool on, std::string_view filter) {
  State& t = T();
  t.filter.clear();
  t.open.clear();
  while (!filter.empty()) {
    const auto comma = filter.find(',');
    std::string_view n = filter.substr(0, comma);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    if (!n.empty()) t.filter.emplace_back(n);
    filter = comma == std::string_view::npos ? std::string_view() : filter.substr(comma + 1);
  }
  g_messages = on;
}

void SetSink(std::function<void(const std::string&)> sink) {
  T().sink = std::move(sink);
}

bool Sent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Wanted(hwnd, msg)) return false;
  FlushOpen();
  T().open.push_back({Describe("SendMessage", hwnd, msg, wParam, lParam)});
  return true;
}

void Returned(LRESULT result) {
  State& t = T();
  if (t.open.empty()) return;  // tracing was turned on or off within the send
  State::Open o = std::move(t.open.back());
  t.open.pop_back();
  const std::string r = "-> " + std::to_string(static_cast<long long>(result));
  Emit(o.shown ? std::string(2 * t.open.size(), ' ') + r : o.line + " " + r);
}

void Posted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Wanted(hwnd, msg)) return;
  FlushOpen();
  Emit(Describe("PostMessage", hwnd, msg, wParam, lParam));
}

std::string MessageName(UINT message) {
  static const std::unordered_map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_CTLCOLOR, "WM_CTLCOLOR"},
      {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_GETDLGCODE, "WM_GETDLGCODE"},
      {WM_GETOBJECT, "WM_GETOBJECT"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_HSCROLL, "WM_HSCROLL"},
      {WM_VSCROLL, "WM_VSCROLL"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_INITDIALOG, "WM_INITDIALOG"},
      {WM_SETFONT, "WM_SETFONT"},
      {WM_GETFONT, "WM_GETFONT"}};
  auto it = names.find(message);
  if (it != names.end()) return it->second;
  char buf[32];
  if (message >= WM_USER && message < 0x8000)
    std::snprintf(buf, sizeof buf, "WM_USER+%u", message - WM_USER);
  else
    std::snprintf(buf, sizeof buf, "0x%04X", message);
  return buf;
}

}  // namespace platform::trace
