// The demo program in a web page: the same application and dialog as
// demo/main.cpp, on the web host. `?now=YYYY-MM-DD` in the page's address
// pins the date the program sees as today (noon, local time).
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"
#include "platform/afx/app.h"
#include "platform/host/web/web_host.h"

namespace {

void PinTodayFromAddress() {
  const std::string now =
      emscripten_run_script_string("new URLSearchParams(location.search).get('now') || ''");
  if (now.empty()) return;
  int y = 0, m = 0, d = 0;
  char end = 0;
  if (std::sscanf(now.c_str(), "%d-%d-%d%c", &y, &m, &d, &end) != 3 || y < 1970 || y > 2037 ||
      m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, y)) {
    std::fprintf(stderr, "demo: now=%s is no date YYYY-MM-DD within 1970-2037; the clock stays\n",
                 now.c_str());
    return;
  }
  const DateStamp noon = DateStamp::FromLocal(y, m, d, 12, 0, 0);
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
