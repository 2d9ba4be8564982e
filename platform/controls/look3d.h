// The 3-D look for dialogs: grey faces, sunken edit boxes and check boxes.
// Four calls, made by a program in this order:
//   Look3dRegister(instance)          once at start-up;
//   Look3dSubclassDialog(dialog, mask) for a dialog whose controls exist:
//                                     those controls (of the kinds in the
//                                     mask) get the 3-D look from then on;
//                                     controls made later keep the plain one;
//   Look3dCtlColor(msg, wParam, lParam) from the dialog's WM_CTLCOLOR: the
//                                     brush to answer (it also sets the
//                                     colours of the device context);
//   Look3dUnregister(instance)        once at shut-down.
#pragma once

#include "platform/types.h"
#include "platform/win/winapi.h"

// Kinds of control for the mask of Look3dSubclassDialog.
constexpr WORD LOOK3D_BUTTONS = 0x0001;
constexpr WORD LOOK3D_LISTBOXES = 0x0002;
constexpr WORD LOOK3D_EDITS = 0x0004;
constexpr WORD LOOK3D_COMBOS = 0x0008;
constexpr WORD LOOK3D_STATICTEXTS = 0x0010;
constexpr WORD LOOK3D_STATICFRAMES = 0x0020;
constexpr WORD LOOK3D_ALL = 0xFFFF;

BOOL Look3dRegister(HINSTANCE instance);
BOOL Look3dUnregister(HINSTANCE instance);
// FALSE when not registered or dialog is no window.
BOOL Look3dSubclassDialog(HWND dialog, WORD mask);
// For WM_CTLCOLOR: with the 3-D look on the dialog or the control, the face
// brush (COLOR_BTNFACE) for the dialog, statics and buttons, and the window
// brush for edit boxes, with matching colours set on the DC; otherwise the
// classic default (the window brush and colours). Never null for a
// WM_CTLCOLOR message; null for any other message.
HBRUSH Look3dCtlColor(UINT msg, WPARAM wParam, LPARAM lParam);

namespace platform::look3d {
// True for a dialog or control given the 3-D look.
bool Has3dLook(HWND hwnd);
}  // namespace platform::look3d
