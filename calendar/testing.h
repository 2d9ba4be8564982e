// Seams of the calendar for tests: in the tree's test library
// kv::calendar_testing, never in the package.
#pragma once

namespace calendar::testing {

// The next `count` allocations of a calendar object by the "KVCalendar"
// class procedure fail, as if memory had run out. The library replaces the
// program's nothrow operator new, which only that allocation uses, with one
// that fails while a count is armed.
void FailAllocations(int count);

}  // namespace calendar::testing
