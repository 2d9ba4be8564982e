// Help requests. There is no help engine on this platform: WinHelp fails.
#include "platform/controls/help.h"

#include <unistd.h>

#include <climits>
#include <string>

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD) {
  if (command == HELP_QUIT) return TRUE;  // nothing is open, so nothing to close
  (void)helpFile;
  return FALSE;
}

namespace platform::help {

std::string ProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string HelpFileFor(const std::string& programPath) {
  const std::size_t slash = programPath.find_last_of('/');
  const std::size_t dot = programPath.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? programPath.substr(0, dot) : programPath) + ".HLP";
}

std::string FailureText(const std::string& helpFile) {
  return "Help is not available: this system has no help program to show the help file\n" +
         helpFile + ".";
}

}  // namespace platform::help
