// The calendar's picture, checked by pixels of the screen: what each cell
// shows, the selected and disabled looks, the colours of each paint, what a
// repaint copies to the screen, and that painting leaks nothing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "tests/calendar/calendar_fixture.h"

namespace caltest {
namespace {

using Ink = std::set<std::pair<int, int>>;

COLORREF Sys(int index) {
  return ::GetSysColor(index);
}

// The digits of the calendar's font (MS Sans Serif, 12 pixels: a Helvetica
// strike), normal and bold, each cut to its own columns, nine rows high.
struct Glyph {
  char digit;
  bool bold;
  std::vector<std::string> rows;
};
// clang-format off
const Glyph kGlyphs[] = {
    {'0', false, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'1', false, {"..#", "###", "..#", "..#", "..#", "..#", "..#", "..#", "..#"}},
    {'2', false, {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#....", "#....", "#####"}},
    {'3', false, {".###.", "#...#", "....#", "..##.", "....#", "....#", "#...#", "#...#", ".###."}},
    {'4', false, {"....#.", "...##.", "..#.#.", "..#.#.", ".#..#.", "#...#.", "######", "....#.", "....#."}},
    {'5', false, {"#####", "#....", "#....", "####.", "....#", "....#", "#...#", "#...#", ".###."}},
    {'6', false, {".###.", "#...#", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".###."}},
    {'7', false, {"#####", "....#", "...#.", "...#.", "..#..", "..#..", "..#..", ".#...", ".#..."}},
    {'8', false, {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'9', false, {".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "#...#", ".###."}},
    {'0', true, {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'1', true, {"..##", "####", "..##", "..##", "..##", "..##", "..##", "..##", "..##"}},
    {'2', true, {".####.", "##..##", "....##", "...##.", "..##..", ".##...", "##....", "##....", "######"}},
    {'3', true, {".####.", "##..##", "....##", "..###.", "....##", "....##", "....##", "##..##", ".####."}},
    {'4', true, {"....##.", "...###.", "..#.##.", "..#.##.", ".#..##.", "#...##.", "#######", "....##.", "....##."}},
    {'5', true, {".#####", ".##...", "##....", "#####.", "....##", "....##", "##..##", "##..##", ".####."}},
    {'6', true, {".####.", "##..##", "##....", "##....", "#####.", "##..##", "##..##", "##..##", ".####."}},
    {'7', true, {"######", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", ".##...", ".##..."}},
    {'8', true, {".####.", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'9', true, {".####.", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "##..##", ".####."}},
};
// clang-format on

// What a cell shows, read off the screen.
struct Reading {
  std::string text;  // the digits, '?' for ink that is no digit
  bool bold = false;
  int left = -1;  // first column of ink, from the cell's left edge
  std::set<COLORREF> colours;
};

class CalendarPaint : public CalendarTest {
 protected:
  // The ink (pixels other than `background`) inside r, its one-pixel edge
  // left out, as rows of '#' and '.' cut to the ink's bounding box; `origin`
  // receives the box's top left relative to r.
  std::vector<std::string> Art(CRect r, COLORREF background, POINT* origin = nullptr,
                               std::set<COLORREF>* colours = nullptr) const {
    int top = r.bottom, bottom = r.top, left = r.right, right = r.left;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) {
        const COLORREF p = kvtest::ClientPixel(cal_->m_hWnd, x, y);
        if (p == background) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
        if (colours) colours->insert(p);
      }
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
      std::string row;
      for (int x = left; x <= right; ++x)
        row += kvtest::ClientPixel(cal_->m_hWnd, x, y) == background ? '.' : '#';
      rows.push_back(row);
    }
    if (origin) *origin = POINT{left - r.left, top - r.top};
    return rows;
  }
  // Reads cell c on `background`: the ink split at its empty columns, each
  // piece looked up among the glyphs.
  Reading Read(int c, COLORREF background) const {
    Reading out;
    POINT origin{};
    const std::vector<std::string> art = Art(cal_->CellRect(c), background, &origin, &out.colours);
    if (art.empty()) return out;
    out.left = origin.x;
    bool allBold = true;
    const std::size_t width = art[0].size();
    for (std::size_t x = 0; x < width;) {
      std::size_t end = x;
      auto inked = [&](std::size_t col) {
        for (const auto& row : art)
          if (row[col] == '#') return true;
        return false;
      };
      while (end < width && inked(end)) ++end;
      std::vector<std::string> piece;
      for (const auto& row : art) piece.push_back(row.substr(x, end - x));
      char digit = '?';
      for (const Glyph& g : kGlyphs)
        if (g.rows == piece) digit = g.digit, allBold = allBold && g.bold;
      out.text += digit;
      for (x = end; x < width && !inked(x); ++x) {
      }
    }
    out.bold = allBold;
    return out;
  }
  // Cell c shows `text` in `colour` on the face colour, bold or not.
  void ExpectCell(int c, const char* text, COLORREF colour, bool bold = false) const {
    const Reading r = Read(c, Sys(COLOR_BTNFACE));
    EXPECT_EQ(r.text, text) << "cell " << c;
    if (!*text) return;
    EXPECT_EQ(r.bold, bold) << "cell " << c;
    EXPECT_EQ(r.colours, std::set<COLORREF>{colour}) << "cell " << c;
  }
  std::vector<platform::PaintRecord> PaintsOf(HWND h) const {
    std::vector<platform::PaintRecord> out;
    for (const auto& r : platform::PaintLog())
      if (r.hwnd == h) out.push_back(r);
    return out;
  }
};

// A cell is 27 x 18 pixels; "%2i" puts a lone digit where the second of two
// would be, right of the centre.
TEST_F(CalendarPaint, April1995WithoutOtherMonths) {
  MakeChild(CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS);
  ASSERT_EQ(cal_->CellRect(6), CRect(166, 38, 193, 56));
  for (int c : {0, 1, 2, 3, 4, 5, 36, 37, 38, 39, 40, 41}) ExpectCell(c, "", 0);
  ExpectCell(6, "1", Sys(COLOR_BTNTEXT));
  EXPECT_EQ(Read(6, Sys(COLOR_BTNFACE)).left, 13);
  ExpectCell(14, "9", Sys(COLOR_BTNTEXT));
  EXPECT_EQ(Read(14, Sys(COLOR_BTNFACE)).left, 13);
  ExpectCell(35, "30", Sys(COLOR_BTNTEXT));
  EXPECT_EQ(Read(35, Sys(COLOR_BTNFACE)).left, 7);
}

TEST_F(CalendarPaint, April1995WithOtherMonths) {
  MakeChild(CALS_DIALOGSTYLE);
  const char* march[] = {"26", "27", "28", "29", "30", "31"};
  for (int c = 0; c < 6; ++c) ExpectCell(c, march[c], Sys(COLOR_BTNSHADOW));
  for (int c = 36; c < 42; ++c) ExpectCell(c, std::to_string(c - 35).c_str(), Sys(COLOR_BTNSHADOW));
  ExpectCell(6, "1", Sys(COLOR_BTNTEXT));
  ExpectCell(35, "30", Sys(COLOR_BTNTEXT));
}

TEST_F(CalendarPaint, LeapFebruaryAndJanuaryNeighbours) {
  MakeChild(CALS_DIALOGSTYLE);
  cal_->SetDate(Day(1996, 2, 10));  // 1 February 1996 is a Thursday
  ExpectCell(3, "31", Sys(COLOR_BTNSHADOW));
  ExpectCell(4 + 28, "29", Sys(COLOR_BTNTEXT));
  ExpectCell(4 + 29, "1", Sys(COLOR_BTNSHADOW));
  cal_->SetDate(Day(1996, 1, 10));  // a Monday first: cell 0 is 31 December 1995
  ExpectCell(0, "31", Sys(COLOR_BTNSHADOW));
}

// The bold title, centred in the band between the arrows (32..163) and
// standing on its bottom.
TEST_F(CalendarPaint, TitleReadsMonthAndFourDigitYear) {
  MakeChild(CALS_DIALOGSTYLE);
  cal_->SetDate(Day(1970, 1, 10));
  const CRect title = cal_->TitleRect();
  ASSERT_EQ(title, CRect(32, 2, 163, 20));
  std::set<COLORREF> colours;
  POINT origin{};
  // clang-format off
  const std::vector<std::string> january1970 = {
      "....##................................................##....####..######..####.",
      "....##..............................................####...##..##.....##.##..##",
      "....##..####..##.##..##..##..####..##.####...##.......##...##..##....##..##..##",
      "....##.##..##.###.##.##..##.##..##.#######...##.......##...##..##....##..##..##",
      "....##.....##.##..##.##..##.....##.###...##.##........##....#####...##...##..##",
      "....##..#####.##..##.##..##..#####.##....##.##........##.......##...##...##..##",
      "##..##.##..##.##..##.##..##.##..##.##.....###.........##.......##...##...##..##",
      "##..##.##..##.##..##.##.###.##..##.##.....###.........##...##..##..##....##..##",
      ".####...###.####..##..##.##..###.####......##.........##....####...##.....####.",
      "...........................................#...................................",
      "..........................................##...................................",
      ".........................................##....................................",
  };

  // clang-format on
  EXPECT_EQ(Art(title, Sys(COLOR_BTNFACE), &origin, &colours), january1970);
  EXPECT_EQ(origin.x, 25);
  EXPECT_EQ(origin.y, 4);
  EXPECT_EQ(colours, std::set<COLORREF>{Sys(COLOR_BTNTEXT)});
}

TEST_F(CalendarPaint, SelectedCellIsBoldInASunkenFrame) {
  MakeChild(CALS_DIALOGSTYLE);
  ASSERT_EQ(cal_->SelectedCell(), 15);
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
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
  MakeChild(CALS_DIALOGSTYLE & ~CALS_SHOWSELECTION);
  const CRect r = cal_->CellRect(15);
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.left, r.top + 3), Sys(COLOR_BTNFACE));
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.right - 1, r.top + 3), Sys(COLOR_BTNFACE));
}

TEST_F(CalendarPaint, DisabledLookAndBack) {
  MakeChild(CALS_DIALOGSTYLE);
  spy_->Clear();
  cal_->EnableWindow(FALSE);
  EXPECT_EQ(cal_->State() & CALF_DISABLED, CALF_DISABLED);
  const RECT client = ScreenClient();
  EXPECT_EQ(kvtest::CountColor(client, Sys(COLOR_BTNTEXT)), 0) << "all text in the shadow colour";
  for (const bool next : {false, true})
    EXPECT_TRUE(kvtest::AllColor(ScreenRectOf(cal_->ArrowRect(next)), Sys(COLOR_BTNFACE)));
  const CRect sel = cal_->CellRect(15);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, sel.left, sel.top + 3), Sys(COLOR_BTNFACE));
  ExpectCell(15, "10", Sys(COLOR_BTNSHADOW), /*bold=*/true);
  ExpectCell(0, "26", Sys(COLOR_BTNSHADOW));

  cal_->EnableWindow(TRUE);
  EXPECT_EQ(cal_->State() & CALF_DISABLED, 0);
  const CRect prev = cal_->ArrowRect(false);
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, prev.left, prev.top), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, prev.left + 1, prev.top + 1),
            Sys(COLOR_BTNHIGHLIGHT));
  ExpectCell(15, "10", Sys(COLOR_BTNTEXT), /*bold=*/true);
}

TEST_F(CalendarPaint, RaisedFrameAndArrowFaces) {
  MakeChild(CALS_DIALOGSTYLE);
  CRect c;
  cal_->GetClientRect(&c);
  const HWND h = cal_->m_hWnd;
  EXPECT_EQ(kvtest::ClientPixel(h, 0, 0), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, 0, c.bottom - 2), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 1, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, c.right - 1, c.bottom - 1), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, 0, c.bottom - 1), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kvtest::ClientPixel(h, 1, c.bottom - 1), Sys(COLOR_BTNSHADOW));
  // The weekday row's rule, at 2h = 36 from x = 4 to 4 short of the right.
  ASSERT_EQ(c, CRect(0, 0, 195, 147));
  EXPECT_EQ(kvtest::ClientPixel(h, 4, 36), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, 190, 36), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(kvtest::ClientPixel(h, 191, 36), Sys(COLOR_BTNFACE));
  EXPECT_EQ(kvtest::ClientPixel(h, 3, 36), Sys(COLOR_BTNFACE));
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

// 300 x 260 with a border and no autosize: a 298 x 258 client area, cells
// of 3 * (290 / 21) = 39 by 254 / 8 = 31 pixels, so the grid ends at
// x = 277 and y = 250. The room right of and below it shows the face, after
// the first paint and after a repaint of the grid alone.
TEST_F(CalendarPaint, LargerThanItsGridKeepsTheFaceAroundIt) {
  MakeChild(CALS_DIALOGSTYLE & ~CALS_AUTOSIZE, RECT{0, 0, 300, 260});
  ASSERT_EQ(cal_->CellRect(41), CRect(238, 219, 277, 250));
  const COLORREF face = Sys(COLOR_BTNFACE);
  for (const char* when : {"first paint", "month stepped"}) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(kvtest::AllColor(ScreenRectOf(CRect(1, 250, 297, 257)), face)) << "below";
    EXPECT_TRUE(kvtest::AllColor(ScreenRectOf(CRect(277, 64, 297, 250)), face)) << "right";
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, 150, 257), Sys(COLOR_BTNSHADOW)) << "frame";
    EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, 297, 150), Sys(COLOR_BTNSHADOW)) << "frame";
    cal_->StepMonth(true);
  }
}

TEST_F(CalendarPaint, SelectionChangeRepaintsExactlyTheTwoCells) {
  MakeChild(CALS_DIALOGSTYLE);
  for (const auto& [what, act] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"SelectCell", [&] { cal_->SelectCell(20); }},
           {"Right key", [&] { cal_->SetFocus(), platform::ClearPaintLog(), robot.Key(VK_RIGHT); }},
           {"click", [&] { platform::ClearPaintLog(), robot.Click(CellCentre(30)); }},
       }) {
    const short before = cal_->SelectedCell();
    platform::ClearPaintLog();
    act();
    const short after = cal_->SelectedCell();
    ASSERT_NE(before, after) << what;
    const auto paints = PaintsOf(cal_->m_hWnd);
    ASSERT_EQ(paints.size(), 2u) << what;
    EXPECT_TRUE(paints[0].update.SameAs(platform::Region(cal_->CellRect(before)))) << what;
    EXPECT_TRUE(paints[1].update.SameAs(platform::Region(cal_->CellRect(after)))) << what;
    for (const auto& p : paints) EXPECT_EQ(p.pixels, 27u * 18u) << what;
  }
}

// A program that runs for long must not pile up paint records: off, the
// keys leave none; on, the log holds at most its bound, the latest paints.
TEST_F(CalendarPaint, PaintRecordsAreOffOrBoundedOverManyKeys) {
  MakeChild(CALS_DIALOGSTYLE);
  cal_->SetFocus();
  // Each key repaints two cells; on, ten thousand keys fill the log five
  // times over. The sanitizer build is some fifty times slower per key.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kKeysOff = 20000;
#else
  constexpr int kKeysOff = 100000;
#endif
  constexpr int kKeysOn = 10000;
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "recording" : "not recording");
    platform::paint::SetRecording(on);
    for (int i = 0; i < (on ? kKeysOn : kKeysOff); ++i) robot.Key(i % 2 ? VK_LEFT : VK_RIGHT);
    EXPECT_EQ(platform::paint::Recording(), on);
    if (!on) {
      EXPECT_TRUE(platform::PaintLog().empty()) << platform::PaintLog().size() << " records";
      continue;
    }
    const auto& log = platform::PaintLog();
    EXPECT_LE(log.size(), platform::paint::kLogLimit);
    EXPECT_GE(log.size(), platform::paint::kLogLimit / 2);
    // The last key moved the selection back: its two cells are the last records.
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(log[log.size() - 2].update.SameAs(platform::Region(cal_->CellRect(16))));
    EXPECT_TRUE(log.back().update.SameAs(platform::Region(cal_->CellRect(15))));
  }
  EXPECT_EQ(Selected(), "1995-04-10");
}

TEST_F(CalendarPaint, UpdateOfOneCellCopiesOnlyThatCell) {
  MakeChild(CALS_DIALOGSTYLE);
  platform::ClearPaintLog();
  const CRect r = cal_->CellRect(10);
  cal_->InvalidateRect(&r);
  cal_->UpdateWindow();
  const auto paints = PaintsOf(cal_->m_hWnd);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].pixels, std::uint64_t(r.Width()) * r.Height());
  ExpectCell(10, "5", Sys(COLOR_BTNTEXT));
}

TEST_F(CalendarPaint, NoGdiObjectLeakedAfterManyPaints) {
  MakeChild(CALS_DIALOGSTYLE);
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
  MakeChild(CALS_DIALOGSTYLE);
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

  // A mark and a custom colour show at once when asked to repaint.
  cal_->SetMark(20, true, true);
  const Reading marked = Read(20, Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(marked.text, "15");
  EXPECT_EQ(marked.colours, std::set<COLORREF>{Sys(COLOR_HIGHLIGHTTEXT)});
  cal_->SetSlotColour(CALC_TEXT, RGB(255, 0, 0), true);
  ExpectCell(21, "16", RGB(255, 0, 0));
  EXPECT_EQ(Read(20, Sys(COLOR_HIGHLIGHT)).colours, std::set<COLORREF>{Sys(COLOR_HIGHLIGHTTEXT)});
}

// Each cell's background, with every fill slot its own colour: neighbouring
// months' days and days outside the limits on slot 6, the selected day on
// slot 7, a marked day on slot 8 (over any other), the rest on the face.
TEST_F(CalendarPaint, EachCellTakesTheBackgroundOfItsKind) {
  const COLORREF face = RGB(10, 20, 30), other = RGB(40, 50, 60), selectedBk = RGB(70, 80, 90),
                 markBk = RGB(100, 110, 120);
  struct Case {
    const char* name;
    DWORD style;
    std::vector<int> marks;
    bool limited;  // April 1995 limited to the 5th..25th (cells 10..30)
  };
  const Case cases[] = {
      {"other months", CALS_DIALOGSTYLE, {}, false},
      {"marks among them", CALS_DIALOGSTYLE, {0, 3, 20, 38, 41}, false},
      {"without other months", CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS, {2, 21}, false},
      {"limits", CALS_DIALOGSTYLE, {8, 27}, true},
      {"limits without other months", CALS_DIALOGSTYLE & ~CALS_OTHERMONTHS, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChild(c.style);  // April 1995: the 1st in cell 6, the 10th selected in cell 15
    ASSERT_EQ(cal_->SelectedCell(), 15);
    if (c.limited)
      cal_->SetLimits({date::Day::FromCivil(1995, 4, 5), date::Day::FromCivil(1995, 4, 25)});
    cal_->SetSlotColour(CALC_FACE, face, false);
    cal_->SetSlotColour(CALC_OTHERBK, other, false);
    cal_->SetSlotColour(CALC_SELECTEDBK, selectedBk, false);
    cal_->SetSlotColour(CALC_MARKBK, markBk, false);
    for (int m : c.marks) cal_->SetMark(m, true, false);
    cal_->Invalidate();
    cal_->UpdateWindow();
    const bool otherMonths = (c.style & CALS_OTHERMONTHS) != 0;
    for (int i = 0; i < 42; ++i) {
      const bool inMonth = i >= 6 && i <= 35;
      const bool greyed = c.limited && !(i >= 10 && i <= 30);
      COLORREF want = face;
      if (!inMonth || greyed) want = inMonth || otherMonths ? other : face;
      if (i == 15) want = selectedBk;
      if (std::count(c.marks.begin(), c.marks.end(), i)) want = markBk;
      const CRect r = cal_->CellRect(i);
      // Inside the edge and the frames, below the digits.
      EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.left + 3, r.bottom - 4), want) << "cell " << i;
      EXPECT_EQ(kvtest::ClientPixel(cal_->m_hWnd, r.right - 4, r.top + 3), want) << "cell " << i;
    }
    ::DestroyWindow(cal_->m_hWnd);
    robot.Pump();
  }
}

TEST_F(CalendarPaint, UnrepresentableDaysStayBlank) {
  MakeChild(CALS_DIALOGSTYLE);
  cal_->SetDate(Day(1970, 1, 10));  // 1 January 1970 is a Thursday
  for (int c = 0; c < 4; ++c) ExpectCell(c, "", 0);
  ExpectCell(4, "1", Sys(COLOR_BTNTEXT));
  cal_->SetDate(Day(2038, 1, 10));  // a Friday first; the 19th has no stamp
  ExpectCell(4, "31", Sys(COLOR_BTNSHADOW));
  ExpectCell(5 + 17, "18", Sys(COLOR_BTNTEXT));
  for (int c = 5 + 18; c < 42; ++c) ExpectCell(c, "", 0);
}

}  // namespace
}  // namespace caltest

namespace caltest {
namespace {

// A repaint of any part of the calendar, whatever the state and whether the
// picture changed since the last paint or not, puts back exactly the pixels
// a paint of the whole draws there: the screen under the part is spoiled
// first, so a pixel the part's paint leaves out shows.
TEST_F(CalendarPaint, EveryPartRepaintsAsTheWhole) {
  struct State {
    const char* what;
    DWORD options;
    RECT rect;
    std::function<void(CCalendarCtrl*)> set;
  };
  const State states[] = {
      {"dialog", CALS_DIALOGSTYLE, {10, 10, 250, 190}, [](CCalendarCtrl*) {}},
      {"marks, selection on another month's day",
       CALS_DIALOGSTYLE,
       {10, 10, 250, 190},
       [](CCalendarCtrl* c) {
         c->SetMark(3, true, true);
         c->SetMark(25, true, true);
         c->SelectCell(36);
       }},
      {"disabled",
       CALS_DIALOGSTYLE,
       {10, 10, 250, 190},
       [](CCalendarCtrl* c) { c->EnableWindow(FALSE); }},
      {"cut short, no arrows",
       CALS_DIALOGSTYLE & ~(CALS_AUTOSIZE | CALS_ARROWS),
       {10, 10, 180, 120},
       [](CCalendarCtrl*) {}},
      {"larger than its grid",
       CALS_DIALOGSTYLE & ~CALS_AUTOSIZE,
       {10, 10, 330, 300},
       [](CCalendarCtrl*) {}},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    spy_.reset();
    MakeChild(s.options, s.rect);
    s.set(cal_);
    robot.Pump();
    CRect client;
    cal_->GetClientRect(&client);
    const RECT screen = ScreenClient();
    const platform::Surface whole = platform::ScreenSurface();
    const int W = client.right, H = client.bottom;
    const CRect title = cal_->TitleRect(), grid = cal_->GridRect(), arrow = cal_->ArrowRect(true);
    const CRect parts[] = {
        cal_->CellRect(0),
        cal_->CellRect(41),
        CRect(cal_->CellRect(8).CenterPoint(), cal_->CellRect(30).CenterPoint()),
        CRect(0, 0, W, 3),
        CRect(title.left - 2, title.top - 1, title.left + 5, title.bottom + 4),
        CRect(arrow.left - 1, 0, W, arrow.bottom + 1),
        CRect(2, cal_->WeekdayRect().bottom - 3, W / 2, cal_->WeekdayRect().bottom + 3),
        CRect(grid.right - 20, grid.bottom - 20, W, H),
        CRect(W - 1, 0, W, H),
        CRect(0, H - 1, W, H),
        CRect(W / 3, 0, W / 3 + 1, H),
        client,
    };
    // The same with cell 17's mark the other way: a picture the calendar
    // has not kept, so each part below is drawn afresh.
    const auto toggleMark = [&] { cal_->SetMark(17, !cal_->IsMarked(17), false); };
    toggleMark();
    cal_->Invalidate();
    cal_->UpdateWindow();
    const platform::Surface toggled = platform::ScreenSurface();
    toggleMark();
    const auto expectPart = [&](const CRect& part, const platform::Surface& want) {
      HDC dc = ::GetDC(cal_->m_hWnd);
      HBRUSH spoil = ::CreateSolidBrush(RGB(255, 0, 255));
      ::FillRect(dc, &client, spoil);
      ::DeleteObject(spoil);
      ::ReleaseDC(cal_->m_hWnd, dc);
      cal_->InvalidateRect(&part, TRUE);
      cal_->UpdateWindow();
      int wrong = 0;
      for (int y = screen.top; y < screen.bottom; ++y)
        for (int x = screen.left; x < screen.right; ++x) {
          const POINT c{x - screen.left, y - screen.top};
          const bool inside = ::PtInRect(&part, c) != FALSE;
          const COLORREF expected = inside ? want.At(x, y) : RGB(255, 0, 255);
          if (platform::ScreenSurface().At(x, y) != expected && wrong++ < 3)
            ADD_FAILURE() << "client pixel " << c.x << "," << c.y
                          << (inside ? " inside" : " outside");
        }
      EXPECT_EQ(wrong, 0);
    };
    for (const CRect& part : parts) {
      SCOPED_TRACE(testing::Message() << "part " << part.left << "," << part.top << " - "
                                      << part.right << "," << part.bottom);
      {
        SCOPED_TRACE("drawn afresh, mark toggled");
        toggleMark();
        expectPart(part, toggled);
      }
      {
        SCOPED_TRACE("drawn afresh, mark back");
        toggleMark();
        expectPart(part, whole);
      }
      {
        SCOPED_TRACE("after a paint of the whole");
        cal_->Invalidate();
        cal_->UpdateWindow();
        expectPart(part, whole);
      }
    }
  }
}

}  // namespace
}  // namespace caltest
