// CCalendarCtrl's title pick (CALS_EX_TITLEPICK): the menu of the months
// from a click on the month name or F4, and the year field from a click on
// the year or the menu's last item. The field lives in the title itself, so
// the calendar keeps the focus (a drop-down calendar would close on losing
// it): it takes digits and Backspace, the arrow keys and the wheel step it,
// Enter or a click elsewhere takes it, Escape and a focus loss drop it.
#include <algorithm>
#include <cstdio>

#include "calendar/calendar.h"
#include "calendar/month.h"
#include "platform/controls/menu.h"

namespace {

constexpr UINT kYearItem = 13;

int ParseYear(const std::string& text) {
  int year = 0;
  for (const char c : text) year = year * 10 + (c - '0');
  return year;
}

std::string YearText(int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%04i", year);
  return text;
}

}  // namespace

CCalendarCtrl::TitleParts CCalendarCtrl::TitleOf(HDC dc, const calendar::Names& names,
                                                 const CRect& title, int year, int month) {
  TitleParts parts;
  const std::string& name = names.months[(month - 1) % 12];
  parts.text = name + " " + YearText(year);
  SIZE whole{}, head{}, gap{};
  ::GetTextExtentPoint32(dc, parts.text.c_str(), static_cast<int>(parts.text.size()), &whole);
  ::GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &head);
  ::GetTextExtentPoint32(dc, (name + " ").c_str(), static_cast<int>(name.size() + 1), &gap);
  // Where DrawText's DT_CENTER puts the text.
  const int left = title.left + (title.Width() - whole.cx) / 2;
  parts.month = CRect(left, title.top, left + head.cx, title.bottom);
  parts.year = CRect(left + gap.cx, title.top, left + whole.cx, title.bottom);
  // A title wider than its band is cut at the band, over the arrows: a
  // press there is the arrow's.
  parts.month.IntersectRect(&parts.month, &title);
  parts.year.IntersectRect(&parts.year, &title);
  return parts;
}

CCalendarCtrl::TitleParts CCalendarCtrl::Title() const {
  if (!m_hWnd) return {};
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return {};
  const HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(m_boldFont.GetSafeHandle()));
  TitleParts parts = TitleOf(dc, GetNames(), TitleRect(), ShownYear(), ShownMonth());
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return parts;
}

CRect CCalendarCtrl::TitleMonthRect() const {
  return Title().month;
}

CRect CCalendarCtrl::TitleYearRect() const {
  return Title().year;
}

std::optional<date::Day> CCalendarCtrl::MonthTarget(int year, int month) const {
  const date::DayRange limits = AllowedDays();
  const int day = std::min(Shown().CellDay(m_view.selected).DayOfMonth(), DaysInMonth(month, year));
  const date::Day wanted = limits.Clamp(date::Day::FromCivil(year, month, day));
  if (wanted.Year() != year || wanted.Month() != month) return std::nullopt;
  // The nearest day of the month with a stamp, earlier first, as a month step.
  const auto usable = [&](date::Day d) {
    return d.Month() == month && limits.Contains(d) && (m_view.wide || date::StampOf(d).IsValid());
  };
  for (date::Day d = wanted; d.Month() == month && d.Year() == year; d = d - 1)
    if (usable(d)) return d;
  for (date::Day d = wanted + 1; d.Month() == month && d.Year() == year; d = d + 1)
    if (usable(d)) return d;
  return std::nullopt;
}

void CCalendarCtrl::ChooseMonth(int year, int month) {
  if (year == ShownYear() && month == ShownMonth()) return;
  if (const std::optional<date::Day> day = MonthTarget(year, month))
    SetDay(*day);
  else
    ::MessageBeep(MB_ICONEXCLAMATION);
}

void CCalendarCtrl::OpenMonthMenu() {
  if (!m_hWnd || !(m_view.exStyle & CALS_EX_TITLEPICK)) return;
  if (m_view.year.open) CloseYearField(false);
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  const calendar::Names& names = GetNames();
  const int year = ShownYear();
  for (int m = 1; m <= 12; ++m) {
    UINT flags = MF_STRING;
    if (m == ShownMonth()) flags |= MF_CHECKED;
    if (!MonthTarget(year, m)) flags |= MF_GRAYED;
    ::AppendMenu(menu, flags, static_cast<UINT_PTR>(m), names.months[m - 1].c_str());
  }
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(menu, MF_STRING, kYearItem, names.yearItem.c_str());
  // Under the month name, as a drop-down list opens under its box.
  const CRect name = TitleMonthRect();
  POINT at{name.left, TitleRect().bottom};
  ::ClientToScreen(m_hWnd, &at);
  const CWndGuard guard(this);
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  if (guard.Gone()) return;
  // The menu took the capture; an open drop-down needs it back, or a press
  // outside would no longer close it.
  if (Has(CALS_DROPDOWN) && ::GetFocus() == m_hWnd && ::IsWindowVisible(m_hWnd)) SetCapture();
  if (chosen == 0) return;
  if (chosen == kYearItem)
    OpenYearField();
  else
    ChooseMonth(year, static_cast<int>(chosen));
}

void CCalendarCtrl::OpenYearField() {
  if (!m_hWnd || !(m_view.exStyle & CALS_EX_TITLEPICK) || m_view.disabled) return;
  m_view.year = YearField{true, true, YearText(ShownYear())};
  m_yearWheel.Clear();
  Repaint(TitleRect());
}

void CCalendarCtrl::StepYearField(int years) {
  if (years == 0) return;
  const date::DayRange limits = AllowedDays();
  const int now = m_view.year.text.empty() ? ShownYear() : ParseYear(m_view.year.text);
  const int year = std::clamp(now + years, limits.first.Year(), limits.last.Year());
  m_view.year.text = YearText(year);
  m_view.year.fresh = true;
  Repaint(TitleRect());
}

void CCalendarCtrl::CloseYearField(bool accept) {
  const std::string text = m_view.year.text;
  m_view.year = YearField{};
  Repaint(TitleRect());
  if (!accept || text.empty()) return;
  const date::DayRange limits = AllowedDays();
  const int year = std::clamp(ParseYear(text), limits.first.Year(), limits.last.Year());
  ChooseMonth(year, ShownMonth());
}

bool CCalendarCtrl::YearFieldKey(UINT vk) {
  switch (vk) {
    case VK_UP:
      StepYearField(+1);
      return true;
    case VK_DOWN:
      StepYearField(-1);
      return true;
    case VK_PRIOR:
      StepYearField(+10);
      return true;
    case VK_NEXT:
      StepYearField(-10);
      return true;
    case VK_RETURN:
      CloseYearField(true);
      return true;
    case VK_ESCAPE:
      CloseYearField(false);
      return true;
    default:
      // The other keys are the field's too, the letters as characters.
      return vk != VK_TAB && vk != VK_F4;
  }
}

bool CCalendarCtrl::YearFieldChar(UINT ch) {
  YearField& field = m_view.year;
  if (ch == '\b') {
    if (field.fresh)
      field.text.clear();
    else if (!field.text.empty())
      field.text.pop_back();
    field.fresh = false;
  } else if (ch >= '0' && ch <= '9' && (field.fresh || field.text.size() < 4)) {
    if (field.fresh) field.text.clear();
    field.text += static_cast<char>(ch);
    field.fresh = false;
  } else if (ch == '\r' || ch == 0x1B) {
    return true;  // the key's own message did the work
  } else {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return true;
  }
  Repaint(TitleRect());
  return true;
}
