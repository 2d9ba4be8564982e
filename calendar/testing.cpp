#include "calendar/testing.h"

#include <cstdlib>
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
  return std::malloc(size != 0 ? size : 1);
}
