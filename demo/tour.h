// The demo's built-in tour: what the program does on the headless screen
// when no display is there (see platform/host/script.h for the steps).
#pragma once

namespace demo {

inline constexpr const char* kTourName = "built-in tour";

inline constexpr const char* kTour = R"(# The demo's tour of its dialog.
screenshot demo-start.png
screenshot demo-dialog.png window
# A month on with the calendar's right arrow (it steps on the release).
click #102 -12 9
wait 50
# The click gave the calendar the keyboard: Page Down is another month.
key pagedown
wait 50
screenshot demo-months.png window
# Pick the day in the middle of the grid.
click #102
wait 50
screenshot demo-picked.png window
# The first date edit: a date typed over its text, read back by a step.
click #112
key home shift+end
type 12/25/96
text #112
type +
text #112
# Its calendar, dropped down from the keyboard, opens on that date.
key f4
wait 50
screenshot demo-dropdown.png
# The day in the middle of its grid, picked: it closes and lands in the edit.
click #focus
wait 50
text #112
# The wheel over the second date edit steps it a day on.
wheel #113 1
text #113
# End through the dialog's own close.
close
)";

}  // namespace demo
