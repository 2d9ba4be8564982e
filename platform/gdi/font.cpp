// Fonts: strikes rendered 1-bit, glyphs cached per strike, and the mapper
// from a logical font to a strike. The classic dialog faces map to the
// Helvetica, Courier and Times bitmap strikes of the X11 75/100 dpi font
// packages, baked into the program at build time (tools/fontbake), so
// start-up opens no font file and decompresses nothing; other faces are
// files that fontconfig finds, opened with FreeType (font_freetype.cpp).
// The web build (KV_BAKED_FONTS_ONLY) has the baked strikes alone, and other
// faces get the dialog face.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/gdi/baked_font.h"
#include "platform/gdi/font_freetype.h"
#include "platform/gdi/internal.h"

namespace platform::gdi {

const char* MissingFontMessage() {
  return "no usable font found: the dialog faces are baked in, other faces need a font that "
         "fontconfig can find (e.g. the Debian package fonts-dejavu-core)";
}

namespace detail {
namespace {

// Whether a strike's face is one of the baked strikes (else an FT_Face).
bool IsBaked(const void* face) {
  const std::span<const BakedStrike> all = BakedStrikes();
  const std::less_equal<const void*> le;
  return !all.empty() && le(all.data(), face) && le(face, &all.back());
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

// The same from a baked strike's table, without rasterising every glyph.
void MeasureWidths(Strike& s, const BakedStrike& b) {
  const int extra = s.syntheticBold ? 1 : 0;
  auto advance = [&](int c) { return b.glyphs[c].present ? b.glyphs[c].advance + extra : 0; };
  s.aveWidth = advance('x');
  int maxw = 0;
  for (int c = 0x20; c <= 0xFF; ++c) maxw = std::max(maxw, advance(c));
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

std::unique_ptr<Strike> Strike::Open(const std::string& file, int pixelSize, bool syntheticBold) {
  std::unique_ptr<Strike> s(new Strike());
  s->file = file;
  s->syntheticBold = syntheticBold;
  if (const BakedStrike* b = FindBakedStrike(file)) {
    s->face_ = const_cast<BakedStrike*>(b);
    s->family = b->family;
    s->bold = b->bold || syntheticBold;
    s->fixedPitch = b->fixedPitch;
    s->pixelSize = b->pixelSize;
    s->ascent = b->ascent;
    s->descent = b->descent;
    MeasureWidths(*s, *b);
    return s;
  }
  FaceMetrics m;
  s->face_ = OpenFreeTypeFace(file, pixelSize, &m);
  if (!s->face_) return nullptr;
  s->family = m.family;
  s->bold = m.bold || syntheticBold;
  s->fixedPitch = m.fixedPitch;
  s->pixelSize = m.pixelSize;
  s->ascent = m.ascent;
  s->descent = m.descent;
  MeasureWidths(*s);
  return s;
}

Strike::~Strike() {
  if (!IsBaked(face_)) CloseFreeTypeFace(face_);
}

int Strike::AdvanceOfUnloaded(unsigned char ch) {
  if (!IsBaked(face_)) return Get(ch).advance;
  const BakedGlyph& bg = static_cast<const BakedStrike*>(face_)->glyphs[ch];
  return bg.present ? bg.advance + (syntheticBold ? 1 : 0) : 0;
}

void Strike::Load(Glyph& g, unsigned char ch) {
  g.loaded = true;
  ++g_rastered;
  if (!IsBaked(face_)) {
    if (LoadFreeTypeGlyph(face_, ch, syntheticBold, g)) BuildMask(g);
    return;
  }
  const BakedStrike& b = *static_cast<const BakedStrike*>(face_);
  const BakedGlyph& bg = b.glyphs[ch];
  if (!bg.present) return;
  const int extra = syntheticBold ? 1 : 0;
  g.advance = bg.advance + extra;
  g.left = bg.left;
  g.top = bg.top;
  g.width = bg.width + (bg.width ? extra : 0);
  g.height = bg.height;
  // The pixels and their masks in one pass over the packed rows (what
  // BuildMask makes of the pixels).
  g.pitch = (g.width + 3) & ~3;
  g.bits.assign(std::size_t(g.width) * std::size_t(g.height), 0);
  g.mask.assign(std::size_t(g.pitch) * std::size_t(g.height), 0);
  g.ink = 0;
  const std::uint8_t* pool = b.bits;
  std::uint32_t bit = std::uint32_t(bg.start) * 8;
  for (int y = 0; y < bg.height; ++y) {
    std::uint8_t* row = g.bits.data() + std::size_t(y) * std::size_t(g.width);
    COLORREF* mask = g.mask.data() + std::size_t(y) * std::size_t(g.pitch);
    for (int x = 0; x < bg.width; ++x, ++bit) {
      if (!((pool[bit >> 3] >> (7 - (bit & 7))) & 1)) continue;
      for (int i = x; i <= x + extra; ++i)
        if (!row[i]) row[i] = 1, mask[i] = ~COLORREF(0), ++g.ink;
    }
  }
}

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

// Where only some strikes are baked (the web page holds its demo's), the
// baked one of the family and weight nearest in size; null when none is.
const BitmapStrikeFile* NearestBaked(const char* family, int pixelSize, bool bold) {
  const BitmapStrikeFile* best = nullptr;
  for (const BitmapStrikeFile& s : kStrikes)
    if (FindBakedStrike(StrikePath(family, s, bold, false)) &&
        (!best || std::abs(s.pixelSize - pixelSize) < std::abs(best->pixelSize - pixelSize)))
      best = &s;
  return best;
}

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
    if (!FindBakedStrike(path) && r.italic) path = StrikePath(family, s, r.bold, false);
    if (FindBakedStrike(path))
      if (Strike* st = OpenCached(path, s.pixelSize, false)) return st;
    if (const BitmapStrikeFile* near = NearestBaked(family, s.pixelSize, r.bold))
      if (Strike* st = OpenCached(StrikePath(family, *near, r.bold, false), near->pixelSize, false))
        return st;
  }
  // Other faces, or the strikes are missing: fontconfig, scaled so that a
  // character-height request gets that em size and a cell-height request
  // about that cell.
  bool matchedBold = false;
  std::string file =
      FontconfigFile(face, r.charHeight > 0 ? r.charHeight : r.cellHeight, r.bold, r.italic,
                     (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH, &matchedBold);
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
