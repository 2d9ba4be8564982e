/*
 * Opens the SDL2 library and fills the function table by name.
 */
#include "platform/host/sdl/sdl_api.h"

#include "platform/host/library.h"

namespace platform::sdl {

namespace {

bool Load(Api* api, std::string* why) {
  void* lib = host::OpenLibrary("libSDL2-2.0.so.0", "SDL2", why);
  if (!lib) return false;
  bool all = true;
// Bind comes before && so each name is tried even after one failed.
#define KV_SDL_LOAD(name) all = host::Bind(lib, api->name, "SDL_" #name, "SDL2", why) && all;
  KV_SDL_FUNCTIONS(KV_SDL_LOAD)
#undef KV_SDL_LOAD
  return all;
}

}  // namespace

const Api* LoadApi(std::string* error) {
  return host::LoadOnce(&Load, error);
}

}  // namespace platform::sdl
