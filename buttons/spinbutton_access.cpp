// The spin button as a screen reader meets it: a spin button whose two
// actions step its owner, as a press on either half does.
#include "buttons/spinbutton.h"
#include "platform/win/accessible.h"

LRESULT CSpinButton::OnGetObject(WPARAM, LPARAM lParam) {
  auto* req = reinterpret_cast<platform::access::Request*>(lParam);
  if (!req || req->child != CHILDID_SELF) return 0;
  if (req->ask == platform::access::Request::Ask::Act) {
    if (State() & SPINF_DISABLED) return 0;
    SendStep(req->action == 0 ? SB_LINEUP : SB_LINEDOWN);
    return 1;
  }
  platform::access::Info* info = req->info;
  if (!info) return 0;
  info->role = platform::access::Role::SpinButton;
  if (const HWND owner = OwnerWindow()) info->owner = owner;
  info->actions[0] = "increment";
  info->actions[1] = "decrement";
  if (State() & (SPINF_UPPRESSED | SPINF_DOWNPRESSED)) info->states |= platform::access::kPressed;
  // It holds no value: what it steps is its owner's.
  if (CWnd::HasWindow(Owner())) {
    CString text;
    Owner()->GetWindowText(text);
    info->value = static_cast<const char*>(text);
  }
  return 1;
}
