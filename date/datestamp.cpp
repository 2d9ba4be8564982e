#include "date/datestamp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "date/day.h"
#include "date/detail.h"
#include "date/zonedb.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 to the first of January of a full year.
constexpr std::int64_t DaysBeforeYear(std::int64_t year) {
  return date::Day::FromCivil(static_cast<int>(year), 1, 1).Count();
}

// Daylight saving of a year as standard-time local seconds since 1970-01-01
// (no zone): on from start, off from end; start == end for none.
struct DaylightSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// The fixed rule (see datestamp.h), for any year.
constexpr DaylightSpan DaylightOf(std::int64_t year) {
  if (year < 1967) return {};
  const std::int64_t jan1 = DaysBeforeYear(year);
  const int leap = IsLeapYear(static_cast<int>(year)) ? 1 : 0;
  auto wday = [](std::int64_t day) {
    return date::Day::FromCount(static_cast<std::int32_t>(day)).Weekday();
  };
  const std::int64_t april1 = jan1 + 90 + leap, april30 = april1 + 29;
  const std::int64_t spring =
      year >= 1987 ? april1 + (7 - wday(april1)) % 7 : april30 - wday(april30);
  const std::int64_t october31 = jan1 + 303 + leap;
  const std::int64_t autumn = october31 - wday(october31);
  return {spring * kSecondsPerDay + 2 * 3600, autumn * kSecondsPerDay + 3600};
}

// The local years any stamp can fall in (offsets stay within 24:59:59), and
// any that FromFields accepts (years since 1900 of 69..139), worked out once.
constexpr int kFirstYear = 1969;
constexpr int kLastYear = 2039;

struct YearInfo {
  std::int64_t firstDay;  // DaysBeforeYear
  DaylightSpan daylight;
  bool leap;
};

constexpr std::array<YearInfo, kLastYear - kFirstYear + 1> kYears = [] {
  std::array<YearInfo, kLastYear - kFirstYear + 1> years{};
  for (int i = 0; i < static_cast<int>(years.size()); ++i) {
    const int y = kFirstYear + i;
    years[static_cast<std::size_t>(i)] = {DaysBeforeYear(y), DaylightOf(y), IsLeapYear(y)};
  }
  return years;
}();

// Index into kYears of the year holding a day (days since 1970-01-01), or -1
// outside kFirstYear..kLastYear. Between 1901 and 2099 every fourth year is a
// leap year, so the year comes from one division.
constexpr int YearIndexOfDay(std::int64_t day) {
  const std::int64_t sinceFirst = day - kYears[0].firstDay;  // from 1969-01-01
  if (sinceFirst < 0) return -1;
  const std::int64_t index = (4 * sinceFirst + 3) / 1461;
  return index < static_cast<std::int64_t>(kYears.size()) ? static_cast<int>(index) : -1;
}

constexpr std::int16_t kDaysPerMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days before the first of month 0-11, in a common and in a leap year.
constexpr std::int16_t kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// The one division of the year lookup holds for every year of the table.
constexpr bool YearLookupHolds() {
  for (std::size_t i = 0; i < kYears.size(); ++i) {
    const std::int64_t first = kYears[i].firstDay;
    const std::int64_t last = first + (kYears[i].leap ? 365 : 364);
    if (YearIndexOfDay(first) != static_cast<int>(i)) return false;
    if (YearIndexOfDay(last) != static_cast<int>(i)) return false;
  }
  return YearIndexOfDay(kYears[0].firstDay - 1) == -1 &&
         YearIndexOfDay(kYears.back().firstDay + 365) == -1;
}
static_assert(YearLookupHolds());

constexpr std::int64_t kStampMax = std::numeric_limits<std::int32_t>::max();

// Fills zeroed fields from a day of a year of the table and a second of that
// day, isdst 0. In place, since a record built aside and copied costs more
// than the arithmetic.
void FillFields(DateFields& f, std::int64_t days, int second, int index) {
  const YearInfo& y = kYears[static_cast<std::size_t>(index)];
  const int yday = static_cast<int>(days - y.firstDay);
  f.tm_hour = second / 3600;
  f.tm_min = second / 60 % 60;
  f.tm_sec = second % 60;
  // Days from 1969-01-01, a Wednesday, are never negative here.
  f.tm_wday = static_cast<int>((days - kYears[0].firstDay + 3) % 7);
  f.tm_year = kFirstYear - 1900 + index;
  const std::int16_t* before = kDaysBefore[y.leap ? 1 : 0];
  // Months have 28-31 days, so yday / 32 is the month or the one before it.
  int month0 = yday / 32;
  if (yday >= before[month0 + 1]) ++month0;
  f.tm_mon = month0;
  f.tm_mday = yday - before[month0] + 1;
  f.tm_yday = yday;
}

bool InSpan(const DaylightSpan& span, std::int64_t standardLocal) {
  return standardLocal >= span.start && standardLocal < span.end;
}

// Breaks seconds since 1970-01-01 00:00:00 (no zone) into fields, isdst 0.
DateFields BreakDown(std::int64_t seconds) {
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const int second = static_cast<int>(seconds - days * kSecondsPerDay);
  const int index = YearIndexOfDay(days);
  DateFields f{};
  if (index >= 0) {
    FillFields(f, days, second, index);
    return f;
  }
  // Far outside the stamps: only fields no stamp can have get here.
  f.tm_hour = second / 3600;
  f.tm_min = second / 60 % 60;
  f.tm_sec = second % 60;
  const date::Day day = date::Day() + days;
  f.tm_wday = day.Weekday();
  f.tm_year = day.Year() - 1900;
  f.tm_mon = day.Month() - 1;
  f.tm_mday = day.DayOfMonth();
  f.tm_yday = day - date::Day::FromCivil(day.Year(), 1, 1);
  return f;
}

// Whether standard-time local seconds (no zone) fall within daylight saving.
bool InDaylight(std::int64_t standardLocal) {
  const int index = YearIndexOfDay(FloorDiv(standardLocal, kSecondsPerDay));
  if (index >= 0) return InSpan(kYears[static_cast<std::size_t>(index)].daylight, standardLocal);
  return InSpan(DaylightOf(BreakDown(standardLocal).tm_year + std::int64_t{1900}), standardLocal);
}

}  // namespace

namespace date::detail {

std::int64_t LocalSecondsOfUtc(std::int64_t utc) {
  const date::testing::ZoneInfo& zone = Zone();
  if (!zone.database.empty()) return utc + DatabaseOffsetAt(utc).secondsEast;
  const std::int64_t local = utc - zone.secondsWest;
  return zone.hasDaylight && InDaylight(local) ? local + 3600 : local;
}

}  // namespace date::detail

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kDaysPerMonth[month] + ((month == 2 && IsLeapYear(static_cast<int>(year))) ? 1 : 0);
}

DateStamp DateStamp::FromLocal(int year, int month, int day, int hour, int minute, int second) {
  DateFields f{};
  // Computed wide so that an extreme year is refused rather than wrapped.
  const std::int64_t years = static_cast<std::int64_t>(year) - 1900;
  if (years < std::numeric_limits<int>::min() || years > std::numeric_limits<int>::max()) {
    return InvalidDate;
  }
  // month - 1 of the lowest int is no int; no year could carry it anyway.
  if (month == std::numeric_limits<int>::min()) return InvalidDate;
  f.tm_year = static_cast<int>(years);
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return FromFields(f);
}

DateStamp DateStamp::FromFields(const DateFields& in) {
  std::int64_t years = in.tm_year;
  if (years < 69 || years > 139) return InvalidDate;
  std::int64_t month = in.tm_mon;
  if (month < 0 || month > 11) {
    years += month / 12;
    month %= 12;
    if (month < 0) {
      month += 12;
      --years;
    }
    if (years < 69 || years > 139) return InvalidDate;
  }
  // Years 69..139 are the table's; 64 bits hold any int fields on top of them
  // with room to spare, so nothing overflows before the range check at the end.
  const YearInfo& y = kYears[static_cast<std::size_t>(years + 1900 - kFirstYear)];
  const std::int64_t days =
      y.firstDay + kDaysBefore[y.leap ? 1 : 0][month] + static_cast<std::int64_t>(in.tm_mday) - 1;
  const std::int64_t standardLocal =
      ((days * 24 + in.tm_hour) * 60 + in.tm_min) * 60 + static_cast<std::int64_t>(in.tm_sec);

  const date::testing::ZoneInfo& zone = date::detail::Zone();
  if (!zone.database.empty()) {
    // The offsets a day either side (a change of offset between them): the
    // one that gives back this local time, the earlier second where both
    // do, and where a change skips the time the offset before it, so that
    // it reads as the classic rule reads a skipped hour.
    using date::detail::DatabaseOffsetAt;
    const std::int64_t before =
        standardLocal - DatabaseOffsetAt(standardLocal - kSecondsPerDay).secondsEast;
    const std::int64_t after =
        standardLocal - DatabaseOffsetAt(standardLocal + kSecondsPerDay).secondsEast;
    const auto holds = [&](std::int64_t u) {
      return u + DatabaseOffsetAt(u).secondsEast == standardLocal;
    };
    std::int64_t u = before;
    if (holds(before) && holds(after))
      u = std::min(before, after);
    else if (holds(after))
      u = after;
    if (u < 0 || u > kStampMax) return InvalidDate;
    return DateStamp(static_cast<std::int32_t>(u));
  }
  std::int64_t t = standardLocal + zone.secondsWest;
  // Daylight saving takes an hour off; beyond that nothing can come into range.
  if (t < 0 || t > kStampMax + 3600) return InvalidDate;
  if (zone.hasDaylight) {
    // Mostly the fields did not carry out of their year, whose span is at hand.
    const std::int64_t first = y.firstDay * kSecondsPerDay;
    const std::int64_t end = first + (y.leap ? 366 : 365) * kSecondsPerDay;
    const bool daylight = standardLocal >= first && standardLocal < end
                              ? InSpan(y.daylight, standardLocal)
                              : InDaylight(standardLocal);
    if (daylight) t -= 3600;
  }
  if (t < 0 || t > kStampMax) return InvalidDate;
  return DateStamp(static_cast<std::int32_t>(t));
}

std::optional<DateFields> DateStamp::ToLocal() const {
  std::optional<DateFields> out;  // the one result, built where the caller wants it
  if (value_ < 0) return out;
  const date::testing::ZoneInfo& zone = date::detail::Zone();
  if (!zone.database.empty()) {
    const date::detail::ZoneOffset o = date::detail::DatabaseOffsetAt(value_);
    out = BreakDown(static_cast<std::int64_t>(value_) + o.secondsEast);
    out->tm_isdst = o.daylight ? 1 : 0;
    out->tm_gmtoff = o.secondsEast;
    out->tm_zone = o.abbreviation;
    return out;
  }
  const std::int64_t local = static_cast<std::int64_t>(value_) - zone.secondsWest;
  // A stamp is never negative and an offset at most 24:59:59, so local time
  // is past 1969-12-30: with that bias the split is an unsigned division.
  constexpr std::int64_t kBias = 2 * kSecondsPerDay;
  const auto biased = static_cast<std::uint64_t>(local + kBias);
  std::int64_t days = static_cast<std::int64_t>(biased / kSecondsPerDay) - 2;
  int second = static_cast<int>(biased % kSecondsPerDay);
  const int index = YearIndexOfDay(days);
  if (local < -kBias || index < 0) {
    // Not for any zone "TZ" can give; kept exact all the same.
    const bool daylight = zone.hasDaylight && InDaylight(local);
    out = BreakDown(local + (daylight ? 3600 : 0));
    out->tm_isdst = daylight ? 1 : 0;
    return out;
  }
  DateFields& f = out.emplace();
  if (zone.hasDaylight && InSpan(kYears[static_cast<std::size_t>(index)].daylight, local)) {
    // Daylight saving lies within April-October: an hour on never leaves the year.
    second += 3600;
    if (second >= kSecondsPerDay) {
      second -= static_cast<int>(kSecondsPerDay);
      ++days;
    }
    f.tm_isdst = 1;
  }
  FillFields(f, days, second, index);
  return out;
}

int DateStamp::Year() const {
  const auto f = ToLocal();
  return f ? f->tm_year + 1900 : 1970;
}

int DateStamp::Month() const {
  const auto f = ToLocal();
  return f ? f->tm_mon + 1 : 1;
}

DateStamp DateStamp::NowInRange() {
  const DateStamp now = Now();
  const date::DayRange range{date::FirstClassicDay(), date::kClassicDays.last};
  if (const std::optional<date::Day> day = date::DayOf(now); day && range.Contains(*day))
    return now;
  return date::StampOf(date::TodayIn(range));
}

DateStamp DateStamp::Now() {
  // The clock is read as local time; the stamp is that local time turned
  // back through the zone, so the repeated autumn hour reads as standard time.
  const std::int64_t utc = date::detail::ClockUtcSeconds();
  if (utc < 0 || utc > std::numeric_limits<std::int32_t>::max()) return InvalidDate;
  const auto fields = DateStamp(static_cast<std::int32_t>(utc)).ToLocal();
  if (!fields) return InvalidDate;
  return FromFields(*fields);
}
