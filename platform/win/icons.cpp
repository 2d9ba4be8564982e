// The 16-colour icon pictures and the system's own icons drawn in them.
#include "platform/win/icons.h"

#include <cmath>
#include <vector>

namespace platform::icons {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A picture being drawn: rows of palette digits.
struct Canvas {
  // Each pixel starts transparent, so whatever a drawing leaves untouched lets the background show
  // through.
  std::vector<std::string> rows = std::vector<std::string>(kSize, std::string(kSize, '.'));
  // Points outside the picture are dropped, so the shapes built on this need no clipping of their
  // own.
  void Set(int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  }
  // Right and bottom are exclusive.
  void Rect(int l, int t, int r, int b, char c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Set(x, y, c);
  }
  // A disc with an outline, measured at pixel centres.
  void Disc(double cx, double cy, double radius, char fill, char rim) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // With centre 16 and radius 15, on row 16 pixel 0 lies 15.5 away and stays clear, pixels 1
        // and 2 (14.5 and 13.5) are rim, and pixel 3 (12.5) is fill.
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= radius) Set(x, y, d > radius - 1.5 ? rim : fill);
      }
  }
  // A glyph of '#' pixels, scaled.
  void Glyph(const std::vector<const char*>& g, int x0, int y0, int scale, char c) {
    // Each row of the glyph ends at its terminator, and each '#' becomes a square of scale by
    // scale pixels.
    for (std::size_t j = 0; j < g.size(); ++j)
      for (int i = 0; g[j][i]; ++i)
        if (g[j][i] == '#')
          Rect(x0 + i * scale, y0 + static_cast<int>(j) * scale, x0 + (i + 1) * scale,
               y0 + (static_cast<int>(j) + 1) * scale, c);
  }
  // The pointers borrow from rows, which stays unchanged during the call. Decode's result is used
  // without a test because rows keep their 32 by 32 size and the drawings here use only palette
  // digits.
  IconImage Image() const {
    std::vector<const char*> p;
    for (const std::string& r : rows) p.push_back(r.c_str());
    return *Decode(p.data(), kSize);
  }
};

IconImage Stop() {
  Canvas c;
  c.Disc(16, 16, 15, '9', '0');
  // A white cross, three pixels thick.
  for (int i = 9; i <= 22; ++i)
    for (int k = -1; k <= 1; ++k) {
      c.Set(i, i + k, 'F');
      // 31 - i mirrors the first arm: at i = 9 the arms are centred on rows 9 and 22, at i = 22 on
      // rows 22 and 9.
      c.Set(i, 31 - i + k, 'F');
    }
  return c.Image();
}

IconImage Exclamation() {
  Canvas c;
  // A yellow warning triangle with a black rim and a black mark.
  for (int y = 1; y < 31; ++y) {
    // The half width grows from 0.5 at row 1 to 15.5 at row 30, so the triangle runs from two
    // pixels (15 and 16) at the tip to all 32 at the base.
    const double half = (y - 1) * 15.0 / 29.0 + 0.5;
    const int l = static_cast<int>(std::floor(16 - half)),
              r = static_cast<int>(std::ceil(16 + half));
    // The rim is two pixels wide on each side and takes up the last two rows, 29 and 30.
    for (int x = l; x < r; ++x) c.Set(x, y, (x <= l + 1 || x >= r - 2 || y >= 29) ? '0' : 'B');
  }
  // The mark is a bar, a narrower end below it and a dot; row 23 stays yellow to part them.
  c.Rect(14, 10, 18, 21, '0');
  c.Rect(15, 21, 17, 23, '0');
  c.Rect(14, 24, 18, 27, '0');
  return c.Image();
}

IconImage Question() {
  Canvas c;
  c.Disc(16, 16, 15, 'F', '0');
  // At scale 2 the 8 by 11 glyph covers 16 by 22 pixels from (8, 5), which centres it on the disc.
  c.Glyph({"..####..", ".##..##.", "##....##", "......##", ".....##.", "....##..", "...##...",
           "...##...", "........", "...##...", "...##..."},
          8, 5, 2, '4');
  return c.Image();
}

IconImage Information() {
  Canvas c;
  c.Disc(16, 16, 15, 'F', '0');
  c.Glyph({".##.", ".##.", "....", "###.", ".##.", ".##.", ".##.", ".##.", "####"}, 12, 6, 2, '4');
  return c.Image();
}

IconImage Application() {
  Canvas c;
  // Later rectangles cover earlier ones: the white one leaves a one-pixel black border, then come
  // the title bar, the line under it and a small grey box within the bar.
  c.Rect(1, 3, 31, 29, '0');
  c.Rect(2, 4, 30, 28, 'F');
  c.Rect(2, 4, 30, 9, '4');
  c.Rect(2, 9, 30, 10, '0');
  c.Rect(3, 5, 7, 8, '7');
  return c.Image();
}

}  // namespace

// Only an exact match counts; a near colour gives -1.
int PaletteIndex(COLORREF color) {
  for (int i = 0; i < 16; ++i)
    if (kPalette[i] == color) return i;
  return -1;
}

// A transparent pixel is stored as black with its mask set to 1, an opaque one as its palette
// colour with mask 0. The first fault ends the work, and error is written only on failure.
std::optional<IconImage> Decode(const char* const* rows, int rowCount, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<IconImage> {
    if (error) *error = what;
    return std::nullopt;
  };
  if (!rows || rowCount != kSize)
    return fail("an icon picture has 32 rows, not " + std::to_string(rowCount));
  IconImage img;
  img.width = kSize;
  img.height = kSize;
  img.pixels.assign(std::size_t(kSize) * kSize, RGB(0, 0, 0));
  img.mask.assign(std::size_t(kSize) * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    const char* row = rows[y];
    if (!row) return fail("row " + std::to_string(y) + " is missing");
    int x = 0;
    for (; row[x] && x <= kSize; ++x) {
      // Stopping at 32 leaves row[32] for the length test below: it must be the terminator. A
      // short row ends the loop earlier, with x below 32, and nothing past its terminator is read.
      if (x == kSize) break;
      const std::size_t k = std::size_t(y) * kSize + static_cast<std::size_t>(x);
      if (row[x] == '.') {
        img.mask[k] = 1;
        continue;
      }
      const int v = DigitValue(row[x]);
      if (v < 0)
        return fail("row " + std::to_string(y) + ", column " + std::to_string(x) + ": '" +
                    std::string(1, row[x]) + "' is neither a palette digit nor '.'");
      img.pixels[k] = kPalette[v];
    }
    if (x != kSize || row[x])
      return fail("row " + std::to_string(y) + " is not 32 characters long");
  }
  return img;
}

// Takes an image of any size whose pixel count fits it, and ends every row with a newline, so a 32
// by 32 icon gives 1056 characters. An empty mask means that all pixels are opaque.
std::optional<std::string> Encode(const IconImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
    return std::nullopt;
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t k = std::size_t(y) * image.width + x;
      // The mask is tested before the colour, so a transparent pixel may hold a colour outside the
      // palette.
      if (!image.mask.empty() && image.mask[k]) {
        out += '.';
        continue;
      }
      const int i = PaletteIndex(image.pixels[k]);
      if (i < 0) return std::nullopt;
      out += "0123456789ABCDEF"[i];
    }
    out += '\n';
  }
  return out;
}

// The array type fixes the row count at compile time. A table with fewer initializers ends in null
// rows, which Decode reports as missing.
HICON Register(LPCSTR name, const char* const (&rows)[kSize], std::string* error) {
  std::optional<IconImage> img = Decode(rows, kSize, error);
  if (!img) return HICON();
  return RegisterIcon(name, std::move(*img));
}

void RegisterStandardIcons() {
  // The flag lasts as long as the process, so later calls draw and register nothing.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterIcon(IDI_HAND, Stop());
  RegisterIcon(IDI_EXCLAMATION, Exclamation());
  RegisterIcon(IDI_QUESTION, Question());
  RegisterIcon(IDI_ASTERISK, Information());
  RegisterIcon(IDI_APPLICATION, Application());
}

}  // namespace platform::icons
