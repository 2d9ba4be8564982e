// The calendar's scenes, shared by its benchmarks (times) and by the guard
// (instruction counts under callgrind, bench/guard.py): each scene is built
// once and offers one step, which leaves the scene ready for the next.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/scene.h"
#include "calendar/calendar.h"
#include "platform/api.h"
#include "platform/win/system.h"

namespace bench {

// A calendar of its dialog size in a pop-up standing in for its dialog.
class CalendarScene {
 public:
  CalendarScene() {
    parent_ = GreyPopup(0, 0, 400, 300);
    HWND h = ::CreateWindow(kCalendarClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | 0x13F, 10,
                            25, 200, 150, parent_, HMENU(102), AfxGetInstanceHandle(), nullptr);
    cal_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(h));
    platform::PumpUntilIdle();
    platform::ClearPaintLog();
  }
  ~CalendarScene() {
    if (copy_.mem) {
      ::SelectObject(copy_.mem, copy_.old);
      ::DeleteObject(copy_.bitmap);
      ::DeleteDC(copy_.mem);
      ::ReleaseDC(cal_->m_hWnd, copy_.screen);
    }
  }
  CalendarScene(const CalendarScene&) = delete;
  CalendarScene& operator=(const CalendarScene&) = delete;

  CCalendarCtrl* Calendar() const { return cal_; }

  // Screen pixels the calendar's paints wrote since the last call.
  std::uint64_t TakePixels() {
    std::uint64_t n = 0;
    for (const auto& r : platform::PaintLog())
      if (r.hwnd == cal_->m_hWnd) n += r.pixels;
    platform::ClearPaintLog();
    return n;
  }

  // A full paint of the picture the calendar drew last.
  [[gnu::noinline]] void Expose() {
    cal_->Invalidate();
    cal_->UpdateWindow();
  }
  // A full paint of a picture the calendar has not drawn before: a mark
  // comes and goes between paints, so every paint draws the whole client.
  [[gnu::noinline]] void ChangedPicture() {
    cal_->SetMark(41, marked_, false);
    marked_ = !marked_;
    cal_->Invalidate();
    cal_->UpdateWindow();
  }
  // The yardstick: one SRCCOPY of a client-sized bitmap to the window.
  [[gnu::noinline]] void PlainCopy() {
    if (!copy_.mem) OpenCopy();
    ::BitBlt(copy_.screen, 0, 0, copy_.width, copy_.height, copy_.mem, 0, 0, SRCCOPY);
  }
  std::uint64_t PlainCopyPixels() {
    if (!copy_.mem) OpenCopy();
    return std::uint64_t(copy_.width) * std::uint64_t(copy_.height);
  }
  // Two cells, repainted at once.
  [[gnu::noinline]] void SelectionChange() {
    cal_->SelectCell(cell_);
    cell_ = cell_ == 20 ? 21 : 20;
  }
  [[gnu::noinline]] void MonthStep() {
    cal_->StepMonth(forward_);
    forward_ = !forward_;
  }
  // Gives the calendar the focus, for KeyToScreen.
  void Focus() {
    ::SetFocus(cal_->m_hWnd);
    platform::PumpUntilIdle();
    TakePixels();
  }
  // Right, then Left: raw key events through the queue, the dialog-style
  // key routing, the calendar's move and its two-cell repaint.
  [[gnu::noinline]] void KeyToScreen() {
    const UINT vk = right_ ? VK_RIGHT : VK_LEFT;
    platform::input::Key(vk, true);
    platform::input::Key(vk, false);
    platform::PumpUntilIdle();
    right_ = !right_;
  }

 private:
  void OpenCopy() {
    CRect client;
    cal_->GetClientRect(&client);
    copy_.width = client.Width();
    copy_.height = client.Height();
    copy_.screen = ::GetDC(cal_->m_hWnd);
    copy_.mem = ::CreateCompatibleDC(copy_.screen);
    copy_.bitmap = ::CreateCompatibleBitmap(copy_.screen, copy_.width, copy_.height);
    copy_.old = ::SelectObject(copy_.mem, copy_.bitmap);
  }

  Platform base_;
  HWND parent_;
  CCalendarCtrl* cal_ = nullptr;
  bool marked_ = true;
  short cell_ = 20;
  bool forward_ = true;
  bool right_ = true;
  struct {
    HDC screen, mem;
    HBITMAP bitmap, old;
    int width = 0, height = 0;
  } copy_;
};

// Many calendars on one 640 x 480 pop-up: slivers of 16 x 12 pixels on a
// grid of 40 x 40 places (at that size a calendar draws a clipped corner of
// its face and title), beside, unless asked otherwise, a free corner of
// 240 x 180 where a calendar of its dialog size stands without meeting
// them.
class Siblings {
 public:
  struct Options {
    int count = 1;
    bool overlap = false;       // each sliver twice as wide and high as its place
    bool clipChildren = false;  // the pop-up has WS_CLIPCHILDREN
    bool freeCorner = false;    // no sliver in the corner
  };
  explicit Siblings(Options o) : options_(o) {
    parent_ = GreyPopup(0, 0, 640, 480, o.clipChildren ? WS_CLIPCHILDREN : 0);
    for (int place = 0; int(slivers_.size()) < o.count && place < 1600; ++place)
      if (!o.freeCorner || !InCorner(place))
        slivers_.push_back(Sliver(int(slivers_.size()), place));
    platform::PumpUntilIdle();
  }
  Siblings(const Siblings&) = delete;
  Siblings& operator=(const Siblings&) = delete;

  const std::vector<HWND>& Slivers() const { return slivers_; }
  HWND Parent() const { return parent_; }

  HWND Sliver(int i, int place) const {
    const int side = options_.overlap ? 2 : 1;
    return ::CreateWindow(kCalendarClassName, "",
                          WS_CHILD | WS_VISIBLE | (CALS_DIALOGSTYLE & ~CALS_AUTOSIZE),
                          (place % 40) * 16, (place / 40 % 40) * 12, 16 * side, 12 * side, parent_,
                          HMENU(100 + i), AfxGetInstanceHandle(), nullptr);
  }
  // A calendar of its dialog size in the free corner, in front of the rest.
  HWND FullSize() const {
    return ::CreateWindow(kCalendarClassName, "",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | CALS_DIALOGSTYLE, 10, 10, 200, 150,
                          parent_, HMENU(99), AfxGetInstanceHandle(), nullptr);
  }

  // One more sliver made and painted, then destroyed again.
  [[gnu::noinline]] void CreatePaintDestroySliver(int place) {
    Finish(Sliver(int(slivers_.size()), place));
  }
  [[gnu::noinline]] void CreatePaintDestroyFullSize() { Finish(FullSize()); }

 private:
  static bool InCorner(int place) { return place % 40 < 15 && place / 40 % 40 < 15; }
  static void Finish(HWND h) {
    ::UpdateWindow(h);
    ::DestroyWindow(h);
    platform::PumpUntilIdle();
  }

  Platform base_;
  Options options_;
  HWND parent_;
  std::vector<HWND> slivers_;
};

// A calendar of its dialog size whose selection steps between two cells,
// beside the slivers of a Siblings scene: in the same pop-up (free corner)
// or in a pop-up of its own.
class SelectionAmongSiblings {
 public:
  SelectionAmongSiblings(int count, bool samePopup)
      : siblings_({.count = count, .freeCorner = samePopup}) {
    HWND h;
    if (samePopup) {
      h = siblings_.FullSize();
    } else {
      HWND popup = GreyPopup(390, 0, 250, 200);
      h = ::CreateWindow(kCalendarClassName, "",
                         WS_CHILD | WS_VISIBLE | WS_BORDER | CALS_DIALOGSTYLE, 5, 5, 200, 150,
                         popup, HMENU(99), AfxGetInstanceHandle(), nullptr);
    }
    platform::PumpUntilIdle();
    cal_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(h));
  }

  [[gnu::noinline]] void Step() {
    cal_->SelectCell(cell_);
    cell_ = cell_ == 8 ? 9 : 8;
  }

 private:
  Siblings siblings_;
  CCalendarCtrl* cal_ = nullptr;
  short cell_ = 8;
};

}  // namespace bench
