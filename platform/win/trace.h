// Message tracing (KV_TRACE=messages): each message sent or posted, one line
// on stderr (or a sink), indented as sends nest, with the result of a send.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "platform/win/winapi.h"

namespace platform::trace {

// The single test the queue makes while tracing is off.
extern bool g_messages;

// `filter`: empty for everything, else names separated by commas, each a
// window class or a message name ("KVCalendar,WM_SETTEXT"), any case.
void SetMessages(bool on, std::string_view filter = {});
// Where the lines go (one call per line, without the newline); null: stderr.
void SetSink(std::function<void(const std::string&)> sink);

// The name of a message: "WM_PAINT", "WM_USER+110", else "0x0123".
std::string MessageName(UINT message);

// Hooks for the queue. Sent returns whether Returned must follow.
bool Sent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void Returned(LRESULT result);
void Posted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::trace
