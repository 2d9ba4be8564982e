// Text output: TextOut/ExtTextOut with the classic alignment and opaque
// background, DrawText with its formats and the & mnemonic, and metrics.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/internal.h"

using namespace platform::gdi;
using namespace platform::gdi::detail;

namespace {

struct FontCtx {
  Object* font = nullptr;
  Strike* strike = nullptr;
};

// Falls back to the stock system font when the selected handle does not resolve to a font, so
// callers use both pointers without a test.
FontCtx FontOf(DC& dc) {
  FontCtx f;
  f.font = Lookup(dc.s.font, Kind::Font);
  if (!f.font) f.font = Lookup(GetStockObject(SYSTEM_FONT), Kind::Font);
  f.strike = &Realize(*f.font);
  return f;
}

int Height(const Strike& s) {
  return s.ascent + s.descent;
}

int Advance(Strike& s, unsigned char c) {
  return s.Advance(c);
}

// A tab moves to the next multiple of tabWidth, counted from the run's start: with 40, a tab at 35
// goes to 40 and one at 40 goes to 80. With tabWidth 0 a tab counts as a plain character, which
// also keeps the division from zero.
int Measure(Strike& s, const char* text, int count, int tabWidth = 0) {
  int w = 0;
  for (int i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' && tabWidth > 0)
      w = (w / tabWidth + 1) * tabWidth;
    else
      w += Advance(s, c);
  }
  return w;
}

// Draws one run with its top-left cell corner at device (x, top). Opaque
// mode fills the run's cell with the bk colour first. 'limit' (device)
// clips everything when given. Returns the run's width.
int DrawRun(DC& dc, Target& t, FontCtx& f, int x, int top, const char* text, int count,
            const int* dx, const RECT* limit, int tabWidth = 0, int tabOrigin = 0,
            int measured = -1) {
  Strike& s = *f.strike;
  int width = 0;
  if (measured >= 0) {
    width = measured;  // the caller measured the same run
  } else if (dx) {
    for (int i = 0; i < count; ++i) width += dx[i];
  } else {
    width = Measure(s, text, count, tabWidth);
  }
  int h = Height(s);
  if (dc.s.bkMode == OPAQUE) {
    RECT box{x, top, x + width, top + h};
    if (limit) box = platform::IntersectRects(box, *limit);
    FillRectRaw(t, box, ToTarget(t, dc.s.bkColor));
  }
  COLORREF ink = ToTarget(t, dc.s.textColor);
  int baseline = top + s.ascent;
  int pen = x;
  // Blended a batch at a time: one clip test for the batch, not each glyph.
  constexpr int kBatch = 64;
  // Each entry keeps a pointer to its glyph while later Get calls go on, so a glyph has to stay
  // where it is until its batch is drawn. A run of 130 characters without tabs goes out as 64, 64
  // and 2.
  PlacedGlyph run[kBatch];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Tabs only move the pen, to a stop counted from tabOrigin pixels left of x. With x 100,
    // tabOrigin 10, tabWidth 40 and the pen at 125, the distance 35 goes up to 40 and the pen
    // lands at 130. With dx given, a tab is drawn like any character.
    if (c == '\t' && tabWidth > 0 && !dx) {
      pen = x + (((pen - x + tabOrigin) / tabWidth + 1) * tabWidth - tabOrigin);
      continue;
    }
    const Glyph& g = s.Get(c);
    run[n++] = {&g, pen + g.left, baseline - g.top};
    if (n == kBatch) {
      GlyphRunRaw(t, run, n, ink, limit);
      n = 0;
    }
    pen += dx ? dx[i] : g.advance;
  }
  if (n) GlyphRunRaw(t, run, n, ink, limit);
  const LOGFONT& lf = f.font->font;
  if (lf.lfUnderline || lf.lfStrikeOut) {
    auto line = [&](int y) {
      RECT r{x, y, x + width, y + 1};
      if (limit) r = platform::IntersectRects(r, *limit);
      FillRectRaw(t, r, ink);
    };
    if (lf.lfUnderline) line(baseline + 1);
    if (lf.lfStrikeOut) line(baseline - s.ascent / 3);
  }
  return width;
}

// Turns the alignment into the top-left cell corner that DrawRun wants. A null text passes only
// with count 0; a negative count fails.
BOOL TextOutImpl(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, int count,
                 const int* dx) {
  DC* dc = LookupDC(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  Target t = TargetOf(*dc);
  RECT limitRect{};
  const RECT* limit = nullptr;
  if (rect) {
    limitRect = ToDevice(*dc, *rect);
    // Done before the test for an empty text, so a call with count 0 still fills the rectangle,
    // whatever the background mode.
    if (options & ETO_OPAQUE) FillRectRaw(t, limitRect, ToTarget(t, dc->s.bkColor));
    if (options & ETO_CLIPPED) limit = &limitRect;
  }
  if (count == 0) return TRUE;
  FontCtx f = FontOf(*dc);
  Strike& s = *f.strike;
  int width = 0;
  if (dx) {
    for (int i = 0; i < count; ++i) width += dx[i];
  } else {
    width = Measure(s, text, count);
  }
  UINT align = dc->s.textAlign;
  POINT org = (align & TA_UPDATECP) ? dc->s.pos : POINT{x, y};
  int left = org.x;
  // TA_CENTER contains the TA_RIGHT bit, so all its bits are compared, and first; a plain bit test
  // would centre right-aligned text. For a width of 50 at x 100, centred text starts at 75 and
  // right-aligned text at 50.
  if ((align & TA_CENTER) == TA_CENTER)
    left -= width / 2;
  else if (align & TA_RIGHT)
    left -= width;
  int top = org.y;
  // TA_BASELINE likewise contains the TA_BOTTOM bit and is tested first.
  if ((align & TA_BASELINE) == TA_BASELINE)
    top -= s.ascent;
  else if (align & TA_BOTTOM)
    top -= Height(s);
  POINT dev = ToDevice(*dc, left, top);
  DrawRun(*dc, t, f, dev.x, dev.y, text, count, dx, limit);
  // The current position moves past the text in the direction it was laid out: right for
  // left-aligned, left for right-aligned, and not at all for centred text.
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->s.pos.x -= width;
    } else {
      dc->s.pos.x += width;
    }
  }
  return TRUE;
}

// One line of DrawText after prefix processing: the characters to show
// and the index of the mnemonic character (-1 without one).
struct Line {
  std::string text;
  // Indexes text, not the source string, so it still fits once marks are removed.
  int mnemonic = -1;
};

// With prefix set, a single '&' marks the next character and is dropped, '&&' gives one '&', and a
// '&' at the very end vanishes. The last mark wins: "&A&B" gives "AB" with mnemonic 1. The index
// names a character that is in the text, because it is set only when another one follows.
Line StripPrefix(const char* s, int n, bool prefix) {
  Line l;
  for (int i = 0; i < n; ++i) {
    if (prefix && s[i] == '&') {
      if (i + 1 < n && s[i + 1] == '&') {
        l.text += '&';
        ++i;
      } else if (i + 1 < n) {
        l.mnemonic = int(l.text.size());
      }
      continue;
    }
    l.text += s[i];
  }
  return l;
}

// The underline of a mnemonic character drawn at device (x, top).
void Underline(DC& dc, Target& t, Strike& s, int x, int top, const char* text, int mnemonic,
               int tabWidth, const RECT* limit) {
  const int ux = x + Measure(s, text, mnemonic, tabWidth);
  const int uw = Advance(s, static_cast<unsigned char>(text[mnemonic]));
  // One pixel short of the advance, but at least one pixel: an advance of 7 gives a line of 6. It
  // lies on the row DrawRun uses for an underlined font.
  RECT u{ux, top + s.ascent + 1, ux + std::max(1, uw - 1), top + s.ascent + 2};
  if (limit) u = platform::IntersectRects(u, *limit);
  FillRectRaw(t, u, ToTarget(t, dc.s.textColor));
}

// One line, as most labels are: no line table, no strings.
int DrawOneLine(DC& dc, FontCtx& f, const char* text, int count, LPRECT rect, UINT format,
                int tabWidth) {
  Strike& s = *f.strike;
  const int lineH = Height(s);
  const bool prefix = !(format & DT_NOPREFIX);
  // Large enough because DrawText comes here only with count up to 256, and removing marks never
  // lengthens the text.
  char buf[256];
  int n = 0, mnemonic = -1;
  for (int i = 0; i < count; ++i) {
    // Same rules as StripPrefix, written into the buffer; the two have to change together or short
    // and long labels would differ.
    if (prefix && text[i] == '&') {
      if (i + 1 < count && text[i + 1] == '&') {
        buf[n++] = '&';
        ++i;
      } else if (i + 1 < count) {
        mnemonic = n;
      }
      continue;
    }
    buf[n++] = text[i];
  }
  const int lw = Measure(s, buf, n, tabWidth);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + lw;
    rect->bottom = rect->top + lineH;
    return lineH;
  }
  int y = rect->top;
  if (format & DT_VCENTER)
    y = rect->top + (rect->bottom - rect->top - lineH) / 2;
  else if (format & DT_BOTTOM)
    y = rect->bottom - lineH;
  int x = rect->left;
  if (format & DT_CENTER)
    x = rect->left + (rect->right - rect->left - lw) / 2;
  else if (format & DT_RIGHT)
    x = rect->right - lw;
  Target t = TargetOf(dc);
  RECT limitRect = ToDevice(dc, *rect);
  const RECT* limit = (format & DT_NOCLIP) ? nullptr : &limitRect;
  POINT dev = ToDevice(dc, x, y);
  DrawRun(dc, t, f, dev.x, dev.y, buf, n, nullptr, limit, tabWidth, 0, lw);
  if (mnemonic >= 0) Underline(dc, t, s, dev.x, dev.y, buf, mnemonic, tabWidth, limit);
  // With vertical placement the result counts from the rectangle's top to the text's bottom: a
  // 16-pixel line centred in 100 starts at 42 and gives 58.
  return (format & (DT_VCENTER | DT_BOTTOM)) ? (y + lineH - rect->top) : lineH;
}

// Breaks the text into lines: at line ends unless single-line, and at word
// boundaries that would pass the right edge (`width`) with DT_WORDBREAK.
void BreakLines(Strike& s, const char* text, int count, UINT format, int tabWidth, int width,
                std::vector<Line>& lines) {
  const bool prefix = !(format & DT_NOPREFIX);
  auto addLine = [&](const char* p, int n) { lines.push_back(StripPrefix(p, n, prefix)); };
  auto visibleWidth = [&](const char* p, int n) {
    Line l = StripPrefix(p, n, prefix);
    return Measure(s, l.text.data(), int(l.text.size()), tabWidth);
  };
  if (format & DT_SINGLELINE) {
    addLine(text, count);
    return;
  }
  int start = 0;
  // Runs one past the end so that the last line, which has no line end behind it, is added too.
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != '\n' && text[i] != '\r') continue;
    const char* p = text + start;
    int n = i - start;
    if ((format & DT_WORDBREAK) && n > 0) {
      int lineStart = 0;
      // Each round adds one line. At 10 pixels a character and a width of 50, "aaa bbb" overflows
      // at the second b; the last space is at 3, so "aaa" is added and the next round starts at
      // the first b.
      while (lineStart < n) {
        int end = lineStart, lastBreak = -1;
        while (end < n) {
          if (p[end] == ' ') lastBreak = end;
          // A line takes at least one character even when that one is wider than the limit;
          // otherwise the loop would never advance.
          if (visibleWidth(p + lineStart, end + 1 - lineStart) > width && end > lineStart) break;
          ++end;
        }
        if (end >= n) {
          addLine(p + lineStart, n - lineStart);
          break;
        }
        // Without a usable space the word itself is cut. A space at lineStart does not count, as
        // cutting there would give an empty line.
        int cut = lastBreak > lineStart ? lastBreak : end;
        addLine(p + lineStart, cut - lineStart);
        lineStart = cut;
        while (lineStart < n && p[lineStart] == ' ') ++lineStart;
      }
    } else {
      addLine(p, n);
    }
    if (i < count && text[i] == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (lines.empty()) lines.push_back({});
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return TextOutImpl(hdc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                const int* dx) {
  return TextOutImpl(hdc, x, y, options, rect, text, int(count), dx);
}

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rect || (!text && count != 0)) return 0;
  if (count < 0) count = text ? int(std::strlen(text)) : 0;
  FontCtx f = FontOf(*dc);
  Strike& s = *f.strike;
  int lineH = Height(s);
  // Zero without DT_EXPANDTABS, which makes Measure and DrawRun treat tabs as characters. An
  // average width of 6 gives stops every 48 pixels.
  int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, s.aveWidth) : 0;
  int width = rect->right - rect->left;
  if ((format & DT_SINGLELINE) && count <= 256)
    return DrawOneLine(*dc, f, text, count, rect, format, tabWidth);

  // Kept between calls: a paint draws dozens of labels, each a line or two.
  thread_local std::vector<Line> lines;
  lines.clear();
  BreakLines(s, text, count, format, tabWidth, width, lines);
  int step = lineH + ((format & DT_EXTERNALLEADING) ? 0 : 0);
  int totalH = step * int(lines.size());

  if (format & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines)
      maxW = std::max(maxW, Measure(s, l.text.data(), int(l.text.size()), tabWidth));
    rect->right = rect->left + maxW;
    rect->bottom = rect->top + totalH;
    return totalH;
  }

  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineH) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineH;
  }
  Target t = TargetOf(*dc);
  RECT limitRect = ToDevice(*dc, *rect);
  const RECT* limit = (format & DT_NOCLIP) ? nullptr : &limitRect;
  for (const Line& l : lines) {
    int lw = Measure(s, l.text.data(), int(l.text.size()), tabWidth);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - lw) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - lw;
    POINT dev = ToDevice(*dc, x, y);
    DrawRun(*dc, t, f, dev.x, dev.y, l.text.data(), int(l.text.size()), nullptr, limit, tabWidth);
    if (l.mnemonic >= 0)
      Underline(*dc, t, s, dev.x, dev.y, l.text.data(), l.mnemonic, tabWidth, limit);
    y += step;
  }
  // y has already moved past the line, so this agrees with DrawOneLine's result for the same
  // format.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? (y - rect->top) : totalH;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DC* dc = LookupDC(hdc);
  if (!dc || !tm) return FALSE;
  FontCtx f = FontOf(*dc);
  const Strike& s = *f.strike;
  const LOGFONT& lf = f.font->font;
  *tm = TEXTMETRIC{};
  tm->tmHeight = Height(s);
  tm->tmAscent = s.ascent;
  tm->tmDescent = s.descent;
  tm->tmInternalLeading = std::max(0, tm->tmHeight - s.pixelSize);
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = s.aveWidth;
  tm->tmMaxCharWidth = s.maxWidth;
  tm->tmWeight = s.bold ? FW_BOLD : FW_NORMAL;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // The high four bits hold the family, the low ones the pitch. A font that names no family gets
  // one from whether its strike has a fixed pitch.
  BYTE family = BYTE(lf.lfPitchAndFamily & 0xF0);
  if (family == FF_DONTCARE) family = s.fixedPitch ? FF_MODERN : FF_SWISS;
  // The classic bit is set for variable pitch.
  tm->tmPitchAndFamily = BYTE(family | (s.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  tm->tmDefaultChar = '?';
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  DC* dc = LookupDC(hdc);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  FontCtx f = FontOf(*dc);
  size->cx = Measure(*f.strike, text, count);
  size->cy = Height(*f.strike);
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint(hdc, text, count, size);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE sz{};
  if (!GetTextExtentPoint(hdc, text, count, &sz)) return 0;
  return MAKELONG(WORD(sz.cx), WORD(sz.cy));
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
  DC* dc = LookupDC(hdc);
  if (!dc) return 0;
  FontCtx f = FontOf(*dc);
  const char* name =
      f.font->font.lfFaceName[0] ? f.font->font.lfFaceName : f.strike->family.c_str();
  int n = int(std::strlen(name));
  // Without a buffer the answer is the size it needs, terminator included; with one, the count of
  // characters copied, terminator excluded. A name of 6 characters gives 7 without a buffer, and 3
  // with a buffer of 4.
  if (!face || count <= 0) return n + 1;
  int copy = std::min(n, count - 1);
  std::memcpy(face, name, std::size_t(copy));
  face[copy] = 0;
  return copy;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
  DC* dc = LookupDC(hdc);
  // The upper limit keeps the cast to unsigned char exact and lets the loop end. widths has to
  // hold last - first + 1 entries.
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  FontCtx f = FontOf(*dc);
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = Advance(*f.strike, static_cast<unsigned char>(c));
  return TRUE;
}

namespace {
// The result is always above zero, so the callers' tabs are expanded and never divide by zero. A
// first stop of zero or less falls back to eight average widths.
int TabWidthOf(Strike& s, int tabCount, const int* tabStops) {
  if (tabCount > 0 && tabStops && tabStops[0] > 0) return tabStops[0];
  return 8 * std::max(1, s.aveWidth);
}
}  // namespace

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops) {
  DC* dc = LookupDC(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  FontCtx f = FontOf(*dc);
  int w = Measure(*f.strike, text, count, TabWidthOf(*f.strike, tabCount, tabStops));
  return MAKELONG(WORD(w), WORD(Height(*f.strike)));
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin) {
  DC* dc = LookupDC(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  FontCtx f = FontOf(*dc);
  Target t = TargetOf(*dc);
  int tw = TabWidthOf(*f.strike, tabCount, tabStops);
  POINT dev = ToDevice(*dc, x, y);
  // Tab stops count from tabOrigin, not from x, so DrawRun is told how far x lies to the right of
  // it.
  int w = DrawRun(*dc, t, f, dev.x, dev.y, text, count, nullptr, nullptr, tw, x - tabOrigin);
  return LONG(MAKELONG(WORD(w), WORD(Height(*f.strike))));
}

namespace platform::gdi {

SIZE DialogBaseUnits(HDC hdc) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{};
  TEXTMETRIC tm;
  if (!GetTextExtentPoint(hdc, kLetters, 52, &sz) || !GetTextMetrics(hdc, &tm)) return {};
  // Average letter width, rounded to nearest: the total divided by 26 is twice the average. A
  // total of 390 gives 15 and then 8; 364 gives 14 and then 7.
  return {(sz.cx / 26 + 1) / 2, tm.tmHeight};
}

}  // namespace platform::gdi
