// The test robot: drives the headless screen exactly as a host would (raw
// input at screen points, the virtual clock), pumping the queue until idle
// after every step so paints are done when a call returns.
#pragma once

#include <string>

#include "platform/api.h"

namespace platform::testkit {

class Robot {
 public:
  // Moves the pointer (WM_MOUSEMOVE to the window under it or the capture).
  void MoveTo(POINT screen);
  void MoveTo(int x, int y) { MoveTo(POINT{x, y}); }
  void Press(int button = input::kLeft);
  void Release(int button = input::kLeft);
  // Move, press, release at one point.
  void Click(POINT screen);
  void Click(int x, int y) { Click(POINT{x, y}); }
  // Two clicks within the double-click time, without moving the clock.
  void DoubleClick(POINT screen);
  void Press(POINT screen) { MoveTo(screen), Press(); }
  void Release(POINT screen) { MoveTo(screen), Release(); }
  // Drag with the left button held: press at `from`, move to `to`, release.
  void Drag(POINT from, POINT to);
  // Moves there, then turns the wheel one notch (WHEEL_DELTA) at a time:
  // positive notches away from the user ("up"), negative towards.
  void Wheel(POINT screen, int notches);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  // Down then up; TranslateMessage makes the WM_CHAR for character keys.
  void Key(UINT vk);
  // Key with Shift or Control held.
  void ShiftKey(UINT vk);
  void CtrlKey(UINT vk);
  // One WM_CHAR per character, no key messages.
  void Type(const std::string& text);
  // Moves the virtual clock forward; due timers fire in order, the queue is
  // pumped at each step.
  void Wait(DWORD ms);
  void Pump();
  // Writes the screen (or an area of it) to <TestOutputDir()>/<name>.png (a
  // name may hold folders, made when missing; one ending in .png is taken
  // as given) and returns the path; when the
  // file cannot be written, *error says why.
  std::string Screenshot(const std::string& name, std::string* error = nullptr) const;
  std::string Screenshot(const std::string& name, const RECT& area,
                         std::string* error = nullptr) const;

  // Points of a window, for aiming.
  static POINT ClientToScreenPt(HWND hwnd, POINT client);
  static POINT CenterOf(HWND hwnd);  // centre of its client area, on screen
  static POINT CenterOf(const RECT& r);
};

// Where pictures go: $KV_TEST_OUTPUT_DIR, else the default set below, else
// ./test-output. Made when missing.
std::string TestOutputDir();
void SetDefaultOutputDir(std::string dir);
// <TestOutputDir()>/<sub>, made when missing.
std::string TestOutputDir(const std::string& sub);
// <TestOutputDir()>/<relative>, its folders made when missing.
std::string TestOutputPath(const std::string& relative);

}  // namespace platform::testkit
