/*
 * Turns test gestures into raw input calls and pumps the queue after each one. The larger gestures
 * (clicks, drags, shifted keys) are chains of the single steps, so a window has handled the press
 * before the release is sent. Screenshots copy the screen surface to a PNG whose path comes from
 * the output directory functions, which look the directory up again on each call.
 */
#include "platform/testkit/robot.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/png.h"

namespace platform::testkit {

namespace {
std::string& DefaultDir() {
  // Built on first use, so SetDefaultOutputDir works even when called during static
  // initialization.
  static std::string dir = "test-output";
  return dir;
}
}  // namespace

void Robot::MoveTo(POINT screen) {
  input::PointerMove(screen);
  PumpUntilIdle();
}
void Robot::Press(int button) {
  input::Button(button, true);
  PumpUntilIdle();
}
void Robot::Release(int button) {
  input::Button(button, false);
  PumpUntilIdle();
}
void Robot::Click(POINT screen) {
  MoveTo(screen);
  Press();
  Release();
}
void Robot::DoubleClick(POINT screen) {
  Click(screen);
  Click(screen);
}
void Robot::Drag(POINT from, POINT to) {
  MoveTo(from);
  Press();
  MoveTo(to);
  Release();
}
void Robot::Wheel(POINT screen, int notches) {
  MoveTo(screen);
  // The count gives the number of turns and the sign their direction: -3 sends -WHEEL_DELTA three
  // times, and 0 only moves the pointer.
  for (int i = 0; i < std::abs(notches); ++i) {
    input::Wheel(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
    PumpUntilIdle();
  }
}
void Robot::KeyDown(UINT vk) {
  input::Key(vk, true);
  PumpUntilIdle();
}
void Robot::KeyUp(UINT vk) {
  input::Key(vk, false);
  PumpUntilIdle();
}
void Robot::Key(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}
void Robot::ShiftKey(UINT vk) {
  KeyDown(VK_SHIFT);
  Key(vk);
  KeyUp(VK_SHIFT);
}
void Robot::CtrlKey(UINT vk) {
  KeyDown(VK_CONTROL);
  Key(vk);
  KeyUp(VK_CONTROL);
}
void Robot::Type(const std::string& text) {
  for (char c : text) {
    // Without the cast a byte such as 0xE9 would arrive as -23 where char is signed, not as 233.
    input::Char(static_cast<unsigned char>(c));
    PumpUntilIdle();
  }
}
void Robot::Wait(DWORD ms) {
  clock::Advance(ms);
}
void Robot::Pump() {
  PumpUntilIdle();
}

std::string TestOutputDir() {
  std::string dir;
  if (const char* e = std::getenv("KV_TEST_OUTPUT_DIR")) dir = e;
  // A variable that is set but empty counts as unset.
  if (dir.empty()) dir = DefaultDir();
  std::error_code ec;
  // The error_code overload does not throw; the path is returned even if the folder could not be
  // made.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void SetDefaultOutputDir(std::string dir) {
  DefaultDir() = std::move(dir);
}

std::string TestOutputDir(const std::string& sub) {
  const std::string dir = TestOutputDir() + "/" + sub;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string TestOutputPath(const std::string& relative) {
  // An absolute `relative` replaces the output directory, as operator/ defines.
  const std::filesystem::path path = std::filesystem::path(TestOutputDir()) / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return path.string();
}

std::string Robot::Screenshot(const std::string& name, std::string* error) const {
  const Surface& s = ScreenSurface();
  return Screenshot(name, RECT{0, 0, s.width, s.height}, error);
}

std::string Robot::Screenshot(const std::string& name, const RECT& area, std::string* error) const {
  // A name that already ends in .png is the file's whole name.
  const bool hasSuffix = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  // The suffix test is case-sensitive: "a.png" is kept, "a.PNG" becomes "a.PNG.png".
  const std::string path = TestOutputPath(hasSuffix ? name : name + ".png");
  std::string err;
  // On success *error is left untouched, and the path comes back either way, so only *error tells
  // a failure.
  if (!WritePng(ScreenSurface(), area, path, &err) && error)
    *error = "screenshot " + path + ": " + err;
  return path;
}

POINT Robot::ClientToScreenPt(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

POINT Robot::CenterOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return ClientToScreenPt(hwnd, CenterOf(r));
}

POINT Robot::CenterOf(const RECT& r) {
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace platform::testkit
