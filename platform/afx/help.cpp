// The framework's help call: WinHelp fails on this platform, so it tells the
// user plainly, naming the file it wanted.
#include "platform/afx/help.h"

#include <string>

#include "platform/afx/app.h"
#include "platform/afx/wnd.h"

LPCSTR AfxGetHelpFilePath() {
  static std::string path;
  if (path.empty()) path = platform::help::HelpFileFor(platform::help::ProgramPath());
  return path.c_str();
}

void AfxWinHelp(HWND hwnd, DWORD data, UINT command) {
  const LPCSTR file = AfxGetHelpFilePath();
  if (!WinHelp(hwnd, file, command, data))
    AfxMessageBox(platform::help::FailureText(file).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void CWnd::WinHelp(DWORD dwData, UINT nCmd) {
  AfxWinHelp(m_hWnd, dwData, nCmd);
}
