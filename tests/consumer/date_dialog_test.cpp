// The dialog on the headless screen, driven through the test-support library
// as another program's test would be: a pinned day, a click on the calendar,
// the date edit following it, a screenshot.
#include "date_dialog.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/controls/frame.h"
#include "platform/testkit/testkit.h"

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_failures;
  }
}

std::string TextOf(HWND hwnd) {
  char buf[64] = {};
  GetWindowText(hwnd, buf, sizeof buf);
  return buf;
}

}  // namespace

int main() {
  date::testing::ScopedTimeZone zone("UTC0");
  date::testing::ScopedNow now(794404800);  // Sunday 5 March 1995, noon
  platform::testkit::Session session;
  CDateDialog::RegisterResources();

  CDateDialog dialog;
  Check(dialog.Create() != FALSE, "the dialog is made from its template");
  dialog.ShowWindow(SW_SHOW);
  session.robot.Pump();
  CCalendarCtrl* calendar = dialog.Calendar();
  Check(calendar != nullptr, "the template's calendar has its object");
  if (!calendar) return 1;
  Check(TextOf(dialog.DateEdit().m_hWnd) == "3/5/95",
        "the date edit shows today, " + TextOf(dialog.DateEdit().m_hWnd));
  Check(dialog.DateEdit().DropButton() != nullptr, "the date edit has its drop-down button");

  // The cell below today's is a week later.
  const int cell = calendar->SelectedCell() + 7;
  const CRect r = calendar->CellRect(cell);
  session.robot.Click(platform::testkit::Robot::ClientToScreenPt(
      calendar->m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  Check(calendar->SelectedDate().Format("%Y-%m-%d") == "1995-03-12", "a click picks the day");
  Check(TextOf(dialog.DateEdit().m_hWnd) == "3/12/95",
        "the date edit follows the calendar, " + TextOf(dialog.DateEdit().m_hWnd));
  Check(platform::testkit::CountColor(platform::frame::CaptionRect(dialog.m_hWnd),
                                      GetSysColor(COLOR_ACTIVECAPTION)) > 0,
        "the dialog is on the screen, active");

  std::string error;
  const std::string shot = session.robot.Screenshot("date_dialog", &error);
  Check(error.empty() && std::filesystem::exists(shot), "a screenshot is written: " + error);

  dialog.DestroyWindow();
  if (g_failures == 0) std::printf("date dialog: all checks passed (%s)\n", shot.c_str());
  return g_failures == 0 ? 0 : 1;
}
