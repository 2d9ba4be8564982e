#include "demo/demoapp.h"

#include "calendar/calendar.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/afx/main_dialog.h"

// No application name: the framework takes the title from string 57344.
CDemoApp::CDemoApp() : CWinApp(nullptr) {
  demo::RegisterResources();
}

BOOL CDemoApp::InitInstance() {
  // The template names the calendar class, so it comes first.
  RegisterCalendarClass();

  auto* dialog = new CDemoDlg;
  dialog->Create();
  if (!platform::afx::ShowMainDialog(*this, dialog, "demo: the main dialog could not be created"))
    return FALSE;
  // Windows draws this icon for the minimized dialog.
  SetClassWord(dialog->m_hWnd, GCW_HICON, static_cast<UINT_PTR>(LoadIcon(IDI_DEMO).value));
  return TRUE;
}

CDemoApp theApp;
