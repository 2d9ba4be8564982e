// Date edits in a real dialog on the headless screen, laid out as the demo's
// (edits 112, 113, 114 of 60 x 12 dialog units, check box 1012, font
// "MS Sans Serif" 8), with "now" pinned to Sunday 5 March 1995, 12:00 in the
// default zone (PST/PDT), and the keys going through the dialog manager as
// in the program's loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "date/testing.h"
#include "dateedit/dateedit.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"
#include "platform/testkit/dialog.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/winini.h"

namespace detest {

// 1995-03-05 12:00 PST = 20:00 UTC.
constexpr std::int64_t kNowUtc = 794433600;

inline DateStamp Day(int y, int m, int d) {
  return DateStamp::FromLocal(y, m, d, 0, 0, 0);
}

// "y-mm-dd hh:mm" of a stamp, for readable failures.
inline std::string When(DateStamp d) {
  return d.IsValid() ? d.Format("%Y-%m-%d %H:%M") : "invalid";
}

// Gives the dialog manager the keys, as the framework's message loop does.
class CDialogHost : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return ::IsDialogMessage(m_hWnd, msg); }
};

struct DialogOptions {
  bool look3d = true;            // the demo's 3-D look
  const char* winIni = nullptr;  // WIN.INI contents for the date edits' form
  const char* tz = nullptr;      // "TZ" (null: unset, the default zone)
};

class DateEditTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    RegisterCalendarClass();
  }
  void TearDown() override {
    CloseDialog();
    edits_[0].reset(), edits_[1].reset(), edits_[2].reset();
    now_.reset();
    zone_.reset();
    ini_.reset();
    kvtest::PlatformTest::TearDown();
  }

  // Makes the dialog and takes over edit 112 (and, with all, 113 and 114)
  // as date edits showing today.
  CDateEdit* OpenDialog(DialogOptions options = {}, bool all = false) {
    // The previous scopes end first: each restores what it found.
    now_.reset(), zone_.reset(), ini_.reset();
    zone_ = std::make_unique<date::testing::ScopedTimeZone>(options.tz);
    now_ = std::make_unique<date::testing::ScopedNow>(kNowUtc);
    if (options.winIni) ini_ = std::make_unique<kvtest::ScopedWinIni>(options.winIni);
    DialogTemplate t = platform::testkit::DateEditDialog();
    constexpr DWORD kEdit = platform::testkit::kEditItemStyle;
    t.items.push_back({WC_EDIT, 113, "", 125, 60, 60, 12, kEdit, 0});
    t.items.push_back({WC_EDIT, 114, "", 125, 95, 60, 12, kEdit, 0});
    dialog_ = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), t, HWND(), &DialogProc, 0);
    EXPECT_TRUE(dialog_);
    host_.Attach(dialog_);
    for (int i = 0; i < (all ? 3 : 1); ++i) {
      edits_[i] = std::make_unique<CDateEdit>();
      EXPECT_TRUE(edits_[i]->SubclassDlgItem(112 + i, &host_));
      std::string text;
      edits_[i]->SetDateText(text, TRUE);
    }
    if (options.look3d) {
      Look3dRegister(AfxGetInstanceHandle());
      look3d_ = true;
      Look3dSubclassDialog(dialog_, LOOK3D_ALL);
    }
    ::ShowWindow(dialog_, SW_SHOW);
    robot.Pump();
    platform::ClearBeeps();
    return edits_[0].get();
  }

  void CloseDialog() {
    if (host_.m_hWnd) host_.Detach();
    if (::IsWindow(dialog_)) ::DestroyWindow(dialog_);
    if (look3d_) Look3dUnregister(AfxGetInstanceHandle());
    look3d_ = false;
    robot.Pump();
  }

  CDateEdit& Edit(int i = 0) { return *edits_[i]; }

  // Shows a text as the program would (read back, then written again).
  void Show(const char* text, int i = 0) {
    std::string t = text;
    edits_[i]->SetDateText(t, TRUE);
    robot.Pump();
  }
  std::string Text(int i = 0) const {
    char buffer[64] = {};
    ::GetWindowText(edits_[i]->m_hWnd, buffer, sizeof buffer);
    return buffer;
  }
  // The selected characters.
  std::string Selected(int i = 0) const {
    const auto sel = static_cast<std::uintptr_t>(::SendMessage(edits_[i]->m_hWnd, EM_GETSEL, 0, 0));
    return Text(i).substr(LOWORD(sel), HIWORD(sel) - LOWORD(sel));
  }
  // Gives the edit the focus with a click, as a user would.
  void ClickInto(int i = 0) { robot.Click(kvtest::Robot::CenterOf(edits_[i]->m_hWnd)); }
  // Clicks into the first edit and replaces its whole text by typing.
  void Retype(const std::string& text) {
    ClickInto();
    robot.Key(VK_HOME);
    robot.ShiftKey(VK_END);
    robot.Key(VK_DELETE);
    robot.Type(text);
  }
  int Beeps() const { return platform::BeepCount(); }

  static BOOL DialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

  HWND dialog_;
  CDialogHost host_;
  std::unique_ptr<CDateEdit> edits_[3];
  std::unique_ptr<date::testing::ScopedTimeZone> zone_;
  std::unique_ptr<date::testing::ScopedNow> now_;
  std::unique_ptr<kvtest::ScopedWinIni> ini_;
  bool look3d_ = false;
};

}  // namespace detest
