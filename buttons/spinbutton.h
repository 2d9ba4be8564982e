// CSpinButton: a small child window split along its rising diagonal into a
// line-up and a line-down half. A press on a half sends one WM_VSCROLL (or
// WM_HSCROLL) to the owner at once, again after 400 ms and then every 50 ms
// while the pointer stays on that half. Each notch of the mouse wheel over
// it sends one step too: SB_LINEUP away from the user, SB_LINEDOWN towards,
// in either orientation. It never takes the focus and holds no value: the
// owner steps.
//
// The owner may delete the button (or destroy its window) inside any of
// these sends; the button then touches nothing of itself afterwards.
#pragma once

#include <cstdint>

#include "buttons/buttonclass.h"
#include "platform/controls/press.h"

// Style bits (low word of the window style).
constexpr DWORD SPINS_VERTICAL =
    0x0001;  // up/down arrows and WM_VSCROLL; clear: left/right, WM_HSCROLL
constexpr DWORD SPINS_SQUARE = 0x0004;  // width := creation height

// Sent to the new owner and the previous owner by SetOwner; wParam is the
// spin button's window, lParam 0.
constexpr UINT SPINM_ATTACH = WM_USER + 130;
constexpr UINT SPINM_DETACH = WM_USER + 131;

// State bits.
constexpr std::uint16_t SPINF_DISABLED = 0x01;
constexpr std::uint16_t SPINF_OUTSIDE = 0x04;      // pointer outside the pressed half
constexpr std::uint16_t SPINF_UPPRESSED = 0x08;    // line-up half pressed
constexpr std::uint16_t SPINF_DOWNPRESSED = 0x10;  // line-down half pressed

// Auto-repeat timers.
constexpr UINT SPIN_DELAY_TIMER = 500;
constexpr UINT SPIN_REPEAT_TIMER = 501;
constexpr UINT SPIN_DELAY_MS = 400;
constexpr UINT SPIN_REPEAT_MS = 50;

class CSpinButton : public buttons::detail::CButtonWnd {
 public:
  CSpinButton();

  using CWnd::Create;
  // Creates the child window (WS_CHILD is added) of the shared button class.
  // Nonzero when the window exists.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The SPINF_* bits of the state now.
  std::uint16_t State() const;
  DWORD CreationStyle() const { return m_style; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnCancelMode();
  // What a screen reader is told (spinbutton_access.cpp).
  afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Press(CPoint point);
  enum class Half : std::uint8_t { None, LineUp, LineDown };

  // The triangle of a half, from the current client rectangle.
  BOOL MakeHalfRgn(CRgn& rgn, Half half) const;
  void RepaintRgn(CRgn& rgn);
  // One step of the pressed half to the owner. False when the button is gone
  // when the send returns: the caller must leave at once.
  bool Notify();
  bool SendStep(UINT code);
  // Ends a press (release or cancel): timers, capture, and a half drawn
  // pressed drawn raised again.
  void EndPress();

  DWORD m_style = 0;
  platform::controls::PressTracker<Half> m_press;
  platform::controls::WheelNotches m_wheel;
};
