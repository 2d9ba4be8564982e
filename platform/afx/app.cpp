// CWinApp, the entry function and the framework's class registration.
#include "platform/afx/app.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/msgbox.h"
#include "platform/win/system.h"

void AfxInstallHooks();

namespace {
CWinApp* g_app = nullptr;

BOOL CollectTopLevel(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

// Windows the loop left behind (it ended without input, or on a quit while
// they were open) go while the window system is still there: their objects
// (a static date edit, a dialog's members) are destroyed after main returns,
// when it may not be.
void DestroyRemainingWindows() {
  std::vector<HWND> tops;
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
  for (HWND h : tops)
    if (IsWindow(h)) DestroyWindow(h);
  CWnd::DeleteTempMap();
}
}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) {
  // The test comes before any change, so a refused second object leaves the first one registered.
  if (g_app) throw std::logic_error("only one application object may exist");
  g_app = this;
  AfxInstallHooks();
  // The name is copied and m_pszAppName points into the copy, so the caller's string need not
  // outlive the constructor. Without a name the pointer stays null until InitApplication.
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName.c_str();
  }
  m_hInstance = GetModuleHandle(nullptr);
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
  if (!m_pszAppName) {
    CString title;
    m_strAppName = title.LoadString(AFX_IDS_APP_TITLE) ? title.str() : std::string("Application");
    m_pszAppName = m_strAppName.c_str();
  }
  return TRUE;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

int CWinApp::ExitInstance() {
  return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG) {
  // Temporary window wrappers go once the queue is empty, so a pointer to one must not be kept
  // across turns of the loop.
  CWnd::DeleteTempMap();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
    // The main window was asked just above; returning here keeps it from being asked again below.
    if (m_pMainWnd && h == m_pMainWnd->m_hWnd) return FALSE;
    // GetParent gives the owner for a window that is not a child, so the walk stops before it
    // would take an owner for an ancestor.
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  // Gives the main window a look at messages for windows outside it, such as a separate top-level
  // window.
  if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->m_hWnd != pMsg->hwnd &&
      !::IsChild(m_pMainWnd->m_hWnd, pMsg->hwnd))
    return m_pMainWnd->PreTranslateMessage(pMsg);
  return FALSE;
}

BOOL CWinApp::PumpMessage() {
  MSG msg;
  const BOOL r = ::GetMessage(&msg, HWND(), 0, 0);
  if (r == 0) {
    m_nExitCode = static_cast<int>(msg.wParam);
    return FALSE;
  }
  // A negative result means that msg was not filled in, so it must not reach the filter or be
  // dispatched.
  if (r < 0) {
    std::fprintf(stderr, "message loop: no input source and nothing pending\n");
    m_nExitCode = -1;
    return FALSE;
  }
  // The framework's filter runs PreTranslateMessage, then any other filters.
  if (!platform::FilterMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

int CWinApp::Run() {
  LONG idle = 0;
  for (;;) {
    MSG peek;
    // PM_NOREMOVE leaves the message queued for PumpMessage. OnIdle gets 0, 1, 2 and so on until
    // it returns FALSE or a message arrives; PumpMessage then waits, and the next dry spell counts
    // from 0 again.
    while (!::PeekMessage(&peek, HWND(), 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle++)) break;
    }
    idle = 0;
    if (!PumpMessage()) break;
  }
  return ExitInstance();
}

HICON CWinApp::LoadIcon(LPCSTR name) const {
  return ::LoadIcon(m_hInstance, name);
}
HICON CWinApp::LoadIcon(UINT id) const {
  return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(static_cast<int>(id)));
}
HCURSOR CWinApp::LoadCursor(LPCSTR name) const {
  return ::LoadCursor(m_hInstance, name);
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const {
  return ::LoadCursor(nullptr, name);
}
HICON CWinApp::LoadStandardIcon(LPCSTR name) const {
  return ::LoadIcon(nullptr, name);
}

CWinApp* AfxGetApp() {
  return g_app;
}
CWnd* AfxGetMainWnd() {
  return g_app ? g_app->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
  return g_app ? g_app->m_hInstance : GetModuleHandle(nullptr);
}
HINSTANCE AfxGetResourceHandle() {
  return AfxGetInstanceHandle();
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fprintf(stderr, "no application object\n");
    return -1;
  }
  platform::controls::Install();
  if (!app->InitApplication() || !app->InitInstance()) {
    const int code = app->ExitInstance();
    DestroyRemainingWindows();
    return code ? code : -1;
  }
  const int code = app->Run();
  DestroyRemainingWindows();
  return code;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // Stable storage for the generated names.
  static std::set<std::string> names;
  // The name spells out the parameters in hex: style 3 with three handles of value 0 gives
  // "Afx:3:0:0:0". Equal parameters therefore find the class already registered.
  char name[64];
  wsnprintf(name, sizeof name, "Afx:%x:%x:%x:%x", nClassStyle, hCursor.value, hbrBackground.value,
            hIcon.value);
  WNDCLASS wc{};
  if (GetClassInfo(AfxGetInstanceHandle(), name, &wc)) return names.insert(name).first->c_str();
  wc = WNDCLASS{};
  wc.style = nClassStyle;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  // Elements of a std::set do not move, so this pointer stays good as more names are added.
  const std::string& stored = *names.insert(name).first;
  wc.lpszClassName = stored.c_str();
  if (!RegisterClass(&wc))
    AfxThrowResourceException(std::string("cannot register window class ") + name);
  return stored.c_str();
}

// ---- The framework's message box ---------------------------------------------

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  std::string caption;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pszAppName) {
    caption = app->m_pszAppName;
  } else if (const std::string* title = platform::FindString(AFX_IDS_APP_TITLE)) {
    caption = *title;
  }
  HWND owner;
  // A main window object whose window is gone must not become the owner.
  if (CWnd* main = AfxGetMainWnd(); main && IsWindow(main->m_hWnd)) owner = main->m_hWnd;
  return MessageBox(owner, text, caption.c_str(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  const std::string* prompt = platform::FindString(promptId);
  return AfxMessageBox(prompt ? prompt->c_str() : "", type,
                       helpId == static_cast<UINT>(-1) ? promptId : helpId);
}
