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

// The one UTF-8 decoder: the code point of the well-formed sequence at s[i]
// in *cp, and its length; 0 where none starts at i (a stray or cut byte, an
// overlong form such as C0 AF for '/', a surrogate, beyond U+10FFFF).
inline std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return *cp = c, 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  char32_t v = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  *cp = v;
  return n;
}

// Decodes UTF-8; malformed sequences and characters outside the set are dropped.
inline std::string FromUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(s, i, &c);
    i += n ? n : 1;
    if (!n) continue;
    if (auto byte = FromCodePoint(c)) out += static_cast<char>(*byte);
  }
  return out;
}

// The desktop's text for pasting: as FromUtf8, and without the control
// characters (an escape, a NUL) except Tab and the line breaks, which the
// edit control takes as it takes them from its own clipboard.
inline std::string FromUtf8Text(std::string_view s) {
  std::string out = FromUtf8(s);
  std::size_t to = 0;
  for (char ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n') out[to++] = ch;
  }
  out.resize(to);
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
