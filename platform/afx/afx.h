// The class library in one include.
#pragma once

#include "platform/afx/app.h"
#include "platform/afx/types.h"
#include "platform/afx/wnd.h"
#include "platform/api.h"

#if __has_include("platform/afx/gdiobj.h")
#include "platform/afx/gdiobj.h"
#endif
#if __has_include("platform/afx/dialog.h")
#include "platform/afx/dialog.h"
#endif
#if __has_include("platform/afx/controls.h")
#include "platform/afx/controls.h"
#endif
