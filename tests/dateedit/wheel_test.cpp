// The wheel over each control that steps with it, in the date edit's dialog:
// the box itself, its spin button and its drop-down calendar keep the part
// of a notch alike, and a turn the other way starts afresh in all three.
#include <functional>

#include "tests/dateedit/dateedit_fixture.h"

namespace detest {
namespace {

using DateEditWheel = DateEditTest;

TEST_F(DateEditWheel, ATurnBackStartsThePartialNotchAfreshInEveryControl) {
  struct Case {
    const char* what;
    // Where the wheel turns, and what it steps there, read back.
    std::function<POINT(CDateEdit&)> over;
    std::function<std::string(CDateEdit&)> value;
    const char* before;
    const char* after;  // one whole notch towards the user
  };
  const auto day = [](CDateEdit& e) { return When(e.GetDate()).substr(0, 10); };
  const Case cases[] = {
      {"date edit", [](CDateEdit& e) { return kvtest::Robot::CenterOf(e.m_hWnd); }, day,
       "1995-03-05", "1995-03-04"},
      {"spin button", [](CDateEdit& e) { return kvtest::Robot::CenterOf(e.SpinButton()->m_hWnd); },
       day, "1995-03-05", "1995-03-04"},
      {"drop-down calendar",
       [this](CDateEdit& e) {
         robot.Key(VK_F4);
         return kvtest::Robot::CenterOf(e.Popup()->m_hWnd);
       },
       [](CDateEdit& e) {
         return std::to_string(e.Popup()->ShownYear()) + "-" +
                std::to_string(e.Popup()->ShownMonth());
       },
       "1995-3", "1995-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = OpenDialog();
    edit->AttachSpinButton();
    edit->AttachDropButton();
    ClickInto();
    const POINT over = c.over(*edit);
    robot.MoveTo(over);
    ASSERT_EQ(c.value(*edit), c.before);
    platform::input::Wheel(WHEEL_DELTA / 2);
    robot.Pump();
    EXPECT_EQ(c.value(*edit), c.before) << "half a notch steps nothing";
    platform::input::Wheel(-WHEEL_DELTA);
    robot.Pump();
    EXPECT_EQ(c.value(*edit), c.after) << "the half kept from the other way is dropped";
    platform::input::Wheel(-WHEEL_DELTA / 2);
    robot.Pump();
    EXPECT_EQ(c.value(*edit), c.after) << "and no part of that notch is left over";
    CloseDialog();
  }
}

}  // namespace
}  // namespace detest
