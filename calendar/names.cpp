#include "calendar/names.h"

#include <locale.h>
// The week's first day and the standalone month names are glibc's; elsewhere
// (the web page's C library) the locale gives the classic names.
#if defined(__GLIBC__)
#include <iconv.h>
#include <langinfo.h>
#endif

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/cp1252.h"
#include "platform/profile.h"

namespace calendar {
namespace {

// One UTF-8 sequence at s[i]: its code point and length, or length 0 when
// malformed.
std::pair<char32_t, int> Decode(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return {0, 0};
  char32_t c = len == 1 ? b : (b & (0x7F >> len));
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((cb & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (cb & 0x3F);
  }
  return {c, len};
}

bool IsUtf8BeyondAscii(std::string_view s) {
  bool beyond = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto [c, len] = Decode(s, i);
    if (len == 0) return false;
    beyond |= len > 1;
    i += static_cast<std::size_t>(len);
  }
  return beyond;
}

#if defined(__GLIBC__)
// A locale's text in its own character set, as UTF-8.
std::string ToUtf8(const char* text, const char* codeset) {
  const std::string_view in(text);
  if (!codeset || std::string_view(codeset) == "UTF-8") return std::string(in);
  const iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return std::string(in);
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  char* dst = out.data();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::string(in);
  out.resize(out.size() - dstLeft);
  return out;
}
#endif

std::string WinIni(const char* key) {
  char value[128] = "";
  if (GetProfileString("Intl", key, "", value, sizeof value) == 0) return {};
  const std::string_view v(value);
  return IsUtf8BeyondAscii(v) ? ToAnsi(v) : std::string(v);
}

#if defined(__GLIBC__)
// The month menu's "Year..." in the languages of the 8-bit set, by the
// language part of a locale's name ("de" of "de_DE.UTF-8"), in UTF-8.
const char* YearItemOf(std::string_view locale) {
  static constexpr std::pair<const char*, const char*> kItems[] = {
      {"af", "Jaar..."},    {"ca", "Any..."},     {"cs", "Rok..."},    {"cy", "Blwyddyn..."},
      {"da", "\u00C5r..."}, {"de", "Jahr..."},    {"en", "Year..."},   {"es", "A\u00F1o..."},
      {"et", "Aasta..."},   {"eu", "Urtea..."},   {"fi", "Vuosi..."},  {"fr", "Ann\u00E9e..."},
      {"ga", "Bliain..."},  {"gl", "Ano..."},     {"hr", "Godina..."}, {"hu", "\u00C9v..."},
      {"id", "Tahun..."},   {"is", "\u00C1r..."}, {"it", "Anno..."},   {"lb", "Joer..."},
      {"ms", "Tahun..."},   {"nb", "\u00C5r..."}, {"nl", "Jaar..."},   {"nn", "\u00C5r..."},
      {"no", "\u00C5r..."}, {"pl", "Rok..."},     {"pt", "Ano..."},    {"ro", "An..."},
      {"sk", "Rok..."},     {"sl", "Leto..."},    {"sq", "Viti..."},   {"sv", "\u00C5r..."},
      {"sw", "Mwaka..."},
  };
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& [code, item] : kItems)
    if (language == code) return item;
  return nullptr;
}
#endif

}  // namespace

std::string ToAnsi(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, len] = Decode(utf8, i);
    if (len == 0) {
      out += '?';
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(len);
    const auto byte = platform::cp1252::FromCodePoint(c);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

Names Names::Classic() {
  return Names{0,
               {"January", "February", "March", "April", "May", "June", "July", "August",
                "September", "October", "November", "December"},
               {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
               {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
               {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}};
}

Names Names::FromLocale(const char* name) {
  Names names = Classic();
#if !defined(__GLIBC__)
  (void)name;
  return names;
#else
  const locale_t time = newlocale(LC_TIME_MASK, name ? name : "", locale_t());
  if (!time) return names;
  // The names are in the character set of the LC_TIME locale, which the
  // LC_CTYPE part of a locale of the same name tells.
  const char* timeName = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), time);
  // The C locale is no language of a user's: the classic face.
  if (!timeName || std::string_view(timeName) == "C" || std::string_view(timeName) == "POSIX") {
    freelocale(time);
    return names;
  }
  const locale_t ctype = newlocale(LC_CTYPE_MASK, timeName, locale_t());
  const char* codeset = ctype ? nl_langinfo_l(CODESET, ctype) : nullptr;
  const auto text = [&](nl_item item) {
    return ToAnsi(ToUtf8(nl_langinfo_l(item, time), codeset));
  };
  for (int m = 0; m < 12; ++m) {
    // The standalone form where the language has one ("Март", not "марта").
    names.months[m] = text(ALTMON_1 + m);
    names.shortMonths[m] = text(ABMON_1 + m);
  }
  for (int d = 0; d < 7; ++d) {
    names.weekdays[d] = text(DAY_1 + d);
    names.shortWeekdays[d] = text(ABDAY_1 + d);
  }
  // The first weekday counts from the day the week-1 date names (a Sunday
  // in every locale glibc ships: 19971130), 1 for that day itself.
  if (const char* item = YearItemOf(timeName)) names.yearItem = ToAnsi(item);
  const int first = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, time)[0]);
  const auto week1 = static_cast<unsigned>(
      reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, time)));
  const int origin = week1 == 19971201 ? 1 : 0;  // a Monday, else the Sunday
  if (first >= 1 && first <= 7) names.firstWeekday = (origin + first - 1) % 7;
  if (ctype) freelocale(ctype);
  freelocale(time);
  return names;
#endif
}

void Names::ApplyWinIni() {
  char key[32];
  const std::string first = WinIni("iFirstDayOfWeek");
  if (first.size() == 1 && first[0] >= '0' && first[0] <= '6')
    firstWeekday = (first[0] - '0' + 1) % 7;
  for (int m = 0; m < 12; ++m) {
    std::snprintf(key, sizeof key, "sMonthName%d", m + 1);
    if (std::string v = WinIni(key); !v.empty()) months[m] = v;
    std::snprintf(key, sizeof key, "sAbbrevMonthName%d", m + 1);
    if (std::string v = WinIni(key); !v.empty()) shortMonths[m] = v;
  }
  // The keys count from Monday; the names here from Sunday.
  for (int d = 0; d < 7; ++d) {
    const int day = (d + 1) % 7;
    std::snprintf(key, sizeof key, "sDayName%d", d + 1);
    if (std::string v = WinIni(key); !v.empty()) weekdays[day] = v;
    std::snprintf(key, sizeof key, "sAbbrevDayName%d", d + 1);
    if (std::string v = WinIni(key); !v.empty()) shortWeekdays[day] = v;
  }
}

std::string Names::LongDate(int year, int month, int day, int weekday) const {
  char tail[32];
  std::snprintf(tail, sizeof tail, " %04d", year);
  // Counted round, as the weekdays and months are: never outside the names.
  const auto wd = static_cast<std::size_t>((weekday % 7 + 7) % 7);
  const auto m = static_cast<std::size_t>(((month - 1) % 12 + 12) % 12);
  return weekdays[wd] + ", " + std::to_string(day) + " " + months[m] + tail;
}

Names Names::ForUser() {
  Names names = FromLocale("");
  names.ApplyWinIni();
  return names;
}

}  // namespace calendar
