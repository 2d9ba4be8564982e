// Zone database names in "TZ" (Europe/Paris, :Pacific/Honolulu): the host's
// tzdata, read through the C library's own zone support (localtime_r), which
// every Linux host keeps in step with its tzdata package. Rules ("PST8PDT",
// POSIX rules with dates) and an unset "TZ" keep the classic rule of
// datestamp.h; only a name the classic rule cannot read and the database
// holds comes here.
#pragma once

#include <cstdint>
#include <string>

namespace date::detail {

// Whether `tz` names a zone file of the host's database (under TZDIR, else
// /usr/share/zoneinfo; ":" before the name or an absolute path allowed).
bool IsDatabaseZone(const char* tz);

// Makes the C library follow `tz` (its "TZ" and tzset), remembering what
// "TZ" was; RestoreZoneEnvironment puts that back.
void UseDatabaseZone(const std::string& tz);
void RestoreZoneEnvironment();

// The database zone in force at a UTC second.
struct ZoneOffset {
  std::int32_t secondsEast = 0;
  bool daylight = false;
  const char* abbreviation = "";  // the C library's, valid until the zone changes
};
ZoneOffset DatabaseOffsetAt(std::int64_t utc);

}  // namespace date::detail
