// The platform's start-up is the program's own call: nothing before main
// registers a class or puts the frame in place, and calling it again, or
// resetting for the next test, changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/controls/controls.h"
#include "platform/controls/frame.h"
#include "platform/reset.h"
#include "platform/win/system.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++g_failures;
}

bool Registered(LPCSTR name) {
  WNDCLASS wc;
  return GetClassInfo(HINSTANCE{}, name, &wc) != FALSE;
}

// Whether a captioned pop-up gets a frame around its client area.
bool FramesWindows() {
  const HWND h = CreateWindow(WC_STATIC, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 200, 100,
                              HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  if (!h) return false;
  RECT client;
  GetClientRect(h, &client);
  const bool framed =
      client.right < 200 && client.bottom < 100 && !platform::frame::CaptionRect(h).Empty();
  DestroyWindow(h);
  return framed;
}

bool EveryStandardClass() {
  return Registered(WC_EDIT) && Registered(WC_BUTTON) && Registered(WC_STATIC) &&
         Registered(WC_DIALOG);
}

// Run in a process of its own from its first instruction, as a program.
[[noreturn]] void StartUpAsAProgram() {
  Check(!Registered(WC_EDIT) && !Registered(WC_BUTTON) && !Registered(WC_STATIC) &&
            !Registered(WC_DIALOG),
        "no standard class before the program's start-up");
  Check(!CreateWindow(WC_BUTTON, "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, nullptr),
        "no button can be made before the start-up");

  Check(platform::controls::Install(), "the start-up succeeds");
  Check(EveryStandardClass(), "the start-up registers EDIT, BUTTON, STATIC and the dialog class");
  Check(FramesWindows(), "the start-up puts the window frame in place");

  Check(platform::controls::Install(), "a second start-up succeeds");
  Check(EveryStandardClass() && FramesWindows(), "a second start-up leaves all as it was");

  platform::ResetForTests();
  Check(EveryStandardClass() && FramesWindows(), "the test reset keeps the classes and the frame");
  std::exit(g_failures == 0 ? 0 : 1);
}

TEST(StartUp, IsTheProgramsOwnCallAndHarmlessTwice) {
  // A fresh run of this program, not a fork of one whose earlier tests started it up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartUpAsAProgram(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
