// The WIN.INI a fuzz target writes its inputs to: win.ini in a scratch
// folder of the target's own, named to the platform by KV_WININI and removed
// when the fuzzer ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzzkit {

namespace detail {
inline std::string g_scratchDir;
inline std::string g_scratchPath;
inline void RemoveScratch() {
  ::unlink(g_scratchPath.c_str());
  ::rmdir(g_scratchDir.c_str());
}
}  // namespace detail

// Makes /tmp/kv-fuzz-<name>-XXXXXX and names its win.ini in KV_WININI, once
// per process; the file's path. Aborts when no folder can be made.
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
