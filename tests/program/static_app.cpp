// A program whose controls are static objects and members: a modeless main
// dialog with a date edit (with its drop-down calendar), a calendar, a spin
// button and a drop-down button. Run with "direct" it calls AfxWinMain
// itself, as a program that installs no host does; else RunProgram.
#include <cstring>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "dateedit/dateedit.h"
#include "platform/afx/afx.h"
#include "platform/afx/program.h"

namespace {

constexpr int kDialogId = 400, kEditId = 401;

CDateEdit g_edit;
CCalendarCtrl g_calendar;
CSpinButton g_spin;
CDropButton g_drop;

class CMainDialog : public CDialog {
 public:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    g_edit.SubclassDlgItem(kEditId, this);
    g_edit.AttachDropButton();
    std::string text;
    g_edit.SetDateText(text, TRUE);
    g_calendar.Create(WS_CHILD | WS_VISIBLE | CALS_DIALOGSTYLE, CRect(10, 40, 170, 170), this);
    g_spin.Create(WS_CHILD | WS_VISIBLE, CRect(180, 40, 196, 64), this, 402);
    g_drop.Create(WS_CHILD | WS_VISIBLE, CRect(180, 70, 196, 86), this, 403);
    return TRUE;
  }

 private:
  CDateEdit m_member;  // a member that never gets a window
};

class CStaticApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.x = 10, t.y = 10, t.cx = 140, t.cy = 120;
    t.caption = "Static controls";
    t.faceName = "MS Sans Serif";
    t.items = {{WC_EDIT, kEditId, "", 5, 5, 60, 12,
                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0}};
    RegisterDialogTemplate(MAKEINTRESOURCE(kDialogId), t);
    m_dialog.Create(kDialogId, nullptr);
    m_pMainWnd = &m_dialog;
    m_dialog.ShowWindow(SW_SHOW);
    return TRUE;
  }

 private:
  CMainDialog m_dialog;  // the main window, a member of the static application object
};

CStaticApp theApp;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "direct") == 0) return AfxWinMain();
  platform::afx::Program program;
  program.name = "static_app";
  return platform::afx::RunProgram(program);
}
