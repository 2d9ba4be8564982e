// The libdbus functions the accessibility bridge calls, taken from the
// library when the bridge starts: a program that no screen reader asks for
// never loads it.
#pragma once

#include <dbus/dbus.h>

#include <string>

namespace platform::atspi {

#define KV_DBUS_FUNCTIONS(X)              \
  X(bus_set_unique_name)                  \
  X(bus_get_unique_name)                  \
  X(connection_close)                     \
  X(connection_dispatch)                  \
  X(connection_flush)                     \
  X(connection_get_dispatch_status)       \
  X(connection_get_is_connected)          \
  X(connection_get_unix_fd)               \
  X(connection_has_messages_to_send)      \
  X(connection_open_private)              \
  X(connection_read_write)                \
  X(connection_register_fallback)         \
  X(connection_send)                      \
  X(connection_send_with_reply_and_block) \
  X(connection_set_exit_on_disconnect)    \
  X(connection_unref)                     \
  X(error_free)                           \
  X(error_init)                           \
  X(error_is_set)                         \
  X(message_get_interface)                \
  X(message_get_member)                   \
  X(message_get_no_reply)                 \
  X(message_get_path)                     \
  X(message_get_signature)                \
  X(message_get_type)                     \
  X(message_iter_append_basic)            \
  X(message_iter_close_container)         \
  X(message_iter_get_arg_type)            \
  X(message_iter_get_basic)               \
  X(message_iter_init)                    \
  X(message_iter_init_append)             \
  X(message_iter_next)                    \
  X(message_iter_open_container)          \
  X(message_iter_recurse)                 \
  X(message_new_error)                    \
  X(message_new_method_call)              \
  X(message_new_method_return)            \
  X(message_new_signal)                   \
  X(message_set_auto_start)               \
  X(message_unref)

struct DBusApi {
#define KV_DBUS_MEMBER(name) decltype(&::dbus_##name) name = nullptr;
  KV_DBUS_FUNCTIONS(KV_DBUS_MEMBER)
#undef KV_DBUS_MEMBER
};

// Loads libdbus the first time it is asked; null, with the reason in *error,
// when it is not there or lacks a function.
const DBusApi* LoadDBus(std::string* error);

}  // namespace platform::atspi
