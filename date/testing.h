// Seams for tests: the zone and the clock that the date conversions read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace date::testing {

// The zone as the conversions see it.
struct ZoneInfo {
  std::string standardName;
  std::string daylightName;      // empty without daylight saving
  std::int32_t secondsWest = 0;  // within +-89999 (24:59:59)
  bool hasDaylight = false;
  // The written offset lay beyond 24:59:59 and was clamped to it.
  bool clamped = false;
  // False when some of the value was not read as the layout means it (see
  // datestamp.h): for a warning, the zone itself is used as parsed.
  bool understood = true;
  // A zone database name the host's tzdata holds ("Europe/Paris"): the
  // conversions ask the C library for its offsets (date/zonedb.h), and the
  // fields above are unused. Empty for a rule.
  std::string database;
};

// Use this "TZ" value from now on (nullptr: as if "TZ" were unset), without
// touching the environment.
void SetTimeZone(const char* tz);
// Forget the zone; the next conversion reads "TZ" from the environment again.
void ReloadTimeZone();
// The zone in force (read now if no conversion has read it yet).
ZoneInfo CurrentZone();
// The zone a "TZ" value describes (nullptr: unset).
ZoneInfo ParseTimeZone(const char* tz);

// Make the system clock answer these UTC seconds, until UnpinNow.
void PinNow(std::int64_t utcSeconds);
void UnpinNow();

// Pins a zone for a scope and forgets it again at the end.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) { SetTimeZone(tz); }
  ~ScopedTimeZone() { ReloadTimeZone(); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

// Pins the clock for a scope.
class ScopedNow {
 public:
  explicit ScopedNow(std::int64_t utcSeconds) { PinNow(utcSeconds); }
  ~ScopedNow() { UnpinNow(); }
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;
};

}  // namespace date::testing
