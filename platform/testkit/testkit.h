// Test support for programs built on the platform, in one include (target
// kv::testkit; it needs no test framework): the headless screen and its
// pixels, the virtual clock and input at screen points (Robot), a fresh
// platform per test (Session), a window that records its messages
// (MessageSpy), a host that plays input when a loop is idle (StepHost),
// screenshots and golden pictures; and, from the date library,
// a pinned "now" and time zone (date::testing::ScopedNow, ScopedTimeZone).
#pragma once

#include "date/testing.h"
#include "platform/testkit/pixels.h"
#include "platform/testkit/robot.h"
#include "platform/testkit/session.h"
#include "platform/testkit/spy.h"
#include "platform/testkit/step_host.h"
