// The framework's help call: asks the help engine for the application's help
// file and tells the user plainly when it cannot be shown.
#pragma once

#include "platform/controls/help.h"

// CWnd::WinHelp does this for its window: asks for the application's help
// file and, when that fails, shows the failure box with the application
// title as its caption.
void AfxWinHelp(HWND hwnd, DWORD data, UINT command);
// The application's help file: the program's path with ".HLP".
LPCSTR AfxGetHelpFilePath();
