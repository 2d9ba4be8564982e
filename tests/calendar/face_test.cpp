// The calendar's extended face, each part switched on by the program:
// today's frame, the focus rectangle, the first weekday and the names, the
// week numbers, and the month and year picked from the title.
#include <string>

#include "calendar/week.h"
#include "platform/testkit/step_host.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/calendar/golden.h"

namespace caltest {
namespace {

using CalendarFace = CalendarTest;

TEST_F(CalendarFace, Pictures) {
  CCalendarCtrl* cal = MakeChild(kDemoStyle);
  cal->SetExtendedStyle(CALS_EX_ALL, CALS_EX_TODAY | CALS_EX_FOCUSRECT | CALS_EX_WEEKNUMBERS);
  cal->SetFocus();
  cal->SelectCell(26);
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_today_focus_weeks");
  cal->SetNames(calendar::Names::FromLocale("de_DE.UTF-8"));
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_german");
  cal->SetExtendedStyle(CALS_EX_TITLEPICK, CALS_EX_TITLEPICK);
  cal->OpenYearField();
  robot.Pump();
  CheckGolden(robot, cal->m_hWnd, "face_year_field");
}

}  // namespace
}  // namespace caltest
