// The classic C API of the platform in one include: types, the window
// system, drawing, profile strings and the ANSI string helpers.
#pragma once

#include "platform/types.h"
#include "platform/win/system.h"
#include "platform/win/winapi.h"

#if __has_include("platform/gdi/gdi.h")
#include "platform/gdi/gdi.h"
#endif
#if __has_include("platform/profile.h")
#include "platform/profile.h"
#endif
#if __has_include("platform/ansi.h")
#include "platform/ansi.h"
#endif
#if __has_include("platform/controls/controls.h")
#include "platform/controls/controls.h"
#endif
#if __has_include("platform/controls/menu.h")
#include "platform/controls/menu.h"
#endif
#if __has_include("platform/controls/msgbox.h")
#include "platform/controls/msgbox.h"
#endif
#if __has_include("platform/help.h")
#include "platform/help.h"
#endif
