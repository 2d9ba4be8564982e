// The X11 display host over xcb. The only file of the platform that speaks
// the X protocol itself.
#include "platform/host/x11/x11_host.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>
#include <xcb/xcb.h>
// xkb.h names a field `explicit`, which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/controls/clipboard.h"
#include "platform/cp1252.h"
#include "platform/host/atspi/bridge.h"
#include "platform/host/sdl/desktop.h"
#include "platform/host/select.h"
#include "platform/host/x11/selection.h"
#include "platform/host/x11/x11_pixels.h"
#include "platform/win/winapi.h"

namespace platform::x11 {

namespace desktop = platform::sdl::desktop;

namespace {

// Shows the platform's screen in a fixed-size X window and feeds X events to the platform's input
// calls. CreateHost builds an X11Host and runs Open, which must succeed before other calls. From
// then on Present pushes changed screen rectangles out through Send, while WaitForInput draws
// events from NextEvent and passes them to Handle. The clipboard callbacks reach the host through
// g_host and the signal handler reaches its wait through g_wake, so this state serves one live
// host at a time. Typed text and events met during a clipboard fetch are queued and delivered by
// later WaitForInput calls.
bool Set(const char* v) {
  return v && *v;
}

// The session ends with one line: the program has nowhere left to show.
[[noreturn]] void EndSession(const char* why) {
  const std::string line = std::string(program_invocation_short_name) + ": " + why + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing more to tell anyone.
  }
  _exit(platform::sdl::kDisplayLostExitCode);
}

[[noreturn]] void DisplayWentAway() {
  EndSession("the display went away");
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// SIGINT and SIGTERM ask the program to end as the close box does (SDL's
// way too); the handler only wakes the wait. A program that stays asked
// again ends as the signal ends any program.
int g_wake[2] = {-1, -1};
volatile std::sig_atomic_t g_quitSignals = 0;
void OnQuitSignal(int signal) {
  if (g_quitSignals != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_quitSignals = 1;
  const char c = 1;
  if (write(g_wake[1], &c, 1) < 0) {
    // The pipe is full: a wake-up is pending anyway.
  }
}

// Key looks up the unshifted symbol, which for the keypad is usually the navigation name, not the
// digit. So KP_Home becomes VK_NUMPAD0 + 7 here, apart from the separate Home key in VirtualKey.
// Zero means the symbol is not one of these.
UINT KeypadKey(xkb_keysym_t k) {
  switch (k) {
    case XKB_KEY_KP_Insert:
      return VK_NUMPAD0;
    case XKB_KEY_KP_End:
      return VK_NUMPAD0 + 1;
    case XKB_KEY_KP_Down:
      return VK_NUMPAD0 + 2;
    case XKB_KEY_KP_Next:
      return VK_NUMPAD0 + 3;
    case XKB_KEY_KP_Left:
      return VK_NUMPAD0 + 4;
    case XKB_KEY_KP_Begin:
      return VK_NUMPAD0 + 5;
    case XKB_KEY_KP_Right:
      return VK_NUMPAD0 + 6;
    case XKB_KEY_KP_Home:
      return VK_NUMPAD0 + 7;
    case XKB_KEY_KP_Up:
      return VK_NUMPAD0 + 8;
    case XKB_KEY_KP_Prior:
      return VK_NUMPAD0 + 9;
    case XKB_KEY_KP_Delete:
    case XKB_KEY_KP_Decimal:
      return VK_DECIMAL;
    case XKB_KEY_KP_Add:
      return VK_ADD;
    case XKB_KEY_KP_Subtract:
      return VK_SUBTRACT;
    case XKB_KEY_KP_Multiply:
      return VK_MULTIPLY;
    case XKB_KEY_KP_Divide:
      return VK_DIVIDE;
    case XKB_KEY_KP_Enter:
      return VK_RETURN;
    default:
      return 0;
  }
}

// The key's unshifted symbol to a virtual key, as the SDL host maps SDL's.
UINT VirtualKey(xkb_keysym_t k) {
  // Both cases of a letter give the capital's code: XKB_KEY_c is two past XKB_KEY_a, so it becomes
  // 'A' + 2, 'C'.
  if (k >= XKB_KEY_a && k <= XKB_KEY_z) return static_cast<UINT>('A' + (k - XKB_KEY_a));
  if (k >= XKB_KEY_A && k <= XKB_KEY_Z) return static_cast<UINT>('A' + (k - XKB_KEY_A));
  if (k >= XKB_KEY_0 && k <= XKB_KEY_9) return static_cast<UINT>('0' + (k - XKB_KEY_0));
  if (k >= XKB_KEY_F1 && k <= XKB_KEY_F12) return VK_F1 + static_cast<UINT>(k - XKB_KEY_F1);
  // Layouts that put digits on the keypad's unshifted level arrive here; the navigation names go
  // through KeypadKey below.
  if (k >= XKB_KEY_KP_0 && k <= XKB_KEY_KP_9)
    return VK_NUMPAD0 + static_cast<UINT>(k - XKB_KEY_KP_0);
  if (const UINT vk = KeypadKey(k)) return vk;
  switch (k) {
    case XKB_KEY_Left:
      return VK_LEFT;
    case XKB_KEY_Right:
      return VK_RIGHT;
    case XKB_KEY_Up:
      return VK_UP;
    case XKB_KEY_Down:
      return VK_DOWN;
    case XKB_KEY_Prior:
      return VK_PRIOR;
    case XKB_KEY_Next:
      return VK_NEXT;
    case XKB_KEY_Home:
      return VK_HOME;
    case XKB_KEY_End:
      return VK_END;
    case XKB_KEY_Insert:
      return VK_INSERT;
    case XKB_KEY_Delete:
      return VK_DELETE;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return VK_TAB;
    case XKB_KEY_Return:
      return VK_RETURN;
    case XKB_KEY_Escape:
      return VK_ESCAPE;
    case XKB_KEY_BackSpace:
      return VK_BACK;
    case XKB_KEY_space:
      return VK_SPACE;
    // Left and right Shift, and likewise Control, fold into one virtual key, so the receiver
    // cannot tell the sides apart.
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Meta_L:
      return VK_MENU;  // the right Alt is AltGr on many layouts: it types
    case XKB_KEY_semicolon:
      return VK_OEM_1;
    case XKB_KEY_equal:
      return VK_OEM_PLUS;
    case XKB_KEY_comma:
      return VK_OEM_COMMA;
    case XKB_KEY_minus:
      return VK_OEM_MINUS;
    case XKB_KEY_period:
      return VK_OEM_PERIOD;
    case XKB_KEY_slash:
      return VK_OEM_2;
    case XKB_KEY_grave:
      return VK_OEM_3;
    case XKB_KEY_bracketleft:
      return VK_OEM_4;
    case XKB_KEY_backslash:
      return VK_OEM_5;
    case XKB_KEY_bracketright:
      return VK_OEM_6;
    case XKB_KEY_apostrophe:
      return VK_OEM_7;
    case XKB_KEY_Pause:
      return VK_PAUSE;
    case XKB_KEY_Caps_Lock:
      return VK_CAPITAL;
    // Zero makes Key skip the key event, but the press can still type text.
    default:
      return 0;
  }
}

// The cursor font's glyph for a system cursor.
int CursorGlyph(std::uint32_t id) {
  // In the cursor font each shape is followed by its mask at the next number, so every glyph
  // returned here is even and SetCursorShape uses glyph + 1 for the mask: 34 for the crosshair, 35
  // for its mask.
  switch (id) {
    case 32513:
      return 152;  // xterm
    case 32514:
      return 150;  // watch
    case 32515:
      return 34;  // crosshair
    case 32640:
      return 52;  // fleur
    case 32642:
      return 14;  // bottom_right_corner
    case 32643:
      return 12;  // bottom_left_corner
    case 32644:
      return 108;  // sb_h_double_arrow
    case 32645:
      return 116;  // sb_v_double_arrow
    default:
      return 68;  // left_ptr
  }
}

// Core modifier bits of an event's state.
constexpr std::uint16_t kControl = 4, kMod1 = 8, kMod5 = 128;

// What the window hears; while a paste is read, the property's changes too.
constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

class X11Host;
// The clipboard callbacks are static and find their object here. It is null until Open has nearly
// finished and again after destruction, and the callbacks then do nothing.
X11Host* g_host = nullptr;

class X11Host : public platform::Host {
 public:
  ~X11Host() override {
    platform::clipboard::SetHostClipboard({});
    platform::input::SetTextFromHost(false);
    for (int s : {SIGINT, SIGTERM}) sigaction(s, &oldSignal_[s == SIGINT ? 0 : 1], nullptr);
    for (int& fd : g_wake)
      if (fd >= 0) close(fd), fd = -1;
    if (compose_) xkb_compose_state_unref(compose_);
    if (composeTable_) xkb_compose_table_unref(composeTable_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    pixels_.Close();
    if (c_) xcb_disconnect(c_);
    desktop::LiveStats() = {};
    g_host = nullptr;
  }

  bool Open(std::string* error) {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (const int e = xcb_connection_has_error(c_)) return Fail(error, ConnectError(e));
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    screen_ = it.data;
    if (!screen_ || !TrueColour()) return Fail(error, "the X screen has no 24-bit colour");
    if (!Keyboard()) return Fail(error, "the X server has no keyboard extension");
    Atoms();
    reader_ = SelectionReader({utf8_, XCB_ATOM_STRING, incr_});
    const SIZE scr = platform::ScreenSize();
    w_ = scr.cx;
    h_ = scr.cy;
    scale_ = ChooseScale();
    ww_ = w_ * scale_;
    wh_ = h_ * scale_;
    CreateWindow();
    pixels_.Open(c_, window_, gc_, ww_, wh_);
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) == 0) {
      struct sigaction sa {};
      sa.sa_handler = &OnQuitSignal;
      sigemptyset(&sa.sa_mask);
      g_quitSignals = 0;
      sigaction(SIGINT, &sa, &oldSignal_[0]);
      sigaction(SIGTERM, &sa, &oldSignal_[1]);
    }
    g_host = this;
    platform::input::SetTextFromHost(true);
    platform::clipboard::SetHostClipboard({&SetClipboard, &GetClipboard, &AskClipboard});
    desktop::LiveStats() = {};
    desktop::LiveStats().scale = scale_;
    platform::ScreenSurface().MarkDirty(RECT{0, 0, w_, h_});
    xcb_flush(c_);
    if (error) *error = scaleNote_;
    return true;
  }

  // Clips the dirty rectangle to both the window's screen size and the surface, so Send cannot
  // read outside the pixels: a left edge of -5 becomes 0. An empty result sends no pixels, but the
  // title is still compared and the connection still checked.
  void Present(const Surface& screen, const RECT& dirty) override {
    const RECT r{std::max(dirty.left, 0), std::max(dirty.top, 0),
                 std::min({dirty.right, w_, screen.width}),
                 std::min({dirty.bottom, h_, screen.height})};
    if (r.right > r.left && r.bottom > r.top) {
      Send(screen, r);
      desktop::LiveStats().uploadedPixels += std::uint64_t(r.right - r.left) * (r.bottom - r.top);
    }
    const std::string title = desktop::Title();
    if (title != title_) {
      title_ = title;
      SetTitle();
    }
    // xcb only buffers requests; without the flush the picture could sit in the client.
    xcb_flush(c_);
    if (xcb_connection_has_error(c_)) DisplayWentAway();
  }

  bool WaitForInput(int timeoutMs) override {
    if (!pendingText_.empty()) {  // the text of the key the loop has just had
      const std::string text = std::move(pendingText_);
      pendingText_.clear();
      for (char ch : text) platform::input::Char(static_cast<unsigned char>(ch));
      return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool handled = false;
    // Started once the first frame is out, so a screen reader costs the start-up nothing.
    if (!a11yTried_) {
      a11yTried_ = true;
      a11y_ = desktop::StartAccessibility();
      if (a11y_) PlaceAccessibility();
    }
    for (;;) {
      if (a11y_ && a11y_->Pump()) return true;
      // Input is routed when it is posted, so each press, release or key goes
      // in only after the loop has dispatched what came before it.
      while (xcb_generic_event_t* e = NextEvent()) {
        const bool routed = Handle(e);
        std::free(e);
        handled = true;
        if (routed) return true;
      }
      if (xcb_connection_has_error(c_)) DisplayWentAway();
      if (handled) return true;
      // A paste waits here, with the loop running, until its answer or its limit.
      if (reader_.Tick(NowMs()) == SelectionReader::Do::kDeliver) return Deliver(), true;
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        wait = static_cast<int>(left.count());
      }
      if (const int paste = reader_.MsLeft(NowMs()); paste >= 0 && (wait < 0 || paste < wait))
        wait = paste;
      const int a11yFd = a11y_ ? a11y_->Fd() : -1;
      pollfd fds[3] = {
          {xcb_get_file_descriptor(c_), POLLIN, 0},
          {g_wake[0], POLLIN, 0},
          {a11yFd, static_cast<short>(POLLIN | (a11y_ && a11y_->WantsWrite() ? POLLOUT : 0)), 0}};
      const int n = poll(fds, a11yFd >= 0 ? 3 : g_wake[0] >= 0 ? 2 : 1, wait);
      if (n < 0 && errno != EINTR) return true;
      if (g_wake[0] >= 0 && (fds[1].revents & POLLIN)) {
        char buf[16];
        while (read(g_wake[0], buf, sizeof buf) > 0) {
        }
        desktop::LogOff();
        return true;
      }
    }
  }

  // Where the screen's pixels lie on the root window, for a screen reader's
  // magnifier and pointer; a round trip, made only while the bridge is on.
  void PlaceAccessibility() {
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, window_, screen_->root, 0, 0), nullptr);
    const int x = r ? r->dst_x : 0, y = r ? r->dst_y : 0;
    std::free(r);
    a11y_->SetPlacement(scale_, x + ox_, y + oy_);
  }

  void Beep(UINT) override {
    // Counts the beeps asked for, whether or not the server makes a sound.
    ++desktop::LiveStats().beeps;
    // The server's bell: silent where there is no speaker, and nothing on stderr.
    xcb_bell(c_, 0);
    xcb_flush(c_);
  }

  // Works by glyph, not by id, so two ids that share a glyph cause no traffic. A server cursor is
  // made at its first use and kept in cursors_ for the life of the connection.
  void SetCursorShape(HCURSOR cursor) override {
    const int glyph = CursorGlyph(cursor.value);
    if (glyph == cursorGlyph_) return;
    cursorGlyph_ = glyph;
    xcb_cursor_t& cur = cursors_[glyph];
    // operator[] has just inserted zero for a new glyph, and zero is the mark for "not made yet".
    if (!cur) {
      if (!cursorFont_) {
        cursorFont_ = xcb_generate_id(c_);
        xcb_open_font(c_, cursorFont_, 6, "cursor");
      }
      cur = xcb_generate_id(c_);
      // Black shape on a white mask: the three zeros are the foreground colour, the three 0xFFFF
      // the background.
      xcb_create_glyph_cursor(c_, cur, cursorFont_, cursorFont_, glyph, glyph + 1, 0, 0, 0, 0xFFFF,
                              0xFFFF, 0xFFFF);
    }
    xcb_change_window_attributes(c_, window_, XCB_CW_CURSOR, &cur);
    xcb_flush(c_);
  }

 private:
  // Always returns false, so that a check in Open can report and leave in one statement.
  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }

  // What the user can act on: the display named, and what became of it.
  static std::string ConnectError(int e) {
    const char* d = std::getenv("DISPLAY");
    if (!Set(d)) return "DISPLAY is not set: there is no X display to open";
    const std::string named = "DISPLAY=" + platform::host::Printable(d);
    if (e == XCB_CONN_CLOSED_PARSE_ERR) return named + " is no X display name";
    if (e == XCB_CONN_ERROR) return named + ": no X server answers";
    return named + ": the X server refused the connection";
  }

  // 32-bit pixels of 0x00RRGGBB in the server's byte order, the common case;
  // another layout is left to the SDL host.
  bool TrueColour() {
    // Send copies its 32-bit pixels into the request without repacking, so every property it
    // counts on is tested here: depth, bits per pixel, byte order and colour masks.
    if (screen_->root_depth != 24) return false;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    bool pixmap32 = false;
    // Depth 24 says nothing about storage: a server may pack such pixels into 24 bits or pad them
    // to 32, and only the padded form fits.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == 24) pixmap32 = f.data->bits_per_pixel == 32;
    if (!pixmap32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // The screen gives only the id of its root visual; the masks are in the matching entry of the
    // depth lists.
    for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == screen_->root_visual)
          return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                 v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    return false;
  }

  // Sets up the extension, the context and the keymap, in that order. The server picks the
  // extension's event number at run time; it is stored in xkbEvent_ for Handle to compare with.
  bool Keyboard() {
    if (!xkb_x11_setup_xkb_extension(
            c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent_, nullptr))
      return false;
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkb_) return false;
    device_ = xkb_x11_get_core_keyboard_device_id(c_);
    // A negative device id means the core keyboard was not found.
    if (device_ < 0 || !LoadKeymap()) return false;
    // A held key repeats as presses alone, as the desktop's other programs see it.
    xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD,
                             XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                             XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    // A changed layout (or a program that remaps a key to type a character,
    // as xdotool does) comes as these.
    const std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    // Both kinds of event are selected in full, so no detail structure is needed and the last
    // argument may be null.
    xcb_xkb_select_events(c_, static_cast<xcb_xkb_device_spec_t>(device_), events, 0, events, 0xFF,
                          0xFF, nullptr);
    return true;
  }

  // Builds the new keymap and state completely before letting go of the old pair. If either step
  // fails during a layout change, the previous keyboard goes on working.
  bool LoadKeymap() {
    xkb_keymap* map =
        xkb_x11_keymap_new_from_device(xkb_, c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!map) return false;
    xkb_state* state = xkb_state_new(map);
    if (!state) {
      xkb_keymap_unref(map);
      return false;
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = map;
    state_ = state;
    return true;
  }

  void Atoms() {
    // Asked all at once: one round trip, not one each.
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME",
                           "UTF8_STRING",  "CLIPBOARD",        "TARGETS",
                           "INCR",         "KV_CLIPBOARD",     "_NET_WORKAREA"};
    // The first loop only sends the requests; the replies are collected in the second.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
      cookies[i] =
          xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    // Runs parallel to `names`, so a new atom needs an entry at the same place in both: the
    // seventh name, INCR, fills incr_.
    xcb_atom_t* out[] = {&wmProtocols_, &wmDelete_, &netWmName_, &utf8_,    &clipboard_,
                         &targets_,     &incr_,     &property_,  &workArea_};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      // Waits for this one reply, which the caller must free. Without a reply the atom becomes
      // NONE.
      xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookies[i], nullptr);
      *out[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
      std::free(r);
    }
  }

  int ChooseScale() {
    const float dpi = screen_->width_in_millimeters > 0
                          ? screen_->width_in_pixels * 25.4f / screen_->width_in_millimeters
                          : 0;
    int uw = screen_->width_in_pixels, uh = screen_->height_in_pixels;
    // The desktop's work area, where a window manager says what its panels
    // leave; one that reads empty is no area, and the display's size counts.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, screen_->root, workArea_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 16) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
      if (v[2] > 0 && v[3] > 0 && v[2] <= 65535 && v[3] <= 65535) {
        areaX_ = static_cast<int>(std::min<std::uint32_t>(v[0], 65535));
        areaY_ = static_cast<int>(std::min<std::uint32_t>(v[1], 65535));
        uw = static_cast<int>(v[2]);
        uh = static_cast<int>(v[3]);
      }
    }
    std::free(r);
    areaW_ = uw, areaH_ = uh;
    const int scale =
        desktop::ChooseScale(desktop::ScaleForDisplay(dpi, uw, uh, w_, h_), &scaleNote_);
    return desktop::FitScale(scale, uw, uh, w_, h_, &scaleNote_);
  }

  void CreateWindow() {
    window_ = xcb_generate_id(c_);
    const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
    const std::uint32_t values[] = {screen_->black_pixel, kWindowEvents};
    // Centred in the work area; one larger than it starts at its top left,
    // so that the title bar the window manager adds is on the screen.
    const int x = areaX_ + std::max(0, (areaW_ - ww_) / 2);
    const int y = areaY_ + std::max(0, (areaH_ - wh_) / 2);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen_->root,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(ww_), static_cast<std::uint16_t>(wh_), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, mask, values);
    // Where and how large, and that the size is fixed, for the window manager.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8 | 16 | 32;  // USPosition USSize PPosition PSize PMinSize PMaxSize
    hints[1] = static_cast<std::uint32_t>(x), hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(ww_);
    hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(wh_);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, wmProtocols_, XCB_ATOM_ATOM, 32, 1,
                        &wmDelete_);
    const std::string cls =
        std::string(program_invocation_short_name) + '\0' + program_invocation_short_name + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(cls.size()), cls.data());
    title_ = desktop::Title();
    SetTitle();
    gc_ = xcb_generate_id(c_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_map_window(c_, window_);
  }

  // Writes the title twice: as UTF-8 for window managers that read _NET_WM_NAME, and in one-byte
  // text for those that know only WM_NAME.
  void SetTitle() {
    const auto n = static_cast<std::uint32_t>(title_.size());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, netWmName_, utf8_, 8, n, title_.data());
    const std::string latin = platform::cp1252::FromUtf8(title_);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(latin.size()), latin.data());
  }

  // Screen rectangle r, scaled, into the window.
  void Send(const Surface& screen, const RECT& r) {
    pixels_.Send(screen, r, scale_, ox_, oy_);
    desktop::LiveStats().pushedPixels +=
        std::uint64_t(r.right - r.left) * scale_ * (r.bottom - r.top) * scale_;
    ++desktop::LiveStats().presents;
  }

  // Repaints the window from the surface the platform still holds, with no new drawing by the
  // program.
  void SendAll() {
    const Surface& screen = platform::ScreenSurface();
    Send(screen, RECT{0, 0, std::min(w_, screen.width), std::min(h_, screen.height)});
    xcb_flush(c_);
  }

  xcb_generic_event_t* NextEvent() { return xcb_poll_for_event(c_); }

  // Undoes the offset and scale that Send applies: with ox_ 10 and scale 3, window x 16 is screen
  // x 2.
  POINT ScreenPoint(int x, int y) const {
    return {desktop::FloorDiv(x - ox_, scale_), desktop::FloorDiv(y - oy_, scale_)};
  }

  void Pointer(int x, int y) {
    const POINT p = ScreenPoint(x, y);
    // When scaled up, several device positions lie in one screen pixel; moves within it are
    // dropped.
    if (p == lastPointer_) return;
    lastPointer_ = p;
    platform::input::PointerMove(p);
  }

  // True when the event was a button, a key or a request to close: the loop
  // runs before the next.
  bool Handle(const xcb_generic_event_t* e) {
    const std::uint8_t type = e->response_type & 0x7F;
    if (type == xkbEvent_) {
      const auto* x = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(e);
      if (x->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || x->xkbType == XCB_XKB_MAP_NOTIFY) {
        LoadKeymap();
        // What the held keys were is what the old map said: they go up now,
        // and their releases, whatever the new map calls them, find nothing.
        return ReleaseHeldKeys();
      }
      return false;
    }
    switch (type) {
      case XCB_MOTION_NOTIFY: {
        const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
        Pointer(m->event_x, m->event_y);
        return false;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE:
        return Button(reinterpret_cast<const xcb_button_press_event_t*>(e),
                      type == XCB_BUTTON_PRESS);
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
        Key(reinterpret_cast<const xcb_key_press_event_t*>(e), type == XCB_KEY_PRESS);
        return true;
      case XCB_FOCUS_OUT: {
        const auto* f = reinterpret_cast<const xcb_focus_out_event_t*>(e);
        // A grab moves the focus for a moment only; the keys are still held.
        if (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB) return false;
        const bool released = ReleaseHeldKeys();
        desktop::ReleaseKeys();
        return released;
      }
      case XCB_DESTROY_NOTIFY:
        // Another client destroyed the window: nothing is left to show the program in.
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == window_)
          EndSession("the window was destroyed by another program");
        return false;
      case XCB_EXPOSE:
        if (reinterpret_cast<const xcb_expose_event_t*>(e)->count == 0) SendAll();
        return false;
      case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        // Whole pixels, centred if the window came out larger than asked.
        ox_ = (c->width - w_ * scale_) / 2;
        oy_ = (c->height - h_ * scale_) / 2;
        if (a11y_) PlaceAccessibility();
        return false;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->type != wmProtocols_ || m->format != 32 || m->data.data32[0] != wmDelete_)
          return false;
        desktop::LogOff();
        return true;
      }
      case XCB_SELECTION_REQUEST:
        AnswerSelection(reinterpret_cast<const xcb_selection_request_event_t*>(e));
        return false;
      case XCB_SELECTION_CLEAR:
        ownsClipboard_ = false;
        return false;
      case XCB_SELECTION_NOTIFY:
        return Notified(reinterpret_cast<const xcb_selection_notify_event_t*>(e));
      case XCB_PROPERTY_NOTIFY:
        return PartCame(reinterpret_cast<const xcb_property_notify_event_t*>(e));
      default:
        return false;
    }
  }

  bool Button(const xcb_button_press_event_t* b, bool down) {
    // Moves the pointer first, so that the click lands where it happened even if no motion event
    // came before it.
    Pointer(b->event_x, b->event_y);
    if (b->detail == 4 || b->detail == 5) {  // the wheel: a press a notch, up is away from you
      // Each notch arrives as a press and a release; only the press scrolls, and the release is
      // not reported as routed.
      if (down) platform::input::Wheel(b->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
      return down;
    }
    // X numbers the middle button 2 and the right one 3. Any other number gives -1 and is ignored,
    // though the pointer has been moved.
    const int which = b->detail == 1   ? platform::input::kLeft
                      : b->detail == 3 ? platform::input::kRight
                      : b->detail == 2 ? platform::input::kMiddle
                                       : -1;
    if (which < 0) return false;
    // While a button is held the server sends the pointer to this window
    // even outside it (its implicit grab), so a drag stays the program's.
    platform::input::Button(which, down);
    return true;
  }

  void Key(const xcb_key_press_event_t* k, bool down) {
    const xkb_keycode_t code = k->detail;
    if (!down) {
      // The key that went down on this keycode goes up, whatever the map says now.
      const auto held = held_.find(code);
      if (held == held_.end()) return;
      const UINT vk = held->second;
      held_.erase(held);
      platform::input::Key(vk, false);
      return;
    }
    // The modifiers and group as they were before this key.
    xkb_state_update_mask(state_, k->state & 0xFF, 0, 0, 0, 0, (k->state >> 13) & 3);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms);
    if (n > 0)
      if (const UINT vk = VirtualKey(syms[0])) {
        held_[code] = vk;
        platform::input::Key(vk, true);
      }
    // Alt and Ctrl combinations are keys, not text (AltGr, the right Alt, types).
    if ((k->state & kMod1) || ((k->state & kControl) && !(k->state & kMod5))) return;
    std::string text;
    for (char ch : platform::cp1252::FromUtf8(Typed(code)))
      if (static_cast<unsigned char>(ch) >= 0x20) text += ch;
    pendingText_ += text;
  }

  // Each held key up, as the keyboard goes away or changes its meaning;
  // true when there was one.
  bool ReleaseHeldKeys() {
    if (held_.empty()) return false;
    const std::vector<std::pair<xkb_keycode_t, UINT>> keys(held_.begin(), held_.end());
    held_.clear();
    for (const auto& [code, vk] : keys) platform::input::Key(vk, false);
    return true;
  }

  // The text a key types, through the locale's Compose table (read at the
  // first key: it costs more than the rest of the start together).
  std::string Typed(xkb_keycode_t code) {
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, code);
    if (!composeTried_) {
      // Set before the attempt, so a locale without a table is looked for once and not at every
      // key.
      composeTried_ = true;
      const char* locale = nullptr;
      // The usual order of precedence for locale variables; an empty one counts as unset, so the
      // next is tried.
      for (const char* v : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (Set(std::getenv(v))) {
          locale = std::getenv(v);
          break;
        }
      composeTable_ = xkb_compose_table_new_from_locale(xkb_, locale ? locale : "C",
                                                        XKB_COMPOSE_COMPILE_NO_FLAGS);
      if (composeTable_)
        compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    char buf[64] = "";
    // Modifier keys are not accepted by the compose state, so pressing Shift between a dead key
    // and its letter does not break the sequence.
    if (compose_ && xkb_compose_state_feed(compose_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
      switch (xkb_compose_state_get_status(compose_)) {
        // A dead acute followed by e: the acute ends here with no text, and the e ends in the next
        // case with the finished letter.
        case XKB_COMPOSE_COMPOSING:
          return {};
        case XKB_COMPOSE_COMPOSED:
          xkb_compose_state_get_utf8(compose_, buf, sizeof buf);
          xkb_compose_state_reset(compose_);
          return buf;
        // The keys did not form a sequence; the state starts afresh and this key types nothing.
        case XKB_COMPOSE_CANCELLED:
          xkb_compose_state_reset(compose_);
          return {};
        // Not part of any sequence: leaves the switch for the plain lookup below, which is also
        // the path when there is no Compose table.
        case XKB_COMPOSE_NOTHING:
          break;
      }
    }
    xkb_state_key_get_utf8(state_, code, buf, sizeof buf);
    return buf;
  }

  // ---- The clipboard: the X selection CLIPBOARD, as UTF-8 or Latin-1 text.

  static void SetClipboard(const std::string& text) {
    if (g_host) g_host->Own(text);
  }
  static std::optional<std::string> GetClipboard() {
    // Only the program's own copy is there at once; another holder's text
    // comes through AskClipboard.
    return g_host && g_host->ownsClipboard_ ? std::optional(g_host->clipText_) : std::nullopt;
  }
  static platform::clipboard::HostClipboard::Ask AskClipboard() {
    using Ask = platform::clipboard::HostClipboard::Ask;
    if (!g_host || g_host->ownsClipboard_) return Ask::kNow;
    return g_host->Ask() ? Ask::kLater : Ask::kBusy;
  }

  // X stores no clipboard text itself. Owning the selection is a promise to answer requests, so
  // the text stays in clipText_ for AnswerSelection.
  void Own(const std::string& text) {
    clipText_ = text;
    ownsClipboard_ = true;
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

  // Every request gets a notification, a refused one with property NONE, so the requestor is not
  // left waiting. The data goes into its property before the notification, which is its signal to
  // read.
  void AnswerSelection(const xcb_selection_request_event_t* r) {
    xcb_atom_t property = r->property ? r->property : r->target;  // an old client names none
    if (!ownsClipboard_ || r->selection != clipboard_) {
      property = XCB_ATOM_NONE;
    } else if (r->target == targets_) {
      // The list a requestor sees must agree with the targets served in the next branch, and its
      // length with the 3 below.
      const xcb_atom_t offered[] = {targets_, utf8_, XCB_ATOM_STRING};
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM, 32, 3,
                          offered);
    } else if (r->target == utf8_ || r->target == XCB_ATOM_STRING) {
      std::string data = platform::cp1252::ToUtf8(clipText_);
      if (r->target == XCB_ATOM_STRING) data = Latin1(data);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8,
                          static_cast<std::uint32_t>(data.size()), data.data());
    } else {
      property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r->time;
    n.requestor = r->requestor;
    n.selection = r->selection;
    n.target = r->target;
    n.property = property;
    xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }

  // Asks the holder of CLIPBOARD for its text; false while a request is out.
  bool Ask() {
    if (reader_.Start(NowMs()) != SelectionReader::Do::kConvert) return false;
    // An INCR transfer comes as changes of the property.
    const std::uint32_t events = kWindowEvents | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &events);
    Act(SelectionReader::Do::kConvert);
    return true;
  }

  void Act(SelectionReader::Do next) {
    if (next == SelectionReader::Do::kConvert) {
      xcb_convert_selection(c_, window_, clipboard_, reader_.Target(), property_, XCB_CURRENT_TIME);
      xcb_flush(c_);
    } else if (next == SelectionReader::Do::kDeliver) {
      Deliver();
    }
  }

  void Deliver() {
    std::optional<std::string> text = reader_.Take();
    xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &kWindowEvents);
    xcb_delete_property(c_, window_, property_);  // what a transfer cut short left
    xcb_flush(c_);
    platform::clipboard::Delivered(std::move(text));
  }

  // The property the holder wrote, read and deleted (the deletion asks an
  // INCR holder for the next part). One larger than a text may be is given
  // as no text.
  template <class F>
  void ReadProperty(F&& use) {
    constexpr std::uint32_t kWords = SelectionReader::kMostBytes / 4;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kWords),
        nullptr);
    SelectionReader::Property p;
    if (r && r->bytes_after == 0) {
      p.type = r->type;
      p.format = r->format;
      const int n = xcb_get_property_value_length(r);
      p.bytes = std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                 static_cast<std::size_t>(std::max(n, 0)));
    }
    use(p);
    std::free(r);
  }

  bool Notified(const xcb_selection_notify_event_t* n) {
    if (!reader_.Busy() || n->requestor != window_ || n->selection != clipboard_ ||
        n->target != reader_.Target())
      return false;
    SelectionReader::Do next = SelectionReader::Do::kNothing;
    if (n->property == XCB_ATOM_NONE)
      next = reader_.Notified(std::nullopt, NowMs());
    else
      ReadProperty(
          [&](const SelectionReader::Property& p) { next = reader_.Notified(p, NowMs()); });
    Act(next);
    return next == SelectionReader::Do::kDeliver;
  }

  bool PartCame(const xcb_property_notify_event_t* p) {
    if (!reader_.InParts() || p->window != window_ || p->atom != property_ ||
        p->state != XCB_PROPERTY_NEW_VALUE)
      return false;
    SelectionReader::Do next = SelectionReader::Do::kNothing;
    ReadProperty(
        [&](const SelectionReader::Property& part) { next = reader_.Part(part, NowMs()); });
    Act(next);
    return next == SelectionReader::Do::kDeliver;
  }

  // Turns UTF-8 into one byte a character. Latin-1's upper half has just two lead bytes, C2 and
  // C3, which supply the top two bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  static std::string Latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
        out +=
            static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
      } else {
        // One mark for a whole character: after E2 the continuation bytes 82 and AC are skipped,
        // so the euro sign becomes a single '?'.
        out += '?';  // beyond Latin-1
        while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      }
    }
    return out;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_font_t cursorFont_ = 0;
  std::unordered_map<int, xcb_cursor_t> cursors_;
  int cursorGlyph_ = -1;
  xcb_atom_t wmProtocols_ = 0, wmDelete_ = 0, netWmName_ = 0, utf8_ = 0, clipboard_ = 0,
             targets_ = 0, incr_ = 0, property_ = 0, workArea_ = 0;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
  bool composeTried_ = false;
  std::int32_t device_ = -1;
  std::uint8_t xkbEvent_ = 0;
  std::string pendingText_;  // typed by the key the loop has now
  std::string clipText_;
  bool ownsClipboard_ = false;
  SelectionReader reader_{{}};
  std::unordered_map<xkb_keycode_t, UINT> held_;  // each key down, by keycode
  struct sigaction oldSignal_[2]{};
  PixelSender pixels_;
  std::string title_;
  std::string scaleNote_;
  int w_ = 0, h_ = 0, scale_ = 1, ww_ = 0, wh_ = 0, ox_ = 0, oy_ = 0;
  int areaX_ = 0, areaY_ = 0, areaW_ = 0, areaH_ = 0;  // the desktop's work area
  std::unique_ptr<platform::atspi::Bridge> a11y_;
  bool a11yTried_ = false;
  // Far outside what 16-bit event coordinates can give, so the first pointer position is always
  // reported.
  POINT lastPointer_{-100000, -100000};
};

}  // namespace

bool Forced() {
  const char* h = std::getenv("KV_HOST");
  return Set(h) && strcasecmp(h, "x11") == 0;
}

// KV_HOST decides first, for or against. Otherwise X is chosen only when DISPLAY is set and
// neither a Wayland display nor an SDL video driver is named. Another KV_HOST value has no effect
// here.
bool Preferred() {
  if (Forced()) return true;
  const char* h = std::getenv("KV_HOST");
  if (Set(h) && strcasecmp(h, "sdl") == 0) return false;
  return Set(std::getenv("DISPLAY")) && !Set(std::getenv("WAYLAND_DISPLAY")) &&
         !Set(std::getenv("SDL_VIDEODRIVER"));
}

// Null means failure, with the reason in *error; the half-opened host is destroyed on return.
// After success *error may hold a note about the scale, so the pointer, not the text, tells the
// outcome.
std::unique_ptr<platform::Host> CreateHost(std::string* error) {
  auto host = std::make_unique<X11Host>();
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace platform::x11
