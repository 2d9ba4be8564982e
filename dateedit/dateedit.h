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
// a command that would leave that range stops at its edge. With checked
// input the separator is typed as one even where it is "-" or "+".
//
// Attachments. The owner adds and removes the buttons at any time; each
// takes room at the right end of the box. The date edit owns the buttons and
// the drop-down calendar, and destroys and deletes them on detaching or
// when its window is destroyed. It never uses an attachment whose window has
// gone: a calendar destroyed behind its back is made again on the next
// drop-down, and a button destroyed so is only forgotten on detaching.
#pragma once

#include <cstdint>
#include <optional>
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

// Notifications of checked input, sent to the parent as WM_COMMAND with the
// edit's id and this code in wParam and its window in lParam: the text the
// user typed is not a date the edit takes, for the reason the code names.
// The edit keeps the text and has beeped and selected the field at fault.
constexpr UINT DEN_NOTADATE = 0x0A01;       // no date, or a month outside 1-12
constexpr UINT DEN_NOSUCHDAY = 0x0A02;      // a day the month lacks
constexpr UINT DEN_OUTSIDELIMITS = 0x0A03;  // outside the range or the limits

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
  // The extended options (CALS_EX_*) of the drop-down calendar, now and for
  // the one made at the next drop-down; returns the options before.
  DWORD SetCalendarStyle(DWORD mask, DWORD bits);
  DWORD CalendarStyle() const { return m_calendarExStyle; }

  // ---- What a program switches on ----
  // Each of these turns checked input on: typed text is read strictly and
  // never replaced by another date (see the README).
  // Years 1 to 9999; two-digit years fall in the year window.
  void SetWideRange(bool wide);
  // Only the days from limits.first to limits.last (within the range).
  void SetLimits(date::DayRange limits);
  void ClearLimits();
  // The edit may hold no date: an empty text.
  void SetOptional(bool optional);
  // Checked input without a wider range or limits.
  void SetCheckedInput(bool checked);
  // The first year of the two-digit window of the wide range, 100-9900
  // (default the WIN.INI key Intl iYearWindow, else 1950).
  void SetYearWindow(int firstYear);
  // The days the edit takes now.
  date::DayRange AllowedDays() const;
  // Reads a changed text back (a text that is no date is rejected and the
  // last date kept) and returns the day; none for no date.
  std::optional<date::Day> GetDay();
  // Shows a day (within the allowed days), or no date when it is optional.
  void SetDay(std::optional<date::Day> day);

  // ---- State a caller can read ----
  // The date held: with checked input the stamp of its day's start,
  // InvalidDate for a day without a stamp or no date.
  DateStamp Date() const { return m_date; }
  std::optional<date::Day> CurrentDay() const;
  bool Checked() const { return m_checked || m_wide || m_limited || m_optional; }
  bool WideRange() const { return m_wide; }
  bool Optional() const { return m_optional; }
  int YearWindow() const { return m_yearWindow; }
  // Why the last text was rejected (None once a text was taken).
  DateTextError LastRejection() const { return m_rejection; }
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
  afx_msg void OnKillFocus(CWnd* pNewWnd);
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
  // A letter command or a step on the date the user typed, shown at once.
  void RunCommand(date::Command command);

  // ---- Checked input (dateedit_checked.cpp) ----
  DayTextOptions TextOptions() const;
  // Starts checked input from the date held.
  void EnterChecked();
  // Reads a changed text back; false (after rejecting it) when it is no
  // date the edit takes.
  bool ReadBackChecked();
  // Keeps the text, selects the field at fault, beeps, tells the parent.
  void Reject(const DayText& text);
  // The focus has gone: a text that is no date gives way to the last date.
  void Leave();
  // The day a command moves to; a step from no date is today.
  date::Day CheckedApply(date::Command command) const;
  void TakeDay(std::optional<date::Day> day);
  void SetupPopup(CCalendarCtrl& popup);
  void SelectFirstField();
  // Inserts the separator, or with two in the text selects the next field.
  void TypeSeparator();
  // Runs the edit box's default processing of the current message and marks
  // the text changed if that changed it.
  LRESULT DefaultMarkingChange();
  bool HasDropButton() const;

  DateStamp m_date;
  ShortDateFormat m_format;
  std::int16_t m_bTextChanged = false;
  CCalendarCtrl* m_pPopup = nullptr;
  DWORD m_calendarExStyle = 0;
  CDropButton* m_pDropButton = nullptr;
  CSpinButton* m_pSpinButton = nullptr;
  // Room each button took from the box, given back on detaching even when
  // the button's window is already gone.
  int m_dropRoom = 0;
  int m_spinRoom = 0;
  platform::controls::WheelNotches m_wheel;
  // Checked input: its options, and the day (m_date is its start's stamp).
  bool m_checked = false;
  bool m_wide = false;
  bool m_limited = false;
  bool m_optional = false;
  date::DayRange m_limits = date::kWideDays;
  int m_yearWindow = 0;  // 0: not read yet
  std::optional<date::Day> m_day;
  DateTextError m_rejection = DateTextError::None;
  std::string m_toldText;  // the rejected text the parent was told of
  bool m_telling = false;  // the parent is being told of m_toldText
};
