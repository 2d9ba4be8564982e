// Internals shared by the date sources: the zone in force, calendar arithmetic.
#pragma once

#include <cstdint>

#include "date/datestamp.h"
#include "date/testing.h"

namespace date_detail {

// The zone in force; reads "TZ" at the first call after start or a reload.
const date_testing::ZoneInfo& Zone();

// The system clock's UTC seconds (or the pinned value).
std::int64_t ClockUtcSeconds();

// Days from 1970-01-01 to the first of January of a full year.
std::int64_t DaysBeforeYear(std::int64_t year);

// Breaks seconds since 1970-01-01 00:00:00 (no zone) into fields, isdst 0.
DateFields BreakDown(std::int64_t seconds);

// Whether standard-time local fields fall within daylight saving.
bool InDaylight(const DateFields& standard);

}  // namespace date_detail
