// What a test reset does to the window system (platform/reset.h).
#include "platform/win/internal.h"
#include "platform/win/trace.h"

namespace platform::win {

void ResetServices();

namespace {

// Top-level windows first (each takes its children and owned pop-ups along),
// then everything the window system remembers about input and time.
void ResetWindows() {
  EnsureInit();
  State& s = S();
  for (int guard = 0; guard < 100000; ++guard) {
    Window* d = Get(s.desktop);
    if (!d || d->children.empty()) break;
    HWND t = d->children.back();
    if (!DestroyWindow(t) || Valid(t)) {
      // A window that refuses to die is dropped from the tree.
      if (Window* d2 = Get(s.desktop)) {
        d2->children.pop_back();
        TreeChanged();
      }
    }
  }
  s.queue.clear();
  s.quitPending = false;
  s.quitCode = 0;
  s.msgTime = 0;
  s.msgPos = POINT{};
  s.timers.clear();
  s.timerSeq = 0;
  s.nextTimerId = State{}.nextTimerId;
  s.focus = HWND();
  s.focusPending = false;
  s.focusSerial = 0;
  s.capture = HWND();
  s.active = HWND();
  s.clickActivating = false;
  s.sendDepth = 0;
  s.pointer = POINT{};
  for (int i = 0; i < 256; ++i)
    s.keyDown[i] = s.keyToggled[i] = s.syncKeyDown[i] = s.syncKeyToggled[i] = false;
  // The double-click clock: a click of the next test never pairs with one of this test.
  s.lastClickHwnd = HWND();
  s.lastClickButton = -1;
  s.lastClickTime = 0;
  s.lastClickPt = POINT{};
  s.lastClickWasDouble = false;
  s.classLimit = State{}.classLimit;
  // A hook a test set stays out of the next one; the layers that own theirs put them
  // back at their own stage (the class library's create hook and message filter).
  s.createHook = nullptr;
  s.messageFilter = nullptr;
  // Headless again, with the keys read from key messages.
  SetHost(nullptr);
  input::SetTextFromHost(false);
  // Nor does a recording or a message trace.
  input::SetObserver(nullptr);
  trace::SetMessages(false);
  clock::UseVirtual(0);
  ResetServices();
}

// The screen is new: the desktop takes its size, and nothing is owed to it.
void ResetDesktop() {
  State& s = S();
  const SIZE size = ScreenSize();
  if (Window* d = Get(s.desktop)) {
    d->rect = {0, 0, size.cx, size.cy};
    d->client = d->rect;
    d->update.Clear();
    d->erase = false;
  }
  s.paintLog.clear();
  s.beeps.clear();
  s.beepCount = 0;
}

}  // namespace

void RegisterResetHandlers() {
  AddResetHandler(&ResetWindows, ResetStage::kWindows);
  AddResetHandler(&ResetDesktop, ResetStage::kDesktop);
  AddResetHandler(&RunIdleHandlers, ResetStage::kIdle);
}

}  // namespace platform::win
