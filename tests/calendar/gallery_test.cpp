// Pictures of the calendar in its main states, written to
// <test output>/calendar/ for a person to look at, and each compared pixel
// for pixel with its golden picture in tests/calendar/golden/.
// KV_UPDATE_GOLDEN=1 rewrites the goldens from what is drawn now and fails,
// so that a rewrite is never taken for a pass: look at the new pictures,
// then run again without it.
#include <cstdlib>
#include <filesystem>

#include "platform/gdi/png.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

class CalendarGallery : public CalendarTest {
 protected:
  RECT WindowArea() const {
    CRect r;
    cal_->GetWindowRect(&r);
    return r;
  }
  // Writes the picture and checks it against its golden.
  void Check(const char* name) {
    const std::string shot = std::string("calendar/") + name;
    const std::string golden =
        std::string(KV_SOURCE_DIR) + "/tests/calendar/golden/" + name + ".png";
    std::filesystem::create_directories(kvtest::TestOutputDir() + "/calendar");
    robot.Screenshot(shot, WindowArea());
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
      std::string err;
      ASSERT_TRUE(platform::WritePng(platform::ScreenSurface(), WindowArea(), golden, &err)) << err;
      ADD_FAILURE() << "golden " << golden << " rewritten: look at it and run again without "
                    << "KV_UPDATE_GOLDEN";
    }
    std::string why;
    EXPECT_TRUE(kvtest::MatchesGolden(WindowArea(), golden, shot, &why)) << name << ": " << why;
  }
};

TEST_F(CalendarGallery, MainStates) {
  // The demo dialog's calendar on today, 10 April 1995.
  MakeChild(kDemoStyle);
  Check("dialog_april_1995");
  ::DestroyWindow(cal_->m_hWnd);

  MakeChild(CALS_AUTOSIZE | CALS_SHOWSELECTION | CALS_ARROWS | CALS_KEYBOARD);
  Check("plain");
  cal_->SelectCell(26);
  Check("selection");
  robot.Press(At(cal_->ArrowRect(true).CenterPoint()));
  Check("pressed_arrow");
  robot.Release();
  cal_->EnableWindow(FALSE);
  Check("disabled");
  ::DestroyWindow(cal_->m_hWnd);

  MakeDropDown();
  cal_->SetDate(Day(1995, 12, 25));
  cal_->SetWindowPos(nullptr, 150, 120, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
  cal_->SetFocus();
  robot.Pump();
  Check("drop_down_december_1995");
  ::SetFocus(spy_->hwnd());
}

}  // namespace
}  // namespace caltest
