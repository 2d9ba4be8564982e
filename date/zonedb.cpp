/*
 * Checks that a "TZ" value leads to a zone file, switches the process's "TZ" to it and back, and
 * reads offsets through localtime_r. The switch and its undo share one saved value.
 * DatabaseOffsetAt takes no zone, so the wanted one must be in force first.
 */
#include "date/zonedb.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

namespace date::detail {

namespace {

// The "TZ" of the environment before UseDatabaseZone changed it.
struct Saved {
  bool changed = false;
  std::optional<std::string> tz;
};
Saved& Previous() {
  static Saved saved;
  return saved;
}

// A zone file starts with these bytes.
bool IsZoneFile(const std::string& path) {
  // Without O_NONBLOCK, a path naming a FIFO with no writer would hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  char magic[4] = {};
  const bool ok = ::read(fd, magic, sizeof magic) == 4 && std::memcmp(magic, "TZif", 4) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool IsDatabaseZone(const char* tz) {
  if (tz == nullptr) return false;
  std::string_view name(tz);
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (name.empty()) return false;
  if (name.front() == '/') return IsZoneFile(std::string(name));
  // A name, not a way out of the database.
  if (name.find("..") != std::string_view::npos) return false;
  const char* dir = std::getenv("TZDIR");
  // With TZDIR unset or empty, ":Europe/Paris" is looked up as /usr/share/zoneinfo/Europe/Paris.
  const std::string base = dir && *dir ? dir : "/usr/share/zoneinfo";
  return IsZoneFile(base + "/" + std::string(name));
}

void UseDatabaseZone(const std::string& tz) {
  Saved& s = Previous();
  // Only the first switch saves; a second would otherwise record the first one's zone as the
  // original.
  if (!s.changed) {
    const char* now = std::getenv("TZ");
    s.tz = now ? std::optional<std::string>(now) : std::nullopt;
    s.changed = true;
  }
  ::setenv("TZ", tz.c_str(), 1);
  ::tzset();
}

void RestoreZoneEnvironment() {
  Saved& s = Previous();
  if (!s.changed) return;
  if (s.tz)
    ::setenv("TZ", s.tz->c_str(), 1);
  else
    ::unsetenv("TZ");
  s = Saved{};
  ::tzset();
}

ZoneOffset DatabaseOffsetAt(std::int64_t utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm local{};
  ZoneOffset z;
  if (::localtime_r(&t, &local) == nullptr) return z;
  // Counted east, the opposite sign of ZoneInfo::secondsWest: an hour ahead of UTC is 3600 here,
  // -3600 there.
  z.secondsEast = static_cast<std::int32_t>(local.tm_gmtoff);
  z.daylight = local.tm_isdst > 0;
  if (local.tm_zone) z.abbreviation = local.tm_zone;
  return z;
}

}  // namespace date::detail
