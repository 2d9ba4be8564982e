// A small program of this platform for the end-to-end test: a framed window
// with a menu bar, a push button and an edit box. It reports what happens on
// stdout, one line per event, so the test can check it from outside.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/api.h"
#include "platform/controls/menu.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/select.h"

namespace {

constexpr int kButton = 1001, kEdit = 1002, kExit = 106, kHelp = 57669;
// Null until main has created the edit box; Proc reads it for the text and its length.
HWND g_edit;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Output to a pipe is buffered in blocks, so without the flush the test would wait for lines
  // still held here.
  std::fflush(stdout);
}

LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // A control puts its notification code in the high word, so it is checked along with the id;
      // the menu commands below are told by id alone.
      if (LOWORD(wp) == kButton && HIWORD(wp) == BN_CLICKED) Say("clicked");
      if (LOWORD(wp) == kEdit && HIWORD(wp) == EN_CHANGE)
        Say("changed " + std::to_string(GetWindowTextLength(g_edit)));
      if (LOWORD(wp) == kHelp) Say("help");
      if (LOWORD(wp) == kExit) {
        Say("exit");
        DestroyWindow(h);
      }
      return 0;
    case WM_QUERYENDSESSION:
      Say("queryendsession");
      return TRUE;
    case WM_CLOSE:
      // Reported before the choice below, so the test sees the request even when the window stays
      // open.
      Say("close");
      // As a program whose user answered Cancel to "close?": it stays open.
      if (const char* keep = std::getenv("KV_E2E_KEEP_ON_CLOSE"); keep && *keep == '1') return 0;
      DestroyWindow(h);
      return 0;
    case WM_DESTROY: {
      char text[256] = "";
      // Children still exist while their parent handles WM_DESTROY, so this is the last moment to
      // read the edit box.
      GetWindowText(g_edit, text, sizeof text);
      RECT r;
      GetWindowRect(h, &r);
      Say(std::string("text=") + text);
      Say("pos " + std::to_string(r.left) + " " + std::to_string(r.top));
      PostQuitMessage(0);
      return 0;
    }
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

std::string Centre(const char* name, const RECT& r) {
  return std::string(name) + " " + std::to_string((r.left + r.right) / 2) + " " +
         std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

int main() {
  platform::controls::Install();
  std::string error;
  if (!platform::host::Install(&platform::sdl::CreateHost, &error)) {
    std::fprintf(stderr, "e2e_app: %s\n", error.c_str());
    return 2;
  }
  // Install can succeed and still leave a message; it is printed and the program goes on.
  if (!error.empty()) std::fprintf(stderr, "e2e_app: %s\n", error.c_str());
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  // A system colour as class brush is given as its index plus one, so that index 0 is not taken
  // for no brush.
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "E2EFrame";
  RegisterClass(&wc);
  HWND h = CreateWindow("E2EFrame", "E2E Test", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        40, 40, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
  // The order fixes the bar positions used below: File is item 0, Help item 1. Help has no popup,
  // so one click sends its command.
  SetMenu(h,
          LoadMenuIndirect({platform::MenuPopup("&File", {platform::MenuCommand("E&xit", kExit)}),
                            platform::MenuCommand("&Help", kHelp)}));
  HWND button = CreateWindow("BUTTON", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80,
                             24, h, HMENU(kButton), HINSTANCE(), nullptr);
  g_edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 20, 60, 160,
                        20, h, HMENU(kEdit), HINSTANCE(), nullptr);
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  RECT br, er, wr;
  GetWindowRect(button, &br);
  GetWindowRect(g_edit, &er);
  GetWindowRect(h, &wr);
  Say(std::string("host ") +
      (platform::host::Installed() == platform::host::Kind::Display ? "display" : "headless"));
  Say("scale " + std::to_string(platform::sdl::CurrentStats().scale));
  Say(Centre("button", br));
  Say(Centre("edit", er));
  Say(Centre("file", platform::menus::BarItemRect(h, 0)));
  Say(Centre("help", platform::menus::BarItemRect(h, 1)));
  // A point on the caption to drag by: the window spans 40 to 340 and starts at 40, which gives
  // 190 48.
  Say("caption " + std::to_string((wr.left + wr.right) / 2) + " " + std::to_string(wr.top + 8));
  // The test reads forward and passes over lines it did not ask for, so the order from "host" to
  // "ready" is part of the contract; "ready" comes last because input may follow it at once.
  Say("ready");
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Taken after the loop, so the counts cover the whole run, and before the host is uninstalled.
  const platform::sdl::Stats stats = platform::sdl::CurrentStats();
  Say("uploaded " + std::to_string(stats.uploadedPixels) + " " + std::to_string(stats.presents) +
      " " + std::to_string(stats.pushedPixels));
  Say("beeps " + std::to_string(stats.beeps));
  platform::host::Uninstall();
  return static_cast<int>(m.wParam);
}
