// The short-date form of the user's international settings, and the date
// text: a DateStamp written in that form, and typed text read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "date/datestamp.h"
#include "date/day.h"

// Order of the three fields in the text.
enum class DateOrder : std::int16_t {
  YearMonthDay = 0,
  DayMonthYear = 1,
  MonthDayYear = 2,
};

// The defaults are those of missing settings: month, day and two-digit year
// without leading zeros, separated by '/'.
struct ShortDateFormat {
  DateOrder order = DateOrder::MonthDayYear;
  std::int16_t dayTwoDigits = false;    // day with a leading zero
  std::int16_t monthTwoDigits = false;  // month with a leading zero
  std::int16_t yearFourDigits = false;  // year with four digits, else two
  char separator = '/';                 // written between fields, skipped between them
};

// Reads sDate and sShortDate of section Intl of the profile.
ShortDateFormat LoadShortDateFormat();
// The form as a pattern of the settings' own letters ("dd.MM.yyyy").
std::string DescribeShortDateFormat(const ShortDateFormat& format);
// A line for the user when sDate or sShortDate is set but is no short-date
// form as written (more than one separator character, a value cut at 10
// characters, no day, month and year apart by the separator): the key, its
// value, and the form the dates show in; empty when both are fine or unset.
std::string ShortDateWarning();

// The local date of `date` as text; empty for a stamp without local fields.
std::string FormatDateText(DateStamp date, const ShortDateFormat& format);

// Reads year (1970-2037, or 0 when out of range), month (1-12) and day (0-31,
// 0 when it had no digits) from the front of the text; whatever follows the
// third field is ignored. False when the text cannot be read as a date.
bool ParseDateFields(std::string_view text, const ShortDateFormat& format, std::int16_t& year,
                     std::int16_t& month, std::int16_t& day);

// The local midnight of the date in the text. Never fails: unreadable text
// gives DateStamp::Now(), an out-of-range year the current year, a day without
// digits the current day of the month (the month's last day when it is
// shorter).
DateStamp DateFromText(std::string_view text, const ShortDateFormat& format);

// The readers work on a view of the text that they shorten at the front.
// Removes leading spaces and, when alsoSeparators, separator characters.
void SkipBlanks(std::string_view& text, bool alsoSeparators, char separator);
// Each yields the field's value, or -1 when there is none; only the digits
// read are removed beyond the skipped blanks.
int ReadDayField(std::string_view& text, bool alsoSeparators, char separator);
int ReadMonthField(std::string_view& text, bool alsoSeparators, char separator);
// The full year: 2000-2037 for 0-37, 1900 + v for 70-99, v for 1970-2037,
// 0 for any other value.
int ReadYearField(std::string_view& text, bool alsoSeparators, char separator);

// ---- Checked text of the wide range ----------------------------------------
// What the date edit uses when the program switches on the wide range,
// limits or checked input: a text is read strictly and is either a day or
// an error naming the field at fault; nothing is filled in from today.

// Why a text is not a day the control takes.
enum class DateTextError : std::uint8_t {
  None,
  NotADate,       // not three numbers between separators, or a month outside 1-12
  NoSuchDay,      // a day the month lacks (2/30), or day 0
  OutsideLimits,  // a date, but outside the range or the program's limits
};

// The two-digit years of the wide range: v names the year of
// firstYear .. firstYear + 99 that ends in v.
inline constexpr int kDefaultYearWindow = 1950;
// Section Intl, key iYearWindow (the window's first year, 100-9900; the
// default otherwise).
int LoadYearWindow();

struct DayTextOptions {
  bool wide = false;                    // years 1-9999 and the year window
  int yearWindow = kDefaultYearWindow;  // first year of the two-digit window
  date::DayRange allowed = date::kClassicDays;
};

struct DayText {
  std::optional<date::Day> day;  // the day, when error is None
  DateTextError error = DateTextError::NotADate;
  // The characters of the field at fault, [begin, end) of the text.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Reads the text as three fields in the format's order, with spaces and
// runs of separators between them and nothing but spaces after them. An
// empty text is NotADate (an optional date is the caller's to allow).
DayText ReadDayText(std::string_view text, const ShortDateFormat& format,
                    const DayTextOptions& options);
// The day in the format. A two-digit year outside the window of the wide
// range is written with four digits, so that it reads back as itself.
std::string FormatDayText(date::Day day, const ShortDateFormat& format,
                          const DayTextOptions& options);
