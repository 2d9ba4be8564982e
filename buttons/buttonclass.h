// The one window class shared by the spin button and the drop-down button,
// and the small helpers both kinds use.
#pragma once

#include <initializer_list>
#include <memory>

#include "platform/afx/afx.h"

// Double clicks reach the buttons as second presses; any resize repaints.
constexpr UINT kButtonClassStyle = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

// Registers the button class through the framework on first use and returns
// its generated name (the same name on every call). Raises the framework's
// resource error if the class cannot be registered.
LPCSTR RegisterButtonClass();

namespace buttons::detail {

// Stands in for a parent window that has no bound object: the framework's
// temporary object for such a handle dies at the next idle time, so a button
// keeps this one for as long as it lives. It never owns the window.
class CParentRef : public CWnd {
 public:
  explicit CParentRef(HWND hwnd) { m_hWnd = hwnd; }
  ~CParentRef() override { m_hWnd = nullptr; }
};

inline WPARAM HandleParam(HWND hwnd) {
  return static_cast<WPARAM>(hwnd);
}

// Hands a button over to a new owner: `detach` to the previous owner, the
// change, `attach` to the new one (each only to an owner with a window).
// Returns the previous owner.
inline CWnd* ChangeOwner(HWND button, CWnd*& owner, CWnd* next, UINT detach, UINT attach) {
  CWnd* previous = owner;
  if (CWnd::HasWindow(previous)) previous->SendMessage(detach, HandleParam(button), 0);
  owner = next;
  if (CWnd::HasWindow(next)) next->SendMessage(attach, HandleParam(button), 0);
  return previous;
}

// A chain of lines: each segment has its start point and lacks its end
// point, so the last point of the chain is not drawn.
inline void Chain(CDC& dc, std::initializer_list<POINT> pts) {
  if (pts.size() == 0) return;
  auto it = pts.begin();
  dc.MoveTo(*it);
  for (++it; it != pts.end(); ++it) dc.LineTo(*it);
}

}  // namespace buttons::detail

namespace buttons::detail {

// The object to use as owner for `parent`: its bound object, else a
// CParentRef kept in `ref`. Null for no parent.
CWnd* ParentObject(HWND parent, std::unique_ptr<CParentRef>& ref);

// What the spin button and the drop-down button share: a child window of
// the button class, the owner that hears of it (its parent until told
// otherwise), the disabled look, and no background to erase.
class CButtonWnd : public CWnd {
 public:
  // Destroys the window if it still exists.
  ~CButtonWnd() override;

  // Makes pNewOwner (may be null) the receiver of the button's notifications
  // and returns the previous owner: the detach message (DROPM_DETACH,
  // SPINM_DETACH) goes to the previous owner, the attach message to the new
  // one, each only if it has a window.
  CWnd* SetOwner(CWnd* pNewOwner);

 protected:
  // `detach` and `attach` are what SetOwner sends the previous and the new owner.
  CButtonWnd(UINT detach, UINT attach) : m_detach(detach), m_attach(attach) {}

  // Creates the child window (WS_CHILD is added) of the shared button class.
  BOOL CreateButton(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Both kinds are windows of the one class, with its one previous procedure.
  WNDPROC* GetSuperWndProcAddr() override;
  // At WM_CREATE: the parent window is the first owner.
  void TakeParentAsOwner();
  CWnd* Owner() const { return m_pOwner; }
  // The owner's window, or none.
  HWND OwnerWindow() const;
  bool Disabled() const { return m_disabled; }

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnEnable(BOOL bEnable);
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_detach;
  UINT m_attach;
  CWnd* m_pOwner = nullptr;
  bool m_disabled = false;
  std::unique_ptr<CParentRef> m_parentRef;
};

}  // namespace buttons::detail
