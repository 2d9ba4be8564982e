// A dialog another program might make with the pack: a month calendar and a
// date edit with its drop-down button, the edit following the calendar.
#pragma once

#include "calendar/calendar.h"
#include "dateedit/dateedit.h"
#include "platform/afx/afx.h"

constexpr int kDateDialogId = 300;
constexpr int kCalendarId = 301;
constexpr int kDateEditId = 302;

class CDateDialog : public CDialog {
 public:
  // Registers the template and the calendar class (once).
  static void RegisterResources();
  BOOL Create() { return CDialog::Create(kDateDialogId, nullptr); }

  CCalendarCtrl* Calendar();
  CDateEdit& DateEdit() { return m_edit; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnCalendarDateChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CDateEdit m_edit;
};
