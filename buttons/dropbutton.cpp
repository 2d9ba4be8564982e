#include "buttons/dropbutton.h"

#include <utility>

#include "platform/win/trace.h"

namespace {

using buttons::detail::Chain;

// The drop-down button's messages by name in a message trace (KV_TRACE),
// each carrying the button's window.
const bool kNamed = [] {
  using platform::trace::Param;
  for (auto [m, name] :
       {std::pair{DROPM_CLICKED, "DROPM_CLICKED"}, std::pair{DROPM_ATTACH, "DROPM_ATTACH"},
        std::pair{DROPM_DETACH, "DROPM_DETACH"}})
    platform::trace::RegisterMessage(m, name, nullptr, Param::Window);
  return true;
}();

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// size that OnCreate takes as a request for the default.
std::int16_t Clamp16(int v) {
  return static_cast<std::int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDropButton, buttons::detail::CButtonWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

CDropButton::CDropButton() : CButtonWnd(DROPM_DETACH, DROPM_ATTACH) {}

BOOL CDropButton::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  m_requestedWidth = Clamp16(rect.right - rect.left);
  m_requestedHeight = Clamp16(rect.bottom - rect.top);
  return CreateButton(dwStyle, rect, pParentWnd, nID);
}

int CDropButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const int cx = m_requestedWidth > 0 ? m_requestedWidth : ::GetSystemMetrics(SM_CXVSCROLL);
  const int cy = m_requestedHeight > 0 ? m_requestedHeight : ::GetSystemMetrics(SM_CYVSCROLL);
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  TakeParentAsOwner();
  return 0;
}

void CDropButton::Repaint() {
  Invalidate(TRUE);
  UpdateWindow();
}

std::uint16_t CDropButton::State() const {
  std::uint16_t state = Disabled() ? DROPF_DISABLED : 0;
  if (m_press.Tracking()) state |= DROPF_PRESSED;
  if (m_press.Tracking() && m_press.Off()) state |= DROPF_OUTSIDE;
  return state;
}

// A press comes with the pointer on the button.
void CDropButton::Press() {
  m_press.Press(Part::Face);
  Repaint();
  m_press.Capture(m_hWnd);
}

void CDropButton::OnLButtonDown(UINT, CPoint) {
  Press();
}

void CDropButton::OnLButtonDblClk(UINT, CPoint) {
  Press();
}

void CDropButton::OnMouseMove(UINT, CPoint point) {
  if (!m_press.Tracking()) return;
  CRect rc;
  GetClientRect(&rc);
  if (m_press.Move(rc.PtInRect(point) != FALSE)) Repaint();
}

bool CDropButton::EndPress() {
  const bool drawnPressed = m_press.End(m_hWnd).drawnPressed;
  if (drawnPressed) Repaint();
  return drawnPressed;
}

void CDropButton::OnLButtonUp(UINT, CPoint) {
  if (!EndPress()) return;
  // Last, and nothing of the button after it: the owner may open a pop-up,
  // move the focus, or destroy the window or even delete this object.
  if (HasWindow(Owner()))
    Owner()->SendMessage(DROPM_CLICKED, buttons::detail::HandleParam(m_hWnd), 0);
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
  const int p = m_press.DrawnPressed() ? 1 : 0;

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
  if (!Disabled()) {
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
