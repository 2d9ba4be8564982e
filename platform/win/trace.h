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
// With `shortIds`, windows and pointers show as w1, w2, p1 ... numbered in
// the order the trace first meets them, so two runs of the same input give
// the same lines; without, windows show as their handles' values.
void SetMessages(bool on, std::string_view filter = {}, bool shortIds = false);
// The names of `filter` that are neither a message nor a window class the
// trace knows (registered below or with RegisterClass), joined by " or ";
// empty when every name is known.
std::string UnknownFilterNames(std::string_view filter);

// What a message parameter holds, for the trace to show it.
enum class Param { Value, Window, Pointer };
// Names a message for the trace, as a control that defines it does in its
// own file. `className` null: the name holds for every window (a control's
// notification to its owner); else only for windows of that class (EM_*
// for "Edit"), since classes reuse the numbers from WM_USER on.
void RegisterMessage(UINT message, const char* name, const char* className = nullptr,
                     Param wParam = Param::Value, Param lParam = Param::Value);
// A window class name the filter may give before the class is registered.
void RegisterClassName(const char* className);
// Where the lines go (one call per line, without the newline); null: stderr.
void SetSink(std::function<void(const std::string&)> sink);

// The name of a message: "WM_PAINT", "CALM_DATECHANGED", "WM_USER+1" for one
// no one named, else "0x0123". With a class, its own names count too.
std::string MessageName(UINT message, std::string_view className = {});

// Hooks for the queue. Sent returns whether Returned must follow.
bool Sent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void Returned(LRESULT result);
void Posted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::trace
