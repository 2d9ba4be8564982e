// Pictures of the calendar in its main states, written to
// <test output>/calendar/ for a person to look at; two of them are golden
// pictures compared pixel for pixel (KV_UPDATE_GOLDEN=1 rewrites them).
#include <cstdlib>
#include <filesystem>

#include "platform/png.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

class CalendarGallery : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    std::filesystem::create_directories(kvtest::TestOutputDir() + "/calendar");
  }
  RECT WindowArea() const {
    CRect r;
    cal_->GetWindowRect(&r);
    return r;
  }
  void Shot(const char* name) { robot.Screenshot(std::string("calendar/") + name, WindowArea()); }
  void Golden(const char* name) {
    const std::string path = std::string(KV_SOURCE_DIR) + "/tests/calendar/golden/" + name + ".png";
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::string err;
      ASSERT_TRUE(platform::WritePng(platform::ScreenSurface(), WindowArea(), path, &err)) << err;
      return;
    }
    std::string why;
    EXPECT_TRUE(kvtest::MatchesGolden(WindowArea(), path, std::string("calendar/") + name, &why))
        << name << ": " << why;
  }
};

TEST_F(CalendarGallery, MainStates) {
  // The demo dialog's calendar on today, 10 April 1995.
  MakeChild(0x13F);
  Shot("other_months");
  Golden("dialog_april_1995");
  ::DestroyWindow(cal_->m_hWnd);

  MakeChild(CALS_AUTOSIZE | CALS_SHOWSELECTION | CALS_ARROWS | CALS_KEYBOARD);
  Shot("plain");
  cal_->SelectCell(26);
  Shot("selection");
  robot.Press(At(cal_->ArrowRect(true).CenterPoint()));
  Shot("pressed_arrow");
  robot.Release();
  cal_->EnableWindow(FALSE);
  Shot("disabled");
  ::DestroyWindow(cal_->m_hWnd);

  MakeDropDown();
  cal_->SetDate(Day(1995, 12, 25));
  cal_->SetWindowPos(nullptr, 150, 120, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
  cal_->SetFocus();
  robot.Pump();
  Shot("drop_down");
  Golden("drop_down_december_1995");
  ::SetFocus(spy_->hwnd());
}

}  // namespace
}  // namespace caltest
