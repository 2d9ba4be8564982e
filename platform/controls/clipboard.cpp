#include "platform/controls/clipboard.h"

#include "platform/win/system.h"

namespace {

struct Clipboard {
  std::optional<std::string> text;
  HWND openBy;
  bool open = false;
  HWND owner;
};

Clipboard& Board() {
  static Clipboard board;
  return board;
}

platform::clipboard::HostClipboard& HostHooks() {
  static platform::clipboard::HostClipboard hooks;
  return hooks;
}

platform::clipboard::DesktopTextObserver& DesktopObserver() {
  static platform::clipboard::DesktopTextObserver observer = nullptr;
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
  Board().text = nul == std::string::npos ? text : text.substr(0, nul);
  if (HostHooks().set) HostHooks().set(*Board().text);
}

std::optional<std::string> Text() {
  if (HostHooks().get)
    if (std::optional<std::string> desktop = HostHooks().get()) {
      Board().text = desktop;
      if (DesktopObserver()) DesktopObserver()(*desktop);
    }
  return Board().text;
}

void SetDesktopTextObserver(DesktopTextObserver observer) {
  DesktopObserver() = observer;
}

void SetHostClipboard(HostClipboard hooks) {
  HostHooks() = hooks;
}

void Clear() {
  Board().text.reset();
}

}  // namespace platform::clipboard
