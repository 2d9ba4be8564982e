// The page's accessible face: a hidden copy of the accessible tree
// (platform/a11y/) in the page's DOM, each node an element with its ARIA
// role, name and states laid over the canvas where the node is drawn, the
// program's focus on the matching element, and a polite live region that
// says the calendar's newly selected day and month. Rebuilt while the
// program waits, only after something changed.
#pragma once

namespace platform::web {

// Starts listening to the program's events; the first Update builds the copy.
void StartAriaMirror();
// Brings the copy up to date when an event came since the last time.
void UpdateAriaMirror();

}  // namespace platform::web
