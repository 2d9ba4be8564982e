// The class library in one include.
#pragma once

#include "platform/afx/app.h"
#include "platform/afx/dialog.h"
#include "platform/afx/gdiobj.h"
#include "platform/afx/help.h"
#include "platform/afx/values.h"
#include "platform/afx/wnd.h"
#include "platform/api.h"
