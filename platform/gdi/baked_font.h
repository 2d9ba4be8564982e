// Bitmap strikes baked into the program at build time (tools/fontbake), for
// builds without FreeType: the glyphs and metrics FreeType gives for the
// ANSI characters of each strike file the font mapper can pick.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::gdi {

struct BakedGlyph {
  std::int8_t advance = 0;
  std::int8_t left = 0;  // bitmap offset from the pen position
  std::int8_t top = 0;   // rows above the baseline
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  bool present = false;     // false: the character has no glyph (nor a default one)
  std::uint16_t start = 0;  // first byte in the strike's pool: rows top down, 1 = ink, MSB first
};

struct BakedStrike {
  const char* name;    // the strike file without its folder root and suffix: "75dpi/helvR12"
  const char* family;  // as the file names it: "Helvetica"
  int pixelSize;
  int ascent;
  int descent;
  bool bold;
  bool fixedPitch;
  const BakedGlyph* glyphs;  // 256, by ANSI code
  const std::uint8_t* bits;
};

// Every baked strike.
std::span<const BakedStrike> BakedStrikes();
// The strike of a file, by its name as above or by a path that ends in it
// ("/usr/share/fonts/X11/75dpi/helvR12.pcf.gz"); null when not baked.
const BakedStrike* FindBakedStrike(std::string_view file);

inline bool BakedInk(const BakedStrike& s, const BakedGlyph& g, int x, int y) {
  const std::uint32_t i =
      std::uint32_t(g.start) * 8 + std::uint32_t(y) * g.width + std::uint32_t(x);
  return (s.bits[i >> 3] >> (7 - (i & 7))) & 1;
}

}  // namespace platform::gdi
