// The BUTTON class: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), check
// boxes (BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE), radio
// buttons and group boxes. A press is tracked with the mouse captured: the
// pressed look shows only while the pointer is inside, and the click
// (BN_CLICKED to the parent) comes on the release inside. Space does the
// same from the keyboard.
#pragma once

#include "platform/controls/controls.h"

namespace platform::controls {
// Side of the check box square, pixels; the label starts kCheckTextGap
// pixels after it.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckTextGap = 4;
// The check box square in client coordinates.
RECT CheckBoxRect(HWND hwnd);
}  // namespace platform::controls
