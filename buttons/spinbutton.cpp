#include "buttons/spinbutton.h"

#include "platform/win/trace.h"

namespace {

using buttons::detail::Chain;

// The spin button's messages by name in a message trace (KV_TRACE), each
// carrying the button's window.
const bool kNamed = [] {
  using platform::trace::Param;
  platform::trace::RegisterMessage(SPINM_ATTACH, "SPINM_ATTACH", nullptr, Param::Window);
  platform::trace::RegisterMessage(SPINM_DETACH, "SPINM_DETACH", nullptr, Param::Window);
  return true;
}();

constexpr platform::controls::PressRepeat kRepeat{SPIN_DELAY_TIMER, SPIN_REPEAT_TIMER,
                                                  SPIN_DELAY_MS, SPIN_REPEAT_MS};

// The two halves of the client area, split by the diagonal from the
// bottom-left to the top-right corner.
void HalfTriangle(const RECT& rc, bool lineDown, POINT out[3]) {
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  out[0] = POINT{0, h};
  out[1] = lineDown ? POINT{w, 0} : POINT{0, 0};
  out[2] = lineDown ? POINT{w, h} : POINT{w, 0};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpinButton, buttons::detail::CButtonWnd)
ON_WM_CREATE()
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

CSpinButton::CSpinButton() : CButtonWnd(SPINM_DETACH, SPINM_ATTACH) {}

BOOL CSpinButton::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateButton(dwStyle, rect, pParentWnd, nID);
}

int CSpinButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  TakeParentAsOwner();
  m_style = lpCreateStruct->style;
  if (m_style & SPINS_SQUARE)
    SetWindowPos(nullptr, 0, 0, lpCreateStruct->cy, lpCreateStruct->cy, SWP_NOMOVE | SWP_NOZORDER);
  return 0;
}

std::uint16_t CSpinButton::State() const {
  std::uint16_t state = Disabled() ? SPINF_DISABLED : 0;
  if (m_press.Is(Half::LineUp)) state |= SPINF_UPPRESSED;
  if (m_press.Is(Half::LineDown)) state |= SPINF_DOWNPRESSED;
  if (m_press.Tracking() && m_press.Off()) state |= SPINF_OUTSIDE;
  return state;
}

BOOL CSpinButton::MakeHalfRgn(CRgn& rgn, Half half) const {
  if (half == Half::None) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  POINT pts[3];
  HalfTriangle(rc, half == Half::LineDown, pts);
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
  if (!HasWindow(Owner())) return true;
  const CWndGuard guard(this);
  Owner()->SendMessage((m_style & SPINS_VERTICAL) ? WM_VSCROLL : WM_HSCROLL, code, 0);
  return !guard.Gone();
}

bool CSpinButton::Notify() {
  if (!m_press.Tracking()) return true;
  return SendStep(m_press.Is(Half::LineDown) ? SB_LINEDOWN : SB_LINEUP);
}

void CSpinButton::Press(CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  // The classic test: x + y against the client width only, in 16 bits, so a
  // button that is not square splits its presses off the drawn diagonal.
  const auto w = static_cast<std::int16_t>(rc.Width());
  const bool lineDown = static_cast<std::int16_t>(w - point.y) < static_cast<std::int16_t>(point.x);
  // The press is on the half, whatever an earlier press left behind.
  m_press.Press(lineDown ? Half::LineDown : Half::LineUp);
  {
    CRgn rgn;
    MakeHalfRgn(rgn, m_press.Tracked());
    RepaintRgn(rgn);
  }
  // The owner may have deleted the button, or cancelled the press (say by
  // disabling the button at a limit); neither leaves anything to track.
  if (!Notify() || !m_press.Tracking()) return;
  m_press.Capture(m_hWnd);
  m_press.StartRepeat(m_hWnd, kRepeat);
}

void CSpinButton::OnLButtonDown(UINT, CPoint point) {
  Press(point);
}

void CSpinButton::OnLButtonDblClk(UINT, CPoint point) {
  Press(point);
}

void CSpinButton::OnMouseMove(UINT, CPoint point) {
  if (!m_press.Tracking()) return;
  CRgn rgn;
  if (!MakeHalfRgn(rgn, m_press.Tracked())) return;
  if (m_press.Move(rgn.PtInRegion(point) != FALSE)) RepaintRgn(rgn);
}

void CSpinButton::OnTimer(UINT nIDEvent) {
  if (m_press.Tick(m_hWnd, nIDEvent)) Notify();  // last: the owner may delete the button
}

BOOL CSpinButton::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (!IsWindowEnabled()) return TRUE;
  for (int n = m_wheel.Add(zDelta); n != 0; n += n > 0 ? -1 : 1)
    if (!SendStep(n > 0 ? SB_LINEUP : SB_LINEDOWN)) break;
  return TRUE;
}

void CSpinButton::EndPress() {
  const auto ended = m_press.End(m_hWnd);
  if (!ended.drawnPressed) return;
  CRgn rgn;
  MakeHalfRgn(rgn, ended.part);
  RepaintRgn(rgn);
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
  const int p1 = m_press.DrawnPressed(Half::LineUp) ? 1 : 0;
  const int p2 = m_press.DrawnPressed(Half::LineDown) ? 1 : 0;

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
  if (!Disabled()) {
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
