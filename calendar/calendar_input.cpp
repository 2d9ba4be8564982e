// CCalendarCtrl input: the hit test, keyboard moves, press tracking of the
// arrows and the day grid, focus and capture of a drop-down calendar, and
// the close-up requests.
//
// Every handler finishes the calendar's own state before it sends: the
// receiver may hide the calendar, move the focus or destroy the window
// (and with a "KVCalendar" window the object) before the send returns.
#include "calendar/calendar.h"
#include "calendar/month.h"
#include "date/command.h"

short CCalendarCtrl::HitTestCell(CPoint point) const {
  int c = m_view.layout.CellAt(point);
  if (c < 0) c = m_view.selected;
  const calendar::detail::Grid grid = Shown();
  if (!Choosable(grid, c)) return -1;
  if (Has(CALS_OTHERMONTHS) && Has(CALS_PICKOTHERMONTHS)) return static_cast<short>(c);
  return grid.InMonth(c) ? static_cast<short>(c) : -1;
}

void CCalendarCtrl::MoveSelection(int delta) {
  const int t = m_view.selected + delta;
  const calendar::detail::Grid grid = Shown();
  // Within the grid a move selects the cell; out of the month shown (or of
  // the grid) it shows the target's month.
  const date::Day from = grid.CellDay(m_view.selected);
  if (t >= 0 && t <= 41 && (Has(CALS_OTHERMONTHS) || grid.InMonth(t))) {
    // With limits a move stops at the limit, which lies between.
    const date::Day stop = AllowedDays().Clamp(from + delta);
    SelectCell(static_cast<short>(Allowed(from + delta) ? t : grid.DayCell(stop)));
    return;
  }
  date::Command command = date::Command::NextDay;
  if (delta == -1) command = date::Command::PreviousDay;
  if (delta == 7) command = date::Command::NextWeek;
  if (delta == -7) command = date::Command::PreviousWeek;
  const date::Day to = date::Apply(command, from, Frame());
  if (to != from || !m_view.hasSelection) SetDay(to);
}

// ---- Mouse -------------------------------------------------------------------------------

void CCalendarCtrl::Press(CPoint p) {
  CRect client;
  GetClientRect(&client);
  const CWndGuard guard(this);
  const HWND self = guard.Handle();
  if (Has(CALS_DROPDOWN) && !client.PtInRect(p)) {
    // The hide hands the activation back to the owner, whose focus move
    // sends the close-up from OnKillFocus: the owner may delete us there.
    ::ShowWindow(self, SW_HIDE);
    if (guard.Gone()) return;
    if (::GetCapture() == self) ::ReleaseCapture();
    Notify(CALM_CLOSEUP);
    // A hidden calendar must not keep the keyboard: if the receiver did not
    // take the focus back, it goes to the owner.
    if (!guard.Gone() && ::GetFocus() == self) {
      if (HWND owner = ::GetParent(self)) ::SetFocus(owner);
    }
    return;
  }
  if (::GetFocus() != self) {
    ::SetFocus(self);
    if (guard.Gone()) return;
  }
  if (m_view.exStyle & CALS_EX_TITLEPICK) {
    // A press outside the open year field takes the year typed, and is
    // spent on that.
    if (m_view.year.open) {
      if (!TitleYearRect().PtInRect(p)) CloseYearField(true);
      return;
    }
    if (TitleMonthRect().PtInRect(p)) {
      // The menu opens on the release: a display delivers the release after
      // the press is handled, and it would dismiss a menu already open.
      m_press.Press(Tracking::MonthName);
      if (!Has(CALS_DROPDOWN)) m_press.Capture(self);
      return;
    }
    if (TitleYearRect().PtInRect(p)) {
      OpenYearField();
      return;
    }
  }
  // A drop-down calendar holds the capture while it is open; another
  // takes it for the press.
  const bool capture = !Has(CALS_DROPDOWN);
  Tracking part = Tracking::None;
  if (ArrowRect(false).PtInRect(p)) {
    if (!Has(CALS_ARROWS)) return;
    part = Tracking::PrevArrow;
  } else if (ArrowRect(true).PtInRect(p)) {
    if (!Has(CALS_ARROWS)) return;
    part = Tracking::NextArrow;
  } else if (m_view.layout.WeekColumn().PtInRect(p)) {
    return;  // the week numbers are no days: nothing to pick, nothing to close on
  } else if (GridRect().PtInRect(p)) {
    m_press.Press(Tracking::Days);
    if (capture) {
      // Taking the capture cancels its holder's mode, which may send anywhere.
      m_press.Capture(self);
      if (guard.Gone()) return;
    }
    SelectCell(HitTestCell(p));
    return;
  } else {
    return;
  }
  m_press.Press(part);
  Repaint(TrackedRect());
  if (capture) m_press.Capture(self);
}

void CCalendarCtrl::OnLButtonDown(UINT, CPoint point) {
  Press(point);
}
void CCalendarCtrl::OnLButtonDblClk(UINT, CPoint point) {
  Press(point);
}

void CCalendarCtrl::OnMouseMove(UINT, CPoint p) {
  if (!m_press.Tracking()) return;
  const CRect r = TrackedRect();
  const bool on = r.PtInRect(p) != FALSE;
  if (m_press.Is(Tracking::Days)) {
    m_press.Move(on);
    if (on) SelectCell(HitTestCell(p));
    return;
  }
  if (m_press.Move(on) && !m_press.Is(Tracking::MonthName)) Repaint(r);
}

void CCalendarCtrl::OnLButtonUp(UINT, CPoint p) {
  m_press.Release(m_hWnd);
  if (m_press.Is(Tracking::MonthName)) {
    if (m_press.End(m_hWnd).drawnPressed) OpenMonthMenu();
    return;
  }
  const bool arrow = m_press.Is(Tracking::PrevArrow) || m_press.Is(Tracking::NextArrow);
  if (arrow && m_press.DrawnPressed()) {
    // The month steps, and its own notification goes out, while the arrow
    // is still pressed; only then is the arrow drawn raised and the target
    // told once more.
    const CWndGuard guard(this);
    const bool stepped = StepMonthImpl(m_press.Is(Tracking::NextArrow), true);
    if (stepped) {
      Repaint(TitleRect());
      Repaint(GridRect());
      Notify(CALM_DATECHANGED);
      if (guard.Gone()) return;
    }
    const CRect tracked = TrackedRect();
    m_press.End(m_hWnd);
    Repaint(tracked);  // drawn raised again
    if (stepped) Notify(CALM_DATECHANGED);
    return;
  }
  if (!m_press.End(m_hWnd).drawnPressed) return;
  // Day tracking: a pick ends on a day that can be chosen.
  if (Has(CALS_CLOSEONPICK) && HitTestCell(p) != -1) Notify(CALM_CLOSEUP);
}

// The wheel steps whenever the calendar is enabled, with or without its
// arrows and keys: those options say what is drawn and whether the calendar
// takes keys, while a turn over it is a request of its own that needs
// neither. Whole notches step; a fine-grained wheel's parts add up to one,
// and a turn the other way starts afresh.
BOOL CCalendarCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (!IsWindowEnabled()) return TRUE;
  if (m_view.year.open) {
    // Away from the user a year on, as the arrow up.
    StepYearField(m_yearWheel.Add(zDelta));
    return TRUE;
  }
  const CWndGuard guard(this);
  for (int n = m_wheel.Add(zDelta); n != 0; n += n > 0 ? -1 : 1) {
    StepMonth(n < 0);
    if (guard.Gone()) break;
  }
  return TRUE;
}

void CCalendarCtrl::OnCancelMode() {
  Default();
  // Every tracking state ends here, the day drag included: after a cancel
  // nothing follows the pointer until the next press. An arrow that was
  // drawn pressed is drawn raised again, so the screen matches the state.
  const CRect tracked = TrackedRect();
  const auto ended = m_press.End(m_hWnd);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (ended.drawnPressed &&
      (ended.part == Tracking::PrevArrow || ended.part == Tracking::NextArrow))
    Repaint(tracked);
}

void CCalendarCtrl::OnShowWindow(BOOL, UINT) {}

// ---- Focus -------------------------------------------------------------------------------

void CCalendarCtrl::OnSetFocus(CWnd*) {
  Default();
  if (m_view.exStyle & CALS_EX_FOCUSRECT) m_view.focused = true;
  if (Has(CALS_SHOWSELECTION) || m_view.focused) Repaint(CellRect(m_view.selected));
  if (Has(CALS_DROPDOWN) && ::GetFocus() == m_hWnd) SetCapture();
}

void CCalendarCtrl::OnKillFocus(CWnd*) {
  Default();
  if (m_view.year.open) CloseYearField(false);
  if (m_view.focused) {
    m_view.focused = false;
    Repaint(CellRect(m_view.selected));
  }
  if (Has(CALS_DROPDOWN)) {
    const CWndGuard guard(this);
    // The hide may activate the owner and move the focus again.
    ::ShowWindow(guard.Handle(), SW_HIDE);
    if (guard.Gone()) return;
    if (::GetCapture() == guard.Handle()) ::ReleaseCapture();
  }
  Notify(CALM_CLOSEUP);
}

UINT CCalendarCtrl::OnGetDlgCode() {
  return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- Keys --------------------------------------------------------------------------------

// Tab, Alt and F10 belong to the dialog under a drop-down calendar, as they
// do under a combo box's list: the calendar closes, and the key goes on to
// the window that has the focus then (the date edit), so Tab moves on to the
// next control and Alt or F10 enter the dialog's menu bar.
bool CCalendarCtrl::CloseForKey() {
  const CWndGuard guard(this);
  const HWND self = guard.Handle();
  Notify(CALM_CLOSEUP);
  if (guard.Gone()) return false;
  if (::GetFocus() == self) {
    // From here on only the handle: the hide and the focus move can end us.
    ::ShowWindow(self, SW_HIDE);
    if (::GetCapture() == self) ::ReleaseCapture();
    if (HWND owner = ::GetParent(self); owner && ::GetFocus() == self) ::SetFocus(owner);
  }
  const HWND focus = ::GetFocus();
  return focus && focus != self;
}

void CCalendarCtrl::OnSysKeyDown(UINT nChar, UINT, UINT) {
  if (!Has(CALS_DROPDOWN) || (nChar != VK_MENU && nChar != VK_F10)) {
    Default();
    return;
  }
  const MSG m = *GetCurrentMessage();
  // Alt is seen here first, so that its release elsewhere still counts as
  // Alt pressed alone.
  if (nChar == VK_MENU) {
    const CWndGuard guard(this);
    Default();
    if (guard.Gone()) return;
  }
  if (CloseForKey() && nChar == VK_F10) ::SendMessage(::GetFocus(), m.message, m.wParam, m.lParam);
}

void CCalendarCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (Has(CALS_DROPDOWN) && nChar == VK_TAB) {
    const MSG m = *GetCurrentMessage();
    // Posted, so that the loop gives it to the dialog manager.
    if (CloseForKey()) ::PostMessage(::GetFocus(), m.message, m.wParam, m.lParam);
    return;
  }
  if (m_view.year.open && YearFieldKey(nChar)) return;
  if ((m_view.exStyle & CALS_EX_TITLEPICK) && nChar == VK_F4) {
    OpenMonthMenu();
    return;
  }
  if (!Has(CALS_KEYBOARD)) {
    Default();
    return;
  }
  switch (nChar) {
    case VK_LEFT:
      MoveSelection(-1);
      break;
    case VK_RIGHT:
      MoveSelection(+1);
      break;
    case VK_UP:
      MoveSelection(-7);
      break;
    case VK_DOWN:
      MoveSelection(+7);
      break;
    case VK_PRIOR:
      StepMonth(false);
      break;
    case VK_NEXT:
      StepMonth(true);
      break;
    case VK_HOME:
      SetDay(date::Apply(date::Command::FirstOfYear, date::Day(), Frame()));
      break;
    case VK_END:
      SetDay(date::Apply(date::Command::LastOfYear, date::Day(), Frame()));
      break;
    case VK_ESCAPE:
      Notify(CALM_CLOSEUP);
      break;
    case VK_RETURN:
      if (Has(CALS_CLOSEONPICK)) Notify(CALM_CLOSEUP);
      break;
    default:
      Default();
      break;
  }
}

void CCalendarCtrl::OnChar(UINT nChar, UINT, UINT) {
  if (m_view.year.open && YearFieldChar(nChar)) return;
  const std::optional<date::Command> command =
      Has(CALS_KEYBOARD) ? date::LetterCommand(static_cast<unsigned char>(nChar)) : std::nullopt;
  if (!command) {
    Default();
    return;
  }
  switch (*command) {
    case date::Command::NextDay:
      MoveSelection(+1);
      break;
    case date::Command::PreviousDay:
      MoveSelection(-1);
      break;
    case date::Command::FirstOfWeek:
    case date::Command::LastOfWeek: {
      // The week stays in its grid row, whatever month its ends lie in; it
      // starts on the first weekday, as the row does. The command counts
      // weeks from Sunday, so it works on days shifted by the first weekday,
      // the limits shifted with them: a limit inside the row stops it there.
      const calendar::detail::Grid grid = Shown();
      const int shift = FirstWeekday();
      const date::CommandFrame frame = Frame();
      date::CommandFrame shifted = frame;
      shifted.limits = {frame.limits.first - shift, frame.limits.last - shift};
      date::Day day = date::Apply(*command, grid.CellDay(m_view.selected) - shift, shifted) + shift;
      if (shift) day = frame.limits.Clamp(day);
      SelectCell(static_cast<short>(grid.DayCell(day)));
      break;
    }
    default:
      SetDay(date::Apply(*command, date::Day(), Frame()));
      break;
  }
}
