// Dialog templates as C++ data, the resource registry for them, and the
// dialog manager: creation (modeless and modal), DefDlgProc, IsDialogMessage
// and the dialog-item helpers.
//
// Modal loop for other subsystems (the message box uses it):
//   - DialogBoxIndirectParam(instance, tmpl, owner, proc, param) builds a
//     dialog from a template, disables the owner, runs a nested message loop
//     (IsDialogMessage first, then translate and dispatch) until EndDialog,
//     re-enables the owner, destroys the dialog and returns EndDialog's
//     result (-1 if the dialog could not be made or input ran out).
//   - RunModalLoop(dialog, owner) runs that loop for a dialog window that
//     already exists (made by CreateDialog*); it does not destroy it.
//   - EndDialog(dialog, result) may be called from any handler; the loop
//     ends after the current message. On a modeless dialog it only hides it.
// A WM_QUIT that arrives during the loop ends it and is posted again, so the
// outer loop ends too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/types.h"
#include "platform/win/winapi.h"

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using INT_PTR = std::intptr_t;

// A resource name: an integer id or a string.
struct ResourceName {
  UINT id = 0;
  std::string name;
  ResourceName() = default;
  ResourceName(int i) : id(static_cast<UINT>(i)) {}
  ResourceName(const char* s) : name(s ? s : "") {}
  ResourceName(std::string s) : name(std::move(s)) {}
  bool empty() const { return id == 0 && name.empty(); }
  // As the API takes it (MAKEINTRESOURCE for an id); null when empty.
  LPCSTR get() const {
    return name.empty() ? (id ? MAKEINTRESOURCE(static_cast<int>(id)) : nullptr) : name.c_str();
  }
};

// One control of a template: positions and sizes in dialog units.
struct DialogItemTemplate {
  std::string className;  // "EDIT", "BUTTON", "STATIC" or any registered class
  int id = 0;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;  // WS_CHILD is added
  DWORD exStyle = 0;
};

struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; x, y place the client area
  ResourceName menu;                 // loaded and set on the dialog when not empty
  std::string className;             // empty: the standard dialog class
  std::string caption;
  std::string faceName;  // used with DS_SETFONT
  int pointSize = 8;
  std::vector<DialogItemTemplate> items;  // template order is tab order
};

// DWL_* offsets of the dialog's window data (GetWindowLong/SetWindowLong on
// a dialog): the answer of the last message, the dialog procedure and the
// program's own value.
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;

// ---- Resources ---------------------------------------------------------------
// Registers a dialog template under a name (MAKEINTRESOURCE(id) or a string).
void RegisterDialogTemplate(LPCSTR name, DialogTemplate tmpl);
// The template registered under that name, or null.
const DialogTemplate* FindDialogTemplate(LPCSTR name);

// ---- Creation ------------------------------------------------------------------
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& tmpl, HWND parent,
                               DLGPROC proc, LPARAM param);
INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner,
                               DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);

// ---- The dialog manager ---------------------------------------------------------
// Default processing of a dialog window (the class procedure of dialogs).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the keyboard interface of the dialog for a message taken from the
// queue: Tab and Shift+Tab over WS_TABSTOP controls, arrows within a group,
// Enter (the focused push button, else the default button, else IDOK),
// Escape (IDCANCEL). Dispatches the other messages meant for the dialog.
// FALSE when the message is not for the dialog or one of its controls.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// Dialog units to pixels with the dialog's base units.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Base units of the system font (the classic GetDialogBaseUnits): cx low, cy high.
LONG GetDialogBaseUnits();

namespace platform::dialogs {
// Creation with a hook: `onWindow` runs right after the dialog window exists
// and before its font, controls and WM_INITDIALOG (the class library binds
// its CDialog there). Null on failure.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& tmpl, HWND parent, DLGPROC proc,
                        LPARAM param, const std::function<void(HWND)>& onWindow);
// The nested modal loop described at the top of this file.
INT_PTR RunModalLoop(HWND dialog, HWND owner);
// Whether hwnd is a dialog made by the dialog manager.
bool IsDialog(HWND hwnd);
// Called by the predefined controls when they take the focus: inside a
// dialog the focused push button, else the default one, shows as default.
void ControlFocused(HWND control);
// The base units the dialog was laid out with (pixels per 4 x 8 dialog units).
SIZE BaseUnits(HWND dialog);
// Base units of a template's font (what the dialog would be laid out with).
SIZE TemplateBaseUnits(const DialogTemplate& tmpl);
// The message filter a program or test without its own loop can install
// (platform::SetMessageFilter): runs IsDialogMessage for the dialog that the
// message's window belongs to.
bool DialogMessageFilter(MSG* msg);
}  // namespace platform::dialogs
