/*
 * Builds dialog windows from templates, runs them modally or modelessly, and supplies the keyboard
 * handling and default answers that make them act as dialogs. Each dialog's state is a DialogData
 * record attached to its window, and a window without one is not treated as a dialog.
 * CreateFromTemplate makes the window, its record and its controls, then sends WM_INITDIALOG, sets
 * the focus and shows the result. Messages reach the program's procedure through DefDlgProc and
 * fall to DefaultProcessing if it declines them. For a modal dialog, RunModalLoop pumps messages
 * until EndDialog sets a flag in state they share. Sent messages can destroy the dialog, hence the
 * repeated IsWindow checks.
 */
#include "platform/controls/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"
#include "platform/win/system.h"
#include "platform/win/winapi.h"
#include "platform/win/window_data.h"

namespace {

// The outcome of a dialog, held by shared pointer so that RunModalLoop can still read it after the
// window and its DialogData are gone.
struct ModalState {
  bool ended = false;
  INT_PTR result = 0;
  HWND owner;  // re-enabled when the dialog ends
  // True only while the loop's disabling of the owner is still to be undone; whoever undoes it
  // clears this.
  bool reenableOwner = false;
};

struct DialogData {
  DLGPROC proc = nullptr;
  HFONT font;
  bool ownsFont = false;
  // Pixel size of the base units: a horizontal dialog unit is a quarter of cx, a vertical one an
  // eighth of cy.
  SIZE base{};
  // May name a window that has since been destroyed or disabled; RestoreFocus checks it before
  // use.
  HWND focusSave;
  UINT defId = IDOK;
  // Exists from creation, so EndDialog can already record a result during WM_INITDIALOG, before
  // any loop runs.
  std::shared_ptr<ModalState> modal = std::make_shared<ModalState>();

  DialogData() = default;
  // A copy would delete the same font twice.
  DialogData(const DialogData&) = delete;
  DialogData& operator=(const DialogData&) = delete;
  ~DialogData() {
    if (ownsFont && font) DeleteObject(font);
  }
};

platform::win::WindowSlot<DialogData> g_dialogs;

// The pointer dies with the record at WM_NCDESTROY, so look it up again after sending a message
// that could destroy the dialog.
DialogData* Find(HWND hwnd) {
  return g_dialogs.Get(hwnd);
}

// The template's font goes with the data.
void DropData(HWND hwnd) {
  g_dialogs.Erase(hwnd);
}

DWORD StyleOf(HWND h) {
  return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

// Rounds halves away from zero, using a 64-bit product: 5 * 6 / 4 gives (30 + 2) / 4 = 8, and -5 *
// 6 / 4 gives -8. The divisor must be positive.
int MulDivRound(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

SIZE BaseUnitsOf(HFONT font) {
  const HDC dc = CreateCompatibleDC(HDC{});
  const HFONT old = SelectObject(dc, font ? font : HFONT(GetStockObject(SYSTEM_FONT)));
  SIZE base = platform::gdi::DialogBaseUnits(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Without a fallback, zero units would collapse every control to nothing.
  if (base.cx <= 0) base.cx = 8;
  if (base.cy <= 0) base.cy = 16;
  return base;
}

HFONT CreateTemplateFont(const DialogTemplate& t) {
  // A null result means the system font sets the units and the controls are sent no WM_SETFONT.
  // Otherwise the caller owns the font.
  if (!(t.style & DS_SETFONT) || t.faceName.empty()) return HFONT{};
  // Regular weight: the bold strike of the substitute face is wider than the
  // classic one was, and dialog units from it would stretch every layout
  // (the demo's calendar would stand far from the column it was placed by).
  return CreateFont(-MulDivRound(t.pointSize, platform::gdi::kScreenDpi, 72), 0, 0, 0, FW_NORMAL, 0,
                    0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    VARIABLE_PITCH | FF_SWISS, t.faceName.c_str());
}

// The direct child of dialog that contains hwnd (or hwnd itself).
HWND ChildOf(HWND dialog, HWND hwnd) {
  // Climbs from a nested window, such as the edit inside a combo box, to the control that the
  // dialog itself holds. Reaching a window that is not a child means hwnd lies outside the dialog.
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(StyleOf(hwnd) & WS_CHILD)) return HWND{};
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

// A snapshot in Z order, which is also the tab order. Callers can send messages while they walk
// it, though a handle in it may have died by then.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

// Visible by its own style (the dialog itself may still be hidden) and enabled.
bool Usable(HWND h) {
  const DWORD s = StyleOf(h);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

UINT CodeOf(HWND h) {
  return static_cast<UINT>(SendMessage(h, WM_GETDLGCODE, 0, 0));
}

// The push button with the focus shows as the default one; with the focus
// elsewhere the dialog's default button does.
void ShowDefaultFor(HWND dialog, HWND focus) {
  const DialogData* d = Find(dialog);
  if (!d) return;
  const UINT focusCode = focus ? CodeOf(focus) : 0;
  const bool pushFocus = (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
  const HWND wantDef = pushFocus ? focus : GetDlgItem(dialog, static_cast<int>(d->defId));
  // Other default buttons are demoted before the wanted one is promoted, so two never show as
  // default at once. defId stays as it is, which lets the dialog's own default return when the
  // focus leaves the push buttons.
  for (HWND h : Children(dialog)) {
    const UINT code = CodeOf(h);
    if ((code & DLGC_DEFPUSHBUTTON) && h != wantDef)
      SendMessage(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (wantDef && (CodeOf(wantDef) & DLGC_UNDEFPUSHBUTTON))
    SendMessage(wantDef, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Selects all of an edit box before it takes the focus, as the dialog
// manager does; a subclass that selects on WM_SETFOCUS has the last word.
void DlgSetFocus(HWND dialog, HWND ctl) {
  if (!ctl) return;
  if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, -1));
  // The control's handlers ran during the two messages above and may have destroyed it.
  if (!IsWindow(ctl)) return;
  if (DialogData* d = Find(dialog)) d->focusSave = ctl;
  SetFocus(ctl);
}

void RestoreFocus(HWND dialog) {
  DialogData* d = Find(dialog);
  // The saved control is used only if it still exists, belongs to this dialog and can take input;
  // otherwise the first tab stop is taken.
  HWND target = d && IsWindow(d->focusSave) && IsChild(dialog, d->focusSave) && Usable(d->focusSave)
                    ? d->focusSave
                    : GetNextDlgTabItem(dialog, HWND{}, FALSE);
  if (target) DlgSetFocus(dialog, target);
}

void SaveFocus(HWND dialog) {
  const HWND f = GetFocus();
  // With the focus outside the dialog, the control saved earlier is kept.
  if (f && IsChild(dialog, f))
    if (DialogData* d = Find(dialog)) d->focusSave = f;
}

HBRUSH DialogBrush(HWND dialog, HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // The dialog asks itself, so the program's procedure can colour the background by answering
  // WM_CTLCOLOR.
  const LRESULT r = SendMessage(dialog, WM_CTLCOLOR, static_cast<WPARAM>(dc.value),
                                MAKE_CTLCOLOR_LPARAM(dialog, CTLCOLOR_DLG));
  HBRUSH b(static_cast<std::uint32_t>(r));
  if (!b || GetObjectType(b) != OBJ_BRUSH) b = GetSysColorBrush(COLOR_WINDOW);
  return b;
}

void SetDefaultButton(HWND dialog, UINT id) {
  DialogData* d = Find(dialog);
  if (!d) return;
  const UINT old = d->defId;
  d->defId = id;
  // Only a button that currently shows as default is demoted, so other controls that happen to
  // carry the old id keep their style.
  if (old != id)
    if (HWND b = GetDlgItem(dialog, static_cast<int>(old)))
      if (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
        SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND b = GetDlgItem(dialog, static_cast<int>(id)))
    if (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
      SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT DefaultProcessing(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Reached when the dialog has no procedure: DefDlgProc returns a procedure's own answer to
      // this message, even FALSE.
      return TRUE;
    case WM_ERASEBKGND: {
      const HDC dc(static_cast<std::uint32_t>(wParam));
      RECT rc;
      GetClientRect(dialog, &rc);
      FillRect(dc, &rc, DialogBrush(dialog, dc));
      return 1;
    }
    case WM_SETFOCUS:
      RestoreFocus(dialog);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Remembers the control, so that the next activation can put the focus back on it.
        SaveFocus(dialog);
      } else if (!HIWORD(wParam)) {
        const HWND f = GetFocus();
        // The high word is nonzero for a minimized window, which gets no focus. A focus already
        // inside the dialog is left alone.
        if (!f || !IsChild(dialog, f)) RestoreFocus(dialog);
      }
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dialog);
      return ::DefWindowProc(dialog, msg, wParam, lParam);
    case WM_CLOSE: {
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing is turned into a click on Cancel, so a disabled Cancel button blocks it. Without
      // such a button the command still goes out, with a null handle. Nothing is destroyed here;
      // that is up to the procedure.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  static_cast<LPARAM>(cancel.value));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word in lParam means wParam is the window to focus; otherwise wParam is a
      // direction, nonzero for backwards.
      HWND target = LOWORD(static_cast<std::uintptr_t>(lParam))
                        ? HWND(static_cast<std::uint32_t>(wParam))
                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target && IsChild(dialog, target)) DlgSetFocus(dialog, target);
      return 0;
    }
    case DM_GETDEFID: {
      const DialogData* d = Find(dialog);
      // The high word marks the answer as valid: id 1 gives 0x534B0001. IsDialogMessage tests that
      // mark before it trusts the id.
      return d ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->defId), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID:
      SetDefaultButton(dialog, static_cast<UINT>(wParam));
      return TRUE;
    case WM_SETFONT:
      if (DialogData* d = Find(dialog)) d->font = HFONT(static_cast<std::uint32_t>(wParam));
      return 0;
    case WM_GETFONT: {
      const DialogData* d = Find(dialog);
      return d ? static_cast<LRESULT>(d->font.value) : 0;
    }
    case WM_NCDESTROY: {
      // This is the last message a window gets, so the procedure has seen the rest of the teardown
      // before its record goes.
      DropData(dialog);
      return ::DefWindowProc(dialog, msg, wParam, lParam);
    }
    default:
      return ::DefWindowProc(dialog, msg, wParam, lParam);
  }
}

// Messages whose answer is the dialog procedure's own return value.
bool AnswersDirectly(UINT msg) {
  return msg == WM_INITDIALOG || msg == WM_CTLCOLOR || msg == WM_COMPAREITEM ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON;
}

// The control whose text marks `ch` with "&" (case-insensitive), looking
// from the one after `from` round to `from` itself.
HWND FindMnemonic(HWND dialog, HWND from, unsigned char ch) {
  const std::vector<HWND> kids = Children(dialog);
  const int n = static_cast<int>(kids.size());
  const auto it = std::find(kids.begin(), kids.end(), from);
  // Starting at -1 makes the first step land on index 0. With four children and `from` at 2, the
  // order is 3, 0, 1, 2.
  const int start = it == kids.end() ? -1 : static_cast<int>(it - kids.begin());
  const int want = std::toupper(ch);
  for (int step = 1; step <= n; ++step) {
    const HWND h = kids[static_cast<std::size_t>((start + step) % n)];
    if (!Usable(h)) continue;
    // Only labels and buttons carry mnemonics; an edit's text is the user's.
    const auto code = static_cast<UINT>(SendMessage(h, WM_GETDLGCODE, 0, 0));
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    if ((code & DLGC_STATIC) && (StyleOf(h) & SS_NOPREFIX)) continue;
    char text[256] = {};
    GetWindowText(h, text, sizeof text);
    for (const char* p = text; *p; ++p) {
      if (*p != '&') continue;
      // A doubled "&" is a literal ampersand. In "Save && E&xit" the pair is skipped and the
      // mnemonic is x.
      if (p[1] == '&') {
        ++p;
        continue;
      }
      if (p[1] && std::toupper(static_cast<unsigned char>(p[1])) == want) return h;
      // Only the first single "&" in a text counts.
      break;
    }
  }
  return HWND{};
}

// A mnemonic chooses its control: a button is clicked, a label hands the
// focus to the next tab stop after it.
void ChooseMnemonic(HWND dialog, HWND ctl) {
  const auto code = static_cast<UINT>(SendMessage(ctl, WM_GETDLGCODE, 0, 0));
  if (code & DLGC_STATIC) {
    if (HWND next = GetNextDlgTabItem(dialog, ctl, FALSE)) DlgSetFocus(dialog, next);
    return;
  }
  DlgSetFocus(dialog, ctl);
  // Clicks only if the control survived and really holds the focus, as a focus handler may have
  // moved it. The mouse messages take the button through its ordinary click path.
  if ((code & DLGC_BUTTON) && IsWindow(ctl) && GetFocus() == ctl) {
    SendMessage(ctl, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessage(ctl, WM_LBUTTONUP, 0, 0);
  }
}

// Stops at the first window without WS_CHILD, so an owned popup yields itself and not its owner.
HWND TopLevelOf(HWND h) {
  while (h && (StyleOf(h) & WS_CHILD)) h = GetParent(h);
  return h;
}

}  // namespace

// ---- Resources ---------------------------------------------------------------

void RegisterDialogTemplate(LPCSTR name, DialogTemplate tmpl) {
  platform::RegisterResource("DIALOG", name, std::move(tmpl));
}

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
  const std::any* a = platform::FindResource("DIALOG", name);
  // This form of any_cast gives null if the stored type differs. The template stays owned by the
  // resource table.
  return a ? std::any_cast<DialogTemplate>(a) : nullptr;
}

// ---- Creation ----------------------------------------------------------------

namespace platform::dialogs {

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc,
                        LPARAM param, const std::function<void(HWND)>& onWindow) {
  // The dialog and control classes must exist before any window is created.
  platform::controls::Install();
  const HFONT font = CreateTemplateFont(t);
  const SIZE base = BaseUnitsOf(font);
  // With 8 by 16 base units, 10 units come to 20 pixels in both directions.
  auto px = [&](int v) { return MulDivRound(v, base.cx, 4); };
  auto py = [&](int v) { return MulDivRound(v, base.cy, 8); };

  const bool child = (t.style & WS_CHILD) != 0;
  RECT client{px(t.x), py(t.y), px(t.x) + px(t.cx), py(t.y) + py(t.cy)};
  // A popup's position is relative to the parent's client area and must become screen coordinates.
  // A child's already suits its parent, and DS_ABSALIGN means the screen is meant.
  if (!child && parent && !(t.style & DS_ABSALIGN)) {
    POINT o{0, 0};
    ClientToScreen(parent, &o);
    OffsetRect(&client, o.x, o.y);
  }
  DWORD exStyle = t.exStyle;
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  const LPCSTR cls = t.className.empty() ? WC_DIALOG : t.className.c_str();
  // Created hidden so that neither the resizing nor the arrival of the controls is seen.
  const HWND dlg = CreateWindowEx(exStyle, cls, t.caption.c_str(), t.style & ~WS_VISIBLE,
                                  client.left, client.top, client.right - client.left,
                                  client.bottom - client.top, parent, HMENU{}, instance, nullptr);
  if (!dlg) {
    if (font) DeleteObject(font);
    return HWND{};
  }
  // The record comes after creation, so messages sent while CreateWindowEx runs do not reach proc.
  // From here the record owns the font, and destroying the window frees it.
  DialogData* d = g_dialogs.Set(dlg, std::make_unique<DialogData>());
  d->proc = proc;
  d->font = font;
  d->ownsFont = static_cast<bool>(font);
  d->base = base;
  if (onWindow) onWindow(dlg);
  if (!IsWindow(dlg)) return HWND{};

  // The menu goes in before the frame is measured, because it takes height from the window.
  if (!t.menu.empty() && !child) {
    if (HMENU menu = LoadMenu(instance, t.menu.get())) SetMenu(dlg, menu);
  }
  // The template gives the client area: grow the window by its frame.
  {
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    const int offX = origin.x - wr.left, offY = origin.y - wr.top;
    // A 200-pixel window with a 194-pixel client area has extraW = 6, so a client width of 300
    // needs a window of 306.
    const int extraW = (wr.right - wr.left) - cr.right, extraH = (wr.bottom - wr.top) - cr.bottom;
    SetWindowPos(dlg, HWND{}, client.left - offX, client.top - offY,
                 client.right - client.left + extraW, client.bottom - client.top + extraH,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (font) SendMessage(dlg, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
  if (!IsWindow(dlg)) return HWND{};

  std::vector<HWND> made;
  for (const DialogItemTemplate& item : t.items) {
    const HWND ctl = CreateWindowEx(
        item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
        (item.style | WS_CHILD) & ~WS_POPUP, px(item.x), py(item.y), px(item.cx), py(item.cy), dlg,
        HMENU(static_cast<std::uint32_t>(item.id & 0xFFFF)), instance, nullptr);
    if (!IsWindow(dlg)) return HWND{};
    if (!ctl) {
      // One control that cannot be made fails the whole dialog.
      DestroyWindow(dlg);
      return HWND{};
    }
    // Template order is the Z order and the tab order: first on top.
    SetWindowPos(ctl, made.empty() ? HWND_TOP : made.back(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    made.push_back(ctl);
    if (font) SendMessage(ctl, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
    // The class test is needed because these low style bits mean other things elsewhere: SS_CENTER
    // is also 1.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        lstrcmpi(item.className.c_str(), WC_BUTTON) == 0)
      if (DialogData* dd = Find(dlg)) dd->defId = static_cast<UINT>(item.id);
  }

  const HWND first = GetNextDlgTabItem(dlg, HWND{}, FALSE);
  const LRESULT init = SendMessage(dlg, WM_INITDIALOG, static_cast<WPARAM>(first.value), param);
  if (!IsWindow(dlg)) return HWND{};
  // Nonzero leaves the focus to the dialog manager; zero means the procedure has placed it. The
  // tab stop is looked up anew since the procedure may have disabled or hidden controls.
  if (init) {
    const HWND f = GetNextDlgTabItem(dlg, HWND{}, FALSE);
    if (f) DlgSetFocus(dlg, f);
  }
  if (!IsWindow(dlg)) return HWND{};
  // A dialog that was ended during WM_INITDIALOG stays hidden.
  if ((t.style & WS_VISIBLE) && !Find(dlg)->modal->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  return IsWindow(dlg) ? dlg : HWND{};
}

INT_PTR RunModalLoop(HWND dialog, HWND owner) {
  DialogData* d = Find(dialog);
  if (!d) return -1;
  // Keeps the state alive if the dialog is destroyed inside the loop; d must not be used after
  // that.
  const std::shared_ptr<ModalState> state = d->modal;
  // An owner that was already disabled is left so, which keeps a nested dialog from enabling a
  // window that another one blocks.
  if (owner && IsWindow(owner) && IsWindowEnabled(owner) && !state->ended) {
    EnableWindow(owner, FALSE);
    state->owner = owner;
    state->reenableOwner = true;
  }
  if (!state->ended && !(StyleOf(dialog) & WS_VISIBLE)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  INT_PTR result = -1;
  while (!state->ended && IsWindow(dialog)) {
    MSG m;
    const BOOL r = GetMessage(&m, HWND{}, 0, 0);
    if (r == 0) {
      // WM_QUIT is posted again so that the outer message loop also sees it and ends.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (r == -1) break;  // no input can ever come
    if (!IsDialogMessage(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // The result stays -1 if the loop stopped without EndDialog, by WM_QUIT, a failed GetMessage or
  // a destroyed window.
  if (state->ended) result = state->result;
  // EndDialog has normally done this already; this covers the other ways out of the loop.
  if (state->reenableOwner && IsWindow(state->owner)) EnableWindow(state->owner, TRUE);
  state->reenableOwner = false;
  return result;
}

bool IsDialog(HWND hwnd) {
  return IsWindow(hwnd) && Find(hwnd) != nullptr;
}

void ControlFocused(HWND control) {
  const HWND dialog = GetParent(control);
  // Only a direct child moves the default marking; a control nested in another leaves it
  // unchanged.
  if (IsDialog(dialog) && (StyleOf(control) & WS_CHILD)) ShowDefaultFor(dialog, control);
}

SIZE BaseUnits(HWND dialog) {
  const DialogData* d = Find(dialog);
  return d ? d->base : SIZE{};
}

SIZE TemplateBaseUnits(const DialogTemplate& tmpl) {
  const HFONT font = CreateTemplateFont(tmpl);
  const SIZE base = BaseUnitsOf(font);
  // The font was needed just for measuring, and no record takes ownership of it here.
  if (font) DeleteObject(font);
  return base;
}

bool DialogMessageFilter(MSG* msg) {
  if (!msg) return false;
  // Finds the dialog from the message itself, so a main loop can serve modeless dialogs without
  // keeping their handles.
  const HWND top = TopLevelOf(msg->hwnd);
  return IsDialog(top) && IsDialogMessage(top, msg);
}

}  // namespace platform::dialogs

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(templateName);
  return t ? CreateDialogIndirectParam(instance, *t, parent, proc, param) : HWND{};
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& tmpl, HWND parent,
                               DLGPROC proc, LPARAM param) {
  return platform::dialogs::CreateFromTemplate(instance, tmpl, parent, proc, param, nullptr);
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(templateName);
  return t ? DialogBoxIndirectParam(instance, *t, owner, proc, param) : -1;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner,
                               DLGPROC proc, LPARAM param) {
  DialogTemplate t = tmpl;
  t.style &= ~WS_VISIBLE;  // shown by the loop once the owner is disabled
  const HWND dlg = platform::dialogs::CreateFromTemplate(instance, t, owner, proc, param, nullptr);
  if (!dlg) return -1;
  const INT_PTR result = platform::dialogs::RunModalLoop(dlg, owner);
  // EndDialog merely hides the window; it is destroyed here, once the loop has let go of it.
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = Find(dialog);
  if (!d) return FALSE;
  const std::shared_ptr<ModalState> state = d->modal;
  // Only a flag: the loop sees it after the current message has been handled. A modeless dialog is
  // hidden and still has to be destroyed by its program.
  state->ended = true;
  state->result = result;
  // Give the activation back to the owner before the dialog disappears.
  if (state->reenableOwner && IsWindow(state->owner)) {
    EnableWindow(state->owner, TRUE);
    state->reenableOwner = false;
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// ---- The dialog manager ---------------------------------------------------------

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogData* d = Find(dialog);
  if (d && d->proc) {
    const DLGPROC proc = d->proc;
    // Cleared first so that a value left by an earlier message is not returned for this one.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    const BOOL handled = proc(dialog, msg, wParam, lParam);
    // With the window gone, neither its result slot nor the default processing can be used.
    if (!IsWindow(dialog)) return AnswersDirectly(msg) ? handled : 0;
    if (msg == WM_INITDIALOG) return handled;
    if (handled) {
      // Going through an unsigned 32-bit value keeps a brush handle with its top bit set from
      // being sign-extended.
      if (AnswersDirectly(msg)) return static_cast<LRESULT>(static_cast<std::uint32_t>(handled));
      return GetWindowLong(dialog, DWL_MSGRESULT);
    }
  }
  return DefaultProcessing(dialog, msg, wParam, lParam);
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  // FALSE tells the caller that the message is not for this dialog and must be dispatched by the
  // caller.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const HWND target = msg->hwnd;
    // The focused control says first which keys it wants. Where it claims one, the break below
    // leads to the ordinary dispatch at the end.
    const auto code = static_cast<UINT>(
        SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (!IsWindow(dialog)) return TRUE;
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          if (HWND next =
                  GetNextDlgTabItem(dialog, ChildOf(dialog, target), GetKeyState(VK_SHIFT) < 0))
            DlgSetFocus(dialog, next);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const HWND from = ChildOf(dialog, target);
          const HWND next =
              GetNextDlgGroupItem(dialog, from, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != from) {
            DlgSetFocus(dialog, next);
            // Arrows also select an auto radio button. The style bits alone would not do, since
            // 0x09 is SS_WHITEFRAME in a static control, so the button's dialog code is checked
            // too.
            if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                !SendMessage(next, BM_GETCHECK, 0, 0)) {
              SendMessage(next, WM_LBUTTONDOWN, MK_LBUTTON, 0);
              SendMessage(next, WM_LBUTTONUP, 0, 0);
            }
          }
          return TRUE;
        }
        case VK_RETURN: {
          UINT id;
          HWND button;
          // A focused push button takes Enter itself; elsewhere the dialog's default id is used,
          // or IDOK if the answer lacks the DC_HASDEFID mark.
          if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(target)) {
            id = static_cast<UINT>(GetDlgCtrlID(target));
            button = target;
          } else {
            const auto def = static_cast<std::uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0));
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            button = GetDlgItem(dialog, static_cast<int>(id));
            if (button && !IsWindowEnabled(button)) {
              MessageBeep(0);
              return TRUE;
            }
          }
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED),
                      static_cast<LPARAM>(button.value));
          return TRUE;
        }
        case VK_ESCAPE: {
          const HWND cancel = GetDlgItem(dialog, IDCANCEL);
          if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      static_cast<LPARAM>(cancel.value));
          return TRUE;
        }
        default:
          break;
      }
    }
  }
  if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
    const auto code = static_cast<UINT>(
        SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (!IsWindow(dialog)) return TRUE;
    const auto ch = static_cast<unsigned char>(msg->wParam);
    // A control that wants characters keeps plain ones, but Alt combinations (WM_SYSCHAR) are
    // still tried as mnemonics. Space and control codes are passed on, so space can still press a
    // button.
    const bool wanted = msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
    if (!wanted && ch > ' ') {
      if (HWND ctl = FindMnemonic(dialog, ChildOf(dialog, msg->hwnd), ch)) {
        ChooseMnemonic(dialog, ctl);
        return TRUE;
      }
    }
  }
  // The message is dispatched here, so a caller that gets TRUE must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> kids = Children(dialog);
  const int n = static_cast<int>(kids.size());
  if (n == 0) return HWND{};
  const HWND from = control ? ChildOf(dialog, control) : HWND{};
  // Without a starting control the search begins just outside the list: with four children,
  // forwards visits 0 first and backwards 3.
  int start = previous ? n : -1;
  if (from) {
    const auto it = std::find(kids.begin(), kids.end(), from);
    if (it != kids.end()) start = static_cast<int>(it - kids.begin());
  }
  for (int step = 1; step <= n; ++step) {
    // Adding n keeps the index from going negative: from 0 backwards with n = 4, (-1 % 4 + 4) % 4
    // = 3.
    const int i = ((start + (previous ? -step : step)) % n + n) % n;
    const HWND h = kids[static_cast<std::size_t>(i)];
    if ((StyleOf(h) & WS_TABSTOP) && Usable(h)) return h;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> kids = Children(dialog);
  const HWND from = control ? ChildOf(dialog, control) : HWND{};
  const auto it = std::find(kids.begin(), kids.end(), from);
  if (it == kids.end()) return HWND{};
  const int at = static_cast<int>(it - kids.begin());
  // A group runs from the nearest WS_GROUP at or before the control up to the next one. With
  // WS_GROUP on children 1 and 4 and the control at 3, it is 1 to 3, and the next item after 3 is
  // 1.
  int first = at;
  while (first > 0 && !(StyleOf(kids[static_cast<std::size_t>(first)]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < static_cast<int>(kids.size()) &&
         !(StyleOf(kids[static_cast<std::size_t>(last)]) & WS_GROUP))
    ++last;
  const int n = last - first;
  for (int step = 1; step < n; ++step) {
    const int i = first + (((at - first) + (previous ? -step : step)) % n + n) % n;
    const HWND h = kids[static_cast<std::size_t>(i)];
    if (Usable(h)) return h;
  }
  return from;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  const HWND h = GetDlgItem(dialog, id);
  return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount) {
  const HWND h = GetDlgItem(dialog, id);
  if (!h) {
    if (buffer && maxCount > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(h, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(dialog, id, buf);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char buf[32] = {};
  GetDlgItemText(dialog, id, buf, sizeof buf);
  char* end = nullptr;
  const long long v = std::strtoll(buf, &end, 10);
  // Empty text or trailing characters fail. strtoll clamps an overflowing number to its own
  // limits, which lie outside both ranges, so that fails as well.
  const bool ok =
      end != buf && *end == '\0' &&
      (isSigned ? v >= -2147483648LL && v <= 2147483647LL : v >= 0 && v <= 4294967295LL);
  // A return of 0 is ambiguous, and this flag tells a real zero from a failure. A signed -5 comes
  // back as 4294967291 for the caller to cast.
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(v) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND h = GetDlgItem(dialog, id);
  if (!h) return FALSE;
  SendMessage(h, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  const HWND h = GetDlgItem(dialog, id);
  return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Missing ids are skipped, and a checkId outside the range leaves the whole range unchecked.
  for (int id = firstId; id <= lastId; ++id)
    if (HWND h = GetDlgItem(dialog, id))
      SendMessage(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const DialogData* d = Find(dialog);
  if (!d || !rect) return FALSE;
  // Each edge is rounded by itself, so a width can differ by a pixel from CreateFromTemplate,
  // which converts the width directly. With base.cx = 7, edges 1 and 3 map to 2 and 5, while a
  // width of 2 maps to 4.
  rect->left = MulDivRound(rect->left, d->base.cx, 4);
  rect->right = MulDivRound(rect->right, d->base.cx, 4);
  rect->top = MulDivRound(rect->top, d->base.cy, 8);
  rect->bottom = MulDivRound(rect->bottom, d->base.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // These are the system font's units; for a dialog with a font of its own, MapDialogRect uses the
  // right ones.
  const SIZE s = BaseUnitsOf(HFONT{});
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}
