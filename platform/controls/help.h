// Help: WinHelp and the help file of a program. This platform has no help
// engine, so every request to show help fails cleanly; the class library's
// help call (platform/afx/help.h) then says so in a message box that names
// the help file.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/win/winapi.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_SETINDEX = 0x0005;
constexpr UINT HELP_SETCONTENTS = 0x0005;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FORCEFILE = 0x0009;
constexpr UINT HELP_KEY = 0x0101;
constexpr UINT HELP_COMMAND = 0x0102;
constexpr UINT HELP_PARTIALKEY = 0x0105;
constexpr UINT HELP_MULTIKEY = 0x0201;
constexpr UINT HELP_SETWINPOSITION = 0x0203;

// Asks the help engine to show `helpFile`. There is none: FALSE for every
// command that would show help; HELP_QUIT (nothing to close) succeeds.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);

namespace platform::help {
// The path of the running program (empty if it cannot be found).
std::string ProgramPath();
// The help file of a program: its path with the extension replaced by
// ".HLP" (added when the file name has none).
std::string HelpFileFor(const std::string& programPath);
// The text of the framework's box when help cannot be shown.
std::string FailureText(const std::string& helpFile);
}  // namespace platform::help
