// The demo program in a web page: the same application and dialog as
// demo/main.cpp, on the web host. `?now=YYYY-MM-DD` in the page's address
// pins the date the program sees as today (noon, local time).
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "date/datestamp.h"
#include "date/testing.h"
#include "platform/afx/app.h"
#include "platform/host/select.h"
#include "platform/host/web/web_host.h"

namespace {

// YYYY-MM-DD and nothing else: four digits, a dash, two, a dash, two; a day
// of 1970-2037. No sign, no blank, no short field, no number that wraps.
struct Day {
  int year = 0, month = 0, day = 0;
};

std::optional<Day> DayOf(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return -1;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  Day f;
  f.year = number(0, 4), f.month = number(5, 2), f.day = number(8, 2);
  if (f.year < 1970 || f.year > 2037 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > DaysInMonth(f.month, f.year))
    return std::nullopt;
  return f;
}

// A line for the page's reader, under the screen.
void Notice(const std::string& text) {
  EM_ASM(
      {
        if (Module.onNotice) Module.onNotice(UTF8ToString($0));
      },
      text.c_str());
}

void PinTodayFromAddress() {
  const std::string now =
      emscripten_run_script_string("new URLSearchParams(location.search).get('now') || ''");
  if (now.empty()) return;
  const std::optional<Day> day = DayOf(now);
  if (!day) {
    const std::string line = "now=" + platform::host::Printable(now) +
                             " is no date YYYY-MM-DD within 1970-2037; the clock stays";
    std::fprintf(stderr, "demo: %s\n", line.c_str());
    Notice(line);
    return;
  }
  const DateStamp noon = DateStamp::FromLocal(day->year, day->month, day->day, 12, 0, 0);
  if (noon.IsValid()) date::testing::PinNow(noon.Value());
}

}  // namespace

int main() {
  PinTodayFromAddress();
  platform::clock::UseReal();
  auto host = platform::web::CreateHost("#canvas");
  platform::SetHost(host.get());
  const int code = AfxWinMain();
  platform::SetHost(nullptr);
  host.reset();
  EM_ASM(
      {
        Module.kvExitCode = $0;
        if (Module.onProgramEnd) Module.onProgramEnd($0);
      },
      code);
  return code;
}
