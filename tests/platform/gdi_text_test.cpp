// Fonts and text: the mapped strikes and their metrics, the baked strikes
// against their files, DrawText's placement, the opaque background and the
// mnemonic underline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "platform/gdi/baked_font.h"
#include "platform/gdi/font_freetype.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal.h"
#include "tests/platform/gdi_support.h"

using gditest::Canvas;

namespace {

using namespace gditest::colours;

// The calendar's and the dialog's fonts, as they are created.
HFONT DialogFont(int height, int weight) {
  // A negative height asks for the character height without internal leading, a positive one for
  // the whole cell. A request for -12 therefore gives a 14-pixel cell with 2 pixels of leading in
  // the table below.
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                    "MS Sans Serif");
}

struct Metrics {
  const char* what;
  HFONT font;
  int height, ascent, descent, internalLeading, ave, weight;
};

TEST(GdiFont, MappedStrikesHaveTheClassicProportions) {
  Canvas c(4, 4);
  // 9 points at 96 dpi: 96 * 9 / 72 = 12 pixels. Multiplying before dividing keeps the integer
  // arithmetic exact, where 96 / 72 first would round down to 1.
  HFONT calNormal = DialogFont(-(96 * 9 / 72), FW_NORMAL);
  HFONT calBold = DialogFont(-(96 * 9 / 72), FW_BOLD);
  HFONT dialog = DialogFont(-11, FW_NORMAL);  // 8 points at 96 dpi
  // Height is ascent plus descent in each row. The dialog font asks for 11 pixels yet is expected
  // to have the same metrics as the 12-pixel calendar font.
  const Metrics cases[] = {
      {"calendar normal", calNormal, 14, 11, 3, 2, 6, FW_NORMAL},
      {"calendar bold", calBold, 14, 11, 3, 2, 7, FW_BOLD},
      {"dialog", dialog, 14, 11, 3, 2, 6, FW_NORMAL},
      {"system", HFONT(GetStockObject(SYSTEM_FONT)), 16, 13, 3, 2, 7, FW_BOLD},
  };
  for (const Metrics& m : cases) {
    HFONT old = SelectObject(c.dc(), m.font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, m.height) << m.what;
    EXPECT_EQ(tm.tmAscent, m.ascent) << m.what;
    EXPECT_EQ(tm.tmDescent, m.descent) << m.what;
    EXPECT_EQ(tm.tmInternalLeading, m.internalLeading) << m.what;
    EXPECT_EQ(tm.tmExternalLeading, 0) << m.what;
    EXPECT_EQ(tm.tmAveCharWidth, m.ave) << m.what;
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << m.what;
    EXPECT_EQ(tm.tmWeight, m.weight) << m.what;
    // The flag reads backwards: in a TEXTMETRIC this bit is set for variable pitch and clear for
    // fixed pitch.
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << m.what << ": variable pitch";
    SelectObject(c.dc(), old);
  }
  // The calendar's cell unit and row height from the normal font, and the
  // window they give: 21w + 8 by 8h + 5.
  HFONT old = SelectObject(c.dc(), calNormal);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  // With an average width of 6 and a height of 14, w = 36 / 10 + 6 = 9 and h = 14 / 3 + 14 = 18,
  // both quotients rounded down. That gives 21 * 9 + 8 = 197 and 8 * 18 + 5 = 149.
  int w = tm.tmAveCharWidth * 6 / 10 + tm.tmAveCharWidth, h = tm.tmHeight / 3 + tm.tmHeight;
  EXPECT_EQ(21 * w + 8, 197);
  EXPECT_EQ(8 * h + 5, 149);
  SelectObject(c.dc(), dialog);
  // Dialog units of the dialog font: the calendar (x 10) ends before the
  // edit column (x 125) of the demo dialog.
  SIZE du = platform::gdi::DialogBaseUnits(c.dc());
  EXPECT_EQ(du.cx, 7);
  EXPECT_EQ(du.cy, 14);
  // A horizontal dialog unit is a quarter of du.cx and a vertical one an eighth of du.cy. Across,
  // 10 * 7 / 4 = 17 plus 197 is 214, short of 125 * 7 / 4 = 218; down, 43 + 149 = 192 stays short
  // of 206.
  EXPECT_LT(10 * du.cx / 4 + 21 * w + 8, 125 * du.cx / 4);
  EXPECT_LT(25 * du.cy / 8 + 8 * h + 5, 118 * du.cy / 8);  // and above the bottom edge
  EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSX), 96);
  // The dialog font is still selected at this point, so the original font goes back before the
  // loop at the end deletes all three.
  SelectObject(c.dc(), old);
  EXPECT_STREQ(platform::gdi::FontStrike(calBold).family, "Helvetica");
  EXPECT_TRUE(platform::gdi::FontStrike(calBold).bold);
  for (HFONT f : {calNormal, calBold, dialog}) DeleteObject(f);
}

TEST(GdiFont, OtherFacesComeThroughFontconfig) {
  Canvas c(40, 20);
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  HFONT old = SelectObject(c.dc(), f);
  EXPECT_TRUE(TextOut(c.dc(), 1, 1, "Ag", 2));
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      COLORREF p = c.At(x, y);
      EXPECT_TRUE(p == kWhite || p == kBlack) << "1-bit text only";
      ink += p == kBlack;
    }
  // An untouched white canvas would pass the two-colour check, so this count is what shows that
  // glyphs were drawn.
  EXPECT_GT(ink, 10);
  SelectObject(c.dc(), old);
  DeleteObject(f);
}

// Every face, size and style the mapper picks for the dialog faces is one of
// the strikes baked into the program: a strike left out of the bake would
// fall through to fontconfig and another face.
TEST(GdiFont, TheDialogFacesMapToBakedStrikesAtEverySize) {
  struct Face {
    const char* name;
    const char* family;
  };
  const Face faces[] = {
      {"MS Sans Serif", "Helvetica"}, {"Courier", "Courier"}, {"Times New Roman", "Times"}};
  const int sizes[] = {8, 10, 12, 14, 17, 18, 20, 24, 25, 34};
  // 3 faces, 10 sizes, 2 weights and 2 slants make 120 fonts, the same number as the baked strikes
  // the next test expects.
  for (const Face& f : faces)
    for (int px : sizes)
      for (int weight : {FW_NORMAL, FW_BOLD})
        for (BYTE italic : {0, 1}) {
          HFONT font = CreateFont(-px, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, f.name);
          const platform::gdi::StrikeInfo s = platform::gdi::FontStrike(font);
          const std::string what = std::string(f.name) + " " + std::to_string(px) +
                                   (weight == FW_BOLD ? " bold" : "") + (italic ? " italic" : "");
          EXPECT_STREQ(s.family, f.family) << what;
          EXPECT_EQ(s.pixelSize, px) << what;
          EXPECT_EQ(s.bold, weight == FW_BOLD) << what;
          // Bold has to come from a strike of its own, not from an upright-weight strike thickened
          // at run time.
          EXPECT_FALSE(s.synthesizedBold) << what;
          EXPECT_NE(platform::gdi::FindBakedStrike(s.file), nullptr) << what << ": " << s.file;
          // The slanted strike, not the upright one in its place: helvBO12, timI12.
          std::string style = s.file;
          // Cuts the file name down to its slant letter: "helvBO12.pcf.gz" loses the extension,
          // then the digits, and leaves "helvBO" ending in O. Helvetica and Courier mark the slant
          // with O, Times with I. A name without the extension makes erase throw, which fails the
          // test.
          style.erase(style.find(".pcf.gz"));
          while (!style.empty() && std::isdigit(static_cast<unsigned char>(style.back())))
            style.pop_back();
          EXPECT_EQ(style.back() == 'O' || style.back() == 'I', italic != 0)
              << what << ": " << s.file;
          DeleteObject(font);
        }
}

// The baked strikes draw what FreeType draws from the files they were baked
// from: the same metrics, and for every ANSI character the same advance,
// placement and pixels, with masks that hold exactly the ink.
TEST(GdiFont, BakedStrikesEqualTheirFilesThroughFreeType) {
  using platform::gdi::detail::Glyph;
  using platform::gdi::detail::Strike;
  // The exact count matters, since an empty table would let the loop below pass without comparing
  // anything.
  ASSERT_EQ(platform::gdi::BakedStrikes().size(), 120u);
  for (const platform::gdi::BakedStrike& b : platform::gdi::BakedStrikes()) {
    const std::string path = std::string("/usr/share/fonts/X11/") + b.name + ".pcf.gz";
    std::unique_ptr<Strike> baked = Strike::Open(path, 0, false);
    ASSERT_TRUE(baked) << path;
    platform::gdi::detail::FaceMetrics m;
    // The face is a bare handle with no owner, so each pass closes it itself at the end, while the
    // baked strike is freed by its unique_ptr.
    void* face = platform::gdi::detail::OpenFreeTypeFace(path, 0, &m);
    ASSERT_TRUE(face) << path;
    EXPECT_EQ(baked->family, m.family) << path;
    EXPECT_EQ(baked->bold, m.bold) << path;
    EXPECT_EQ(baked->fixedPitch, m.fixedPitch) << path;
    EXPECT_EQ(baked->pixelSize, m.pixelSize) << path;
    EXPECT_EQ(baked->ascent, m.ascent) << path;
    EXPECT_EQ(baked->descent, m.descent) << path;
    int maxWidth = 0;
    for (int ch = 0; ch < 256; ++ch) {
      Glyph ft;
      platform::gdi::detail::LoadFreeTypeGlyph(face, static_cast<unsigned char>(ch), false, ft);
      const Glyph& g = baked->Get(static_cast<unsigned char>(ch));
      const std::string what = path + " char " + std::to_string(ch);
      // Asserted rather than expected, because the loops below index the bits and the mask by
      // these sizes.
      ASSERT_EQ(std::tie(g.advance, g.left, g.top, g.width, g.height),
                std::tie(ft.advance, ft.left, ft.top, ft.width, ft.height))
          << what;
      ASSERT_EQ(g.bits, ft.bits) << what;
      // The mask's rows are padded to a multiple of four: a width of 5 gives 8 & ~3 = 8, and a
      // width of 8 gives 11 & ~3 = 8.
      ASSERT_EQ(g.pitch, (g.width + 3) & ~3) << what;
      int ink = 0;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.pitch; ++x) {
          // The bits are packed at the glyph's width and the mask at its pitch, so with width 5
          // and pitch 8 the pixel (2, 1) is bits[7] but mask[10]. Testing x against the width
          // first keeps the padding columns from reading the next row's bits, and requires their
          // mask entries to be zero.
          const bool on = x < g.width && g.bits[std::size_t(y * g.width + x)];
          ASSERT_EQ(g.mask[std::size_t(y * g.pitch + x)], on ? ~COLORREF(0) : 0u) << what;
          ink += on;
        }
      ASSERT_EQ(g.ink, ink) << what;
      // Control codes are left out, so the strike's maxWidth must be the widest advance from the
      // space upwards.
      if (ch >= 0x20) maxWidth = std::max(maxWidth, ft.advance);
    }
    EXPECT_EQ(baked->maxWidth, maxWidth) << path;
    // The average width is taken to be the advance of 'x', not a mean over the characters.
    EXPECT_EQ(baked->aveWidth, baked->Get('x').advance) << path;
    platform::gdi::detail::CloseFreeTypeFace(face);
  }
}

// Gives each test its own 12-pixel bold font, the calendar's bold face with height 14 and ascent
// 11, which the numbers below rely on. Tests select it into their own canvases and must take it
// out again before TearDown deletes it.
class GdiText : public ::testing::Test {
 protected:
  void SetUp() override { font_ = DialogFont(-12, FW_BOLD); }
  void TearDown() override { DeleteObject(font_); }
  // Draws `text` with TextOut at (x, y) on a fresh canvas: the reference
  // picture for DrawText's placement.
  void Reference(Canvas& c, int x, int y, const char* text) {
    HFONT old = SelectObject(c.dc(), font_);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOut(c.dc(), x, y, text, int(std::strlen(text)));
    SelectObject(c.dc(), old);
  }
  HFONT font_{};
};

TEST_F(GdiText, DrawTextPlacement) {
  Canvas probe(1, 1);
  HFONT old = SelectObject(probe.dc(), font_);
  SIZE ext{};
  GetTextExtentPoint(probe.dc(), "April 1995", 10, &ext);
  SelectObject(probe.dc(), old);
  ASSERT_EQ(ext.cy, 14);
  struct Case {
    const char* what;
    RECT rect;
    UINT format;
    int x, y;  // where TextOut puts the same picture
  };
  const int W = ext.cx;
  // Each position follows from the space left around a text W wide and 14 high. "centre" has 5
  // columns and 3 rows spare, giving 3 + 5 / 2 = 5 and 2 + 3 / 2 = 3; "bottom" gives 30 - 14 = 16.
  // The format 0x2D sets DT_BOTTOM as well as DT_VCENTER, and centring wins: 2 + 6 / 2 = 5, where
  // bottom alignment would give 8. 0x21 is DT_CENTER | DT_SINGLELINE, so the text stays at the
  // top.
  const Case cases[] = {
      // Odd free space: the extra pixel goes to the right and the bottom.
      {"centre", {3, 2, 3 + W + 5, 2 + 14 + 3}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 5, 3},
      {"title 0x2D", {3, 2, 3 + W + 6, 2 + 20}, 0x2D, 6, 5},
      {"bottom", {3, 2, 3 + W, 30}, DT_BOTTOM | DT_SINGLELINE, 3, 16},
      {"right", {0, 4, W + 9, 20}, DT_RIGHT | DT_SINGLELINE, 9, 4},
      {"left top", {2, 1, 200, 40}, DT_LEFT | DT_TOP, 2, 1},
      {"weekday 0x21", {4, 0, 4 + W + 2, 30}, 0x21, 5, 0},
  };
  for (const Case& k : cases) {
    // The canvases hold the furthest pictures whole: "right" ends at column W + 9 and "bottom" at
    // row 16 + 14 = 30.
    Canvas a(W + 20, 32), b(W + 20, 32);
    HFONT o = SelectObject(a.dc(), font_);
    SetBkMode(a.dc(), TRANSPARENT);
    RECT r = k.rect;
    DrawText(a.dc(), "April 1995", -1, &r, k.format);
    SelectObject(a.dc(), o);
    Reference(b, k.x, k.y, "April 1995");
    EXPECT_EQ(a.Ascii({0, 0, W + 20, 32}, kWhite), b.Ascii({0, 0, W + 20, 32}, kWhite)) << k.what;
  }
}

TEST_F(GdiText, DrawTextClipsToItsRectangleUnlessNoClip) {
  for (UINT extra : {0u, DT_NOCLIP}) {
    Canvas a(40, 20);
    HFONT o = SelectObject(a.dc(), font_);
    // Only 10 columns wide, too narrow for "WWWW", so the text has to spill to the right unless it
    // is clipped.
    RECT r{2, 2, 12, 18};
    DrawText(a.dc(), "WWWW", -1, &r, DT_SINGLELINE | extra);
    bool outside = false;
    // The right edge is exclusive, so column 12 is the first one outside the rectangle.
    for (int y = 0; y < 20; ++y)
      for (int x = 12; x < 40; ++x) outside |= a.At(x, y) != kWhite;
    EXPECT_EQ(outside, extra == DT_NOCLIP);
    SelectObject(a.dc(), o);
  }
}

TEST_F(GdiText, OpaqueBackgroundCoversTheTextCellOnly) {
  Canvas c(80, 20, kFace);
  HFONT old = SelectObject(c.dc(), font_);
  SetBkColor(c.dc(), kBlue);
  SetTextColor(c.dc(), kBlack);
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);  // the default
  SIZE ext{};
  GetTextExtentPoint(c.dc(), "12", 2, &ext);
  RECT cell{10, 2, 60, 18};
  DrawText(c.dc(), "12", -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The same centring as DrawText's, with halves rounded down. The cell is 50 by 16, so a 14-pixel
  // line starts at 2 + 2 / 2 = 3 and covers rows 3 to 16.
  int x0 = 10 + (50 - ext.cx) / 2, y0 = 2 + (16 - ext.cy) / 2;
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      bool inBox = x >= x0 && x < x0 + ext.cx && y >= y0 && y < y0 + ext.cy;
      COLORREF p = c.At(x, y);
      if (inBox) {
        EXPECT_TRUE(p == kBlue || p == kBlack) << x << "," << y;
        ink += p == kBlack;
      } else {
        EXPECT_EQ(p, kFace) << x << "," << y;
      }
    }
  // A plain blue box without any text would pass the loop above; this rules it out.
  EXPECT_GT(ink, 8);
  // Transparent mode changes only the ink.
  c.Fill(kFace);
  // The background colour is still blue, so a text cell painted in spite of the mode would show up
  // as blue pixels.
  SetBkMode(c.dc(), TRANSPARENT);
  DrawText(c.dc(), "12", -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) EXPECT_NE(c.At(x, y), kBlue);
  SelectObject(c.dc(), old);
}

TEST_F(GdiText, MnemonicUnderlineAndPrefixes) {
  // Each call draws on a fresh canvas from the same corner, so two results can differ only through
  // the text and the format.
  auto draw = [&](const char* text, UINT format) {
    Canvas c(60, 20);
    HFONT o = SelectObject(c.dc(), font_);
    RECT r{0, 0, 60, 20};
    DrawText(c.dc(), text, -1, &r, format | DT_SINGLELINE);
    SelectObject(c.dc(), o);
    return c.Ascii({0, 0, 60, 20}, kWhite);
  };
  std::string plain = draw("File", 0), marked = draw("&File", 0);
  ASSERT_NE(plain, marked);
  // The difference is one row under the "F" only: ascent 11, one pixel below.
  int row = 0, firstCol = 60, lastCol = -1;
  // Walks the two dumps as one string of 20 rows, each 60 characters and a newline, and recovers x
  // and y from the index. At a newline x is set to -1 so that the loop's own increment starts the
  // next row at 0.
  for (int i = 0, y = 0, x = 0; i < int(plain.size()); ++i, ++x) {
    if (plain[i] == '\n') {
      ++y, x = -1;
      continue;
    }
    if (plain[i] != marked[i]) {
      row = y;
      firstCol = std::min(firstCol, x);
      lastCol = std::max(lastCol, x);
    }
  }
  // With ascent 11 the letter stands on rows 0 to 10; the line skips row 11 and lies in row 12.
  EXPECT_EQ(row, 12);
  EXPECT_EQ(firstCol, 0);
  Canvas probe(1, 1);
  HFONT o = SelectObject(probe.dc(), font_);
  int fw = 0;
  GetCharWidth(probe.dc(), 'F', 'F', &fw);
  SelectObject(probe.dc(), o);
  // fw is the advance of "F", so a line over columns 0 to fw - 2 stops one pixel short of the next
  // character's cell.
  EXPECT_EQ(lastCol, fw - 2);
  // With prefixes on, a doubled ampersand draws one literal ampersand and no underline, the same
  // picture as a single one under DT_NOPREFIX.
  EXPECT_EQ(draw("A&&B", 0), draw("A&B", DT_NOPREFIX));
}

TEST_F(GdiText, GlyphsAreRasterisedOncePerStrike) {
  Canvas c(80, 20);
  HFONT old = SelectObject(c.dc(), font_);
  TextOut(c.dc(), 0, 0, "Qz 1995", 7);
  // Read only after the first TextOut, which may rasterise glyphs or find them already cached by
  // an earlier test. Either way, the second drawing must add nothing to the count.
  std::uint64_t after = platform::gdi::GlyphRasterCount();
  std::string first = c.Ascii({0, 0, 80, 20}, kWhite);
  // Wiped so that the second picture can't be what the first drawing left behind.
  c.Fill(kWhite);
  TextOut(c.dc(), 0, 0, "Qz 1995", 7);
  EXPECT_EQ(platform::gdi::GlyphRasterCount(), after);
  EXPECT_EQ(c.Ascii({0, 0, 80, 20}, kWhite), first);
  SelectObject(c.dc(), old);
}

TEST_F(GdiText, ExtentsAndCalcRect) {
  Canvas c(60, 40);
  HFONT old = SelectObject(c.dc(), font_);
  int widths[3];
  ASSERT_TRUE(GetCharWidth(c.dc(), 'W', 'Y', widths));
  DWORD packed = GetTextExtent(c.dc(), "WXY", 3);
  // The extent is the plain sum of the advances, with no kerning or overhang added; the height
  // sits in the high word.
  EXPECT_EQ(LOWORD(packed), widths[0] + widths[1] + widths[2]);
  EXPECT_EQ(HIWORD(packed), 14);
  RECT r{5, 5, 6, 6};
  // Without DT_SINGLELINE the newline breaks the text into two lines of 14 pixels, hence the
  // returned 28. The rectangle keeps its corner (5, 5), takes the width of the longer line "WXY"
  // and ends at 5 + 28 = 33; its original size of 1 by 1 plays no part.
  int h = DrawText(c.dc(), "WXY\nW", -1, &r, DT_CALCRECT);
  EXPECT_EQ(h, 28);
  EXPECT_EQ(r, (RECT{5, 5, 5 + LOWORD(packed), 33}));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(c.At(x, y), kWhite) << "DT_CALCRECT draws nothing";
  SelectObject(c.dc(), old);
}

TEST_F(GdiText, BaselineAlignmentAndOpaqueClippedRectangle) {
  Canvas a(40, 30), b(40, 30);
  HFONT o = SelectObject(a.dc(), font_);
  SetBkMode(a.dc(), TRANSPARENT);
  SetTextAlign(a.dc(), TA_BASELINE | TA_LEFT);
  TextOut(a.dc(), 3, 15, "Hg", 2);
  SelectObject(a.dc(), o);
  // With baseline alignment y = 15 names the baseline, so the same picture drawn from the top
  // starts one ascent higher, at 15 - 11 = 4. The alignment belongs to a's DC, and b still has the
  // default top alignment.
  Reference(b, 3, 15 - 11, "Hg");
  EXPECT_EQ(a.Ascii({0, 0, 40, 30}, kWhite), b.Ascii({0, 0, 40, 30}, kWhite));
  // ETO_OPAQUE | ETO_CLIPPED: the rectangle in bk colour, nothing outside.
  Canvas c(40, 30, kFace);
  o = SelectObject(c.dc(), font_);
  SetBkColor(c.dc(), kBlue);
  RECT r{2, 2, 9, 12};
  // The text starts above and to the left of the rectangle and its 14 rows run past the bottom
  // edge at 12, so without clipping it could spill over every side.
  ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      bool in = x >= 2 && x < 9 && y >= 2 && y < 12;
      if (!in)
        EXPECT_EQ(c.At(x, y), kFace) << x << "," << y;
      else
        EXPECT_NE(c.At(x, y), kFace) << x << "," << y;
    }
  SelectObject(c.dc(), o);
}

}  // namespace
