// Font files through FreeType, and fontconfig's pick for a face name. Only
// faces outside the baked dialog strikes come here, so a program that uses
// the dialog faces alone never starts either library.
#include "platform/gdi/font_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/cp1252.h"

namespace platform::gdi::detail {
namespace {

// The library starts on the first call and is then shared by every face. If the start throws, the
// static stays unset, so the next call tries again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType could not be initialised");
    return l;
  }();
  return lib;
}

}  // namespace

// Returns a face the caller owns and must hand to CloseFreeTypeFace, or null. On null, m may
// already be partly filled.
void* OpenFreeTypeFace(const std::string& file, int pixelSize, FaceMetrics* m) {
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.c_str(), 0, &face) != 0) return nullptr;
  m->family = face->family_name ? face->family_name : "";
  m->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  m->fixedPitch = FT_IS_FIXED_WIDTH(face);
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, pixelSize))) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    m->pixelSize = pixelSize;
    // Metrics are in 1/64 pixel and round up so that no ink row is lost: 784 (12.25 px) gives (784
    // + 63) >> 6 = 13. The descender is negative below the baseline, hence the sign change before
    // rounding.
    m->ascent = int((face->size->metrics.ascender + 63) >> 6);
    m->descent = int((-face->size->metrics.descender + 63) >> 6);
    return face;
  }
  // A bitmap-only face can't be scaled, so the nearest size is taken and m reports that size, not
  // the requested one. Ties keep the earlier entry: with 10 then 14 and a request for 12, 10
  // stays.
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (std::abs(int(face->available_sizes[i].y_ppem >> 6) - pixelSize) <
        std::abs(int(face->available_sizes[best].y_ppem >> 6) - pixelSize))
      best = i;
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, best) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  m->pixelSize = int(face->available_sizes[best].y_ppem >> 6);
  m->ascent = int(face->size->metrics.ascender >> 6);
  m->descent = int(-face->size->metrics.descender >> 6);
  return face;
}

void CloseFreeTypeFace(void* face) {
  if (face) FT_Done_Face(static_cast<FT_Face>(face));
}

// On false g is left untouched, and Strike::Load then builds no mask.
bool LoadFreeTypeGlyph(void* handle, unsigned char ch, bool syntheticBold, Glyph& g) {
  auto face = static_cast<FT_Face>(handle);
  FT_UInt index = 0;
  if (char32_t u = platform::cp1252::GlyphCodePoint(ch)) index = FT_Get_Char_Index(face, u);
  // Index 0 means the face lacks the character. Control codes below 0x20 get no substitute and
  // stay blank.
  if (index == 0 && ch >= 0x20) index = FT_Get_Char_Index(face, '?');  // the default character
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return false;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int extra = syntheticBold ? 1 : 0;
  // Rounds to the nearest pixel: 480 (7.5 px) gives 512 >> 6 = 8.
  g.advance = int((slot->advance.x + 32) >> 6) + extra;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Synthetic bold needs one more column for the smear, but an inkless glyph such as a space stays
  // at zero width.
  g.width = int(bm.width) + (bm.width ? extra : 0);
  g.height = int(bm.rows);
  g.bits.assign(std::size_t(g.width) * std::size_t(g.height), 0);
  for (int y = 0; y < int(bm.rows); ++y) {
    // Rows may be padded, so step by pitch. Mono pixels are packed high bit first: x = 10 is byte
    // 1, mask 0x20.
    const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < int(bm.width); ++x) {
      bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                    : row[x] >= 128;
      if (!on) continue;
      g.bits[std::size_t(y) * g.width + x] = 1;
      if (extra) g.bits[std::size_t(y) * g.width + x + 1] = 1;
    }
  }
  return true;
}

// Returns an empty string on failure. isBold is written only when the match reports a weight, so
// the caller must initialise it.
std::string FontconfigFile(const std::string& face, int pixelSize, bool bold, bool italic,
                           bool fixedPitch, bool* isBold) {
  static const bool ready = [] {
    if (!FcInit()) return false;
    // Fontconfig's caches are released at exit, so leak checkers see none.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!ready) return {};
  FcPattern* pat = FcPatternCreate();
  if (!pat) return {};
  std::string family = face;
  if (family.empty()) family = fixedPitch ? "monospace" : "sans-serif";
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pat, FC_PIXEL_SIZE, pixelSize);
  // Both substitutions must run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    // The path belongs to match, so it is copied before match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<char*>(path);
    int weight = 0;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
      *isBold = weight >= FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
  }
  return file;
}

}  // namespace platform::gdi::detail
