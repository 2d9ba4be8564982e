// The platform's 8-bit character set (Windows-1252): its code points, for the
// fonts and their generator, and UTF-8, for hosts that exchange text with the
// desktop. Header-only and free of any library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cp1252 {

// Code points of 0x80..0x9F in Windows-1252 (0 where the set has none).
inline constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte for a code point, or nothing when the set has no such character.
inline std::optional<unsigned char> FromCodePoint(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// The code point whose glyph a font draws for a byte; 0 where the set has
// none, so no glyph is looked up.
inline constexpr char32_t GlyphCodePoint(unsigned char b) {
  return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b;
}

inline char32_t ToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80] ? kHigh[b - 0x80] : U'?';
  return b;
}

// Decodes UTF-8; malformed sequences and characters outside the set are dropped.
inline std::string FromUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : (b & (0x7F >> len));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    i += ok ? static_cast<std::size_t>(len) : 1;
    if (!ok) continue;
    if (auto byte = FromCodePoint(c)) out += static_cast<char>(*byte);
  }
  return out;
}

inline std::string ToUtf8(std::string_view s) {
  std::string out;
  for (char ch : s) {
    const char32_t c = ToCodePoint(static_cast<unsigned char>(ch));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform::cp1252
