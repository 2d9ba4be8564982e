// A WIN.INI written for one test: a file in a fresh temporary folder that
// KV_WININI names while the object lives; the previous value comes back after.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class ScopedWinIni {
 public:
  explicit ScopedWinIni(std::string_view contents) {
    // mkdtemp overwrites the X's in place, so the template must be a mutable string and dir_ is
    // taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-winini-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = (dir_ / "win.ini").string();
    Write(contents);
    // The old value is copied before setenv runs, since that call may invalidate the pointer from
    // getenv.
    if (const char* old = ::getenv("KV_WININI")) previous_ = old;
    ::setenv("KV_WININI", path_.c_str(), 1);
  }
  ~ScopedWinIni() {
    // An empty optional means the variable was not set at all, so it is removed again, not left as
    // an empty string.
    if (previous_)
      ::setenv("KV_WININI", previous_->c_str(), 1);
    else
      ::unsetenv("KV_WININI");
    // With an error_code, file errors do not throw; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedWinIni(const ScopedWinIni&) = delete;
  ScopedWinIni& operator=(const ScopedWinIni&) = delete;

  void Write(std::string_view contents) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  const std::string& path() const { return path_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  std::optional<std::string> previous_;
};
