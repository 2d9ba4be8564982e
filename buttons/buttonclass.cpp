#include "buttons/buttonclass.h"

LPCSTR RegisterButtonClass() {
  return AfxRegisterWndClass(kButtonClassStyle, ::LoadCursor(HINSTANCE(), IDC_ARROW), HBRUSH(),
                             HICON());
}

namespace buttons::detail {

CWnd* ParentObject(HWND parent, std::unique_ptr<CParentRef>& ref) {
  if (!parent) return nullptr;
  if (CWnd* bound = CWnd::FromHandlePermanent(parent)) return bound;
  if (!ref || ref->m_hWnd != parent) ref = std::make_unique<CParentRef>(parent);
  return ref.get();
}

}  // namespace buttons::detail
