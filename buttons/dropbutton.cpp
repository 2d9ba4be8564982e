#include "buttons/dropbutton.h"

namespace {

using buttons::detail::Chain;

WNDPROC g_dropSuperProc = nullptr;

std::int16_t Clamp16(int v) {
  return static_cast<std::int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDropButton, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

CDropButton::~CDropButton() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

WNDPROC* CDropButton::GetSuperWndProcAddr() {
  return &g_dropSuperProc;
}

BOOL CDropButton::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  static const CString className = RegisterButtonClass();
  m_requestedWidth = Clamp16(rect.right - rect.left);
  m_requestedHeight = Clamp16(rect.bottom - rect.top);
  return CWnd::Create(className, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CWnd* CDropButton::SetOwner(CWnd* pNewOwner) {
  return buttons::detail::ChangeOwner(m_hWnd, m_pOwner, pNewOwner, DROPM_DETACH, DROPM_ATTACH);
}

int CDropButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const int cx = m_requestedWidth > 0 ? m_requestedWidth : ::GetSystemMetrics(SM_CXVSCROLL);
  const int cy = m_requestedHeight > 0 ? m_requestedHeight : ::GetSystemMetrics(SM_CYVSCROLL);
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  m_pOwner = buttons::detail::ParentObject(::GetParent(m_hWnd), m_parentRef);
  m_state = 0;
  return 0;
}

BOOL CDropButton::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CDropButton::Repaint() {
  Invalidate(TRUE);
  UpdateWindow();
}

void CDropButton::OnEnable(BOOL bEnable) {
  if (bEnable)
    m_state &= static_cast<std::uint16_t>(~DROPF_DISABLED);
  else
    m_state |= DROPF_DISABLED;
  Repaint();
}

// A press comes with the pointer on the button.
void CDropButton::Press() {
  m_state = static_cast<std::uint16_t>((m_state | DROPF_PRESSED) & ~DROPF_OUTSIDE);
  Repaint();
  SetCapture();
}

void CDropButton::OnLButtonDown(UINT, CPoint) {
  Press();
}

void CDropButton::OnLButtonDblClk(UINT, CPoint) {
  Press();
}

void CDropButton::OnMouseMove(UINT, CPoint point) {
  if (!(m_state & DROPF_PRESSED)) return;
  CRect rc;
  GetClientRect(&rc);
  const std::uint16_t before = m_state;
  if (rc.PtInRect(point))
    m_state &= static_cast<std::uint16_t>(~DROPF_OUTSIDE);
  else
    m_state |= DROPF_OUTSIDE;
  if (m_state != before) Repaint();
}

bool CDropButton::EndPress() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  const bool drawnPressed = (m_state & DROPF_PRESSED) && !(m_state & DROPF_OUTSIDE);
  m_state &= static_cast<std::uint16_t>(~(DROPF_PRESSED | DROPF_OUTSIDE));
  if (drawnPressed) Repaint();
  return drawnPressed;
}

void CDropButton::OnLButtonUp(UINT, CPoint) {
  if (!EndPress()) return;
  // Last, and nothing of the button after it: the owner may open a pop-up,
  // move the focus, or destroy the window or even delete this object.
  if (buttons::detail::HasWindow(m_pOwner))
    m_pOwner->SendMessage(DROPM_CLICKED, buttons::detail::HandleParam(m_hWnd), 0);
}

// A cancel ends the press as a release outside does, so the screen matches
// the state and the next press starts clean.
void CDropButton::OnCancelMode() {
  EndPress();
}

void CDropButton::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  const int p = (m_state & DROPF_PRESSED) && !(m_state & DROPF_OUTSIDE) ? 1 : 0;

  CPen textPen, shadowPen, lightPen;
  CBrush faceBrush;
  if (!textPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)) ||
      !shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)) ||
      !lightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)) ||
      !faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)))
    return;

  CBrush* oldBrush = dc.SelectObject(&faceBrush);
  CPen* oldPen = dc.SelectObject(&textPen);
  dc.Rectangle(0, 0, w, h);

  // A disabled button shows neither edges nor arrow.
  if (!(m_state & DROPF_DISABLED)) {
    if (p) {
      dc.SelectObject(&shadowPen);
      Chain(dc, {{1, h - 2}, {1, 1}, {w - 1, 1}});
    } else {
      dc.SelectObject(&lightPen);
      Chain(dc, {{1, h - 3}, {1, 1}, {w - 2, 1}});
      dc.SelectObject(&shadowPen);
      Chain(dc, {{w - 2, 1}, {w - 2, h - 2}, {1, h - 2}, {2, h - 3}, {w - 3, h - 3}, {w - 3, 2}});
    }

    CDC memDC;
    CBitmap arrow;
    if (memDC.CreateCompatibleDC(&dc) && arrow.LoadOEMBitmap(OBM_COMBO)) {
      if (CBitmap* oldBitmap = memDC.SelectObject(&arrow)) {
        BITMAP bm{};
        arrow.GetBitmap(&bm);
        dc.BitBlt((w - bm.bmWidth) / 2 + p, (h - bm.bmHeight) / 2 + p, bm.bmWidth, bm.bmHeight,
                  &memDC, 0, 0, SRCAND);
        memDC.SelectObject(oldBitmap);
      }
    }
  }

  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}
