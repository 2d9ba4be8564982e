/*
 * Binds libdbus's functions into one table, which callers share by pointer.
 */
#include "platform/host/atspi/dbus_api.h"

#include "platform/host/library.h"

namespace platform::atspi {

namespace {

bool Load(DBusApi* api, std::string* why) {
  void* lib = host::OpenLibrary("libdbus-1.so.3", "libdbus", why);
  if (!lib) return false;
  bool all = true;
// The bind stands left of `&& all`, so one failure doesn't skip the later names.
#define KV_DBUS_LOAD(name) all = host::Bind(lib, api->name, "dbus_" #name, "libdbus", why) && all;
  KV_DBUS_FUNCTIONS(KV_DBUS_LOAD)
#undef KV_DBUS_LOAD
  return all;
}

}  // namespace

const DBusApi* LoadDBus(std::string* error) {
  return host::LoadOnce(&Load, error);
}

}  // namespace platform::atspi
