// CCalendarCtrl painting: the whole picture of what the update touches is
// built in a bitmap of the client area and copied to the screen in one
// transfer, so moving the selection never flickers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <new>

#include "calendar/calendar.h"
#include "calendar/month.h"
#include "calendar/week.h"

namespace {

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char kWeekdays[] = "SuMoTuWeThFrSa";

// "%2i" of a day of the month (1..31).
void FormatDay(char* out, int day) {
  out[0] = day >= 10 ? static_cast<char>('0' + day / 10) : ' ';
  out[1] = static_cast<char>('0' + day % 10);
  out[2] = 0;
}

// Fills what of r lies outside the first n rectangles of `covered`.
void FillOutside(CDC& dc, CRect r, const CRect* covered, int n, CBrush* brush) {
  for (; n > 0; ++covered, --n) {
    const CRect& c = *covered;
    if (c.IsRectEmpty() || c.left >= r.right || c.right <= r.left || c.top >= r.bottom ||
        c.bottom <= r.top)
      continue;
    // The bands above and below c, then the parts left and right of it.
    const int top = std::max(r.top, c.top), bottom = std::min(r.bottom, c.bottom);
    if (r.top < c.top)
      FillOutside(dc, CRect(r.left, r.top, r.right, c.top), covered + 1, n - 1, brush);
    if (c.bottom < r.bottom)
      FillOutside(dc, CRect(r.left, c.bottom, r.right, r.bottom), covered + 1, n - 1, brush);
    if (r.left < c.left)
      FillOutside(dc, CRect(r.left, top, c.left, bottom), covered + 1, n - 1, brush);
    if (c.right < r.right)
      FillOutside(dc, CRect(c.right, top, r.right, bottom), covered + 1, n - 1, brush);
    return;
  }
  dc.FillRect(&r, brush);
}

bool Intersects(const CRect& a, const CRect& b) {
  CRect r;
  return r.IntersectRect(&a, &b) != FALSE;
}

}  // namespace

// Everything the picture of a calendar depends on: the calendar's View
// whole, and what the paint reads from elsewhere. The pieces of a paint
// draw from the key alone, so two paints with equal keys draw the same
// pixels.
struct CCalendarCtrl::PictureKey {
  View view;
  Tracking pressedArrow = Tracking::None;  // an arrow drawn pressed
  std::uint32_t normalFont = 0, boldFont = 0;
  COLORREF colours[CALC_COUNT] = {};
  int year = 0, month = 0;
  std::uint64_t representable = 0;  // a bit per cell, when the key is compared
  bool operator==(const PictureKey&) const = default;
};

// The memory DC of the paints with a bitmap of the client area, five pens
// and the brushes of the fill slots: made at the first paint and kept, the
// bitmap remade when the client changes size, a pen or brush when its
// slot's colour changed. The bitmap keeps the last picture: while nothing
// it depends on changed, a paint of the whole client leaves it as it is.
class CCalendarCtrl::PaintKit {
 public:
  ~PaintKit() {
    if (oldBitmap_) ::SelectObject(mem_.m_hDC, oldBitmap_);
  }
  // False when the DC, the bitmap or a pen or brush cannot be made.
  bool Prepare(CDC& screen, const CCalendarCtrl& cal, CSize size) {
    if (!mem_.m_hDC && !mem_.CreateCompatibleDC(&screen)) return false;
    if (!bitmap_.GetSafeHandle() || size != size_) {
      holdsKey_ = false;
      if (oldBitmap_) ::SelectObject(mem_.m_hDC, oldBitmap_);
      oldBitmap_ = HGDIOBJ();
      bitmap_.DeleteObject();
      if (!bitmap_.CreateCompatibleBitmap(&screen, size.cx, size.cy)) return false;
      oldBitmap_ = ::SelectObject(mem_.m_hDC, HGDIOBJ(bitmap_.GetSafeHandle()));
      if (!oldBitmap_) return false;
      size_ = size;
    }
    for (int n = 0; n < CALC_COUNT; ++n) colours_[n] = cal.SlotColour(n);
    for (int n = 0; n < 5; ++n)
      if (!pens_[n].GetSafeHandle() || penColours_[n] != colours_[n]) {
        pens_[n].DeleteObject();
        if (!pens_[n].CreatePen(PS_SOLID, 1, colours_[n])) return false;
        penColours_[n] = colours_[n];
      }
    for (const int slot : kFillSlots)
      if (!brushes_[slot].GetSafeHandle() || brushColours_[slot] != colours_[slot]) {
        brushes_[slot].DeleteObject();
        if (!brushes_[slot].CreateSolidBrush(colours_[slot])) return false;
        brushColours_[slot] = colours_[slot];
      }
    return true;
  }
  // Whether the bitmap holds a whole picture, and that of `key`.
  bool HoldsAPicture() const { return holdsKey_; }
  bool Holds(const PictureKey& key) const { return holdsKey_ && key == key_; }
  // The key of the calendar's picture now; `compared` adds what only a
  // comparison needs.
  PictureKey KeyOf(const CCalendarCtrl& cal, const calendar::detail::Grid& days,
                   bool compared) const {
    PictureKey key{cal.m_view};
    for (const Tracking arrow : {Tracking::PrevArrow, Tracking::NextArrow})
      if (cal.m_press.DrawnPressed(arrow)) key.pressedArrow = arrow;
    key.normalFont = HGDIOBJ(cal.m_normalFont.GetSafeHandle()).value;
    key.boldFont = HGDIOBJ(cal.m_boldFont.GetSafeHandle()).value;
    std::copy(std::begin(colours_), std::end(colours_), key.colours);
    key.year = days.year;
    key.month = days.month;
    if (!compared) return key;
    // The cells are consecutive days and the stamps one span of days, so
    // with both corner cells representable all are.
    if (cal.ShowsDay(days, 0) && cal.ShowsDay(days, 41))
      key.representable = (std::uint64_t(1) << 42) - 1;
    else
      for (int i = 0; i < 42; ++i)
        if (cal.ShowsDay(days, i)) key.representable |= std::uint64_t(1) << i;
    return key;
  }
  // After a paint: the whole picture of `key` drawn, or (null) only a part.
  void Drawn(const PictureKey* key) {
    holdsKey_ = key != nullptr;
    if (key) key_ = *key;
  }
  CDC& Mem() { return mem_; }
  HPEN Pen(int n) const { return HPEN(pens_[n].GetSafeHandle()); }
  // Slots of kFillSlots only.
  CBrush* Brush(int slot) { return &brushes_[slot]; }
  // The slot's colour at this paint.
  COLORREF Colour(int slot) const { return colours_[slot]; }

 private:
  static constexpr int kFillSlots[] = {CALC_FACE,       CALC_ARROW,  CALC_TEXTBK, CALC_OTHERBK,
                                       CALC_SELECTEDBK, CALC_MARKBK, CALC_TODAY,  CALC_FIELDBK,
                                       CALC_FIELDTEXT,  CALC_SHADOW};
  CDC mem_;
  HGDIOBJ oldBitmap_{};
  CBitmap bitmap_;
  CSize size_;
  CPen pens_[5];
  COLORREF penColours_[5] = {};
  CBrush brushes_[CALC_COUNT];
  COLORREF brushColours_[CALC_COUNT] = {};
  COLORREF colours_[CALC_COUNT] = {};
  PictureKey key_;
  bool holdsKey_ = false;
};

void CCalendarCtrl::PaintKitDeleter::operator()(PaintKit* kit) const {
  delete kit;
}

BOOL CCalendarCtrl::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// What every piece of one paint draws with.
struct CCalendarCtrl::PaintContext {
  CDC& mem;  // the bitmap of the client area
  PaintKit& kit;
  const PictureKey& key;               // what the picture shows
  const calendar::Layout& at;          // the key's layout
  const calendar::detail::Grid& days;  // of the month shown
  CRect clip;                          // the part the update touches
  CRect copy;                          // the client's part of clip: what goes to the screen
  bool disabled;
  bool Has(DWORD option) const { return (key.view.options & option) != 0; }
};

void CCalendarCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect clip;
  dc.GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);
  CRect copy;
  if (!copy.IntersectRect(&client, &clip)) return;
  if (!m_paintKit) m_paintKit.reset(new (std::nothrow) PaintKit);
  if (!m_paintKit || !m_paintKit->Prepare(dc, *this, client.Size())) return;
  PaintKit& kit = *m_paintKit;
  CDC& mem = kit.Mem();

  const int year = ShownYear();
  const int month = ShownMonth();
  const calendar::detail::Grid days(year, month, FirstWeekday());
  // Today may have moved since the last look: the cells it left and came to
  // are painted too, by this paint or the next.
  if (m_view.exStyle & CALS_EX_TODAY) {
    const short before = m_view.today;
    if (RefreshToday(days))
      for (const short c : {before, m_view.today})
        if (c >= 0) ::InvalidateRect(m_hWnd, CellRect(c), FALSE);
  }
  // A part that changed draws on a bitmap that holds no whole picture; no
  // key is needed for it.
  const bool whole = copy == client;
  const PictureKey key = kit.KeyOf(*this, days, whole || kit.HoldsAPicture());

  // Drawn only when the bitmap does not hold this picture already; what
  // lies outside the update is drawn only as far as a piece spills over.
  if (!(whole || kit.HoldsAPicture()) || !kit.Holds(key)) {
    const HDC h = mem.m_hDC;
    const HGDIOBJ oldBrush = ::SelectObject(h, HGDIOBJ(kit.Brush(CALC_FACE)->GetSafeHandle()));
    const HGDIOBJ oldPen = ::SelectObject(h, HGDIOBJ(kit.Pen(CALC_FACE)));
    const HGDIOBJ oldFont = ::SelectObject(h, HGDIOBJ(m_boldFont.GetSafeHandle()));
    // Every text is drawn on a fill of its background colour (see PaintDays).
    ::SetBkMode(h, TRANSPARENT);
    PaintContext p{mem, kit, key, key.view.layout, days, clip, copy, key.view.disabled};
    PaintFrame(p);
    PaintTitle(p);
    PaintWeekdays(p);
    PaintArrows(p);
    PaintDays(p);
    PaintWeeks(p);
    kit.Drawn(whole ? &key : nullptr);
    // Nothing of the kit stays selected, so a colour change can remake it.
    ::SelectObject(h, oldFont);
    ::SelectObject(h, oldPen);
    ::SelectObject(h, oldBrush);
  }

  // One transfer, limited to what the update needs.
  dc.BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &mem, copy.left, copy.top, SRCCOPY);
}

// The face, raised by one pixel. Drawn whatever the update, so the parts no
// piece paints (below and right of the grid) show the face; where a later
// piece covers every pixel with a fill of its own, the face is left out.
void CCalendarCtrl::PaintFrame(PaintContext& p) {
  CDC& mem = p.mem;
  const calendar::Layout& at = p.at;
  const int R = at.width, B = at.height;
  // The day cells where their piece paints them: an update inside them (a
  // selection change) needs nothing of the frame, which lies further out.
  CRect days = at.Grid();
  days.right = std::min<int>(days.right, at.CellsRight());
  days.bottom = std::min<int>(days.bottom, at.CellsBottom());
  if (p.copy.left >= days.left && p.copy.top >= days.top && p.copy.right <= days.right &&
      p.copy.bottom <= days.bottom)
    return;
  // The title, the weekday cells and the day cells, each where its piece
  // paints it, and the arrows when they are drawn.
  CRect covered[6] = {at.Title(),      at.WeekdayRow(), days,
                      at.WeekColumn(), at.Arrow(false), at.Arrow(true)};
  covered[1].right = std::min<int>(covered[1].right, at.CellsRight());
  const int pieces = p.Has(CALS_ARROWS) && !p.disabled ? 6 : 4;
  CRect face;
  if (face.IntersectRect(&p.clip, CRect(0, 0, R, B)))
    FillOutside(mem, face, covered, pieces, p.kit.Brush(CALC_FACE));
  // The edges, when the bitmap holds any of them.
  if (p.copy.left > 0 && p.copy.top > 0 && p.copy.right < R && p.copy.bottom < B) return;
  ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_HIGHLIGHT));
  mem.MoveTo(0, B - 1);
  mem.LineTo(0, 0);
  mem.LineTo(R - 1, 0);
  ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_SHADOW));
  mem.LineTo(R - 1, B - 1);
  mem.LineTo(0, B - 1);
}

void CCalendarCtrl::PaintTitle(PaintContext& p) {
  CRect title = p.at.Title();
  if (!Intersects(title, p.clip)) return;
  CDC& mem = p.mem;
  mem.SetTextColor(p.kit.Colour(p.disabled ? CALC_SHADOW : CALC_TEXT));
  mem.SetBkColor(p.kit.Colour(CALC_TEXTBK));
  mem.FillRect(&title, p.kit.Brush(CALC_TEXTBK));
  if (const calendar::Names* names = p.key.view.names.get()) {
    const TitleParts parts = TitleOf(mem.m_hDC, *names, title, p.key.year, p.key.month);
    mem.DrawText(parts.text.c_str(), -1, &title,
                 DT_CENTER | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    if (p.key.view.year.open) PaintYearField(p, parts.year);
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%s %04i", kMonthNames[(p.key.month - 1) % 12], p.key.year);
  mem.DrawText(text, -1, &title, DT_CENTER | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE);
  if (p.key.view.year.open) {
    static const calendar::Names classic = calendar::Names::Classic();
    PaintYearField(p, TitleOf(mem.m_hDC, classic, title, p.key.year, p.key.month).year);
  }
}

// The year field over the title's year: a sunken white box, its text
// selected until the first key, then with a bar after the last digit.
void CCalendarCtrl::PaintYearField(PaintContext& p, const CRect& year) {
  CDC& mem = p.mem;
  const HDC dc = mem.m_hDC;
  CRect box(year.left - 3, p.at.Title().top, year.right + 3, p.at.Title().bottom);
  mem.FillRect(&box, p.kit.Brush(CALC_FIELDBK));
  ::SelectObject(dc, p.kit.Pen(CALC_SHADOW));
  mem.MoveTo(box.left, box.bottom - 1);
  mem.LineTo(box.left, box.top);
  mem.LineTo(box.right - 1, box.top);
  ::SelectObject(dc, p.kit.Pen(CALC_HIGHLIGHT));
  mem.LineTo(box.right - 1, box.bottom - 1);
  mem.LineTo(box.left, box.bottom - 1);
  const YearField& field = p.key.view.year;
  CRect inside(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
  SIZE size{};
  ::GetTextExtentPoint32(dc, field.text.c_str(), static_cast<int>(field.text.size()), &size);
  CRect text(inside.left + (inside.Width() - size.cx) / 2, inside.top,
             inside.left + (inside.Width() - size.cx) / 2 + size.cx, inside.bottom);
  if (field.fresh && !field.text.empty()) {
    mem.FillRect(&text, p.kit.Brush(CALC_MARKBK));
    mem.SetTextColor(p.kit.Colour(CALC_MARKTEXT));
  } else {
    mem.SetTextColor(p.kit.Colour(CALC_FIELDTEXT));
  }
  mem.DrawText(field.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (!field.fresh) {
    const CRect bar(text.right, inside.top, text.right + 1, inside.bottom);
    mem.FillRect(&bar, p.kit.Brush(CALC_FIELDTEXT));
  }
  mem.SetTextColor(p.kit.Colour(CALC_TEXT));
}

void CCalendarCtrl::PaintWeekdays(PaintContext& p) {
  const calendar::Layout& at = p.at;
  if (!Intersects(at.WeekdayRow(), p.clip)) return;
  CDC& mem = p.mem;
  mem.SetTextColor(p.kit.Colour(p.disabled ? CALC_SHADOW : CALC_TEXT));
  mem.SetBkColor(p.kit.Colour(CALC_TEXTBK));
  CRect row = at.WeekdayCell(0);
  row.left = at.WeekdayRow().left;  // over the week column too
  row.right = at.WeekdayCell(6).right;
  mem.FillRect(&row, p.kit.Brush(CALC_TEXTBK));
  const calendar::Names* names = p.key.view.names.get();
  // Cells narrower than the names need (a window that does not size itself)
  // show the names' beginnings.
  const int shown =
      names && at.cellWidth < m_cellWidth ? FittingLength(mem.m_hDC, at.cellWidth) : -1;
  for (int i = 0; i < 7; ++i) {
    CRect r = at.WeekdayCell(i);
    if (names) {
      const std::string& name = names->shortWeekdays[(names->firstWeekday + i) % 7];
      const int n = shown < 0 ? -1 : std::min<int>(shown, name.size());
      mem.DrawText(name.c_str(), n, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else
      mem.DrawText(kWeekdays + 2 * i, 2, &r, DT_CENTER | DT_SINGLELINE);
  }
  // The rule under the initials.
  ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_SHADOW));
  mem.MoveTo(4, at.RuleY());
  mem.LineTo(at.width - 4, at.RuleY());
}

void CCalendarCtrl::PaintArrows(PaintContext& p) {
  if (!p.Has(CALS_ARROWS) || p.disabled) return;
  CDC& mem = p.mem;
  for (const bool next : {false, true}) {
    const CRect a = p.at.Arrow(next);
    if (!Intersects(a, p.clip)) continue;
    const bool pressed = p.key.pressedArrow == (next ? Tracking::NextArrow : Tracking::PrevArrow);
    ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_FRAME));
    mem.SelectObject(p.kit.Brush(CALC_FACE));
    mem.Rectangle(&a);
    ::SelectObject(mem.m_hDC, p.kit.Pen(pressed ? CALC_SHADOW : CALC_HIGHLIGHT));
    mem.MoveTo(a.left + 1, a.bottom - 2);
    mem.LineTo(a.left + 1, a.top + 1);
    mem.LineTo(a.right - 2, a.top + 1);
    if (!pressed) {
      ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_SHADOW));
      mem.LineTo(a.right - 2, a.bottom - 2);
      mem.LineTo(a.left + 1, a.bottom - 2);
    }
    // Pressed, the triangles move a pixel right and down with the face.
    const int o = pressed ? 1 : 0;
    const int x = a.left + o + (a.right - a.left) / 2;
    const int y = a.top + o + (a.bottom - a.top) / 2;
    ::SelectObject(mem.m_hDC, p.kit.Pen(CALC_ARROW));
    mem.SelectObject(p.kit.Brush(CALC_ARROW));
    if (!next) {
      const POINT left[3] = {{x - 3, y - 3}, {x - 6, y}, {x - 3, y + 3}};
      const POINT right[3] = {{x + 4, y - 3}, {x + 1, y}, {x + 4, y + 3}};
      mem.Polygon(left, 3);
      mem.Polygon(right, 3);
    } else {
      const POINT left[3] = {{x - 5, y - 3}, {x - 2, y}, {x - 5, y + 3}};
      const POINT right[3] = {{x + 2, y - 3}, {x + 5, y}, {x + 2, y + 3}};
      mem.Polygon(left, 3);
      mem.Polygon(right, 3);
    }
  }
}

void CCalendarCtrl::PaintDays(PaintContext& p) {
  const calendar::Layout& at = p.at;
  CRect grid = at.Grid();
  CRect touched;
  if (!touched.IntersectRect(&grid, &p.clip)) return;
  int first = 0, last = -1;
  at.CellRange(touched, &first, &last);
  // Of those cells, the ones that meet the bitmap: the rest would not show.
  const CRect& bits = p.copy;
  if (at.cellWidth <= 0 || at.row <= 0 || bits.right <= at.GridLeft() ||
      bits.bottom <= 2 * at.row + 2)
    return;
  const int rowFirst = std::max(0, at.RowAt(bits.top));
  const int rowLast = std::min(5, at.RowAt(bits.bottom - 1));
  const int colFirst = std::max(0, at.ColumnAt(bits.left));
  const int colLast = std::min(6, at.ColumnAt(bits.right - 1));
  const View& view = p.key.view;
  const bool otherMonths = p.Has(CALS_OTHERMONTHS);
  CDC& mem = p.mem;
  const HDC dc = mem.m_hDC;
  PaintKit& kit = p.kit;
  const bool disabled = p.disabled;
  const calendar::detail::Grid& days = p.days;
  const int f = days.firstWeekday;
  const HGDIOBJ normal = HGDIOBJ(m_normalFont.GetSafeHandle());
  const HGDIOBJ bold = HGDIOBJ(m_boldFont.GetSafeHandle());
  ::SelectObject(dc, normal);
  const COLORREF text = kit.Colour(CALC_TEXT), textBk = kit.Colour(CALC_TEXTBK);
  // Text is drawn without its background box where the cell's fill is the
  // box's colour already.
  const bool plainNeedsBk = kit.Colour(CALC_FACE) != textBk;
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, textBk);
  // The plain cells take the face, each run of them in a row in one fill;
  // the selected and marked ones fill themselves below.
  const int selected = view.hasSelection ? view.selected : -1;
  // Days outside the program's limits are drawn as other months' are.
  auto greyed = [&](int i) { return view.limited && !Allowed(days.CellDay(i)); };
  auto plain = [&](int i) {
    if (view.marks[i]) return false;
    if (i == selected) return false;
    const bool inMonth = f <= i && i - f + 1 <= days.days;
    if (greyed(i) && ShowsDay(days, i)) return !inMonth && !otherMonths;
    return inMonth || !otherMonths || !ShowsDay(days, i);
  };
  // So do the cells of other months (and days outside the limits) that are
  // not selected: each cell's text stays inside it, so a run's fill before
  // its texts leaves what one fill a cell would.
  auto other = [&](int i) {
    if (i == selected || !ShowsDay(days, i)) return false;
    const bool inMonth = f <= i && i - f + 1 <= days.days;
    return (!inMonth || greyed(i)) && (otherMonths || inMonth);
  };
  enum class Fill { None, Face, Other };
  auto fillOf = [&](int i) {
    if (i < first || i > last) return Fill::None;
    if (plain(i)) return Fill::Face;
    return other(i) ? Fill::Other : Fill::None;
  };
  for (int row = rowFirst; row <= rowLast; ++row)
    for (int col = colFirst; col <= colLast;) {
      const Fill kind = fillOf(row * 7 + col);
      int end = col + 1;
      while (kind != Fill::None && end <= colLast && fillOf(row * 7 + end) == kind) ++end;
      if (kind != Fill::None) {
        CRect run = at.Cell(row * 7 + col);
        run.right = at.Cell(row * 7 + end - 1).right;
        mem.FillRect(&run, kit.Brush(kind == Fill::Face ? CALC_FACE : CALC_OTHERBK));
      }
      col = end;
    }
  for (int row = rowFirst; row <= rowLast; ++row)
    for (int col = colFirst; col <= colLast; ++col) {
      const int i = row * 7 + col;
      if (i < first || i > last) continue;
      CRect cell = at.Cell(i);
      char label[4] = "";
      bool filled = false, recoloured = false;
      // A day without a stamp stays blank: it cannot be chosen either.
      const bool representable = ShowsDay(days, i);
      const bool inMonth = f <= i && i - f + 1 <= days.days;
      if (representable && inMonth && !greyed(i)) {
        FormatDay(label, i - f + 1);
      } else if (representable && (otherMonths || inMonth)) {
        FormatDay(label, days.CellDay(i).DayOfMonth());
        if (i != selected) {  // filled with its run above
          ::SetTextColor(dc, kit.Colour(CALC_OTHERTEXT));
          ::SetBkColor(dc, kit.Colour(CALC_OTHERBK));
          filled = recoloured = true;
        }
      }
      if (i == selected) {
        ::SelectObject(dc, bold);
        if (!view.marks[i]) {
          ::SetTextColor(dc, kit.Colour(CALC_SELECTEDTEXT));
          ::SetBkColor(dc, kit.Colour(CALC_SELECTEDBK));
          mem.FillRect(&cell, kit.Brush(CALC_SELECTEDBK));
          filled = recoloured = true;
        }
      }
      if (view.marks[i]) {
        ::SetTextColor(dc, kit.Colour(CALC_MARKTEXT));
        ::SetBkColor(dc, kit.Colour(CALC_MARKBK));
        mem.FillRect(&cell, kit.Brush(CALC_MARKBK));
        filled = recoloured = true;
      }
      if (disabled) {
        ::SetTextColor(dc, kit.Colour(CALC_SHADOW));
        recoloured = true;
      }
      const bool opaque = !filled && plainNeedsBk;
      if (opaque) ::SetBkMode(dc, OPAQUE);
      ::DrawText(dc, label, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (opaque) ::SetBkMode(dc, TRANSPARENT);
      if (recoloured) {
        ::SetTextColor(dc, text);
        ::SetBkColor(dc, textBk);
      }
      if (i == selected) {
        ::SelectObject(dc, normal);
        if (p.Has(CALS_SHOWSELECTION) && !disabled) {
          ::SelectObject(dc, kit.Pen(CALC_SHADOW));
          ::MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
          ::LineTo(dc, cell.left, cell.top);
          ::LineTo(dc, cell.right - 1, cell.top);
          ::SelectObject(dc, kit.Pen(CALC_HIGHLIGHT));
          ::LineTo(dc, cell.right - 1, cell.bottom - 1);
          ::LineTo(dc, cell.left, cell.bottom - 1);
        }
      }
      // Today's frame inside the cell's edge, where the selection's sunken
      // frame goes, greyed with the text; the focus rectangle inside that.
      if (i == view.today) {
        const CRect frame(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
        const int slot = disabled ? CALC_SHADOW : CALC_TODAY;
        ::FrameRect(dc, &frame, HBRUSH(kit.Brush(slot)->GetSafeHandle()));
      }
      if (i == view.selected && view.focused && !disabled) {
        const CRect focus(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
        ::DrawFocusRect(dc, &focus);
      }
    }
}

// The week numbers, grey on the weekday row's background, with a rule
// between them and the days. A row that shows no day shows no number.
void CCalendarCtrl::PaintWeeks(PaintContext& p) {
  const calendar::Layout& at = p.at;
  const CRect column = at.WeekColumn();
  if (column.IsRectEmpty() || !Intersects(column, p.clip)) return;
  CDC& mem = p.mem;
  const HDC dc = mem.m_hDC;
  ::SelectObject(dc, HGDIOBJ(m_normalFont.GetSafeHandle()));
  mem.SetTextColor(p.kit.Colour(p.disabled ? CALC_SHADOW : CALC_OTHERTEXT));
  mem.SetBkColor(p.kit.Colour(CALC_TEXTBK));
  mem.FillRect(&column, p.kit.Brush(CALC_TEXTBK));
  for (int r = 0; r < calendar::Layout::kRows; ++r) {
    const int first = r * calendar::Layout::kColumns;
    bool drawn = false;
    for (int c = first; c < first + calendar::Layout::kColumns && !drawn; ++c)
      drawn = ShowsDay(p.days, c) && (p.days.InMonth(c) || p.Has(CALS_OTHERMONTHS));
    if (!drawn) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", calendar::RowWeek(p.days.CellDay(first).Count()));
    CRect box = at.WeekCell(r);
    box.right -= 1;
    mem.DrawText(text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(dc, p.kit.Pen(CALC_SHADOW));
  mem.MoveTo(column.right - 1, column.top);
  mem.LineTo(column.right - 1, column.bottom);
  ::SelectObject(dc, HGDIOBJ(m_boldFont.GetSafeHandle()));
}
