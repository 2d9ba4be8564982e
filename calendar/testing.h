// Seams of the calendar for tests.
#pragma once

namespace calendar::testing {

// The next `count` allocations of a calendar object by the "KVCalendar"
// class procedure fail, as if memory had run out.
void FailAllocations(int count);

}  // namespace calendar::testing
