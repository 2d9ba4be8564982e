/*
 * Keeps one text in a single shared record and, when a host is installed, exchanges it with the
 * desktop through the host's hooks. Text reads the desktop afresh at each call. A paste that must
 * wait leaves its window in the record; Delivered later stores the answer and posts WM_PASTE, and
 * that second paste collects it through TextToPaste.
 */
#include "platform/controls/clipboard.h"

#include "platform/win/system.h"

namespace {

struct Clipboard {
  std::optional<std::string> text;
  HWND openBy;
  bool open = false;
  HWND owner;
  HWND asking;                        // the window whose paste waits for the host
  HWND answered;                      // the window the host's text is for
  std::optional<std::string> answer;  // that text, for its WM_PASTE
};

Clipboard& Board() {
  static Clipboard board;
  return board;
}

platform::clipboard::HostClipboard& HostHooks() {
  static platform::clipboard::HostClipboard hooks;
  return hooks;
}

platform::clipboard::DesktopTextObserver& Observer() {
  static platform::clipboard::DesktopTextObserver observer;
  return observer;
}

// The reset drops the host, and with it the desktop's clipboard.
void ResetBoard() {
  Board() = Clipboard{};
  HostHooks() = {};
}

const bool kResetRegistered =
    (platform::AddResetHandler(&ResetBoard, platform::ResetStage::kSubsystems), true);

}  // namespace

BOOL OpenClipboard(HWND owner) {
  // There is no nesting: a second open fails even for the same window.
  if (Board().open) return FALSE;
  Board().open = true;
  Board().openBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!Board().open) return FALSE;
  Board().open = false;
  Board().openBy = HWND{};
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!Board().open) return FALSE;
  Board().text.reset();
  // The owner is whoever opened the clipboard, and it stays the owner after the close.
  Board().owner = Board().openBy;
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && platform::clipboard::Text().has_value();
}

HWND GetClipboardOwner() {
  return IsWindow(Board().owner) ? Board().owner : HWND{};
}

namespace platform::clipboard {

void SetText(const std::string& text) {
  const auto nul = text.find('\0');
  // The host is handed the shortened text as well: "ab\0cd" reaches both as "ab".
  Board().text = nul == std::string::npos ? text : text.substr(0, nul);
  if (HostHooks().set) HostHooks().set(*Board().text);
}

std::optional<std::string> Text() {
  if (!HostHooks().get) return Board().text;
  std::optional<std::string> desktop = HostHooks().get();
  if (desktop) Board().text = desktop;
  if (Observer().answered) Observer().answered(desktop);
  // Returns the host's answer even when empty, although the record then keeps its older text.
  return desktop;
}

std::optional<std::string> TextToPaste(HWND hwnd) {
  Clipboard& b = Board();
  if (b.answer && b.answered == hwnd) {
    std::optional<std::string> t = std::move(b.answer);
    // A moved-from optional still counts as filled, so without the reset the next paste would take
    // an empty answer.
    b.answer.reset();
    b.answered = HWND{};
    return t;
  }
  if (!HostHooks().ask) return Text();
  switch (HostHooks().ask()) {
    case HostClipboard::Ask::kNow:
      return Text();
    case HostClipboard::Ask::kLater:
      if (Observer().asked) Observer().asked();
      b.asking = hwnd;
      b.answer.reset();  // an answer never taken is not for this paste
      return std::nullopt;
    case HostClipboard::Ask::kBusy:
      return std::nullopt;
  }
  return std::nullopt;
}

void Delivered(std::optional<std::string> text) {
  Clipboard& b = Board();
  const HWND to = b.asking;
  b.asking = HWND{};
  if (Observer().answered) Observer().answered(text);
  if (!text) {
    MessageBeep(MB_OK);
    return;
  }
  b.text = text;
  // The window may have gone while the answer was on its way; the text stays on the clipboard all
  // the same.
  if (!IsWindow(to)) return;
  b.answer = std::move(text);
  b.answered = to;
  PostMessage(to, WM_PASTE, 0, 0);
}

void SetDesktopTextObserver(DesktopTextObserver observer) {
  Observer() = observer;
}

void SetHostClipboard(HostClipboard hooks) {
  HostHooks() = hooks;
}

void Clear() {
  Board().text.reset();
}

}  // namespace platform::clipboard
