// The calendar as a screen reader meets it: a calendar whose parts are the
// title, the two arrows and the 42 days, each day named by its full date.
#include <string>

#include "calendar/calendar.h"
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

// "Sunday, January 3, 2027", in the names of the program's locale.
std::string FullDate(DateStamp d) {
  const auto f = d.ToLocal();
  if (!f) return {};
  return d.Format("%A, %B ") + std::to_string(f->tm_mday) + d.Format(", %Y");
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
      const short c = static_cast<short>(part - kFirstCell);
      if (!CellDate(c).IsValid()) return 0;
      if (CellDate(c).Month() != ShownMonth())
        SetDate(CellDate(c));  // another month's day: its month comes in
      else
        SelectCell(c);
      return 1;
    }
    return 0;
  }
  Info* info = req->info;
  if (!info) return 0;
  const std::string title = m_monthDate.Format("%B %Y");
  if (part == CHILDID_SELF) {
    info->role = Role::Calendar;
    info->name = title;
    info->value = FullDate(SelectedDate());
    info->states |= platform::access::kFocusable;
    info->parts = kParts;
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
    const DateStamp d = CellDate(c);
    info->role = Role::Cell;
    info->bounds = OnScreen(*this, CellRect(c));
    if (!d.IsValid()) {
      info->states |= platform::access::kUnavailable;
      return 1;
    }
    info->name = FullDate(d);
    const bool other = d.Month() != ShownMonth();
    std::string about;
    if (DateCell(Today()) == c && !other) about = "today";
    if (other) about = "other month";
    info->description = about;
    if (other && !(Options() & CALS_PICKOTHERMONTHS))
      info->states |= platform::access::kUnavailable;
    else
      info->states |= platform::access::kSelectable;
    if (c == SelectedCell()) info->states |= platform::access::kSelected;
    info->actions[0] = "select";
  } else {
    return 0;
  }
  return 1;
}
