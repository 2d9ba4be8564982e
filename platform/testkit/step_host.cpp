/*
 * Scripted input is kept as a queue of closures. The gesture methods run nothing themselves: they
 * wrap calls to the input functions and append them through Then. A step runs when WaitForInput
 * takes it off the front, called either by a loop that is out of work or by Play, which empties
 * the message queue after each step.
 */
#include "platform/testkit/step_host.h"

#include <utility>

namespace platform::testkit {

StepHost::StepHost() {
  SetHost(this);
}

StepHost::~StepHost() {
  // Another host may have been set since; that one must stay.
  if (CurrentHost() == this) SetHost(nullptr);
}

bool StepHost::WaitForInput(int) {
  if (steps_.empty()) return false;
  auto step = std::move(steps_.front());
  // The step leaves the queue before it runs: it may start a loop of its own that calls
  // WaitForInput again, and that call must get the next step, not this one.
  steps_.pop_front();
  step();
  return true;
}

void StepHost::Then(std::function<void()> step) {
  steps_.push_back(std::move(step));
}

void StepHost::Move(POINT screen) {
  Then([screen] { input::PointerMove(screen); });
}
void StepHost::Press(int button) {
  Then([button] { input::Button(button, true); });
}
void StepHost::Release(int button) {
  Then([button] { input::Button(button, false); });
}
void StepHost::Click(POINT screen, int button) {
  Click([screen] { return screen; }, button);
}
void StepHost::Move(std::function<POINT()> where) {
  Then([where = std::move(where)] { input::PointerMove(where()); });
}
void StepHost::Click(std::function<POINT()> where, int button) {
  Then([where = std::move(where), button] {
    input::PointerMove(where());
    input::Button(button, true);
    input::Button(button, false);
  });
}
void StepHost::KeyDown(UINT vk) {
  Then([vk] { input::Key(vk, true); });
}
void StepHost::KeyUp(UINT vk) {
  Then([vk] { input::Key(vk, false); });
}
void StepHost::Key(UINT vk) {
  Then([vk] {
    input::Key(vk, true);
    input::Key(vk, false);
  });
}
void StepHost::AltKey(UINT vk) {
  Then([vk] {
    input::Key(VK_MENU, true);
    input::Key(vk, true);
    input::Key(vk, false);
    input::Key(VK_MENU, false);
  });
}
void StepHost::Type(char ch) {
  Then([ch] { input::Char(static_cast<unsigned char>(ch)); });
}

void StepHost::Play() {
  while (WaitForInput(0)) PumpUntilIdle();
}

}  // namespace platform::testkit
