// What a test reset does to the window system (platform/reset.h): each
// part's own reset, in the order that lets the windows go first, while the
// queue, the input state and the hooks they may use are still in place.
#include "platform/win/internal.h"
#include "platform/win/trace.h"

namespace platform::win {

void ResetServices();

namespace {

void ResetWindowSystem() {
  ResetWindowTable();
  ResetQueue();
  // Headless again.
  SetHost(nullptr);
  ResetInput();
  // Nor does a message trace go on.
  trace::SetMessages(false);
  clock::UseVirtual(0);
  ResetServices();
}

void ResetDesktop() {
  FitDesktop();
  ResetPaint();
  ClearBeeps();
}

}  // namespace

void RegisterResetHandlers() {
  AddResetHandler(&ResetWindowSystem, ResetStage::kWindows);
  AddResetHandler(&ResetDesktop, ResetStage::kDesktop);
  AddResetHandler(&RunIdleHandlers, ResetStage::kIdle);
}

}  // namespace platform::win
