/*
 * Checks GetProfileString and the path lookup behind it, platform::ProfilePath, against small INI
 * files written on the spot. Plain lookups go through Get, which returns the reported count beside
 * the text so that both can be compared. Tests of lists and of degenerate buffers call
 * GetProfileString directly, because Get's text ends at the first NUL. The file in use is chosen
 * through environment variables, so fixtures that are declared later in a test override earlier
 * ones until their scope ends.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/fixtures/env.h"
#include "tests/fixtures/winini.h"

namespace {

using kvtest::ScopedEnv;
using kvtest::ScopedWinIni;

// A string literal with its embedded NULs.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
  // N counts the literal's own terminator, so N - 1 drops just that one: "a\0b" has N = 4 and
  // gives 3 bytes. Building the string from the pointer alone would stop at the first embedded
  // NUL.
  return std::string(s, N - 1);
}

// The count is what the call returned and the text is what the buffer holds up to its first NUL;
// they are kept apart because either can be wrong alone.
struct Lookup {
  int count;
  std::string text;
};

// The buffer is 8 bytes longer than the size passed on and filled with '#'. A result without its
// terminator therefore shows up as trailing '#' characters in the text instead of a read past the
// end.
Lookup Get(LPCSTR section, LPCSTR key, LPCSTR def = "<default>", int size = 256) {
  std::string buffer(static_cast<std::size_t>(size) + 8, '#');
  int n = GetProfileString(section, key, def, buffer.data(), size);
  return {n, std::string(buffer.c_str())};
}

}  // namespace

TEST(GetProfileString, FindsKeyWithoutRegardToCaseAndCountsCharacters) {
  // The same key stands in [windows] first, so a lookup that ignored the section would return "x".
  // The blanks around the name and the value must not count: "dd.MM.yyyy" is 10 characters.
  ScopedWinIni ini("[windows]\nsDate=x\n[Intl]\n  sShortDate =  dd.MM.yyyy  \nsDate=.\n");
  EXPECT_EQ(Get("intl", "SSHORTDATE").text, "dd.MM.yyyy");
  EXPECT_EQ(Get("INTL", "sshortdate").count, 10);
  EXPECT_EQ(Get("Intl", "sDate").text, ".");
  EXPECT_EQ(Get("windows", "sDate").text, "x");
}

TEST(GetProfileString, MissingKeySectionOrFileGivesDefault) {
  ScopedWinIni ini("[Intl]\nsDate=.\n");
  EXPECT_EQ(Get("Intl", "iDate").text, "<default>");
  // The count covers the default too: "<default>" has 9 characters. A null default, below, acts as
  // an empty one.
  EXPECT_EQ(Get("Intl", "iDate").count, 9);
  EXPECT_EQ(Get("Other", "sDate").text, "<default>");
  EXPECT_EQ(Get("Intl", "iDate", nullptr).count, 0);
  EXPECT_EQ(Get("Intl", "iDate", nullptr).text, "");

  // The file of ini still holds sDate=. while the path points elsewhere, so getting the default
  // proves that the other path was tried.
  ScopedEnv path("KV_WININI", (ini.dir() / "absent.ini").c_str());
  EXPECT_EQ(Get("Intl", "sDate").text, "<default>");
  path.Set(ini.dir().c_str());  // a folder, not a file
  EXPECT_EQ(Get("Intl", "sDate").text, "<default>");
  // A FIFO without a writer must not block the reader.
  std::string fifo = (ini.dir() / "fifo").string();
  // If the FIFO could not be made, its path would merely be absent and the lookup would pass for
  // the wrong reason, hence the ASSERT.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  path.Set(fifo.c_str());
  EXPECT_EQ(Get("Intl", "sDate").text, "<default>");
}

TEST(GetProfileString, CutsToBufferSizeLessOne) {
  ScopedWinIni ini("[Intl]\nsShortDate=yyyy-MM-dd-extra\n");
  struct Case {
    int size;
    int count;
    const char* text;
  };
  // The size includes the terminator. The value has 16 characters, so 17 is the smallest size that
  // holds it whole, 11 leaves its first 10, and 1 leaves room for the NUL alone.
  const Case cases[] = {{11, 10, "yyyy-MM-dd"},
                        {2, 1, "y"},
                        {1, 0, ""},
                        {17, 16, "yyyy-MM-dd-extra"},
                        {40, 16, "yyyy-MM-dd-extra"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Lookup got = Get("Intl", "sShortDate", "", c.size);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.text, c.text);
  }
  // The default is cut the same way.
  EXPECT_EQ(Get("Intl", "none", "abcdef", 4).text, "abc");

  // With size 0 there is no room even for a terminator, so the buffer must stay as it was. A null
  // buffer gives 0 whatever size is claimed.
  char untouched[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetProfileString("Intl", "sShortDate", "", untouched, 0), 0);
  EXPECT_EQ(untouched[0], '#');
  EXPECT_EQ(GetProfileString("Intl", "sShortDate", "", nullptr, 10), 0);
}

TEST(GetProfileString, ReadsTheFileAtEachCall) {
  ScopedWinIni ini("[Intl]\nsDate=.\n");
  EXPECT_EQ(Get("Intl", "sDate").text, ".");
  // Rewriting the file between two lookups must change the answer, so a value may not be kept from
  // one call to the next.
  ini.Write("[Intl]\nsDate=-\n");
  EXPECT_EQ(Get("Intl", "sDate").text, "-");
}

TEST(GetProfileString, MalformedFilesGiveDocumentedResults) {
  const std::string longValue(100000, 'v');
  struct Case {
    const char* name;
    std::string contents;
    const char* key;
    const char* expected;
  };
  // Rows with NULs go through Bytes, since a plain literal would be cut at the first one when
  // converted to std::string. A null expected value marks the row whose answer is longValue.
  const Case cases[] = {
      {"no section header", "sDate=.\nsShortDate=yy\n", "sDate", "<default>"},
      {"keys before the first header", "sDate=.\n[Intl]\nsShortDate=yy\n", "sDate", "<default>"},
      {"CR LF endings", "[Intl]\r\nsDate=.\r\nsShortDate=d/M/yy\r\n", "sDate", "."},
      {"lone CR endings", "[Intl]\rsDate=.\rsShortDate=d/M/yy\r", "sShortDate", "d/M/yy"},
      {"no final line break", "[Intl]\nsDate=-", "sDate", "-"},
      {"NUL cuts its line", Bytes("[Intl]\nsDate=.\0junk\nx=1\n"), "sDate", "."},
      {"NUL inside a key", Bytes("[Intl]\ns\0Date=x\nsDate=.\n"), "sDate", "."},
      {"NUL in the header", Bytes("[In\0tl]\nsDate=.\n"), "sDate", "<default>"},
      {"duplicate key: first wins", "[Intl]\nsDate=.\nsDate=-\n", "sDate", "."},
      {"duplicate section: merged", "[Intl]\nsDate=.\n[x]\n[intl]\nsShortDate=yy\n", "sShortDate",
       "yy"},
      {"duplicate section: first key wins", "[Intl]\nsDate=.\n[INTL]\nsDate=-\n", "sDate", "."},
      {"100,000-character line", "[Intl]\n;" + longValue + "\nsDate=" + longValue + "\n", "sDate",
       nullptr},
      {"100,000-character header", "[" + longValue + "]\nsDate=-\n[Intl]\nsDate=.\n", "sDate", "."},
      {"unclosed header", "[Intl\nsDate=.\n", "sDate", "."},
      {"text after the header", "[Intl] ; comment\nsDate=.\n", "sDate", "."},
      {"comment line", "[Intl]\n;sDate=-\nsDate=.\n", "sDate", "."},
      {"line without =", "[Intl]\nsDate\nsDate=.\n", "sDate", "."},
      {"empty key", "[Intl]\n=x\n", "", "<default>"},
      {"empty value", "[Intl]\nsDate=\n", "sDate", ""},
      {"= in value", "[Intl]\nsDate==\n", "sDate", "="},
      {"quoted value", "[Intl]\nsDate=\" \"\n", "sDate", " "},
      {"single quotes", "[Intl]\nsDate='.'\n", "sDate", "."},
      {"unmatched quote kept", "[Intl]\nsDate=\".\n", "sDate", "\"."},
      {"tabs trimmed", "\t[Intl]\t\n\tsDate\t=\t.\t\n", "sDate", "."},
      {"byte-order mark", "\xEF\xBB\xBF[Intl]\nsDate=.\n", "sDate", "."},
      {"binary garbage", Bytes("\xFF\xFE\x00\x01[\x80]=\n\n\n\x1A"), "sDate", "<default>"},
      {"empty file", "", "sDate", "<default>"},
  };
  ScopedWinIni ini("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ini.Write(c.contents);
    if (c.expected == nullptr) {
      // Size 200000 takes all 100000 characters; the second lookup, with size 11, checks that the
      // same long value is also cut properly, to 10.
      Lookup got = Get("Intl", c.key, "", 200000);
      EXPECT_EQ(got.count, 100000);
      EXPECT_EQ(got.text, longValue);
      EXPECT_EQ(Get("Intl", c.key, "", 11).text, "vvvvvvvvvv");
    } else {
      EXPECT_EQ(Get("Intl", c.key).text, c.expected);
    }
  }
}

TEST(GetProfileString, NullKeyListsKeysAndNullSectionListsSections) {
  ScopedWinIni ini(
      "[Intl]\nsDate=.\nsShortDate=yy\n[windows]\nx=1\n[intl]\nSDATE=-\niDate=1\n[empty]\n");
  char buffer[64];
  // A list is each name with its NUL, then one more NUL that the count leaves out, so n + 1 bytes
  // are compared. Here 6 + 11 + 6 = 23: SDATE in the second [intl] repeats sDate and is dropped,
  // while iDate is added.
  int n = GetProfileString("INTL", nullptr, "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n) + 1),
            Bytes("sDate\0sShortDate\0iDate\0\0"));
  EXPECT_EQ(n, 23);

  // The two Intl sections appear once, in the first spelling, and [empty] is listed although it
  // has no keys.
  n = GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n) + 1),
            Bytes("Intl\0windows\0empty\0\0"));

  // A list that does not fit is cut and still ends in two NULs.
  n = GetProfileString("Intl", nullptr, "", buffer, 9);
  // Two of the 9 bytes are kept for the closing NULs, which leaves 7: "sDate", its NUL and the "s"
  // of the next name.
  EXPECT_EQ(n, 7);
  EXPECT_EQ(std::string(buffer, 9), Bytes("sDate\0s\0\0"));

  // A name that exactly fills the buffer leaves no room for part of the next.
  ini.Write("[s]\nab=1\ncd=2\n[]\nx=1\n");
  n = GetProfileString("s", nullptr, "", buffer, 4);
  // Unlike the 23 above, this count leaves out the NUL after the last name, because that NUL is
  // one of the two reserved ones.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::string(buffer, 4), Bytes("ab\0\0"));
  // A section without a name is not listed.
  n = GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n) + 1), Bytes("s\0\0"));

  // The default is not used here: a missing section gives an empty list, written as two NULs.
  n = GetProfileString("missing", nullptr, "dflt", buffer, sizeof buffer);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
}

TEST(ProfilePath, EnvironmentThenXdgThenHome) {
  {
    ScopedEnv ini("KV_WININI", "/tmp/a.ini");
    EXPECT_EQ(platform::ProfilePath(), "/tmp/a.ini");
  }
  // An empty KV_WININI counts as not set, and stays so for the rest of the test.
  ScopedEnv ini("KV_WININI", "");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(platform::ProfilePath(), "/cfg/kvcontrols/win.ini");
  }
  // A relative XDG_CONFIG_HOME is passed over, so the cases below fall through to HOME.
  ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
  {
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(platform::ProfilePath(), "/home/u/.config/kvcontrols/win.ini");
  }
  ScopedEnv home("HOME", nullptr);
  // With no usable variable the path is empty, and a lookup then gives its default.
  EXPECT_EQ(platform::ProfilePath(), "");
  EXPECT_EQ(Get("Intl", "sDate").text, "<default>");
}
