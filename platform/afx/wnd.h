// CWnd, message maps and the handle map of the class library.
//
// Message maps are static tables of typed entries, chained to the base
// class's table. Each ON_* entry is built by a template from a pointer to the
// handler, so a handler with the wrong signature does not compile:
//
//   class CMyWnd : public CWnd {
//    protected:
//     afx_msg void OnPaint();
//     afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
//     afx_msg LRESULT OnDateChanged(WPARAM wParam, LPARAM lParam);
//     afx_msg void OnExit();
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_PAINT()
//     ON_WM_LBUTTONDOWN()
//     ON_MESSAGE(WM_USER + 110, OnDateChanged)
//     ON_COMMAND(ID_EXIT, OnExit)
//   END_MESSAGE_MAP()
//
// A message without an entry gets default processing: DefWindowProc, which
// calls the window's previous procedure (the one SubclassWindow or creation
// replaced, kept where GetSuperWndProcAddr points), else ::DefWindowProc.
// The CWnd handlers (OnPaint, OnSize, ...) all do default processing, so a
// derived handler may call its base's.
//
// Drawing arguments: OnEraseBkgnd and OnCtlColor receive a temporary CDC*
// (CDC::FromHandle, platform/afx/gdiobj.h); it must not be kept.
// Window arguments (OnSetFocus's pOldWnd, ...) are CWnd::FromHandle results:
// the bound object, else a temporary one that dies at the next idle time.
#pragma once

#include <concepts>
#include <type_traits>

#include "platform/afx/values.h"
#include "platform/controls/help.h"
#include "platform/win/winapi.h"

class CDC;
class CFont;
class CRgn;
class CWnd;
class CCmdTarget;

#define afx_msg

namespace platform::afx {
using Thunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
}

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // WM_*; WM_COMMAND for command entries
  UINT nCode;                // notification code of command entries
  UINT nID;                  // first command id
  UINT nLastID;              // last command id (== nID except for ranges)
  platform::afx::Thunk pfn;  // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The root of everything with a message map (windows and the application).
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Runs the command entry for (id, code) of this object's map chain.
  virtual BOOL OnCmdMsg(UINT nID, int nCode);
  // The first entry for nMessage (non-command), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
};

// The window procedure of every window bound to a CWnd.
LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class CWnd : public CCmdTarget {
 public:
  HWND m_hWnd;

  CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys the window if it still exists (a derived class's handlers no
  // longer run by then: destroy the window before deleting the object).
  ~CWnd() override;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // ---- The handle map ----
  // The object bound to hwnd, or a temporary one valid until the next idle
  // time (never keep it). Null for a null or stale handle.
  static CWnd* FromHandle(HWND hwnd);
  // The bound object only.
  static CWnd* FromHandlePermanent(HWND hwnd);
  // True while `object` is still the object bound to window h. A handler
  // that sends may find its window destroyed and its object deleted when the
  // send returns; this compares addresses only, so asking is safe then.
  static bool StillOwns(HWND hwnd, const CWnd* object) {
    return hwnd && ::IsWindow(hwnd) && FromHandlePermanent(hwnd) == object;
  }
  // True when there is an object and it has a window.
  static bool HasWindow(const CWnd* wnd) { return wnd != nullptr && ::IsWindow(wnd->m_hWnd); }
  // Deletes the temporary objects (called at idle time).
  static void DeleteTempMap();
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Binds the object and routes the window's messages through its map;
  // default processing reaches the window's own procedure.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- Creation and destruction ----
  // Create adds WS_CHILD. The object is bound before WM_NCCREATE. A null
  // class name takes the framework's default class.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL DestroyWindow();
  // Called after the window's last message (WM_NCDESTROY), the object
  // already unbound; a self-deleting class does `delete this` here.
  virtual void PostNcDestroy();

  // ---- Message processing ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Called from the message loop for each queued message for this window or
  // its descendants, innermost first; TRUE means it was handled.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Where the previous window procedure is kept. CWnd keeps it per object; a
  // class that controls one window class may override this to return the
  // address of a static of its own (per-class storage), set on first use.
  virtual WNDPROC* GetSuperWndProcAddr();
  // Finds and runs the map entry; FALSE if there is none.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Default processing of the message being handled.
  LRESULT Default();
  static const MSG* GetCurrentMessage();

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

  // ---- Messages ----
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // The framework's help call for this window (platform/afx/help.h): the
  // application's help file, a failure box when help cannot be shown.
  void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);

  // ---- Window state ----
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  void SetDlgItemText(int nID, LPCSTR lpszString);
  int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
  int GetDlgCtrlID() const;
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL ShowWindow(int nCmdShow);
  BOOL IsIconic() const;

  // ---- The tree ----
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  CWnd* GetDlgItem(int nID) const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetTopWindow() const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  BOOL IsChild(const CWnd* pWnd) const;
  static CWnd* GetDesktopWindow();

  // ---- Geometry ----
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  void BringWindowToTop();
  // Centres over the owner (a pop-up), the parent (a child), the given
  // window, or the screen, and keeps the window on the screen.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  static CWnd* WindowFromPoint(POINT point);

  // ---- Painting ----
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
  void InvalidateRgn(HRGN hRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
  void EndPaint(LPPAINTSTRUCT lpPaint);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);

  // ---- Focus, capture, activation, timers ----
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  UINT SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT nIDEvent);

  // ---- Default handlers (default processing of the current message) ----
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnClose();
  afx_msg void OnCancelMode();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  // zDelta in WHEEL_DELTA units, positive away from the user; pt on the
  // screen. The default offers the wheel to the parent.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg UINT OnNcHitTest(CPoint point);  // screen coordinates; HT* codes
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnSetFont(HFONT hFont, BOOL bRedraw);
  afx_msg HFONT OnGetFont();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnSysColorChange();
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);

 protected:
  // Per-object storage of the previous window procedure (see
  // GetSuperWndProcAddr).
  WNDPROC m_pfnSuper = nullptr;

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend struct CWndAccess;
  bool m_bTemporary = false;
};

// The re-entry guard of a handler that sends. Any send may destroy the
// window and delete its object before it returns, so a handler does its own
// work first, sends last, and asks the guard before it touches its object
// again:
//
//   const CWndGuard guard(this);
//   Notify(CALM_DATECHANGED);
//   if (guard.Gone()) return;
//
// The guard notes the handle and the object's address and compares them with
// the handle map; it never reads the object, so asking is safe once it is gone.
class CWndGuard {
 public:
  explicit CWndGuard(const CWnd* object)
      : m_hWnd(object ? object->m_hWnd : HWND()), m_object(object) {}
  CWndGuard(const CWndGuard&) = delete;
  CWndGuard& operator=(const CWndGuard&) = delete;
  // The window is destroyed, or no longer the object's.
  bool Gone() const { return !CWnd::StillOwns(m_hWnd, m_object); }
  // The window as it was when the guard was made.
  HWND Handle() const { return m_hWnd; }

 private:
  HWND m_hWnd;
  const CWnd* m_object;
};

// ---- Message-map machinery ----------------------------------------------------------
namespace platform::afx::detail {

template <class F>
struct MemFn;
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Sig = R(A...);
};

template <auto Pmf>
using ClassOf = typename MemFn<decltype(Pmf)>::Class;

template <auto Pmf, class Sig>
constexpr bool kHasSig = std::is_same_v<typename MemFn<decltype(Pmf)>::Sig, Sig>;

template <auto Pmf>
ClassOf<Pmf>* Self(CCmdTarget* t) {
  static_assert(std::is_base_of_v<CCmdTarget, ClassOf<Pmf>>,
                "handlers belong to a CCmdTarget class");
  return static_cast<ClassOf<Pmf>*>(t);
}

// Argument helpers, defined in wnd.cpp so the map compiles without the GDI classes.
CDC* DCFromHandle(WPARAM hdc);
CWnd* WndFromHandle(std::uintptr_t hwnd);
inline CPoint PointOf(LPARAM lp) {
  return CPoint(lp);
}
inline LRESULT FromHandleValue(std::uint32_t v) {
  return static_cast<LRESULT>(v);
}

template <UINT Msg>
constexpr AFX_MSGMAP_ENTRY Entry(platform::afx::Thunk fn) {
  return AFX_MSGMAP_ENTRY{Msg, 0, 0, 0, fn};
}

#define AFX_CHECK_SIG(sig, what) \
  static_assert(kHasSig<Pmf, sig>, "handler for " what " must be " #sig)

template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Void() {
  AFX_CHECK_SIG(void(), "this message");
  return Entry<Msg>(
      [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { return (Self<Pmf>(t)->*Pmf)(), 0; });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Create() {
  AFX_CHECK_SIG(int(LPCREATESTRUCT), "WM_CREATE");
  return Entry<WM_CREATE>([](CCmdTarget* t, WPARAM, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(reinterpret_cast<LPCREATESTRUCT>(lp));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY NcCreate() {
  AFX_CHECK_SIG(BOOL(LPCREATESTRUCT), "WM_NCCREATE");
  return Entry<WM_NCCREATE>([](CCmdTarget* t, WPARAM, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(reinterpret_cast<LPCREATESTRUCT>(lp));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY EraseBkgnd() {
  AFX_CHECK_SIG(BOOL(CDC*), "WM_ERASEBKGND");
  return Entry<WM_ERASEBKGND>([](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(DCFromHandle(wp));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY CtlColor() {
  AFX_CHECK_SIG(HBRUSH(CDC*, CWnd*, UINT), "WM_CTLCOLOR");
  return Entry<WM_CTLCOLOR>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    HBRUSH b =
        (Self<Pmf>(t)->*Pmf)(DCFromHandle(wp), WndFromHandle(GET_WM_CTLCOLOR_HWND(wp, lp).value),
                             GET_WM_CTLCOLOR_TYPE(wp, lp));
    return FromHandleValue(b.value);
  });
}
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Focus() {
  AFX_CHECK_SIG(void(CWnd*), "WM_SETFOCUS/WM_KILLFOCUS");
  return Entry<Msg>([](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(WndFromHandle(wp)), 0;
  });
}
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Mouse() {
  AFX_CHECK_SIG(void(UINT, CPoint), "mouse messages");
  return Entry<Msg>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(wp), PointOf(lp)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY MouseWheel() {
  AFX_CHECK_SIG(BOOL(UINT, short, CPoint), "WM_MOUSEWHEEL");
  return Entry<WM_MOUSEWHEEL>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), PointOf(lp));
  });
}
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Key() {
  AFX_CHECK_SIG(void(UINT, UINT, UINT), "key messages");
  return Entry<Msg>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    const auto l = static_cast<std::uintptr_t>(lp);
    return (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(wp), LOWORD(l), HIWORD(l)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Timer() {
  AFX_CHECK_SIG(void(UINT), "WM_TIMER");
  return Entry<WM_TIMER>([](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(wp)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Enable() {
  AFX_CHECK_SIG(void(BOOL), "WM_ENABLE");
  return Entry<WM_ENABLE>([](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(wp)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY NcActivate() {
  AFX_CHECK_SIG(BOOL(BOOL), "WM_NCACTIVATE");
  return Entry<WM_NCACTIVATE>([](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(wp));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY ShowWindow() {
  AFX_CHECK_SIG(void(BOOL, UINT), "WM_SHOWWINDOW");
  return Entry<WM_SHOWWINDOW>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(wp), static_cast<UINT>(lp)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY UintResult() {
  AFX_CHECK_SIG(UINT(), "WM_GETDLGCODE");
  return Entry<WM_GETDLGCODE>(
      [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { return (Self<Pmf>(t)->*Pmf)(); });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Size() {
  AFX_CHECK_SIG(void(UINT, int, int), "WM_SIZE");
  return Entry<WM_SIZE>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    const auto l = static_cast<std::uintptr_t>(lp);
    return (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(wp), LOWORD(l), HIWORD(l)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Move() {
  AFX_CHECK_SIG(void(int, int), "WM_MOVE");
  return Entry<WM_MOVE>([](CCmdTarget* t, WPARAM, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), 0;
  });
}
// OnVScroll/OnHScroll(UINT code, UINT pos, T* bar) with T = CWnd or a class
// derived from it (e.g. CScrollBar); the bar is null for a window scroll
// bar or a notification without a control.
template <class F>
struct ScrollArg;
template <class C, class T>
struct ScrollArg<void (C::*)(UINT, UINT, T*)> {
  using Bar = T;
};
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Scroll() {
  using Bar = typename ScrollArg<decltype(Pmf)>::Bar;
  return Entry<Msg>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    static_assert(std::is_base_of_v<CWnd, Bar>, "the scroll bar argument must be a CWnd class");
    CWnd* bar = lp ? WndFromHandle(GET_WM_VSCROLL_HWND(wp, lp).value) : nullptr;
    return (Self<Pmf>(t)->*Pmf)(GET_WM_VSCROLL_CODE(wp, lp), GET_WM_VSCROLL_POS(wp, lp),
                                static_cast<Bar*>(bar)),
           0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY SetFont() {
  AFX_CHECK_SIG(void(HFONT, BOOL), "WM_SETFONT");
  return Entry<WM_SETFONT>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(HFONT(static_cast<std::uint32_t>(wp)),
                                static_cast<BOOL>(LOWORD(static_cast<std::uintptr_t>(lp)))),
           0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY GetFont() {
  AFX_CHECK_SIG(HFONT(), "WM_GETFONT");
  return Entry<WM_GETFONT>([](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
    return FromHandleValue((Self<Pmf>(t)->*Pmf)().value);
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY NcHitTest() {
  AFX_CHECK_SIG(UINT(CPoint), "WM_NCHITTEST");
  return Entry<WM_NCHITTEST>([](CCmdTarget* t, WPARAM, LPARAM lp) -> LRESULT {
    // HTERROR and HTTRANSPARENT are negative.
    return static_cast<int>((Self<Pmf>(t)->*Pmf)(PointOf(lp)));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY NcCalcSize() {
  AFX_CHECK_SIG(void(BOOL, NCCALCSIZE_PARAMS*), "WM_NCCALCSIZE");
  return Entry<WM_NCCALCSIZE>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(wp), reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)), 0;
  });
}
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY UintLparam() {
  AFX_CHECK_SIG(void(UINT, LPARAM), "WM_SYSCOMMAND/WM_PARENTNOTIFY");
  return Entry<Msg>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(Msg == WM_PARENTNOTIFY ? LOWORD(wp) : wp), lp), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY Activate() {
  AFX_CHECK_SIG(void(UINT, CWnd*, BOOL), "WM_ACTIVATE");
  return Entry<WM_ACTIVATE>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(LOWORD(wp), WndFromHandle(static_cast<std::uintptr_t>(lp)),
                                HIWORD(wp)),
           0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY MouseActivate() {
  AFX_CHECK_SIG(int(CWnd*, UINT, UINT), "WM_MOUSEACTIVATE");
  return Entry<WM_MOUSEACTIVATE>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    const auto l = static_cast<std::uintptr_t>(lp);
    return (Self<Pmf>(t)->*Pmf)(WndFromHandle(wp), LOWORD(l), HIWORD(l));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY SetCursor() {
  AFX_CHECK_SIG(BOOL(CWnd*, UINT, UINT), "WM_SETCURSOR");
  return Entry<WM_SETCURSOR>([](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT {
    const auto l = static_cast<std::uintptr_t>(lp);
    return (Self<Pmf>(t)->*Pmf)(WndFromHandle(wp), LOWORD(l), HIWORD(l));
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY MinMax() {
  AFX_CHECK_SIG(void(MINMAXINFO*), "WM_GETMINMAXINFO");
  return Entry<WM_GETMINMAXINFO>([](CCmdTarget* t, WPARAM, LPARAM lp) -> LRESULT {
    return (Self<Pmf>(t)->*Pmf)(reinterpret_cast<MINMAXINFO*>(lp)), 0;
  });
}
template <auto Pmf>
constexpr AFX_MSGMAP_ENTRY InitDialog() {
  AFX_CHECK_SIG(BOOL(), "WM_INITDIALOG");
  return Entry<WM_INITDIALOG>(
      [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { return (Self<Pmf>(t)->*Pmf)(); });
}
template <UINT Msg, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Message() {
  AFX_CHECK_SIG(LRESULT(WPARAM, LPARAM), "ON_MESSAGE");
  return Entry<Msg>(
      [](CCmdTarget* t, WPARAM wp, LPARAM lp) -> LRESULT { return (Self<Pmf>(t)->*Pmf)(wp, lp); });
}
// Command entries: the thunk gets wParam = MAKEWPARAM(id, code).
template <UINT Code, UINT Id, UINT LastId, auto Pmf>
constexpr AFX_MSGMAP_ENTRY Command() {
  AFX_CHECK_SIG(void(), "ON_COMMAND/ON_CONTROL");
  return AFX_MSGMAP_ENTRY{
      WM_COMMAND, Code, Id, LastId,
      [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { return (Self<Pmf>(t)->*Pmf)(), 0; }};
}
template <UINT Code, UINT Id, UINT LastId, auto Pmf>
constexpr AFX_MSGMAP_ENTRY CommandRange() {
  AFX_CHECK_SIG(void(UINT), "ON_COMMAND_RANGE");
  return AFX_MSGMAP_ENTRY{WM_COMMAND, Code, Id, LastId,
                          [](CCmdTarget* t, WPARAM wp, LPARAM) -> LRESULT {
                            return (Self<Pmf>(t)->*Pmf)(LOWORD(wp)), 0;
                          }};
}

#undef AFX_CHECK_SIG

}  // namespace platform::afx::detail

// ---- Message-map macros ----------------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                       \
 public:                                            \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass = theClass;                       \
    using TheBaseClass = baseClass;                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  AFX_MSGMAP_ENTRY {                                                                            \
    0, 0, 0, 0, nullptr                                                                         \
  }                                                                                             \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

#define AFX_ENTRY_(...) ::platform::afx::detail::__VA_ARGS__,

#define ON_WM_CREATE() AFX_ENTRY_(Create<&ThisClass::OnCreate>())
#define ON_WM_NCCREATE() AFX_ENTRY_(NcCreate<&ThisClass::OnNcCreate>())
#define ON_WM_DESTROY() AFX_ENTRY_(Void<WM_DESTROY, &ThisClass::OnDestroy>())
#define ON_WM_NCDESTROY() AFX_ENTRY_(Void<WM_NCDESTROY, &ThisClass::OnNcDestroy>())
#define ON_WM_PAINT() AFX_ENTRY_(Void<WM_PAINT, &ThisClass::OnPaint>())
#define ON_WM_NCPAINT() AFX_ENTRY_(Void<WM_NCPAINT, &ThisClass::OnNcPaint>())
#define ON_WM_CLOSE() AFX_ENTRY_(Void<WM_CLOSE, &ThisClass::OnClose>())
#define ON_WM_CANCELMODE() AFX_ENTRY_(Void<WM_CANCELMODE, &ThisClass::OnCancelMode>())
#define ON_WM_SYSCOLORCHANGE() AFX_ENTRY_(Void<WM_SYSCOLORCHANGE, &ThisClass::OnSysColorChange>())
#define ON_WM_ERASEBKGND() AFX_ENTRY_(EraseBkgnd<&ThisClass::OnEraseBkgnd>())
#define ON_WM_CTLCOLOR() AFX_ENTRY_(CtlColor<&ThisClass::OnCtlColor>())
#define ON_WM_SETFOCUS() AFX_ENTRY_(Focus<WM_SETFOCUS, &ThisClass::OnSetFocus>())
#define ON_WM_KILLFOCUS() AFX_ENTRY_(Focus<WM_KILLFOCUS, &ThisClass::OnKillFocus>())
#define ON_WM_MOUSEMOVE() AFX_ENTRY_(Mouse<WM_MOUSEMOVE, &ThisClass::OnMouseMove>())
#define ON_WM_LBUTTONDOWN() AFX_ENTRY_(Mouse<WM_LBUTTONDOWN, &ThisClass::OnLButtonDown>())
#define ON_WM_LBUTTONUP() AFX_ENTRY_(Mouse<WM_LBUTTONUP, &ThisClass::OnLButtonUp>())
#define ON_WM_LBUTTONDBLCLK() AFX_ENTRY_(Mouse<WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk>())
#define ON_WM_RBUTTONDOWN() AFX_ENTRY_(Mouse<WM_RBUTTONDOWN, &ThisClass::OnRButtonDown>())
#define ON_WM_RBUTTONUP() AFX_ENTRY_(Mouse<WM_RBUTTONUP, &ThisClass::OnRButtonUp>())
#define ON_WM_RBUTTONDBLCLK() AFX_ENTRY_(Mouse<WM_RBUTTONDBLCLK, &ThisClass::OnRButtonDblClk>())
#define ON_WM_MBUTTONDOWN() AFX_ENTRY_(Mouse<WM_MBUTTONDOWN, &ThisClass::OnMButtonDown>())
#define ON_WM_MBUTTONUP() AFX_ENTRY_(Mouse<WM_MBUTTONUP, &ThisClass::OnMButtonUp>())
#define ON_WM_MOUSEWHEEL() AFX_ENTRY_(MouseWheel<&ThisClass::OnMouseWheel>())
#define ON_WM_NCMOUSEMOVE() AFX_ENTRY_(Mouse<WM_NCMOUSEMOVE, &ThisClass::OnNcMouseMove>())
#define ON_WM_NCLBUTTONDOWN() AFX_ENTRY_(Mouse<WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown>())
#define ON_WM_NCLBUTTONUP() AFX_ENTRY_(Mouse<WM_NCLBUTTONUP, &ThisClass::OnNcLButtonUp>())
#define ON_WM_NCLBUTTONDBLCLK() \
  AFX_ENTRY_(Mouse<WM_NCLBUTTONDBLCLK, &ThisClass::OnNcLButtonDblClk>())
#define ON_WM_NCHITTEST() AFX_ENTRY_(NcHitTest<&ThisClass::OnNcHitTest>())
#define ON_WM_NCCALCSIZE() AFX_ENTRY_(NcCalcSize<&ThisClass::OnNcCalcSize>())
#define ON_WM_KEYDOWN() AFX_ENTRY_(Key<WM_KEYDOWN, &ThisClass::OnKeyDown>())
#define ON_WM_KEYUP() AFX_ENTRY_(Key<WM_KEYUP, &ThisClass::OnKeyUp>())
#define ON_WM_CHAR() AFX_ENTRY_(Key<WM_CHAR, &ThisClass::OnChar>())
#define ON_WM_SYSKEYDOWN() AFX_ENTRY_(Key<WM_SYSKEYDOWN, &ThisClass::OnSysKeyDown>())
#define ON_WM_SYSKEYUP() AFX_ENTRY_(Key<WM_SYSKEYUP, &ThisClass::OnSysKeyUp>())
#define ON_WM_SYSCHAR() AFX_ENTRY_(Key<WM_SYSCHAR, &ThisClass::OnSysChar>())
#define ON_WM_TIMER() AFX_ENTRY_(Timer<&ThisClass::OnTimer>())
#define ON_WM_ENABLE() AFX_ENTRY_(Enable<&ThisClass::OnEnable>())
#define ON_WM_NCACTIVATE() AFX_ENTRY_(NcActivate<&ThisClass::OnNcActivate>())
#define ON_WM_SHOWWINDOW() AFX_ENTRY_(ShowWindow<&ThisClass::OnShowWindow>())
#define ON_WM_GETDLGCODE() AFX_ENTRY_(UintResult<&ThisClass::OnGetDlgCode>())
#define ON_WM_SIZE() AFX_ENTRY_(Size<&ThisClass::OnSize>())
#define ON_WM_MOVE() AFX_ENTRY_(Move<&ThisClass::OnMove>())
#define ON_WM_VSCROLL() AFX_ENTRY_(Scroll<WM_VSCROLL, &ThisClass::OnVScroll>())
#define ON_WM_HSCROLL() AFX_ENTRY_(Scroll<WM_HSCROLL, &ThisClass::OnHScroll>())
#define ON_WM_SETFONT() AFX_ENTRY_(SetFont<&ThisClass::OnSetFont>())
#define ON_WM_GETFONT() AFX_ENTRY_(GetFont<&ThisClass::OnGetFont>())
#define ON_WM_SYSCOMMAND() AFX_ENTRY_(UintLparam<WM_SYSCOMMAND, &ThisClass::OnSysCommand>())
#define ON_WM_PARENTNOTIFY() AFX_ENTRY_(UintLparam<WM_PARENTNOTIFY, &ThisClass::OnParentNotify>())
#define ON_WM_ACTIVATE() AFX_ENTRY_(Activate<&ThisClass::OnActivate>())
#define ON_WM_MOUSEACTIVATE() AFX_ENTRY_(MouseActivate<&ThisClass::OnMouseActivate>())
#define ON_WM_SETCURSOR() AFX_ENTRY_(SetCursor<&ThisClass::OnSetCursor>())
#define ON_WM_GETMINMAXINFO() AFX_ENTRY_(MinMax<&ThisClass::OnGetMinMaxInfo>())
#define ON_WM_INITDIALOG() AFX_ENTRY_(InitDialog<&ThisClass::OnInitDialog>())
// User messages: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_ENTRY_(Message<(message), &ThisClass::memberFxn>())
// Commands: menu items and accelerators (code 0), control notifications.
#define ON_COMMAND(id, memberFxn) AFX_ENTRY_(Command<0, (id), (id), &ThisClass::memberFxn>())
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY_(CommandRange<0, (id), (idLast), &ThisClass::memberFxn>())
#define ON_CONTROL(code, id, memberFxn) \
  AFX_ENTRY_(Command<(code), (id), (id), &ThisClass::memberFxn>())
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /* BN_CLICKED */, id, memberFxn)
