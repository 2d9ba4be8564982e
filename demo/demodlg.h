// The demo's main dialog: dialog 100, modeless, with the calendar, the
// long-date line above it, three date edits and two check boxes that add and
// remove the date edits' buttons.
#pragma once

#include <string>

#include "dateedit/dateedit.h"
#include "platform/afx/afx.h"

class CDemoDlg : public CDialog {
 public:
  CDemoDlg();
  ~CDemoDlg() override;

  // Dialog objects alive now (the shut-down deletes the one there is).
  static int LiveCount();

  // Creates the modeless dialog from resource 100 with no parent window.
  BOOL Create();

  // The text of the long-date line (control 108).
  std::string LongDateText() const;

  // The date edits: 112 with a drop-down button while "With Combo" is
  // checked, 113 with a spin button while "With Scroll" is checked, 114 plain.
  CDateEdit& ComboEdit() { return m_comboEdit; }
  CDateEdit& ScrollEdit() { return m_scrollEdit; }
  CDateEdit& PlainEdit() { return m_plainEdit; }

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape, which the dialog manager turns into the OK and Cancel
  // commands, leave the dialog up.
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnClose();
  afx_msg void OnExit();
  afx_msg void OnHelp();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnCalendarDateChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnWithCombo();
  afx_msg void OnWithScroll();
  afx_msg void OnDateEditChange();
  DECLARE_MESSAGE_MAP()

 private:
  // The shut-down of the close box and of "E&xit": ends with the object.
  void ShutDown();
  CDateEdit m_plainEdit;
  CDateEdit m_comboEdit;
  CDateEdit m_scrollEdit;
  // Prints each new long-date line and date-edit text on stdout
  // (KV_DEMO_TRACE, a debugging aid).
  bool m_trace = false;
  std::string m_tracedText[3];  // of 112, 113, 114, as last printed
  std::string m_tracedLongDate;
};
