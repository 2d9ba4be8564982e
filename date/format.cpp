// strftime of our own: the names are English and the forms those of the C
// locale, so setlocale elsewhere in the program never changes a date's text.
#include <cstdint>
#include <string>
#include <utility>

#include "date/datestamp.h"
#include "date/detail.h"

namespace {

constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
constexpr std::size_t kMaxText = 127;

void Number(std::string& out, long long v, int width, char pad = '0') {
  char digits[24];
  int n = 0;
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) out.push_back('-');
  for (int i = n; i < width; ++i) out.push_back(pad);
  while (n > 0) out.push_back(digits[--n]);
}

void Abbrev(std::string& out, const char* name) {
  out.append(name, 3);
}

// ISO 8601 weeks: 53 in a year whose Dec 31 is a Thursday, or whose Dec 31
// of the year before is a Wednesday.
int WeeksInIsoYear(long long y) {
  auto p = [](long long year) {
    auto fd = [](long long a, long long b) { return (a - ((a % b) + b) % b) / b; };
    return ((year + fd(year, 4) - fd(year, 100) + fd(year, 400)) % 7 + 7) % 7;
  };
  return (p(y) == 4 || p(y - 1) == 3) ? 53 : 52;
}

void IsoWeek(const DateFields& f, long long& isoYear, int& week) {
  const int isoWday = (f.tm_wday + 6) % 7 + 1;  // Monday 1 .. Sunday 7
  isoYear = f.tm_year + 1900LL;
  week = (f.tm_yday + 1 - isoWday + 10) / 7;
  if (week < 1) {
    --isoYear;
    week = WeeksInIsoYear(isoYear);
  } else if (week > WeeksInIsoYear(isoYear)) {
    ++isoYear;
    week = 1;
  }
}

class Formatter {
 public:
  Formatter(const DateFields& f, const date_testing::ZoneInfo& zone) : f_(f), zone_(zone) {
    out_.reserve(kMaxText + 32);
  }

  // False once the text has grown past the limit.
  bool Run(const char* p) {
    while (*p != '\0') {
      if (out_.size() > kMaxText) return false;
      if (*p != '%') {
        out_.push_back(*p++);
        continue;
      }
      const char* start = p++;
      if (*p == 'E' || *p == 'O') ++p;  // alternative forms: the C locale has none
      if (*p == '\0' || !Convert(*p)) {
        // Unknown or cut-off conversion: copied as written.
        out_.append(start, p + (*p != '\0' ? 1 : 0));
      }
      if (*p != '\0') ++p;
    }
    return out_.size() <= kMaxText;
  }

  std::string Take() { return std::move(out_); }

 private:
  bool Convert(char c) {
    const long long year = f_.tm_year + 1900LL;
    const int hour12 = f_.tm_hour % 12 == 0 ? 12 : f_.tm_hour % 12;
    const int mon = f_.tm_mon >= 0 && f_.tm_mon < 12 ? f_.tm_mon : 0;
    const int wday = f_.tm_wday >= 0 && f_.tm_wday < 7 ? f_.tm_wday : 0;
    switch (c) {
      case 'a':
        Abbrev(out_, kDays[wday]);
        break;
      case 'A':
        out_ += kDays[wday];
        break;
      case 'b':
      case 'h':
        Abbrev(out_, kMonths[mon]);
        break;
      case 'B':
        out_ += kMonths[mon];
        break;
      case 'c':
        Run("%a %b %e %H:%M:%S %Y");
        break;
      case 'C':
        Number(out_, FloorDiv100(year), 2);
        break;
      case 'd':
        Number(out_, f_.tm_mday, 2);
        break;
      case 'D':
        Run("%m/%d/%y");
        break;
      case 'e':
        Number(out_, f_.tm_mday, 2, ' ');
        break;
      case 'F':
        Run("%Y-%m-%d");
        break;
      case 'g':
      case 'G':
      case 'V': {
        long long isoYear;
        int week;
        IsoWeek(f_, isoYear, week);
        if (c == 'V') {
          Number(out_, week, 2);
        } else if (c == 'G') {
          Number(out_, isoYear, 4);
        } else {
          Number(out_, ((isoYear % 100) + 100) % 100, 2);
        }
        break;
      }
      case 'H':
        Number(out_, f_.tm_hour, 2);
        break;
      case 'I':
        Number(out_, hour12, 2);
        break;
      case 'j':
        Number(out_, f_.tm_yday + 1, 3);
        break;
      case 'm':
        Number(out_, f_.tm_mon + 1, 2);
        break;
      case 'M':
        Number(out_, f_.tm_min, 2);
        break;
      case 'n':
        out_.push_back('\n');
        break;
      case 'p':
        out_ += f_.tm_hour < 12 ? "AM" : "PM";
        break;
      case 'r':
        Run("%I:%M:%S %p");
        break;
      case 'R':
        Run("%H:%M");
        break;
      case 'S':
        Number(out_, f_.tm_sec, 2);
        break;
      case 't':
        out_.push_back('\t');
        break;
      case 'T':
        Run("%H:%M:%S");
        break;
      case 'u':
        Number(out_, (f_.tm_wday + 6) % 7 + 1, 1);
        break;
      case 'U':
        Number(out_, (f_.tm_yday + 7 - f_.tm_wday) / 7, 2);
        break;
      case 'w':
        Number(out_, f_.tm_wday, 1);
        break;
      case 'W':
        Number(out_, (f_.tm_yday + 7 - (f_.tm_wday + 6) % 7) / 7, 2);
        break;
      case 'x':
        Run("%m/%d/%y");
        break;
      case 'X':
        Run("%H:%M:%S");
        break;
      case 'y':
        Number(out_, ((year % 100) + 100) % 100, 2);
        break;
      case 'Y':
        Number(out_, year, 4);
        break;
      case 'z': {
        long long east = -static_cast<long long>(zone_.secondsWest) + (f_.tm_isdst > 0 ? 3600 : 0);
        out_.push_back(east < 0 ? '-' : '+');
        if (east < 0) east = -east;
        Number(out_, east / 3600, 2);
        Number(out_, east / 60 % 60, 2);
        break;
      }
      case 'Z':
        out_ += f_.tm_isdst > 0 ? zone_.daylightName : zone_.standardName;
        break;
      case '%':
        out_.push_back('%');
        break;
      default:
        return false;
    }
    return true;
  }

  static long long FloorDiv100(long long y) { return (y - ((y % 100) + 100) % 100) / 100; }

  const DateFields& f_;
  const date_testing::ZoneInfo& zone_;
  std::string out_;
};

}  // namespace

std::string DateStamp::Format(const char* pattern) const {
  if (pattern == nullptr) return {};
  const auto fields = ToLocal();
  if (!fields) return {};
  Formatter formatter(*fields, date_detail::Zone());
  if (!formatter.Run(pattern)) return {};
  return formatter.Take();
}
