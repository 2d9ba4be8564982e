/*
 * Shows a modeless dialog as the application's main window and later ends the program with it,
 * each successful show being matched by one end call that releases the 3-D look.
 */
#include "platform/afx/main_dialog.h"

#include <cstdio>

#include "platform/controls/look3d.h"

namespace platform::afx {

BOOL ShowMainDialog(CWinApp& app, CDialog* dialog, const char* failure) {
  if (!dialog->GetSafeHwnd()) {
    delete dialog;
    std::fprintf(stderr, "%s\n", failure);
    app.m_nExitCode = 1;
    return FALSE;
  }
  app.m_pMainWnd = dialog;
  Look3dRegister(app.m_hInstance);
  Look3dSubclassDialog(dialog->m_hWnd, LOOK3D_ALL);
  dialog->Invalidate(TRUE);
  dialog->ShowWindow(SW_SHOW);
  return TRUE;
}

void EndMainDialog(CDialog* dialog) {
  dialog->DestroyWindow();
  // Compared first, so that another main window set meanwhile stays in place.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == dialog) app->m_pMainWnd = nullptr;
  delete dialog;
  Look3dUnregister(AfxGetInstanceHandle());
  PostQuitMessage(0);
}

}  // namespace platform::afx
