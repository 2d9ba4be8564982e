/*
 * Checks the text DateStamp::Format makes from a strftime-like pattern: the conversions, the
 * length limit and the independence from the process locale. Each test fixes the zone first,
 * because stamps are built from local fields and written out as local time. The locale test
 * changes state of the whole process and puts it back before it reports.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "date/datestamp.h"
#include "date/testing.h"
#include "tests/fixtures/env.h"

namespace {

using date::testing::ScopedTimeZone;

DateStamp At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return DateStamp::FromLocal(y, m, d, h, mi, s);
}

TEST(DateFormat, ConversionsWithEnglishNames) {
  ScopedTimeZone zone(nullptr);
  const DateStamp mar5 = At(1995, 3, 5, 14, 7, 9);  // a Sunday, standard time
  const DateStamp jul4 = At(1996, 7, 4, 9, 5, 0);   // a Thursday, daylight time
  // The week numbers differ by definition: 5 March 1995 is a Sunday, so it opens week 10 of %U but
  // closes week 9 of %W and %V. An ISO week belongs to the year of its Thursday, which puts 1
  // January 2005 in week 53 of 2004 and 29 December 2008 in week 1 of 2009.
  struct Case {
    DateStamp stamp;
    const char* pattern;
    const char* text;
  } cases[] = {
      {At(1995, 3, 5), "%B, %d, %Y", "March, 05, 1995"},
      {At(2001, 12, 31), "%B, %d, %Y", "December, 31, 2001"},
      {mar5, "%a %A %b %h %B", "Sun Sunday Mar Mar March"},
      {mar5, "%c", "Sun Mar  5 14:07:09 1995"},
      {mar5, "%C %y %Y %G %g", "19 95 1995 1995 95"},
      {mar5, "%d %e %j %m", "05  5 064 03"},
      {mar5, "%D|%F|%x|%X|%T|%R", "03/05/95|1995-03-05|03/05/95|14:07:09|14:07:09|14:07"},
      {mar5, "%H %I %M %S %p %r", "14 02 07 09 PM 02:07:09 PM"},
      {mar5, "%u %w %U %W %V", "7 0 10 09 09"},
      {mar5, "%z %Z", "-0800 PST"},
      {jul4, "%z %Z %A", "-0700 PDT Thursday"},
      {mar5, "a%nb%tc%%d", "a\nb\tc%d"},
      {At(2005, 1, 1), "%G-W%V-%u %g", "2004-W53-6 04"},
      {At(2008, 12, 29), "%G-W%V-%u", "2009-W01-1"},
      {At(1970, 1, 1, 0, 0, 0), "%I %p", "12 AM"},
      {mar5, "%Ec|%EY|%Od|%OH", "Sun Mar  5 14:07:09 1995|1995|05|14"},
      // Unknown or cut-off conversions are copied.
      {mar5, "%q %Oq 100%", "%q %Oq 100%"},
      {mar5, "%E", "%E"},
      {mar5, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stamp.Format(c.pattern), c.text) << c.pattern;
  }
  EXPECT_EQ(mar5.Format(nullptr), "");
}

TEST(DateFormat, TextPastOneHundredTwentySevenCharactersIsEmpty) {
  ScopedTimeZone zone(nullptr);
  const DateStamp d = At(1995, 9, 5);
  // The limit counts the text produced, not the pattern: 123 + 4 digits = 127 still fits, while
  // 124 + 4 = 128 gives an empty string instead of a cut one.
  EXPECT_EQ(d.Format((std::string(123, 'x') + "%Y").c_str()), std::string(123, 'x') + "1995");
  EXPECT_EQ(d.Format((std::string(124, 'x') + "%Y").c_str()), "");
  EXPECT_EQ(d.Format(std::string(127, 'y').c_str()), std::string(127, 'y'));
  EXPECT_EQ(d.Format(std::string(128, 'y').c_str()), "");
  std::string names;
  for (int i = 0; i < 14; ++i) names += "%B";  // 14 x "September" = 126
  EXPECT_EQ(d.Format(names.c_str()).size(), 126u);
  EXPECT_EQ(d.Format((names + "%B").c_str()), "");
  EXPECT_EQ(d.Format(std::string(10000, 'z').c_str()), "");
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "%c";
  EXPECT_EQ(d.Format(many.c_str()), "");
}

TEST(DateFormat, ProcessLocaleDoesNotChangeTheText) {
  ScopedTimeZone zone(nullptr);
  const DateStamp d = At(1995, 3, 5, 14, 7, 9);
  const char* pattern = "%B, %d, %Y|%a %A %b|%c|%x %X %p";
  const std::string english = d.Format(pattern);
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  auto pick = [&chosen] {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "de_DE", "fr_FR"}) {
      if (std::setlocale(LC_ALL, name)) {
        chosen = name;
        return;
      }
    }
  };
  pick();
  if (!chosen && std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
    // No foreign locale installed: compile one into the build tree (once).
    const std::filesystem::path dir = std::filesystem::path(KV_TEST_OUTPUT_DIR) / "locales";
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir / "de_DE.UTF-8")) {
      const std::string cmd =
          "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
      (void)std::system(cmd.c_str());
    }
    // LOCPATH tells glibc where to look for locales. It has to be set while pick() loads the new
    // one; the loaded locale stays active after this scope ends.
    kvtest::ScopedEnv locales("LOCPATH", dir.c_str());
    pick();
  }
  // The host's own month name shows that the locale really is another language.
  std::tm march{};
  march.tm_mon = 2;
  char hostName[64];
  const bool foreign = chosen && std::strftime(hostName, sizeof hostName, "%B", &march) > 0 &&
                       std::string(hostName) != "March";
  const std::string localised = d.Format(pattern);
  // Put back before the skip and the checks, since GTEST_SKIP returns at once and would leave the
  // foreign locale to later tests.
  std::setlocale(LC_ALL, saved.c_str());
  if (!foreign) GTEST_SKIP() << "no non-English locale installed";
  EXPECT_EQ(localised, english) << chosen;
  EXPECT_EQ(english,
            "March, 05, 1995|Sun Sunday Mar|Sun Mar  5 14:07:09 1995|03/05/95 14:07:09 PM");
}

}  // namespace
