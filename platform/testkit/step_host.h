// A host that plays scripted input a step at a time: each time a loop (the
// application's, a dialog's, a menu's, a message box's) has nothing left to
// do and asks for input, the next step runs, so every step is handled before
// the next one happens, as with a person at the keyboard. With no steps left
// no input can ever come, and a loop waiting for it gives up.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/api.h"

namespace platform::testkit {

class StepHost : public Host {
 public:
  // The current host for its lifetime (a platform reset also drops it).
  StepHost();
  ~StepHost() override;
  StepHost(const StepHost&) = delete;
  StepHost& operator=(const StepHost&) = delete;

  bool WaitForInput(int timeoutMs) override;

  // Adds a step: any code, e.g. a look at the screen between two inputs.
  void Then(std::function<void()> step);
  // Steps of raw input at screen points. Each gesture is one step: a click
  // queues the move, press and release together, a key its down and up.
  void Move(POINT screen);
  void Press(int button = input::kLeft);
  void Release(int button = input::kLeft);
  void Click(POINT screen, int button = input::kLeft);
  // At a point found when the step runs (a window the script cannot know yet).
  void Move(std::function<POINT()> where);
  void Click(std::function<POINT()> where, int button = input::kLeft);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void Key(UINT vk);
  void AltKey(UINT vk);  // with Alt held
  void Type(char ch);    // one WM_CHAR

  std::size_t Pending() const { return steps_.size(); }
  // Plays every step as an application's loop would: a step, then the queue
  // until it is idle.
  void Play();

 private:
  std::deque<std::function<void()>> steps_;
};

}  // namespace platform::testkit
