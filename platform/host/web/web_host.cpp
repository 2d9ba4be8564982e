// The web host. The only file of the platform that knows the browser; only
// the web build (web/CMakeLists.txt) compiles it.
#ifdef __EMSCRIPTEN__
#include "platform/host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/clipboard.h"
#include "platform/controls/edit.h"
#include "platform/controls/frame.h"
#include "platform/cp1252.h"
#include "platform/host/web/aria_mirror.h"
#include "platform/win/winapi.h"

namespace platform::web {

namespace {

// ---- The page's side ---------------------------------------------------------
// The canvas keeps the screen's own size; CSS shows it at a whole number of
// device pixels per screen pixel, the largest that fits the page.
// The page's side, in JavaScript: kept as written.
// clang-format off
EM_JS(void, kv_js_setup, (const char* selector, int w, int h, int mostPasted), {
  const canvas = document.querySelector(UTF8ToString(selector));
  Module.kvCanvas = canvas;
  Module.kvHeapBytes = () => HEAP8.length;  // for the page's tests
  canvas.width = w;
  canvas.height = h;
  canvas.style.imageRendering = "pixelated";
  canvas.tabIndex = 0;
  Module.kvContext = canvas.getContext("2d", {alpha: false});
  Module.kvScale = 1;
  const fit = () => {
    const dpr = window.devicePixelRatio || 1;
    const room = canvas.parentElement || document.body;
    const availW = Math.max(w, (room.clientWidth || window.innerWidth)) * dpr;
    const availH = Math.max(h, window.innerHeight - canvas.getBoundingClientRect().top) * dpr;
    let s = Math.max(1, Math.round(dpr));
    while (s > 1 && (w * s > availW || h * s > availH)) --s;
    Module.kvScale = s;
    canvas.style.width = (w * s / dpr) + "px";
    canvas.style.height = (h * s / dpr) + "px";
  };
  fit();
  window.addEventListener("resize", fit);
  // A change of devicePixelRatio (zoom, another monitor) refits too.
  const watch = () => {
    const mq = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    mq.addEventListener("change", () => { fit(); watch(); }, {once: true});
  };
  watch();
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  canvas.addEventListener("mousedown", () => canvas.focus());
  document.addEventListener("paste", (e) => {
    let text = (e.clipboardData && e.clipboardData.getData("text/plain")) || "";
    e.preventDefault();
    // No edit takes more than this: the rest is cut before anything is
    // copied, so a paste of any size costs what the edit keeps.
    if (text.length > mostPasted) text = text.slice(0, mostPasted);
    // Called straight, not through ccall: while the program waits, ccall
    // would take the call for one that suspends and answer only at its end.
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    if (!p) return;  // no memory for it: nothing is pasted
    stringToUTF8(text, p, n);
    _kv_web_paste(p);
    _free(p);
  });
  // For the page and its tests: what the program shows, by control id.
  Module.kvControlText = (id) => UTF8ToString(_kv_web_control_text(id));
  Module.kvFocusText = () => UTF8ToString(_kv_web_focus_text());
  Module.kvWindowRect = (id) => {
    const r = UTF8ToString(_kv_web_window_rect(id));
    return r ? r.split(",").map(Number) : null;
  };
  canvas.focus();
});

EM_JS(int, kv_js_scale, (), { return Module.kvScale || 1; });

EM_JS(void, kv_js_put, (const void* pixels, int x, int y, int w, int h), {
  const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
  Module.kvContext.putImageData(new ImageData(data, w, h), x, y);
});

// Client coordinates to screen pixels (the canvas may be scaled by CSS).
EM_JS(void, kv_js_to_screen, (double cx, double cy, int w, int h, int* out), {
  const r = Module.kvCanvas.getBoundingClientRect();
  HEAP32[out >> 2] = Math.floor((cx - r.left) * w / (r.width || w));
  HEAP32[(out >> 2) + 1] = Math.floor((cy - r.top) * h / (r.height || h));
});

// Resolves when input came (kv_js_wake) or after timeoutMs (-1: never).
EM_ASYNC_JS(void, kv_js_wait, (int timeoutMs), {
  await new Promise((resolve) => {
    let timer = 0;
    Module.kvWake = () => { Module.kvWake = null; if (timer) clearTimeout(timer); resolve(); };
    if (timeoutMs >= 0) timer = setTimeout(Module.kvWake, timeoutMs);
  });
});

EM_JS(void, kv_js_wake, (), {
  if (Module.kvWake) Module.kvWake();
});

EM_JS(void, kv_js_first_frame, (), {
  Module.kvFirstFrameMs = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame(Module.kvFirstFrameMs);
});

EM_JS(void, kv_js_beep, (double freq), {
  Module.kvBeeps = (Module.kvBeeps || 0) + 1;
  try {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    const ac = Module.kvAudio || (Module.kvAudio = new AC());
    if (ac.state === "suspended") ac.resume();
    const osc = ac.createOscillator();
    const gain = ac.createGain();
    osc.type = "square";
    osc.frequency.value = freq;
    const t = ac.currentTime;
    gain.gain.setValueAtTime(0.08, t);
    gain.gain.setValueAtTime(0.08, t + 0.11);
    gain.gain.linearRampToValueAtTime(0, t + 0.12);
    osc.connect(gain).connect(ac.destination);
    osc.start(t);
    osc.stop(t + 0.12);
  } catch (e) {
  }
});

EM_JS(void, kv_js_cursor, (const char* css), {
  Module.kvCanvas.style.cursor = UTF8ToString(css);
});

EM_JS(void, kv_js_title, (const char* text), {
  document.title = UTF8ToString(text);
});

EM_JS(void, kv_js_copy, (const char* text), {
  const s = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(s).catch(() => {});
});
// clang-format on

// ---- Input ----------------------------------------------------------------------
// Browser key codes (KeyboardEvent.code: the key's place, not its character).
UINT VirtualKey(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<UINT>(code[3]);
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<UINT>(code[5]);
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
    return VK_NUMPAD0 + static_cast<UINT>(code[6] - '0');
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (n >= 1 && n <= 12) return VK_F1 + static_cast<UINT>(n - 1);
    return 0;
  }
  static constexpr struct {
    std::string_view code;
    UINT vk;
  } kKeys[] = {
      {"ArrowLeft", VK_LEFT},
      {"ArrowRight", VK_RIGHT},
      {"ArrowUp", VK_UP},
      {"ArrowDown", VK_DOWN},
      {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT},
      {"Home", VK_HOME},
      {"End", VK_END},
      {"Insert", VK_INSERT},
      {"Delete", VK_DELETE},
      {"Tab", VK_TAB},
      {"Enter", VK_RETURN},
      {"NumpadEnter", VK_RETURN},
      {"Escape", VK_ESCAPE},
      {"Backspace", VK_BACK},
      {"Space", VK_SPACE},
      {"ShiftLeft", VK_SHIFT},
      {"ShiftRight", VK_SHIFT},
      {"ControlLeft", VK_CONTROL},
      {"ControlRight", VK_CONTROL},
      {"AltLeft", VK_MENU},
      {"Semicolon", VK_OEM_1},
      {"Equal", VK_OEM_PLUS},
      {"Comma", VK_OEM_COMMA},
      {"Minus", VK_OEM_MINUS},
      {"Period", VK_OEM_PERIOD},
      {"Slash", VK_OEM_2},
      {"Backquote", VK_OEM_3},
      {"BracketLeft", VK_OEM_4},
      {"Backslash", VK_OEM_5},
      {"BracketRight", VK_OEM_6},
      {"Quote", VK_OEM_7},
      {"NumpadAdd", VK_ADD},
      {"NumpadSubtract", VK_SUBTRACT},
      {"NumpadMultiply", VK_MULTIPLY},
      {"NumpadDivide", VK_DIVIDE},
      {"NumpadDecimal", VK_DECIMAL},
      {"Pause", VK_PAUSE},
      {"CapsLock", VK_CAPITAL},
      {"NumLock", VK_NUMLOCK},
      {"ScrollLock", VK_SCROLL},
  };
  // The right Alt is AltGr on many layouts: it types, it opens no menu.
  for (const auto& k : kKeys)
    if (k.code == code) return k.vk;
  return 0;
}

// One code point of UTF-8 as the platform's character, when `key` is exactly one.
std::optional<unsigned char> OneCharacter(const char* key) {
  const std::string_view k = key;
  if (k.empty()) return std::nullopt;
  const std::string s = platform::cp1252::FromUtf8(k);
  const auto lead = static_cast<unsigned char>(k[0]);
  const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (len != k.size() || s.size() != 1) return std::nullopt;
  return static_cast<unsigned char>(s[0]);
}

struct Event {
  enum Kind { Move, Button, Key, Char, Wheel, ReleaseKeys } kind;
  int a = 0;  // x, button, vk, character, wheel delta
  int b = 0;  // y, down
};

struct State {
  std::deque<Event> events;
  std::string clipboard;
  bool haveClipboard = false;
  std::set<UINT> keysDown;
  bool pastePending = false;  // Ctrl+V went by: its key goes in with the paste event's text
  double wheelRest = 0;
  POINT lastPointer{-100000, -100000};
  int w = 0, h = 0;
};
State g;
Stats g_stats;

void Post(Event e) {
  g.events.push_back(e);
  kv_js_wake();
}

void PointerAt(double clientX, double clientY) {
  int p[2];
  kv_js_to_screen(clientX, clientY, g.w, g.h, p);
  if (p[0] == g.lastPointer.x && p[1] == g.lastPointer.y) return;
  g.lastPointer = {p[0], p[1]};
  Post({Event::Move, p[0], p[1]});
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  PointerAt(double(e->clientX), double(e->clientY));
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const int b = e->button == 0   ? platform::input::kLeft
                : e->button == 2 ? platform::input::kRight
                : e->button == 1 ? platform::input::kMiddle
                                 : -1;
  if (b < 0) return EM_FALSE;
  static int held = 0;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  // A release outside the canvas ends a press that began on it; others are not ours.
  if (!down && !(held & (1 << b))) return EM_FALSE;
  held = down ? (held | (1 << b)) : (held & ~(1 << b));
  Post({Event::Button, b, down ? 1 : 0});
  return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  PointerAt(double(e->mouse.clientX), double(e->mouse.clientY));
  // A notch is about 100 pixels or 3 lines; a touchpad sends parts of one.
  const double notches = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / 100.0
                         : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0
                                                          : e->deltaY;
  g.wheelRest -= notches * WHEEL_DELTA;  // the page's y grows towards the user
  const int delta = static_cast<int>(g.wheelRest);
  g.wheelRest -= delta;
  if (delta != 0) Post({Event::Wheel, delta, 0});
  return EM_TRUE;
}

// Keys the browser keeps for itself: reload, the developer tools, zoom, tabs.
bool BrowserKey(const EmscriptenKeyboardEvent* e, UINT vk) {
  if (vk == VK_F5 || vk == VK_F11 || vk == VK_F12) return true;
  if (!(e->ctrlKey || e->metaKey)) return false;
  return vk == 'R' || vk == 'W' || vk == 'T' || vk == 'N' || vk == 'L' || vk == 'I' ||
         vk == VK_OEM_PLUS || vk == VK_OEM_MINUS || vk == '0' || vk == VK_ADD || vk == VK_SUBTRACT;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const UINT vk = VirtualKey(e->code);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (vk && BrowserKey(e, vk)) return EM_FALSE;
  // Ctrl+V: the browser sends its text in a paste event, but only when the
  // key's default action runs; the key goes in with it (OnPaste).
  if (down && vk == 'V' && (e->ctrlKey || e->metaKey) && !e->altKey) {
    g.pastePending = true;
    return EM_FALSE;
  }
  // Copy and cut go on to the browser as well, which then may take the text.
  const bool passOn = (e->ctrlKey || e->metaKey) && (vk == 'C' || vk == 'X');
  if (vk) {
    if (down)
      g.keysDown.insert(vk);
    else
      g.keysDown.erase(vk);
    Post({Event::Key, static_cast<int>(vk), down ? 1 : 0});
  }
  // Typed text: one character, not an Alt or Ctrl combination (AltGr, which
  // some browsers report as Ctrl+Alt, types).
  if (down && !e->metaKey && (e->ctrlKey == e->altKey))
    if (auto c = OneCharacter(e->key); c && *c >= 0x20) Post({Event::Char, *c, 0});
  return passOn ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  Post({Event::ReleaseKeys});
  return EM_FALSE;
}

void SetDesktopClipboard(const std::string& text) {
  g.clipboard = text;
  g.haveClipboard = true;
  kv_js_copy(platform::cp1252::ToUtf8(text).c_str());
}

std::optional<std::string> DesktopClipboard() {
  if (!g.haveClipboard) return std::nullopt;
  return g.clipboard;
}

BOOL CollectTopLevel(HWND h, LPARAM lp) {
  auto* v = reinterpret_cast<std::vector<HWND>*>(lp);
  if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER)) v->push_back(h);
  return TRUE;
}

HWND MainWindow() {
  HWND active = GetActiveWindow();
  if (active && !GetWindow(active, GW_OWNER)) return active;
  std::vector<HWND> tops;
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
  return tops.empty() ? HWND() : tops.front();
}

std::string TextOf(HWND h) {
  char buf[512] = "";
  if (h) GetWindowText(h, buf, sizeof buf);
  return platform::cp1252::ToUtf8(buf);
}

class WebHost : public platform::Host {
 public:
  explicit WebHost(const char* selector) {
    const SIZE scr = platform::ScreenSize();
    g = State{};
    g.w = scr.cx;
    g.h = scr.cy;
    kv_js_setup(selector, g.w, g.h, static_cast<int>(platform::controls::kEditMostText));
    buffer_.assign(std::size_t(g.w) * g.h, 0);
    const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(selector, nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(doc, nullptr, EM_FALSE, &OnMouse);
    emscripten_set_mousemove_callback(doc, nullptr, EM_FALSE, &OnMouse);
    emscripten_set_wheel_callback(selector, nullptr, EM_TRUE, &OnWheel);
    emscripten_set_keydown_callback(win, nullptr, EM_TRUE, &OnKey);
    emscripten_set_keyup_callback(win, nullptr, EM_TRUE, &OnKey);
    emscripten_set_blur_callback(win, nullptr, EM_FALSE, &OnBlur);
    platform::input::SetTextFromHost(true);
    platform::clipboard::SetHostClipboard({&SetDesktopClipboard, &DesktopClipboard});
    g_stats = Stats{};
    g_stats.scale = kv_js_scale();
    platform::ScreenSurface().MarkDirty(RECT{0, 0, g.w, g.h});
  }

  ~WebHost() override {
    const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mouseup_callback(doc, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(doc, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(win, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(win, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(win, nullptr, EM_FALSE, nullptr);
    platform::clipboard::SetHostClipboard({});
    platform::input::SetTextFromHost(false);
  }

  void Present(const Surface& screen, const RECT& dirty) override {
    const RECT r{std::max(dirty.left, 0), std::max(dirty.top, 0),
                 std::min({dirty.right, g.w, screen.width}),
                 std::min({dirty.bottom, g.h, screen.height})};
    if (r.right > r.left && r.bottom > r.top) {
      const int rw = r.right - r.left, rh = r.bottom - r.top;
      // 0x00BBGGRR in memory is R, G, B, 0: ImageData's order once alpha is set.
      for (int y = r.top; y < r.bottom; ++y) {
        const COLORREF* src = &screen.pixels[std::size_t(y) * screen.width + r.left];
        std::uint32_t* dst = &buffer_[std::size_t(y - r.top) * rw];
        for (int x = 0; x < rw; ++x) dst[x] = src[x] | 0xFF000000u;
      }
      kv_js_put(buffer_.data(), r.left, r.top, rw, rh);
      g_stats.uploadedPixels += std::uint64_t(rw) * rh;
    }
    ++g_stats.presents;
    const std::string title = TextOf(MainWindow());
    if (title != title_) {
      title_ = title;
      kv_js_title(title_.empty() ? "Korvel controls" : title_.c_str());
    }
  }

  bool WaitForInput(int timeoutMs) override {
    if (!firstFrame_) {
      firstFrame_ = true;
      kv_js_first_frame();
      StartAriaMirror();  // after the first frame: it costs the start nothing
    }
    UpdateAriaMirror();
    if (g.events.empty()) kv_js_wait(timeoutMs);
    // Input is routed when it is posted, so a press or key goes in only after
    // the loop has dispatched what came before it (a press that opens a menu
    // has taken the capture by then); pointer moves go in together.
    while (!g.events.empty()) {
      const Event e = g.events.front();
      g.events.pop_front();
      if (Deliver(e)) break;
    }
    return true;
  }

  void Beep(UINT type) override {
    ++g_stats.beeps;
    kv_js_beep(type == MB_ICONEXCLAMATION ? 880.0 : type == MB_ICONHAND ? 440.0 : 660.0);
  }

  void SetCursorShape(HCURSOR cursor) override {
    const char* css = "default";
    switch (cursor.value) {
      case 32513:
        css = "text";
        break;
      case 32514:
        css = "wait";
        break;
      case 32515:
        css = "crosshair";
        break;
      case 32640:
        css = "move";
        break;
      case 32642:
        css = "nwse-resize";
        break;
      case 32643:
        css = "nesw-resize";
        break;
      case 32644:
        css = "ew-resize";
        break;
      case 32645:
        css = "ns-resize";
        break;
      default:
        break;
    }
    if (css != cursor_) kv_js_cursor(css);
    cursor_ = css;
  }

 private:
  // True when the event was a button, a key or text: the loop runs before the next.
  static bool Deliver(const Event& e) {
    switch (e.kind) {
      case Event::Move:
        platform::input::PointerMove(POINT{e.a, e.b});
        return false;
      case Event::Button:
        platform::input::Button(e.a, e.b != 0);
        return true;
      case Event::Key:
        platform::input::Key(static_cast<UINT>(e.a), e.b != 0);
        return true;
      case Event::Char:
        platform::input::Char(static_cast<unsigned char>(e.a));
        return true;
      case Event::Wheel:
        platform::input::Wheel(e.a);
        return true;
      case Event::ReleaseKeys:
        // Keys held when the page lost the keyboard would stay down for good.
        platform::frame::ForgetAltKey();
        for (UINT vk : std::set<UINT>(g.keysDown)) platform::input::Key(vk, false);
        for (UINT vk : {VK_MENU, VK_SHIFT, VK_CONTROL})
          if (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) platform::input::Key(vk, false);
        g.keysDown.clear();
        g.pastePending = false;
        platform::frame::ForgetAltKey();
        return true;
    }
    return false;
  }

  std::vector<std::uint32_t> buffer_;
  std::string title_;
  const char* cursor_ = "default";
  bool firstFrame_ = false;
};

}  // namespace

std::unique_ptr<platform::Host> CreateHost(const char* selector) {
  return std::make_unique<WebHost>(selector);
}

Stats CurrentStats() {
  return g_stats;
}

}  // namespace platform::web

using platform::web::Event;
using platform::web::g;
using platform::web::Post;

// Called by the page.
extern "C" {

// The text of a paste event: it becomes the clipboard, and the Ctrl+V that
// brought it (or, pasted from the browser's menu, a whole Ctrl+V) goes in.
EMSCRIPTEN_KEEPALIVE void kv_web_paste(const char* utf8) {
  g.clipboard = platform::cp1252::FromUtf8Text(utf8 ? utf8 : "");
  g.haveClipboard = true;
  if (g.pastePending) {
    g.pastePending = false;
    g.keysDown.insert('V');
    Post({Event::Key, 'V', 1});
    return;
  }
  Post({Event::Key, VK_CONTROL, 1});
  Post({Event::Key, 'V', 1});
  Post({Event::Key, 'V', 0});
  Post({Event::Key, VK_CONTROL, 0});
}

// The window text of control `id` of the program's main window (0: the
// window itself), as UTF-8; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kv_web_control_text(int id) {
  static std::string text;
  const HWND main = platform::web::MainWindow();
  text = platform::web::TextOf(id ? GetDlgItem(main, id) : main);
  return text.c_str();
}

// The text of the window with the keyboard focus.
EMSCRIPTEN_KEEPALIVE const char* kv_web_focus_text() {
  static std::string text;
  text = platform::web::TextOf(GetFocus());
  return text.c_str();
}

// "left,top,right,bottom" on the screen of control `id` of the main window
// (0: the window itself; -1: the window with the focus); empty if none.
EMSCRIPTEN_KEEPALIVE const char* kv_web_window_rect(int id) {
  static std::string text;
  const HWND main = platform::web::MainWindow();
  const HWND h = id == -1 ? GetFocus() : id ? GetDlgItem(main, id) : main;
  RECT r{};
  text.clear();
  if (!h || !IsWindow(h)) return "";
  GetWindowRect(h, &r);
  text = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
  return text.c_str();
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
