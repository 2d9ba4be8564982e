#include "calendar/testing.h"

#include <new>

#include "calendar/calendar.h"

namespace {
int g_failAllocations = 0;
}  // namespace

namespace calendar::testing {
void FailAllocations(int count) {
  g_failAllocations = count;
}
}  // namespace calendar::testing

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failAllocations > 0 && size == sizeof(CAutoCalendarCtrl)) {
    --g_failAllocations;
    return nullptr;
  }
  // The plain operator new underneath, so that operator delete matches it.
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
