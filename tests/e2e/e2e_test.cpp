// End to end: a program of this platform runs under Xvfb with each display
// host (the X11 one and SDL2's), and a real X pointer and keyboard (xdotool)
// use it the way a person would. The program reports its events on stdout.
// The platform's headers before Xlib's, whose macros (None, Bool) they would meet.
#include "platform/gdi/png.h"
#include "platform/gdi/surface.h"
// clang-format off
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/holder.h"
#include <X11/Xutil.h>
// clang-format on

namespace {

using e2e::Child;
using e2e::EndToEnd;
using e2e::ExtraKeys;
using e2e::Have;
using e2e::Output;
using e2e::PointOf;
TEST_P(EndToEnd, APersonUsesTheProgramWithTheMouseAndTheKeyboard) {
  const unsigned long egrave = 0xe8, euro = 0x20ac, cjk = 0x1004e2d;  // è, €, U+4E2D
  ExtraKeys extra(display, {egrave, euro, cjk});
  ASSERT_TRUE(extra.ok(3)) << "spare keycodes and XTest on the display";
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP},
                        {"DISPLAY=" + display, Host(), "KV_SCALE=2", "SDL_AUDIODRIVER=dummy"}));
  ASSERT_EQ(app.WaitFor("host"), "host display");
  scale = std::stoi(app.WaitFor("scale").substr(6));
  EXPECT_EQ(scale, 2);
  const auto button = PointOf(app.WaitFor("button"));
  const auto edit = PointOf(app.WaitFor("edit"));
  app.WaitFor("file");
  const auto help = PointOf(app.WaitFor("help"));
  const auto caption = PointOf(app.WaitFor("caption"));
  ASSERT_EQ(app.WaitFor("ready"), "ready");

  FindWindow("E2E Test");
  EXPECT_EQ(geometry["WIDTH"], 640 * scale);
  EXPECT_EQ(geometry["HEIGHT"], 480 * scale);

  X("mousemove " + At(button) + " click 1");
  EXPECT_EQ(app.WaitFor("clicked"), "clicked") << "a real click reaches the push button";

  X("mousemove " + At(help) + " click 1");
  EXPECT_EQ(app.WaitFor("help"), "help") << "the command on the menu bar";

  X("mousemove " + At(edit) + " click 1");
  // UTF-8 from the desktop becomes Windows-1252; a character outside it is dropped.
  X("type --delay 30 'Hi th'");
  extra.Press(egrave);
  X("type --delay 30 're'");
  extra.Press(euro);
  extra.Press(cjk);
  X("key BackSpace");

  // Dragging the caption far outside the window: the pointer stays the program's.
  X("mousemove " + At(caption) + " mousedown 1");
  X("mousemove " + std::to_string(origin.first + 640 * scale + 100) + " " +
    std::to_string(origin.second + 60));
  X("mousemove " + std::to_string(origin.first + 640 * scale + 150) + " " +
    std::to_string(origin.second + 80));
  X("mouseup 1");

  // The keyboard into the menu: Alt+F, then x for E&xit.
  X("mousemove " + At(caption));
  X("key alt+f");
  X("key x");
  EXPECT_EQ(app.WaitFor("exit"), "exit");
  EXPECT_EQ(app.WaitFor("text="), "text=Hi th\xE8re")
      << "typed text and Backspace reached the edit box";
  const auto pos = PointOf(app.WaitFor("pos"));
  EXPECT_GT(pos.first, 300) << "the window followed the pointer outside the display window";
  std::istringstream up(app.WaitFor("uploaded").substr(8));
  long long pixels = 0, presents = 0, pushed = 0;
  up >> pixels >> presents >> pushed;
  EXPECT_GT(presents, 10);
  EXPECT_LT(pixels, presents * 640 * 480 / 4) << "only what changed goes up to the window";
  // At scale 2 the window has four pixels for each screen pixel; a frame sends
  // only its changed rectangle of them to the display, not the whole window.
  EXPECT_LT(pushed, presents * 1280 * 960 / 2) << "only what changed goes to the display";
  EXPECT_EQ(app.Wait(5000), 0) << "the program ends through its own shut-down with exit code 0";
  if (HasFailure())
    for (const std::string& l : app.seen) std::printf("  app: %s\n", l.c_str());
}

TEST_P(EndToEnd, ClosingTheDisplayWindowEndsTheProgramThroughItsShutDown) {
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP},
                        {"DISPLAY=" + display, Host(), "KV_SCALE=1", "SDL_AUDIODRIVER=dummy"}));
  ASSERT_EQ(app.WaitFor("ready"), "ready");
  // SIGINT is a request to quit, the same path as the window's close box.
  kill(app.pid, SIGINT);
  EXPECT_EQ(app.WaitFor("close"), "close") << "the top-level window got WM_CLOSE";
  EXPECT_EQ(app.Wait(5000), 0);
}

// What a window manager sends when the window's close box is clicked.
bool AskToClose(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XCloseDisplay(d);
  return sent;
}

// The desktop's side of the clipboard: another X client that asks for the
// CLIPBOARD selection as UTF-8 text, or holds it and hands it out.
class DesktopClipboard {
 public:
  explicit DesktopClipboard(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (!d_) return;
    win_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    prop_ = XInternAtom(d_, "E2E_PASTE", False);
  }
  ~DesktopClipboard() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }

  // What the selection's holder gives as UTF-8 ("" when nothing comes in 500 ms).
  std::string Ask() {
    XConvertSelection(d_, clipboard_, utf8_, prop_, win_, CurrentTime);
    XFlush(d_);
    XEvent e;
    if (!Next(SelectionNotify, 500, &e) || e.xselection.property == None) return "";
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char* data = nullptr;
    XGetWindowProperty(d_, win_, prop_, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                       &left, &data);
    std::string text = data ? std::string(reinterpret_cast<char*>(data), n) : "";
    if (data) XFree(data);
    return text;
  }
  void Hold(const std::string& utf8) {
    held_ = utf8;
    XSetSelectionOwner(d_, clipboard_, win_, CurrentTime);
    XFlush(d_);
  }
  // Answers requests for the held text for `ms`; how many it answered.
  int Serve(int ms) {
    int answered = 0;
    XEvent e;
    while (Next(SelectionRequest, ms, &e)) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply = e2e::SelectionReply(r);
      if (r.target == utf8_) {
        XChangeProperty(d_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(held_.data()),
                        static_cast<int>(held_.size()));
        reply.xselection.property = r.property;
        ++answered;
      }
      XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
      XFlush(d_);
    }
    return answered;
  }

 private:
  bool Next(int type, int ms, XEvent* e) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(d_)) {
        XNextEvent(d_, e);
        if (e->type == type) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  Display* d_;
  Window win_ = 0;
  Atom clipboard_ = 0, utf8_ = 0, prop_ = 0;
  std::string held_;
};

TEST_P(EndToEnd, TheEditBoxCopiesToAndPastesFromTheDesktopsClipboard) {
  const unsigned long eacute = 0xe9;
  ExtraKeys extra(display, {eacute});
  ASSERT_TRUE(extra.ok(1)) << "a spare keycode and XTest on the display";
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP},
                        {"DISPLAY=" + display, Host(), "KV_SCALE=1", "SDL_AUDIODRIVER=dummy"}));
  const auto edit = PointOf(app.WaitFor("edit"));
  const auto caption = PointOf(app.WaitFor("caption"));
  ASSERT_EQ(app.WaitFor("ready"), "ready");
  FindWindow("E2E Test");
  DesktopClipboard desktop(display);
  ASSERT_TRUE(desktop.ok());
  X("mousemove " + At(edit) + " click 1");
  X("type --delay 30 'caf'");
  extra.Press(eacute);
  X("key shift+Home ctrl+c End");
  std::string copied;
  for (int i = 0; i < 50 && copied != "caf\xC3\xA9"; ++i) copied = desktop.Ask();
  EXPECT_EQ(copied, "caf\xC3\xA9") << "the copy is the desktop's, in UTF-8";

  desktop.Hold("\xE2\x82\xAC 5");  // the euro sign is a character of Windows-1252
  X("key ctrl+v");
  EXPECT_GE(desktop.Serve(1500), 1) << "the program asked the desktop for its text";
  X("mousemove " + At(caption));
  X("key alt+f");
  X("key x");
  EXPECT_EQ(app.WaitFor("text="), "text=caf\xE9\x80 5");
  EXPECT_EQ(app.Wait(5000), 0);
}

TEST_P(EndToEnd, TheCloseBoxOfTheDisplayWindowIsOneLogOff) {
  // The program keeps its window on WM_CLOSE, so a second log-off would reach it.
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP}, {"DISPLAY=" + display, Host(), "KV_SCALE=1",
                                       "SDL_AUDIODRIVER=dummy", "KV_E2E_KEEP_ON_CLOSE=1"}));
  const auto button = PointOf(app.WaitFor("button"));
  ASSERT_EQ(app.WaitFor("ready"), "ready");
  FindWindow("E2E Test");
  ASSERT_TRUE(AskToClose(display, window));
  // A click after the request: whatever the request made comes out before it.
  X("mousemove " + At(button) + " click 1");
  ASSERT_EQ(app.WaitFor("clicked"), "clicked");
  int asked = 0, closed = 0;
  for (const std::string& l : app.seen) {
    asked += l == "queryendsession";
    closed += l == "close";
  }
  EXPECT_EQ(asked, 1) << "the window is asked once";
  EXPECT_EQ(closed, 1) << "and closed once; it chose to stay";
  app.Kill();
}

// The pixels of a window of the display (0x00RRGGBB), row by row; empty
// when they cannot be read.
std::vector<unsigned long> WindowPixels(const std::string& display, unsigned long window, int w,
                                        int h) {
  std::vector<unsigned long> out;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return out;
  if (XImage* img = XGetImage(d, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap)) {
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(XGetPixel(img, x, y) & 0xFFFFFFu);
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return out;
}

// A paste of another program's text, recorded in the real window, replays
// on the headless screen, where no other program is, to the same date.
TEST_P(EndToEnd, ARecordedPasteFromAnotherProgramReplaysHeadless) {
  char dir[] = "/tmp/kv-e2e-paste-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string recording = std::string(dir) + "/paste.tour";
  DesktopClipboard desktop(display);
  ASSERT_TRUE(desktop.ok());
  desktop.Hold("3/9/95");
  Child demo;
  ASSERT_TRUE(demo.Start({KV_DEMO_BINARY},
                         {"DISPLAY=" + display, Host(), "KV_SCALE=1", "SDL_AUDIODRIVER=dummy",
                          "KV_DEMO_TRACE=1", "KV_WININI=", "TZ=UTC0", "KV_RECORD=" + recording}));
  ASSERT_NE(demo.WaitFor("date edit 114: "), "");
  FindWindow("Korvel");
  X("windowfocus --sync " + std::to_string(window));
  // The first date edit has the focus: its whole text replaced by the paste.
  X("key Home shift+End ctrl+v");
  EXPECT_GE(desktop.Serve(1500), 1) << "the program asked the desktop for its text";
  EXPECT_EQ(demo.WaitFor("date edit 112: 3/9/95"), "date edit 112: 3/9/95");
  // The window's pixels once nothing changes any more.
  std::vector<unsigned long> live, again;
  for (int i = 0; i < 50 && (live.empty() || live != again); ++i) {
    live = again;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    again = WindowPixels(display, window, 640, 480);
  }
  ASSERT_FALSE(live.empty());
  ASSERT_EQ(live, again) << "the window settles";
  X("key alt+F4");
  EXPECT_EQ(demo.Wait(5000), 0);

  // The replay takes its picture where the Alt+F4 began.
  std::string script = Output("cat " + recording);
  EXPECT_NE(script.find("clipboard \"3/9/95\"\n"), std::string::npos) << script;
  const auto alt = script.rfind("\nkeydown alt\n");
  ASSERT_NE(alt, std::string::npos) << script;
  script.insert(alt + 1, "screenshot replay.png\n");
  std::FILE* f = std::fopen((std::string(dir) + "/replay.tour").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string replay = Output("cd " + std::string(dir) +
                                    " && env -u DISPLAY KV_TOUR=replay.tour KV_TOUR_OUTPUT=. "
                                    "KV_RECORD= KV_DEMO_TRACE=1 KV_WININI= TZ=UTC0 " +
                                    KV_DEMO_BINARY + " 2>&1");
  EXPECT_NE(replay.find("date edit 112: 3/9/95\n"), std::string::npos) << replay;
  platform::Surface shot;
  ASSERT_TRUE(platform::ReadPng(std::string(dir) + "/replay.png", &shot)) << replay;
  ASSERT_EQ(shot.width * shot.height, static_cast<int>(live.size()));
  int differ = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    const COLORREF c = shot.pixels[i];  // 0x00BBGGRR; the window's are 0x00RRGGBB
    differ += live[i] != ((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  }
  EXPECT_EQ(differ, 0) << "pixels differ; see " << dir;
  if (differ == 0) std::system(("rm -rf " + std::string(dir)).c_str());
}

// SIGTERM asks the program to end as the close box does; a program that
// stays is ended by the second one, as any program is.
TEST_P(EndToEnd, ASecondSignalEndsAProgramThatStays) {
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP}, {"DISPLAY=" + display, Host(), "KV_SCALE=1",
                                       "SDL_AUDIODRIVER=dummy", "KV_E2E_KEEP_ON_CLOSE=1"}));
  ASSERT_EQ(app.WaitFor("ready"), "ready");
  kill(app.pid, SIGTERM);
  EXPECT_EQ(app.WaitFor("close"), "close") << "the first asks, as the close box";
  EXPECT_EQ(app.Wait(500), -1) << "and the program chose to stay";
  kill(app.pid, SIGTERM);
  EXPECT_EQ(app.Wait(5000), 128 + SIGTERM);
}

// A display number no server holds: no socket, no lock file.
std::string FreeDisplay() {
  for (int n = 1999;; ++n) {
    const std::string s = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + s).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + s + "-lock").c_str(), F_OK) != 0)
      return ":" + s;
  }
}

TEST_P(EndToEnd, AForcedDisplayThatCannotOpenIsAClearMessage) {
  Child app;
  ASSERT_TRUE(app.Start({KV_E2E_APP}, {"DISPLAY=" + FreeDisplay(), Host()}, true));
  const std::string line = app.WaitFor("e2e_app:");
  EXPECT_NE(line.find("cannot show the program on a display"), std::string::npos) << line;
  EXPECT_EQ(app.Wait(5000), 2);
}

INSTANTIATE_TEST_SUITE_P(Hosts, EndToEnd, ::testing::Values("x11", "sdl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
