// CCalendarCtrl painting: the whole picture of what the update touches is
// built in a bitmap of that part of the client area and copied to the
// screen in one transfer, so moving the selection never flickers.
#include <algorithm>
#include <cstdio>

#include "calendar/calendar.h"
#include "calendar/month.h"

namespace {

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char kWeekdays[] = "SuMoTuWeThFrSa";

// The drawing objects of one paint: five pens, and solid brushes made on
// first use per slot. All are released at the end of the paint.
class PaintKit {
 public:
  explicit PaintKit(const CCalendarCtrl& cal) : cal_(cal) {}
  bool MakePens() {
    for (int n = 0; n < 5; ++n)
      if (!pens_[n].CreatePen(PS_SOLID, 1, cal_.SlotColour(n))) return false;
    return Brush(CALC_FACE) && Brush(CALC_ARROW);
  }
  CPen* Pen(int n) { return &pens_[n]; }
  CBrush* Brush(int slot) {
    CBrush& b = brushes_[slot];
    if (!b.GetSafeHandle() && !b.CreateSolidBrush(cal_.SlotColour(slot))) return nullptr;
    return &b;
  }

 private:
  const CCalendarCtrl& cal_;
  CPen pens_[5];
  CBrush brushes_[CALC_COUNT];
};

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

BOOL CCalendarCtrl::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// What every piece of one paint draws with.
struct CCalendarCtrl::PaintContext {
  CDC& mem;  // the bitmap of the client area
  PaintKit& kit;
  CRect clip;  // the part the update touches
  int right;
  int bottom;
  bool disabled;
};

void CCalendarCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect clip;
  dc.GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);

  // The bitmap covers only what the update touches; its window origin puts
  // the client's coordinates on it, so every piece draws as on the client
  // and what lies outside falls off the bitmap unpainted.
  CRect copy;
  if (!copy.IntersectRect(&client, &clip)) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(&dc)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&dc, copy.Width(), copy.Height())) return;
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  if (!oldBitmap) return;
  mem.SetWindowOrg(copy.left, copy.top);

  {
    PaintKit kit(*this);
    if (!kit.MakePens()) {
      mem.SelectObject(oldBitmap);
      return;
    }
    CBrush* oldBrush = mem.SelectObject(kit.Brush(CALC_FACE));
    CPen* oldPen = mem.SelectObject(kit.Pen(CALC_FACE));
    CFont* oldFont = mem.SelectObject(&m_boldFont);
    PaintContext p{mem, kit, clip, client.right, client.bottom, (m_state & CALF_DISABLED) != 0};

    const auto shown = m_monthDate.ToLocal();
    const int year = shown ? shown->tm_year + 1900 : 1970;
    const int month = shown ? shown->tm_mon + 1 : 1;
    PaintFrame(p);
    PaintTitle(p, year, month);
    PaintWeekdays(p);
    PaintArrows(p);
    PaintDays(p, year, month);

    // One transfer, limited to what the update needs.
    dc.BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &mem, copy.left, copy.top, SRCCOPY);

    mem.SelectObject(oldFont);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBrush);
  }
  mem.SelectObject(oldBitmap);
}

// The face, raised by one pixel. Drawn whatever the update, so the parts no
// piece paints (below and right of the grid) show the face; where a later
// piece covers every pixel with a fill of its own, the face is left out.
void CCalendarCtrl::PaintFrame(PaintContext& p) {
  CDC& mem = p.mem;
  const int R = p.right, B = p.bottom;
  const int w = m_cellUnit, h = m_rowHeight;
  // The title, the weekday cells and the day cells, each where its piece
  // paints it, and the arrows when they are drawn.
  CRect covered[5] = {TitleRect(), WeekdayRect(), GridRect(), ArrowRect(false), ArrowRect(true)};
  covered[1].right = std::min<int>(covered[1].right, 4 + 21 * w);
  covered[2].right = std::min<int>(covered[2].right, 4 + 21 * w);
  covered[2].bottom = std::min<int>(covered[2].bottom, 8 * h + 2);
  const int pieces = m_showArrows && !p.disabled ? 5 : 3;
  CRect face;
  if (face.IntersectRect(&p.clip, CRect(0, 0, R, B)))
    FillOutside(mem, face, covered, pieces, p.kit.Brush(CALC_FACE));
  mem.SelectObject(p.kit.Pen(CALC_HIGHLIGHT));
  mem.MoveTo(0, B - 1);
  mem.LineTo(0, 0);
  mem.LineTo(R - 1, 0);
  mem.SelectObject(p.kit.Pen(CALC_SHADOW));
  mem.LineTo(R - 1, B - 1);
  mem.LineTo(0, B - 1);
}

void CCalendarCtrl::PaintTitle(PaintContext& p, int year, int month) {
  CRect title = TitleRect();
  if (!Intersects(title, p.clip)) return;
  CDC& mem = p.mem;
  mem.SetTextColor(SlotColour(p.disabled ? CALC_SHADOW : CALC_TEXT));
  mem.SetBkColor(SlotColour(CALC_TEXTBK));
  mem.FillRect(&title, p.kit.Brush(CALC_TEXTBK));
  char text[32];
  std::snprintf(text, sizeof text, "%s %04i", kMonthNames[(month - 1) % 12], year);
  mem.DrawText(text, -1, &title, DT_CENTER | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE);
}

void CCalendarCtrl::PaintWeekdays(PaintContext& p) {
  if (!Intersects(WeekdayRect(), p.clip)) return;
  CDC& mem = p.mem;
  mem.SetTextColor(SlotColour(p.disabled ? CALC_SHADOW : CALC_TEXT));
  mem.SetBkColor(SlotColour(CALC_TEXTBK));
  for (int i = 0; i < 7; ++i) {
    CRect r = WeekdayCellRect(i);
    mem.FillRect(&r, p.kit.Brush(CALC_TEXTBK));
    mem.DrawText(kWeekdays + 2 * i, 2, &r, DT_CENTER | DT_SINGLELINE);
  }
  // The rule under the initials.
  mem.SelectObject(p.kit.Pen(CALC_SHADOW));
  mem.MoveTo(4, 2 * m_rowHeight);
  mem.LineTo(p.right - 4, 2 * m_rowHeight);
}

void CCalendarCtrl::PaintArrows(PaintContext& p) {
  if (!m_showArrows || p.disabled) return;
  CDC& mem = p.mem;
  for (const bool next : {false, true}) {
    const CRect a = ArrowRect(next);
    if (!Intersects(a, p.clip)) continue;
    const WORD bit = next ? CALF_NEXTPRESSED : CALF_PREVPRESSED;
    const bool pressed = (m_state & bit) && !(m_state & CALF_OUTSIDE);
    mem.SelectObject(p.kit.Pen(CALC_FRAME));
    mem.SelectObject(p.kit.Brush(CALC_FACE));
    mem.Rectangle(&a);
    mem.SelectObject(p.kit.Pen(pressed ? CALC_SHADOW : CALC_HIGHLIGHT));
    mem.MoveTo(a.left + 1, a.bottom - 2);
    mem.LineTo(a.left + 1, a.top + 1);
    mem.LineTo(a.right - 2, a.top + 1);
    if (!pressed) {
      mem.SelectObject(p.kit.Pen(CALC_SHADOW));
      mem.LineTo(a.right - 2, a.bottom - 2);
      mem.LineTo(a.left + 1, a.bottom - 2);
    }
    // Pressed, the triangles move a pixel right and down with the face.
    const int o = pressed ? 1 : 0;
    const int x = a.left + o + (a.right - a.left) / 2;
    const int y = a.top + o + (a.bottom - a.top) / 2;
    mem.SelectObject(p.kit.Pen(CALC_ARROW));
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

void CCalendarCtrl::PaintDays(PaintContext& p, int year, int month) {
  CRect grid = GridRect();
  CRect touched;
  if (!touched.IntersectRect(&grid, &p.clip)) return;
  CDC& mem = p.mem;
  PaintKit& kit = p.kit;
  const bool disabled = p.disabled;
  const calendar_month::Grid days(year, month);
  const int f = days.firstWeekday;
  const int prevDays = month == 1 ? 31 : DaysInMonth(month - 1, year);
  int first = 0, last = -1;
  CellRange(touched, &first, &last);
  if (first < 0) first = 0;
  if (last > 41) last = 41;
  mem.SelectObject(&m_normalFont);
  const COLORREF text = SlotColour(CALC_TEXT), textBk = SlotColour(CALC_TEXTBK);
  mem.SetTextColor(text);
  mem.SetBkColor(textBk);
  for (int i = first; i <= last; ++i) {
    CRect cell = CellRect(i);
    char label[4] = "";
    bool filled = false, recoloured = false;
    // A day without a stamp stays blank: it cannot be chosen either.
    const bool representable = days.CellDate(i).IsValid();
    if (representable && f <= i && i - f + 1 <= days.days) {
      FormatDay(label, i - f + 1);
    } else if (representable && m_otherMonths) {
      FormatDay(label, i < f ? prevDays - f + i + 1 : i - f - days.days + 1);
      if (i != m_selectedCell) {
        mem.SetTextColor(SlotColour(CALC_OTHERTEXT));
        mem.SetBkColor(SlotColour(CALC_OTHERBK));
        mem.FillRect(&cell, kit.Brush(CALC_OTHERBK));
        filled = recoloured = true;
      }
    }
    if (i == m_selectedCell) {
      mem.SelectObject(&m_boldFont);
      if (!m_marks[i]) {
        mem.SetTextColor(SlotColour(CALC_SELECTEDTEXT));
        mem.SetBkColor(SlotColour(CALC_SELECTEDBK));
        mem.FillRect(&cell, kit.Brush(CALC_SELECTEDBK));
        filled = recoloured = true;
      }
    }
    if (m_marks[i]) {
      mem.SetTextColor(SlotColour(CALC_MARKTEXT));
      mem.SetBkColor(SlotColour(CALC_MARKBK));
      mem.FillRect(&cell, kit.Brush(CALC_MARKBK));
      filled = recoloured = true;
    }
    if (!filled) mem.FillRect(&cell, kit.Brush(CALC_FACE));
    if (disabled) {
      mem.SetTextColor(SlotColour(CALC_SHADOW));
      recoloured = true;
    }
    mem.DrawText(label, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (recoloured) {
      mem.SetTextColor(text);
      mem.SetBkColor(textBk);
    }
    if (i == m_selectedCell) {
      mem.SelectObject(&m_normalFont);
      if (m_showSelection && !disabled) {
        mem.SelectObject(kit.Pen(CALC_SHADOW));
        mem.MoveTo(cell.left, cell.bottom - 1);
        mem.LineTo(cell.left, cell.top);
        mem.LineTo(cell.right - 1, cell.top);
        mem.SelectObject(kit.Pen(CALC_HIGHLIGHT));
        mem.LineTo(cell.right - 1, cell.bottom - 1);
        mem.LineTo(cell.left, cell.bottom - 1);
      }
    }
  }
}
