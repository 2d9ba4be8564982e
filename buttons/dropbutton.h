// CDropButton: a small child window showing the system's combo-box arrow on
// a 3-D push-button face. A click (press and release inside) sends
// DROPM_CLICKED to the owner, which may delete the button in its handler.
// It never takes the focus.
#pragma once

#include <cstdint>

#include "buttons/buttonclass.h"
#include "platform/controls/press.h"

// Messages to the owner; wParam is the button's window, lParam 0.
constexpr UINT DROPM_CLICKED = WM_USER + 120;
constexpr UINT DROPM_ATTACH = WM_USER + 121;
constexpr UINT DROPM_DETACH = WM_USER + 122;

// State bits.
constexpr std::uint16_t DROPF_DISABLED = 0x01;
constexpr std::uint16_t DROPF_OUTSIDE = 0x04;  // pointer outside the button
constexpr std::uint16_t DROPF_PRESSED = 0x08;

class CDropButton : public buttons::detail::CButtonWnd {
 public:
  CDropButton();

  using CWnd::Create;
  // Creates the child window (WS_CHILD is added) of the shared button class.
  // A width or height of 0 or less takes the scroll-bar arrow's size
  // (SM_CXVSCROLL, SM_CYVSCROLL). Nonzero when the window exists.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The DROPF_* bits of the state now.
  std::uint16_t State() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  // What a screen reader is told (dropbutton_access.cpp).
  afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Press();
  // Ends a press (release or cancel): the capture, the state, a face drawn
  // pressed drawn raised. True when it was drawn pressed (a click).
  bool EndPress();
  void Repaint();

  enum class Part : std::uint8_t { None, Face };

  std::int16_t m_requestedWidth = 0;
  std::int16_t m_requestedHeight = 0;
  platform::controls::PressTracker<Part> m_press;
};
