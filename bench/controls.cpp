// Costs of the standard controls: a keystroke in an edit box as its text
// grows past the box (insert, scroll to the caret, repaint), and building
// the demo-sized dialog from its template.
#include <benchmark/benchmark.h>

#include "platform/api.h"
#include "platform/controls/dialog.h"

namespace {

// The negative height asks for 11-pixel characters without the internal leading. Each call makes a
// new font, which the caller must delete.
HFONT DialogFont() {
  return CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    "MS Sans Serif");
}

// One typed character at the end of a text of state.range(0) characters.
void BM_EditTypeAtEnd(benchmark::State& state) {
  platform::controls::Install();
  platform::ResetForTests();
  const HFONT font = DialogFont();
  const HWND parent = CreateWindow(WC_STATIC, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, HWND{},
                                   HMENU{}, HINSTANCE{}, nullptr);
  const HWND edit = CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                 10, 10, 120, 20, parent, HMENU(1), HINSTANCE{}, nullptr);
  SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
  // Zero lifts the limit to the largest the edit box takes; it does not forbid typing.
  SendMessage(edit, EM_LIMITTEXT, 0, 0);
  SetFocus(edit);
  const std::string base(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    // Text and caret are put back untimed before each keystroke. Otherwise the text would grow by
    // one 'W' per iteration and the run for 10 characters would soon measure a far longer text.
    state.PauseTiming();
    SetWindowText(edit, base.c_str());
    // The 16-bit form of the message: start and end are packed into lParam, and the zero wParam
    // lets the caret be scrolled into view.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(-1, -1));
    state.ResumeTiming();
    SendMessage(edit, WM_CHAR, 'W', 1);
  }
  // The edit box goes with its parent. WM_SETFONT leaves the font with the caller, so it is
  // deleted only once no window uses it.
  DestroyWindow(parent);
  DeleteObject(font);
}
BENCHMARK(BM_EditTypeAtEnd)->Arg(10)->Arg(100)->Arg(1000);

// Jumping to the end of a long text: the view scrolls in one pass.
void BM_EditSelectToEnd(benchmark::State& state) {
  platform::controls::Install();
  platform::ResetForTests();
  const HWND parent = CreateWindow(WC_STATIC, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, HWND{},
                                   HMENU{}, HINSTANCE{}, nullptr);
  const HWND edit = CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                 10, 10, 120, 20, parent, HMENU(1), HINSTANCE{}, nullptr);
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  SetWindowText(edit, text.c_str());
  for (auto _ : state) {
    // Going back to the start gives the next jump the whole text to cross again. Both moves are
    // timed, so the figure is for the round trip.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(-1, -1));
  }
  DestroyWindow(parent);
}
BENCHMARK(BM_EditSelectToEnd)->Arg(100)->Arg(30000);

// The template is built once, outside the timing; each iteration pays for creating, showing,
// painting and destroying the dialog.
void BM_CreateDemoSizedDialog(benchmark::State& state) {
  platform::controls::Install();
  platform::ResetForTests();
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  // Dialog units, which scale with the dialog's font, not pixels.
  t.cx = 191, t.cy = 118;
  t.caption = "Bench";
  t.faceName = "MS Sans Serif";
  const DWORD edit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD check = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  t.items = {{"EDIT", 112, "", 125, 25, 60, 12, edit},
             {"BUTTON", 1012, "With Combo", 125, 40, 55, 10, check},
             {"EDIT", 113, "", 125, 60, 60, 12, edit},
             {"BUTTON", 1013, "With Scroll", 125, 75, 55, 10, check},
             {"EDIT", 114, "", 125, 95, 60, 12, edit},
             {"STATIC", -1, "", 10, 5, 105, 15, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME},
             {"STATIC", 108, "Static", 15, 8, 95, 9, WS_CHILD | WS_VISIBLE | SS_CENTER}};
  for (auto _ : state) {
    const HWND dlg = CreateDialogIndirectParam(HINSTANCE{}, t, HWND{}, nullptr, 0);
    // The template's style has no WS_VISIBLE, so without this call UpdateWindow would have nothing
    // to paint.
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    benchmark::DoNotOptimize(dlg);
    DestroyWindow(dlg);
  }
}
BENCHMARK(BM_CreateDemoSizedDialog);

}  // namespace
