// The class library: message maps, binding, subclassing, self-deletion,
// class registration and the application object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/afx/main_dialog.h"
#include "platform/testkit/dialog.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

using kvtest::PlatformTest;
using ::testing::ElementsAre;

namespace {

// Checks the window class library by driving small test windows with sent, posted and robot-made
// input and comparing what their handlers leave behind. Message-map handlers append a line to one
// shared log, which the fixture empties before each test, so an expected list proves both which
// handler ran and in what order. Other tests read counters, return values or the handle-to-object
// lookup instead. Where an object or its window dies during a test, the handle or a static count
// is kept outside it for the later checks.
std::vector<std::string> g_calls;

// Its return value 10 and "base" log lines differ from the derived class's 20 and "derived", so a
// test can tell which map took a message.
class CBaseWnd : public CWnd {
 public:
  afx_msg LRESULT OnBaseMsg(WPARAM w, LPARAM) {
    g_calls.push_back("base:" + std::to_string(w));
    return 10;
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    g_calls.push_back("base-down " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," +
                      std::to_string(point.y));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_MESSAGE(WM_USER + 1, OnBaseMsg)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
 public:
  // Stays false unless the handle already leads to this object while WM_CREATE runs and the window
  // is created 120 wide, so a test that checks it must pass that width.
  bool boundAtCreate = false;
  int failCreate = 0;
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    boundAtCreate = CWnd::FromHandlePermanent(m_hWnd) == this && cs->cx == 120;
    // A return of -1 from WM_CREATE makes CreateEx fail; otherwise the base handler decides.
    return failCreate ? -1 : CWnd::OnCreate(cs);
  }
  afx_msg LRESULT OnDateChanged(WPARAM w, LPARAM) {
    g_calls.push_back("derived:" + std::to_string(w));
    return 20;
  }
  // Overrides the base entry: the nearest map wins.
  afx_msg void OnLButtonDown(UINT, CPoint point) {
    g_calls.push_back("derived-down " + std::to_string(point.x));
    // Passes 0 instead of the received flags, so the base line always reads "base-down 0".
    CBaseWnd::OnLButtonDown(0, point);
  }
  afx_msg void OnExit() { g_calls.push_back("exit"); }
  afx_msg void OnRange(UINT id) { g_calls.push_back("range " + std::to_string(id)); }
  afx_msg void OnTimer(UINT id) { g_calls.push_back("timer " + std::to_string(id)); }
  afx_msg void OnKeyDown(UINT nChar, UINT nRep, UINT) {
    g_calls.push_back("key " + std::to_string(nChar) + "x" + std::to_string(nRep));
  }
  DECLARE_MESSAGE_MAP()
};
// Naming CBaseWnd as the parent map is what lets WM_USER + 1, which has no entry here, reach
// OnBaseMsg.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_USER + 110, OnDateChanged)
ON_WM_LBUTTONDOWN()
ON_COMMAND(100, OnExit)
ON_COMMAND_RANGE(200, 210, OnRange)
ON_WM_TIMER()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class AfxTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The log is global and would otherwise carry lines over from the test before.
    g_calls.clear();
  }
};

TEST_F(AfxTest, MessageMapsChainToTheBaseAndUnpackArguments) {
  CDerivedWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "d", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80, HWND(), HMENU()));
  EXPECT_TRUE(w.boundAtCreate);
  EXPECT_EQ(w.SendMessage(WM_USER + 110, 7, 0), 20);
  EXPECT_EQ(w.SendMessage(WM_USER + 1, 3, 0), 10);  // from the base map
  // The window's corner is at 10,10, so this screen point of 15,16 reaches the handlers as client
  // point 5,6.
  robot.Click(10 + 5, 10 + 6);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), 0);  // no entry: default processing
  w.SetTimer(4, 100);
  // Waiting exactly one timer period gives a single "timer 4" line; a longer wait could add more
  // and break the exact list below.
  robot.Wait(100);
  w.SetFocus();
  // VK_DOWN is 40 and one press has a repeat count of 1, hence "key 40x1".
  robot.Key(VK_DOWN);
  EXPECT_THAT(g_calls, ElementsAre("derived:7", "base:3", "derived-down 5", "base-down 0 5,6",
                                   "exit", "range 205", "timer 4", "key 40x1"));
  // Unmapped messages get the default procedure.
  w.SetWindowText("abc");
  CString s;
  w.GetWindowText(s);
  EXPECT_EQ(s, "abc");
}

TEST_F(AfxTest, CreateFailsWhenOnCreateRefuses) {
  CDerivedWnd w;
  // Must be set before CreateEx, because OnCreate runs inside that call.
  w.failCreate = 1;
  EXPECT_FALSE(w.CreateEx(0, nullptr, "d", WS_POPUP, 0, 0, 120, 80, HWND(), HMENU()));
  EXPECT_FALSE(w.m_hWnd);
}

// Must be created with new, since it ends in delete this. A click runs DestroyWindow, which sends
// the destroy messages; the base OnNcDestroy then leads to PostNcDestroy, which frees the object
// while its click handler is still on the stack.
class CSelfDeleting : public CWnd {
 public:
  // Static, so that the count and the order can still be read after the object is gone.
  static int alive;
  static std::vector<std::string> order;
  CSelfDeleting() { ++alive; }
  ~CSelfDeleting() override { --alive; }
  afx_msg void OnDestroy() { order.push_back("destroy"); }
  afx_msg void OnNcDestroy() {
    order.push_back("ncdestroy");
    // Has to be the last statement: the object is deleted by the time this call returns.
    CWnd::OnNcDestroy();
  }
  afx_msg void OnLButtonDown(UINT, CPoint) { DestroyWindow(); }
  void PostNcDestroy() override {
    // Records whether the handle was still attached; the test expects "post", meaning the object
    // was unbound first.
    order.push_back(m_hWnd ? "post-bound" : "post");
    delete this;
  }
  DECLARE_MESSAGE_MAP()
};
int CSelfDeleting::alive = 0;
std::vector<std::string> CSelfDeleting::order;
BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(AfxTest, SelfDeletingObjectDiesAfterTheLastMessage) {
  CSelfDeleting::order.clear();
  auto* p = new CSelfDeleting;
  ASSERT_TRUE(p->CreateEx(0, nullptr, "s", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU()));
  // Copied now because p dangles after the click.
  const HWND h = p->m_hWnd;
  robot.Click(10, 10);  // destroys itself from its own handler
  EXPECT_EQ(CSelfDeleting::alive, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_THAT(CSelfDeleting::order, ElementsAre("destroy", "ncdestroy", "post"));
}

TEST_F(AfxTest, DestructorDestroysTheWindow) {
  HWND h;
  {
    CDerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "d", WS_POPUP, 0, 0, 120, 80, HWND(), HMENU()));
    h = w.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(h));
}

// A window with a procedure of its own, taken over by an object.
int g_ownProcHits = 0;
// Returns 500 or 501 and counts the hit, so a test can see whether a message got past the object
// to the window's own procedure.
LRESULT OwnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 50) return ++g_ownProcHits, 500;
  if (m == WM_USER + 1) return ++g_ownProcHits, 501;
  return DefWindowProc(h, m, w, l);
}

class CTakeOver : public CWnd {
 public:
  // Default() hands the current message to the procedure the window had before subclassing, so 501
  // comes back and 502 is returned.
  afx_msg LRESULT OnUser1(WPARAM, LPARAM) { return Default() + 1; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTakeOver, CWnd)
ON_MESSAGE(WM_USER + 1, OnUser1)
END_MESSAGE_MAP()

TEST_F(AfxTest, SubclassingKeepsTheWindowsOwnProcedureForDefaults) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnProc;
  wc.lpszClassName = "OwnProcClass";
  // The class may still be registered from an earlier run in this process, and registering the
  // same name twice fails.
  if (!GetClassInfo(nullptr, wc.lpszClassName, &wc)) {
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  HWND dlg = CreateWindow("OwnProcClass", "dlg", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, HWND(),
                          HMENU(), nullptr, nullptr);
  HWND item = CreateWindow("OwnProcClass", "item", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dlg,
                           HMENU(113u), nullptr, nullptr);
  g_ownProcHits = 0;
  CTakeOver obj;
  CWnd* parent = CWnd::FromHandle(dlg);  // temporary
  ASSERT_TRUE(obj.SubclassDlgItem(113, parent));
  EXPECT_EQ(CWnd::FromHandle(item), &obj);
  EXPECT_EQ(::SendMessage(item, WM_USER + 50, 0, 0), 500);  // unmapped: the own procedure
  EXPECT_EQ(::SendMessage(item, WM_USER + 1, 0, 0), 502);   // mapped, Default() reaches it
  EXPECT_EQ(g_ownProcHits, 2);
  EXPECT_FALSE(obj.SubclassWindow(item));  // already bound
  // Unsubclassing puts OwnProc back, so the same message now yields 501 without the handler's
  // added 1.
  EXPECT_EQ(obj.UnsubclassWindow(), item);
  EXPECT_EQ(::SendMessage(item, WM_USER + 1, 0, 0), 501);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(item, GWL_WNDPROC)), &OwnProc);
}

TEST_F(AfxTest, TemporaryObjectsForUnboundWindows) {
  HWND h = CreateWindow(AfxRegisterWndClass(0), "t", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                        nullptr, nullptr);
  CWnd* t = CWnd::FromHandle(h);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_hWnd, h);
  // Asking again for the same handle gives the same temporary object, while the permanent lookup
  // finds only objects really bound to a window.
  EXPECT_EQ(CWnd::FromHandle(h), t);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(CWnd::FromHandle(HWND()), nullptr);
  DestroyWindow(h);
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);  // stale handle: no object
  robot.Pump();  // idle time ends the temporaries without touching windows
}

TEST_F(AfxTest, RegisterWndClassNamesAndResourceError) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  LPCSTR a = AfxRegisterWndClass(CS_DBLCLKS, arrow);
  LPCSTR b = AfxRegisterWndClass(CS_DBLCLKS, arrow);
  LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW, arrow);
  EXPECT_STREQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, a, &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_EQ(wc.hCursor, arrow);
  platform::SetClassLimitForTests(0);
  // The icon makes this combination new, so no earlier name can be reused and a registration has
  // to be tried against the limit of 0.
  EXPECT_THROW(AfxRegisterWndClass(CS_DBLCLKS, arrow, HBRUSH(), LoadIcon(nullptr, IDI_HAND)),
               CResourceException);
  platform::SetClassLimitForTests(-1);
  EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS, arrow), a);  // existing names still served
}

TEST_F(AfxTest, CenterWindowOverOwnerWithinTheScreen) {
  CWnd owner;
  ASSERT_TRUE(
      owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, HWND(), HMENU()));
  CWnd pop;
  ASSERT_TRUE(pop.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 50, 40, owner.m_hWnd, HMENU()));
  pop.CenterWindow();
  CRect r;
  pop.GetWindowRect(&r);
  // The owner's centre is 200,150; half of 50x40 taken off gives the corner 175,130.
  EXPECT_EQ(r, CRect(175, 130, 225, 170));
  owner.MoveWindow(560, 440, 80, 40);
  CWnd big;
  ASSERT_TRUE(big.CreateEx(0, nullptr, "b", WS_POPUP, 0, 0, 300, 200, owner.m_hWnd, HMENU()));
  big.CenterWindow();
  big.GetWindowRect(&r);
  // Centred on 600,460 it would span 450,360 to 750,560; it is moved left by 110 and up by 80 to
  // end at 640,480.
  EXPECT_EQ(r, CRect(340, 280, 640, 480));  // pushed back onto the screen
}

// Counts a message before dispatch and returns FALSE so it still goes on. The count rises only if
// the message filter in force calls PreTranslateMessage.
class CPreTranslating : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_USER + 1) ++seen;
    return FALSE;
  }
  int seen = 0;
};

// Hooks and settings a test changed and never put back are the reset's to undo: the
// framework's message filter comes back, whatever replaced it.
TEST_F(AfxTest, AResetPutsBackTheFrameworksFilterAndTheSystemsSettings) {
  CPreTranslating w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
  w.DestroyWindow();
  // This filter claims every message, so if it outlived the reset the posted message would never
  // be counted.
  platform::SetMessageFilter([](MSG*) { return true; });
  // Left in force, a limit of 0 would make the RegisterClass at the end fail.
  platform::SetClassLimitForTests(0);
  const int face = COLOR_BTNFACE;
  const COLORREF teal = RGB(0, 128, 128);
  SetSysColors(1, &face, &teal);
  platform::ResetForTests();

  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
  ::PostMessage(w.m_hWnd, WM_USER + 1, 0, 0);
  robot.Pump();
  EXPECT_EQ(w.seen, 1);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  static int runs = 0;  // a new name each run: registered classes stay
  const std::string name = "KvTestAfterReset" + std::to_string(++runs);
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = name.c_str();
  EXPECT_TRUE(RegisterClass(&wc));
}

class CTestApp : public CWinApp {
 public:
  int initCalls = 0;
  BOOL InitInstance() override {
    ++initCalls;
    m_pMainWnd = &main;
    main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU());
    ::PostMessage(main.m_hWnd, WM_CLOSE, 0, 0);
    // WM_QUIT is delivered only once the posted messages are used up, so the WM_CLOSE posted
    // before it is handled first, and 3 becomes the exit code.
    PostQuitMessage(3);
    return TRUE;
  }
  CWnd main;
};

TEST_F(AfxTest, WinMainRunsTheLoopUntilQuitAndReturnsTheExitCode) {
  platform::RegisterString(AFX_IDS_APP_TITLE, "Test App");
  {
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    // Only one application object may live at a time; AfxGetApp goes back to null when the first
    // one leaves its scope.
    EXPECT_THROW(CWinApp second, std::logic_error);
    EXPECT_EQ(AfxWinMain(), 3);
    EXPECT_EQ(app.initCalls, 1);
    EXPECT_STREQ(app.m_pszAppName, "Test App");
    EXPECT_FALSE(IsWindow(app.main.m_hWnd));  // WM_CLOSE was handled before the quit
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

// A dialog that counts its objects, so a test sees who deletes it.
class CCountedDlg : public CDialog {
 public:
  CCountedDlg() { ++live; }
  ~CCountedDlg() override { --live; }
  static inline int live = 0;
};

TEST_F(AfxTest, AMainDialogWithoutItsWindowEndsTheStartWithExitCodeOne) {
  CWinApp app;
  // The test never deletes it: ShowMainDialog takes ownership even when it fails, which the live
  // count of 0 shows.
  auto* dialog = new CCountedDlg;  // never created
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::afx::ShowMainDialog(app, dialog, "t: no dialog"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "t: no dialog\n");
  EXPECT_EQ(CCountedDlg::live, 0);
  EXPECT_EQ(app.m_nExitCode, 1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxTest, AMainDialogIsShownAsTheMainWindowAndEndsTheProgramWithItself) {
  CWinApp app;
  // The template has to be registered under 310 before Create(310) can find it.
  RegisterDialogTemplate(MAKEINTRESOURCE(310), platform::testkit::DemoLikeDialog("Main"));
  auto* dialog = new CCountedDlg;
  ASSERT_TRUE(dialog->Create(310));
  const HWND h = dialog->m_hWnd;
  EXPECT_FALSE(IsWindowVisible(h));
  ASSERT_TRUE(platform::afx::ShowMainDialog(app, dialog, "t: no dialog"));
  EXPECT_EQ(app.m_pMainWnd, dialog);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(app.m_nExitCode, 0);

  // Destroys the window, deletes the dialog, clears m_pMainWnd and posts the quit, so dialog must
  // not be used from here on; h was saved for the check.
  platform::afx::EndMainDialog(dialog);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CCountedDlg::live, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  MSG m;
  // The range admits WM_QUIT alone, and PM_REMOVE takes it out so it does not linger in the queue.
  ASSERT_TRUE(PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 0u);
}

}  // namespace
