// Internals shared by the date sources: the zone in force and the clock.
#pragma once

#include <cstdint>

#include "date/testing.h"

namespace date::detail {

// The zone in force, once read; null until then and after a reload.
extern const date::testing::ZoneInfo* loadedZone;
// Reads "TZ" into the zone in force.
const date::testing::ZoneInfo& LoadZone();

// The zone in force; reads "TZ" at the first call after start or a reload.
// Every conversion asks, so the question is a pointer test.
inline const date::testing::ZoneInfo& Zone() {
  return loadedZone != nullptr ? *loadedZone : LoadZone();
}

// The system clock's UTC seconds (or the pinned value).
std::int64_t ClockUtcSeconds();

}  // namespace date::detail

namespace date::detail {

// Local seconds since 1970-01-01 00:00:00 (no zone) of any UTC second, as
// the zone in force and its daylight saving give them.
std::int64_t LocalSecondsOfUtc(std::int64_t utc);

}  // namespace date::detail
