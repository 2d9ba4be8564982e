#include "demo/demodlg.h"

#include <cstdio>
#include <cstdlib>

#include "calendar/calendar.h"
#include "demo/resources.h"
#include "platform/a11y/model.h"
#include "platform/afx/main_dialog.h"
#include "platform/controls/help.h"
#include "platform/controls/look3d.h"

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_CLOSE()
ON_WM_CTLCOLOR()
ON_COMMAND(ID_FILE_EXIT, OnExit)
ON_COMMAND(ID_HELP, OnHelp)
ON_MESSAGE(CALM_DATECHANGED, OnCalendarDateChanged)
ON_BN_CLICKED(IDC_WITHCOMBO, OnWithCombo)
ON_BN_CLICKED(IDC_WITHSCROLL, OnWithScroll)
ON_CONTROL(EN_CHANGE, IDC_COMBOEDIT, OnDateEditChange)
ON_CONTROL(EN_CHANGE, IDC_SCROLLEDIT, OnDateEditChange)
ON_CONTROL(EN_CHANGE, IDC_PLAINEDIT, OnDateEditChange)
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
  // Both buttons start attached, so both boxes start checked.
  SendDlgItemMessage(IDC_WITHCOMBO, BM_SETCHECK, 1);
  SendDlgItemMessage(IDC_WITHSCROLL, BM_SETCHECK, 1);
  m_comboEdit.SubclassDlgItem(IDC_COMBOEDIT, this);
  m_scrollEdit.SubclassDlgItem(IDC_SCROLLEDIT, this);
  m_plainEdit.SubclassDlgItem(IDC_PLAINEDIT, this);
  // The template puts no label before them: a screen reader has these names.
  platform::a11y::SetName(m_comboEdit.m_hWnd, "Date with drop-down calendar");
  platform::a11y::SetName(m_scrollEdit.m_hWnd, "Date with spin button");
  platform::a11y::SetName(m_plainEdit.m_hWnd, "Date");
  // Each shows today; the text left behind is handed on.
  std::string text;
  m_comboEdit.AttachDropButton();
  m_comboEdit.SetDateText(text, TRUE);
  m_scrollEdit.AttachSpinButton();
  m_scrollEdit.SetDateText(text, TRUE);
  m_plainEdit.SetDateText(text, TRUE);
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
  platform::afx::EndMainDialog(this);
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
  const std::string text = calendar->SelectedDate().Format("%B, %d, %Y");
  SetDlgItemText(IDC_LONGDATE, text.c_str());
  // An arrow's release notifies twice for one step: one line per change.
  if (m_trace && text != m_tracedLongDate) {
    m_tracedLongDate = text;
    std::printf("long date: %s\n", text.c_str());
    std::fflush(stdout);
  }
  return 0;
}

// The check boxes are automatic: their state has changed when the click
// arrives.
void CDemoDlg::OnWithCombo() {
  if (SendDlgItemMessage(IDC_WITHCOMBO, BM_GETCHECK))
    m_comboEdit.AttachDropButton();
  else
    m_comboEdit.DetachDropButton();
}

void CDemoDlg::OnWithScroll() {
  if (SendDlgItemMessage(IDC_WITHSCROLL, BM_GETCHECK))
    m_scrollEdit.AttachSpinButton();
  else
    m_scrollEdit.DetachSpinButton();
}

void CDemoDlg::OnDateEditChange() {
  if (!m_trace) return;
  const int id = static_cast<int>(GET_WM_COMMAND_ID(GetCurrentMessage()->wParam, 0));
  char buffer[64] = {};
  GetDlgItemText(id, buffer, sizeof buffer);
  // A step leaves a text that stays the same alone, but typing can bring it
  // back to what was printed last (a digit typed over itself): one line per text.
  std::string& last = m_tracedText[id - IDC_COMBOEDIT];
  if (last == buffer) return;
  last = buffer;
  std::printf("date edit %d: %s\n", id, buffer);
  std::fflush(stdout);
}

std::string CDemoDlg::LongDateText() const {
  char buffer[128] = {};
  GetDlgItemText(IDC_LONGDATE, buffer, sizeof buffer);
  return buffer;
}
