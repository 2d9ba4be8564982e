// Calendar days, the ranges of days the controls offer, and how a day meets
// the stamps.
//
// A Day is a count of days since 1970-01-01 in the proleptic Gregorian
// calendar, the count of std::chrono::sys_days, so it converts to and from
// sys_days and year_month_day as it is. It has no zone: the stamp of a day
// depends on the zone in force (StampOf), and a day far from 1970-2038 has
// none.
//
// The classic range. The controls offer the days 1970-01-01 .. 2037-12-31
// (kClassicDays) and the calendar shows the years 1970 .. 2038
// (kClassicYears). East of UTC the first hours of 1 January 1970 come before
// the first stamp, and more than 24 hours east the whole day does: the
// first day of the range is then the local day of stamp 0, and every control
// takes that stamp for it (StampOf). So the first day is the same in the
// calendar and in the date edit in every zone.
//
// The wide range, years 1 to 9999 (kWideDays), is for programs that switch
// it on; its days mostly have no stamp.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

#include "date/datestamp.h"

namespace date {

class Day {
 public:
  constexpr Day() = default;  // 1970-01-01
  constexpr explicit Day(std::chrono::sys_days d)
      : count_(static_cast<std::int32_t>(d.time_since_epoch().count())) {}
  constexpr Day(const std::chrono::year_month_day& ymd)  // NOLINT: the same day
      : Day(std::chrono::sys_days(ymd)) {}

  // Day `day` of month `month` of `year`; months past either end of the
  // year and days past either end of the month carry, as mktime's do.
  // Years are held within +-30000, far beyond any range of days.
  static constexpr Day FromCivil(int year, int month, int day) {
    std::int64_t months =
        static_cast<std::int64_t>(year) * 12 + (static_cast<std::int64_t>(month) - 1);
    std::int64_t y = months / 12, m = months % 12;
    if (m < 0) m += 12, --y;
    if (y < -30000) y = -30000;
    if (y > 30000) y = 30000;
    const std::chrono::sys_days first{std::chrono::year(static_cast<int>(y)) /
                                      std::chrono::month(static_cast<unsigned>(m + 1)) /
                                      std::chrono::day(1)};
    return Day(first) + (static_cast<std::int64_t>(day) - 1);
  }
  static constexpr Day FromCount(std::int32_t days) {
    Day d;
    d.count_ = days;
    return d;
  }

  constexpr std::int32_t Count() const { return count_; }
  constexpr std::chrono::sys_days SysDays() const {
    return std::chrono::sys_days(std::chrono::days(count_));
  }
  constexpr operator std::chrono::sys_days() const { return SysDays(); }  // NOLINT: the same day
  constexpr std::chrono::year_month_day Civil() const {
    return std::chrono::year_month_day(SysDays());
  }
  constexpr int Year() const { return static_cast<int>(Civil().year()); }
  constexpr int Month() const { return static_cast<int>(static_cast<unsigned>(Civil().month())); }
  constexpr int DayOfMonth() const {
    return static_cast<int>(static_cast<unsigned>(Civil().day()));
  }
  // 0 = Sunday .. 6 = Saturday.
  constexpr int Weekday() const {
    return static_cast<int>(std::chrono::weekday(SysDays()).c_encoding());
  }

  // Days later (earlier for a negative count); saturates far outside any range.
  constexpr Day operator+(std::int64_t days) const {
    std::int64_t n = static_cast<std::int64_t>(count_) + days;
    if (n < kMinCount) n = kMinCount;
    if (n > kMaxCount) n = kMaxCount;
    return FromCount(static_cast<std::int32_t>(n));
  }
  constexpr Day operator-(std::int64_t days) const { return *this + (-days); }
  constexpr std::int32_t operator-(Day other) const { return count_ - other.count_; }
  friend constexpr auto operator<=>(Day, Day) = default;

 private:
  // About +-30000 years: the span chrono's years convert within.
  static constexpr std::int64_t kMinCount = -11700000;
  static constexpr std::int64_t kMaxCount = 10200000;
  std::int32_t count_ = 0;
};

// A first and a last day, both included.
struct DayRange {
  Day first;
  Day last;
  constexpr bool Contains(Day d) const { return d >= first && d <= last; }
  // The nearest day of the range.
  constexpr Day Clamp(Day d) const { return d < first ? first : (d > last ? last : d); }
  // The part of `limits` within this range; this range when they do not meet
  // or are turned around.
  constexpr DayRange Within(DayRange limits) const {
    const DayRange r{limits.first < first ? first : limits.first,
                     limits.last > last ? last : limits.last};
    return r.first <= r.last ? r : *this;
  }
  friend constexpr bool operator==(DayRange, DayRange) = default;
};

// The years the classic calendar shows and the days the classic controls offer.
inline constexpr int kClassicFirstYear = 1970;
inline constexpr int kClassicLastYear = 2037;
inline constexpr int kClassicCalendarLastYear = 2038;
inline constexpr DayRange kClassicDays{Day::FromCivil(kClassicFirstYear, 1, 1),
                                       Day::FromCivil(kClassicLastYear, 12, 31)};
inline constexpr DayRange kClassicYears{Day::FromCivil(kClassicFirstYear, 1, 1),
                                        Day::FromCivil(kClassicCalendarLastYear, 12, 31)};
// Proleptic Gregorian years 1 to 9999.
inline constexpr DayRange kWideDays{Day::FromCivil(1, 1, 1), Day::FromCivil(9999, 12, 31)};

// The stamp's local day; none for a stamp without local fields.
std::optional<Day> DayOf(DateStamp stamp);
// The stamp of a local time of a day. East of UTC the first hours of the
// first day that has a stamp come before stamp 0: they, and the days of the
// classic range before that day, take stamp 0. InvalidDate for any other
// day or time without a stamp.
DateStamp StampOf(Day day, int hour = 0, int minute = 0, int second = 0);
// The first day the classic controls offer in the zone in force:
// 1970-01-01, or the local day of stamp 0 more than 24 hours east of UTC.
Day FirstClassicDay();
// The clock's local day, whatever the clock says (also outside the stamps).
Day ClockDay();
// The clock's local day pulled into a range.
inline Day TodayIn(DayRange range) {
  return range.Clamp(ClockDay());
}

}  // namespace date
