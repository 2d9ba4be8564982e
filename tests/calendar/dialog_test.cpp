// A "KVCalendar" control in a dialog made from a template, as the demo has
// it: the dialog hears its date changes, the dialog manager keeps Tab, Enter
// and Escape, and the calendar's object goes with the dialog.
#include "platform/controls/dialog.h"

#include <vector>

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

std::vector<std::pair<UINT, WPARAM>> g_dialogLog;

BOOL RecordingDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND || (msg >= CALM_DATECHANGED && msg <= CALM_CLOSEUP))
    g_dialogLog.emplace_back(msg, wParam);
  return msg == WM_INITDIALOG;
}

// Gives the dialog manager the keys, as the framework's message loop does.
class CDialogHost : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return ::IsDialogMessage(m_hWnd, msg); }
};

class CalendarInDialog : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    g_dialogLog.clear();
    objectsBefore_ = platform::gdi::LiveObjectCount();
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    t.x = 10, t.y = 10, t.cx = 200, t.cy = 130;
    t.caption = "Calendar";
    t.items.push_back(
        {kCalendarClassName, 102, "", 10, 25, 105, 90, WS_VISIBLE | WS_BORDER | kDemoStyle});
    t.items.push_back({"EDIT", 112, "", 125, 25, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP});
    dialog_ =
        ::CreateDialogIndirectParam(AfxGetInstanceHandle(), t, HWND(), &RecordingDialogProc, 0);
    ASSERT_TRUE(dialog_);
    host_.Attach(dialog_);
    cal_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog_, 102)));
    ASSERT_TRUE(cal_);
    robot.Pump();
    g_dialogLog.clear();
  }
  void TearDown() override {
    host_.Detach();
    if (::IsWindow(dialog_)) ::DestroyWindow(dialog_);
    CalendarTest::TearDown();
  }
  int Logged(UINT msg, WPARAM wParam) const {
    int n = 0;
    for (const auto& [m, w] : g_dialogLog) n += m == msg && w == wParam;
    return n;
  }
  WPARAM CalendarWParam() const { return static_cast<WPARAM>(cal_->m_hWnd.value); }

  HWND dialog_;
  CDialogHost host_;
  int objectsBefore_ = 0;
};

TEST_F(CalendarInDialog, TemplateControlWorksWithMouseAndKeys) {
  EXPECT_NE(dynamic_cast<CAutoCalendarCtrl*>(cal_), nullptr);
  // Sized from its own font, not the template's 105 x 90 units: 21w + 8 by
  // 8h + 5 with w = 9 and h = 18 (see the model's autosize test).
  CRect win;
  cal_->GetWindowRect(&win);
  EXPECT_EQ(win.Width(), 197);
  EXPECT_EQ(win.Height(), 149);

  robot.Click(CellCentre(20));  // 15 April
  EXPECT_EQ(::GetFocus(), cal_->m_hWnd);
  EXPECT_EQ(Logged(CALM_DATECHANGED, CalendarWParam()), 1);
  robot.Key(VK_RIGHT);  // the calendar wants the arrows
  robot.Key(VK_DOWN);
  EXPECT_EQ(Selected(), "1995-04-23");
  EXPECT_EQ(Logged(CALM_DATECHANGED, CalendarWParam()), 3);
  robot.Type("m");  // and the characters
  EXPECT_EQ(Selected(), "1995-04-01");

  // Enter and Escape stay with the dialog manager.
  robot.Key(VK_RETURN);
  robot.Key(VK_ESCAPE);
  EXPECT_EQ(Logged(WM_COMMAND, MAKEWPARAM(IDOK, 0)), 1);
  EXPECT_EQ(Logged(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0)), 1);
  EXPECT_EQ(Logged(CALM_CLOSEUP, CalendarWParam()), 0);
  EXPECT_EQ(Selected(), "1995-04-01");

  // Tab leaves it; the loss of the focus asks the dialog for a close-up,
  // which the dialog ignores.
  robot.Key(VK_TAB);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog_, 112));
  EXPECT_EQ(Logged(CALM_CLOSEUP, CalendarWParam()), 1);
  EXPECT_TRUE(::IsWindowVisible(cal_->m_hWnd));
}

TEST_F(CalendarInDialog, DestroyingTheDialogDeletesTheCalendar) {
  EXPECT_GT(platform::gdi::LiveObjectCount(), objectsBefore_);
  const HWND calendar = cal_->m_hWnd;
  cal_ = nullptr;
  host_.Detach();
  ::DestroyWindow(dialog_);
  EXPECT_FALSE(::IsWindow(calendar));
  EXPECT_FALSE(CWnd::FromHandlePermanent(calendar));
  // The calendar's fonts went with its object.
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objectsBefore_);
}

}  // namespace
}  // namespace caltest
