// The platform clipboard: one text (CF_TEXT) held in memory for the session.
// The classic calls guard it with Open/Close; the edit control and tests use
// the text functions directly.
#pragma once

#include <optional>
#include <string>

#include "platform/controls/controls.h"
#include "platform/types.h"

BOOL OpenClipboard(HWND owner);  // FALSE while another window has it open
BOOL CloseClipboard();
BOOL EmptyClipboard();  // only while open
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace platform::clipboard {
// Replaces the clipboard's content with text (up to its first NUL).
void SetText(const std::string& text);
// The text on the clipboard, if there is one.
std::optional<std::string> Text();
void Clear();
// A host that shares the clipboard with the desktop (the display host)
// installs these: SetText also hands the text to the desktop, and Text
// reads the desktop's text, so copy and paste work with other programs.
// While a host is installed its answer is the one truth: nothing from it
// is nothing, never an older copy. Null functions: the clipboard stays in
// memory only.
struct HostClipboard {
  enum class Ask {
    kNow,    // get answers at once (the program's own copy, say)
    kLater,  // asked; the host calls Delivered when the answer comes
    kBusy,   // a request is already out: this paste is dropped
  };
  void (*set)(const std::string& text) = nullptr;
  std::optional<std::string> (*get)() = nullptr;
  // A desktop that answers in its own time (the X server): a paste asks
  // through this and waits in the message loop, not in the paste.
  Ask (*ask)() = nullptr;
};
void SetHostClipboard(HostClipboard hooks);

// What a paste into `hwnd` inserts now, if anything. With a host that
// answers later the paste asks and returns nothing; the answer comes to
// `hwnd` as WM_PASTE, whose paste then finds it here.
std::optional<std::string> TextToPaste(HWND hwnd);
// The host's answer to the last ask: the text (it becomes the clipboard's
// and goes to the window that asked), or nothing: the paste cannot be read,
// and the program beeps.
void Delivered(std::optional<std::string> text);

// Told when a paste asks the desktop for its text (asked; the answer comes
// later) and of the desktop's text a paste reads (answered; nothing when
// none came), so a recording can carry another program's text to a replay.
struct DesktopTextObserver {
  void (*asked)() = nullptr;
  void (*answered)(const std::optional<std::string>& text) = nullptr;
};
void SetDesktopTextObserver(DesktopTextObserver observer);
}  // namespace platform::clipboard
