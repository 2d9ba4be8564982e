// The form: three labelled date edits, each with what a real form asks of a
// date. A birthday may lie in any year and may be left empty; an appointment
// lies between today and two years from now; a contract's end may lie in any
// year and is stepped with a spin button. A line under them says why a typed
// date was refused, until that field takes a date. The drop-down calendars mark today, show their
// focus, follow the user's first weekday and names, number the weeks and take a month or a year
// from their title; a line says the appointment's day in the user's names.
#pragma once

#include <string>

#include "calendar/names.h"
#include "dateedit/dateedit.h"
#include "platform/afx/afx.h"

namespace form {

constexpr UINT IDD_FORM = 200;
constexpr UINT IDC_BIRTHDAY = 112;
constexpr UINT IDC_APPOINTMENT = 113;
constexpr UINT IDC_CONTRACT = 114;
constexpr UINT IDC_STATUS = 120;
constexpr UINT IDC_LONGDATE = 121;

class CFormDlg : public CDialog {
 public:
  static void RegisterResources();
  BOOL Create() { return CDialog::Create(IDD_FORM, nullptr); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnNotADate();
  afx_msg void OnNoSuchDay();
  afx_msg void OnOutsideLimits();
  afx_msg void OnAppointmentChanged();
  afx_msg void OnFieldEdited();
  afx_msg LRESULT OnCheckStatus(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The field the current WM_COMMAND came from, by its label's name.
  std::string FieldName() const;
  CDateEdit* Field(UINT id);
  void Say(const std::string& line);
  void ShutDown();

  CDateEdit m_birthday;
  CDateEdit m_appointment;
  CDateEdit m_contract;
  calendar::Names m_names = calendar::Names::ForUser();
  UINT m_statusField = 0;  // the field whose refusal the status line tells
};

}  // namespace form
