// The demo's resources: ids, and the data of dialog 100, menu "MainMenu",
// the string table and group icon 2, registered with the platform.
#pragma once

#include "platform/afx/afx.h"

// Dialog 100 and its controls.
constexpr UINT IDD_DEMO_DIALOG = 100;
constexpr int IDC_CALENDAR = 102;
constexpr int IDC_LONGDATE = 108;
constexpr int IDC_COMBOEDIT = 112;
constexpr int IDC_SCROLLEDIT = 113;
constexpr int IDC_PLAINEDIT = 114;
constexpr int IDC_WITHCOMBO = 1012;
constexpr int IDC_WITHSCROLL = 1013;
constexpr int IDC_FRAME = -1;

// Commands of menu "MainMenu".
constexpr UINT ID_FILE_EXIT = 106;
constexpr UINT ID_HELP = 57669;  // the framework's standard help command
inline constexpr const char* kMainMenuName = "MainMenu";

// Group icon 2, the program's icon.
constexpr int IDI_DEMO = 2;

namespace demo {

constexpr int kIconSize = 32;

// The caption of dialog 100 and the application title (string 57344).
inline constexpr const char* kDialogCaption = "Korvel Custom Control Pack 1 Demo";
inline constexpr const char* kAppTitle = "Hi";

// Registers every resource of the program (again: a later call replaces them
// with the same data).
void RegisterResources();

// Group icon 2 as pixels: a yellow smiling face with a black outline, black
// eyes and a red tongue, on a transparent background.
platform::IconImage SmileyIcon();

}  // namespace demo
