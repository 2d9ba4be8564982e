#include "platform/host/sdl/sdl_api.h"

#include <dlfcn.h>

namespace platform::sdl {

namespace {

bool Load(Api* api, std::string* why) {
  // The library's own name, the one its package installs for programs;
  // bound lazily, as a linked library would be.
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    *why = std::string("SDL2 is not installed: ") + dlerror();
    return false;
  }
  bool all = true;
#define KV_SDL_LOAD(name)                                                      \
  api->name = reinterpret_cast<decltype(api->name)>(dlsym(lib, "SDL_" #name)); \
  if (!api->name && all) {                                                     \
    *why = "the installed SDL2 is too old: it has no SDL_" #name;              \
    all = false;                                                               \
  }
  KV_SDL_FUNCTIONS(KV_SDL_LOAD)
#undef KV_SDL_LOAD
  // Never closed: SDL's threads and exit handlers run in it until the end.
  return all;
}

}  // namespace

const Api* LoadApi(std::string* error) {
  static std::string why;
  static Api api;
  static const bool loaded = Load(&api, &why);
  if (!loaded) {
    if (error) *error = why;
    return nullptr;
  }
  return &api;
}

}  // namespace platform::sdl
