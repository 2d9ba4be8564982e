// The window system through its C API: handles, creation and destruction,
// re-entrancy, focus, painting, timers, input routing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/api.h"
#include "platform/gdi/png.h"
#include "tests/fixtures/env.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

using kvtest::MessageSpy;
using kvtest::PlatformTest;
using ::testing::ElementsAre;

namespace {

// A window class whose procedure records messages into a global log and
// runs an optional per-test reaction first.
struct Rec {
  // The lParam is not kept. It often points at data that is valid just while the message is being
  // handled, so a test that needs it reads it inside g_react.
  HWND hwnd;
  UINT msg;
  WPARAM wp;
};
// One log shared by the windows of both Rec classes, in order of arrival, so order between windows
// can be checked too. Tests clear it right before the step they examine, to drop the messages from
// setting up.
std::vector<Rec> g_log;
// Returning true ends the handling with the value left in the LRESULT, which starts at 0.
// Returning false passes the message on to DefWindowProc, so a reaction can also just watch.
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> g_react;

LRESULT RecProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logging comes before the reaction, so a message that the reaction swallows is still recorded,
  // and messages sent from inside a reaction appear after the one that caused them.
  g_log.push_back({h, m, w});
  LRESULT r = 0;
  if (g_react && g_react(h, m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

// Runs before each test, but registers a name just once: GetClassInfo finds a class left from an
// earlier test and the function returns. The ASSERT leaves this helper alone, not the SetUp that
// called it.
void RegisterRec(const char* name, UINT style) {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, name, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = RecProc;
  // A class brush may be given as a system colour index plus one. The offset keeps index 0
  // distinct from a null brush.
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = name;
  ASSERT_NE(RegisterClass(&wc), 0);
}

// Narrows the log to one window and the listed messages, keeping order and repeats. An ElementsAre
// on the result therefore checks sequence and count together, while messages outside the list
// cannot break the test.
std::vector<UINT> MessagesOf(HWND h, std::initializer_list<UINT> only) {
  std::vector<UINT> out;
  for (const Rec& r : g_log)
    if (r.hwnd == h && std::find(only.begin(), only.end(), r.msg) != only.end())
      out.push_back(r.msg);
  return out;
}

class WinTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    g_log.clear();
    g_react = nullptr;
    RegisterRec("RecWnd", 0);
    RegisterRec("RecDbl", CS_DBLCLKS);
  }
  void TearDown() override {
    // Reactions capture locals of the test body by reference, and those are gone by now. Dropping
    // the reaction before the base class tears down keeps a late message from calling into them.
    g_react = nullptr;
    PlatformTest::TearDown();
  }
  // Takes edges in screen coordinates, while CreateWindow wants a size: {10, 20, 110, 70} becomes
  // a 100 by 50 window at (10, 20). Passing a style replaces the default, so WS_VISIBLE has to be
  // repeated if the window is to show.
  HWND Popup(RECT r, DWORD style = WS_VISIBLE, const char* cls = "RecWnd") {
    return CreateWindow(cls, "w", WS_POPUP | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, HWND(), HMENU(), nullptr, nullptr);
  }
  // The rectangle is relative to the parent's client area. For a child window the menu argument of
  // CreateWindow carries the control id, hence the cast of the id to HMENU.
  HWND Child(HWND parent, RECT r, int id, DWORD style = WS_VISIBLE, const char* cls = "RecWnd") {
    return CreateWindow(cls, "c", WS_CHILD | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, HMENU(static_cast<std::uint32_t>(id)), nullptr,
                        nullptr);
  }
};

TEST_F(WinTest, CreationSendsTheClassicSequenceWithGeometry) {
  CREATESTRUCT seen{};
  g_react = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    // Copied by value, because the CREATESTRUCT is lent for the duration of WM_CREATE and is
    // checked after creation has returned.
    if (m == WM_CREATE) seen = *reinterpret_cast<LPCREATESTRUCT>(l);
    return false;
  };
  HWND h = Popup({10, 20, 110, 70}, WS_VISIBLE | WS_BORDER);
  ASSERT_TRUE(IsWindow(h));
  EXPECT_THAT(
      MessagesOf(h, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
      ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW));
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.cx, 100);
  EXPECT_EQ(seen.cy, 50);
  EXPECT_TRUE(seen.style & WS_BORDER);
  // The one-pixel border lies outside the client area.
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  EXPECT_EQ(wr, (RECT{10, 20, 110, 70}));
  // One border pixel on each side takes two off both dimensions: 100 - 2 = 98 and 50 - 2 = 48.
  EXPECT_EQ(cr, (RECT{0, 0, 98, 48}));
  POINT p{0, 0};
  ClientToScreen(h, &p);
  EXPECT_EQ(p, (POINT{11, 21}));
}

TEST_F(WinTest, CreationFailsWhenNcCreateOrCreateRefuses) {
  for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
    g_log.clear();
    // The two messages refuse in different ways: WM_NCCREATE by returning FALSE, WM_CREATE by
    // returning -1. A 0 from WM_CREATE would mean success.
    g_react = [refuse](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != refuse) return false;
      *r = refuse == WM_NCCREATE ? FALSE : -1;
      return true;
    };
    HWND h = Popup({0, 0, 50, 50});
    EXPECT_FALSE(h) << kvtest::MessageName(refuse);
    ASSERT_FALSE(g_log.empty());
    // Popup returned a null handle, so the handle of the half-made window is taken from the first
    // message it received.
    const HWND made = g_log.front().hwnd;
    EXPECT_FALSE(IsWindow(made));
    // A refusal in WM_NCCREATE stops creation before WM_CREATE is sent.
    EXPECT_EQ(MessagesOf(made, {WM_CREATE}).empty(), refuse == WM_NCCREATE);
    EXPECT_EQ(MessagesOf(made, {WM_NCDESTROY}).size(), 1u);
    // WM_DESTROY is sent just for a window that got as far as WM_CREATE, whereas WM_NCDESTROY ends
    // both cases. Cleanup paired with WM_NCCREATE therefore belongs in WM_NCDESTROY.
    EXPECT_EQ(MessagesOf(made, {WM_DESTROY}).size(), refuse == WM_CREATE ? 1u : 0u);
  }
}

TEST_F(WinTest, DestroyOrderAndStaleHandles) {
  HWND p = Popup({0, 0, 200, 200});
  HWND c = Child(p, {10, 10, 50, 50}, 7);
  // Focus, capture and a timer all hang on the child, although the parent is what gets destroyed.
  // Each must be released along with the child.
  SetFocus(c);
  SetCapture(c);
  SetTimer(c, 1, 100, nullptr);
  g_log.clear();
  ASSERT_TRUE(DestroyWindow(p));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Rec& r : g_log)
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) order.emplace_back(r.hwnd, r.msg);
  // WM_DESTROY goes from the parent down while the children still exist, and WM_NCDESTROY comes
  // back up, so the parent's is the last message of the tree.
  EXPECT_THAT(order, ElementsAre(std::pair{p, WM_DESTROY}, std::pair{c, WM_DESTROY},
                                 std::pair{c, WM_NCDESTROY}, std::pair{p, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(GetFocus());
  EXPECT_FALSE(GetCapture());
  // Every call on the stale handles fails cleanly.
  g_log.clear();
  EXPECT_EQ(SendMessage(c, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessage(c, WM_USER, 1, 2));
  EXPECT_FALSE(SetWindowText(c, "x"));
  EXPECT_FALSE(ShowWindow(c, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(c));
  EXPECT_EQ(SetTimer(c, 2, 10, nullptr), 0u);
  // Starts with non-zero values so that the check shows GetWindowRect clearing the rectangle, and
  // not merely leaving it alone.
  RECT r{1, 2, 3, 4};
  GetWindowRect(c, &r);
  EXPECT_EQ(r, RECT{});
  // Long enough for the child's 100 ms timer to have fired several times had it outlived its
  // window.
  robot.Wait(500);
  EXPECT_TRUE(g_log.empty());
  // A new window never takes the old handle value.
  HWND again = Popup({0, 0, 10, 10});
  EXPECT_NE(again, p);
  EXPECT_NE(again, c);
}

TEST_F(WinTest, WindowDestroyedInsideItsOwnHandlerAndNestedSends) {
  HWND a = Popup({0, 0, 100, 100});
  HWND b = Popup({200, 0, 300, 100});
  std::vector<int> trace;
  // The numbers pushed to the trace mark the order: 1 and 3 enclose the nested send, 2 is the
  // inner handler, 4 says the handle went stale inside its own handler, and the final 0 is what a
  // send to that stale handle returns.
  g_react = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m == WM_USER && h == a) {
      trace.push_back(1);
      *r = SendMessage(b, WM_USER + 1, w + 1, 0) + 100;  // a send inside a send
      trace.push_back(3);
      return true;
    }
    if (m == WM_USER + 1 && h == b) {
      trace.push_back(2);
      *r = static_cast<LRESULT>(w) * 2;
      return true;
    }
    if (m == WM_LBUTTONDOWN && h == a) {
      DestroyWindow(h);
      // The handle is stale at once, even here.
      trace.push_back(IsWindow(h) ? -1 : 4);
      trace.push_back(static_cast<int>(SendMessage(h, WM_USER, 0, 0)));
      return true;
    }
    return false;
  };
  // Traced through: a gets 5 and sends 6 to b, b returns 6 * 2 = 12, and a adds 100, giving 112.
  // Both results must survive the nesting.
  EXPECT_EQ(SendMessage(a, WM_USER, 5, 0), 112);
  robot.Click(50, 50);
  EXPECT_THAT(trace, ElementsAre(1, 2, 3, 4, 0));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsWindow(b));
  robot.Click(50, 50);  // nothing there any more
}

TEST_F(WinTest, FocusMovedAgainInsideKillFocus) {
  HWND p = Popup({0, 0, 300, 100});
  HWND a = Child(p, {0, 0, 50, 50}, 1);
  HWND b = Child(p, {60, 0, 110, 50}, 2);
  HWND c = Child(p, {120, 0, 170, 50}, 3);
  SetFocus(a);
  g_log.clear();
  g_react = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    // Moves the focus while SetFocus(b) is still under way. The nested call has to win, and the
    // outer one must notice that on its return.
    if (m == WM_KILLFOCUS && h == a) SetFocus(c);
    return false;
  };
  // The outer call still reports the window that had the focus when it began, even though the
  // focus ends up on c and not on b.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_THAT(MessagesOf(a, {WM_SETFOCUS, WM_KILLFOCUS}), ElementsAre(WM_KILLFOCUS));
  // The focus never arrived at b, so b must get neither message. A lone WM_KILLFOCUS or
  // WM_SETFOCUS here would leave a control with a wrong idea of its state.
  EXPECT_TRUE(MessagesOf(b, {WM_SETFOCUS, WM_KILLFOCUS}).empty());
  EXPECT_THAT(MessagesOf(c, {WM_SETFOCUS, WM_KILLFOCUS}), ElementsAre(WM_SETFOCUS));
  // Kill before set, with the other window in wParam.
  g_react = nullptr;
  g_log.clear();
  SetFocus(a);
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0].hwnd, c);
  EXPECT_EQ(g_log[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(g_log[0].wp, a.value);
  EXPECT_EQ(g_log[1].hwnd, a);
  EXPECT_EQ(g_log[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(g_log[1].wp, c.value);
}

TEST_F(WinTest, PaintIsSynthesisedOnlyWhenTheQueueIsEmptyAndErasesFirst) {
  HWND h = Popup({0, 0, 100, 100});
  // Serves the first paint and whatever else creation left in the queue, so that the PeekMessage
  // calls below see just what the test adds.
  robot.Pump();
  g_log.clear();
  InvalidateRect(h, nullptr, TRUE);
  // Posted after the invalidation and yet retrieved first, since WM_PAINT is held back while
  // posted messages are waiting.
  PostMessage(h, WM_USER + 5, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 5);
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  // DefWindowProc does the painting and so validates the window. Without this dispatch the next
  // PeekMessage would produce WM_PAINT again. The erase is sent from within that painting, hence
  // its place after WM_PAINT in the log.
  DispatchMessage(&m);
  EXPECT_THAT(MessagesOf(h, {WM_PAINT, WM_ERASEBKGND}), ElementsAre(WM_PAINT, WM_ERASEBKGND));
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  // Without the erase flag there is no WM_ERASEBKGND.
  g_log.clear();
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);  // synchronous
  EXPECT_THAT(MessagesOf(h, {WM_PAINT, WM_ERASEBKGND}), ElementsAre(WM_PAINT));
  // Nothing invalid: UpdateWindow sends nothing.
  g_log.clear();
  UpdateWindow(h);
  EXPECT_TRUE(MessagesOf(h, {WM_PAINT}).empty());
}

TEST_F(WinTest, PaintRecordsShowTheUpdateRegionAndPixels) {
  HWND h = Popup({0, 0, 100, 100});
  robot.Pump();
  platform::ClearPaintLog();
  // 10 pixels wide and 20 high, which is where the 200 painted pixels below come from.
  RECT cell{10, 10, 20, 30};
  InvalidateRect(h, &cell, TRUE);
  UpdateWindow(h);
  ASSERT_EQ(platform::PaintLog().size(), 1u);
  const auto& rec = platform::PaintLog()[0];
  EXPECT_EQ(rec.hwnd, h);
  EXPECT_TRUE(rec.update.SameAs(platform::Region(cell)));
  EXPECT_EQ(rec.pixels, 200u);  // the class brush filled exactly the cell
}

TEST_F(WinTest, HidingMovingAndDestroyingRepaintWhatIsUncovered) {
  const COLORREF desk = GetSysColor(COLOR_BACKGROUND), white = GetSysColor(COLOR_WINDOW);
  HWND h = Popup({100, 100, 200, 200});
  robot.Pump();
  EXPECT_EQ(kvtest::ScreenPixel(150, 150), white);
  ShowWindow(h, SW_HIDE);
  robot.Pump();
  EXPECT_TRUE(kvtest::AllColor({100, 100, 200, 200}, desk));
  ShowWindow(h, SW_SHOW);
  robot.Pump();
  // A shift of 50 to the right uncovers the strip from x = 100 to 150, which must go back to the
  // desktop colour, while the window is white from 150 to 250.
  MoveWindow(h, 150, 100, 100, 100, TRUE);
  robot.Pump();
  EXPECT_TRUE(kvtest::AllColor({100, 100, 150, 200}, desk));
  EXPECT_TRUE(kvtest::AllColor({150, 100, 250, 200}, white));
  // A window underneath gets back what the one above uncovers.
  HWND under = Popup({0, 0, 400, 400});
  HWND top = Popup({50, 50, 90, 90});
  robot.Pump();
  // The flags make the call ignore the zero position, the zero size and the null insert-after
  // handle, so it does nothing but hide h.
  SetWindowPos(h, HWND(), 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  g_log.clear();
  DestroyWindow(top);
  robot.Pump();
  EXPECT_THAT(MessagesOf(under, {WM_PAINT}), ElementsAre(WM_PAINT));
  EXPECT_TRUE(kvtest::AllColor({50, 50, 90, 90}, white));
}

// The expected ticks are absolute, so the test relies on the virtual clock reading 0 when the
// timer is set.
TEST_F(WinTest, TimersFireInOrderOnTheVirtualClock) {
  HWND h = Popup({0, 0, 10, 10});
  std::vector<DWORD> fired;
  g_react = [&](HWND w, UINT m, WPARAM id, LPARAM, LRESULT*) {
    if (m == WM_TIMER && id == 1) {
      fired.push_back(GetTickCount());
      SetTimer(w, 1, 50, nullptr);  // the auto-repeat pattern: first 400, then 50
    }
    return m == WM_TIMER;
  };
  SetTimer(h, 1, 400, nullptr);
  robot.Wait(399);
  EXPECT_TRUE(fired.empty());
  // Brings the clock from 399 to exactly 500. A timer due at the very end of a wait must still
  // fire, or the third entry would be missing.
  robot.Wait(101);
  EXPECT_THAT(fired, ElementsAre(400u, 450u, 500u));
  KillTimer(h, 1);
  // Twenty periods of 50 ms pass without another entry, so KillTimer also stops a timer that was
  // set again from its own handler.
  robot.Wait(1000);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(WinTest, CaptureRoutesThePointerOutsideTheWindow) {
  HWND a = Popup({0, 0, 100, 100});
  HWND b = Popup({200, 0, 300, 100});
  SetCapture(a);
  g_log.clear();
  // The pointer is over b here, but the capture sends both the move and the release to a.
  robot.MoveTo(250, 50);
  robot.Release();
  EXPECT_TRUE(MessagesOf(b, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  EXPECT_THAT(MessagesOf(a, {WM_MOUSEMOVE, WM_LBUTTONUP}), ElementsAre(WM_MOUSEMOVE, WM_LBUTTONUP));
  ReleaseCapture();
  g_log.clear();
  robot.MoveTo(260, 60);
  EXPECT_THAT(MessagesOf(b, {WM_MOUSEMOVE}), ElementsAre(WM_MOUSEMOVE));
  EXPECT_TRUE(MessagesOf(a, {WM_MOUSEMOVE}).empty());
}

TEST_F(WinTest, MouseMessagesCarryClientPointsAndKeyFlags) {
  HWND p = Popup({20, 30, 220, 230}, WS_VISIBLE | WS_BORDER);
  HWND c = Child(p, {10, 10, 60, 60}, 5);
  LPARAM lp = 0;
  WPARAM wp = 0;
  g_react = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (h == c && m == WM_LBUTTONDOWN) lp = l, wp = w;
    return false;
  };
  robot.KeyDown(VK_SHIFT);
  // Built up from the outside: window edge, border, child offset, then the point wanted in the
  // child. That is 36 = 20 + 1 + 10 + 5 and 48 = 30 + 1 + 10 + 7, so the child must see (5, 7).
  robot.Click(20 + 1 + 10 + 5, 30 + 1 + 10 + 7);
  robot.KeyUp(VK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(lp), 5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 7);
  EXPECT_EQ(wp, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  // The press activated the top-level window but gave the child no focus.
  EXPECT_EQ(GetActiveWindow(), p);
  EXPECT_NE(GetFocus(), c);
  EXPECT_FALSE(MessagesOf(p, {WM_ACTIVATE}).empty());
}

TEST_F(WinTest, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    const char* cls;
    UINT second;
  };
  for (Case k : {Case{"RecDbl", WM_LBUTTONDBLCLK}, Case{"RecWnd", WM_LBUTTONDOWN}}) {
    // Starts each round with a fresh window system, so the clicks of the round before cannot pair
    // up with these. The registered classes outlast the reset, which is why Popup works without
    // registering them again.
    platform::ResetForTests();
    HWND h = Popup({0, 0, 100, 100}, WS_VISIBLE, k.cls);
    g_log.clear();
    robot.DoubleClick({50, 50});
    EXPECT_THAT(MessagesOf(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                ElementsAre(WM_LBUTTONDOWN, k.second))
        << k.cls;
  }
  // Too slow or too far apart: two single clicks.
  HWND h = Popup({0, 0, 100, 100}, WS_VISIBLE, "RecDbl");
  // Each pair breaks one condition alone: 501 ms at the same point, then no delay but 3 pixels to
  // the side.
  for (auto [wait, dx] : {std::pair{501u, 0}, std::pair{0u, 3}}) {
    // Separates the rounds, so that the first click here is not taken as the second half of a
    // double click begun in the round before.
    robot.Wait(1000);
    g_log.clear();
    robot.Click({50, 50});
    robot.Wait(wait);
    robot.Click({50 + dx, 50});
    EXPECT_THAT(MessagesOf(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONDOWN));
  }
}

TEST_F(WinTest, KeysTranslateToCharactersForTheFocus) {
  HWND h = Popup({0, 0, 100, 100});
  SetFocus(h);
  std::string typed;
  g_react = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_CHAR) typed += static_cast<char>(w);
    return false;
  };
  g_log.clear();
  // WM_CHAR is placed between key down and key up because translating the key down message puts
  // the character ahead of input still waiting.
  robot.Key('T');
  EXPECT_THAT(MessagesOf(h, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              ElementsAre(WM_KEYDOWN, WM_CHAR, WM_KEYUP));
  robot.ShiftKey('T');
  robot.Key(VK_OEM_PLUS);
  robot.ShiftKey(VK_OEM_MINUS);
  robot.Key('7');
  robot.Key(VK_LEFT);  // no character
  robot.Type("x/");
  // The layout is checked along the way: T gives t, or T with shift, the plus key without shift
  // gives =, and the minus key with shift gives _. The arrow key adds nothing.
  EXPECT_EQ(typed, "tT=_7x/");
  // GetKeyState returns a signed value whose top bit means the key is down, so a value of zero or
  // more means it is up.
  EXPECT_TRUE(GetKeyState(VK_SHIFT) >= 0);
}

// A host may deliver a burst of events before the queue is served; each
// handler must still see the keys as they were when its message was made.
TEST_F(WinTest, KeyStateFollowsTheMessageBeingHandledNotTheDevice) {
  HWND h = Popup({0, 0, 100, 100});
  SetFocus(h);
  platform::PumpUntilIdle();
  std::string typed;
  std::vector<bool> shiftAtKeyDown;
  g_react = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_CHAR) typed += static_cast<char>(w);
    if (m == WM_KEYDOWN && w == 'A') shiftAtKeyDown.push_back(GetKeyState(VK_SHIFT) < 0);
    return false;
  };
  // These calls feed the device directly, with no pumping in between, so six events are waiting
  // before the first handler runs.
  platform::input::Key(VK_SHIFT, true);
  platform::input::Key('A', true);
  platform::input::Key('A', false);
  platform::input::Key(VK_SHIFT, false);
  platform::input::Key('A', true);
  platform::input::Key('A', false);
  // The asynchronous state already shows shift released, although the queue has yet to deliver the
  // shift press.
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) >= 0);
  platform::PumpUntilIdle();
  // The first A was made with shift down and the second after its release, giving A and then a.
  // Reading the device state in the handler would give two small letters.
  EXPECT_EQ(typed, "Aa");
  EXPECT_THAT(shiftAtKeyDown, ElementsAre(true, false));
  EXPECT_TRUE(GetKeyState(VK_SHIFT) >= 0);
}

TEST_F(WinTest, WindowDataTreeAndProcedureReplacement) {
  HWND p = Popup({0, 0, 200, 200});
  HWND c = Child(p, {0, 0, 10, 10}, 112);
  EXPECT_EQ(GetDlgItem(p, 112), c);
  EXPECT_EQ(GetDlgCtrlID(c), 112);
  EXPECT_EQ(GetWindowWord(c, GWW_ID), 112u);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(GetWindowWord(c, GWW_HWNDPARENT))), p);
  EXPECT_EQ(GetParent(c), p);
  EXPECT_TRUE(IsChild(p, c));
  SetWindowText(c, "Hello");
  // Room for three characters and the terminator, so Hello is cut to Hel and the return value
  // counts the three characters without the terminator.
  char buf[4];
  EXPECT_EQ(GetWindowText(c, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Hel");
  EXPECT_EQ(GetWindowTextLength(c), 5);

  // Static because a lambda used as a window procedure cannot capture. The plus sign below turns
  // it into a plain function pointer that the cast accepts.
  static WNDPROC old;
  static int seen;
  // Statics keep their value when the test is repeated in one process, so the counter is set back
  // here.
  seen = 0;
  old = reinterpret_cast<WNDPROC>(
      SetWindowLong(c, GWL_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      // Counts the message and answers 77 without calling the old procedure, so
                      // RecProc does not log it. Other messages are forwarded and do show up in
                      // the log.
                      if (m == WM_USER + 9) return ++seen, 77;
                      return CallWindowProc(old, h, m, w, l);
                    })));
  EXPECT_EQ(old, &RecProc);
  g_log.clear();
  EXPECT_EQ(SendMessage(c, WM_USER + 9, 0, 0), 77);
  SendMessage(c, WM_USER + 10, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_THAT(MessagesOf(c, {WM_USER + 9, WM_USER + 10}), ElementsAre(WM_USER + 10));

  // Showing and enabling notify the window.
  g_log.clear();
  EnableWindow(c, FALSE);
  EXPECT_FALSE(IsWindowEnabled(c));
  ShowWindow(c, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c));
  // Disabling first sends WM_CANCELMODE, so that a window can give up a drag or capture before it
  // learns through WM_ENABLE that it is disabled.
  EXPECT_THAT(MessagesOf(c, {WM_ENABLE, WM_SHOWWINDOW, WM_CANCELMODE}),
              ElementsAre(WM_CANCELMODE, WM_ENABLE, WM_SHOWWINDOW));
}

TEST_F(WinTest, QuitCodeEndsGetMessage) {
  HWND h = Popup({0, 0, 10, 10});
  PostMessage(h, WM_USER, 0, 0);
  // The quit request does not overtake the message posted before it: the first GetMessage returns
  // 1 with WM_USER, the second returns 0 and has the exit code in wParam.
  PostQuitMessage(42);
  MSG m;
  EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), 1);
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), 0);
  EXPECT_EQ(m.wParam, 42u);
}

TEST_F(WinTest, ClassesAndSystemServices) {
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, "recwnd", &wc));  // case-insensitive
  EXPECT_EQ(wc.lpfnWndProc, &RecProc);
  WNDCLASS dup = wc;
  EXPECT_EQ(RegisterClass(&dup), 0);  // already there
  HWND h = Popup({0, 0, 10, 10});
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  ASSERT_TRUE(icon);
  // Changes the icon of the class that h belongs to, not of h alone.
  SetClassWord(h, GCW_HICON, icon.value);
  EXPECT_EQ(GetClassWord(h, GCW_HICON), icon.value);
  EXPECT_TRUE(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
  MessageBeep(MB_ICONEXCLAMATION);
  ASSERT_EQ(platform::BeepCount(), 1);
  EXPECT_EQ(platform::Beeps()[0].type, MB_ICONEXCLAMATION);
  EXPECT_LT(lstrcmp("abc", "abd"), 0);
  EXPECT_EQ(lstrcmpi("ABC", "abc"), 0);
  std::string big(3000, 'x');
  char out[WSPRINTF_LIMIT + 16];
  // The filler shows how far wsprintf writes. With 3000 characters of input, the text ends at
  // WSPRINTF_LIMIT - 2, the terminator sits at WSPRINTF_LIMIT - 1, and the next byte must still be
  // the filler.
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(wsprintf(out, "%s", big.c_str()), WSPRINTF_LIMIT - 1);
  EXPECT_EQ(out[WSPRINTF_LIMIT - 1], '\0');
  EXPECT_EQ(out[WSPRINTF_LIMIT], '#');
  char small[6];
  // Six bytes hold five characters and the terminator, so 1234-5678 is cut to 1234-. The result is
  // the number of characters stored, unlike snprintf, which would return the full length of 9.
  EXPECT_EQ(wsnprintf(small, sizeof small, "%d-%d", 1234, 5678), 5);
  EXPECT_STREQ(small, "1234-");
  platform::RegisterString(57344, "Demo");
  char title[8];
  EXPECT_EQ(LoadString(nullptr, 57344, title, sizeof title), 4);
  EXPECT_STREQ(title, "Demo");
}

TEST_F(WinTest, CaptionAndBorderFrameTheClientArea) {
  HWND h = CreateWindow("RecWnd", "Title", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100,
                        HWND(), HMENU(), nullptr, nullptr);
  robot.Pump();
  RECT cr;
  GetClientRect(h, &cr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  // The client area starts one border pixel in from the left, and one border pixel plus the
  // caption height down from the top.
  EXPECT_EQ(o, (POINT{51, 51 + GetSystemMetrics(SM_CYCAPTION)}));
  EXPECT_EQ(kvtest::ScreenPixel(50, 50), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(kvtest::ScreenPixel(60, 55), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(kvtest::ScreenPixel(o.x + 5, o.y + 5), GetSysColor(COLOR_WINDOW));
  // WM_NCHITTEST takes screen coordinates, so the points go in without conversion.
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(60, 55)), HTCAPTION);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(o.x, o.y)), HTCLIENT);
  // The screenshot holds exactly the screen's pixels.
  const std::string path = robot.Screenshot("win_caption", RECT{40, 40, 260, 160});
  platform::Surface back;
  std::string err;
  ASSERT_TRUE(platform::ReadPng(path, &back, &err)) << err;
  ASSERT_EQ(back.width, 220);
  ASSERT_EQ(back.height, 120);
  int differ = 0;
  // Image pixel (0, 0) is screen pixel (40, 40). Counting the differences gives a single result
  // for 220 * 120 = 26400 pixels instead of a failure for each.
  for (int y = 0; y < back.height; ++y)
    for (int x = 0; x < back.width; ++x)
      differ += back.At(x, y) != kvtest::ScreenPixel(40 + x, 40 + y);
  EXPECT_EQ(differ, 0);
  EXPECT_FALSE(platform::WritePng(platform::ScreenSurface(), "/nonexistent-dir/x.png", &err));
  EXPECT_FALSE(err.empty());
}

TEST_F(WinTest, ScreenSizeComesFromTheEnvironment) {
  kvtest::ScopedEnv screen("KV_SCREEN", "800x600");
  // The screen size is read from the environment during the reset, so the variable has to be set
  // before this call to take effect.
  platform::ResetForTests();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  EXPECT_EQ(platform::ScreenSurface().width, 800);
  RECT r;
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r, (RECT{0, 0, 800, 600}));
  // A value that cannot be read as a size falls back to the default width of 640 and does not keep
  // the earlier 800.
  screen.Set("garbage");
  platform::ResetForTests();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
}

TEST_F(WinTest, PaintClippingFollowsClipChildrenAndRegions) {
  for (DWORD clip : {DWORD(WS_CLIPCHILDREN), DWORD(0)}) {
    platform::ResetForTests();
    HWND p = Popup({0, 0, 200, 200}, WS_VISIBLE | clip);
    HWND c = Child(p, {50, 50, 100, 100}, 1);
    // Finishes the first paint of both windows, so the log cleared next holds the results of the
    // one invalidation below.
    robot.Pump();
    platform::ClearPaintLog();
    InvalidateRect(p, nullptr, TRUE);
    UpdateWindow(p);
    const auto& log = platform::PaintLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].hwnd, p);
    // With WS_CLIPCHILDREN the child's square is left out: 40000 - 2500 = 37500 pixels. Without it
    // the parent fills the full 40000.
    EXPECT_EQ(log[0].pixels, clip ? 200u * 200 - 50 * 50 : 200u * 200);
    // A parent that paints over its children has them repaint as well.
    const bool childPainted =
        std::any_of(log.begin(), log.end(), [&](auto& r) { return r.hwnd == c; });
    EXPECT_EQ(childPainted, clip == 0);
  }
  // A polygon update region: exactly its pixels are erased.
  HWND h = Popup({300, 0, 400, 100});
  robot.Pump();
  platform::ClearPaintLog();
  const POINT tri[] = {{10, 10}, {60, 10}, {10, 60}};
  HRGN rgn = CreatePolygonRgn(tri, 3, WINDING);
  // The expected count comes from asking the region point by point, so the test does not depend on
  // which edge pixels a polygon includes.
  unsigned inside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) inside += PtInRegion(rgn, x, y) ? 1 : 0;
  InvalidateRgn(h, rgn, TRUE);
  // Deleted while the update is still pending: the window must keep its own copy of the region,
  // and the later paint must not need this handle.
  DeleteObject(rgn);
  RECT box;
  // The last argument asks for no erasing, so this just queries the bounding box and leaves the
  // update region pending for the pump below.
  EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
  EXPECT_EQ(box, (RECT{10, 10, 60, 60}));
  robot.Pump();
  ASSERT_EQ(platform::PaintLog().size(), 1u);
  EXPECT_EQ(platform::PaintLog()[0].pixels, inside);
  // Drawing through GetDC is recorded too.
  platform::ClearPaintLog();
  HDC dc = GetDC(h);
  RECT r{0, 0, 3, 3};
  FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  ReleaseDC(h, dc);
  ASSERT_EQ(platform::PaintLog().size(), 1u);
  // Tells drawing through GetDC apart from a paint cycle. No WM_PAINT took part here.
  EXPECT_FALSE(platform::PaintLog()[0].beginPaint);
  EXPECT_EQ(platform::PaintLog()[0].pixels, 9u);
  // Screen x = 302 is client x = 2, as the window starts at 300, so this is the rectangle's last
  // column and row.
  EXPECT_EQ(kvtest::ScreenPixel(302, 2), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(WinTest, DisabledWindowsGetNoMouseInput) {
  HWND p = Popup({0, 0, 200, 200});
  HWND c = Child(p, {10, 10, 60, 60}, 1);
  HWND other = Popup({300, 0, 400, 100});
  EnableWindow(c, FALSE);
  EnableWindow(other, FALSE);
  g_log.clear();
  robot.Click(20, 20);   // on the disabled child: its parent gets the click
  robot.Click(350, 50);  // on a disabled top-level window: nobody
  EXPECT_TRUE(MessagesOf(c, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  // WM_MOUSEMOVE is included, as the robot has to bring the pointer over the window in order to
  // click there.
  EXPECT_TRUE(MessagesOf(other, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}).empty());
  EXPECT_THAT(MessagesOf(p, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
  // Clicks the same point again, which shows that the enabled state alone decided between child
  // and parent.
  EnableWindow(c, TRUE);
  robot.Click(20, 20);
  EXPECT_THAT(MessagesOf(c, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
}

TEST_F(WinTest, MessageSpyRecordsEverythingFromItsFirstMessage) {
  MessageSpy spy(RECT{0, 0, 100, 100});
  ASSERT_FALSE(spy.messages().empty());
  // WM_NCCREATE comes first, so the spy is already recording while its own window is being
  // created.
  EXPECT_EQ(spy.messages().front().message, static_cast<UINT>(WM_NCCREATE));
  HWND c = Child(spy.hwnd(), {0, 0, 10, 10}, 3);
  // Drops what the creation of the spy and its child recorded, so the counts below start from
  // nothing.
  spy.Clear();
  spy.react = [](UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER + 111) return false;
    *r = 5;
    return true;
  };
  // The child's handle travels in wParam, which is where CountFrom has to find it, as lParam is 0
  // here.
  SendMessage(spy.hwnd(), WM_USER + 110, static_cast<WPARAM>(c.value), 0);
  EXPECT_EQ(SendMessage(spy.hwnd(), WM_USER + 111, 0, 0), 5);
  EXPECT_EQ(spy.CountFrom(WM_USER + 110, c), 1);
  EXPECT_EQ(spy.Count(WM_USER + 111), 1);
  EXPECT_EQ(kvtest::MessageName(WM_USER + 110), "WM_USER+110");
  EXPECT_EQ(kvtest::MessageName(WM_PAINT), "WM_PAINT");
}

}  // namespace
