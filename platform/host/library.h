// Libraries a display host loads when it first needs them, so that a headless
// run, the tests and the tour never map them: one way to open one, bind its
// functions and remember the outcome for the run.
#pragma once

#include <dlfcn.h>

#include <string>

namespace platform::host {

// Opens the library by the name its package installs for programs, bound
// lazily as a linked library would be. Never closed: its threads and exit
// handlers may run in it until the end. Null, with *why, when it is missing.
inline void* OpenLibrary(const char* soname, const char* what, std::string* why) {
  void* lib = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) *why = std::string(what) + " is not installed: " + dlerror();
  return lib;
}

// Binds *fn to `symbol`; the first one missing is the one *why names.
template <class F>
bool Bind(void* lib, F*& fn, const char* symbol, const char* what, std::string* why) {
  fn = reinterpret_cast<F*>(dlsym(lib, symbol));
  if (!fn && why->empty())
    *why = std::string("the installed ") + what + " is too old: it has no " + symbol;
  return fn != nullptr;
}

// The table `load` fills, loaded the first time it is asked for and kept for
// the run; null, with the reason in *error, when it could not be loaded.
template <class Api>
const Api* LoadOnce(bool (*load)(Api*, std::string*), std::string* error) {
  static std::string why;
  static Api api;
  static const bool loaded = load(&api, &why);
  if (!loaded) {
    if (error) *error = why;
    return nullptr;
  }
  return &api;
}

}  // namespace platform::host
