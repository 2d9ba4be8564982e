// Drawing costs against the floor of a plain copy of the same pixels.
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/surface.h"

namespace {

constexpr int kW = 240, kH = 175;  // about the calendar's client area

// A memory DC with its own 32-bit bitmap selected into it, a drawing surface without a window. The
// initialisers run in member order (dc, bm, old), so SelectObject gets finished handles. The
// destructor frees them, so an object must not be copied.
struct Mem {
  HDC dc;
  HBITMAP bm, old;
  Mem(int w, int h)
      : dc(CreateCompatibleDC(HDC())),
        bm(CreateBitmap(w, h, 1, 32, nullptr)),
        old(SelectObject(dc, bm)) {}
  ~Mem() {
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

void BM_PlainCopy(benchmark::State& state) {
  std::vector<COLORREF> a(std::size_t(kW) * kH, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(COLORREF));
    // These two calls make the copied bytes count as used; otherwise the optimizer could drop the
    // memcpy.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  // An item is a pixel: 240 * 175 = 42000 per iteration, so the rate compares with the fill and
  // the blit below.
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PlainCopy);

void BM_FillRect(benchmark::State& state) {
  Mem m(kW, kH);
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  RECT r{0, 0, kW, kH};
  for (auto _ : state) FillRect(m.dc, &r, brush);
  DeleteObject(brush);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FillRect);

void BM_BitBltSrcCopy(benchmark::State& state) {
  Mem src(kW, kH), dst(kW, kH);
  for (auto _ : state) BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_TextOut30Glyphs(benchmark::State& state) {
  Mem m(kW, 20);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x22, "MS Sans Serif");
  HFONT old = SelectObject(m.dc, font);
  static const char text[] = "Wednesday, 26 April 1995 12:34";
  // sizeof counts the terminating null, 31 - 1 = 30; the check ties the text to the literal 30 in
  // the call and the item count.
  static_assert(sizeof text - 1 == 30);
  for (auto _ : state) TextOut(m.dc, 0, 0, text, 30);
  SelectObject(m.dc, old);
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_TextOut30Glyphs);

// One calendar cell's label: centred, two glyphs of the dialog font, with
// the opaque background and without.
void BM_DrawTextCell(benchmark::State& state) {
  Mem m(kW, kH);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x22, "MS Sans Serif");
  HFONT old = SelectObject(m.dc, font);
  SetBkColor(m.dc, RGB(192, 192, 192));
  RECT cell{31, 40, 58, 56};
  // Argument 0 keeps the DC's default opaque mode, so the text call also paints the grey
  // background.
  if (state.range(0)) SetBkMode(m.dc, TRANSPARENT);
  for (auto _ : state) DrawText(m.dc, "28", 2, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(m.dc, old);
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextCell)->ArgName("transparent")->Arg(0)->Arg(1);

void BM_Line100(benchmark::State& state) {
  Mem m(kW, kH);
  for (auto _ : state) {
    // LineTo moves the current position to its end point, so the start is set anew in each
    // iteration.
    MoveToEx(m.dc, 10, 10, nullptr);
    LineTo(m.dc, 110, 47);  // a sloped 100-pixel line
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Line100);

void BM_CalendarLikePaint(benchmark::State& state) {
  // A full paint in the calendar's manner: frame, 42 cells filled and
  // labelled, then one blit of the bitmap.
  Mem screen(kW, kH), mem(kW, kH);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x22, "MS Sans Serif");
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  HFONT old = SelectObject(mem.dc, font);
  SetBkColor(mem.dc, RGB(192, 192, 192));
  const char* days[] = {" 1", " 2", "10", "28"};
  for (auto _ : state) {
    Rectangle(mem.dc, 0, 0, kW, kH);
    for (int i = 0; i < 42; ++i) {
      // Columns are 27 wide and rows 18 high, below two rows left free: i = 9 is column 2, row 1,
      // giving {58, 56, 85, 74}.
      RECT c{4 + 27 * (i % 7), (i / 7 + 2) * 18 + 2, 4 + 27 * (i % 7 + 1), (i / 7 + 3) * 18 + 2};
      FillRect(mem.dc, &c, face);
      DrawText(mem.dc, days[i % 4], 2, &c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    BitBlt(screen.dc, 0, 0, kW, kH, mem.dc, 0, 0, SRCCOPY);
  }
  // The font must leave the DC before it can be deleted.
  SelectObject(mem.dc, old);
  DeleteObject(font);
  DeleteObject(face);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_CalendarLikePaint);

}  // namespace
