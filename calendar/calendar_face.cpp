// CCalendarCtrl's extended options: today's frame and its midnight timer,
// the focus rectangle, the names and first weekday, the week column.
#include <algorithm>

#include "calendar/calendar.h"
#include "calendar/month.h"

namespace {

constexpr UINT kTodayTimer = 0x4B54;
// The timer looks again within the hour, so a clock or zone change is
// noticed even when no paint comes.
constexpr std::int64_t kTodayRecheckSeconds = 3600;

}  // namespace

calendar::detail::Grid CCalendarCtrl::Shown() const {
  return calendar::detail::Grid(ShownYear(), ShownMonth(), FirstWeekday());
}

DWORD CCalendarCtrl::SetExtendedStyle(DWORD mask, DWORD bits) {
  const DWORD before = m_view.exStyle;
  const DWORD after = (before & ~mask) | (bits & mask & CALS_EX_ALL);
  if (after == before) return before;
  m_view.exStyle = after;
  if ((after ^ before) & CALS_EX_USERNAMES)
    UseNames((after & CALS_EX_USERNAMES)
                 ? std::make_shared<const calendar::Names>(calendar::Names::ForUser())
                 : nullptr);
  m_view.focused = (after & CALS_EX_FOCUSRECT) && m_hWnd && ::GetFocus() == m_hWnd;
  if (!(after & CALS_EX_TITLEPICK)) m_view.year = YearField{};
  m_todayUntil = 0;  // read the clock afresh
  if (m_created) {
    RefreshToday();
    ArmTodayTimer();
  }
  MeasureFace();
  return before;
}

LRESULT CCalendarCtrl::OnSetExStyle(WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(
      SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam)));
}

LRESULT CCalendarCtrl::OnGetExStyle(WPARAM, LPARAM) {
  return static_cast<LRESULT>(m_view.exStyle);
}

void CCalendarCtrl::SetNames(const calendar::Names& names) {
  if (names.firstWeekday < 0 || names.firstWeekday > 6) return;
  UseNames(std::make_shared<const calendar::Names>(names));
  MeasureFace();
}

// A new first weekday moves every day to another cell: the selected day
// stays selected in its new one, and the marks, which name cells, go.
void CCalendarCtrl::UseNames(std::shared_ptr<const calendar::Names> names) {
  const int before = FirstWeekday();
  const date::Day selected = Shown().CellDay(m_view.selected);
  m_view.names = std::move(names);
  if (FirstWeekday() == before) return;
  const int cell = Shown().DayCell(selected);
  if (cell >= 0) m_view.selected = static_cast<short>(cell);
  m_view.marks.reset();
  m_todayUntil = 0;
  if (m_created) RefreshToday();
}

const calendar::Names& CCalendarCtrl::GetNames() const {
  static const calendar::Names classic = calendar::Names::Classic();
  return m_view.names ? *m_view.names : classic;
}

void CCalendarCtrl::SetFirstWeekday(int weekday) {
  if (weekday < 0 || weekday > 6 || weekday == FirstWeekday()) return;
  calendar::Names names = GetNames();
  names.firstWeekday = weekday;
  SetNames(names);
}

// The widths come from the fonts: a cell as wide as the widest short
// weekday name in bold and a margin (never narrower than the classic three
// units), the week column as wide as "53" and a margin.
void CCalendarCtrl::MeasureFace() {
  int cellWidth = 0, weekWidth = 0;
  if (m_view.names || (m_view.exStyle & CALS_EX_WEEKNUMBERS)) {
    HDC dc = m_hWnd ? ::GetDC(m_hWnd) : ::CreateCompatibleDC(nullptr);
    if (dc) {
      const HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(m_boldFont.GetSafeHandle()));
      SIZE size{};
      if (m_view.names)
        for (const std::string& name : m_view.names->shortWeekdays)
          if (::GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size))
            cellWidth = std::max<int>(cellWidth, size.cx + 6);
      ::SelectObject(dc, HGDIOBJ(m_normalFont.GetSafeHandle()));
      if ((m_view.exStyle & CALS_EX_WEEKNUMBERS) && ::GetTextExtentPoint32(dc, "53", 2, &size))
        weekWidth = size.cx + 6;
      if (old) ::SelectObject(dc, old);
      if (m_hWnd)
        ::ReleaseDC(m_hWnd, dc);
      else
        ::DeleteDC(dc);
    }
  }
  const bool changed = cellWidth != m_cellWidth || weekWidth != m_weekWidth;
  m_cellWidth = cellWidth;
  m_weekWidth = weekWidth;
  if (!m_created) return;
  if (changed) ComputeMetrics(Has(CALS_AUTOSIZE));
  CRect client;
  GetClientRect(&client);
  Repaint(client);
}

int CCalendarCtrl::FittingLength(HDC dc, int cellWidth) const {
  int n = 0;
  for (const std::string& name : GetNames().shortWeekdays) n = std::max<int>(n, name.size());
  for (const std::string& name : GetNames().shortWeekdays) {
    SIZE size{};
    while (n > 1 &&
           ::GetTextExtentPoint32(dc, name.c_str(), std::min<int>(n, name.size()), &size) &&
           size.cx + 4 > cellWidth)
      --n;
  }
  return n;
}

int CCalendarCtrl::CellWidthFor(int unit) const {
  return m_cellWidth > 3 * unit ? m_cellWidth : 0;
}

// ---- Today -----------------------------------------------------------------------------

bool CCalendarCtrl::RefreshToday() {
  return RefreshToday(Shown());
}

bool CCalendarCtrl::RefreshToday(const calendar::detail::Grid& grid) {
  short cell = -1;
  if (m_view.exStyle & CALS_EX_TODAY) {
    const DateStamp now = DateStamp::Now();
    if (!now.IsValid() || now.Value() >= m_todayUntil || now.Value() < m_todayFrom) {
      m_todayDay = date::ClockDay();
      const DateStamp from = date::StampOf(m_todayDay), until = date::StampOf(m_todayDay + 1);
      // Without stamps for its ends the day is read again at every look.
      m_todayFrom = from.IsValid() ? from.Value() : 1;
      m_todayUntil = from.IsValid() && until.IsValid() ? until.Value() : 0;
    }
    const int c = grid.DayCell(m_todayDay);
    // Framed only where the day is drawn.
    if (c >= 0 && (grid.InMonth(c) || Has(CALS_OTHERMONTHS)) && ShowsDay(grid, c))
      cell = static_cast<short>(c);
  }
  if (cell == m_view.today) return false;
  m_view.today = cell;
  return true;
}

void CCalendarCtrl::ArmTodayTimer() {
  if (!m_hWnd) return;
  if (!(m_view.exStyle & CALS_EX_TODAY)) {
    ::KillTimer(m_hWnd, kTodayTimer);
    return;
  }
  std::int64_t seconds = kTodayRecheckSeconds;
  const DateStamp now = DateStamp::Now();
  if (now.IsValid() && m_todayUntil > now.Value())
    seconds = std::min(seconds, m_todayUntil - now.Value());
  ::SetTimer(m_hWnd, kTodayTimer, static_cast<UINT>(seconds * 1000), nullptr);
}

void CCalendarCtrl::OnTimer(UINT nIDEvent) {
  if (nIDEvent != kTodayTimer) {
    Default();
    return;
  }
  const short before = m_view.today;
  if (RefreshToday()) {
    if (before >= 0) Repaint(CellRect(before));
    if (m_view.today >= 0) Repaint(CellRect(m_view.today));
  }
  ArmTodayTimer();
}

void CCalendarCtrl::OnDestroy() {
  ::KillTimer(m_hWnd, kTodayTimer);
  Default();
}
