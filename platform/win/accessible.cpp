/*
 * Keeps one process-wide event sink and calls it directly, within the notifying call; without one,
 * events are dropped.
 */
#include "platform/win/accessible.h"

namespace {
platform::access::EventSink g_sink = nullptr;
}  // namespace

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  if (g_sink) g_sink(event, hwnd, idObject, idChild);
}

namespace platform::access {
void SetEventSink(EventSink sink) {
  g_sink = sink;
}
bool EventsOn() {
  return g_sink != nullptr;
}
}  // namespace platform::access
