// The real demo binary as the tests run it: where it is, a scratch folder
// for each run, and what a run gave.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fixtures/robot.h"

namespace demobin {

#ifdef KV_DEMO_BINARY
inline const char* const kDemo = KV_DEMO_BINARY;
#else
inline const char* const kDemo = "";
#endif

struct Run {
  int code = -1;  // -1 when a signal ended it
  std::string out;
  std::string err;
  double seconds = 0;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// <test output>/<group>/<name>, made empty.
inline std::filesystem::path Scratch(const std::string& group, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(kvtest::TestOutputDir()) / group / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs the shell command `command`, which leaves the demo's stdout in
// dir/out.txt and its stderr in dir/err.txt, and reads them back.
inline Run RunCommand(const std::filesystem::path& dir, const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  Run r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(dir / "out.txt");
  r.err = ReadFile(dir / "err.txt");
  return r;
}

// Skipped when the binary is not built.
class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!*kDemo || !std::filesystem::exists(kDemo)) GTEST_SKIP() << "the demo binary is not built";
  }
};

}  // namespace demobin
