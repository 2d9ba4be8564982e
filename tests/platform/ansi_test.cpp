/*
 * Checks that AnsiUpper and AnsiLower convert a string in place and return the same pointer, and
 * that their char forms return the converted character. Expected values are Windows-1252 bytes
 * written in hex, so they don't depend on how the source file is encoded.
 */
#include "platform/ansi.h"

#include <gtest/gtest.h>

#include <string>

TEST(AnsiCase, StringInPlaceReturnsSameBuffer) {
  char text[] = "dd/MMM.yyyy 12 z\xE9";
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "DD/MMM.YYYY 12 Z\xC9");
  EXPECT_EQ(AnsiLower(text), text);
  EXPECT_STREQ(text, "dd/mmm.yyyy 12 z\xE9");
  EXPECT_EQ(AnsiUpper(static_cast<LPSTR>(nullptr)), nullptr);
}

TEST(AnsiCase, Windows1252Pairs) {
  struct Pair {
    unsigned char lower, upper;
  };
  // The distance between the cases varies: 0xE0 to 0xC0 is 0x20, 0x9A to 0x8A is 0x10, and 0xFF to
  // 0x9F is 0x60.
  const Pair pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},
                        {0xFF, 0x9F}, {0xE0, 0xC0}, {0xF6, 0xD6}, {0xF8, 0xD8}, {0xFE, 0xDE}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(static_cast<int>(p.lower));
    EXPECT_EQ(AnsiUpper(static_cast<char>(p.lower)), static_cast<char>(p.upper));
    EXPECT_EQ(AnsiLower(static_cast<char>(p.upper)), static_cast<char>(p.lower));
  }
}

TEST(AnsiCase, NonLettersAndUnpairedLettersStay) {
  // Signs, digits, sharp s, micro, and the bytes just beside the letter ranges.
  const unsigned char same[] = {'0', '/', '@', '[', '`', '{', 0xD7, 0xF7, 0xDF, 0xB5, 0x80, 0xA0};
  for (unsigned char c : same) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(AnsiUpper(static_cast<char>(c)), static_cast<char>(c));
    EXPECT_EQ(AnsiLower(static_cast<char>(c)), static_cast<char>(c));
  }
  // Upper-casing is idempotent and lower-casing undoes it for every letter.
  for (int c = 1; c < 256; ++c) {
    char ch = static_cast<char>(c);
    char up = AnsiUpper(ch);
    EXPECT_EQ(AnsiUpper(up), up) << c;
    // Bytes that upper-casing leaves alone are skipped, since lower-casing may rightly change
    // them: 'A' stays 'A' here but lowers to 'a'.
    if (up != ch) {
      EXPECT_EQ(AnsiLower(up), ch) << c;
    }
  }
}
