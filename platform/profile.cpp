/*
 * Looks up settings in INI text, or lists its section or key names, and copies the result into a
 * caller's buffer. A lookup picks a path from the environment, reads the whole file into a string
 * and runs one parser over it, which hands each header and setting to a callback that collects
 * names or keeps a value. Nothing is cached between calls. Sections, keys and values stay views
 * into that string until they are copied out, so the string must outlive the scan and the copy.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/ansi.h"

namespace platform {
namespace {

// A longer file is cut here without an error, so settings past this point read as missing.
constexpr std::size_t kMaxFileBytes = 64u << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folding goes byte by byte and never changes the length, so unequal sizes settle the answer at
// once.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiUpper(a[i]) != AnsiUpper(b[i])) return false;
  return true;
}

// Calls f(section, key, value) for each setting that lies in a section, in
// file order, and f(section, "", "") for each section header.
template <class F>
void ForEachSetting(std::string_view text, F&& f) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Unset until the first header, which differs from the empty name that "[]" gives: settings
  // before a header are dropped, those under "[]" are reported.
  std::optional<std::string_view> section;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps over one end character only. CR LF therefore yields an extra empty line, which is
    // skipped below.
    pos = end + 1;
    if (std::size_t nul = line.find('\0'); nul != std::string_view::npos)
      line = line.substr(0, nul);
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      name = Trim(name.substr(0, name.find(']')));
      section = name;
      // Reported with an empty key so that a section without settings still gets listed. Settings
      // never have an empty key, so callbacks can tell the two apart.
      f(name, std::string_view(), std::string_view());
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || !section) continue;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    std::string_view value = Trim(line.substr(eq + 1));
    // Runs after the trim, so blanks inside the quotes survive. The size test keeps a lone quote
    // character as the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    f(*section, key, value);
  }
}

// Needs size of at least 1, which the callers check. With size 4, "hello" becomes "hel" and the
// result is 3.
int CopyString(std::string_view s, LPSTR buffer, int size) {
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Writes names as a list of NUL-ended strings closed by one more NUL.
int CopyList(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t cap = static_cast<std::size_t>(size);
  std::size_t at = 0;
  for (std::string_view name : names) {
    // The 2 is this name's NUL and the one closing the list. With size 8 and names "ab" and
    // "cdef", at is 3 and 3 + 4 + 2 exceeds 8, so "cde" is copied, the last two bytes become NUL
    // and the result is 6.
    if (at + name.size() + 2 > cap) {
      // A name that just filled the buffer leaves no room for even part of the next.
      std::size_t n = cap - 2 > at ? cap - 2 - at : 0;
      std::memcpy(buffer + at, name.data(), n);
      buffer[cap - 2] = '\0';
      buffer[cap - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + at, name.data(), name.size());
    at += name.size();
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  if (at == 0) buffer[1] = '\0';  // an empty list is still double-NUL ended
  // Counts each name's NUL but not the closing one: "ab" alone gives 3.
  return static_cast<int>(at);
}

// Names compared as SameName does, hashed alike: a listing of many
// sections or keys costs one look-up a name, not a pass over those before.
struct NameHash {
  // Folds case before mixing, because names that NameEqual calls equal must hash alike; otherwise
  // "Fonts" and "FONTS" could both be listed.
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AnsiUpper(c))) * 1099511628211ull;
    return h;
  }
};
struct NameEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

// The names in file order, each once (the first spelling).
class DistinctNames {
 public:
  void Add(std::string_view name) {
    if (seen_.insert(name).second) names_.push_back(name);
  }
  const std::vector<std::string_view>& names() const { return names_; }

 private:
  std::vector<std::string_view> names_;
  std::unordered_set<std::string_view, NameHash, NameEqual> seen_;
};

std::string ReadFile(const std::string& path) {
  std::string text;
  if (path.empty()) return text;
  // Non-blocking, so that a FIFO in the path cannot hang the caller.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st {};
  // Checks the opened descriptor, not the path, so the file tested is the one read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char chunk[16384];
    while (text.size() < kMaxFileBytes) {
      ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, kMaxFileBytes - text.size()));
      // End of file and a read error both stop here, keeping what was read so far.
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

std::string ProfilePath() {
  if (const char* p = std::getenv("KV_WININI"); p != nullptr && *p != '\0') return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && x[0] == '/')
    return std::string(x) + "/kvcontrols/win.ini";
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
    return std::string(h) + "/.config/kvcontrols/win.ini";
  return {};
}

std::string ProfileProblem() {
  const char* path = std::getenv("KV_WININI");
  if (path == nullptr || *path == '\0') return {};
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (regular) return {};
  // If fstat failed, st is still all zero, so the second text is chosen.
  return S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
}

int GetProfileStringFromText(std::string_view iniText, LPCSTR section, LPCSTR key,
                             LPCSTR defaultValue, LPSTR buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  // Tested before the key, so a null section lists sections whatever the key is.
  if (section == nullptr) {
    DistinctNames names;
    ForEachSetting(iniText, [&](std::string_view s, std::string_view, std::string_view) {
      if (!s.empty()) names.Add(s);  // an empty name would end the list
    });
    return CopyList(names.names(), buffer, size);
  }
  if (key == nullptr) {
    DistinctNames names;
    ForEachSetting(iniText, [&](std::string_view s, std::string_view k, std::string_view) {
      if (!k.empty() && SameName(s, section)) names.Add(k);
    });
    return CopyList(names.names(), buffer, size);
  }
  // Stays unset when the key is missing, so "key=" yields an empty string and not the default. The
  // empty-key test keeps headers from matching a key of "".
  std::optional<std::string_view> found;
  ForEachSetting(iniText, [&](std::string_view s, std::string_view k, std::string_view v) {
    if (!found && !k.empty() && SameName(s, section) && SameName(k, key)) found = v;
  });
  return CopyString(found ? *found : std::string_view(defaultValue ? defaultValue : ""), buffer,
                    size);
}

}  // namespace platform

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  // Repeats the check made further down to spare reading the file for nothing.
  if (buffer == nullptr || size < 1) return 0;
  std::string text = platform::ReadFile(platform::ProfilePath());
  return platform::GetProfileStringFromText(text, section, key, defaultValue, buffer, size);
}
