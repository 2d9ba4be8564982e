// CDateEdit: an edit box of a dialog taken over to hold a date. It shows the
// date in the user's short-date form, lets the user type digits and
// separators, steps the date with keys, and can carry a drop-down button that
// opens a calendar under it and a spin button that steps a day at a time.
//
// The text is not checked while the user types: any change of it marks it
// changed, and it is read back into a date (unreadable text gives today)
// before a step, a letter command, a drop-down, or when the owner asks.
//
// Keys (typed characters):
//   digits, backspace   edit the text
//   the separator       inserted, or, when the text holds two already, selects
//                       the next field
//   + =  /  - _         next / previous day
//   T                   today          M / H   first / last day of the month
//   Y / R               1 Jan / 31 Dec W / K   Sunday / Saturday of the week
//   Ctrl+C, V, X, Z     the edit box's clipboard and undo keys
//   anything else       beeps
// F4 and Alt+Down open the drop-down calendar (with a drop-down button); the
// wheel steps a day per notch. Dates stay within 1970-01-01 and 2037-12-31:
// a command that would leave that range stops at its edge.
//
// Attachments. The owner adds and removes the buttons at any time; each
// takes room at the right end of the box. The date edit owns the buttons and
// the drop-down calendar, and destroys and deletes them on detaching or
// when its window is destroyed. It never uses an attachment whose window has
// gone: a calendar destroyed behind its back is made again on the next
// drop-down, and a button destroyed so is only forgotten on detaching.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "date/command.h"
#include "date/datestamp.h"
#include "dateedit/shortdate.h"
#include "platform/afx/afx.h"
#include "platform/controls/press.h"

class CCalendarCtrl;
class CDropButton;
class CSpinButton;

class CDateEdit : public CEdit {
 public:
  // Today, the short-date form of the settings, no window yet.
  CDateEdit();
  // Deletes the attachments that are left (a window still there goes first).
  ~CDateEdit() override;

  // Shows the date of `text` (today when it is empty and `force` is true, or
  // when it cannot be read); with `force` false an empty text leaves the
  // window text alone. `text` receives the text shown.
  void SetDateText(std::string& text, BOOL force);
  // The same for a text that need not receive the text shown (a literal).
  void SetDateText(std::string_view text, BOOL force);
  // Reads the text back, shows the date again, takes the focus and returns it.
  DateStamp GetDate();
  // Writes the date into the window and selects the first field; with
  // takeFocus the edit takes the focus if it has not got it.
  void UpdateText(BOOL takeFocus);
  void NextDay();
  void PreviousDay();
  // The next field after the selection; from the last field the first.
  void SelectNextField();

  void AttachDropButton();
  void DetachDropButton();
  void AttachSpinButton();
  void DetachSpinButton();
  // Opens the calendar under the edit (above it at the bottom of the
  // screen) on the edit's date, and gives it the focus.
  void DropDown();

  // ---- State a caller can read ----
  DateStamp Date() const { return m_date; }
  const ShortDateFormat& Format() const { return m_format; }
  bool TextChanged() const { return m_bTextChanged != 0; }
  CDropButton* DropButton() const { return m_pDropButton; }
  CSpinButton* SpinButton() const { return m_pSpinButton; }
  // The drop-down calendar once it exists (hidden between drop-downs).
  CCalendarCtrl* Popup() const { return m_pPopup; }

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg LRESULT OnCalendarDateChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCalendarCloseUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDropClicked(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // The edit box's own changes of the text (clipboard, undo, clear).
  afx_msg LRESULT OnTextCommand(WPARAM wParam, LPARAM lParam);
  // What a screen reader is told (dateedit_access.cpp).
  afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  static void NameAttachment(HWND attachment, const char* name);
  DECLARE_MESSAGE_MAP()

 private:
  // Reads a changed text back into the date and clears the mark.
  void ReadBack();
  // The nearest stamp of the supported days, at the same time of day.
  static DateStamp Supported(DateStamp date);
  // The date a letter command or a step moves the date to, within the
  // supported days; the steps and the week keep the time of day.
  DateStamp Apply(date::Command command) const;
  void SelectFirstField();
  // Runs the edit box's default processing of the current message and marks
  // the text changed if that changed it.
  LRESULT DefaultMarkingChange();
  bool HasDropButton() const;

  DateStamp m_date;
  ShortDateFormat m_format;
  std::int16_t m_bTextChanged = false;
  CCalendarCtrl* m_pPopup = nullptr;
  CDropButton* m_pDropButton = nullptr;
  CSpinButton* m_pSpinButton = nullptr;
  // Room each button took from the box, given back on detaching even when
  // the button's window is already gone.
  int m_dropRoom = 0;
  int m_spinRoom = 0;
  platform::controls::WheelNotches m_wheel;
};
