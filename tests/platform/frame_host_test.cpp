// Choosing the host, and the character set the display host types in.
#include <gtest/gtest.h>

#include "platform/controls/clipboard.h"
#include "platform/cp1252.h"
#include "platform/host/select.h"
#include "tests/fixtures/env.h"

namespace {

using platform::host::Kind;

TEST(HostChoice, TheEnvironmentForcesAHostElseADisplayDecides) {
  struct Case {
    const char* kvHost;
    bool display;
    Kind kind;
    bool forced;
  } cases[] = {
      {nullptr, true, Kind::Display, false},    {nullptr, false, Kind::Headless, false},
      {"", true, Kind::Display, false},         {"sdl", false, Kind::Display, true},
      {"SDL", false, Kind::Display, true},      {"x11", false, Kind::Display, true},
      {"headless", true, Kind::Headless, true},
  };
  for (const Case& c : cases) {
    platform::host::Choice choice;
    std::string error;
    ASSERT_TRUE(platform::host::Decide(c.kvHost, c.display, &choice, &error)) << error;
    EXPECT_EQ(choice.kind, c.kind) << (c.kvHost ? c.kvHost : "(unset)") << " display " << c.display;
    EXPECT_EQ(choice.forced, c.forced);
  }
  std::string error;
  platform::host::Choice choice;
  EXPECT_FALSE(platform::host::Decide("wayland", true, &choice, &error));
  EXPECT_NE(error.find("KV_HOST=wayland"), std::string::npos) << error;
  // A value from outside reaches the terminal in the printable form.
  EXPECT_FALSE(platform::host::Decide("x\x1B]0;pwned\a", true, &choice, &error));
  EXPECT_EQ(error.rfind("KV_HOST=x\\x1B]0;pwned\\x07 is not a host", 0), 0u) << error;
}

TEST(HostChoice, AForcedDisplayWithoutADisplayHostIsRefusedWithAMessage) {
  kvtest::ScopedEnv host("KV_HOST", "sdl");
  std::string error;
  EXPECT_FALSE(platform::host::Install(nullptr, &error));
  EXPECT_NE(error.find("without the display host"), std::string::npos) << error;
  // The same call now succeeds with just the variable changed, so the refusal above hung on the
  // forced host.
  host.Set("headless");
  EXPECT_TRUE(platform::host::Install(nullptr, &error));
  EXPECT_EQ(platform::host::Installed(), Kind::Headless);
}

TEST(Cp1252, TypedTextMapsToTheEightBitSetAndOtherCharactersAreDropped) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},          // é
      {"\xE2\x82\xAC 5", "\x80 5"},                // the euro sign
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
      {"\xE4\xB8\xAD-\xF0\x9F\x98\x80", "-"},      // CJK and emoji have no byte
      {"\xC2\x81", ""},                            // a C1 control is not a character of the set
      {"a\xFF"
       "b",
       "ab"},  // malformed UTF-8 is skipped
      // Overlong forms and surrogates are no characters: nothing reads as '/'.
      {"\xC0\xAF|\xE0\x80\xAF|\xF0\x80\x80\xAF|\xC1\xBF", "|||"},
      {"\xED\xA0\x80\xED\xBF\xBFx", "x"},              // surrogates, as CESU writes them
      {"\xF4\x90\x80\x80y\xF8\x88\x80\x80\x80", "y"},  // beyond U+10FFFF
      {"\xC3", ""},                                    // cut short
      {"\xE2\x82z", "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::cp1252::FromUtf8(c.utf8), c.bytes) << c.utf8;
  EXPECT_EQ(platform::cp1252::ToUtf8("\xE9\x80"), "\xC3\xA9\xE2\x82\xAC");
  for (int b = 0x20; b < 0x100; ++b) {
    const std::string one(1, static_cast<char>(b));
    if (b >= 0x80 && b <= 0x9F && !platform::cp1252::kHigh[b - 0x80]) continue;
    EXPECT_EQ(platform::cp1252::FromUtf8(platform::cp1252::ToUtf8(one)), one) << b;
  }
}

// Text from the desktop for the edit keeps Tab and the line breaks, as the
// edit takes them, and loses every other control character.
TEST(Cp1252, PastedTextLosesControlCharactersButTabAndLineBreaks) {
  struct Case {
    std::string utf8, bytes;
  } cases[] = {
      {"a\x1B[2Jb", "a[2Jb"},
      {std::string("\x01x\0y\x7F", 5), "xy"},
      {"1\t2\r\n3\n", "1\t2\r\n3\n"},
      {"\xC2\x9B"
       "31m",
       "31m"},  // the C1 CSI
      {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::cp1252::FromUtf8Text(c.utf8), c.bytes) << c.utf8;
}

// These two play the desktop's clipboard. They sit at namespace scope so that the lambdas below
// can use them without captures.
std::string g_desktop;
bool g_desktopHasText = false;

TEST(HostClipboard, ADisplayHostSharesTheClipboardWithTheDesktop) {
  platform::clipboard::SetHostClipboard(
      {[](const std::string& t) { g_desktop = t, g_desktopHasText = true; },
       []() -> std::optional<std::string> {
         // The flag keeps "no text yet" apart from an empty text, which the string alone could not
         // show.
         return g_desktopHasText ? std::optional(g_desktop) : std::nullopt;
       }});
  platform::clipboard::SetText("copied here");
  EXPECT_EQ(g_desktop, "copied here");
  // Written behind the clipboard's back, as another program would do it, so Text has to ask the
  // host instead of returning what SetText stored.
  g_desktop = "copied elsewhere";
  EXPECT_EQ(platform::clipboard::Text(), "copied elsewhere");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // With the callbacks gone, the text can come only from what the earlier read kept, as it never
  // went through SetText.
  platform::clipboard::SetHostClipboard({});
  EXPECT_EQ(platform::clipboard::Text(), "copied elsewhere") << "what was pasted last stays";
  // The clipboard outlives the test, so its text is removed before another test can see it.
  platform::clipboard::Clear();
}

}  // namespace
