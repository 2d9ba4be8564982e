// The SDL2 display host. The only file of the platform that knows SDL.
#include "platform/host/sdl/sdl_host.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/controls/clipboard.h"
#include "platform/controls/frame.h"
#include "platform/cp1252.h"
#include "platform/host/sdl/desktop.h"
#include "platform/host/sdl/sdl_api.h"
#include "platform/host/select.h"
#include "platform/host/x11/x11_host.h"
#include "platform/win/winapi.h"

namespace platform::sdl {

namespace {

Stats g_stats;               // of the host open now
const Api* g_sdl = nullptr;  // loaded by CreateHost before anything calls it

const Api& Sdl() {
  return *g_sdl;
}

// KV_DEBUG lets SDL and the sound library speak on stderr; without it the
// program's stderr holds only the program's own lines.
bool Debugging() {
  const char* d = std::getenv("KV_DEBUG");
  return d && *d && *d != '0';
}

void Discard(void*, int, SDL_LogPriority, const char*) {}

// Without XDG_RUNTIME_DIR the display and sound libraries complain on stderr
// (Wayland's client library when SDL probes it) or look in places that are
// not the user's. While SDL starts a subsystem, a private empty one makes
// them find no server, quietly; it goes as soon as they have looked, so a
// program that is killed leaves nothing behind.
class QuietRuntimeDir {
 public:
  QuietRuntimeDir() {
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-runtime-XXXXXX";
    if (!mkdtemp(pattern.data())) return;  // mode 0700, as the variable asks
    dir_ = pattern;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  ~QuietRuntimeDir() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    unsetenv("XDG_RUNTIME_DIR");
  }
  QuietRuntimeDir(const QuietRuntimeDir&) = delete;
  QuietRuntimeDir& operator=(const QuietRuntimeDir&) = delete;

 private:
  std::string dir_;
};

// With no session bus named (no DBUS_SESSION_BUS_ADDRESS, no socket in the
// runtime directory) D-Bus would run dbus-launch to find or start one while
// SDL starts (its input-method support asks for the bus): a process search
// and a fork at every start, and a bus daemon the user never asked for.
// While SDL starts, the bus is named where there is none, so the search
// fails at once; SDL does not ask again.
class NoBusAutolaunch {
 public:
  NoBusAutolaunch() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const std::string socket = std::string(run && *run ? run : "/nonexistent") + "/bus";
    if (access(socket.c_str(), F_OK) == 0) return;  // D-Bus finds it there itself
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    set_ = true;
  }
  ~NoBusAutolaunch() {
    if (set_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  NoBusAutolaunch(const NoBusAutolaunch&) = delete;
  NoBusAutolaunch& operator=(const NoBusAutolaunch&) = delete;

 private:
  bool set_ = false;
};

// ALSA reports every step of a failed device search on stderr through its
// error handler; a machine without a sound card is no error of the program.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&QuietAlsa);
  // The library stays loaded: SDL uses it from now on.
}

// The X server went away under the window (a crash, a lost remote session).
// Xlib would print its own lines and call exit, whose handlers tear the host
// down and wait on the dead connection forever; instead the program ends
// at once, saying so in one line.
int DisplayWentAway(void*) {
  const std::string line = std::string(program_invocation_short_name) + ": the display went away\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing more to tell anyone.
  }
  _exit(kDisplayLostExitCode);
}

// SDL loads Xlib itself; the handler goes into that same library.
void* Xlib() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  return x11 ? x11 : dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
}

void WatchXConnection() {
  void* x11 = Xlib();
  if (!x11) return;
  using IOHandler = int (*)(void*);
  using SetIOHandler = IOHandler (*)(IOHandler);
  if (auto set = reinterpret_cast<SetIOHandler>(dlsym(x11, "XSetIOErrorHandler")))
    set(&DisplayWentAway);
}

// The head of Xlib's error event, as its ABI lays it out.
struct XErrorHead {
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using XErrorHandler = int (*)(void*, XErrorHead*);
XErrorHandler g_xlibErrorHandler = nullptr;

// SDL wakes its own wait by sending an event to the window over a second
// connection; when that event reaches the server after the window is gone
// (the program closing at the moment a key came in), the error surfaces as
// SDL closes that connection, and Xlib's handler would end the program
// with exit code 1 and a page on stderr. Such an event had nobody left to
// wake; every other error goes on to Xlib's handler.
int LateWakeUp(void* display, XErrorHead* e) {
  constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
  if (e->errorCode == kBadWindow && e->requestCode == kSendEvent) return 0;
  return g_xlibErrorHandler ? g_xlibErrorHandler(display, e) : 0;
}

// Before SDL starts on X: SDL restores the handler it found when it shuts
// its X connections, so the one set here is in place at that moment.
void ForgiveLateWakeUps() {
  void* x11 = Xlib();
  if (!x11) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"))) {
    const XErrorHandler before = set(&LateWakeUp);
    if (before != &LateWakeUp) g_xlibErrorHandler = before;
  }
}

// SDL_VIDEODRIVER is one driver or a list that SDL tries in turn.
bool MayUseX11(const char* drivers) {
  if (!drivers || !*drivers) return true;
  const std::string_view list(drivers);
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (list.substr(at, comma - at) == "x11") return true;
    at = comma + 1;
  }
  return false;
}

UINT VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
      return VK_MENU;  // the right Alt is AltGr on many layouts: it types
    case SDLK_SEMICOLON:
      return VK_OEM_1;
    case SDLK_EQUALS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_MINUS:
      return VK_OEM_MINUS;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_SLASH:
      return VK_OEM_2;
    case SDLK_BACKQUOTE:
      return VK_OEM_3;
    case SDLK_LEFTBRACKET:
      return VK_OEM_4;
    case SDLK_BACKSLASH:
      return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
      return VK_OEM_6;
    case SDLK_QUOTE:
      return VK_OEM_7;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    default:
      return 0;
  }
}

void SetDesktopClipboard(const std::string& text) {
  Sdl().SetClipboardText(platform::cp1252::ToUtf8(text).c_str());
}

std::optional<std::string> DesktopClipboard() {
  if (!Sdl().HasClipboardText()) return std::nullopt;
  char* t = Sdl().GetClipboardText();
  if (!t) return std::nullopt;
  std::string s = platform::cp1252::FromUtf8Text(t);
  Sdl().free(t);
  return s;
}

class SdlHost : public platform::Host {
 public:
  ~SdlHost() override {
    platform::clipboard::SetHostClipboard({});
    platform::input::SetTextFromHost(false);
    for (auto& [id, c] : cursors_) Sdl().FreeCursor(c);
    if (audio_) Sdl().CloseAudioDevice(audio_);
    if (window_) Sdl().DestroyWindow(window_);
    Sdl().Quit();
    g_stats = Stats{};
  }

  bool Open(std::string* error) {
    Sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A dialog program has no business keeping the screen saver away (SDL's
    // default, for games); asking for that over D-Bus also cost the start a
    // session-bus connection, or a search for dbus-launch without one.
    Sdl().SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
    // The screen is small and changes in small parts: the window's own
    // surface (shared memory on X) takes just the changed rectangles and
    // starts several times faster and lighter than a GPU context. The
    // environment still chooses (default priority).
    Sdl().SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // With only an X display named, go straight to it.
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (x && *x && !(wl && *wl) && !(chosen && *chosen)) Sdl().SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (x && *x && MayUseX11(chosen)) ForgiveLateWakeUps();
    // The display the user named, for the messages.
    const std::string named = x && *x     ? "DISPLAY=" + platform::host::Printable(x)
                              : wl && *wl ? "WAYLAND_DISPLAY=" + platform::host::Printable(wl)
                                          : std::string("no DISPLAY or WAYLAND_DISPLAY set");
    if (!Debugging()) Sdl().LogSetOutputFunction(&Discard, nullptr);
    {
      const QuietRuntimeDir quiet;
      const NoBusAutolaunch noLaunch;
      if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(error, ("SDL2 cannot open a display (" + named + "): ").c_str());
    }
    // SDL falls back to drivers that draw nowhere; those are no display.
    const char* driver = Sdl().GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
      if (error)
        *error = "SDL2 found no display to open (" + named + "; only its " + driver + " driver)";
      return false;
    }
    if (driver && std::strcmp(driver, "x11") == 0) WatchXConnection();
    const SIZE scr = platform::ScreenSize();
    w_ = scr.cx;
    h_ = scr.cy;
    scale_ = ChooseScale();
    window_ =
        Sdl().CreateWindow(desktop::Title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           w_ * scale_, h_ * scale_, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail(error, "SDL cannot open a window: ");
    if (!WindowSurface()) return Fail(error, "SDL cannot draw in its window: ");
    Sdl().StartTextInput();
    platform::input::SetTextFromHost(true);
    platform::clipboard::SetHostClipboard({&SetDesktopClipboard, &DesktopClipboard});
    g_stats = Stats{};
    g_stats.scale = scale_;
    // The whole screen goes up once at the start.
    platform::ScreenSurface().MarkDirty(RECT{0, 0, w_, h_});
    if (error) *error = scaleNote_;
    return true;
  }

  void Present(const platform::Surface& screen, const RECT& dirty) override {
    if (!WindowSurface()) return;
    if (stale_) {
      Redraw(screen);
    } else {
      const RECT r{std::max(dirty.left, 0), std::max(dirty.top, 0),
                   std::min({dirty.right, w_, screen.width}),
                   std::min({dirty.bottom, h_, screen.height})};
      if (r.right > r.left && r.bottom > r.top) {
        Draw(screen, r);
        const SDL_Rect out = Out(r);
        if (out.w > 0 && out.h > 0) Sdl().UpdateWindowSurfaceRects(window_, &out, 1);
        g_stats.pushedPixels += std::uint64_t(out.w) * out.h;
        ++g_stats.presents;
      }
    }
    const std::string title = desktop::Title();
    if (title != title_) {
      title_ = title;
      Sdl().SetWindowTitle(window_, title_.c_str());
    }
  }

  bool WaitForInput(int timeoutMs) override {
    SDL_Event e;
    if (!a11yTried_) a11yTried_ = true, a11y_ = desktop::StartAccessibility();
    const int got = a11y_           ? WaitWithBridge(&e, timeoutMs)
                    : timeoutMs < 0 ? Sdl().WaitEvent(&e)
                                    : Sdl().WaitEventTimeout(&e, timeoutMs);
    if (!got) return true;
    // Input is routed when it is posted, so each press, release or key goes
    // in only after the loop has dispatched what came before it: a press
    // that starts a mode (a menu, a drag) has taken the capture by then.
    bool routed = Handle(e);
    while (!routed && Sdl().PollEvent(&e)) routed = Handle(e);
    return true;
  }

  // SDL waits on descriptors of its own: while the bridge is on, the wait is
  // on the bus, and SDL's input is looked at between short waits. 0 also
  // when a screen reader's action left the program work.
  int WaitWithBridge(SDL_Event* e, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (a11y_->Pump()) return 0;
      int x = 0, y = 0;
      Sdl().GetWindowPosition(window_, &x, &y);
      a11y_->SetPlacement(scale_, x + ox_ / perPoint_, y + oy_ / perPoint_);
      int slice = 10;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return 0;
        slice = std::min<int>(slice, static_cast<int>(left.count()));
      }
      if (Sdl().PollEvent(e)) return 1;
      // The bus wakes the wait at once; SDL's input is looked at every slice.
      pollfd fd{a11y_->Fd(), static_cast<short>(POLLIN | (a11y_->WantsWrite() ? POLLOUT : 0)), 0};
      if (fd.fd < 0 || poll(&fd, 1, slice) < 0) {
        if (Sdl().WaitEventTimeout(e, slice)) return 1;
      }
    }
  }

  void Beep(UINT type) override {
    ++g_stats.beeps;
    // The sound device opens at the first beep, so a program that never beeps never touches it.
    if (!audioTried_) {
      audioTried_ = true;
      OpenAudio();
    }
    if (!audio_) return;  // no sound device: no sound (the terminal is not ours to ring)
    // A short square wave; the warning beep is higher.
    const int rate = audioSpec_.freq, n = rate * 12 / 100;
    const double freq = type == MB_ICONEXCLAMATION ? 880.0 : type == MB_ICONHAND ? 440.0 : 660.0;
    std::vector<std::int16_t> wave(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double phase = std::fmod(i * freq / rate, 1.0);
      const double fade = std::min(1.0, (n - i) / (rate * 0.01));
      wave[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>((phase < 0.5 ? 3000 : -3000) * fade);
    }
    Sdl().ClearQueuedAudio(audio_);
    Sdl().QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
    Sdl().PauseAudioDevice(audio_, 0);
  }

  void SetCursorShape(HCURSOR cursor) override {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (cursor.value) {
      case 32513:
        id = SDL_SYSTEM_CURSOR_IBEAM;
        break;
      case 32514:
        id = SDL_SYSTEM_CURSOR_WAIT;
        break;
      case 32515:
        id = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
      case 32640:
        id = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
      case 32642:
        id = SDL_SYSTEM_CURSOR_SIZENWSE;
        break;
      case 32643:
        id = SDL_SYSTEM_CURSOR_SIZENESW;
        break;
      case 32644:
        id = SDL_SYSTEM_CURSOR_SIZEWE;
        break;
      case 32645:
        id = SDL_SYSTEM_CURSOR_SIZENS;
        break;
      default:
        break;
    }
    SDL_Cursor*& c = cursors_[id];
    if (!c) c = Sdl().CreateSystemCursor(id);
    if (c) Sdl().SetCursor(c);
  }

 private:
  bool Fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + Sdl().GetError();
    return false;
  }

  int ChooseScale() {
    float hdpi = 0;
    if (Sdl().GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0) hdpi = 0;
    SDL_Rect usable{};
    if (Sdl().GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    return desktop::ChooseScale(desktop::ScaleForDisplay(hdpi, usable.w, usable.h, w_, h_),
                                &scaleNote_);
  }

  void OpenAudio() {
    // The servers first, then the card itself; PipeWire is reached through
    // its PulseAudio server, and its own library logs when there is none.
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); !d || !*d)
      Sdl().SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,alsa");
    if (!Debugging()) SilenceAlsa();
    const QuietRuntimeDir quiet;
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Sdl().Log("no sound: %s", Sdl().GetError());
      return;
    }
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_ = Sdl().OpenAudioDevice(nullptr, 0, &want, &audioSpec_, 0);
    if (audio_ && (audioSpec_.format != AUDIO_S16SYS || audioSpec_.channels != 1)) {
      Sdl().CloseAudioDevice(audio_);
      audio_ = 0;
    }
    if (!audio_) Sdl().Log("no sound from %s: %s", Sdl().GetCurrentAudioDriver(), Sdl().GetError());
  }

  // The window's surface, made anew after the window changed size (the
  // old one is gone then, and all of it is drawn again at the next present).
  SDL_Surface* WindowSurface() {
    SDL_Surface* s = Sdl().GetWindowSurface(window_);
    if (!s) return nullptr;
    if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
      surface_ = s;
      surfaceW_ = s->w;
      surfaceH_ = s->h;
      int ww = 0, wh = 0;
      Sdl().GetWindowSize(window_, &ww, &wh);
      // On a HiDPI display the surface has more pixels than the window has points.
      perPoint_ = ww > 0 ? std::max(1, s->w / ww) : 1;
      factor_ = scale_ * perPoint_;
      // Whole pixels, centred if the window came out larger than asked.
      ox_ = (s->w - w_ * factor_) / 2;
      oy_ = (s->h - h_ * factor_) / 2;
      stale_ = true;
    }
    return s;
  }

  // Where screen rectangle r lands on the surface, within the surface (the
  // window may have come out smaller than asked).
  SDL_Rect Out(const RECT& r) const {
    const int l = std::max(ox_ + r.left * factor_, 0), t = std::max(oy_ + r.top * factor_, 0);
    const int rr = std::min(ox_ + r.right * factor_, surfaceW_);
    const int b = std::min(oy_ + r.bottom * factor_, surfaceH_);
    return {l, t, std::max(rr - l, 0), std::max(b - t, 0)};
  }

  // Screen pixels of r onto the surface, each as factor_ x factor_ pixels.
  void Draw(const platform::Surface& screen, const RECT& r) {
    const SDL_Rect out = Out(r);
    if (out.w <= 0 || out.h <= 0) return;
    SDL_Surface* s = surface_;
    const SDL_PixelFormat* f = s->format;
    const int bpp = f->BytesPerPixel;
    const bool locked = SDL_MUSTLOCK(s) && Sdl().LockSurface(s) == 0;
    // One scaled row of the rectangle, then its visible part on factor_ rows.
    const int rw = r.right - r.left, k = factor_;
    const int skip = out.x - (ox_ + r.left * k);  // columns cut off at the left
    row_.resize(std::size_t(rw) * k);
    const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
    const std::uint32_t alpha = f->Amask;
    for (int sy = r.top; sy < r.bottom; ++sy) {
      const int y0 = std::max(oy_ + sy * k, out.y),
                y1 = std::min(oy_ + (sy + 1) * k, out.y + out.h);
      if (y0 >= y1) continue;
      const COLORREF* src = &screen.pixels[std::size_t(sy) * screen.width + r.left];
      std::uint32_t* row = row_.data();
      if (bpp == 4 && k == 1) {  // the common case: straight onto the surface
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     std::size_t(y0) * s->pitch) +
                    out.x;
        for (int x = 0; x < out.w; ++x) {
          const COLORREF c = src[skip + x];
          dst[x] = (std::uint32_t(GetRValue(c)) << rs) | (std::uint32_t(GetGValue(c)) << gs) |
                   (std::uint32_t(GetBValue(c)) << bs) | alpha;
        }
        continue;
      }
      if (bpp == 4) {
        for (int x = 0; x < rw; ++x) {
          const COLORREF c = src[x];
          const std::uint32_t p = (std::uint32_t(GetRValue(c)) << rs) |
                                  (std::uint32_t(GetGValue(c)) << gs) |
                                  (std::uint32_t(GetBValue(c)) << bs) | alpha;
          for (int i = 0; i < k; ++i) *row++ = p;
        }
      } else {
        for (int x = 0; x < rw; ++x) {
          const COLORREF c = src[x];
          const std::uint32_t p = Sdl().MapRGB(f, GetRValue(c), GetGValue(c), GetBValue(c));
          for (int i = 0; i < k; ++i) *row++ = p;
        }
      }
      for (int y = y0; y < y1; ++y) {
        auto* dst = static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch +
                    std::size_t(out.x) * bpp;
        if (bpp == 4) {
          std::memcpy(dst, row_.data() + skip, std::size_t(out.w) * 4);
        } else {
          for (int x = 0; x < out.w; ++x)  // little-endian pixels of 1-3 bytes
            std::memcpy(dst + std::size_t(x) * bpp, &row_[std::size_t(skip + x)], std::size_t(bpp));
        }
      }
    }
    if (locked) Sdl().UnlockSurface(s);
    g_stats.uploadedPixels += std::uint64_t(r.right - r.left) * (r.bottom - r.top);
  }

  // All of the window: the margins black, the whole screen, all sent.
  void Redraw(const platform::Surface& screen) {
    if (!WindowSurface()) return;
    stale_ = false;
    Sdl().FillRect(surface_, nullptr, Sdl().MapRGB(surface_->format, 0, 0, 0));
    Draw(screen, RECT{0, 0, std::min(w_, screen.width), std::min(h_, screen.height)});
    Resend();
  }

  // The surface as it is, to the window again (it was uncovered).
  void Resend() {
    Sdl().UpdateWindowSurface(window_);
    g_stats.pushedPixels += std::uint64_t(surfaceW_) * surfaceH_;
    ++g_stats.presents;
  }

  POINT ScreenPoint(int x, int y) const {
    // Window pixels to screen pixels (the window may be larger than w x scale).
    return {desktop::FloorDiv(x * perPoint_ - ox_, factor_),
            desktop::FloorDiv(y * perPoint_ - oy_, factor_)};
  }

  void Pointer(int x, int y) {
    const POINT p = ScreenPoint(x, y);
    if (p == lastPointer_) return;
    lastPointer_ = p;
    platform::input::PointerMove(p);
  }

  // One notch is WHEEL_DELTA; a fine-grained wheel or a touchpad sends parts
  // of one, and what falls below a whole unit is kept for the next event.
  void Wheel(const SDL_MouseWheelEvent& w) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    Pointer(w.mouseX, w.mouseY);  // the wheel turns where the pointer is
#endif
#if SDL_VERSION_ATLEAST(2, 0, 18)
    const float notches = w.preciseY;
#else
    const float notches = static_cast<float>(w.y);
#endif
    const float sign = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    wheelRest_ += sign * notches * WHEEL_DELTA;
    const int delta = static_cast<int>(wheelRest_);
    wheelRest_ -= static_cast<float>(delta);
    if (delta != 0) platform::input::Wheel(delta);
  }

  // True when the event was a button, a key or text: the loop runs before the next.
  bool Handle(const SDL_Event& e) {
    // The close box of the last window comes as its close event followed at
    // once by a quit: one request, so one log-off (a second would ask every
    // window again, and close a window that had asked to stay open).
    const bool afterClose = closeJustHandled_;
    closeJustHandled_ = false;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        Pointer(e.motion.x, e.motion.y);
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = e.button.button == SDL_BUTTON_LEFT     ? platform::input::kLeft
                      : e.button.button == SDL_BUTTON_RIGHT  ? platform::input::kRight
                      : e.button.button == SDL_BUTTON_MIDDLE ? platform::input::kMiddle
                                                             : -1;
        if (b < 0) return false;
        Pointer(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        buttons_ = down ? (buttons_ | (1 << b)) : (buttons_ & ~(1 << b));
        // The pointer stays ours while a button is held outside the window.
        Sdl().CaptureMouse(buttons_ ? SDL_TRUE : SDL_FALSE);
        platform::input::Button(b, down);
        return true;
      }
      case SDL_MOUSEWHEEL:
        Wheel(e.wheel);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const UINT vk = VirtualKey(e.key.keysym.sym))
          platform::input::Key(vk, e.type == SDL_KEYDOWN);
        return true;
      case SDL_TEXTINPUT: {
        // Alt and Ctrl combinations are keys, not text (AltGr, the right Alt, types).
        const SDL_Keymod mod = Sdl().GetModState();
        if ((mod & KMOD_LALT) || ((mod & KMOD_CTRL) && !(mod & KMOD_RALT))) return false;
        for (char c : platform::cp1252::FromUtf8(e.text.text))
          if (static_cast<unsigned char>(c) >= 0x20)
            platform::input::Char(static_cast<unsigned char>(c));
        return true;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          desktop::LogOff();
          closeJustHandled_ = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) desktop::ReleaseKeys();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw(platform::ScreenSurface());
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && WindowSurface()) {
          if (stale_)
            Redraw(platform::ScreenSurface());
          else
            Resend();
        }
        return e.window.event == SDL_WINDOWEVENT_CLOSE;
      case SDL_QUIT:
        // Not from the close box: SIGINT or SIGTERM (SDL's own handlers). A
        // program that stays when asked once ends when asked again, as the
        // signal ends any program.
        if (!afterClose && quitRequests_++ > 0) {
          std::signal(SIGTERM, SIG_DFL);
          std::raise(SIGTERM);
        }
        if (!afterClose) desktop::LogOff();
        return true;
      default:
        return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  int surfaceW_ = 0, surfaceH_ = 0;
  int perPoint_ = 1;     // surface pixels per window point
  int factor_ = 1;       // surface pixels per screen pixel: scale_ x perPoint_
  int ox_ = 0, oy_ = 0;  // where the screen starts on the surface
  bool stale_ = true;    // the surface is new: all of it to draw
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  SDL_AudioSpec audioSpec_{};
  std::vector<std::uint32_t> row_;  // one scaled row of surface pixels
  std::unordered_map<int, SDL_Cursor*> cursors_;
  std::string title_;
  std::string scaleNote_;  // KV_SCALE could not be used
  int w_ = 0, h_ = 0, scale_ = 1;
  std::unique_ptr<platform::atspi::Bridge> a11y_;
  bool a11yTried_ = false;
  int buttons_ = 0;
  float wheelRest_ = 0;
  int quitRequests_ = 0;
  bool closeJustHandled_ = false;
  POINT lastPointer_{-100000, -100000};
};

}  // namespace

std::unique_ptr<platform::Host> CreateHost(std::string* error) {
  // On X the direct host starts in a fraction of SDL's time; SDL is the
  // host elsewhere (Wayland), when asked for, and where the X one cannot open.
  std::string x11Why;
  if (x11::Preferred()) {
    if (auto host = x11::CreateHost(&x11Why)) {
      if (error) *error = x11Why;
      return host;
    }
    if (x11::Forced()) {
      if (error) *error = x11Why;
      return nullptr;
    }
  }
  // Where the X11 host found no server, SDL's would find none either: its
  // reason is the one the user can act on.
  const auto failed = [&] {
    if (error && !x11Why.empty()) *error = x11Why + ", to the X11 host or to SDL2's";
    return nullptr;
  };
  if (!g_sdl) g_sdl = LoadApi(error);
  if (!g_sdl) return failed();
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(error)) return failed();
  return host;
}

Stats CurrentStats() {
  return g_stats;
}

Stats& desktop::LiveStats() {
  return g_stats;
}

}  // namespace platform::sdl
