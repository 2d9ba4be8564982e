#include <cctype>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "date/detail.h"
#include "date/testing.h"

namespace {

using date_testing::ZoneInfo;

struct ZoneState {
  bool loaded = false;
  ZoneInfo zone;
};

ZoneState& State() {
  static ZoneState state;
  return state;
}

std::optional<std::int64_t>& PinnedNow() {
  static std::optional<std::int64_t> pinned;
  return pinned;
}

constexpr std::int64_t kSaturate = std::int64_t{1} << 40;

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

}  // namespace

namespace date_testing {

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
  bool east = false;
  if (*p == '-') {
    east = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  std::int64_t west = ReadNumber(p) * 3600;
  if (*p == ':') {
    ++p;
    west += ReadNumber(p) * 60;
    if (*p == ':') {
      ++p;
      west += ReadNumber(p);
    }
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (west > kMax) west = kMax;
  z.secondsWest = static_cast<std::int32_t>(east ? -west : west);
  if (*p != '\0') {
    z.hasDaylight = true;
    z.daylightName = TakeName(p);
  }
  return z;
}

void SetTimeZone(const char* tz) {
  ZoneState& s = State();
  s.zone = ParseTimeZone(tz);
  s.loaded = true;
}

void ReloadTimeZone() {
  State().loaded = false;
}

ZoneInfo CurrentZone() {
  return date_detail::Zone();
}

void PinNow(std::int64_t utcSeconds) {
  PinnedNow() = utcSeconds;
}
void UnpinNow() {
  PinnedNow().reset();
}

}  // namespace date_testing

namespace date_detail {

const ZoneInfo& Zone() {
  ZoneState& s = State();
  if (!s.loaded) {
    s.zone = date_testing::ParseTimeZone(std::getenv("TZ"));
    s.loaded = true;
  }
  return s.zone;
}

std::int64_t ClockUtcSeconds() {
  if (PinnedNow()) return *PinnedNow();
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace date_detail
