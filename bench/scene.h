// What the benchmark scenes stand on: a fresh headless platform (reset on
// entry and exit, the virtual clock at 0), the zone of an unset TZ, a pinned
// "now", and the calendar's window class.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"
#include "date/testing.h"
#include "platform/api.h"
#include "platform/testkit/session.h"

namespace bench {

inline constexpr std::int64_t kNow = 797540400;  // 10 April 1995, 12:00 PDT

class Platform {
 public:
  explicit Platform(std::int64_t now = kNow) : now_(now) { RegisterCalendarClass(); }

 private:
  platform::testkit::Session session_;
  date::testing::ScopedTimeZone zone_{nullptr};
  date::testing::ScopedNow now_;
};

// A plain grey pop-up that stands in for a dialog (style: more of its styles).
inline HWND GreyPopup(int x, int y, int width, int height, DWORD style = 0) {
  WNDCLASS wc;
  if (!::GetClassInfo(AfxGetInstanceHandle(), "KvBenchParent", &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "KvBenchParent";
    ::RegisterClass(&wc);
  }
  return ::CreateWindow("KvBenchParent", "", WS_POPUP | WS_VISIBLE | style, x, y, width, height,
                        HWND(), HMENU(), AfxGetInstanceHandle(), nullptr);
}

}  // namespace bench
