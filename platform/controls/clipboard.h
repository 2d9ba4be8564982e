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
// Null functions: the clipboard stays in memory only.
struct HostClipboard {
  void (*set)(const std::string& text) = nullptr;
  std::optional<std::string> (*get)() = nullptr;
};
void SetHostClipboard(HostClipboard hooks);
// Told of each text read from the desktop (another program's, for a paste),
// so a recording can hold it; null: no one is told.
using DesktopTextObserver = void (*)(const std::string& text);
void SetDesktopTextObserver(DesktopTextObserver observer);
}  // namespace platform::clipboard
