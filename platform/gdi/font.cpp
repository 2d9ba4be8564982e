// Fonts: FreeType strikes rendered 1-bit, glyphs cached per strike, and the
// mapper from a logical font to a strike. The classic dialog faces map to
// the Helvetica bitmap strikes of the X11 75/100 dpi font packages (Debian's
// fontconfig hides bitmap fonts, so these are found by path); other faces go
// through fontconfig.
//
// Built with KV_BAKED_FONTS (the web build: no FreeType, fontconfig or file
// system), the same mapper picks among strikes baked into the program by
// tools/fontbake, and other faces get the dialog face.
#ifdef KV_BAKED_FONTS
#include "platform/gdi/baked_font.h"
#else
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/gdi/internal.h"

namespace platform::gdi {

const char* MissingFontMessage() {
  return "no usable font found: install the Debian packages xfonts-75dpi and xfonts-100dpi "
         "(bitmap strikes of the dialog faces) or any font that fontconfig can find (e.g. "
         "fonts-dejavu-core)";
}

namespace detail {
namespace {

#ifndef KV_BAKED_FONTS
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType could not be initialised");
    return l;
  }();
  return lib;
}

// ANSI (Windows code page 1252) to Unicode.
char32_t AnsiToUnicode(unsigned char c) {
  static const char32_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (c >= 0x80 && c < 0xA0) return k80[c - 0x80];
  return c;
}
#endif

bool FileExists(const std::string& path) {
#ifdef KV_BAKED_FONTS
  return FindBakedStrike(path) != nullptr;
#else
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

std::string Lower(const char* s) {
  std::string out;
  for (; s && *s; ++s) out += char(std::tolower(static_cast<unsigned char>(*s)));
  return out;
}

void MeasureWidths(Strike& s) {
  // The classic average width of a raster face is the width of "x".
  s.aveWidth = s.Get('x').advance;
  int maxw = 0;
  for (int c = 0x20; c <= 0xFF; ++c)
    maxw = std::max(maxw, s.Get(static_cast<unsigned char>(c)).advance);
  s.maxWidth = maxw;
}

// The ink of g.bits as the masks text drawing blends with.
void BuildMask(Glyph& g) {
  g.pitch = (g.width + 3) & ~3;
  g.mask.assign(std::size_t(g.pitch) * std::size_t(g.height), 0);
  g.ink = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.bits[std::size_t(y) * g.width + x]) {
        g.mask[std::size_t(y) * g.pitch + x] = ~COLORREF(0);
        ++g.ink;
      }
}

std::uint64_t g_rastered = 0;

}  // namespace

#ifdef KV_BAKED_FONTS
std::unique_ptr<Strike> Strike::Open(const std::string& file, int, bool syntheticBold) {
  const BakedStrike* b = FindBakedStrike(file);
  if (!b) return nullptr;
  std::unique_ptr<Strike> s(new Strike());
  s->face_ = const_cast<BakedStrike*>(b);
  s->file = file;
  s->family = b->family;
  s->bold = b->bold || syntheticBold;
  s->syntheticBold = syntheticBold;
  s->fixedPitch = b->fixedPitch;
  s->pixelSize = b->pixelSize;
  s->ascent = b->ascent;
  s->descent = b->descent;
  MeasureWidths(*s);
  return s;
}

Strike::~Strike() = default;

void Strike::Load(Glyph& g, unsigned char ch) {
  g.loaded = true;
  ++g_rastered;
  const BakedStrike& b = *static_cast<const BakedStrike*>(face_);
  const BakedGlyph& bg = b.glyphs[ch];
  if (!bg.present) return;
  const int extra = syntheticBold ? 1 : 0;
  g.advance = bg.advance + extra;
  g.left = bg.left;
  g.top = bg.top;
  g.width = bg.width + (bg.width ? extra : 0);
  g.height = bg.height;
  g.bits.assign(std::size_t(g.width) * std::size_t(g.height), 0);
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x) {
      if (!BakedInk(b, bg, x, y)) continue;
      g.bits[std::size_t(y) * g.width + x] = 1;
      if (extra) g.bits[std::size_t(y) * g.width + x + 1] = 1;
    }
  BuildMask(g);
}
#else
std::unique_ptr<Strike> Strike::Open(const std::string& file, int pixelSize, bool syntheticBold) {
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.c_str(), 0, &face) != 0) return nullptr;
  std::unique_ptr<Strike> s(new Strike());
  s->face_ = face;
  s->file = file;
  s->family = face->family_name ? face->family_name : "";
  s->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 || syntheticBold;
  s->syntheticBold = syntheticBold;
  s->fixedPitch = FT_IS_FIXED_WIDTH(face);
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, pixelSize))) != 0) return nullptr;
    s->pixelSize = pixelSize;
    s->ascent = int((face->size->metrics.ascender + 63) >> 6);
    s->descent = int((-face->size->metrics.descender + 63) >> 6);
  } else {
    if (face->num_fixed_sizes < 1) return nullptr;
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (std::abs(int(face->available_sizes[i].y_ppem >> 6) - pixelSize) <
          std::abs(int(face->available_sizes[best].y_ppem >> 6) - pixelSize))
        best = i;
    if (FT_Select_Size(face, best) != 0) return nullptr;
    s->pixelSize = int(face->available_sizes[best].y_ppem >> 6);
    s->ascent = int(face->size->metrics.ascender >> 6);
    s->descent = int(-face->size->metrics.descender >> 6);
  }
  MeasureWidths(*s);
  return s;
}

Strike::~Strike() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

void Strike::Load(Glyph& g, unsigned char ch) {
  g.loaded = true;
  ++g_rastered;
  auto face = static_cast<FT_Face>(face_);
  FT_UInt index = 0;
  if (char32_t u = AnsiToUnicode(ch)) index = FT_Get_Char_Index(face, u);
  if (index == 0 && ch >= 0x20) index = FT_Get_Char_Index(face, '?');  // the default character
  if (index == 0) return;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  int extra = syntheticBold ? 1 : 0;
  g.advance = int((slot->advance.x + 32) >> 6) + extra;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bm.width) + (bm.width ? extra : 0);
  g.height = int(bm.rows);
  g.bits.assign(std::size_t(g.width) * std::size_t(g.height), 0);
  for (int y = 0; y < int(bm.rows); ++y) {
    const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < int(bm.width); ++x) {
      bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                    : row[x] >= 128;
      if (!on) continue;
      g.bits[std::size_t(y) * g.width + x] = 1;
      if (extra) g.bits[std::size_t(y) * g.width + x + 1] = 1;
    }
  }
  BuildMask(g);
}
#endif

namespace {

// ---- The mapper -----------------------------------------------------------------------
struct BitmapStrikeFile {
  int pixelSize;
  const char* dir;   // 75dpi or 100dpi
  const char* size;  // the point size in the file name
};

// Helvetica, Courier and Times strikes by pixel size. The 100 dpi 8-point
// files are left out: they carry the 10-pixel design of the 75 dpi set.
constexpr BitmapStrikeFile kStrikes[] = {
    {8, "75dpi", "08"},   {10, "75dpi", "10"},  {12, "75dpi", "12"},  {14, "75dpi", "14"},
    {17, "100dpi", "12"}, {18, "75dpi", "18"},  {20, "100dpi", "14"}, {24, "75dpi", "24"},
    {25, "100dpi", "18"}, {34, "100dpi", "24"},
};

const char* const kFontRoot = "/usr/share/fonts/X11/";

// The family of the X11 strikes that stands in for a face, or null.
const char* BitmapFamily(const std::string& face, BYTE pitchAndFamily) {
  static const std::map<std::string, const char*> table = {
      {"ms sans serif", "helv"},  {"helv", "helv"},     {"ms shell dlg", "helv"},
      {"helvetica", "helv"},      {"system", "helv"},   {"courier", "cour"},
      {"courier new", "cour"},    {"fixedsys", "cour"}, {"terminal", "cour"},
      {"ms serif", "tim"},        {"tms rmn", "tim"},   {"times", "tim"},
      {"times new roman", "tim"},
  };
  auto it = table.find(face);
  if (it != table.end()) return it->second;
  if (face.empty()) {
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
      return "cour";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "tim";
    return "helv";
  }
  return nullptr;
}

struct Request {
  int charHeight = 0;  // > 0 when asked by character height
  int cellHeight = 0;  // > 0 when asked by cell height
  bool bold = false;
  bool italic = false;
};

Request ToRequest(const LOGFONT& lf) {
  Request r;
  if (lf.lfHeight < 0)
    r.charHeight = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    r.cellHeight = lf.lfHeight;
  else
    r.charHeight = 12;  // the dialog size
  r.bold = lf.lfWeight >= FW_SEMIBOLD;
  r.italic = lf.lfItalic != 0;
  return r;
}

// Cell heights of the Helvetica strikes, for requests by cell height.
int StrikeCellHeight(int pixelSize) {
  switch (pixelSize) {
    case 8:
      return 10;
    case 10:
      return 12;
    case 12:
      return 14;
    case 14:
      return 16;
    case 17:
      return 18;
    default:
      return pixelSize + pixelSize / 6 + 1;
  }
}

// Nearest strike by pixel size (or by cell height), ties to the larger.
const BitmapStrikeFile& ChooseStrike(const Request& r) {
  const BitmapStrikeFile* best = &kStrikes[0];
  int bestDiff = 1 << 30;
  for (const BitmapStrikeFile& s : kStrikes) {
    int diff = r.charHeight > 0 ? std::abs(s.pixelSize - r.charHeight)
                                : std::abs(StrikeCellHeight(s.pixelSize) - r.cellHeight);
    if (diff <= bestDiff) {
      bestDiff = diff;
      best = &s;
    }
  }
  return *best;
}

std::string StrikePath(const char* family, const BitmapStrikeFile& s, bool bold, bool italic) {
  // helv/cour use O for slanted, tim uses I.
  std::string style = bold ? "B" : "R";
  if (italic)
    style = bold ? (std::string(family) == "tim" ? "BI" : "BO")
                 : (std::string(family) == "tim" ? "I" : "O");
  return std::string(kFontRoot) + s.dir + "/" + family + style + s.size + ".pcf.gz";
}

#ifdef KV_BAKED_FONTS
std::string FontconfigFile(const std::string&, const Request&, BYTE, bool*) {
  return {};
}
#else
std::string FontconfigFile(const std::string& face, const Request& r, BYTE pitchAndFamily,
                           bool* isBold) {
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
  if (family.empty()) family = (pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : "sans-serif";
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pat, FC_PIXEL_SIZE, r.charHeight > 0 ? r.charHeight : r.cellHeight);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<char*>(path);
    int weight = 0;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
      *isBold = weight >= FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
  }
  return file;
}
#endif

struct Cache {
  std::map<std::string, std::unique_ptr<Strike>> byFile;  // file|size|bold
  std::map<std::tuple<std::string, int, int, bool, bool, BYTE>, Strike*> byRequest;
};

Cache& C() {
  static Cache c;
  return c;
}

Strike* OpenCached(const std::string& file, int pixelSize, bool syntheticBold) {
  std::string key = file + "|" + std::to_string(pixelSize) + "|" + (syntheticBold ? "b" : "");
  auto& slot = C().byFile[key];
  if (!slot) slot = Strike::Open(file, pixelSize, syntheticBold);
  return slot.get();
}

Strike* MapFont(const LOGFONT& lf) {
  Request r = ToRequest(lf);
  std::string face = Lower(lf.lfFaceName);
  if (const char* family = BitmapFamily(face, lf.lfPitchAndFamily)) {
    const BitmapStrikeFile& s = ChooseStrike(r);
    std::string path = StrikePath(family, s, r.bold, r.italic);
    if (!FileExists(path) && r.italic) path = StrikePath(family, s, r.bold, false);
    if (FileExists(path))
      if (Strike* st = OpenCached(path, s.pixelSize, false)) return st;
  }
  // Other faces, or the strikes are missing: fontconfig, scaled so that a
  // character-height request gets that em size and a cell-height request
  // about that cell.
  bool matchedBold = false;
  std::string file = FontconfigFile(face, r, lf.lfPitchAndFamily, &matchedBold);
  if (!file.empty()) {
    int px = r.charHeight > 0 ? r.charHeight : std::max(1, r.cellHeight * 5 / 6);
    if (Strike* st = OpenCached(file, px, r.bold && !matchedBold)) return st;
  }
  return nullptr;
}

}  // namespace

Strike& StrikeFor(const LOGFONT& lf) {
  auto key =
      std::make_tuple(Lower(lf.lfFaceName), lf.lfHeight, lf.lfWeight >= FW_SEMIBOLD ? 700 : 400,
                      lf.lfItalic != 0, false, BYTE(lf.lfPitchAndFamily));
  auto& slot = C().byRequest[key];
  if (!slot) {
    slot = MapFont(lf);
    if (!slot) {
      // Any face at all before giving up.
      LOGFONT any = lf;
      any.lfFaceName[0] = 0;
      slot = MapFont(any);
    }
    if (!slot) {
      C().byRequest.erase(key);
      throw std::runtime_error(MissingFontMessage());
    }
  }
  return *slot;
}

}  // namespace detail

std::uint64_t GlyphRasterCount() {
  return detail::g_rastered;
}

StrikeInfo FontStrike(HFONT font) {
  detail::Object* o = detail::Lookup(font, detail::Kind::Font);
  if (!o) return {};
  detail::Strike& s = detail::Realize(*o);
  return {s.family.c_str(), s.file.c_str(), s.pixelSize, s.bold, s.syntheticBold};
}

}  // namespace platform::gdi
