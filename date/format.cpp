// strftime of our own: the names are English and the forms those of the C
// locale, so setlocale elsewhere in the program never changes a date's text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "date/datestamp.h"
#include "date/detail.h"

namespace {

// Names padded to a fixed width, so that each is copied in one fixed move.
struct Name {
  char text[16];
  std::size_t size;
};
constexpr Name kMonths[12] = {{"January", 7},   {"February", 8}, {"March", 5},    {"April", 5},
                              {"May", 3},       {"June", 4},     {"July", 4},     {"August", 6},
                              {"September", 9}, {"October", 7},  {"November", 8}, {"December", 8}};
constexpr Name kDays[7] = {{"Sunday", 6},   {"Monday", 6}, {"Tuesday", 7}, {"Wednesday", 9},
                           {"Thursday", 8}, {"Friday", 6}, {"Saturday", 8}};

constexpr std::size_t kMaxText = 127;
// The text is written in place up to one character past the longest kept,
// which marks it as too long; a name's fixed move may write its padding past
// that.
constexpr std::size_t kLimit = kMaxText + 1;
constexpr std::size_t kBuffer = kLimit + sizeof(Name::text);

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

// The conversions Convert knows.
constexpr auto kKnown = [] {
  std::array<bool, 256> known{};
  for (const char* c = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%"; *c != '\0'; ++c) {
    known[static_cast<unsigned char>(*c)] = true;
  }
  return known;
}();

// Each step takes where the text ends and gives back its new end, or null once
// the text would pass end_: too long then, for good. Passing the position
// keeps it in a register; kept in the object, every character written would
// wait on the store of the one before.
class Writer {
 public:
  Writer(const DateFields& f, const date::testing::ZoneInfo& zone, char* end)
      : f_(f), zone_(zone), end_(end) {}

  char* Run(const char* p, char* out) const {
    while (*p != '\0') {
      if (*p != '%') {
        if (out == end_) return nullptr;
        *out++ = *p++;
        continue;
      }
      const char* start = p++;
      if (*p == 'E' || *p == 'O') ++p;  // alternative forms: the C locale has none
      if (*p != '\0' && Known(*p)) {
        out = Convert(*p++, out);
      } else {
        // Unknown or cut-off conversion: copied as written.
        if (*p != '\0') ++p;
        out = Chars(out, start, static_cast<std::size_t>(p - start));
      }
      if (out == nullptr) return nullptr;
    }
    return out;
  }

 private:
  static bool Known(char c) { return kKnown[static_cast<unsigned char>(c)]; }

  char* Chars(char* out, const char* s, std::size_t n) const {
    if (n > static_cast<std::size_t>(end_ - out)) return nullptr;
    for (std::size_t i = 0; i < n; ++i) out[i] = s[i];
    return out + n;
  }

  char* Char(char* out, char c) const {
    if (out == end_) return nullptr;
    *out = c;
    return out + 1;
  }

  // A name, whole or its first three letters.
  char* Put(char* out, const Name& name, bool abbreviated) const {
    const std::size_t n = abbreviated ? 3 : name.size;
    if (n > static_cast<std::size_t>(end_ - out)) return nullptr;
    std::memcpy(out, name.text, sizeof name.text);  // the buffer has room for the padding
    return out + n;
  }

  // Decimal, at least width characters: sign, then pad, then digits.
  char* Number(char* out, long long v, int width, char pad = '0') const {
    // The usual fields, written straight: two places (days 1-31 need no
    // branch on their length) and four-digit years.
    if (width == 2 && v >= 0 && v < 100) {
      if (end_ - out < 2) return nullptr;
      out[0] = v < 10 ? pad : static_cast<char>('0' + v / 10);
      out[1] = static_cast<char>('0' + v % 10);
      return out + 2;
    }
    if (width == 4 && v >= 1000 && v < 10000) {
      if (end_ - out < 4) return nullptr;
      out[0] = static_cast<char>('0' + v / 1000);
      out[1] = static_cast<char>('0' + v / 100 % 10);
      out[2] = static_cast<char>('0' + v / 10 % 10);
      out[3] = static_cast<char>('0' + v % 10);
      return out + 4;
    }
    unsigned long long u =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    int digits = 1;
    for (unsigned long long rest = u / 10; rest != 0; rest /= 10) ++digits;
    const int pads = width > digits ? width - digits : 0;
    const int sign = v < 0 ? 1 : 0;
    const auto n = static_cast<std::size_t>(sign + pads + digits);
    if (n > static_cast<std::size_t>(end_ - out)) return nullptr;
    if (sign != 0) *out++ = '-';
    for (int i = 0; i < pads; ++i) *out++ = pad;
    for (int i = digits - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + u % 10);
      u /= 10;
    }
    return out + digits;
  }

  char* Convert(char c, char* out) const {
    const long long year = f_.tm_year + 1900LL;
    const int mon = f_.tm_mon >= 0 && f_.tm_mon < 12 ? f_.tm_mon : 0;
    const int wday = f_.tm_wday >= 0 && f_.tm_wday < 7 ? f_.tm_wday : 0;
    switch (c) {
      case 'a':
        return Put(out, kDays[wday], true);
      case 'A':
        return Put(out, kDays[wday], false);
      case 'b':
      case 'h':
        return Put(out, kMonths[mon], true);
      case 'B':
        return Put(out, kMonths[mon], false);
      case 'c':
        return Run("%a %b %e %H:%M:%S %Y", out);
      case 'C':
        return Number(out, FloorDiv100(year), 2);
      case 'd':
        return Number(out, f_.tm_mday, 2);
      case 'D':
      case 'x':
        return Run("%m/%d/%y", out);
      case 'e':
        return Number(out, f_.tm_mday, 2, ' ');
      case 'F':
        return Run("%Y-%m-%d", out);
      case 'g':
      case 'G':
      case 'V': {
        long long isoYear;
        int week;
        IsoWeek(f_, isoYear, week);
        if (c == 'V') return Number(out, week, 2);
        if (c == 'G') return Number(out, isoYear, 4);
        return Number(out, ((isoYear % 100) + 100) % 100, 2);
      }
      case 'H':
        return Number(out, f_.tm_hour, 2);
      case 'I':
        return Number(out, f_.tm_hour % 12 == 0 ? 12 : f_.tm_hour % 12, 2);
      case 'j':
        return Number(out, f_.tm_yday + 1, 3);
      case 'm':
        return Number(out, f_.tm_mon + 1, 2);
      case 'M':
        return Number(out, f_.tm_min, 2);
      case 'n':
        return Char(out, '\n');
      case 'p':
        return Chars(out, f_.tm_hour < 12 ? "AM" : "PM", 2);
      case 'r':
        return Run("%I:%M:%S %p", out);
      case 'R':
        return Run("%H:%M", out);
      case 'S':
        return Number(out, f_.tm_sec, 2);
      case 't':
        return Char(out, '\t');
      case 'T':
      case 'X':
        return Run("%H:%M:%S", out);
      case 'u':
        return Number(out, (f_.tm_wday + 6) % 7 + 1, 1);
      case 'U':
        return Number(out, (f_.tm_yday + 7 - f_.tm_wday) / 7, 2);
      case 'w':
        return Number(out, f_.tm_wday, 1);
      case 'W':
        return Number(out, (f_.tm_yday + 7 - (f_.tm_wday + 6) % 7) / 7, 2);
      case 'y':
        return Number(out, ((year % 100) + 100) % 100, 2);
      case 'Y':
        return Number(out, year, 4);
      case 'z': {
        long long east = !zone_.database.empty() ? static_cast<long long>(f_.tm_gmtoff)
                                                 : -static_cast<long long>(zone_.secondsWest) +
                                                       (f_.tm_isdst > 0 ? 3600 : 0);
        out = Char(out, east < 0 ? '-' : '+');
        if (out == nullptr) return nullptr;
        if (east < 0) east = -east;
        out = Number(out, east / 3600, 2);
        return out == nullptr ? nullptr : Number(out, east / 60 % 60, 2);
      }
      case 'Z': {
        if (!zone_.database.empty()) {
          const char* name = f_.tm_zone ? f_.tm_zone : "";
          return Chars(out, name, std::strlen(name));
        }
        const std::string& name = f_.tm_isdst > 0 ? zone_.daylightName : zone_.standardName;
        return Chars(out, name.data(), name.size());
      }
      default:  // '%'
        return Char(out, '%');
    }
  }

  static long long FloorDiv100(long long y) { return (y - ((y % 100) + 100) % 100) / 100; }

  const DateFields& f_;
  const date::testing::ZoneInfo& zone_;
  char* const end_;
};

}  // namespace

std::string DateStamp::Format(const char* pattern) const {
  if (pattern == nullptr) return {};
  const auto fields = ToLocal();
  if (!fields) return {};
  char buffer[kBuffer];
  const Writer writer(*fields, date::detail::Zone(), buffer + kLimit);
  const char* end = writer.Run(pattern, buffer);
  if (end == nullptr || end > buffer + kMaxText) return {};
  return std::string(buffer, static_cast<std::size_t>(end - buffer));
}
