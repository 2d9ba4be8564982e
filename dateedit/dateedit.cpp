#include "dateedit/dateedit.h"

#include <algorithm>
#include <cstring>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "date/command.h"
#include "date/day.h"

namespace {

// The edit box's clipboard and undo keys arrive as these characters too;
// the keys themselves did the work, so they pass without a beep.
bool IsClipboardChar(unsigned char ch) {
  return ch == 0x03 || ch == 0x16 || ch == 0x18 || ch == 0x1A;  // Ctrl+C, V, X, Z
}

bool IsCommandLetter(unsigned char ch) {
  const std::optional<date::Command> c = date::LetterCommand(ch);
  return c && *c != date::Command::NextDay && *c != date::Command::PreviousDay;
}

// The days the date edit offers in the zone in force.
date::DayRange Range() {
  return {date::FirstClassicDay(), date::kClassicDays.last};
}

// Today when a stamp lies outside the supported days (only today can).
DateStamp InRange(DateStamp d) {
  if (const std::optional<date::Day> day = date::DayOf(d); day && Range().Contains(*day)) return d;
  return DateStamp::NowInRange();
}

// The stamp of a day at the time of day of `time`.
DateStamp AtTimeOf(date::Day day, const DateFields& time) {
  return date::StampOf(day, time.tm_hour, time.tm_min, time.tm_sec);
}

std::string WindowText(const CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return std::string(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDateEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_VSCROLL()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SHOWWINDOW()
ON_MESSAGE(CALM_DATECHANGED, OnCalendarDateChanged)
ON_MESSAGE(CALM_CLOSEUP, OnCalendarCloseUp)
ON_MESSAGE(DROPM_CLICKED, OnDropClicked)
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_CUT, OnTextCommand)
ON_MESSAGE(WM_PASTE, OnTextCommand)
ON_MESSAGE(WM_CLEAR, OnTextCommand)
ON_MESSAGE(WM_UNDO, OnTextCommand)
ON_MESSAGE(EM_UNDO, OnTextCommand)
ON_MESSAGE(EM_REPLACESEL, OnTextCommand)
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

CDateEdit::CDateEdit() : m_date(DateStamp::NowInRange()), m_format(LoadShortDateFormat()) {}

CDateEdit::~CDateEdit() {
  // While the window is there its destruction deletes the attachments.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  delete m_pPopup;
  delete m_pDropButton;
  delete m_pSpinButton;
}

// ---- The date and its text -------------------------------------------------------------

void CDateEdit::SelectFirstField() {
  const std::string text = WindowText(*this);
  const std::size_t sep = text.find(m_format.separator);
  const WORD end = sep == std::string::npos ? 0xFFFF : static_cast<WORD>(sep);
  SendMessage(EM_SETSEL, 0, MAKELPARAM(0, end));
}

DateStamp CDateEdit::Supported(DateStamp date) {
  const std::optional<DateFields> f = date.ToLocal();
  if (!f) return DateStamp::NowInRange();
  const date::Day day = date::Day::FromCivil(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday);
  return Range().Contains(day) ? date : AtTimeOf(Range().Clamp(day), *f);
}

DateStamp CDateEdit::Apply(date::Command command) const {
  const std::optional<DateFields> f = m_date.ToLocal();
  if (!f) return DateStamp::NowInRange();
  if (command == date::Command::Today) return DateStamp::NowInRange();
  const date::Day day = date::Day::FromCivil(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday);
  date::CommandFrame frame;
  frame.today = date::DayOf(DateStamp::NowInRange()).value_or(Range().first);
  frame.year = day.Year();
  frame.month = day.Month();
  frame.limits = Range();
  const date::Day target = date::Apply(command, day, frame);
  return date::KeepsTimeOfDay(command) ? AtTimeOf(target, *f) : date::StampOf(target);
}

void CDateEdit::UpdateText(BOOL takeFocus) {
  if (!m_hWnd) return;
  const CWndGuard guard(this);
  // The same text again is no change: the box is not rewritten.
  const std::string text = !Checked() ? FormatDateText(m_date, m_format)
                           : m_day    ? FormatDayText(*m_day, m_format, TextOptions())
                                      : std::string();
  if (text != WindowText(*this)) {
    SetWindowText(text.c_str());
    // The parent hears of the change and may destroy the edit, or all of us.
    if (guard.Gone()) return;
  }
  SelectFirstField();
  if (takeFocus && ::GetFocus() != guard.Handle()) SetFocus();
}

DateStamp CDateEdit::GetDate() {
  if (!m_hWnd) return m_date;
  if (Checked()) {
    // A text that is no date keeps its place; the last date taken is the answer.
    if (ReadBackChecked()) UpdateText(TRUE);
    return m_date;
  }
  m_date = InRange(DateFromText(WindowText(*this), m_format));
  const DateStamp date = m_date;
  UpdateText(TRUE);
  return date;
}

void CDateEdit::SetDateText(std::string& text, BOOL force) {
  if (Checked()) {
    m_bTextChanged = false;
    if (force || !text.empty()) {
      // The program's text: no date when it is empty and the date optional,
      // today when it is not a date the edit takes.
      const DayText read = ReadDayText(text, m_format, TextOptions());
      TakeDay(read.day                     ? read.day
              : text.empty() && m_optional ? std::nullopt
                                           : std::optional(date::TodayIn(AllowedDays())));
      const CWndGuard guard(this);
      UpdateText(TRUE);
      if (guard.Handle() && guard.Gone()) return;
    }
    text = WindowText(*this);
    return;
  }
  m_bTextChanged = false;
  m_date = DateStamp::NowInRange();
  if (force || !text.empty()) {
    m_date = InRange(DateFromText(text, m_format));
    const CWndGuard guard(this);
    UpdateText(TRUE);
    if (guard.Handle() && guard.Gone()) return;
  }
  text = WindowText(*this);
}

void CDateEdit::SetDateText(std::string_view text, BOOL force) {
  std::string shown(text);
  SetDateText(shown, force);
}

void CDateEdit::ReadBack() {
  if (!m_bTextChanged) return;
  m_date = InRange(DateFromText(WindowText(*this), m_format));
  m_bTextChanged = false;
}

void CDateEdit::RunCommand(date::Command command) {
  if (Checked()) {
    if (!ReadBackChecked()) return;
    TakeDay(CheckedApply(command));
  } else {
    ReadBack();
    m_date = Apply(command);
  }
  UpdateText(TRUE);
}

void CDateEdit::NextDay() {
  RunCommand(date::Command::NextDay);
}

void CDateEdit::PreviousDay() {
  RunCommand(date::Command::PreviousDay);
}

void CDateEdit::SelectNextField() {
  const std::string text = WindowText(*this);
  const auto sel = static_cast<std::uintptr_t>(SendMessage(EM_GETSEL));
  const std::size_t start = LOWORD(sel), end = HIWORD(sel);
  if ((start == 0 && end == 0) || text.empty()) {
    SelectFirstField();
    return;
  }
  const std::size_t p = text.find(m_format.separator, end);
  if (p == std::string::npos) {
    SelectFirstField();
    return;
  }
  const std::size_t q = text.find(m_format.separator, p + 1);
  const WORD last = q == std::string::npos ? static_cast<WORD>(text.size()) : static_cast<WORD>(q);
  SendMessage(EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(p + 1), last));
}

// ---- Keyboard ----------------------------------------------------------------------------

void CDateEdit::OnChar(UINT nChar, UINT, UINT) {
  const auto ch = static_cast<unsigned char>(nChar);
  if ((ch >= '0' && ch <= '9') || ch == VK_BACK) {
    m_bTextChanged = true;
    Default();
    return;
  }
  const bool separator = ch == static_cast<unsigned char>(m_format.separator);
  // Checked input lets the user type the separator of the form even where
  // it is a step's character (d-M-yyyy): a date can always be typed.
  if (separator && Checked()) return TypeSeparator();
  if (ch == '-' || ch == '_') return PreviousDay();
  if (ch == '+' || ch == '=') return NextDay();
  // The letter commands work on the date the user typed, like the steps.
  if (IsCommandLetter(ch)) return RunCommand(*date::LetterCommand(ch));
  if (separator) return TypeSeparator();
  if (IsClipboardChar(ch)) {
    Default();
    return;
  }
  ::MessageBeep(MB_ICONEXCLAMATION);
}

void CDateEdit::TypeSeparator() {
  const std::string text = WindowText(*this);
  if (std::count(text.begin(), text.end(), m_format.separator) >= 2) {
    SelectNextField();
  } else {
    m_bTextChanged = true;
    Default();
  }
}

LRESULT CDateEdit::DefaultMarkingChange() {
  const CWndGuard guard(this);
  const std::string before = WindowText(*this);
  const LRESULT result = Default();
  if (!guard.Gone() && WindowText(*this) != before) m_bTextChanged = true;
  return result;
}

void CDateEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_F4 && HasDropButton()) {
    DropDown();
    return;
  }
  // Delete, Shift+Delete, Shift+Insert and the Ctrl keys change the text
  // without a character.
  DefaultMarkingChange();
}

void CDateEdit::OnSysKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_DOWN && HasDropButton()) {
    DropDown();
    return;
  }
  Default();
}

LRESULT CDateEdit::OnTextCommand(WPARAM, LPARAM) {
  return DefaultMarkingChange();
}

void CDateEdit::OnVScroll(UINT nSBCode, UINT, CWnd*) {
  if (nSBCode == SB_LINEUP)
    NextDay();
  else if (nSBCode == SB_LINEDOWN)
    PreviousDay();
  else
    Default();
}

// One day per notch, up for the next day as the spin button's upper arrow.
BOOL CDateEdit::OnMouseWheel(UINT, short zDelta, CPoint) {
  const CWndGuard guard(this);
  for (int n = m_wheel.Add(zDelta); n != 0; n += n > 0 ? -1 : 1) {
    n > 0 ? NextDay() : PreviousDay();
    if (guard.Gone()) return TRUE;
    // A text that is no date stops the turn: one beep for it.
    if (Checked() && m_bTextChanged) break;
  }
  return TRUE;
}

int CDateEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CEdit::OnCreate(lpCreateStruct);
}

void CDateEdit::OnSetFocus(CWnd*) {
  SendMessage(EM_SETSEL, 0, MAKELPARAM(0, 0));
  SelectNextField();
  Default();
}
