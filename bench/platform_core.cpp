// The window system's hot paths: a message through a two-level message map,
// and one raw input event routed to its window.
#include <benchmark/benchmark.h>

#include "platform/afx/afx.h"

namespace {

class CBase : public CWnd {
 public:
  afx_msg LRESULT OnBase(WPARAM w, LPARAM) { return static_cast<LRESULT>(w); }
  afx_msg void OnPaint() { Default(); }
  afx_msg void OnTimer(UINT) {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBase, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 1, OnBase)
END_MESSAGE_MAP()

class CDerived : public CBase {
 public:
  long moves = 0;
  afx_msg void OnMouseMove(UINT, CPoint p) { moves += p.x; }
  afx_msg void OnLButtonDown(UINT, CPoint) {}
  afx_msg LRESULT OnDerived(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 1; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerived, CBase)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_USER + 2, OnDerived)
END_MESSAGE_MAP()

// SendMessage of a message handled in the base class's map: the lookup walks
// the derived map first, then the base map.
void BM_SendMessageTwoLevelMap(benchmark::State& state) {
  platform::controls::Install();
  platform::ResetForTests();
  CDerived w;
  w.CreateEx(0, nullptr, "b", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU());
  platform::PumpUntilIdle();
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(::SendMessage(w.m_hWnd, WM_USER + 1, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageTwoLevelMap);

// One pointer move injected at the screen: hit test, WM_SETCURSOR, queueing,
// retrieval and dispatch to the child window under the point.
void BM_RawPointerMoveRouted(benchmark::State& state) {
  platform::controls::Install();
  platform::ResetForTests();
  CWnd parent;
  parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 300, 300, HWND(),
                  HMENU());
  CDerived child;
  child.Create(nullptr, "c", WS_VISIBLE, CRect(20, 20, 220, 220), &parent, 5);
  platform::PumpUntilIdle();
  int x = 0;
  for (auto _ : state) {
    platform::input::PointerMove(POINT{40 + (x++ & 63), 50});
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  benchmark::DoNotOptimize(child.moves);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPointerMoveRouted);

}  // namespace
