// Scripted input for the headless host: a small text script of steps that a
// host feeds through platform::input exactly as a person's devices would,
// one step each time the program's loop runs out of work.
//
// The script, one step per line (a line starting with '#' is a comment, blank
// lines are ignored):
//
//   move AT                  pointer to a point
//   press [left|right|middle]   release [left|right|middle]
//   press AT [button]        release AT [button]   (move there first)
//   click AT [button]        move, press, release
//   wheel AT N               move, then turn the wheel N notches (up, away
//                            from the user, positive; -100..100, not 0)
//   key KEY...               each key down and up; KEY is a name (tab, enter,
//                            escape, space, left, right, up, down, home, end,
//                            pageup, pagedown, insert, delete, backspace,
//                            f1..f12) or one letter or digit, optionally with
//                            modifiers: shift+tab, ctrl+c, alt+f4
//   scroll DELTA             the wheel turned by DELTA (WHEEL_DELTA a notch,
//                            any other amount too) where the pointer is
//   keydown KEY  keyup KEY   one key down or up alone (shift, ctrl, alt and
//                            vk0xNN name any key too; no modifiers)
//   hosttext on|off          whether the host types text itself (see
//                            input::SetTextFromHost), as a recording says
//   type TEXT                one typed character per character of TEXT (the
//                            rest of the line; "quoted" keeps spaces at the ends)
//   wait MS                  lets MS milliseconds pass (timers fire)
//   clipboard "TEXT"         puts TEXT on the clipboard, as another program
//                            did for a recorded paste (\\, \" and \xNN escapes)
//   text #ID                 prints "text #ID: <the control's window text>"
//                            on stdout (also "text #focus")
//   screenshot FILE [window] the screen (or just the dialog, see below) as PNG
//   close                    WM_CLOSE to the dialog, so the program ends
//                            through its own shut-down
//
// "The dialog" is the active top-level window, or, while that is a pop-up
// owned by another window (a drop-down calendar), its topmost owner.
//
// AT is a point: "X Y" on the screen; "#ID X Y" in the client area of the
// control ID of the active top-level window, or of its owner's when it has
// none (so a dialog's controls can be aimed at while a pop-up it owns is
// active; "#0" is the active window's own client area); "#focus X Y" in the
// client area of the window with the keyboard focus (a drop-down pop-up);
// "#frame X Y" in the active window's whole rectangle, frame included.
// A negative X or Y counts back from the right or bottom edge (-1 is the last
// pixel); "#ID", "#focus" or "#frame" alone is the centre.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/system.h"

namespace platform::script {

enum class Op {
  Move,
  Press,
  Release,
  Click,
  Key,
  Type,
  Wait,
  Screenshot,
  Close,
  Wheel,
  Text,
  KeyDown,
  KeyUp,
  HostText,
  Scroll,
  Clipboard
};

struct Point {
  enum class Base { Screen, Client, Frame, Focus } base = Base::Screen;
  int id = 0;           // Client: the control id (0: the top-level window)
  bool center = false;  // Client, Frame or Focus without coordinates
  int x = 0;
  int y = 0;
};

struct Stroke {
  UINT vk = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct Step {
  Op op = Op::Wait;
  int line = 0;
  std::optional<Point> at;    // Move, Click, Wheel, Text; optional for Press and Release
  int button = input::kLeft;  // Press, Release, Click
  std::vector<Stroke> keys;   // Key; KeyDown, KeyUp: one
  bool on = false;            // HostText
  std::string text;           // Type: the characters; Screenshot: the file; Text: "#ID"; Clipboard
  bool windowOnly = false;    // Screenshot of the dialog only
  int ms = 0;                 // Wait
  int notches = 0;            // Wheel: up positive; Scroll: the delta
};

// The rest of a long tour file, read as it plays (script.cpp).
class StepReader;

struct Script {
  std::string name;  // for messages: a file path or "built-in tour"
  std::vector<Step> steps;
  // A long file (a recording of hours) is not held whole: `steps` is the
  // first batch and `more` gives the rest as the script plays; every line
  // was read once already, so a fault is found before anything runs.
  std::shared_ptr<StepReader> more;
  int lastLine = 0;                  // the line of the last step
  bool relativeScreenshots = false;  // a screenshot at a relative path, in any batch
};

// The name a script gives the key (as keydown and keyup read it).
std::string KeyName(UINT vk);
// Any bytes as a quoted text that the clipboard step reads back as them.
std::string QuoteText(std::string_view bytes);

// Parses a whole script. On a fault returns nothing and sets *error to
// "NAME:LINE: what is wrong".
std::optional<Script> Parse(std::string_view text, const std::string& name, std::string* error);

// The script to run: the file named by KV_TOUR when it is set and not empty,
// else `builtin` (named `builtinName`). Sets *error ("NAME:LINE: ..." or
// "KV_TOUR=PATH: cannot read the script: why") and returns nothing on a
// fault. Only a regular file is read, and never with a wait (a FIFO is
// refused); bytes of the file that are no text come out as \xNN in *error.
std::optional<Script> LoadTour(std::string_view builtin, const std::string& builtinName,
                               std::string* error);

// Where relative screenshot paths go: KV_TOUR_OUTPUT, else the current
// directory.
std::string OutputDirectory();

// When the script takes a screenshot at a relative path, makes `dir` if it
// is not there and checks that files can be made in it; false, with a line
// for the user that names KV_TOUR_OUTPUT, when not.
bool PrepareOutputDirectory(const Script& script, const std::string& dir, std::string* error);

// `path` made absolute, for the user to read: without "." parts.
std::string AbsolutePath(const std::string& path);

// A headless host that plays a script. Each WaitForInput delivers one device
// event of the current step, or runs the next step (a wait runs until its
// time has passed). When a step cannot be carried out
// (its window does not exist, the file cannot be written) the host records
// "NAME:LINE: what" and posts the quit message with kFailedExitCode. After
// the last step the program must have ended; if it has not, that is a fault
// too ("the script ended but the program is still running").
class ScriptHost : public Host {
 public:
  static constexpr int kFailedExitCode = 3;

  explicit ScriptHost(Script script, std::string outputDir = OutputDirectory());

  bool WaitForInput(int timeoutMs) override;
  // On the virtual clock the waits move it: a replay runs as fast as it can.
  bool MovesVirtualTime() const override { return clock::IsVirtual(); }
  // Shows "NAME: line N of M" on stderr, now and then, once the script has
  // run for a few seconds (for a long replay, when stderr is a terminal).
  void SetProgress(bool on) { progress_ = on; }

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Absolute paths of the screenshots written so far, in order.
  const std::vector<std::string>& Screenshots() const { return shots_; }
  bool Done() const;
  // Print "screenshot: PATH" for each screenshot as it is written (stdout).
  void SetVerbose(bool on) { verbose_ = on; }

 private:
  bool Run(const Step& step);
  // Whether a step is left at next_, reading the next batch when one is due.
  bool HaveStep();
  bool LastStep() const;
  bool Fail(const Step* step, const std::string& what);
  bool Resolve(const Step& step, const Point& p, POINT* out);
  // The window a point is based on and the screen rectangle it measures
  // from; null (after Fail) when there is none.
  HWND Locate(const Step& step, const Point& p, RECT* area);

  // Device events of the current step, delivered one per WaitForInput.
  struct Raw {
    enum class Kind { Move, Button, Key, Char, Wheel } kind;
    POINT pt;
    int button;
    UINT vk;
    bool down;
    unsigned char ch;
    int delta;
  };
  std::deque<Raw> pending_;
  Script script_;
  std::string outputDir_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  DWORD waitUntil_ = 0;
  bool ended_ = false;
  bool verbose_ = false;
  bool progress_ = false;
  long long progressStart_ = -1;  // steady-clock milliseconds
  long long progressLast_ = 0;
  bool progressShown_ = false;  // a progress line ends the terminal's output
  void ShowProgress(const Step& step);
  void ClearProgress();
  std::string error_;
  std::vector<std::string> shots_;
};

}  // namespace platform::script
