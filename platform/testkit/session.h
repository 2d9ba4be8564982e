// A fresh headless platform for the length of a test, without a test
// framework: the whole platform reset on entry and on exit (every window
// destroyed, a fresh screen in the desktop colour, the virtual clock at 0, no
// beeps or paint records), with a robot at hand.
#pragma once

#include "platform/reset.h"
#include "platform/testkit/robot.h"

namespace platform::testkit {

class Session {
 public:
  Session() { ResetForTests(); }
  ~Session() { ResetForTests(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Robot robot;
};

}  // namespace platform::testkit
