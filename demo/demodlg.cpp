#include "demo/demodlg.h"

#include <cstdio>
#include <cstdlib>

#include "calendar/calendar.h"
#include "demo/resources.h"
#include "platform/help.h"
#include "platform/look3d.h"

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_CLOSE()
ON_WM_CTLCOLOR()
ON_COMMAND(ID_FILE_EXIT, OnExit)
ON_COMMAND(ID_HELP, OnHelp)
ON_MESSAGE(CALM_DATECHANGED, OnCalendarDateChanged)
END_MESSAGE_MAP()

namespace {
int g_live = 0;
}

CDemoDlg::CDemoDlg() {
  ++g_live;
  const char* trace = std::getenv("KV_DEMO_TRACE");
  m_trace = trace && *trace && *trace != '0';
}

CDemoDlg::~CDemoDlg() {
  --g_live;
}

int CDemoDlg::LiveCount() {
  return g_live;
}

BOOL CDemoDlg::Create() {
  return CDialog::Create(IDD_DEMO_DIALOG, nullptr);
}

BOOL CDemoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The date edits and the check boxes' set-up come here.
  // The calendar starts on today, so the line shows today.
  if (CWnd* calendar = GetDlgItem(IDC_CALENDAR)) {
    OnCalendarDateChanged(static_cast<WPARAM>(calendar->m_hWnd.value), 0);
  }
  CenterWindow();
  return TRUE;
}

void CDemoDlg::OnOK() {}

void CDemoDlg::OnCancel() {}

void CDemoDlg::OnClose() {
  ShutDown();
}

void CDemoDlg::OnExit() {
  ShutDown();
}

void CDemoDlg::ShutDown() {
  DestroyWindow();
  // The loop must not reach the deleted object through the main window.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  delete this;
  Look3dUnregister(AfxGetInstanceHandle());
  PostQuitMessage(0);
}

void CDemoDlg::OnHelp() {
  WinHelp(0, HELP_INDEX);
}

HBRUSH CDemoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The framework's colours first, then the 3-D look's answer.
  CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  const MSG* msg = GetCurrentMessage();
  return Look3dCtlColor(msg->message, msg->wParam, msg->lParam);
}

LRESULT CDemoDlg::OnCalendarDateChanged(WPARAM wParam, LPARAM) {
  CWnd* item = GetDlgItem(IDC_CALENDAR);
  if (!item || static_cast<WPARAM>(item->m_hWnd.value) != wParam) return 0;
  auto* calendar = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(item->m_hWnd));
  if (!calendar) return 0;
  const std::string text = calendar->CellDate(calendar->m_selectedCell).Format("%B, %d, %Y");
  SetDlgItemText(IDC_LONGDATE, text.c_str());
  if (m_trace) std::printf("long date: %s\n", text.c_str()), std::fflush(stdout);
  return 0;
}

std::string CDemoDlg::LongDateText() const {
  char buffer[128] = {};
  GetDlgItemText(IDC_LONGDATE, buffer, sizeof buffer);
  return buffer;
}
