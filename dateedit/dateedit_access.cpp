// The date edit as a screen reader meets it: an editable text (its value and
// caret are the edit's own) that drops down a calendar.
#include "calendar/calendar.h"
#include "dateedit/dateedit.h"
#include "platform/a11y/model.h"
#include "platform/win/accessible.h"

LRESULT CDateEdit::OnGetObject(WPARAM, LPARAM lParam) {
  auto* req = reinterpret_cast<platform::access::Request*>(lParam);
  if (!req || req->child != CHILDID_SELF || req->ask != platform::access::Request::Ask::Describe ||
      !req->info)
    return 0;
  platform::access::Info* info = req->info;
  info->role = platform::access::Role::Edit;
  info->states |= platform::access::kFocusable;
  if (!(GetStyle() & ES_READONLY)) info->states |= platform::access::kEditable;
  if (m_pDropButton) {
    info->states |= platform::access::kExpandable | platform::access::kHasPopup;
    if (m_pPopup && m_pPopup->m_hWnd && ::IsWindowVisible(m_pPopup->m_hWnd))
      info->states |= platform::access::kExpanded;
  }
  return 1;
}

void CDateEdit::NameAttachment(HWND attachment, const char* name) {
  platform::a11y::SetName(attachment, name);
}
