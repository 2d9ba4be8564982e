#include "platform/host/atspi/dbus_api.h"

#include <dlfcn.h>

namespace platform::atspi {

namespace {

bool Load(DBusApi* api, std::string* why) {
  void* lib = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    *why = std::string("libdbus is not installed: ") + dlerror();
    return false;
  }
  bool all = true;
#define KV_DBUS_LOAD(name)                                                      \
  api->name = reinterpret_cast<decltype(api->name)>(dlsym(lib, "dbus_" #name)); \
  if (!api->name && all) {                                                      \
    *why = "the installed libdbus is too old: it has no dbus_" #name;           \
    all = false;                                                                \
  }
  KV_DBUS_FUNCTIONS(KV_DBUS_LOAD)
#undef KV_DBUS_LOAD
  // Never closed: its exit handlers may run in it until the end.
  return all;
}

}  // namespace

const DBusApi* LoadDBus(std::string* error) {
  static std::string why;
  static DBusApi api;
  static const bool loaded = Load(&api, &why);
  if (!loaded) {
    if (error) *error = why;
    return nullptr;
  }
  return &api;
}

}  // namespace platform::atspi
