// The classic C API of the platform in one include: types, the window
// system, drawing, profile strings, the ANSI string helpers, the predefined
// controls, menus, the message box and help.
#pragma once

#include "platform/ansi.h"
#include "platform/controls/controls.h"
#include "platform/controls/help.h"
#include "platform/controls/menu.h"
#include "platform/controls/msgbox.h"
#include "platform/gdi/gdi.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "platform/win/system.h"
#include "platform/win/winapi.h"
