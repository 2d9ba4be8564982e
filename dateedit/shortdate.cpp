#include "dateedit/shortdate.h"

#include <algorithm>

#include "date/day.h"
#include "platform/ansi.h"
#include "platform/profile.h"

namespace {

// Digits beyond this value cannot make a valid field, so the value stops
// growing there instead of overflowing.
constexpr int kValueCap = 1000000;

struct Digits {
  std::size_t count = 0;
  int value = 0;
};

// Skips blanks, then counts the leading decimal digits and their value.
Digits ScanField(std::string_view& text, bool alsoSeparators, char separator) {
  SkipBlanks(text, alsoSeparators, separator);
  Digits d;
  while (d.count < text.size() && text[d.count] >= '0' && text[d.count] <= '9') {
    if (d.value < kValueCap) d.value = d.value * 10 + (text[d.count] - '0');
    ++d.count;
  }
  return d;
}

struct Field {
  int value;
  int minDigits;
};

// Decimal, zero-padded to minDigits, as "%0Ni" writes it; the fields of a
// stamp are never negative.
void AppendNumber(std::string& text, Field f) {
  char digits[16];
  int n = 0;
  unsigned v = static_cast<unsigned>(f.value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = n; i < f.minDigits; ++i) text += '0';
  while (n > 0) text += digits[--n];
}

// The classic table: two digits name the century that puts them within the
// supported years, four digits name themselves; 0 for a year outside them.
int FullYear(int v) {
  if (v < 100) v += v + 2000 <= date::kClassicLastYear ? 2000 : 1900;
  return v >= date::kClassicFirstYear && v <= date::kClassicLastYear ? v : 0;
}

}  // namespace

ShortDateFormat LoadShortDateFormat() {
  ShortDateFormat format;
  char sep[2] = {};
  if (GetProfileString("Intl", "sDate", "", sep, sizeof sep) == 1) format.separator = sep[0];

  char value[11] = {};
  int length = GetProfileString("Intl", "sShortDate", "", value, sizeof value);
  if (length <= 0) return format;

  switch (value[0]) {
    case 'y':
    case 'Y':
      format.order = DateOrder::YearMonthDay;
      break;
    case 'd':
    case 'D':
      format.order = DateOrder::DayMonthYear;
      break;
    default:
      format.order = DateOrder::MonthDayYear;
      break;
  }

  // Cut at the separator as written, then upper-case each piece: a letter
  // separator must not match its other case.
  std::string_view rest(value, static_cast<std::size_t>(length));
  while (!rest.empty()) {
    std::size_t cut = rest.find(format.separator);
    std::string_view piece = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (piece.empty()) continue;
    switch (AnsiUpper(piece.front())) {
      case 'D':
        format.dayTwoDigits = piece.size() == 2;
        break;
      case 'M':
        format.monthTwoDigits = piece.size() == 2;
        break;
      case 'Y':
        format.yearFourDigits = piece.size() == 4;
        break;
      default:
        break;
    }
  }
  return format;
}

std::string FormatDateText(DateStamp date, const ShortDateFormat& format) {
  std::optional<DateFields> fields = date.ToLocal();
  if (!fields) return {};
  int day = fields->tm_mday;
  int month = fields->tm_mon + 1;
  int year = fields->tm_year + 1900;

  int year2 = year % 100;
  Field dayField{day, format.dayTwoDigits ? 2 : 1};
  Field monthField{month, format.monthTwoDigits ? 2 : 1};
  Field yearField{format.yearFourDigits ? year : year2, format.yearFourDigits ? 4 : 2};

  Field fields3[3] = {monthField, dayField, yearField};
  if (format.order == DateOrder::YearMonthDay) {
    fields3[0] = yearField, fields3[1] = monthField, fields3[2] = dayField;
  } else if (format.order == DateOrder::DayMonthYear) {
    fields3[0] = dayField, fields3[1] = monthField, fields3[2] = yearField;
  }
  std::string text;
  text.reserve(16);
  AppendNumber(text, fields3[0]);
  text += format.separator;
  AppendNumber(text, fields3[1]);
  text += format.separator;
  AppendNumber(text, fields3[2]);
  return text;
}

void SkipBlanks(std::string_view& text, bool alsoSeparators, char separator) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || (alsoSeparators && text[n] == separator))) ++n;
  text.remove_prefix(n);
}

int ReadDayField(std::string_view& text, bool alsoSeparators, char separator) {
  if (text.empty()) return -1;
  Digits d = ScanField(text, alsoSeparators, separator);
  if (d.count > 2 || d.value > 31) return -1;
  text.remove_prefix(d.count);
  return d.value;
}

int ReadMonthField(std::string_view& text, bool alsoSeparators, char separator) {
  if (text.empty()) return -1;
  Digits d = ScanField(text, alsoSeparators, separator);
  if (d.count > 2 || d.value == 0 || d.value > 12) return -1;
  text.remove_prefix(d.count);
  return d.value;
}

int ReadYearField(std::string_view& text, bool alsoSeparators, char separator) {
  if (text.empty()) return -1;
  Digits d = ScanField(text, alsoSeparators, separator);
  text.remove_prefix(d.count);
  return FullYear(d.value);
}

bool ParseDateFields(std::string_view text, const ShortDateFormat& format, std::int16_t& year,
                     std::int16_t& month, std::int16_t& day) {
  year = month = day = 0;
  std::string_view work = text;
  SkipBlanks(work, false, format.separator);
  if (work.empty()) return false;

  using Reader = int (*)(std::string_view&, bool, char);
  Reader readers[3] = {ReadMonthField, ReadDayField, ReadYearField};
  std::int16_t* targets[3] = {&month, &day, &year};
  if (format.order == DateOrder::DayMonthYear) {
    readers[0] = ReadDayField, targets[0] = &day;
    readers[1] = ReadMonthField, targets[1] = &month;
  } else if (format.order == DateOrder::YearMonthDay) {
    readers[0] = ReadYearField, targets[0] = &year;
    readers[1] = ReadMonthField, targets[1] = &month;
    readers[2] = ReadDayField, targets[2] = &day;
  }
  for (int i = 0; i < 3; ++i) {
    int v = readers[i](work, i > 0, format.separator);
    if (v < 0) {
      year = month = day = 0;
      return false;
    }
    *targets[i] = static_cast<std::int16_t>(v);
  }
  // An out-of-range year (0) is taken as a leap year here: it becomes the
  // current year later, and 29 February then carries into March if need be.
  if (day > DaysInMonth(month, year == 0 ? 2000 : year)) {
    year = month = day = 0;
    return false;
  }
  return true;
}

DateStamp DateFromText(std::string_view text, const ShortDateFormat& format) {
  // Today is the clock's day as far as the supported days reach.
  DateStamp now = DateStamp::NowInRange();
  std::int16_t year = 0, month = 0, day = 0;
  if (text.empty() || !ParseDateFields(text, format, year, month, day)) return now;
  if (year == 0 || day == 0) {
    std::optional<DateFields> today = now.ToLocal();
    if (!today) return now;
    if (year == 0) year = static_cast<std::int16_t>(today->tm_year + 1900);
    // Today's day of the month, in the month typed: the 31st in a month of
    // 30 days is its last day, not the first of the next.
    if (day == 0)
      day = static_cast<std::int16_t>(std::min(today->tm_mday, DaysInMonth(month, year)));
  }
  // East of UTC the first day's midnight lies before the first stamp, which
  // still falls on that day.
  const DateStamp date = date::StampOf(date::Day::FromCivil(year, month, day));
  return date.IsValid() ? date : now;
}
