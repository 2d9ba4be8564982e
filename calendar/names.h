// The words a calendar shows and the day its weeks start on: the month
// names of its title, the short weekday names over its columns, and the
// full names for a long date. In the platform's 8-bit character set.
//
// Classic(): English, Sunday first, the columns "Su Mo Tu We Th Fr Sa".
// FromLocale(): the names of an LC_TIME locale, and the month menu's
// "Year..." item in its language where the pack knows it (English elsewhere).
// ForUser(): the user's LC_TIME locale through the C library, with the
// WIN.INI keys of section [Intl] over it where they are set:
//
//   iFirstDayOfWeek        0 = Monday ... 6 = Sunday, as the classic key
//   sMonthName1..12        full month names, January first
//   sAbbrevMonthName1..12  short month names
//   sDayName1..7           full weekday names, Monday first, as the classic keys
//   sAbbrevDayName1..7     short weekday names, shown over the columns
//
// A value is read as UTF-8 when it is valid UTF-8 with a character past
// ASCII, else as the 8-bit set. A character that the 8-bit set lacks (the
// Cyrillic of a Russian locale, say) becomes '?', the set's default
// character, as the system's own conversion of text to it does.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace calendar {

struct Names {
  int firstWeekday = 0;                // 0 = Sunday ... 6 = Saturday
  std::array<std::string, 12> months;  // January first
  std::array<std::string, 12> shortMonths;
  std::array<std::string, 7> weekdays;  // Sunday first, whatever the first weekday
  std::array<std::string, 7> shortWeekdays;
  // The month menu's item that opens the year field, in the names' language.
  std::string yearItem = "Year...";

  static Names Classic();
  // The names of an LC_TIME locale ("" for the user's, from the environment);
  // the classic names when the C library has no such locale.
  static Names FromLocale(const char* locale);
  // The WIN.INI [Intl] keys that are set replace what they name.
  void ApplyWinIni();
  static Names ForUser();
  // A long date in these names: "Monday, 10 April 1995" (weekday 0 = Sunday).
  std::string LongDate(int year, int month, int day, int weekday) const;

  bool operator==(const Names&) const = default;
};

// Text in UTF-8 into the 8-bit set; a character the set lacks, and a
// malformed byte, becomes '?'.
std::string ToAnsi(std::string_view utf8);

}  // namespace calendar
