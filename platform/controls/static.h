// The STATIC class: text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE,
// SS_LEFTNOWORDWRAP), filled rectangles and frames (SS_BLACKRECT ...
// SS_WHITEFRAME) and icons (SS_ICON). Statics are transparent to the mouse.
// Text is drawn in the brush and colours the parent answers to WM_CTLCOLOR
// (CTLCOLOR_STATIC), and is repainted whenever it changes.
#pragma once

#include "platform/controls/controls.h"
