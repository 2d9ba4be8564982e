// The test kit as another program's tests use it.
#include "platform/testkit/testkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdi/png.h"
#include "tests/fixtures/robot.h"

namespace {

class TestKit : public kvtest::PlatformTest {};

// A screenshot's name is the file's, with or without its ".png".
TEST_F(TestKit, ScreenshotNamesAreTakenAsGiven) {
  const platform::testkit::Robot robot;
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"testkit/plain", "plain.png"},
      {"testkit/named.png", "named.png"},
      {"testkit/dotted.v2", "dotted.v2.png"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::filesystem::path path = robot.Screenshot(c.name, &error);
    EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(path.filename(), c.file) << c.name;
    platform::Surface shot;
    EXPECT_TRUE(platform::ReadPng(path.string(), &shot)) << path;
  }
}

}  // namespace
