/*
 * Turns tour script text into steps and plays them to the program as input events, screenshots and
 * printed text. LoadTour takes the built-in text or the file KV_TOUR names; ParseScriptLine and
 * ParseLine make a Step of a line, and a file over 1 MiB is checked whole, then read again in
 * batches through StepReader. ScriptHost::WaitForInput delivers the events queued in pending_ one
 * per call and takes the next step only when that queue is empty. Fail keeps the first error,
 * drops whatever is left and posts the quit message.
 */
#include "platform/host/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/controls/clipboard.h"
#include "platform/gdi/png.h"
#include "platform/host/select.h"
#include "platform/win/winapi.h"

namespace platform::script {
namespace {

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    // At trailing white space i equals j, so no empty token is ever stored; ParsePoint and the
    // text step read a token's first character relying on that.
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Takes the whole string or fails: "12a" stops before the end, "+5" is refused because from_chars
// knows no plus sign, and a value too big for int sets ec. *out may already be written when this
// returns false, as 12 is for "12a".
bool ToInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, *out);
  return r.ec == std::errc() && r.ptr == e;
}

// The ranges of the numbers a step takes. Each is checked as a range, never
// through abs(), which has no answer for the smallest int.
constexpr int kMostNotches = 100;
// 100 notches of 120 make 12000, the limit that the scroll step's message quotes.
constexpr int kMostDelta = kMostNotches * WHEEL_DELTA;
constexpr int kMostCoordinate = 32767;  // what a message's point can carry
constexpr int kMostId = 65535;          // what WM_COMMAND can carry

// Parses into a local first, so *out changes only when the number is whole and within lo..hi, both
// ends included.
bool ToIntIn(const std::string& s, int lo, int hi, int* out) {
  int v = 0;
  if (!ToInt(s, &v) || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Accepts -32768..32767, the range of a signed 16-bit value; the lower end is one further from
// zero than the upper.
bool ToCoordinate(const std::string& s, int* out) {
  return ToIntIn(s, -kMostCoordinate - 1, kMostCoordinate, out);
}

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char can hold, such as the bytes of UTF-8 text.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct NamedKey {
  const char* name;
  UINT vk;
};
// Order matters where two names share a key: KeyName returns the first match, so VK_RETURN is
// written "enter" and VK_ESCAPE "escape", while ParseStroke reads either name. Names must be lower
// case, as the token is lowered before the comparison.
constexpr NamedKey kKeys[] = {
    {"tab", VK_TAB},        {"enter", VK_RETURN},  {"return", VK_RETURN},   {"escape", VK_ESCAPE},
    {"esc", VK_ESCAPE},     {"space", VK_SPACE},   {"left", VK_LEFT},       {"right", VK_RIGHT},
    {"up", VK_UP},          {"down", VK_DOWN},     {"home", VK_HOME},       {"end", VK_END},
    {"pageup", VK_PRIOR},   {"pagedown", VK_NEXT}, {"insert", VK_INSERT},   {"delete", VK_DELETE},
    {"backspace", VK_BACK}, {"plus", VK_OEM_PLUS}, {"minus", VK_OEM_MINUS}, {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},   {"alt", VK_MENU},
};

// Peels modifiers off the front up to each '+', then reads what remains as one key: a letter or
// digit, f1 to f12, a hexadecimal vk0xNN, or a name from kKeys. "Ctrl+Shift+F5" sets ctrl and
// shift and leaves "f5". *out is written only on success.
bool ParseStroke(const std::string& token, Stroke* out, std::string* why) {
  std::string t = Lower(token);
  Stroke s;
  for (;;) {
    auto plus = t.find('+');
    // A '+' at the very end separates nothing, so the loop stops and "shift+" is reported as an
    // unknown key rather than as a modifier with an empty key after it.
    if (plus == std::string::npos || plus + 1 == t.size()) break;
    std::string mod = t.substr(0, plus);
    if (mod == "shift") {
      s.shift = true;
    } else if (mod == "ctrl" || mod == "control") {
      s.ctrl = true;
    } else if (mod == "alt") {
      s.alt = true;
    } else {
      *why = "unknown modifier '" + mod + "' in '" + token + "'";
      return false;
    }
    t = t.substr(plus + 1);
  }
  // The length test keeps a lone "f" here as the letter F; only "f" followed by a digit goes on to
  // the function keys. The virtual key code of a letter or digit is its upper-case character.
  if (t.size() == 1 && std::isalnum(static_cast<unsigned char>(t[0]))) {
    s.vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(t[0])));
  } else if (t.size() >= 2 && t[0] == 'f' && std::isdigit(static_cast<unsigned char>(t[1]))) {
    int n = 0;
    if (!ToInt(t.substr(1), &n) || n < 1 || n > 12) {
      *why = "unknown key '" + token + "'";
      return false;
    }
    // "f12" gives n = 12 and so VK_F1 + 11; the check above has kept n within 1..12.
    s.vk = VK_F1 + static_cast<UINT>(n - 1);
  } else if (t.size() > 4 && t.compare(0, 4, "vk0x") == 0) {
    int n = 0;
    // Only the end pointer is compared, not the error code: a number too big for int still
    // consumes its digits but leaves n at 0, which the lower bound refuses.
    if (std::from_chars(t.data() + 4, t.data() + t.size(), n, 16).ptr != t.data() + t.size() ||
        n < 1 || n > 255) {
      *why = "unknown key '" + token + "'";
      return false;
    }
    s.vk = static_cast<UINT>(n);
  } else {
    for (const auto& k : kKeys) {
      if (t == k.name && s.vk == 0) s.vk = k.vk;
    }
    if (s.vk == 0) {
      *why = "unknown key '" + token + "'";
      return false;
    }
  }
  *out = s;
  return true;
}

// Leaves *out alone when the word is no button, so the caller can try the same token as a point
// and keep the button the step already has.
bool ParseButton(const std::string& token, int* out) {
  const std::string t = Lower(token);
  if (t == "left") return *out = input::kLeft, true;
  if (t == "right") return *out = input::kRight, true;
  if (t == "middle") return *out = input::kMiddle, true;
  return false;
}

// Reads a point at tokens[i...]; advances i past it.
bool ParsePoint(const std::vector<std::string>& tok, std::size_t& i, Point* out, std::string* why) {
  if (i >= tok.size()) {
    *why = "a point is missing";
    return false;
  }
  Point p;
  const std::string& first = tok[i];
  // A '#' point is relative to a window. With no number after it, it means the middle of that
  // window; with two numbers, an offset in it, where negative values count from the far edge (see
  // Along).
  if (first[0] == '#') {
    const std::string what = first.substr(1);
    if (Lower(what) == "frame") {
      p.base = Point::Base::Frame;
    } else if (Lower(what) == "focus") {
      p.base = Point::Base::Focus;
    } else if (ToIntIn(what, 0, kMostId, &p.id)) {
      p.base = Point::Base::Client;
    } else {
      *why = "'" + first + "' names no window: use #ID (0-65535), #focus or #frame";
      return false;
    }
    ++i;
    int x = 0;
    int y = 0;
    // A following word that is no integer belongs to the caller, as the button does in "click #100
    // right". Once X is a number, though, Y must follow.
    if (i < tok.size() && ToInt(tok[i], &x)) {
      if (i + 1 >= tok.size() || !ToInt(tok[i + 1], &y)) {
        *why = "the point after '" + first + "' needs both X and Y";
        return false;
      }
      // Parsed a second time to tell a number out of range from a word that is no number, so that
      // each gets its own message.
      if (!ToCoordinate(tok[i], &x) || !ToCoordinate(tok[i + 1], &y)) {
        *why = "the point after '" + first + "' is off every screen (X and Y -32768..32767)";
        return false;
      }
      p.x = x, p.y = y, i += 2;
    } else {
      p.center = true;
    }
  } else {
    if (i + 1 >= tok.size() || !ToInt(tok[i], &p.x) || !ToInt(tok[i + 1], &p.y)) {
      *why = "expected a point: X Y, #ID [X Y], #focus [X Y] or #frame [X Y]";
      return false;
    }
    if (!ToCoordinate(tok[i], &p.x) || !ToCoordinate(tok[i + 1], &p.y)) {
      *why = "the point " + tok[i] + " " + tok[i + 1] + " is off every screen (-32768..32767)";
      return false;
    }
    i += 2;
  }
  *out = p;
  return true;
}

// Removes one pair of enclosing quotes and interprets no escapes, so backslashes are typed as they
// stand. Spaces inside the quotes survive: `type " a "` types three characters.
std::string Unquote(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// The clipboard step's text: quoted, with \\, \" and \xNN escapes.
bool UnquoteText(std::string_view s, std::string* out) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  out->clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A bare quote inside the text is refused; it has to be written as \".
    if (s[i] == '"') return false;
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    // A backslash as the last character has nothing to escape, as in the text "\" once its outer
    // quotes are gone.
    if (++i >= s.size()) return false;
    if (s[i] == '\\' || s[i] == '"') {
      *out += s[i];
      continue;
    }
    unsigned v = 0;
    // i stands on the 'x' and both digits must exist. In \x41 the two digits are read as 0x41 and
    // "A" is appended; then i moves past them and the loop's own ++i goes to the next character.
    if (s[i] != 'x' || i + 2 >= s.size() ||
        std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16).ptr != s.data() + i + 3)
      return false;
    *out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// Reads one step whose leading white space is already removed. It may leave *step half filled when
// it fails, which ParseScriptLine covers by resetting it. `why` is written without a null check,
// so it must point to a string.
bool ParseLine(std::string_view line, Step* step, std::string* why) {
  const auto tok = Split(line);
  if (tok.empty()) {
    *why = "empty step";
    return false;
  }
  const std::string op = Lower(tok[0]);
  std::size_t i = 1;
  // Steps of variable length end with this check, so leftover words are an error instead of being
  // ignored.
  auto rest_empty = [&]() {
    if (i < tok.size()) {
      *why = "unexpected '" + tok[i] + "' after " + op;
      return false;
    }
    return true;
  };
  if (op == "move") {
    step->op = Op::Move;
    Point p;
    if (!ParsePoint(tok, i, &p, why)) return false;
    step->at = p;
    return rest_empty();
  }
  if (op == "press" || op == "release" || op == "click") {
    step->op = op == "press" ? Op::Press : op == "release" ? Op::Release : Op::Click;
    // The first word is tried as a button and otherwise as the start of a point. "press right"
    // takes the button alone, "press 10 20 right" the point and then the button, and "press right
    // 10 20" fails in rest_empty at '10'.
    if (i < tok.size() && !ParseButton(tok[i], &step->button)) {
      Point p;
      if (!ParsePoint(tok, i, &p, why)) return false;
      step->at = p;
      if (i < tok.size() && !ParseButton(tok[i], &step->button)) {
        *why = "unknown button '" + tok[i] + "': use left, right or middle";
        return false;
      }
    }
    if (i < tok.size()) ++i;  // the button
    // Press and release may leave out the point and then act wherever the pointer already is; Run
    // moves the pointer only when `at` is set.
    if (step->op == Op::Click && !step->at) {
      *why = "click needs a point";
      return false;
    }
    return rest_empty();
  }
  if (op == "wheel") {
    step->op = Op::Wheel;
    // The count is the last word, so "#ID N" is not read as "#ID X".
    if (tok.size() < 3 || !ToIntIn(tok.back(), -kMostNotches, kMostNotches, &step->notches) ||
        step->notches == 0) {
      *why = "wheel needs a point and a number of notches (-100..100, not 0; up is positive)";
      return false;
    }
    // With the count cut off, "wheel #100 3" leaves "#100" as the point, meaning its middle, and
    // "wheel #100 5 6 3" leaves "#100 5 6".
    const std::vector<std::string> point(tok.begin(), tok.end() - 1);
    Point p;
    if (!ParsePoint(point, i, &p, why)) return false;
    step->at = p;
    if (i < point.size()) {
      *why = "unexpected '" + point[i] + "' after the point of wheel";
      return false;
    }
    return true;
  }
  if (op == "text") {
    step->op = Op::Text;
    Point p;
    // Two words exactly means no offset can follow the control. #frame parses as a point but is
    // refused here, and the message below replaces whatever ParsePoint wrote.
    if (tok.size() != 2 || tok[1][0] != '#' || !ParsePoint(tok, i, &p, why) ||
        (p.base != Point::Base::Client && p.base != Point::Base::Focus)) {
      *why = "text needs one control: #ID or #focus";
      return false;
    }
    step->at = p;
    // The control is kept as it was written, because Run prints it in front of the text it finds
    // there.
    step->text = tok[1];
    return true;
  }
  if (op == "key") {
    step->op = Op::Key;
    if (tok.size() < 2) {
      *why = "key needs at least one key name";
      return false;
    }
    // One key step may hold several strokes: "key tab tab enter" presses and releases three keys
    // in turn.
    for (; i < tok.size(); ++i) {
      Stroke s;
      if (!ParseStroke(tok[i], &s, why)) return false;
      step->keys.push_back(s);
    }
    return true;
  }
  if (op == "keydown" || op == "keyup") {
    step->op = op == "keydown" ? Op::KeyDown : Op::KeyUp;
    Stroke s;
    if (tok.size() != 2) {
      *why = op + " needs one key name";
      return false;
    }
    if (!ParseStroke(tok[1], &s, why)) return false;
    // A single down or up event cannot carry modifiers, so "keydown ctrl+a" has to be written as
    // two steps. This also lets Run use keys[0] alone.
    if (s.shift || s.ctrl || s.alt) {
      *why = op + " takes no modifiers: press them as keys of their own";
      return false;
    }
    step->keys.push_back(s);
    return true;
  }
  if (op == "scroll") {
    step->op = Op::Scroll;
    // `notches` holds a raw wheel delta for this step, not a count of notches as for wheel:
    // "scroll 60" is half a notch. Run passes it on as one event.
    if (tok.size() != 2 || !ToIntIn(tok[1], -kMostDelta, kMostDelta, &step->notches) ||
        step->notches == 0) {
      *why = "scroll needs a wheel delta (-12000..12000, not 0; 120 a notch up)";
      return false;
    }
    return true;
  }
  if (op == "hosttext") {
    step->op = Op::HostText;
    const std::string v = tok.size() == 2 ? Lower(tok[1]) : std::string();
    if (v != "on" && v != "off") {
      *why = "hosttext needs on or off";
      return false;
    }
    step->on = v == "on";
    return true;
  }
  if (op == "type") {
    step->op = Op::Type;
    // The text is cut from the line itself, not from the tokens, so that runs of spaces inside it
    // are kept.
    const auto at = line.find_first_of(" \t");
    step->text = at == std::string_view::npos ? std::string() : Unquote(line.substr(at));
    if (step->text.empty()) {
      *why = "type needs some text";
      return false;
    }
    return true;
  }
  if (op == "clipboard") {
    step->op = Op::Clipboard;
    const auto at = line.find_first_of(" \t");
    // Unlike type, an empty text is allowed: `clipboard ""` parses and sets the clipboard to
    // nothing.
    if (at == std::string_view::npos || !UnquoteText(line.substr(at), &step->text)) {
      *why = "clipboard needs a quoted text (\\\\, \\\" and \\xNN escapes)";
      return false;
    }
    return true;
  }
  if (op == "wait") {
    step->op = Op::Wait;
    // The upper limit is the largest signed 32-bit value, which WaitForInput needs because it
    // keeps the time left in an int32_t.
    if (tok.size() != 2 || !ToIntIn(tok[1], 0, std::numeric_limits<int>::max(), &step->ms)) {
      *why = "wait needs a number of milliseconds (0-2147483647)";
      return false;
    }
    return true;
  }
  if (op == "screenshot") {
    step->op = Op::Screenshot;
    if (tok.size() < 2 || tok.size() > 3) {
      *why = "screenshot needs a file name, optionally followed by 'window'";
      return false;
    }
    step->text = tok[1];
    if (tok.size() == 3) {
      if (Lower(tok[2]) != "window") {
        *why = "unexpected '" + tok[2] + "' after the file name: only 'window' may follow";
        return false;
      }
      step->windowOnly = true;
    }
    return true;
  }
  if (op == "close") {
    step->op = Op::Close;
    return rest_empty();
  }
  *why = "unknown step '" + tok[0] + "'";
  return false;
}

// Searches depth first: a child is compared, then everything below it, then its next sibling. When
// several controls share an id, the first in that order is found.
HWND FindDescendant(HWND parent, int id) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND d = FindDescendant(c, id)) return d;
  }
  return nullptr;
}

BOOL FirstVisible(HWND hwnd, LPARAM lp) {
  auto* out = reinterpret_cast<HWND*>(lp);
  if (!*out && IsWindowVisible(hwnd)) *out = hwnd;
  return *out ? FALSE : TRUE;
}

HWND TopWindow() {
  HWND w = GetActiveWindow();
  if (w && IsWindowVisible(w)) return w;
  HWND first;
  EnumWindows(&FirstVisible, reinterpret_cast<LPARAM>(&first));
  return first;
}

// The dialog: the top window, or the window at the end of its owners (a
// drop-down pop-up is owned by the dialog it belongs to).
HWND DialogWindow() {
  HWND w = TopWindow();
  while (HWND owner = w ? GetWindow(w, GW_OWNER) : HWND()) w = owner;
  return w;
}

// Control `id` of the top window, else of the windows that own it.
HWND FindControl(HWND top, int id) {
  for (HWND w = top; w; w = GetWindow(w, GW_OWNER))
    if (HWND c = FindDescendant(w, id)) return c;
  return nullptr;
}

// GetClientRect starts at 0,0, so the rectangle is shifted by where that origin lies on the
// screen. A client area of 200 by 100 at (50, 30) becomes left 50, top 30, right 250, bottom 130.
RECT ScreenClientRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  r.left += origin.x, r.right += origin.x, r.top += origin.y, r.bottom += origin.y;
  return r;
}

// Negative offsets count back from the far edge: with a size of 200, -1 gives 199, the last
// position inside. Nothing is clamped, so 250 stays 250 and lies outside the window.
int Along(int v, int size) {
  return v < 0 ? size + v : v;
}

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode)) return "a file";
  return "no regular file";
}

// A file of at most this many bytes is read whole; a longer one (a long
// recording) is read as it plays.
constexpr std::size_t kWholeFileBytes = 1u << 20;

// The open file, when it is a regular file, or -1 with the reason in *why.
// Without blocking: a FIFO or a device would hold the program in open() or
// read() forever.
int OpenScriptFile(const char* path, off_t* size, std::string* why) {
  // O_NONBLOCK makes the open of a FIFO return at once, and O_NOCTTY keeps a terminal named by
  // mistake from becoming the controlling one. The type is then checked on the open descriptor, so
  // it describes the very file that will be read.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    *why = std::string("it is ") + KindOfFile(st.st_mode) + ", not a file";
  } else {
    *size = st.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

// The whole file, or nothing with the reason in *why.
std::optional<std::string> ReadScriptFile(int fd, std::string* why) {
  std::optional<std::string> text;
  {
    text.emplace();
    text->reserve(kWholeFileBytes);
    char chunk[16384];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      // A read interrupted by a signal has transferred nothing and is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = std::strerror(errno);
        // Part of a script must not be played, so what was read before the error is dropped. The
        // descriptor is closed below on success and failure alike; the caller gives it up.
        text.reset();
        break;
      }
      if (n == 0) break;
      text->append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

// Writes the form UnquoteText reads back to the same bytes. Bytes outside printable ASCII become
// \xNN, so a line break turns into \x0A and the result always fits on one script line.
std::string QuoteText(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      // Backslash, x, two digits and the terminator make five; the byte is unsigned, so it never
      // needs more than two digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + '"';
}

// Gives a name that ParseStroke accepts, for codes 1 to 255. Keys without a name of their own come
// out in hexadecimal, such as vk0x90.
std::string KeyName(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return std::string(1, Lower(std::string(1, static_cast<char>(vk)))[0]);
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return "f" + std::to_string(vk - VK_F1 + 1);
  for (const auto& k : kKeys)
    if (k.vk == vk) return k.name;
  char buf[8];
  std::snprintf(buf, sizeof buf, "vk0x%02X", vk & 0xFFu);
  return buf;
}

namespace {

// One line of a script (without its line break): false with *error on a
// fault; *step stays empty for a blank or comment line.
bool ParseScriptLine(std::string_view line, int lineNo, const std::string& name,
                     std::optional<Step>* step, std::string* error) {
  // Lines ending in CR LF arrive here with the CR still attached; the callers cut only the LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Blank means white space of any kind, as the tokenizer sees it.
  const auto first = line.find_first_not_of(" \t\r\n\f\v");
  // A '#' starts a comment only as the first visible character. Further along the line it belongs
  // to a step, as in "click #100".
  if (first == std::string_view::npos || line[first] == '#') return true;
  Step& s = step->emplace();
  // Kept with the step so that a failure during the run can name the line, and so the progress
  // line can show it.
  s.line = lineNo;
  std::string why;
  if (!ParseLine(line.substr(first), &s, &why)) {
    // The line may be anything, a binary file's bytes too.
    if (error) *error = host::Printable(name + ":" + std::to_string(lineNo) + ": " + why);
    step->reset();
    return false;
  }
  return true;
}

// Such a picture goes below the output directory; a script without any does not need that
// directory, and PrepareOutputDirectory then checks nothing.
bool RelativeScreenshot(const Step& s) {
  return s.op == Op::Screenshot && std::filesystem::path(s.text).is_relative();
}

}  // namespace

// Lines of an open file, parsed as they are asked for.
class StepReader {
 public:
  StepReader(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  ~StepReader() {
    std::free(buffer_);
    if (file_) std::fclose(file_);
  }
  // The object owns the stream and the buffer getline allocates, and a copy would release both
  // twice. A Script therefore holds it through a shared pointer, and copies of the Script share
  // one reading position.
  StepReader(const StepReader&) = delete;
  StepReader& operator=(const StepReader&) = delete;

  // Up to `max` steps, appended to *out; false (with *error) on a faulty
  // line, at its end of file, or after `lastLine` (what the file held when
  // it was checked: it may have grown since).
  bool Read(std::size_t max, std::vector<Step>* out, int lastLine, std::string* error) {
    while (file_ && out->size() < max && line_ < lastLine) {
      // getline grows buffer_ as needed and reuses it, so `line` is valid only until the next
      // call; the parsed Step holds strings of its own.
      const ssize_t n = ::getline(&buffer_, &capacity_, file_);
      if (n < 0) break;
      std::string_view line(buffer_, static_cast<std::size_t>(n));
      if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      std::optional<Step> step;
      if (!ParseScriptLine(line, ++line_, name_, &step, error)) return false;
      if (step) out->push_back(std::move(*step));
    }
    // Running out of lines also ends here with true. A caller recognizes the end by an empty batch
    // or by Finished.
    return true;
  }
  // lastLine is the line of the last step, so comments and blank lines after it are never waited
  // for. While this is false, an unchanged file has at least one more step.
  bool Finished(int lastLine) const { return !file_ || line_ >= lastLine || std::feof(file_); }

 private:
  std::FILE* file_;
  std::string name_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  int line_ = 0;
};

namespace {

// A batch of a long file's steps: a few hundred kilobytes.
constexpr std::size_t kBatchSteps = 4096;

// A file too long to hold whole: every line is read and checked once, then
// the file is read again from the start as it plays.
std::optional<Script> StreamScriptFile(int fd, const std::string& name, std::string* error) {
  // Each stream needs a descriptor of its own, because fclose closes it. The checking pass can
  // then finish and close while `play` stays open.
  std::FILE* check = ::fdopen(::dup(fd), "r");
  std::FILE* play = check ? ::fdopen(fd, "r") : nullptr;
  if (!play) {
    if (check) std::fclose(check);
    ::close(fd);
    if (error)
      *error =
          "KV_TOUR=" + host::Printable(name) + ": cannot read the script: " + std::strerror(errno);
    return std::nullopt;
  }
  Script script;
  script.name = name;
  {
    StepReader all(check, name);
    std::vector<Step> batch;
    int lines = std::numeric_limits<int>::max();
    for (;;) {
      batch.clear();
      if (!all.Read(kBatchSteps, &batch, lines, error)) {
        std::fclose(play);
        return std::nullopt;
      }
      // Read stops short of a full batch only at the end of the file, so an empty batch means that
      // no steps are left, not that a stretch of comments was met.
      if (batch.empty()) break;
      script.lastLine = batch.back().line;
      // Gathered over the whole file, because script.steps will hold only the first batch and the
      // output directory is prepared from this flag.
      script.relativeScreenshots =
          script.relativeScreenshots || std::any_of(batch.begin(), batch.end(), RelativeScreenshot);
    }
  }
  // Both streams share the offset of the one open file: back to its start.
  ::lseek(::fileno(play), 0, SEEK_SET);
  script.more = std::make_shared<StepReader>(play, name);
  // The first batch is loaded now, so the script has steps from the start like one that Parse
  // made; ScriptHost::HaveStep fetches the later ones.
  if (!script.more->Read(kBatchSteps, &script.steps, script.lastLine, error)) return std::nullopt;
  return script;
}

}  // namespace

// Lines are numbered from 1, blank and comment lines included. The last line needs no line break,
// and an empty text gives a script without steps, not an error.
std::optional<Script> Parse(std::string_view text, const std::string& name, std::string* error) {
  Script script;
  script.name = name;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::optional<Step> step;
    if (!ParseScriptLine(line, ++lineNo, name, &step, error)) return std::nullopt;
    if (step) script.steps.push_back(std::move(*step));
    if (end == text.size()) break;
  }
  if (!script.steps.empty()) script.lastLine = script.steps.back().line;
  script.relativeScreenshots =
      std::any_of(script.steps.begin(), script.steps.end(), RelativeScreenshot);
  return script;
}

// An unset or empty KV_TOUR selects the built-in text. A file of exactly 1048576 bytes is still
// read whole; one byte more is streamed. Either reader takes over the descriptor and closes it.
std::optional<Script> LoadTour(std::string_view builtin, const std::string& builtinName,
                               std::string* error) {
  const char* path = std::getenv("KV_TOUR");
  if (!path || !*path) return Parse(builtin, builtinName, error);
  std::string why;
  off_t size = 0;
  const int fd = OpenScriptFile(path, &size, &why);
  if (fd >= 0 && static_cast<std::uint64_t>(size) > kWholeFileBytes)
    return StreamScriptFile(fd, path, error);
  const std::optional<std::string> text = fd >= 0 ? ReadScriptFile(fd, &why) : std::nullopt;
  if (!text) {
    if (error) *error = "KV_TOUR=" + host::Printable(path) + ": cannot read the script: " + why;
    return std::nullopt;
  }
  return Parse(*text, path, error);
}

std::string OutputDirectory() {
  const char* dir = std::getenv("KV_TOUR_OUTPUT");
  return dir && *dir ? std::string(dir) : std::string(".");
}

std::string AbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec);
  // Without an absolute form the path is returned as it was given.
  if (ec) return path;
  // Only "." parts go: dropping "dir/.." would be wrong when dir is a link.
  fs::path out;
  for (const fs::path& part : whole)
    if (!part.empty() && part != ".") out /= part;
  return out.string();
}

bool PrepareOutputDirectory(const Script& script, const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  if (!script.relativeScreenshots) return true;
  std::string why;
  std::error_code ec;
  // An error here does not decide anything by itself; the checks below look at what is really
  // there, and ec only supplies the reason when there is no directory.
  fs::create_directories(dir, ec);
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    why = std::string("it is ") + KindOfFile(st.st_mode);
  } else if (!fs::is_directory(dir)) {
    // Checked before the tour starts, so a long run does not fail only at its first picture.
    why = ec ? ec.message() : "it cannot be made";
  } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    why = std::strerror(errno);
  }
  if (why.empty()) return true;
  if (error) {
    const char* set = std::getenv("KV_TOUR_OUTPUT");
    *error = set && *set ? "KV_TOUR_OUTPUT=" + host::Printable(set)
                         : "the current directory, " + host::Printable(AbsolutePath(dir)) + ",";
    *error += " is not a directory the tour can write its screenshots in (" + why + ")";
    if (!(set && *set)) *error += "; set KV_TOUR_OUTPUT to one";
  }
  return false;
}

ScriptHost::ScriptHost(Script script, std::string outputDir)
    : script_(std::move(script)), outputDir_(std::move(outputDir)) {}

// Ends the run. Only the first message is kept, since one fault can lead to further calls. next_
// moves past the steps instead of clearing them, because `step` may point into that vector and
// callers still hold references. The result is always true, meaning that WaitForInput has done
// something; ended_ makes its next call return false.
bool ScriptHost::Fail(const Step* step, const std::string& what) {
  if (error_.empty()) {
    error_ = host::Printable(
        script_.name + (step ? ":" + std::to_string(step->line) : std::string()) + ": " + what);
  }
  next_ = script_.steps.size();
  script_.more.reset();
  pending_.clear();
  ended_ = true;
  PostQuitMessage(kFailedExitCode);
  return true;
}

// Finds the window a point refers to and its rectangle on the screen: the client area for #focus
// and #ID, the whole window for #frame. Id 0 is the top window itself. Screen points must not come
// here, as they would be looked up by id. A null result means Fail has already been called.
HWND ScriptHost::Locate(const Step& step, const Point& p, RECT* area) {
  if (p.base == Point::Base::Focus) {
    HWND focus = GetFocus();
    if (!focus) return Fail(&step, "no window has the keyboard focus"), HWND();
    *area = ScreenClientRect(focus);
    return focus;
  }
  HWND top = TopWindow();
  if (!top) return Fail(&step, "no window is open"), HWND();
  if (p.base == Point::Base::Frame) {
    GetWindowRect(top, area);
    return top;
  }
  HWND target = p.id == 0 ? top : FindControl(top, p.id);
  if (!target)
    return Fail(&step, "the active window has no control " + std::to_string(p.id)), HWND();
  *area = ScreenClientRect(target);
  return target;
}

// Turns a point into screen coordinates using the windows as they are at this moment. For a client
// area from (50, 30) to (250, 130), the middle is (150, 80) and "-1 -1" is (249, 129).
bool ScriptHost::Resolve(const Step& step, const Point& p, POINT* out) {
  if (p.base == Point::Base::Screen) {
    *out = POINT{p.x, p.y};
    return true;
  }
  RECT r{};
  if (!Locate(step, p, &r)) return false;
  if (p.center) {
    *out = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  } else {
    *out = POINT{r.left + Along(p.x, r.Width()), r.top + Along(p.y, r.Height())};
  }
  return true;
}

// Device input is only queued in pending_, while the other steps act at once. That keeps the
// script's order, because WaitForInput calls this only when earlier events have all been
// delivered. *step.at is read unchecked where ParseLine refuses a step without a point.
bool ScriptHost::Run(const Step& step) {
  POINT pt{};
  auto move = [&](POINT p) { pending_.push_back(Raw{Raw::Kind::Move, p, 0, 0, false, 0, 0}); };
  auto button = [&](bool down) {
    pending_.push_back(Raw{Raw::Kind::Button, {}, step.button, 0, down, 0, 0});
  };
  auto key = [&](UINT vk, bool down) {
    pending_.push_back(Raw{Raw::Kind::Key, {}, 0, vk, down, 0, 0});
  };
  switch (step.op) {
    case Op::Move:
      if (!Resolve(step, *step.at, &pt)) return true;
      move(pt);
      return true;
    case Op::Press:
    case Op::Release:
      if (step.at) {
        if (!Resolve(step, *step.at, &pt)) return true;
        // A button event carries no position, so the move has to come first for the press to land
        // on the point.
        move(pt);
      }
      button(step.op == Op::Press);
      return true;
    case Op::Click:
      if (!Resolve(step, *step.at, &pt)) return true;
      move(pt);
      button(true);
      button(false);
      return true;
    case Op::Key:
      for (const Stroke& s : step.keys) {
        if (s.shift) key(VK_SHIFT, true);
        if (s.ctrl) key(VK_CONTROL, true);
        if (s.alt) key(VK_MENU, true);
        key(s.vk, true);
        key(s.vk, false);
        // Modifiers are let go in reverse order: "ctrl+a" queues Ctrl down, A down, A up, Ctrl up.
        // The key goes up while its modifiers are still held.
        if (s.alt) key(VK_MENU, false);
        if (s.ctrl) key(VK_CONTROL, false);
        if (s.shift) key(VK_SHIFT, false);
      }
      return true;
    case Op::KeyDown:
    case Op::KeyUp:
      key(step.keys[0].vk, step.op == Op::KeyDown);
      return true;
    case Op::Scroll:
      pending_.push_back(Raw{Raw::Kind::Wheel, {}, 0, 0, false, 0, step.notches});
      return true;
    case Op::HostText:
      input::SetTextFromHost(step.on);
      return true;
    case Op::Clipboard:
      clipboard::SetText(step.text);
      return true;
    case Op::Type:
      for (char c : step.text) {
        // Sent byte by byte; the cast keeps a byte such as 0xE9 at 233 instead of a negative
        // number.
        pending_.push_back(Raw{Raw::Kind::Char, {}, 0, 0, false, static_cast<unsigned char>(c), 0});
      }
      return true;
    case Op::Wheel:
      if (!Resolve(step, *step.at, &pt)) return true;
      move(pt);
      // One event per notch: "wheel 10 20 -2" queues a move and then two events of -120.
      for (int n = 0; n < std::abs(step.notches); ++n) {
        const int delta = step.notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
        pending_.push_back(Raw{Raw::Kind::Wheel, {}, 0, 0, false, 0, delta});
      }
      return true;
    case Op::Text: {
      RECT unused{};
      HWND control = Locate(step, *step.at, &unused);
      if (!control) return true;
      // The extra character is room for the terminator GetWindowText writes; the string is then
      // cut to the length it reports as copied.
      std::string text(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, '\0');
      text.resize(static_cast<std::size_t>(
          GetWindowText(control, text.data(), static_cast<int>(text.size()))));
      ClearProgress();
      std::printf("text %s: %s\n", step.text.c_str(), text.c_str());
      std::fflush(stdout);
      return true;
    }
    case Op::Wait:
      return true;  // handled by WaitForInput
    case Op::Screenshot: {
      namespace fs = std::filesystem;
      fs::path path(step.text);
      if (path.is_relative()) path = fs::path(outputDir_) / path;
      std::error_code ec;
      // A name like "menus/open.png" gets its directory here. A failure is not reported at this
      // point; writing the picture then fails and gives the reason.
      if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
      path = AbsolutePath(path.string());
      const Surface& screen = ScreenSurface();
      RECT area{0, 0, screen.width, screen.height};
      if (step.windowOnly) {
        // Goes to the end of the owners, so with a drop-down open the picture covers the dialog's
        // rectangle and not just that of the pop-up.
        HWND dialog = DialogWindow();
        if (!dialog) return Fail(&step, "no window is open to take a picture of");
        GetWindowRect(dialog, &area);
      }
      std::string why;
      if (!WritePng(screen, area, path.string(), &why)) {
        return Fail(&step, "cannot write " + path.string() + (why.empty() ? "" : ": " + why));
      }
      shots_.push_back(path.string());
      if (verbose_) {
        ClearProgress();
        std::printf("screenshot: %s\n", path.string().c_str());
        std::fflush(stdout);
      }
      return true;
    }
    case Op::Close: {
      HWND dialog = DialogWindow();
      if (!dialog) return Fail(&step, "no window is open to close");
      // Posted, not sent: the program handles it from its own message loop after this call has
      // returned.
      PostMessage(dialog, WM_CLOSE, 0, 0);
      return true;
    }
  }
  return true;
}

// Each call does one piece of work: an event, part of a wait, or a step along with the first event
// it queued. It returns false only once the run has failed and ended.
bool ScriptHost::WaitForInput(int timeoutMs) {
  if (ended_) return false;
  // HaveStep may itself have failed on a changed file; this second Fail then leaves the earlier
  // message in place.
  if (pending_.empty() && !HaveStep()) {
    // The loop asks for more input although the script is over.
    Fail(nullptr, "the script ended but the program is still running");
    return true;
  }
  if (!pending_.empty()) {
    // One device event at a time, each handled before the next, as from a
    // person's hands (key states are those of the moment).
    const Raw raw = pending_.front();
    // The event is copied and removed before it is delivered, so a handler that asks for input in
    // a nested loop gets the next event and not this one again.
    pending_.pop_front();
    switch (raw.kind) {
      case Raw::Kind::Move:
        input::PointerMove(raw.pt);
        break;
      case Raw::Kind::Button:
        input::Button(raw.button, raw.down);
        break;
      case Raw::Kind::Key:
        input::Key(raw.vk, raw.down);
        break;
      case Raw::Kind::Char:
        input::Char(raw.ch);
        break;
      case Raw::Kind::Wheel:
        input::Wheel(raw.delta);
        break;
    }
    return true;
  }
  const Step& step = script_.steps[next_];
  if (progress_) ShowProgress(step);
  if (step.op == Op::Wait) {
    if (clock::IsVirtual()) {
      // Virtual time moves only when told to; timers fire in order on the way.
      ++next_;
      clock::Advance(static_cast<DWORD>(step.ms));
      return true;
    }
    // The end is fixed on the first call and kept in waiting_ and waitUntil_, so a wait served in
    // many slices does not start over each time.
    if (!waiting_) waiting_ = true, waitUntil_ = clock::Now() + static_cast<DWORD>(step.ms);
    // The signed 32-bit difference stays right when the tick count wraps: at 0xFFFFFFF0 a wait of
    // 32 ms ends at 0x10, and 32 are left.
    const auto left = static_cast<std::int32_t>(waitUntil_ - clock::Now());
    if (left <= 0) {
      waiting_ = false;
      ++next_;
      return true;
    }
    // Sleeps no longer than the caller allows; a negative timeout sets no limit. With 500 ms left
    // and a timeout of 16 it sleeps 16 and returns without moving on, so the loop can do its other
    // work.
    const int slice = timeoutMs >= 0 && timeoutMs < left ? timeoutMs : left;
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    return true;
  }
  // Must come before Run: a failing step sets next_ to the end, and the call must leave it there.
  ++next_;
  Run(step);
  // A step that queued events delivers the first of them in the same call. It goes no deeper,
  // since a filled queue is served before any step is taken.
  if (!pending_.empty()) return WaitForInput(timeoutMs);
  return true;
}

// Makes script_.steps[next_] valid, loading the next batch when the current one is used up. That
// replaces the vector's contents, so no reference to a Step may be held across this call.
bool ScriptHost::HaveStep() {
  if (next_ < script_.steps.size()) return true;
  if (!script_.more || script_.more->Finished(script_.lastLine)) return false;
  script_.steps.clear();
  next_ = 0;
  std::string why;
  if (!script_.more->Read(kBatchSteps, &script_.steps, script_.lastLine, &why)) {
    // Checked before the run: only a file changed under it gets here.
    if (error_.empty()) error_ = why;
    Fail(nullptr, why);
    return false;
  }
  // A file cut short since it was checked gives an empty batch without an error, which counts as
  // the end of the script.
  return !script_.steps.empty();
}

void ScriptHost::ClearProgress() {
  // The progress line is the terminal's last line: a line of the script's
  // own output replaces it, and the next progress line comes below.
  if (!progressShown_) return;
  // Goes back to the start of the terminal line and erases it. It is flushed at once because what
  // follows goes to stdout, a separate stream.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

// Asks about the step at next_, so it must be called before next_ moves on, as WaitForInput does
// through ShowProgress.
bool ScriptHost::LastStep() const {
  return next_ + 1 >= script_.steps.size() &&
         (!script_.more || script_.more->Finished(script_.lastLine));
}

// Looks without loading, unlike HaveStep: between two batches of a long file the current steps are
// used up, yet the reader is not finished and the script is not done.
bool ScriptHost::Done() const {
  return next_ >= script_.steps.size() && pending_.empty() &&
         (!script_.more || script_.more->Finished(script_.lastLine));
}

void ScriptHost::ShowProgress(const Step& step) {
  using namespace std::chrono;
  // Measured in real time, not by the program's clock, which may be virtual and jump ahead at each
  // wait.
  const long long now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  if (progressStart_ < 0) progressStart_ = now;
  const bool final = LastStep();
  // Short runs stay quiet; a long one says where it is twice a second, and
  // a line it started is finished at the last step.
  if (!(final && progressLast_ > 0) && (now - progressStart_ < 3000 || now - progressLast_ < 500))
    return;
  progressLast_ = now;
  std::fprintf(stderr, "\r%s: line %d of %d%s", script_.name.c_str(), step.line, script_.lastLine,
               final ? "\n" : "");
  // The last line ends with a line break and so stays on the terminal; ClearProgress must not
  // erase the line below it.
  progressShown_ = !final;
  std::fflush(stderr);
}

}  // namespace platform::script
