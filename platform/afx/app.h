// CWinApp: the one global application object, its start-up and its loop.
#pragma once

#include "platform/afx/wnd.h"

class CWinApp : public CCmdTarget {
 public:
  // The one application object registers itself here; a second one is an
  // error (it throws std::logic_error).
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName = nullptr;  // from the constructor, else string 57344 (AFX_IDS_APP_TITLE)
  HINSTANCE m_hInstance;
  HINSTANCE m_hPrevInstance;
  LPCSTR m_lpCmdLine = "";
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  // The exit code of the loop (WM_QUIT's wParam).
  int m_nExitCode = 0;

  virtual BOOL InitApplication();
  // Returns FALSE to end the program at once (exit code from ExitInstance).
  virtual BOOL InitInstance();
  // Runs the message loop until WM_QUIT; returns ExitInstance().
  virtual int Run();
  virtual int ExitInstance();
  // Idle work after the queue ran dry; TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  // Gives the message to PreTranslateMessage of the window it is for and its
  // ancestors (innermost first), then of the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // One turn of the loop; FALSE on WM_QUIT.
  BOOL PumpMessage();

  HICON LoadIcon(LPCSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const;
  HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
  HICON LoadStandardIcon(LPCSTR lpszIconName) const;

 private:
  std::string m_strAppName;
};

constexpr UINT AFX_IDS_APP_TITLE = 0xE000;  // 57344

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The framework's message box: owned by the main window, captioned with the
// application title (string 57344 unless the application was given a name).
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string resource `promptId`.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The program's entry: main() calls it. Makes the platform's start-up
// (platform::controls::Install), runs InitApplication and
// InitInstance of the global application object, the loop, ExitInstance,
// and returns the exit code (nonzero if there is no application object or
// start-up failed).
int AfxWinMain();

// Registers (once) a window class with these parameters and returns its
// generated name, the same name for the same parameters. Raises
// CResourceException if the class cannot be registered. The pointer stays
// valid for the life of the program.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                           HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
// Class names the framework registers for itself.
inline constexpr const char* kAfxWndClass = "AfxWnd";
