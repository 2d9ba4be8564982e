// Reads random text in random short-date forms and zones. Holds: nothing
// crashes, parsed fields lie in their ranges, DateFromText always yields a
// real date that matches the parsed fields, and a date written in a form reads
// back to the same date. The strict reader of the wide range: a day it reads
// lies within the allowed days and is written back as text that reads as it;
// a fault names characters of the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "date/day.h"
#include "date/testing.h"
#include "dateedit/shortdate.h"
#include "fuzz/fuzzkit.h"

namespace {

// 2024-11-14 23:30 UTC, a 14th, so that a missing day never carries.
constexpr std::int64_t kNow = 1731627000;

const char* const kZones[] = {nullptr, "CET-1", "EST5EDT", "JST-9", "GMT0", "NZS-12NZD"};

using fuzzkit::Check;

bool SameLocalDate(DateStamp a, DateStamp b) {
  auto fa = a.ToLocal(), fb = b.ToLocal();
  return fa && fb && fa->tm_year == fb->tm_year && fa->tm_mon == fb->tm_mon &&
         fa->tm_mday == fb->tm_mday;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  ShortDateFormat format;
  format.order = static_cast<DateOrder>(data[0] % 3);
  format.dayTwoDigits = (data[0] >> 2) & 1;
  format.monthTwoDigits = (data[0] >> 3) & 1;
  format.yearFourDigits = (data[0] >> 4) & 1;
  format.separator = static_cast<char>(data[1]);
  date::testing::SetTimeZone(kZones[data[2] % (sizeof kZones / sizeof kZones[0])]);
  date::testing::PinNow(kNow);
  std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

  std::int16_t year = -1, month = -1, day = -1;
  bool ok = ParseDateFields(text, format, year, month, day);
  if (ok) {
    Check(month >= 1 && month <= 12);
    Check(year == 0 || (year >= 1970 && year <= 2037));
    Check(day >= 0 && day <= DaysInMonth(month, year == 0 ? 2000 : year));
  }

  DateStamp now = DateStamp::Now();
  DateStamp date = DateFromText(text, format);
  auto fields = date.ToLocal();
  Check(date.IsValid() && fields.has_value());
  Check(fields->tm_year + 1900 >= 1970 && fields->tm_year + 1900 <= 2037);
  if (!ok) {
    Check(date == now);
  } else {
    auto today = now.ToLocal();
    Check(today.has_value());
    int y = year ? year : today->tm_year + 1900;
    int d = day ? day : today->tm_mday;
    // 29 February of a current year that has none carries into March.
    bool carried = month == 2 && d == 29 && DaysInMonth(2, y) == 28;
    Check(fields->tm_year + 1900 == y);
    Check(fields->tm_mon + 1 == (carried ? 3 : month));
    Check(fields->tm_mday == (carried ? 1 : d));
  }

  // A separator that is a digit runs into the numbers; any other reads back.
  if (format.separator < '0' || format.separator > '9') {
    std::string written = FormatDateText(date, format);
    Check(!written.empty());
    Check(SameLocalDate(DateFromText(written, format), date));
  }
  // The strict reader, in the wide range with a window and limits from the input.
  DayTextOptions options;
  options.wide = (data[0] >> 5) & 1;
  options.yearWindow = 100 + (data[2] * 37) % 9801;
  const date::Day first = date::Day::FromCivil(1 + data[1] * 39, 1, 1);
  options.allowed =
      (data[0] >> 6) & 1 ? date::DayRange{first, first + data[2] * 97} : date::kWideDays;
  const DayText read = ReadDayText(text, format, options);
  const date::DayRange range =
      (options.wide ? date::kWideDays : date::kClassicDays).Within(options.allowed);
  if (read.day) {
    Check(read.error == DateTextError::None);
    Check(range.Contains(*read.day));
    if (format.separator < '0' || format.separator > '9') {
      const std::string again = FormatDayText(*read.day, format, options);
      const DayText back = ReadDayText(again, format, options);
      Check(back.day == read.day);
    }
  } else {
    Check(read.error != DateTextError::None);
    Check(read.begin <= read.end && read.end <= text.size());
  }
  date::testing::UnpinNow();
  return 0;
}
