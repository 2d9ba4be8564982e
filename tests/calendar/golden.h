// Golden pictures of a window: written to <test output>/calendar/ for a
// person to look at, and compared pixel for pixel with the golden picture in
// tests/calendar/golden/. KV_UPDATE_GOLDEN=1 rewrites the golden from what
// is drawn now and fails, so that a rewrite is never taken for a pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/png.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"

namespace caltest {

inline void CheckGolden(kvtest::Robot& robot, HWND window, const char* name) {
  RECT area;
  ::GetWindowRect(window, &area);
  const std::string shot = std::string("calendar/") + name;
  const std::string golden = std::string(KV_SOURCE_DIR) + "/tests/calendar/golden/" + name + ".png";
  std::filesystem::create_directories(kvtest::TestOutputDir() + "/calendar");
  robot.Screenshot(shot, area);
  const char* update = std::getenv("KV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::string err;
    ASSERT_TRUE(platform::WritePng(platform::ScreenSurface(), area, golden, &err)) << err;
    ADD_FAILURE() << "golden " << golden << " rewritten: look at it and run again without "
                  << "KV_UPDATE_GOLDEN";
  }
  std::string why;
  EXPECT_TRUE(kvtest::MatchesGolden(area, golden, shot, &why)) << name << ": " << why;
}

}  // namespace caltest
