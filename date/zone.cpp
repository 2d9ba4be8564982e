#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "date/detail.h"
#include "date/testing.h"
#include "date/zonedb.h"

namespace {

using date::testing::ZoneInfo;

// Where the zone in force lives; date::detail::loadedZone points here once it is read.
ZoneInfo& StoredZone() {
  static ZoneInfo zone;
  return zone;
}

std::optional<std::int64_t>& PinnedNow() {
  static std::optional<std::int64_t> pinned;
  return pinned;
}

// Digits stop accumulating from here on, so a number stays below about 1.1e13 and its product with
// 3600 fits in 64 bits, yet it is still far beyond kMaxOffset and gets clamped.
constexpr std::int64_t kSaturate = std::int64_t{1} << 40;

bool& ZoneDatabaseOn() {
  static bool on = false;
  return on;
}

// Decimal digits at p, saturating; advances p past them.
std::int64_t ReadNumber(const char*& p) {
  std::int64_t n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < kSaturate) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

std::string TakeName(const char*& p) {
  std::string name;
  while (*p != '\0' && name.size() < 3) name.push_back(*p++);
  return name;
}

// ASCII only: the process locale must not change how "TZ" reads.
bool AllLetters(const std::string& s) {
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// 24:59:59, the most the classic rule's hours 0-24, minutes and seconds 0-59 give.
constexpr std::int64_t kMaxOffset = 24 * 3600 + 59 * 60 + 59;

}  // namespace

namespace date::testing {

ZoneInfo ParseTimeZone(const char* tz) {
  ZoneInfo z;
  if (tz == nullptr || *tz == '\0') {
    z.standardName = "PST";
    z.daylightName = "PDT";
    z.secondsWest = 8 * 3600;
    z.hasDaylight = true;
    return z;
  }
  const char* p = tz;
  z.standardName = TakeName(p);
  const char* const afterName = p;
  bool east = false;
  if (*p == '-') {
    east = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  const char* const hours = p;
  std::int64_t west = ReadNumber(p) * 3600;
  // A name alone ("UTC") is offset 0; a sign or ':' without hours is no rule.
  const bool hasOffset = p != hours || *afterName == '\0';
  if (*p == ':') {
    ++p;
    west += ReadNumber(p) * 60;
    if (*p == ':') {
      ++p;
      west += ReadNumber(p);
    }
  }
  if (west > kMaxOffset) {
    west = kMaxOffset;
    z.clamped = true;
  }
  z.secondsWest = static_cast<std::int32_t>(east ? -west : west);
  if (*p != '\0') {
    z.hasDaylight = true;
    z.daylightName = TakeName(p);
  }
  const bool databaseName = *tz == ':' || std::strchr(tz, '/') != nullptr;
  // A longer daylight name ("CEST") is only shortened: the rule is the same.
  z.understood = !databaseName && hasOffset && AllLetters(p) && AllLetters(z.standardName) &&
                 AllLetters(z.daylightName);
  // What the rule cannot read, the host's zone database may name.
  if (!z.understood && ZoneDatabaseOn() && date::detail::IsDatabaseZone(tz)) {
    ZoneInfo db;
    db.database = tz;
    return db;
  }
  return z;
}

void SetTimeZone(const char* tz) {
  StoredZone() = ParseTimeZone(tz);
  // The C library reads the zone from "TZ" itself.
  if (!StoredZone().database.empty()) date::detail::UseDatabaseZone(StoredZone().database);
  date::detail::loadedZone = &StoredZone();
}

void ReloadTimeZone() {
  date::detail::RestoreZoneEnvironment();
  date::detail::loadedZone = nullptr;
}

ZoneInfo CurrentZone() {
  return date::detail::Zone();
}

void PinNow(std::int64_t utcSeconds) {
  PinnedNow() = utcSeconds;
}
void UnpinNow() {
  PinnedNow().reset();
}

}  // namespace date::testing

namespace date::detail {

// Constant initialization makes this null before any dynamic initializer runs, so a conversion
// made during startup loads the zone properly.
constinit const ZoneInfo* loadedZone = nullptr;

const ZoneInfo& LoadZone() {
  StoredZone() = date::testing::ParseTimeZone(std::getenv("TZ"));
  // "TZ" holds the name already; the C library reads it again.
  if (!StoredZone().database.empty()) ::tzset();
  loadedZone = &StoredZone();
  return StoredZone();
}

std::int64_t ClockUtcSeconds() {
  if (PinnedNow()) return *PinnedNow();
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace date::detail

void UseZoneDatabase(bool on) {
  ZoneDatabaseOn() = on;
  date::testing::ReloadTimeZone();
}

std::string TimeZoneWarning() {
  const char* tz = std::getenv("TZ");
  if (!tz || !*tz) return "";
  const date::testing::ZoneInfo z = date::testing::ParseTimeZone(tz);
  if (!z.database.empty() || (z.understood && !z.clamped)) return "";
  const std::int32_t off = z.secondsWest < 0 ? -z.secondsWest : z.secondsWest;
  char offset[32];
  std::snprintf(offset, sizeof offset, "%d:%02d:%02d %s of UTC", off / 3600, off / 60 % 60,
                off % 60, z.secondsWest < 0 ? "east" : "west");
  std::string line = std::string("TZ=") + tz;
  line +=
      z.clamped ? " has an offset beyond 24:59:59" : " is not a zone rule this program understands";
  line += ZoneDatabaseOn()
              ? " (a rule looks like PST8PDT, EST5EDT or CET-1CEST; a zone name is one of the "
                "host's zone database, like Europe/Paris);"
              : " (a rule looks like PST8PDT, EST5EDT or CET-1CEST; zone database names are not "
                "read);";
  line += " using \"" + z.standardName + "\", " + (off == 0 ? std::string("UTC") : offset);
  line +=
      z.hasDaylight ? ", with daylight saving \"" + z.daylightName + "\"" : ", no daylight saving";
  return line;
}
