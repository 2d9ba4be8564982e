/*
 * Maps letter case through two 256-entry tables computed at compile time, one table lookup per
 * byte. Both tables start as the identity and are filled from the same letter test and UpperOf, so
 * they stay inverses of each other; 0xE9 becomes 0xC9 and back.
 */
#include "platform/ansi.h"

#include <array>

namespace {

using Table = std::array<unsigned char, 256>;

constexpr bool IsAnsiLowerLetter(int c) {
  return (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xFF ||
         (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

constexpr int UpperOf(int c) {
  // 0xFF would land on 0xDF, which is no capital, hence its own case. 0x9C gives 0x8C, 'a' gives
  // 'A'.
  if (c == 0xFF) return 0x9F;
  if (c >= 0x9A && c <= 0x9E) return c - 0x10;
  return c - 0x20;
}

constexpr Table MakeUpperTable() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 0; c < 256; ++c)
    if (IsAnsiLowerLetter(c)) t[c] = static_cast<unsigned char>(UpperOf(c));
  return t;
}

constexpr Table MakeLowerTable() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 0; c < 256; ++c)
    if (IsAnsiLowerLetter(c)) t[UpperOf(c)] = static_cast<unsigned char>(c);
  return t;
}

constexpr Table kUpper = MakeUpperTable();
constexpr Table kLower = MakeLowerTable();

LPSTR MapInPlace(LPSTR text, const Table& table) {
  if (text == nullptr) return nullptr;
  // The cast to unsigned char matters where char is signed: 0xE9 would otherwise be a negative
  // index.
  for (char* p = text; *p != '\0'; ++p)
    *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
  return text;
}

}  // namespace

LPSTR AnsiUpper(LPSTR text) {
  return MapInPlace(text, kUpper);
}
LPSTR AnsiLower(LPSTR text) {
  return MapInPlace(text, kLower);
}

char AnsiUpper(char c) {
  return static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}
char AnsiLower(char c) {
  return static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}
