// A fresh headless platform for the length of a test, without a test
// framework: the whole platform reset on entry and on exit (every window
// destroyed, a fresh screen in the desktop colour, the virtual clock at 0, no
// beeps or paint records), with a robot at hand. It makes the platform's
// start-up first (platform::controls::Install), as a program does.
#pragma once

#include "platform/controls/controls.h"
#include "platform/reset.h"
#include "platform/testkit/robot.h"

namespace platform::testkit {

class Session {
 public:
  Session() {
    controls::Install();
    ResetForTests();
  }
  ~Session() { ResetForTests(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Robot robot;
};

}  // namespace platform::testkit
