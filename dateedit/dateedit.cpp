#include "dateedit/dateedit.h"

#include <algorithm>
#include <cstring>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "calendar/month.h"
#include "dateedit/guard.h"

namespace {

using dateedit::detail::HasWindow;

constexpr int kLastYear = 2037;

// The edit box's clipboard and undo keys arrive as these characters too;
// the keys themselves did the work, so they pass without a beep.
bool IsClipboardChar(unsigned char ch) {
  return ch == 0x03 || ch == 0x16 || ch == 0x18 || ch == 0x1A;  // Ctrl+C, V, X, Z
}

bool IsCommandLetter(unsigned char ch) {
  return ch != 0 && std::strchr("TtMmHhYyRrWwKk", ch) != nullptr;
}

// The stamp of day d of a month (d may run past either end of it) at a local
// time of day, pulled to the nearest of the days 1970-01-01 .. 2037-12-31.
DateStamp DayAt(int year, int month, int day, int hour, int minute, int second) {
  static const long kLastDay = calendar::detail::DaysFromCivil(kLastYear, 12, 31);
  const long n = calendar::detail::DaysFromCivil(year, month, 1) + day - 1;
  if (n < 0) year = 1970, month = 1, day = 1;
  if (n > kLastDay) year = kLastYear, month = 12, day = 31;
  const DateStamp d = DateStamp::FromLocal(year, month, day, hour, minute, second);
  // East of UTC the first hours of 1 January 1970 come before the first
  // stamp, which still falls on that day.
  return d.IsValid() ? d : DateStamp(0);
}

// Today when a stamp lies outside the supported days (only today can).
DateStamp InRange(DateStamp d) {
  if (d.IsValid() && d.Year() >= 1970 && d.Year() <= kLastYear) return d;
  return DateStamp::NowInRange();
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
  return DayAt(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday, f->tm_hour, f->tm_min, f->tm_sec);
}

void CDateEdit::UpdateText(BOOL takeFocus) {
  const HWND self = m_hWnd;
  if (!self) return;
  // The same text again is no change: the box is not rewritten.
  const std::string text = FormatDateText(m_date, m_format);
  if (text != WindowText(*this)) {
    SetWindowText(text.c_str());
    // The parent hears of the change and may destroy the edit, or all of us.
    if (!StillOwns(self, this)) return;
  }
  SelectFirstField();
  if (takeFocus && ::GetFocus() != self) SetFocus();
}

DateStamp CDateEdit::GetDate() {
  if (!m_hWnd) return m_date;
  m_date = InRange(DateFromText(WindowText(*this), m_format));
  const DateStamp date = m_date;
  UpdateText(TRUE);
  return date;
}

void CDateEdit::SetDateText(std::string& text, BOOL force) {
  m_bTextChanged = false;
  m_date = DateStamp::NowInRange();
  if (force || !text.empty()) {
    m_date = InRange(DateFromText(text, m_format));
    const HWND self = m_hWnd;
    UpdateText(TRUE);
    if (self && !StillOwns(self, this)) return;
  }
  text = WindowText(*this);
}

void CDateEdit::ReadBack() {
  if (!m_bTextChanged) return;
  m_date = InRange(DateFromText(WindowText(*this), m_format));
  m_bTextChanged = false;
}

void CDateEdit::StepDays(int days) {
  const std::optional<DateFields> f = m_date.ToLocal();
  if (!f) {
    m_date = DateStamp::NowInRange();
    return;
  }
  m_date =
      DayAt(f->tm_year + 1900, f->tm_mon + 1, f->tm_mday + days, f->tm_hour, f->tm_min, f->tm_sec);
}

void CDateEdit::NextDay() {
  ReadBack();
  StepDays(+1);
  UpdateText(TRUE);
}

void CDateEdit::PreviousDay() {
  ReadBack();
  StepDays(-1);
  UpdateText(TRUE);
}

bool CDateEdit::CommandDate(unsigned char ch, DateStamp* date) const {
  const std::optional<DateFields> f = m_date.ToLocal();
  if (!f) return false;
  const int y = f->tm_year + 1900, m = f->tm_mon + 1, d = f->tm_mday, wday = f->tm_wday;
  const int h = f->tm_hour, mi = f->tm_min, s = f->tm_sec;
  switch (ch) {
    case 'T':
    case 't':
      *date = DateStamp::NowInRange();
      return true;
    case 'M':
    case 'm':
      *date = DayAt(y, m, 1, 0, 0, 0);
      return true;
    case 'H':
    case 'h':
      *date = DayAt(y, m, DaysInMonth(m, y), 0, 0, 0);
      return true;
    case 'Y':
    case 'y':
      *date = DayAt(y, 1, 1, 0, 0, 0);
      return true;
    case 'R':
    case 'r':
      *date = DayAt(y, 12, 31, 0, 0, 0);
      return true;
    case 'W':
    case 'w':
      *date = DayAt(y, m, d - wday, h, mi, s);
      return true;
    case 'K':
    case 'k':
      *date = DayAt(y, m, d + 6 - wday, h, mi, s);
      return true;
    default:
      return false;
  }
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
  if (ch == '-' || ch == '_') return PreviousDay();
  if (ch == '+' || ch == '=') return NextDay();
  // The letter commands work on the date the user typed, like the steps.
  if (IsCommandLetter(ch)) {
    ReadBack();
    if (DateStamp date; CommandDate(ch, &date)) m_date = date;
    UpdateText(TRUE);
    return;
  }
  if (ch == static_cast<unsigned char>(m_format.separator)) {
    const std::string text = WindowText(*this);
    if (std::count(text.begin(), text.end(), m_format.separator) >= 2) {
      SelectNextField();
    } else {
      m_bTextChanged = true;
      Default();
    }
    return;
  }
  if (IsClipboardChar(ch)) {
    Default();
    return;
  }
  ::MessageBeep(MB_ICONEXCLAMATION);
}

LRESULT CDateEdit::DefaultMarkingChange() {
  const HWND self = m_hWnd;
  const std::string before = WindowText(*this);
  const LRESULT result = Default();
  if (StillOwns(self, this) && WindowText(*this) != before) m_bTextChanged = true;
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
  const HWND self = m_hWnd;
  m_wheelDelta += zDelta;
  while (m_wheelDelta >= WHEEL_DELTA || m_wheelDelta <= -WHEEL_DELTA) {
    const bool up = m_wheelDelta > 0;
    m_wheelDelta += up ? -WHEEL_DELTA : WHEEL_DELTA;
    up ? NextDay() : PreviousDay();
    if (!StillOwns(self, this)) return TRUE;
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
