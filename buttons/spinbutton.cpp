#include "buttons/spinbutton.h"

#include <cstdlib>

namespace {

using buttons::detail::Chain;

WNDPROC g_spinSuperProc = nullptr;

constexpr std::uint16_t kPressedHalf = SPINF_UPPRESSED | SPINF_DOWNPRESSED;

// The two halves of the client area, split by the diagonal from the
// bottom-left to the top-right corner.
void HalfTriangle(const RECT& rc, bool lineDown, POINT out[3]) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  out[0] = POINT{0, h};
  out[1] = lineDown ? POINT{w, 0} : POINT{0, 0};
  out[2] = lineDown ? POINT{w, h} : POINT{w, 0};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpinButton, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
ON_WM_CANCELMODE()
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

CSpinButton::~CSpinButton() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

WNDPROC* CSpinButton::GetSuperWndProcAddr() {
  return &g_spinSuperProc;
}

BOOL CSpinButton::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  static const CString className = RegisterButtonClass();
  return CWnd::Create(className, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CWnd* CSpinButton::SetOwner(CWnd* pNewOwner) {
  return buttons::detail::ChangeOwner(m_hWnd, m_pOwner, pNewOwner, SPINM_DETACH, SPINM_ATTACH);
}

int CSpinButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_pOwner = buttons::detail::ParentObject(::GetParent(m_hWnd), m_parentRef);
  m_style = lpCreateStruct->style;
  if (m_style & SPINS_SQUARE)
    SetWindowPos(nullptr, 0, 0, lpCreateStruct->cy, lpCreateStruct->cy, SWP_NOMOVE | SWP_NOZORDER);
  m_state = 0;
  return 0;
}

BOOL CSpinButton::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CSpinButton::OnEnable(BOOL bEnable) {
  if (bEnable)
    m_state &= static_cast<std::uint16_t>(~SPINF_DISABLED);
  else
    m_state |= SPINF_DISABLED;
  Invalidate(TRUE);
  UpdateWindow();
}

BOOL CSpinButton::MakePressedRgn(CRgn& rgn) const {
  if (!(m_state & kPressedHalf)) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  POINT pts[3];
  HalfTriangle(rc, (m_state & SPINF_DOWNPRESSED) != 0, pts);
  return rgn.CreatePolygonRgn(pts, 3, WINDING);
}

// Repaints at once, so the look is on screen before anything else happens.
void CSpinButton::RepaintRgn(CRgn& rgn) {
  if (rgn.GetSafeHandle())
    InvalidateRgn(&rgn, TRUE);
  else
    Invalidate(TRUE);  // no region to be had: the whole button
  UpdateWindow();
}

bool CSpinButton::SendStep(UINT code) {
  if (!buttons::detail::HasWindow(m_pOwner)) return true;
  const HWND self = m_hWnd;
  const CWnd* const me = this;
  m_pOwner->SendMessage((m_style & SPINS_VERTICAL) ? WM_VSCROLL : WM_HSCROLL, code, 0);
  return CWnd::StillOwns(self, me);
}

bool CSpinButton::Notify() {
  if (!(m_state & kPressedHalf)) return true;
  return SendStep((m_state & SPINF_DOWNPRESSED) ? SB_LINEDOWN : SB_LINEUP);
}

void CSpinButton::Press(CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  // The classic test: x + y against the client width only, in 16 bits, so a
  // button that is not square splits its presses off the drawn diagonal.
  const auto w = static_cast<std::int16_t>(rc.Width());
  const bool lineDown = static_cast<std::int16_t>(w - point.y) < static_cast<std::int16_t>(point.x);
  // The press is on the half, whatever an earlier press left behind.
  m_state = static_cast<std::uint16_t>((m_state & ~(kPressedHalf | SPINF_OUTSIDE)) |
                                       (lineDown ? SPINF_DOWNPRESSED : SPINF_UPPRESSED));
  {
    CRgn rgn;
    MakePressedRgn(rgn);
    RepaintRgn(rgn);
  }
  // The owner may have deleted the button, or cancelled the press (say by
  // disabling the button at a limit); neither leaves anything to track.
  if (!Notify() || !(m_state & kPressedHalf)) return;
  SetCapture();
  SetTimer(SPIN_DELAY_TIMER, SPIN_DELAY_MS);
}

void CSpinButton::OnLButtonDown(UINT, CPoint point) {
  Press(point);
}

void CSpinButton::OnLButtonDblClk(UINT, CPoint point) {
  Press(point);
}

void CSpinButton::OnMouseMove(UINT, CPoint point) {
  if (!(m_state & kPressedHalf)) return;
  CRgn rgn;
  if (!MakePressedRgn(rgn)) return;
  const std::uint16_t before = m_state;
  if (rgn.PtInRegion(point))
    m_state &= static_cast<std::uint16_t>(~SPINF_OUTSIDE);
  else
    m_state |= SPINF_OUTSIDE;
  if (m_state != before) RepaintRgn(rgn);
}

void CSpinButton::OnTimer(UINT nIDEvent) {
  // Idle, no timer of ours runs; a stray tick must not start the repeat.
  if (!(m_state & kPressedHalf)) return;
  if (nIDEvent == SPIN_DELAY_TIMER) {
    KillTimer(SPIN_DELAY_TIMER);
    SetTimer(SPIN_REPEAT_TIMER, SPIN_REPEAT_MS);
  }
  if (!(m_state & SPINF_OUTSIDE)) Notify();  // last: the owner may delete the button
}

// Whole notches step; a fine-grained wheel's parts add up to one. A turn the
// other way starts afresh, so a part kept from before never makes a step back.
BOOL CSpinButton::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (!IsWindowEnabled()) return TRUE;
  if ((m_wheelDelta < 0) != (zDelta < 0)) m_wheelDelta = 0;
  m_wheelDelta += zDelta;
  while (std::abs(m_wheelDelta) >= WHEEL_DELTA) {
    const bool up = m_wheelDelta > 0;
    m_wheelDelta += up ? -WHEEL_DELTA : WHEEL_DELTA;
    if (!SendStep(up ? SB_LINEUP : SB_LINEDOWN)) break;
  }
  return TRUE;
}

void CSpinButton::StopTracking() {
  KillTimer(SPIN_DELAY_TIMER);
  KillTimer(SPIN_REPEAT_TIMER);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CSpinButton::EndPress() {
  StopTracking();
  const bool drawnPressed = (m_state & kPressedHalf) && !(m_state & SPINF_OUTSIDE);
  CRgn rgn;
  if (drawnPressed) MakePressedRgn(rgn);  // before the flags change
  m_state &= static_cast<std::uint16_t>(~(kPressedHalf | SPINF_OUTSIDE));
  if (drawnPressed) RepaintRgn(rgn);
}

void CSpinButton::OnLButtonUp(UINT, CPoint) {
  EndPress();
}

// A cancel ends the press as a release does, so the screen matches the state.
void CSpinButton::OnCancelMode() {
  EndPress();
}

void CSpinButton::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  const int m = h / 2, q = m / 2;
  const bool inside = !(m_state & SPINF_OUTSIDE);
  const int p1 = (m_state & SPINF_UPPRESSED) && inside ? 1 : 0;
  const int p2 = (m_state & SPINF_DOWNPRESSED) && inside ? 1 : 0;

  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), text = ::GetSysColor(COLOR_BTNTEXT);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  CPen facePen, textPen, shadowPen, lightPen;
  CBrush faceBrush, textBrush;
  if (!facePen.CreatePen(PS_SOLID, 1, face) || !textPen.CreatePen(PS_SOLID, 1, text) ||
      !shadowPen.CreatePen(PS_SOLID, 1, shadow) || !lightPen.CreatePen(PS_SOLID, 1, light) ||
      !faceBrush.CreateSolidBrush(face) || !textBrush.CreateSolidBrush(text))
    return;  // the objects made so far are released by their destructors

  CPen* oldPen = dc.SelectObject(&facePen);
  CBrush* oldBrush = dc.SelectObject(&faceBrush);
  dc.Rectangle(0, 0, w, h);

  dc.SelectObject(&textPen);
  Chain(dc, {{w - 1, 0}, {-1, h}});

  // Line-up half.
  if (!p1) {
    dc.SelectObject(&shadowPen);
    Chain(dc, {{0, h - 2}, {w - 1, -1}});
    dc.SelectObject(&lightPen);
    Chain(dc, {{0, h - 3}, {0, 0}, {w - 2, 0}});
  } else {
    dc.SelectObject(&shadowPen);
    Chain(dc, {{0, h - 2}, {0, 0}, {w - 1, 0}});
  }
  dc.SelectObject(&textPen);

  // Line-down half.
  if (!p2) {
    dc.SelectObject(&shadowPen);
    Chain(dc, {{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    dc.SelectObject(&lightPen);
    Chain(dc, {{1, h - 1}, {w - 1, 1}});
  } else {
    dc.SelectObject(&shadowPen);
    Chain(dc, {{2, h - 2}, {w - 1, 1}});
  }
  dc.SelectObject(&textPen);

  const bool vertical = (m_style & SPINS_VERTICAL) != 0;
  if (!(m_state & SPINF_DISABLED)) {
    const int x1 = w / 3 + p1, y1 = q + p1;
    const int x2 = (2 * w) / 3 + p2, y2 = m + q + p2;
    dc.SelectObject(&textBrush);
    if (vertical) {
      const POINT up[3] = {{x1 - 1, y1 - 2}, {x1 - 4, y1 + 1}, {x1 + 2, y1 + 1}};
      const POINT down[3] = {{x2, y2 + 1}, {x2 - 3, y2 - 2}, {x2 + 3, y2 - 2}};
      dc.Polygon(up, 3);
      dc.Polygon(down, 3);
    } else {
      const POINT left[3] = {{x1 - 1, y1 - 2}, {x1 - 1, y1 + 4}, {x1 - 4, y1 + 1}};
      const POINT right[3] = {{x2 - 1, y2 - 4}, {x2 + 2, y2 - 1}, {x2 - 1, y2 + 2}};
      dc.Polygon(left, 3);
      dc.Polygon(right, 3);
    }
  } else {
    // Etched: the shadow-side strokes in text colour, the lit ones in light.
    const int a = w / 3 - 1, b = (2 * w) / 3, y = m + q;
    if (vertical) {
      Chain(dc, {{a, q - 2}, {a - 3, q + 1}});
      Chain(dc, {{b - 3, y - 2}, {b + 3, y - 2}});
      dc.SelectObject(&lightPen);
      Chain(dc, {{a - 3, q + 1}, {a + 3, q + 1}});
      Chain(dc, {{b + 3, y - 2}, {b, y + 1}});
      dc.SetPixel(b, y + 1, light);
    } else {
      Chain(dc, {{a - 2, q}, {a + 1, q - 3}});
      Chain(dc, {{b - 2, y - 3}, {b - 2, y + 3}});
      dc.SelectObject(&lightPen);
      Chain(dc, {{a + 1, q - 3}, {a + 1, q + 3}});
      Chain(dc, {{b + 1, y}, {b - 2, y + 3}});
    }
  }

  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}
