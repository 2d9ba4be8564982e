// CDateEdit's checked input, for a program that switches on the wide range,
// limits, an optional date or checked input itself: the text is read
// strictly, a text that is no date the edit takes is kept as typed, the
// field at fault selected, and the parent told why; on leaving the edit
// the last date taken comes back.
#include <algorithm>

#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "dateedit/dateedit.h"

namespace {

std::string WindowText(const CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return std::string(text);
}

UINT CodeOf(DateTextError error) {
  switch (error) {
    case DateTextError::NoSuchDay:
      return DEN_NOSUCHDAY;
    case DateTextError::OutsideLimits:
      return DEN_OUTSIDELIMITS;
    default:
      return DEN_NOTADATE;
  }
}

bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// ---- Options -----------------------------------------------------------------------------

void CDateEdit::EnterChecked() {
  if (Checked()) return;
  m_day = date::DayOf(m_date);
  if (!m_day) m_day = date::TodayIn(date::kClassicDays);
  // From here on the date is a day: its stamp is the day's start.
  m_date = date::StampOf(*m_day);
}

void CDateEdit::SetWideRange(bool wide) {
  EnterChecked();
  if (m_yearWindow == 0) m_yearWindow = LoadYearWindow();
  m_wide = wide;
  SetDay(m_day);
}

void CDateEdit::SetLimits(date::DayRange limits) {
  EnterChecked();
  m_limited = true;
  m_limits = limits.first <= limits.last ? limits : date::DayRange{limits.last, limits.first};
  SetDay(m_day);
}

void CDateEdit::ClearLimits() {
  m_limited = false;
  m_limits = date::kWideDays;
}

void CDateEdit::SetOptional(bool optional) {
  EnterChecked();
  m_optional = optional;
  if (!optional) SetDay(m_day);
}

void CDateEdit::SetCheckedInput(bool checked) {
  EnterChecked();
  m_checked = checked;
}

void CDateEdit::SetYearWindow(int firstYear) {
  m_yearWindow = std::clamp(firstYear, 100, 9900);
  // The text shown follows the window; a text being typed is left alone.
  if (Checked() && !m_bTextChanged) UpdateText(FALSE);
}

date::DayRange CDateEdit::AllowedDays() const {
  const date::DayRange range =
      m_wide ? date::kWideDays : date::DayRange{date::FirstClassicDay(), date::kClassicDays.last};
  return m_limited ? range.Within(m_limits) : range;
}

DayTextOptions CDateEdit::TextOptions() const {
  DayTextOptions options;
  options.wide = m_wide;
  options.yearWindow = m_yearWindow != 0 ? m_yearWindow : kDefaultYearWindow;
  options.allowed = AllowedDays();
  return options;
}

std::optional<date::Day> CDateEdit::CurrentDay() const {
  return Checked() ? m_day : date::DayOf(m_date);
}

// ---- The day -----------------------------------------------------------------------------

void CDateEdit::TakeDay(std::optional<date::Day> day) {
  if (day) day = AllowedDays().Clamp(*day);
  if (!day && !m_optional) day = date::TodayIn(AllowedDays());
  m_day = day;
  m_date = day ? date::StampOf(*day) : InvalidDate;
  m_rejection = DateTextError::None;
  m_toldText.clear();
}

void CDateEdit::SetDay(std::optional<date::Day> day) {
  EnterChecked();
  TakeDay(day);
  m_bTextChanged = false;
  UpdateText(FALSE);
}

std::optional<date::Day> CDateEdit::GetDay() {
  if (!Checked()) return date::DayOf(GetDate());
  if (m_hWnd && ReadBackChecked()) UpdateText(FALSE);
  return m_day;
}

bool CDateEdit::ReadBackChecked() {
  if (!m_bTextChanged) return true;
  const std::string text = WindowText(*this);
  if (m_optional && Blank(text)) {
    TakeDay(std::nullopt);
    m_bTextChanged = false;
    return true;
  }
  const DayText read = ReadDayText(text, m_format, TextOptions());
  if (!read.day) {
    // Asked again while the parent hears of this text: it has been told.
    if (!m_telling) Reject(read);
    return false;
  }
  TakeDay(read.day);
  m_bTextChanged = false;
  return true;
}

void CDateEdit::Reject(const DayText& text) {
  m_rejection = text.error;
  m_toldText = WindowText(*this);
  const LPARAM fault = MAKELPARAM(text.begin, text.end);
  SendMessage(EM_SETSEL, 0, fault);
  // A press on the spin button steps once: its repeats would beep on.
  if (HasWindow(m_pSpinButton)) m_pSpinButton->SendMessage(WM_CANCELMODE);
  ::MessageBeep(MB_ICONEXCLAMATION);
  CWnd* parent = GetParent();
  if (!parent) return;
  // Last: the parent may show a message, move the focus or destroy us.
  const CWndGuard guard(this);
  m_telling = true;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CodeOf(text.error)),
                      static_cast<LPARAM>(guard.Handle().value));
  if (guard.Gone()) return;
  m_telling = false;
  // A message box takes the focus for a while and gives it back: the text
  // stays for mending. Moved on for good, the focus loss happens now.
  if (!m_bTextChanged || WindowText(*this) != m_toldText) return;
  if (::GetFocus() == guard.Handle())
    SendMessage(EM_SETSEL, 0, fault);
  else
    Leave();
}

date::Day CDateEdit::CheckedApply(date::Command command) const {
  const date::DayRange allowed = AllowedDays();
  const date::Day today = date::TodayIn(allowed);
  if (!m_day && (command == date::Command::NextDay || command == date::Command::PreviousDay))
    return today;
  const date::Day base = m_day.value_or(today);
  date::CommandFrame frame;
  frame.today = today;
  frame.year = base.Year();
  frame.month = base.Month();
  frame.limits = allowed;
  return date::Apply(command, base, frame);
}

void CDateEdit::SetupPopup(CCalendarCtrl& popup) {
  popup.SetWideRange(m_wide);
  popup.SetLimits(AllowedDays());
}

// Leaving the edit: a text that was no date gives way to the last date
// taken, and the parent has heard why.
void CDateEdit::OnKillFocus(CWnd*) {
  Default();
  // While the parent hears of a refused text, the text waits for its answer.
  if (!m_telling) Leave();
}

void CDateEdit::Leave() {
  if (!Checked() || !m_bTextChanged) return;
  const std::string text = WindowText(*this);
  DayText read;
  if (m_optional && Blank(text)) {
    read.day = std::nullopt;
    read.error = DateTextError::None;
  } else {
    read = ReadDayText(text, m_format, TextOptions());
  }
  if (read.error == DateTextError::None) {
    TakeDay(read.day);
    m_bTextChanged = false;
    UpdateText(FALSE);
    return;
  }
  const bool told = text == m_toldText;
  m_rejection = read.error;
  m_bTextChanged = false;
  const CWndGuard guard(this);
  UpdateText(FALSE);
  if (guard.Gone() || told) return;
  m_toldText = text;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CodeOf(read.error)),
                        static_cast<LPARAM>(m_hWnd.value));
}
