// The calendar's picture, checked by pixels of the screen: what each cell
// shows, the selected and disabled looks, the colours of each paint, what a
// repaint copies to the screen, and that painting leaks nothing.
#include <set>

#include "calendar/month.h"
#include "platform/gdi/surface.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using Ink = std::set<std::pair<int, int>>;

COLORREF Sys(int index) {
  return ::GetSysColor(index);
}

class CalendarPaint : public CalendarTest {
 protected:
  // Pixels inside the cell (its one-pixel edge left out) that differ from
  // `background`, relative to the cell, and the colours they have.
  Ink CellInk(int c, COLORREF background, std::set<COLORREF>* colours = nullptr) const {
    return InkIn(cal_->CellRect(c), background, colours);
  }
  Ink InkIn(CRect r, COLORREF background, std::set<COLORREF>* colours = nullptr) const {
    Ink ink;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) {
        const COLORREF p = kvtest::ClientPixel(cal_->m_hWnd, x, y);
        if (p == background) continue;
        ink.emplace(x - r.left, y - r.top);
        if (colours) colours->insert(p);
      }
    return ink;
  }
  // The ink of `text` drawn alone the way a cell (or the title) draws it.
  Ink Reference(const char* text, CFont* font, CSize size, UINT format = 0x25) const {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&mem, size.cx, size.cy);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    CFont* oldFont = mem.SelectObject(font);
    CRect r(0, 0, size.cx, size.cy);
    mem.FillSolidRect(&r, RGB(255, 255, 255));
    mem.SetTextColor(RGB(0, 0, 0));
    mem.SetBkColor(RGB(255, 255, 255));
    mem.DrawText(text, -1, &r, format);
    Ink ink;
    for (int y = 1; y < size.cy - 1; ++y)
      for (int x = 1; x < size.cx - 1; ++x)
        if (mem.GetPixel(x, y) == RGB(0, 0, 0)) ink.emplace(x, y);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
    return ink;
  }
  CSize CellSize() const { return cal_->CellRect(0).Size(); }
  // Cell c shows `text` in `colour` on the face colour.
  void ExpectCell(int c, const char* text, COLORREF colour, bool bold = false) const {
    std::set<COLORREF> colours;
    const Ink ink = CellInk(c, Sys(COLOR_BTNFACE), &colours);
    EXPECT_EQ(ink, Reference(text, bold ? &cal_->m_boldFont : &cal_->m_normalFont, CellSize()))
        << "cell " << c << " should show '" << text << "'";
    if (*text) {
      EXPECT_EQ(colours, std::set<COLORREF>{colour}) << "cell " << c;
    }
  }
  std::vector<platform::PaintRecord> PaintsOf(HWND h) const {
    std::vector<platform::PaintRecord> out;
    for (const auto& r : platform::PaintLog())
      if (r.hwnd == h) out.push_back(r);
    return out;
  }
};

TEST_F(CalendarPaint, April1995WithoutOtherMonths) {
  MakeChild(0x3D);  // no CALS_OTHERMONTHS
  for (int c : {0, 1, 2, 3, 4, 5, 36, 37, 38, 39, 40, 41}) ExpectCell(c, "", 0);
  ExpectCell(6, " 1", Sys(COLOR_BTNTEXT));
  EXPECT_NE(Reference(" 1", &cal_->m_normalFont, CellSize()),
            Reference("1", &cal_->m_normalFont, CellSize()));
  ExpectCell(14, " 9", Sys(COLOR_BTNTEXT));
  ExpectCell(35, "30", Sys(COLOR_BTNTEXT));
}

TEST_F(CalendarPaint, April1995WithOtherMonths) {
  MakeChild(0x3F);
  const char* march[] = {"26", "27", "28", "29", "30", "31"};
  for (int c = 0; c < 6; ++c) ExpectCell(c, march[c], Sys(COLOR_BTNSHADOW));
  const char* may[] = {" 1", " 2", " 3", " 4", " 5", " 6"};
  for (int c = 36; c < 42; ++c) ExpectCell(c, may[c - 36], Sys(COLOR_BTNSHADOW));
  ExpectCell(6, " 1", Sys(COLOR_BTNTEXT));
  ExpectCell(35, "30", Sys(COLOR_BTNTEXT));
}

TEST_F(CalendarPaint, LeapFebruaryAndJanuaryNeighbours) {
  MakeChild(0x3F);
  cal_->SetDate(Day(1996, 2, 10));  // 1 February 1996 is a Thursday
  ExpectCell(3, "31", Sys(COLOR_BTNSHADOW));
  ExpectCell(4 + 28, "29", Sys(COLOR_BTNTEXT));
  ExpectCell(4 + 29, " 1", Sys(COLOR_BTNSHADOW));
  cal_->SetDate(Day(1996, 1, 10));  // a Monday first: cell 0 is 31 December 1995
  ExpectCell(0, "31", Sys(COLOR_BTNSHADOW));
}

TEST_F(CalendarPaint, TitleReadsMonthAndFourDigitYear) {
  MakeChild(0x3F);
  cal_->SetDate(Day(1970, 1, 10));
  const CRect title = cal_->TitleRect();
  std::set<COLORREF> colours;
  const Ink ink = InkIn(title, Sys(COLOR_BTNFACE), &colours);
  EXPECT_EQ(ink, Reference("January 1970", &cal_->m_boldFont, title.Size(), 0x2D));
  EXPECT_EQ(colours, std::set<COLORREF>{Sys(COLOR_BTNTEXT)});
}

TEST_F(CalendarPaint, SelectedCellIsBoldInASunkenFrame) {
  MakeChild(0x3F);
  ASSERT_EQ(cal_->m_selectedCell, 15);
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
  EXPECT_NE(Reference("10", &cal_->m_boldFont, CellSize()),
            Reference("10", &cal_->m_normalFont, CellSize()));
  const CRect r = cal_->CellRect(15);
  for (int y = r.top; y < r.bottom; ++y) {
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.left, y), Sys(COLOR_BTNSHADOW)) << y;
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.right - 1, y), Sys(COLOR_BTNHIGHLIGHT)) << y;
  }
  for (int x = r.left + 1; x < r.right - 1; ++x) {
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, x, r.top), Sys(COLOR_BTNSHADOW)) << x;
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, x, r.bottom - 1), Sys(COLOR_BTNHIGHLIGHT)) << x;
  }
  // The previous cell loses the look; a selected neighbouring-month cell
  // takes the selected look, not the grey one.
  cal_->SelectCell(2);
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT));
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.left, r.top), Sys(COLOR_BTNFACE));
  ExpectCell(2, "28", Sys(COLOR_BTNTEXT), /*bold=*/true);
}

TEST_F(CalendarPaint, WithoutShowSelectionNoFrame) {
  MakeChild(0x37);
  const CRect r = cal_->CellRect(15);
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.left, r.top + 3), Sys(COLOR_BTNFACE));
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.right - 1, r.top + 3), Sys(COLOR_BTNFACE));
}

TEST_F(CalendarPaint, DisabledLookAndBack) {
  MakeChild(0x3F);
  spy_->Clear();
  cal_->EnableWindow(FALSE);
  EXPECT_EQ(cal_->m_state & CALF_DISABLED, CALF_DISABLED);
  const RECT client = ScreenClient();
  EXPECT_EQ(kvtest::CountColor(client, Sys(COLOR_BTNTEXT)), 0) << "all text in the shadow colour";
  for (const bool next : {false, true})
    EXPECT_TRUE(kvtest::AllColor(ScreenRectOf(cal_->ArrowRect(next)), Sys(COLOR_BTNFACE)));
  const CRect sel = cal_->CellRect(15);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, sel.left, sel.top + 3), Sys(COLOR_BTNFACE));
  ExpectCell(15, "10", Sys(COLOR_BTNSHADOW), /*bold=*/true);
  ExpectCell(0, "26", Sys(COLOR_BTNSHADOW));

  cal_->EnableWindow(TRUE);
  EXPECT_EQ(cal_->m_state & CALF_DISABLED, 0);
  const CRect prev = cal_->ArrowRect(false);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, prev.left, prev.top), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, prev.left + 1, prev.top + 1),
            Sys(COLOR_BTNHIGHLIGHT));
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
}

TEST_F(CalendarPaint, RaisedFrameAndArrowFaces) {
  MakeChild(0x3F);
  CRect c;
  cal_->GetClientRect(&c);
  const HWND h = cal_->m_hWnd;
  EXPECT_EQ(kvtest::ClientPixel(h, 0, 0), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, 0, c.bottom - 2), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 1, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 1, c.bottom - 1), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, 0, c.bottom - 1), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, 1, c.bottom - 1), Sys(COLOR_BTNSHADOW));
  // The weekday row's rule.
  EXPECT_EQ(kvtest::ClientPixel(h, 4, 2 * cal_->m_rowHeight), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 5, 2 * cal_->m_rowHeight), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 4, 2 * cal_->m_rowHeight), Sys(COLOR_BTNFACE));
  // Each arrow: outline, raised bevel and the two black triangles.
  for (const bool next : {false, true}) {
    const CRect a = cal_->ArrowRect(next);
    EXPECT_EQ(kvtest::ClientPixel(h, a.right - 1, a.bottom - 1), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(kvtest::ClientPixel(h, a.right - 2, a.bottom - 2), Sys(COLOR_BTNSHADOW));
    const int x = a.left + a.Width() / 2, y = a.top + a.Height() / 2;
    EXPECT_EQ(kvtest::ClientPixel(h, next ? x - 3 : x - 4, y), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(kvtest::ClientPixel(h, next ? x + 3 : x + 2, y), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(kvtest::ClientPixel(h, x, a.top + 3), Sys(COLOR_BTNFACE));
  }
}

TEST_F(CalendarPaint, SelectionChangeRepaintsExactlyTheTwoCells) {
  MakeChild(0x3F);
  const CSize cell = CellSize();
  for (const auto& [what, act] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"SelectCell", [&] { cal_->SelectCell(20); }},
           {"Right key", [&] { cal_->SetFocus(), platform::ClearPaintLog(), robot.Key(VK_RIGHT); }},
           {"click", [&] { platform::ClearPaintLog(), robot.Click(CellCentre(30)); }},
       }) {
    const short before = cal_->m_selectedCell;
    platform::ClearPaintLog();
    act();
    const short after = cal_->m_selectedCell;
    ASSERT_NE(before, after) << what;
    const auto paints = PaintsOf(cal_->m_hWnd);
    ASSERT_EQ(paints.size(), 2u) << what;
    EXPECT_TRUE(paints[0].update.SameAs(platform::Region(cal_->CellRect(before)))) << what;
    EXPECT_TRUE(paints[1].update.SameAs(platform::Region(cal_->CellRect(after)))) << what;
    for (const auto& p : paints) EXPECT_EQ(p.pixels, std::uint64_t(cell.cx) * cell.cy) << what;
  }
}

TEST_F(CalendarPaint, UpdateOfOneCellCopiesOnlyThatCell) {
  MakeChild(0x3F);
  platform::ClearPaintLog();
  const CRect r = cal_->CellRect(10);
  cal_->InvalidateRect(&r);
  cal_->UpdateWindow();
  const auto paints = PaintsOf(cal_->m_hWnd);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].pixels, std::uint64_t(r.Width()) * r.Height());
  ExpectCell(10, " 5", Sys(COLOR_BTNTEXT));
}

TEST_F(CalendarPaint, NoGdiObjectLeakedAfterManyPaints) {
  MakeChild(0x3F);
  const int objects = platform::gdi::LiveObjectCount();
  const int dcs = platform::gdi::LiveDCCount();
  for (int i = 0; i < 60; ++i) {
    cal_->Invalidate();
    cal_->UpdateWindow();
    cal_->SelectCell(static_cast<short>(6 + i % 30));
    cal_->StepMonth(i % 2 == 0);
  }
  cal_->EnableWindow(FALSE);
  cal_->EnableWindow(TRUE);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), objects);
  EXPECT_EQ(platform::gdi::LiveDCCount(), dcs);
}

TEST_F(CalendarPaint, ColoursAreLookedUpAtEachPaint) {
  MakeChild(0x3F);
  const COLORREF oldFace = Sys(COLOR_BTNFACE);
  const int index = COLOR_BTNFACE;
  const COLORREF teal = RGB(0, 128, 128);
  ::SetSysColors(1, &index, &teal);
  cal_->Invalidate();
  cal_->UpdateWindow();
  const COLORREF seen =
      kvtest::ClientPixel(cal_->m_hWnd, cal_->CellRect(20).left + 2, cal_->CellRect(20).top + 2);
  ::SetSysColors(1, &index, &oldFace);
  EXPECT_EQ(seen, teal);

  // Marks and custom colours, which no operation sets, are honoured.
  cal_->m_marks[20] = TRUE;
  cal_->m_useSystemColour[CALC_TEXT] = FALSE;
  cal_->m_customColour[CALC_TEXT] = RGB(255, 0, 0);
  cal_->Invalidate();
  cal_->UpdateWindow();
  std::set<COLORREF> colours;
  CellInk(20, Sys(COLOR_HIGHLIGHT), &colours);
  EXPECT_EQ(colours, std::set<COLORREF>{Sys(COLOR_HIGHLIGHTTEXT)});
  ExpectCell(21, "16", RGB(255, 0, 0));
}

TEST_F(CalendarPaint, UnrepresentableDaysStayBlank) {
  MakeChild(0x3F);
  cal_->SetDate(Day(1970, 1, 10));  // 1 January 1970 is a Thursday
  for (int c = 0; c < 4; ++c) ExpectCell(c, "", 0);
  ExpectCell(4, " 1", Sys(COLOR_BTNTEXT));
  cal_->SetDate(Day(2038, 1, 10));  // a Friday first; the 19th has no stamp
  ExpectCell(4, "31", Sys(COLOR_BTNSHADOW));
  ExpectCell(5 + 17, "18", Sys(COLOR_BTNTEXT));
  for (int c = 5 + 18; c < 42; ++c) ExpectCell(c, "", 0);
}

}  // namespace
}  // namespace caltest
