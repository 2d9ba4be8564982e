// The drop-down button as a screen reader meets it: a push button that opens
// what its owner drops down.
#include "buttons/dropbutton.h"
#include "platform/win/accessible.h"

LRESULT CDropButton::OnGetObject(WPARAM, LPARAM lParam) {
  auto* req = reinterpret_cast<platform::access::Request*>(lParam);
  if (!req || req->child != CHILDID_SELF) return 0;
  if (req->ask == platform::access::Request::Ask::Act) {
    if ((State() & DROPF_DISABLED) || !CWnd::HasWindow(Owner())) return 0;
    Owner()->SendMessage(DROPM_CLICKED, buttons::detail::HandleParam(m_hWnd), 0);
    return 1;
  }
  platform::access::Info* info = req->info;
  if (!info) return 0;
  info->role = platform::access::Role::PushButton;
  if (const HWND owner = OwnerWindow()) info->owner = owner;
  info->name = "Open";
  info->actions[0] = "click";
  info->states |= platform::access::kHasPopup;
  if ((State() & DROPF_PRESSED) && !(State() & DROPF_OUTSIDE))
    info->states |= platform::access::kPressed;
  return 1;
}
