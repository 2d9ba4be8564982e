// Reads random WIN.INI text. Holds: nothing crashes or overruns the buffer,
// the count is within the buffer and matches what was written, a cut value is
// a prefix of the whole value, a listing names each section or key once, and
// the file gives what its text gives. fuzz/profile.dict brings inputs of many
// sections and keys.
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzkit.h"

namespace {

using fuzzkit::Check;

const char* const kSections[] = {"Intl", "INTL", "windows", "", nullptr};
const char* const kKeys[] = {"sDate", "SSHORTDATE", "x", "", nullptr};

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzzkit::UseScratchWinIni("profile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char* section = kSections[data[0] % 5];
  const char* key = kKeys[(data[0] / 5) % 5];
  bool viaFile = (data[0] & 0x80) != 0;
  int bufferSize = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  // Exactly bufferSize bytes, so that ASan sees any overrun.
  std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, '#');
  char* out = bufferSize ? buffer.data() : nullptr;
  int n = platform::GetProfileStringFromText(text, section, key, "dflt", out, bufferSize);
  if (bufferSize == 0) {
    Check(n == 0);
    return 0;
  }
  Check(n >= 0 && n <= bufferSize - 1);
  Check(buffer[static_cast<std::size_t>(n)] == '\0');
  Check(buffer[static_cast<std::size_t>(bufferSize)] == '#');

  std::vector<char> whole(text.size() + 8, '#');
  int m = platform::GetProfileStringFromText(text, section, key, "dflt", whole.data(),
                                             static_cast<int>(whole.size()));
  if (section != nullptr && key != nullptr) {
    Check(std::strlen(buffer.data()) == static_cast<std::size_t>(n));
    Check(n == std::min(m, bufferSize - 1));
    Check(std::memcmp(buffer.data(), whole.data(), static_cast<std::size_t>(n)) == 0);
  } else if (bufferSize == 1) {
    Check(n == 0);
  } else if (n == bufferSize - 2 && m > n) {
    Check(buffer[static_cast<std::size_t>(n) + 1] == '\0');  // a cut list ends in two NULs
  } else {
    Check(n == m && std::memcmp(buffer.data(), whole.data(), static_cast<std::size_t>(n)) == 0);
  }

  if (section == nullptr || key == nullptr) {
    // A listing names each section (or key) once, whatever its spelling.
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(m) && whole[at] != '\0';) {
      names.emplace_back(whole.data() + at);
      at += names.back().size() + 1;
      for (char& c : names.back())
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::sort(names.begin(), names.end());
    Check(std::adjacent_find(names.begin(), names.end()) == names.end());
  }

  if (viaFile) {
    std::FILE* f = std::fopen(g_path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::vector<char> fromFile(static_cast<std::size_t>(bufferSize), '#');
    int k = GetProfileString(section, key, "dflt", fromFile.data(), bufferSize);
    Check(k == n &&
          std::memcmp(fromFile.data(), buffer.data(), static_cast<std::size_t>(n) + 1) == 0);
  }
  return 0;
}
