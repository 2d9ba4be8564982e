/*
 * Builds the demo's dialog and menu as plain data and hands them, with the title string and the
 * icon, to the platform's registries. Control styles are composed from named flags and pinned to
 * their numeric values at compile time. Nothing is registered until RegisterResources runs, so it
 * has to come before the first lookup of the dialog, menu, string or icon.
 */
#include "demo/resources.h"

#include "calendar/calendar.h"
#include "platform/controls/dialog.h"
#include "platform/controls/menu.h"

namespace demo {
namespace {

constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheckStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// The calendar's options (0x3F) and the extra bit 0x100, which it ignores.
constexpr DWORD kCalendarStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | 0x0100 | CALS_DIALOGSTYLE;
constexpr DWORD kFrameStyle = WS_CHILD | WS_VISIBLE | SS_BLACKFRAME;
constexpr DWORD kLongDateStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;

// Pins the composed bits, so a changed flag stops the build. The edit's add up as 0x40000000 +
// 0x10000000 + 0x00800000 + 0x00010000 + 0x80 = 0x50810080.
static_assert(kEditStyle == 0x50810080);
static_assert(kCheckStyle == 0x50010003);
static_assert(kCalendarStyle == 0x5080013F);
static_assert(kFrameStyle == 0x50000007);
static_assert(kLongDateStyle == 0x50020001);

DialogTemplate DemoDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
  // Dialog units, not pixels: they scale with the font named below, as do the item rectangles.
  t.x = 27, t.y = 36, t.cx = 191, t.cy = 118;
  t.menu = ResourceName(kMainMenuName);
  t.caption = kDialogCaption;
  t.faceName = "MS Sans Serif";
  t.pointSize = 8;
  // Template order is the tab order.
  t.items = {
      {WC_EDIT, IDC_COMBOEDIT, "", 125, 25, 60, 12, kEditStyle, 0},
      {WC_BUTTON, IDC_WITHCOMBO, "With Combo", 125, 40, 55, 10, kCheckStyle, 0},
      {WC_EDIT, IDC_SCROLLEDIT, "", 125, 60, 60, 12, kEditStyle, 0},
      {WC_BUTTON, IDC_WITHSCROLL, "With Scroll", 125, 75, 55, 10, kCheckStyle, 0},
      {WC_EDIT, IDC_PLAINEDIT, "", 125, 95, 60, 12, kEditStyle, 0},
      {kCalendarClassName, IDC_CALENDAR, "", 10, 25, 105, 90, kCalendarStyle, 0},
      {WC_STATIC, IDC_FRAME, "", 10, 5, 105, 15, kFrameStyle, 0},
      {WC_STATIC, IDC_LONGDATE, "Static", 15, 8, 95, 9, kLongDateStyle, 0},
  };
  // DS_SETFONT (0x40) is what declares that the template carries a font.
  static_assert((WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT) == 0x80CA0040);
  return t;
}

platform::MenuTemplate MainMenu() {
  return {
      platform::MenuPopup("&File", {platform::MenuCommand("E&xit", ID_FILE_EXIT)}),
      platform::MenuCommand("&Help", ID_HELP),
  };
}

}  // namespace

void RegisterResources() {
  RegisterDialogTemplate(MAKEINTRESOURCE(IDD_DEMO_DIALOG), DemoDialog());
  platform::RegisterMenu(kMainMenuName, MainMenu());
  platform::RegisterString(AFX_IDS_APP_TITLE, kAppTitle);
  platform::RegisterIcon(MAKEINTRESOURCE(IDI_DEMO), SmileyIcon());
}

}  // namespace demo
