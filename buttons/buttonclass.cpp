/*
 * Gives the button controls their shared window class, creation, ownership and enabled state. The
 * parent becomes the first owner without an attach message, while a later change through SetOwner
 * sends detach and attach. The owner is held by plain pointer, so one set from outside must
 * outlive the button or be replaced first.
 */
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

BEGIN_MESSAGE_MAP(CButtonWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CButtonWnd::~CButtonWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CButtonWnd::CreateButton(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  static const CString className = RegisterButtonClass();
  return CWnd::Create(className, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

WNDPROC* CButtonWnd::GetSuperWndProcAddr() {
  static WNDPROC super = nullptr;
  return &super;
}

CWnd* CButtonWnd::SetOwner(CWnd* pNewOwner) {
  return ChangeOwner(m_hWnd, m_pOwner, pNewOwner, m_detach, m_attach);
}

void CButtonWnd::TakeParentAsOwner() {
  m_pOwner = ParentObject(::GetParent(m_hWnd), m_parentRef);
}

HWND CButtonWnd::OwnerWindow() const {
  return HasWindow(m_pOwner) ? m_pOwner->m_hWnd : HWND();
}

BOOL CButtonWnd::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CButtonWnd::OnEnable(BOOL bEnable) {
  // Set before UpdateWindow, which paints at once and needs the new state.
  m_disabled = !bEnable;
  Invalidate(TRUE);
  UpdateWindow();
}

}  // namespace buttons::detail
