// A calendar in a message-spy parent on the headless screen, with "now"
// pinned to Monday 10 April 1995, 12:00 in the default zone (PST/PDT).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "date/testing.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

namespace caltest {

// 1995-04-10 12:00 PDT = 19:00 UTC.
constexpr std::int64_t kNowUtc = 797540400;

// The demo template's calendar style: the dialog options and a bit above
// them that the calendar ignores.
constexpr DWORD kDemoStyle = CALS_DIALOGSTYLE | 0x100;

inline DateStamp Day(int y, int m, int d) {
  return DateStamp::FromLocal(y, m, d, 0, 0, 0);
}

// "y-mm-dd" of a stamp, for readable failures.
inline std::string Ymd(DateStamp d) {
  return d.IsValid() ? d.Format("%Y-%m-%d") : "invalid";
}

class CalendarTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    kvtest::PlatformTest::SetUp();
    zone_ = std::make_unique<date::testing::ScopedTimeZone>(nullptr);
    now_ = std::make_unique<date::testing::ScopedNow>(kNowUtc);
    RegisterCalendarClass();
  }
  void TearDown() override {
    own_.reset();
    spy_.reset();  // destroys its child calendars (and their objects) with it
    now_.reset();
    zone_.reset();
    kvtest::PlatformTest::TearDown();
  }

  // A child calendar of a spy parent, made by the "KVCalendar" class like a
  // dialog's control 102. Options in the low byte of `options`.
  CCalendarCtrl* MakeChild(DWORD options, RECT rect = {10, 10, 250, 190}, bool border = true) {
    MakeSpy();
    const DWORD style = WS_CHILD | WS_VISIBLE | (border ? WS_BORDER : 0) | options;
    HWND h = ::CreateWindow(kCalendarClassName, "", style, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, spy_->hwnd(),
                            HMENU(102), AfxGetInstanceHandle(), nullptr);
    EXPECT_TRUE(h) << "the KVCalendar window was not created";
    cal_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(h));
    EXPECT_NE(cal_, nullptr);
    robot.Pump();
    spy_->Clear();
    return cal_;
  }

  // A drop-down calendar made with Create, owned by the (top-level) spy.
  CCalendarCtrl* MakeDropDown(DWORD options = CALS_DROPDOWNSTYLE) {
    MakeSpy();
    own_ = std::make_unique<CCalendarCtrl>();
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | options;
    EXPECT_TRUE(own_->Create(style, RECT{60, 60, 160, 160}, CWnd::FromHandle(spy_->hwnd())));
    cal_ = own_.get();
    robot.Pump();
    spy_->Clear();
    return cal_;
  }

  // Opens a drop-down as the date edit does: on 10 April 1995, shown at
  // (100, 80) with the focus; the spy's log cleared. True when it shows and
  // holds the capture.
  bool ShowDropDown(CCalendarCtrl& cal) {
    cal.SetDate(Day(1995, 4, 10));
    cal.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
    cal.SetFocus();
    robot.Pump();
    const bool open = ::IsWindowVisible(cal.m_hWnd) && ::GetCapture() == cal.m_hWnd;
    spy_->Clear();
    return open;
  }

  void MakeSpy() {
    if (!spy_) spy_ = std::make_unique<kvtest::MessageSpy>(RECT{0, 0, 420, 320});
  }

  // Screen point of a client point of the calendar.
  POINT At(POINT client) const { return kvtest::Robot::ClientToScreenPt(cal_->m_hWnd, client); }
  POINT CellCentre(int c) const { return At(cal_->CellRect(c).CenterPoint()); }
  RECT ScreenRectOf(const RECT& client) const {
    const POINT tl = At({client.left, client.top});
    return RECT{tl.x, tl.y, tl.x + client.right - client.left, tl.y + client.bottom - client.top};
  }
  RECT ScreenClient() const {
    CRect c;
    cal_->GetClientRect(&c);
    return ScreenRectOf(c);
  }

  int Changes() const { return spy_->CountFrom(CALM_DATECHANGED, cal_->m_hWnd); }
  int Closeups() const { return spy_->CountFrom(CALM_CLOSEUP, cal_->m_hWnd); }
  std::string Selected() const { return Ymd(cal_->SelectedDate()); }
  std::string Shown() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", cal_->ShownYear(), cal_->ShownMonth());
    return text;
  }

  std::unique_ptr<date::testing::ScopedTimeZone> zone_;
  std::unique_ptr<date::testing::ScopedNow> now_;
  std::unique_ptr<kvtest::MessageSpy> spy_;
  std::unique_ptr<CCalendarCtrl> own_;
  CCalendarCtrl* cal_ = nullptr;
};

}  // namespace caltest
