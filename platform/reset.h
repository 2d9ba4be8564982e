// The test reset of the whole platform. Each layer registers what a reset
// does to it; ResetForTests runs the stages in order, and within a stage the
// handlers in the order they were added.
#pragma once

namespace platform {

enum class ResetStage {
  kWindows,     // the window system destroys every window, drops its queue,
                // timers, focus, capture and input state, the hooks set into it
                // (create hook, message filter) and the host, puts back the
                // system colours and sets the virtual clock to 0
  kScreen,      // the drawing layer makes a fresh screen in the desktop colour
  kDesktop,     // the window system fits the desktop to it, forgets paint records and beeps
  kSubsystems,  // the layers above with state of their own (controls, menus, class
                // library, which installs its hooks again)
  kIdle,        // the idle work of the message loop (temporary objects die)
};

// Adds a handler to a stage; adding the same handler again does nothing.
void AddResetHandler(void (*handler)(), ResetStage stage);

// Puts the platform back as a fresh process finds it, for the next test:
// every window destroyed, the queue, timers, focus, capture, the paint log,
// the beep record, the pointer, key and double-click state cleared, no host,
// the default colours, a fresh screen (desktop colour) and the virtual clock
// at 0. Registered classes and resources stay.
void ResetForTests();

// State of a file's own that every test reset puts back to a fresh T at
// `stage`. Made as a constant at namespace scope in a .cpp, it registers the
// reset with the file's other static objects; called, it gives the state,
// one object made on first use.
template <class T>
class ResetState {
 public:
  explicit ResetState(ResetStage stage) { AddResetHandler(&Reset, stage); }
  T& operator()() const { return Get(); }

 private:
  static T& Get() {
    static T state;
    return state;
  }
  static void Reset() { Get() = T{}; }
};

}  // namespace platform
