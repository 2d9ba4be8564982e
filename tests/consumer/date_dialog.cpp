/*
 * Builds a dialog template in memory and copies the calendar's date into the date edit on each
 * CALM_DATECHANGED. RegisterResources must run before Create, which needs the template and the
 * calendar class.
 */
#include "date_dialog.h"

#include "platform/controls/dialog.h"

BEGIN_MESSAGE_MAP(CDateDialog, CDialog)
ON_MESSAGE(CALM_DATECHANGED, OnCalendarDateChanged)
END_MESSAGE_MAP()

void CDateDialog::RegisterResources() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t.x = 20, t.y = 20, t.cx = 190, t.cy = 105;
  t.caption = "Pick a date";
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  t.items = {
      {kCalendarClassName, kCalendarId, "", 5, 5, 105, 90,
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CALS_DIALOGSTYLE, 0},
      {WC_EDIT, kDateEditId, "", 120, 5, 60, 12,
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
  };
  RegisterDialogTemplate(MAKEINTRESOURCE(kDateDialogId), t);
  RegisterCalendarClass();
}

// Null when the control does not exist or its window has no permanent CCalendarCtrl object, so
// callers must check.
CCalendarCtrl* CDateDialog::Calendar() {
  CWnd* item = GetDlgItem(kCalendarId);
  return item ? dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(item->m_hWnd)) : nullptr;
}

BOOL CDateDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_edit has no window until this binds it to the template's edit, so the calls below must
  // follow.
  m_edit.SubclassDlgItem(kDateEditId, this);
  m_edit.AttachDropButton();
  std::string text;
  m_edit.SetDateText(text, TRUE);
  return TRUE;
}

LRESULT CDateDialog::OnCalendarDateChanged(WPARAM, LPARAM) {
  if (CCalendarCtrl* calendar = Calendar()) {
    // Written in the edit's own format: 12 March 1995 may read 3/12/95.
    std::string text = FormatDateText(calendar->SelectedDate(), m_edit.Format());
    m_edit.SetDateText(text, TRUE);
  }
  return 0;
}
