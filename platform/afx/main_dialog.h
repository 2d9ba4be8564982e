// A modeless dialog as a program's main window, in the 3-D look: the
// application's InitInstance shows it, and its close commands end the
// program with it.
#pragma once

#include "platform/afx/app.h"
#include "platform/afx/dialog.h"

namespace platform::afx {

// Makes `dialog`, once its window is created, the application's main
// window, gives its controls the 3-D look (which works on the controls that
// exist, so after the creation) and shows it: TRUE. Without the window every
// later step would fail: the object is deleted, `failure` said on stderr as
// a line, the exit code set to 1, and FALSE, for InitInstance to return.
BOOL ShowMainDialog(CWinApp& app, CDialog* dialog, const char* failure);

// Ends the program from its main dialog: the window destroyed, the main
// window forgotten (the loop must not reach the deleted object through it),
// the object deleted, the 3-D look let go and the quit posted with exit
// code 0. Nothing of the dialog may be touched after the call.
void EndMainDialog(CDialog* dialog);

}  // namespace platform::afx
