// The README's example of a form's dates, built from the README's own text
// (the build writes it out, see CMakeLists.txt) into a dialog of its own,
// and used as its text says: a birthday of any year that may stay empty,
// and an appointment from today to two years on whose refusal the dialog
// explains.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "buttons/dropbutton.h"
#include "calendar/calendar.h"
#include "date/day.h"
#include "date/testing.h"
#include "dateedit/dateedit.h"
#include "platform/controls/dialog.h"
#include "platform/testkit/dialog.h"
#include "tests/fixtures/day_text.h"
#include "tests/fixtures/robot.h"

namespace readme {

constexpr UINT IDD_FORM = 300;
constexpr UINT IDC_BIRTHDAY = 112;
constexpr UINT IDC_APPOINTMENT = 113;
constexpr UINT IDC_STATUS = 120;

class CFormDlg : public CDialog {
 public:
  BOOL OnInitDialog() override;
  afx_msg void OnAppointmentOutside();
  CDateEdit m_birthday;
  CDateEdit m_appointment;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
#include "readme_form_map.inc"
END_MESSAGE_MAP()

#include "readme_form.inc"

}  // namespace readme

namespace {

using date::Day;
using kvtest::DayText;
using kvtest::Robot;

class ReadmeForm : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    now_ = std::make_unique<date::testing::ScopedNow>(794433600);  // 1995-03-05 12:00 PST
    DialogTemplate t = platform::testkit::DemoLikeDialog("Form");
    constexpr DWORD kEdit = platform::testkit::kEditItemStyle;
    t.items = {
        {WC_EDIT, readme::IDC_BIRTHDAY, "", 10, 10, 70, 12, kEdit, 0},
        {WC_EDIT, readme::IDC_APPOINTMENT, "", 10, 30, 70, 12, kEdit, 0},
        {WC_STATIC, readme::IDC_STATUS, "", 10, 50, 170, 16, WS_CHILD | WS_VISIBLE, 0},
    };
    RegisterDialogTemplate(MAKEINTRESOURCE(readme::IDD_FORM), t);
    ASSERT_TRUE(form_.Create(readme::IDD_FORM, nullptr));
    form_.ShowWindow(SW_SHOW);
    robot.Pump();
  }
  void TearDown() override {
    if (form_.m_hWnd) form_.DestroyWindow();
    robot.Pump();
    now_.reset();
    kvtest::PlatformTest::TearDown();
  }
  void Retype(CDateEdit& edit, const std::string& text) {
    robot.Click(Robot::CenterOf(edit.m_hWnd));
    robot.Key(VK_HOME);
    robot.ShiftKey(VK_END);
    robot.Key(VK_DELETE);
    robot.Type(text);
    robot.Key(VK_TAB);
  }
  std::string Status() const {
    char text[128] = {};
    ::GetDlgItemText(form_.m_hWnd, readme::IDC_STATUS, text, sizeof text);
    return text;
  }

  std::unique_ptr<date::testing::ScopedNow> now_;
  readme::CFormDlg form_;
};

TEST_F(ReadmeForm, DoesWhatItsTextSays) {
  // The birthday starts empty, takes 1950 and 1890, and may be left empty.
  EXPECT_EQ(DayText(form_.m_birthday.CurrentDay()), "none");
  EXPECT_EQ(DayText(form_.m_appointment.CurrentDay()), "1995-03-05");
  struct Case {
    const char* typed;
    const char* birthday;
  };
  for (const Case& c :
       {Case{"6/15/50", "1950-06-15"}, Case{"6/15/1890", "1890-06-15"}, Case{"", "none"}}) {
    SCOPED_TRACE(c.typed);
    Retype(form_.m_birthday, c.typed);
    EXPECT_EQ(DayText(form_.m_birthday.GetDay()), c.birthday);
    EXPECT_FALSE(form_.m_birthday.GetDate().IsValid());  // no stamp before 1970, nor for none
  }
  EXPECT_EQ(Status(), "");
  // An appointment before today or past two years on is refused, and the
  // dialog says why; one within is taken.
  for (const char* refused : {"3/4/95", "3/6/97"}) {
    SCOPED_TRACE(refused);
    Retype(form_.m_appointment, refused);
    EXPECT_EQ(Status(), "The appointment must lie between today and two years from now.");
    EXPECT_EQ(DayText(form_.m_appointment.GetDay()), "1995-03-05");
    ::SetDlgItemText(form_.m_hWnd, readme::IDC_STATUS, "");
  }
  Retype(form_.m_appointment, "3/5/97");
  EXPECT_EQ(DayText(form_.m_appointment.GetDay()), "1997-03-05");
  EXPECT_EQ(Status(), "");
  // Its calendar carries the limits.
  robot.Click(Robot::CenterOf(form_.m_appointment.DropButton()->m_hWnd));
  ASSERT_NE(form_.m_appointment.Popup(), nullptr);
  const date::DayRange allowed = form_.m_appointment.Popup()->AllowedDays();
  EXPECT_EQ(DayText(allowed.first), "1995-03-05");
  EXPECT_EQ(DayText(allowed.last), "1997-03-05");
}

}  // namespace
