// The extended options of the date edit's drop-down calendar: set on the
// date edit, carried to the calendar it drops down.
#include <memory>

#include "tests/dateedit/dateedit_fixture.h"
#include "tests/fixtures/step_host.h"

namespace detest {
namespace {

using DateEditCalendarFace = DateEditTest;

TEST_F(DateEditCalendarFace, TheDropDownShowsItsFocusAndGoesWithout) {
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  edit->SetCalendarStyle(CALS_EX_ALL, CALS_EX_FOCUSRECT | CALS_EX_TODAY);
  ClickInto();
  robot.Key(VK_F4);
  CCalendarCtrl* cal = edit->Popup();
  ASSERT_NE(cal, nullptr);
  ASSERT_TRUE(::IsWindowVisible(cal->m_hWnd));
  EXPECT_EQ(cal->ExtendedStyle(), CALS_EX_FOCUSRECT | CALS_EX_TODAY);
  EXPECT_TRUE(cal->FocusShown());
  EXPECT_EQ(cal->TodayCell(), cal->SelectedCell());
  // A dot of the rectangle: the selected cell's face inverted.
  const CRect r = cal->CellRect(cal->SelectedCell());
  const int x = r.left + 2 + ((r.left + r.top) & 1), y = r.top + 2;
  EXPECT_EQ(kvtest::ClientPixel(cal->m_hWnd, x, y),
            ~cal->SlotColour(CALC_SELECTEDBK) & 0x00FFFFFFu);
  robot.Key(VK_ESCAPE);
  EXPECT_FALSE(::IsWindowVisible(cal->m_hWnd));
  EXPECT_FALSE(cal->FocusShown());
  // Switched off again, the next drop-down is the classic one.
  edit->SetCalendarStyle(CALS_EX_ALL, 0);
  robot.Key(VK_F4);
  EXPECT_EQ(cal->ExtendedStyle(), 0u);
  EXPECT_FALSE(cal->FocusShown());
}

TEST_F(DateEditCalendarFace, TheMonthMenuOfTheOpenDropDownSetsTheDate) {
  struct Case {
    const char* what;
    UINT last;  // the key that ends the menu
    const char* date;
  };
  const Case cases[] = {{"August chosen", VK_RETURN, "1995-08-05"},
                        {"Escape", VK_ESCAPE, "1995-03-05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = OpenDialog();
    edit->AttachDropButton();
    edit->SetCalendarStyle(CALS_EX_TITLEPICK, CALS_EX_TITLEPICK);
    ClickInto();
    kvtest::StepHost feed;
    feed.Key(VK_F4);  // the drop-down
    feed.Key(VK_F4);  // its month menu
    for (int i = 0; i < 8; ++i) feed.Key(VK_DOWN);
    feed.Key(c.last);
    feed.Play();
    ASSERT_NE(edit->Popup(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(edit->Popup()->m_hWnd)) << "the calendar stays open";
    EXPECT_EQ(When(edit->Date()).substr(0, 10), c.date);
    EXPECT_EQ(When(edit->Popup()->SelectedDate()).substr(0, 10), c.date);
    CloseDialog();
  }
}

}  // namespace
}  // namespace detest
