/*
 * Turns typed letters into calendar commands and works out the day a command leads to. Apply first
 * computes the target with no regard to limits, then brings one outside them back by the frame's
 * edge rule. Nothing is stored between calls: the frame carries today, the month in view and the
 * limits.
 */
#include "date/command.h"

#include <algorithm>

namespace date {

std::optional<Command> LetterCommand(unsigned char ch) {
  switch (ch) {
    case 'T':
    case 't':
      return Command::Today;
    case 'M':
    case 'm':
      return Command::FirstOfMonth;
    case 'H':
    case 'h':
      return Command::LastOfMonth;
    case 'Y':
    case 'y':
      return Command::FirstOfYear;
    case 'R':
    case 'r':
      return Command::LastOfYear;
    case 'W':
    case 'w':
      return Command::FirstOfWeek;
    case 'K':
    case 'k':
      return Command::LastOfWeek;
    case '+':
    case '=':
      return Command::NextDay;
    case '-':
    case '_':
      return Command::PreviousDay;
    default:
      return std::nullopt;
  }
}

namespace {

// The same day of another month, or that month's last day when it is shorter.
Day SameDayIn(int year, int month, int dayOfMonth) {
  // The month steps pass month 0 or 13 at a year's ends, so the length is asked of the month and
  // year read back from the first. From 31 January 2023 the next month gives min(31, 28), 28
  // February.
  const Day first = Day::FromCivil(year, month, 1);
  return first + (std::min(dayOfMonth, DaysInMonth(first.Month(), first.Year())) - 1);
}

Day Unlimited(Command command, Day day, const CommandFrame& f) {
  switch (command) {
    case Command::Today:
      return f.today;
    case Command::FirstOfMonth:
      return Day::FromCivil(f.year, f.month, 1);
    case Command::LastOfMonth:
      return Day::FromCivil(f.year, f.month, DaysInMonth(f.month, f.year));
    case Command::FirstOfYear:
      return Day::FromCivil(f.year, 1, 1);
    case Command::LastOfYear:
      return Day::FromCivil(f.year, 12, 31);
    case Command::FirstOfWeek:
      // Weeks here run Sunday (0) to Saturday: a Wednesday (3) goes back 3 days, or on 3.
      return day - day.Weekday();
    case Command::LastOfWeek:
      return day + (6 - day.Weekday());
    case Command::NextDay:
      return day + 1;
    case Command::PreviousDay:
      return day - 1;
    case Command::NextWeek:
      return day + 7;
    case Command::PreviousWeek:
      return day - 7;
    case Command::NextMonth:
      return SameDayIn(f.year, f.month + 1, day.DayOfMonth());
    case Command::PreviousMonth:
      return SameDayIn(f.year, f.month - 1, day.DayOfMonth());
  }
  return day;
}

}  // namespace

Day Apply(Command command, Day day, const CommandFrame& frame) {
  const Day target = Unlimited(command, day, frame);
  if (frame.limits.Contains(target)) return target;
  if (frame.edge == Edge::Stop) return frame.limits.Clamp(target);
  // Past the limits, only the year is pulled in; month and day stay, save that 29 February becomes
  // the 28th in a common year.
  const int year = std::clamp(target.Year(), frame.limits.first.Year(), frame.limits.last.Year());
  return SameDayIn(year, target.Month(), target.DayOfMonth());
}

}  // namespace date
