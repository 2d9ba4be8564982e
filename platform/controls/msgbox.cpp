// The message box, built as a modal dialog from a template made to fit its
// text: the icon at the left, the text beside it, the buttons centred below.
#include "platform/controls/msgbox.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/win/icons.h"
#include "platform/win/system.h"

namespace {

// Shared by no button and looked up nowhere here, so a click can't be taken for one of the
// answers.
constexpr int kTextId = 0xFFFF;
// BoxProc sends STM_SETICON to this id, so it has to stay the id of the icon item that MessageBox
// puts in the template.
constexpr int kIconId = 20;

// Lives on the stack of MessageBox while the modal loop runs. BoxProc receives its address through
// lp in WM_INITDIALOG, stores dlg then, and finds it again through BoxOf for later messages.
struct Box {
  HWND dlg;
  UINT type = 0;
  std::vector<int> buttons;
  int defaultButton = IDOK;
  HICON icon;
};

// Boxes in the order they were opened, the innermost last. The entries point at locals of
// MessageBox calls, so each call must take its own out before it returns.
std::vector<Box*>& Boxes() {
  static std::vector<Box*> boxes;
  return boxes;
}

struct ButtonSpec {
  int id;
  const char* text;
};

// The order is both the left-to-right layout and the index that the default-button bits count. An
// unknown type falls to a lone OK, so the list is never empty and specs[0] is a sound fallback.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

LPCSTR IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

// Finds nothing until WM_INITDIALOG has stored dlg, so a WM_COMMAND arriving earlier is left
// unhandled.
Box* BoxOf(HWND dlg) {
  for (Box* b : Boxes())
    if (b->dlg == dlg) return b;
  return nullptr;
}

BOOL BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      Box* b = reinterpret_cast<Box*>(lp);
      b->dlg = dlg;
      if (b->icon)
        SendDlgItemMessage(dlg, kIconId, STM_SETICON, static_cast<WPARAM>(b->icon.value), 0);
      // Centred on the screen, as the classic box is.
      RECT wr;
      GetWindowRect(dlg, &wr);
      const SIZE scr = platform::ScreenSize();
      const int w = wr.right - wr.left, h = wr.bottom - wr.top;
      // The clamp keeps the top left corner on the screen when the box is larger than it: on a 640
      // pixel screen a 400 pixel box starts at 120, while a 700 pixel one would start at -30 and
      // is put at 0.
      SetWindowPos(dlg, HWND(), std::max(0, (scr.cx - w) / 2), std::max(0, (scr.cy - h) / 2), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (HWND def = GetDlgItem(dlg, b->defaultButton)) SetFocus(def);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      Box* b = BoxOf(dlg);
      if (!b) return FALSE;
      const int id = LOWORD(wp);
      // Only the ids of buttons the box really has may close it. Escape in a Yes/No box sends
      // IDCANCEL, which is not among them, so the box stays up.
      const bool ours = std::find(b->buttons.begin(), b->buttons.end(), id) != b->buttons.end();
      if (ours) {
        EndDialog(dlg, id);
      } else if (id == IDCANCEL && (b->type & MB_TYPEMASK) == MB_OK) {
        EndDialog(dlg, IDOK);  // Escape or Close on an OK-only box
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Pixels to horizontal dialog units, four to a base width, rounded up so nothing gets narrower
// than measured. With a base of 8, 101 pixels are 50.5 units and become 51. The max keeps a zero
// base from dividing by zero.
int DluX(int px, SIZE base) {
  return (px * 4 + base.cx - 1) / std::max<LONG>(base.cx, 1);
}
int DluY(int px, SIZE base) {
  return (px * 8 + base.cy - 1) / std::max<LONG>(base.cy, 1);
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = caption ? caption : "Error";
  const SIZE base = platform::dialogs::TemplateBaseUnits(t);
  const std::string body = text ? text : "";

  Box box;
  box.type = type;
  platform::icons::RegisterStandardIcons();
  if (LPCSTR name = IconName(type)) box.icon = LoadIcon(HINSTANCE(), name);
  const std::vector<ButtonSpec> specs = ButtonsOf(type);
  // Bits 8 to 11 hold the default button's index, so MB_DEFBUTTON2 (0x0100) gives 1, the second
  // button. An index past the end, such as 2 in a Yes/No box, falls back to the first.
  const UINT defIndex = (type & 0x0F00) >> 8;
  box.defaultButton = specs[defIndex < specs.size() ? defIndex : 0].id;

  // Measure in pixels with the box's font, then lay out in dialog units.
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const SIZE scr = platform::ScreenSize();
  // Text wraps at five eighths of the screen width, 400 pixels on a 640 pixel screen, but at no
  // less than 120. DT_CALCRECT then replaces the limit with the size the text really takes.
  RECT tr{0, 0, std::max(120, static_cast<int>(scr.cx * 5 / 8)), 0};
  // An empty text is measured as a space, which keeps the row one line high. DT_NOPREFIX matches
  // the SS_NOPREFIX of the static below; otherwise an ampersand would be measured one way and
  // drawn another.
  DrawText(dc, body.empty() ? " " : body.c_str(), -1, &tr,
           DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int buttonW = 0;
  for (const ButtonSpec& b : specs) {
    RECT br{0, 0, 0, 0};
    DrawText(dc, b.text, -1, &br, DT_CALCRECT | DT_SINGLELINE);
    // All buttons get the width of the widest label plus a margin of one base width on each side.
    buttonW = std::max<int>(buttonW, br.right + 2 * base.cx);
  }
  SelectObject(dc, old);
  DeleteDC(dc);

  const int iconW = box.icon ? GetSystemMetrics(SM_CXICON) : 0,
            iconH = box.icon ? GetSystemMetrics(SM_CYICON) : 0;
  const int mx = base.cx * 2, my = base.cy * 3 / 4 + 4;
  const int textW = tr.right, textH = tr.bottom;
  const int textX = mx + (iconW ? iconW + mx : 0);
  const int top = my;
  const int rowH = std::max(textH, iconH);
  buttonW = std::max(buttonW, base.cx * 10);
  const int buttonH = base.cy * 14 / 8, gap = base.cx * 3 / 2;
  const int buttonsW =
      static_cast<int>(specs.size()) * buttonW + (static_cast<int>(specs.size()) - 1) * gap;
  // Either row may be the wider one: a short text with three buttons is sized by the buttons.
  const int clientW = std::max(textX + textW + mx, buttonsW + 2 * mx);
  const int buttonsY = top + rowH + my;
  const int clientH = buttonsY + buttonH + my;

  t.cx = DluX(clientW, base);
  t.cy = DluY(clientH, base);
  if (box.icon)
    t.items.push_back({WC_STATIC, kIconId, "", DluX(mx, base), DluY(top + (rowH - iconH) / 2, base),
                       DluX(iconW, base), DluY(iconH, base), WS_VISIBLE | SS_ICON, 0});
  // Narrower than measured, the static would break lines at other places and cut off the last one,
  // so the width gets two pixels to spare.
  t.items.push_back({WC_STATIC, kTextId, body, DluX(textX, base),
                     DluY(top + (rowH - textH) / 2, base), DluX(textW + 2, base), DluY(textH, base),
                     WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
  int x = (clientW - buttonsW) / 2;
  for (const ButtonSpec& b : specs) {
    // The same id gets the focus in BoxProc, so the default look and the initial focus agree.
    const DWORD kind = b.id == box.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.items.push_back({WC_BUTTON, b.id, b.text, DluX(x, base), DluY(buttonsY, base),
                       DluX(buttonW, base), DluY(buttonH, base), WS_VISIBLE | WS_TABSTOP | kind,
                       0});
    box.buttons.push_back(b.id);
    x += buttonW + gap;
  }

  // The owner is the top-level window of the one given.
  HWND top_ = owner;
  while (top_ && (GetWindowLong(top_, GWL_STYLE) & WS_CHILD)) top_ = GetParent(top_);
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  // Has to come before the dialog runs, since BoxProc finds the box through this list. The pointer
  // stays good because the call below returns only when the dialog has ended.
  Boxes().push_back(&box);
  const INT_PTR r =
      DialogBoxIndirectParam(HINSTANCE(), t, top_, &BoxProc, reinterpret_cast<LPARAM>(&box));
  Boxes().erase(std::find(Boxes().begin(), Boxes().end(), &box));
  // A negative result means the dialog could not be run; callers see it as 0, which is no button's
  // id.
  return r < 0 ? 0 : static_cast<int>(r);
}

// Searches from the back, so nested boxes give the innermost. IsWindow passes over a box whose
// window does not exist yet or is already gone.
HWND platform::msgbox::Current() {
  for (auto it = Boxes().rbegin(); it != Boxes().rend(); ++it)
    if (IsWindow((*it)->dlg)) return (*it)->dlg;
  return HWND();
}
