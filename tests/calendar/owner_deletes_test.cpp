// An owner that deletes its drop-down calendar (made with Create, so the
// owner holds the object) inside one of the calendar's notifications. Every
// path that sends, directly or through a hide or a focus move, must leave
// without touching the object. The faults are reads of freed memory, which
// the sanitizer build catches; without it the tests still see that nothing
// more comes from the dead calendar.
#include <functional>

#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

class OwnerDeletesCalendar : public CalendarTest {
 protected:
  // Opens the drop-down calendar on 10 April 1995 with the focus and the
  // capture, as the date edit does; the owner deletes it on `deleteOn`.
  HWND Open(UINT deleteOn) {
    MakeDropDown();
    cal_->SetDate(Day(1995, 4, 10));
    cal_->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
    cal_->SetFocus();
    robot.Pump();
    EXPECT_EQ(::GetCapture(), cal_->m_hWnd);
    const HWND h = cal_->m_hWnd;
    spy_->Clear();
    afterDeath_ = 0;
    dead_ = false;
    spy_->react = [this, h, deleteOn](UINT m, WPARAM wp, LPARAM, LRESULT*) {
      if (m != CALM_CLOSEUP && m != CALM_DATECHANGED) return false;
      if (dead_) {
        ++afterDeath_;  // whatever window it names: a freed object's may be anything
      } else if (m == deleteOn && wp == static_cast<WPARAM>(h.value) && own_) {
        // What the destruction itself sends (its close-up as it loses the
        // focus) comes from a live object; only what follows is counted.
        own_.reset();
        cal_ = nullptr;
        dead_ = true;
      }
      return false;
    };
    return h;
  }
  void TearDown() override {
    if (spy_) spy_->react = nullptr;
    CalendarTest::TearDown();
  }
  bool dead_ = false;
  int afterDeath_ = 0;
};

TEST_F(OwnerDeletesCalendar, NothingOfTheCalendarIsTouchedAfterItsDeletion) {
  struct Case {
    const char* what;
    UINT deleteOn;
    std::function<void()> act;
  };
  // Each act aims while the calendar is still there.
  const Case cases[] = {
      {"press outside", CALM_CLOSEUP,
       [this] {
         robot.Click(POINT{20, 20});
       }},
      {"pick", CALM_CLOSEUP,
       [this] {
         robot.Press(CellCentre(30));  // 25 April
         robot.Release();
       }},
      {"Escape", CALM_CLOSEUP, [this] { robot.Key(VK_ESCAPE); }},
      {"Enter", CALM_CLOSEUP, [this] { robot.Key(VK_RETURN); }},
      {"Tab", CALM_CLOSEUP, [this] { robot.Key(VK_TAB); }},
      {"Alt", CALM_CLOSEUP, [this] { robot.KeyDown(VK_MENU), robot.KeyUp(VK_MENU); }},
      {"F10", CALM_CLOSEUP, [this] { robot.Key(VK_F10); }},
      {"focus moved by the program", CALM_CLOSEUP, [this] { ::SetFocus(spy_->hwnd()); }},
      {"Page Down", CALM_DATECHANGED, [this] { robot.Key(VK_NEXT); }},
      {"Right", CALM_DATECHANGED, [this] { robot.Key(VK_RIGHT); }},
      {"Y", CALM_DATECHANGED, [this] { robot.Type("y"); }},
      {"two wheel notches in one turn", CALM_DATECHANGED,
       [this] {
         robot.MoveTo(CellCentre(20));
         platform::input::Wheel(-2 * WHEEL_DELTA);
         robot.Pump();
       }},
      {"arrow click", CALM_DATECHANGED,
       [this] {
         robot.Press(At(cal_->ArrowRect(true).CenterPoint()));
         robot.Release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND h = Open(c.deleteOn);
    c.act();
    EXPECT_FALSE(own_) << "the owner never deleted it";
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(afterDeath_, 0) << "notifications from the deleted calendar";
    EXPECT_FALSE(::GetCapture());
    EXPECT_NE(::GetFocus(), h);
    if (spy_) spy_->react = nullptr;
  }
}

}  // namespace
}  // namespace caltest
