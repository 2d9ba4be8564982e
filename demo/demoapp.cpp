#include "demo/demoapp.h"

#include <cstdio>

#include "calendar/calendar.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/controls/look3d.h"

// No application name: the framework takes the title from string 57344.
CDemoApp::CDemoApp() : CWinApp(nullptr) {
  demo::RegisterResources();
}

BOOL CDemoApp::InitInstance() {
  // The template names the calendar class, so it comes first.
  RegisterCalendarClass();

  auto* dialog = new CDemoDlg;
  dialog->Create();
  if (!dialog->GetSafeHwnd()) {
    // Every later step needs the window: end at once, and say why.
    delete dialog;
    std::fprintf(stderr, "demo: the main dialog could not be created\n");
    m_nExitCode = 1;
    return FALSE;
  }
  m_pMainWnd = dialog;

  // The 3-D look works on the controls that exist, so after the creation.
  Look3dRegister(m_hInstance);
  Look3dSubclassDialog(dialog->m_hWnd, 0xFFFF);
  dialog->Invalidate(TRUE);
  dialog->ShowWindow(SW_SHOW);
  // Windows draws this icon for the minimized dialog.
  SetClassWord(dialog->m_hWnd, GCW_HICON, static_cast<UINT_PTR>(LoadIcon(IDI_DEMO).value));
  return TRUE;
}

CDemoApp theApp;
