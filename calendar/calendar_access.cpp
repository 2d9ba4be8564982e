// The calendar as a screen reader meets it: a calendar whose parts are the
// title, the two arrows and the 42 days, each day named by its full date.
#include <ctime>
#include <string>

#include "calendar/calendar.h"
#include "calendar/month.h"
#include "platform/win/accessible.h"

namespace {

using platform::access::Info;
using platform::access::Request;
using platform::access::Role;

constexpr LONG kTitle = 1;
constexpr LONG kPrevious = 2;
constexpr LONG kNext = 3;
constexpr LONG kFirstCell = 4;
constexpr int kParts = 3 + 42;

std::string Strftime(const char* pattern, int year, int month, int weekday) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = 1;
  t.tm_wday = weekday;
  char buf[128];
  const std::size_t n = std::strftime(buf, sizeof buf, pattern, &t);
  return std::string(buf, n);
}

// "Sunday, January 3, 2027", in the names of the program's locale.
std::string FullDate(date::Day d) {
  return Strftime("%A, %B ", d.Year(), d.Month(), d.Weekday()) + std::to_string(d.DayOfMonth()) +
         ", " + std::to_string(d.Year());
}

RECT OnScreen(const CWnd& wnd, CRect r) {
  wnd.ClientToScreen(&r);
  return r;
}

}  // namespace

void CCalendarCtrl::TellSelection() {
  // The month's name first, so the day is read in its month.
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, kTitle);
  NotifyWinEvent(EVENT_OBJECT_SELECTION, m_hWnd, OBJID_CLIENT, kFirstCell + SelectedCell());
}

LRESULT CCalendarCtrl::OnGetObject(WPARAM, LPARAM lParam) {
  auto* req = reinterpret_cast<Request*>(lParam);
  if (!req) return 0;
  const LONG part = req->child;
  if (req->ask == Request::Ask::Act) {
    if ((part == kPrevious || part == kNext) && (Options() & CALS_ARROWS)) {
      StepMonth(part == kNext);
      return 1;
    }
    if (part >= kFirstCell && part < kFirstCell + 42 && !(State() & CALF_DISABLED)) {
      const calendar::detail::Grid grid(ShownYear(), ShownMonth());
      if (!Choosable(grid, part - kFirstCell)) return 0;
      SetDay(grid.CellDay(part - kFirstCell));
      return 1;
    }
    return 0;
  }
  Info* info = req->info;
  if (!info) return 0;
  const std::string title =
      Strftime("%B ", ShownYear(), ShownMonth(), 0) + std::to_string(ShownYear());
  if (part == CHILDID_SELF) {
    info->role = Role::Calendar;
    info->name = title;
    if (const auto day = SelectedDay()) info->value = FullDate(*day);
    info->states |= platform::access::kFocusable;
    info->parts = kParts;
    info->gridFirst = kFirstCell;
    info->gridColumns = 7;
    return 1;
  }
  if (part == kTitle) {
    info->role = Role::Label;
    info->name = title;
    info->bounds = OnScreen(*this, TitleRect());
  } else if (part == kPrevious || part == kNext) {
    if (!(Options() & CALS_ARROWS)) return 1;  // no such part: Role::None
    info->role = Role::PushButton;
    info->name = part == kNext ? "Next month" : "Previous month";
    info->bounds = OnScreen(*this, ArrowRect(part == kNext));
    info->actions[0] = "click";
    if (State() & (part == kNext ? CALF_NEXTPRESSED : CALF_PREVPRESSED))
      info->states |= platform::access::kPressed;
  } else if (part >= kFirstCell && part < kFirstCell + 42) {
    const int c = part - kFirstCell;
    const calendar::detail::Grid grid(ShownYear(), ShownMonth());
    info->role = Role::Cell;
    info->bounds = OnScreen(*this, CellRect(c));
    if (!ShowsDay(grid, c)) {
      info->states |= platform::access::kUnavailable;
      return 1;
    }
    const date::Day d = grid.CellDay(c);
    info->name = FullDate(d);
    const bool other = d.Month() != ShownMonth();
    if (other)
      info->description = "other month";
    else if (date::DayOf(Today()) == d)
      info->description = "today";
    if (Choosable(grid, c))
      info->states |= platform::access::kSelectable;
    else
      info->states |= platform::access::kUnavailable;
    if (c == SelectedCell() && SelectedDay()) info->states |= platform::access::kSelected;
    info->actions[0] = "select";
  } else {
    return 0;
  }
  return 1;
}
