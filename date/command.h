// The commands that move a date: the letters and steps the calendar and the
// date edit share, as one pure function of a day and a command.
//
//   T today                 M / H  first / last day of the month
//   Y / R  1 Jan / 31 Dec   W / K  Sunday / Saturday of the week
//   + =  / - _  next / previous day, and the steps of a week and a month
//
// Month and year commands work on the month the caller names (the calendar:
// the month it shows; the date edit: its date's). A result outside the
// limits is pulled back in, in one of two ways: it stops at the limit (the
// date edit, and any control with limits of the program's), or the classic
// calendar's way, which limits the year and keeps the month and the day.
#pragma once

#include <cstdint>
#include <optional>

#include "date/day.h"

namespace date {

enum class Command : std::uint8_t {
  Today,
  FirstOfMonth,
  LastOfMonth,
  FirstOfYear,
  LastOfYear,
  FirstOfWeek,
  LastOfWeek,
  NextDay,
  PreviousDay,
  NextWeek,
  PreviousWeek,
  NextMonth,
  PreviousMonth,
};

// The command of a typed character (either case), or none.
std::optional<Command> LetterCommand(unsigned char ch);

// Whether the result keeps the time of day of the date it moves (the steps
// and the week commands); the others land on a day's start.
constexpr bool KeepsTimeOfDay(Command c) {
  return c != Command::FirstOfMonth && c != Command::LastOfMonth && c != Command::FirstOfYear &&
         c != Command::LastOfYear;
}

enum class Edge : std::uint8_t {
  Stop,       // the nearest day within the limits
  KeepMonth,  // the year limited to the limits' years, month and day kept
};

struct CommandFrame {
  Day today;
  int year = 1970;  // the month the month and year commands work on
  int month = 1;
  DayRange limits = kClassicDays;
  Edge edge = Edge::Stop;
};

// The day `command` moves `day` to.
Day Apply(Command command, Day day, const CommandFrame& frame);

}  // namespace date
