// What the fuzz targets share: the check of a property that must hold, and
// the WIN.INI a target writes its inputs to.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzzkit {

// A property that does not hold ends the run, and the fuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

namespace detail {
inline std::string g_scratchDir;
inline std::string g_scratchPath;
inline void RemoveScratch() {
  ::unlink(g_scratchPath.c_str());
  ::rmdir(g_scratchDir.c_str());
}
}  // namespace detail

// Makes the folder /tmp/kv-fuzz-<name>-XXXXXX, removed when the fuzzer ends,
// and names its win.ini in KV_WININI, once per process; the file's path.
// Aborts when no folder can be made.
inline std::string UseScratchWinIni(const char* name) {
  std::string dir = std::string("/tmp/kv-fuzz-") + name + "-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) std::abort();
  detail::g_scratchDir = dir;
  detail::g_scratchPath = dir + "/win.ini";
  std::atexit(detail::RemoveScratch);
  ::setenv("KV_WININI", detail::g_scratchPath.c_str(), 1);
  return detail::g_scratchPath;
}

}  // namespace fuzzkit
