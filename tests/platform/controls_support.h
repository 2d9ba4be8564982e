// Shared bits of the standard-control tests: the dialog font and a demo-like
// dialog template.
#pragma once

#include <memory>
#include <string>

#include "platform/afx/afx.h"
#include "platform/controls/look3d.h"
#include "platform/testkit/dialog.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"
#include "tests/fixtures/step_host.h"

namespace ctltest {

// The face dialogs use: MS Sans Serif 8 pt in bold.
inline HFONT MakeDialogFont() {
  return CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    "MS Sans Serif");
}

// A spied parent pop-up of 300 x 200 at the screen's origin and the dialog
// font, for tests of controls made as its children.
class ParentTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    font = MakeDialogFont();
    parent = std::make_unique<kvtest::MessageSpy>(RECT{0, 0, 300, 200});
  }
  void TearDown() override {
    parent.reset();
    DeleteObject(font);
    PlatformTest::TearDown();
  }

  HFONT font;
  std::unique_ptr<kvtest::MessageSpy> parent;
};

// A dialog laid out like the demo's: edit, check box, edit, check box, edit,
// then a control without WS_TABSTOP, a black frame and a centred text.
inline DialogTemplate DemoLikeTemplate() {
  DialogTemplate t = platform::testkit::DemoLikeDialog("Controls");
  t.style |= WS_MINIMIZEBOX;
  const DWORD edit = platform::testkit::kEditItemStyle;
  const DWORD check = platform::testkit::kCheckItemStyle;
  t.items = {
      {"EDIT", 112, "", 125, 25, 60, 12, edit},
      {"BUTTON", 1012, "With Combo", 125, 40, 55, 10, check},
      {"EDIT", 113, "", 125, 60, 60, 12, edit},
      {"BUTTON", 1013, "With Scroll", 125, 75, 55, 10, check},
      {"EDIT", 114, "", 125, 95, 60, 12, edit},
      {"STATIC", 102, "", 10, 25, 105, 90, WS_CHILD | WS_VISIBLE | WS_BORDER | SS_WHITERECT},
      {"STATIC", -1, "", 10, 5, 105, 15, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME},
      {"STATIC", 108, "Static", 15, 8, 95, 9, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER},
  };
  return t;
}

inline std::string TextOf(HWND h) {
  char buf[512] = {};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

inline std::pair<int, int> SelOf(HWND h) {
  const auto s = static_cast<std::uintptr_t>(SendMessage(h, EM_GETSEL, 0, 0));
  return {LOWORD(s), HIWORD(s)};
}

}  // namespace ctltest
