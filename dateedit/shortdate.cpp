#include "dateedit/shortdate.h"

#include <algorithm>
#include <cctype>

#include "date/day.h"
#include "platform/ansi.h"
#include "platform/host/select.h"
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

// The three fields in the format's order, apart by its separator.
std::string JoinFields(const ShortDateFormat& format, Field day, Field month, Field year) {
  Field fields[3] = {month, day, year};
  if (format.order == DateOrder::YearMonthDay) {
    fields[0] = year, fields[1] = month, fields[2] = day;
  } else if (format.order == DateOrder::DayMonthYear) {
    fields[0] = day, fields[1] = month, fields[2] = year;
  }
  std::string text;
  text.reserve(16);
  AppendNumber(text, fields[0]);
  text += format.separator;
  AppendNumber(text, fields[1]);
  text += format.separator;
  AppendNumber(text, fields[2]);
  return text;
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

std::string DescribeShortDateFormat(const ShortDateFormat& f) {
  const std::string day = f.dayTwoDigits ? "dd" : "d", month = f.monthTwoDigits ? "MM" : "M",
                    year = f.yearFourDigits ? "yyyy" : "yy", sep(1, f.separator);
  switch (f.order) {
    case DateOrder::YearMonthDay:
      return year + sep + month + sep + day;
    case DateOrder::DayMonthYear:
      return day + sep + month + sep + year;
    case DateOrder::MonthDayYear:
      break;
  }
  return month + sep + day + sep + year;
}

std::string ShortDateWarning() {
  // Read wider than the form's own buffers, to see what they cut.
  char sep[64] = {}, value[256] = {};
  const int sepLength = GetProfileString("Intl", "sDate", "", sep, sizeof sep);
  const int length = GetProfileString("Intl", "sShortDate", "", value, sizeof value);
  const ShortDateFormat used = LoadShortDateFormat();
  const std::string quotedSep = std::string("\"") + used.separator + "\"";
  std::string key, problem;
  if (sepLength > 1) {
    key = std::string("sDate=") + sep, problem = "is more than one character";
  } else if (sepLength == 1 &&
             (std::isalnum(static_cast<unsigned char>(sep[0])) || sep[0] == ' ')) {
    key = std::string("sDate=") + sep,
    problem = "cannot separate the fields (a letter, digit or blank)";
  } else if (length > 10) {
    key = std::string("sShortDate=") + value, problem = "is longer than 10 characters";
  } else if (length > 0) {
    // Exactly a day, a month and a year, each of its own letter alone.
    int seen[3] = {};
    int pieces = 0;
    bool clean = true;
    std::string_view rest(value, static_cast<std::size_t>(length));
    for (;;) {
      const std::size_t cut = rest.find(used.separator);
      const std::string_view piece = rest.substr(0, cut);
      ++pieces;
      const char letter = piece.empty() ? '\0' : AnsiUpper(piece.front());
      const int which = letter == 'D' ? 0 : letter == 'M' ? 1 : letter == 'Y' ? 2 : -1;
      clean = clean && which >= 0 && std::all_of(piece.begin(), piece.end(), [&](char c) {
                return AnsiUpper(c) == letter;
              });
      if (which >= 0) ++seen[which];
      if (cut == std::string_view::npos) break;
      rest = rest.substr(cut + 1);
    }
    if (!clean || pieces != 3 || seen[0] != 1 || seen[1] != 1 || seen[2] != 1)
      key = std::string("sShortDate=") + value,
      problem = std::string("is not a day, a month and a year apart by sDate's \"") +
                used.separator + "\"";
  }
  if (problem.empty()) return {};
  return "the setting " + platform::host::Printable(key) + " (section Intl) " + problem +
         "; dates show as " + platform::host::Printable(DescribeShortDateFormat(used));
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

  return JoinFields(format, dayField, monthField, yearField);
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

// ---- Checked text of the wide range ------------------------------------------------------

int LoadYearWindow() {
  char value[8] = {};
  if (GetProfileString("Intl", "iYearWindow", "", value, sizeof value) <= 0) {
    return kDefaultYearWindow;
  }
  int year = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultYearWindow;
    year = year * 10 + (*p - '0');
  }
  return year >= 100 && year <= 9900 ? year : kDefaultYearWindow;
}

namespace {

struct FieldText {
  std::size_t begin = 0, end = 0;
  int value = 0;
};

// The year a field names: two digits through the window (wide) or the
// classic table; three or four digits as written. 0 for no year of the range.
int YearOfField(const FieldText& f, const DayTextOptions& o) {
  const std::size_t digits = f.end - f.begin;
  if (digits > 4) return 0;
  if (digits > 2) return f.value;
  if (!o.wide) return FullYear(f.value);
  const int first = o.yearWindow;
  return first + ((f.value - first % 100) % 100 + 100) % 100;
}

// The field (in the text's order) that puts the day outside `allowed`: the
// most significant one that differs from the nearest allowed day's.
int FieldAtFault(date::Day day, date::DayRange allowed, const int order[3]) {
  const date::Day near = allowed.Clamp(day);
  const int values[3] = {day.Year(), day.Month(), day.DayOfMonth()};
  const int nearValues[3] = {near.Year(), near.Month(), near.DayOfMonth()};
  for (int kind = 0; kind < 3; ++kind) {
    if (values[kind] == nearValues[kind]) continue;
    for (int i = 0; i < 3; ++i)
      if (order[i] == kind) return i;
  }
  return 0;
}

}  // namespace

DayText ReadDayText(std::string_view text, const ShortDateFormat& format,
                    const DayTextOptions& options) {
  DayText result;
  result.end = text.size();
  // Field kinds in the text's order: 0 year, 1 month, 2 day.
  int order[3] = {1, 2, 0};
  if (format.order == DateOrder::DayMonthYear) order[0] = 2, order[1] = 1, order[2] = 0;
  if (format.order == DateOrder::YearMonthDay) order[0] = 0, order[1] = 1, order[2] = 2;
  FieldText fields[3];
  std::size_t at = 0;
  auto skip = [&](bool separators) {
    while (at < text.size() && (text[at] == ' ' || (separators && text[at] == format.separator)))
      ++at;
  };
  // Spaces and separators stand between fields, spaces before and after.
  for (int i = 0; i < 3; ++i) {
    skip(i > 0);
    FieldText& f = fields[i];
    f.begin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (f.value < 100000) f.value = f.value * 10 + (text[at] - '0');
      ++at;
    }
    f.end = at;
    if (f.end == f.begin) {
      result.begin = f.begin;
      result.end = std::min(text.size(), f.begin + 1);
      return result;
    }
  }
  skip(false);
  if (at != text.size()) {
    result.begin = at;
    return result;
  }
  int value[3] = {0, 0, 0};  // year, month, day
  const FieldText* kind[3] = {};
  for (int i = 0; i < 3; ++i) kind[order[i]] = &fields[i];
  auto fault = [&](int k, DateTextError error) {
    result.error = error;
    result.begin = kind[k]->begin;
    result.end = kind[k]->end;
    return result;
  };
  value[1] = kind[1]->value;
  value[2] = kind[2]->value;
  if (kind[1]->end - kind[1]->begin > 2 || value[1] < 1 || value[1] > 12)
    return fault(1, DateTextError::NotADate);
  value[0] = YearOfField(*kind[0], options);
  const date::DayRange range = options.wide ? date::kWideDays : date::kClassicDays;
  if (value[0] < range.first.Year() || value[0] > range.last.Year())
    return fault(0, DateTextError::OutsideLimits);
  if (kind[2]->end - kind[2]->begin > 2 || value[2] < 1 ||
      value[2] > DaysInMonth(value[1], value[0]))
    return fault(2, DateTextError::NoSuchDay);
  const date::Day day = date::Day::FromCivil(value[0], value[1], value[2]);
  const date::DayRange allowed = range.Within(options.allowed);
  if (!allowed.Contains(day)) {
    int textOrder[3];
    for (int i = 0; i < 3; ++i) textOrder[i] = order[i];
    const int i = FieldAtFault(day, allowed, textOrder);
    result.error = DateTextError::OutsideLimits;
    result.begin = fields[i].begin;
    result.end = fields[i].end;
    return result;
  }
  result.day = day;
  result.error = DateTextError::None;
  result.begin = result.end = 0;
  return result;
}

std::string FormatDayText(date::Day day, const ShortDateFormat& format,
                          const DayTextOptions& options) {
  const int year = day.Year();
  const bool inWindow =
      !options.wide || (year >= options.yearWindow && year < options.yearWindow + 100);
  const bool fourDigits = format.yearFourDigits || !inWindow;
  Field dayField{day.DayOfMonth(), format.dayTwoDigits ? 2 : 1};
  Field monthField{day.Month(), format.monthTwoDigits ? 2 : 1};
  Field yearField{fourDigits ? year : year % 100, fourDigits ? 4 : 2};
  return JoinFields(format, dayField, monthField, yearField);
}
