/*
 * Runs a dialog of three date fields that report bad input on one shared status line. A field's
 * refusal arrives as a notification whose handler words a sentence and passes it to Say, which
 * also remembers that field's id. Later edits of that field, or its loss of focus, post a check
 * that clears the line once the field has taken its text. Handlers serve several fields, so they
 * tell them apart by the current message and work only while a notification is being handled. The
 * template must be registered before the dialog is created from it.
 */
#include "examples/form/form_dialog.h"

#include <cstdio>

#include "calendar/calendar.h"
#include "date/day.h"
#include "platform/afx/main_dialog.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"

namespace form {

namespace {
// Posted after a field's change or focus loss, once the field has read its text.
constexpr UINT WM_CHECKSTATUS = WM_USER + 300;
}  // namespace

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
ON_WM_CLOSE()
ON_WM_CTLCOLOR()
ON_CONTROL(DEN_NOTADATE, IDC_BIRTHDAY, OnNotADate)
ON_CONTROL(DEN_NOTADATE, IDC_APPOINTMENT, OnNotADate)
ON_CONTROL(DEN_NOTADATE, IDC_CONTRACT, OnNotADate)
ON_CONTROL(DEN_NOSUCHDAY, IDC_BIRTHDAY, OnNoSuchDay)
ON_CONTROL(DEN_NOSUCHDAY, IDC_APPOINTMENT, OnNoSuchDay)
ON_CONTROL(DEN_NOSUCHDAY, IDC_CONTRACT, OnNoSuchDay)
ON_CONTROL(DEN_OUTSIDELIMITS, IDC_BIRTHDAY, OnOutsideLimits)
ON_CONTROL(DEN_OUTSIDELIMITS, IDC_APPOINTMENT, OnOutsideLimits)
ON_CONTROL(DEN_OUTSIDELIMITS, IDC_CONTRACT, OnOutsideLimits)
ON_CONTROL(EN_CHANGE, IDC_APPOINTMENT, OnAppointmentChanged)
ON_CONTROL(EN_CHANGE, IDC_BIRTHDAY, OnFieldEdited)
ON_CONTROL(EN_CHANGE, IDC_CONTRACT, OnFieldEdited)
ON_CONTROL(EN_KILLFOCUS, IDC_BIRTHDAY, OnFieldEdited)
ON_CONTROL(EN_KILLFOCUS, IDC_APPOINTMENT, OnFieldEdited)
ON_CONTROL(EN_KILLFOCUS, IDC_CONTRACT, OnFieldEdited)
ON_MESSAGE(WM_CHECKSTATUS, OnCheckStatus)
END_MESSAGE_MAP()

void CFormDlg::RegisterResources() {
  constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
  constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
  // Dialog units, here and in the items: they follow the font, so another face or size rescales
  // the whole layout.
  t.x = 30, t.y = 30, t.cx = 190, t.cy = 116;
  t.caption = "New Contract";
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  // Each label comes right before its field, so it names the field to a
  // screen reader and its mnemonic moves the focus there.
  t.items = {
      {WC_STATIC, 101, "&Birthday:", 10, 12, 60, 8, kLabel, 0},
      {WC_EDIT, IDC_BIRTHDAY, "", 75, 10, 70, 12, kEdit, 0},
      {WC_STATIC, 102, "&Appointment:", 10, 30, 60, 8, kLabel, 0},
      {WC_EDIT, IDC_APPOINTMENT, "", 75, 28, 70, 12, kEdit, 0},
      {WC_STATIC, 103, "&Contract ends:", 10, 48, 60, 8, kLabel, 0},
      {WC_EDIT, IDC_CONTRACT, "", 75, 46, 70, 12, kEdit, 0},
      {WC_STATIC, 104, "Appointment on:", 10, 63, 60, 8, kLabel, 0},
      {WC_STATIC, IDC_LONGDATE, "", 75, 63, 110, 8, kLabel, 0},
      {WC_STATIC, IDC_STATUS, "", 10, 76, 170, 16, kLabel, 0},
      {WC_BUTTON, IDOK, "OK", 75, 96, 50, 14, kButton | BS_DEFPUSHBUTTON, 0},
      {WC_BUTTON, IDCANCEL, "Cancel", 130, 96, 50, 14, kButton | BS_PUSHBUTTON, 0},
  };
  RegisterDialogTemplate(MAKEINTRESOURCE(IDD_FORM), t);
}

BOOL CFormDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const date::Day today = date::ClockDay();
  // The one field made optional here, and that before it is set to no day.
  m_birthday.SubclassDlgItem(IDC_BIRTHDAY, this);
  m_birthday.SetWideRange(true);
  m_birthday.SetOptional(true);
  m_birthday.AttachDropButton();
  m_birthday.SetDay(std::nullopt);

  m_appointment.SubclassDlgItem(IDC_APPOINTMENT, this);
  m_appointment.SetWideRange(true);
  // The day is read once, so the limits stay put if midnight passes while the dialog is open.
  // Opened on 10 May 1997, it takes 10 May 1997 to 10 May 1999; the sentence in OnOutsideLimits
  // names the same span.
  m_appointment.SetLimits(
      {today, date::Day::FromCivil(today.Year() + 2, today.Month(), today.DayOfMonth())});
  m_appointment.AttachDropButton();
  m_appointment.SetDay(today);

  m_contract.SubclassDlgItem(IDC_CONTRACT, this);
  m_contract.SetWideRange(true);
  m_contract.AttachSpinButton();
  // Starts at the end of next year: any day in 1997 gives 12/31/1998.
  m_contract.SetDay(date::Day::FromCivil(today.Year() + 1, 12, 31));
  // The drop-down calendars' extended face, all of it.
  for (CDateEdit* edit : {&m_birthday, &m_appointment, &m_contract})
    edit->SetCalendarStyle(CALS_EX_ALL, CALS_EX_ALL);
  OnAppointmentChanged();
  CenterWindow();
  return TRUE;
}

// A field without a day blanks the long date. The map sends this field's EN_CHANGE here alone, so
// the status check has to be called from here.
void CFormDlg::OnAppointmentChanged() {
  const std::optional<date::Day> day = m_appointment.CurrentDay();
  const std::string text =
      day ? m_names.LongDate(day->Year(), day->Month(), day->DayOfMonth(), day->Weekday()) : "";
  SetDlgItemText(IDC_LONGDATE, text.c_str());
  OnFieldEdited();
}

// The low word of wParam is the control's id, the high word the notification code. Edits in a
// field other than the refused one leave the line alone.
void CFormDlg::OnFieldEdited() {
  const UINT id = LOWORD(GetCurrentMessage()->wParam);
  if (id == m_statusField) PostMessage(WM_CHECKSTATUS, id, 0);
}

// A field that took a date again takes its refusal off the status line.
LRESULT CFormDlg::OnCheckStatus(WPARAM wParam, LPARAM) {
  const CDateEdit* field = Field(static_cast<UINT>(wParam));
  // The id is compared again because another field's refusal may have taken the line between the
  // post and its arrival; that newer message must stay.
  if (!field || wParam != m_statusField || field->TextChanged() ||
      field->LastRejection() != DateTextError::None)
    return 0;
  m_statusField = 0;
  SetDlgItemText(IDC_STATUS, "");
  return 0;
}

CDateEdit* CFormDlg::Field(UINT id) {
  switch (id) {
    case IDC_BIRTHDAY:
      return &m_birthday;
    case IDC_APPOINTMENT:
      return &m_appointment;
    case IDC_CONTRACT:
      return &m_contract;
    default:
      return nullptr;
  }
}

// The default stands for the contract field, so a new field needs its own case here as well as in
// Field and the message map.
std::string CFormDlg::FieldName() const {
  switch (LOWORD(GetCurrentMessage()->wParam)) {
    case IDC_BIRTHDAY:
      return "birthday";
    case IDC_APPOINTMENT:
      return "appointment";
    default:
      return "contract end";
  }
}

void CFormDlg::Say(const std::string& line) {
  m_statusField = LOWORD(GetCurrentMessage()->wParam);
  SetDlgItemText(IDC_STATUS, line.c_str());
  // The tour reads it on stdout.
  std::printf("status: %s\n", line.c_str());
  // Output to a pipe or file is held in a buffer, so without the flush a reader would get the line
  // late.
  std::fflush(stdout);
}

void CFormDlg::OnNotADate() {
  Say("The " + FieldName() + " is not a date: type it as month/day/year.");
}

void CFormDlg::OnNoSuchDay() {
  Say("The " + FieldName() + " is not a day of its month.");
}

void CFormDlg::OnOutsideLimits() {
  if (LOWORD(GetCurrentMessage()->wParam) == IDC_APPOINTMENT)
    Say("The appointment must lie between today and two years from now.");
  else
    Say("The " + FieldName() + " lies outside the years 1 to 9999.");
}

// The base call's brush is dropped; the 3-D look answers from the raw message instead.
HBRUSH CFormDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  const MSG* msg = GetCurrentMessage();
  return Look3dCtlColor(msg->message, msg->wParam, msg->lParam);
}

// The base version is not called: it would use EndDialog, which is meant for modal dialogs.
void CFormDlg::OnOK() {
  ShutDown();
}

void CFormDlg::OnCancel() {
  ShutDown();
}

void CFormDlg::OnClose() {
  ShutDown();
}

// The object may be gone when this returns, so callers touch no member afterwards.
void CFormDlg::ShutDown() {
  platform::afx::EndMainDialog(this);
}

}  // namespace form
