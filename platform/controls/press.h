// The press machine of the controls that track a press of the left button
// on a part of themselves (the calendar's arrows and day grid, the spin
// button's halves, the drop-down button), and the wheel's partial notches.
//
// A press on a part is tracked until the release or a cancel; the part is
// drawn pressed only while the pointer is on it. Each control says what its
// parts are (an enum class whose None is 0), where the pointer is, and what
// a step or a click does; the tracker keeps the state, the capture it took
// and the repeat timers, so the rules below hold for all of them.
//
//   State     Event                          Next      What the control does
//   --------  -----------------------------  --------  -----------------------------
//   Idle      press on part p                On(p)     draw p pressed; Capture();
//                                                      a repeating part steps once
//                                                      and StartRepeat()
//   On(p)     move off p                     Off(p)    draw p raised
//   Off(p)    move onto p                    On(p)     draw p pressed
//   On(p)     repeat tick (delay, then every  On(p)     step again
//             repeat interval)
//   Off(p)    repeat tick                    Off(p)    nothing (the timer runs on)
//   On(p)     release                        Idle      draw p raised; the click
//   Off(p)    release                        Idle      nothing
//   any       cancel (WM_CANCELMODE: another  Idle      draw p raised if it was
//             window took the capture, a                drawn pressed; no click
//             focus move, a hide)
//   Idle      move, tick, release            Idle      nothing
//
// End() (release and cancel) kills the timers and gives back the capture the
// press took, and reports the state it ended, so the control decides on the
// click and the repaint from what was drawn, not from what is left.
//
// The wheel: whole notches step; a fine-grained wheel's parts add up to one
// notch, and a turn the other way starts afresh, so a part kept from before
// never makes a step the other way.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/win/winapi.h"

namespace platform::controls {

// The auto-repeat of a part held pressed: a first tick after `delayMs`, then
// one every `repeatMs`, on two timer ids of the control's window.
struct PressRepeat {
  UINT delayTimer;
  UINT repeatTimer;
  UINT delayMs;
  UINT repeatMs;
};

template <typename Part>
class PressTracker {
 public:
  // What a press was when it ended.
  struct Ended {
    Part part = Part::None;
    bool drawnPressed = false;  // on its part: a release here is a click
  };

  Part Tracked() const { return part_; }
  bool Tracking() const { return part_ != Part::None; }
  bool Is(Part p) const { return part_ == p; }
  // The pointer has left the tracked part.
  bool Off() const { return off_; }
  bool DrawnPressed(Part p) const { return part_ == p && !off_; }
  bool DrawnPressed() const { return part_ != Part::None && !off_; }

  // A press on p, with the pointer on it. A press that did not end (no
  // release came) is replaced.
  void Press(Part p) {
    part_ = p;
    off_ = false;
  }
  // The pointer moved on or off the tracked part; true when that changed
  // what is drawn. Nothing while idle.
  bool Move(bool onPart) {
    if (part_ == Part::None || off_ == !onPart) return false;
    off_ = !onPart;
    return true;
  }
  // Takes the capture for this press; End gives it back.
  void Capture(HWND hwnd) {
    captured_ = true;
    ::SetCapture(hwnd);
  }
  void StartRepeat(HWND hwnd, const PressRepeat& r) {
    repeat_ = &r;
    ::SetTimer(hwnd, r.delayTimer, r.delayMs, nullptr);
  }
  // A timer tick: true when it is the press's and the pointer is on the
  // part, so the control steps. The first tick turns the delay into the
  // repeat. A stray tick while idle never starts the repeat.
  bool Tick(HWND hwnd, UINT id) {
    if (part_ == Part::None || !repeat_) return false;
    if (id == repeat_->delayTimer) {
      ::KillTimer(hwnd, repeat_->delayTimer);
      ::SetTimer(hwnd, repeat_->repeatTimer, repeat_->repeatMs, nullptr);
    } else if (id != repeat_->repeatTimer) {
      return false;
    }
    return !off_;
  }
  // Timers and capture go; the state stays until End.
  void Release(HWND hwnd) {
    if (repeat_) {
      ::KillTimer(hwnd, repeat_->delayTimer);
      ::KillTimer(hwnd, repeat_->repeatTimer);
      repeat_ = nullptr;
    }
    if (captured_ && ::GetCapture() == hwnd) ::ReleaseCapture();
    captured_ = false;
  }
  // Release or cancel: back to idle, with what the press was.
  Ended End(HWND hwnd) {
    Release(hwnd);
    const Ended ended{part_, DrawnPressed()};
    part_ = Part::None;
    off_ = false;
    return ended;
  }

 private:
  Part part_ = Part::None;
  bool off_ = false;
  bool captured_ = false;
  const PressRepeat* repeat_ = nullptr;
};

// The wheel's notches: Add takes a WM_MOUSEWHEEL delta and returns the whole
// notches to step now, positive away from the user.
class WheelNotches {
 public:
  int Add(int delta) {
    if ((rest_ < 0) != (delta < 0)) rest_ = 0;
    rest_ += delta;
    const int notches = rest_ / WHEEL_DELTA;
    rest_ -= notches * WHEEL_DELTA;
    return notches;
  }
  void Clear() { rest_ = 0; }

 private:
  int rest_ = 0;
};

}  // namespace platform::controls
