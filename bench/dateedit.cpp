// The date edit on the headless screen, in a dialog as the demo has it: a
// "+" typed into it until the new text is on the screen, GetDate alone, a
// click on its drop-down button until the calendar is on the screen (the
// first time, when the calendar is made, and again), and beside them the
// calendar's key press to the screen in the same dialog and the full paint
// of the drop-down calendar, the figures the date edit's are held against.
#include "dateedit/dateedit.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scene.h"
#include "buttons/dropbutton.h"
#include "calendar/calendar.h"
#include "platform/api.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"
#include "platform/testkit/dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kNow = 794433600;  // Sunday 5 March 1995, 12:00 PST
constexpr int kEditId = 112;
constexpr int kCalendarId = 102;

// The short-date form the benchmarks read, the defaults written out.
class WinIni {
 public:
  WinIni() {
    std::string dir = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    dir_ = dir;
    path_ = dir_ + "/win.ini";
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fputs("[Intl]\nsShortDate=M/d/yy\nsDate=/\n", f);
      std::fclose(f);
    }
    ::setenv("KV_WININI", path_.c_str(), 1);
  }
  ~WinIni() {
    ::unsetenv("KV_WININI");
    ::unlink(path_.c_str());
    ::rmdir(dir_.c_str());
  }

 private:
  std::string dir_, path_;
};

// Gives the dialog manager the keys, as the program's loop does.
class CDialogHost : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return ::IsDialogMessage(m_hWnd, msg); }
};

BOOL DialogProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

// The demo's dialog, 3-D look included: a date edit (112) of 60 x 12 dialog
// units and a check box, or, with `calendar`, the demo's keyboard calendar
// (102) in place of the date edit.
class Scene {
 public:
  explicit Scene(bool calendar = false) {
    DialogTemplate t = platform::testkit::DemoLikeDialog("Date edits");
    constexpr DWORD kEdit = platform::testkit::kEditItemStyle;
    constexpr DWORD kCheck = platform::testkit::kCheckItemStyle;
    constexpr DWORD kCalendar = WS_CHILD | WS_VISIBLE | WS_BORDER | 0x0100 | CALS_DIALOGSTYLE;
    if (calendar)
      t.items.push_back({kCalendarClassName, kCalendarId, "", 10, 25, 105, 90, kCalendar, 0});
    else
      t.items.push_back({WC_EDIT, kEditId, "", 125, 25, 60, 12, kEdit, 0});
    t.items.push_back({WC_BUTTON, 1012, "With Combo", 125, 40, 55, 10, kCheck, 0});
    dialog_ = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), t, HWND(), &DialogProc, 0);
    host_.Attach(dialog_);
    if (!calendar) {
      edit_ = std::make_unique<CDateEdit>();
      edit_->SubclassDlgItem(kEditId, &host_);
      std::string text;
      edit_->SetDateText(text, TRUE);
    }
    Look3dRegister(AfxGetInstanceHandle());
    Look3dSubclassDialog(dialog_, LOOK3D_ALL);
    ::ShowWindow(dialog_, SW_SHOW);
    platform::PumpUntilIdle();
  }
  ~Scene() {
    host_.Detach();
    ::DestroyWindow(dialog_);
    Look3dUnregister(AfxGetInstanceHandle());
    platform::PumpUntilIdle();
    edit_.reset();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  CDateEdit& Edit() { return *edit_; }
  CCalendarCtrl* Calendar() const {
    return dynamic_cast<CCalendarCtrl*>(
        CWnd::FromHandlePermanent(::GetDlgItem(dialog_, kCalendarId)));
  }
  // Gives the date edit a drop-down button and puts the pointer on it.
  void AimAtDropButton() {
    edit_->AttachDropButton();
    platform::PumpUntilIdle();
    RECT r;
    ::GetClientRect(edit_->DropButton()->m_hWnd, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ::ClientToScreen(edit_->DropButton()->m_hWnd, &p);
    platform::input::PointerMove(p);
    platform::PumpUntilIdle();
  }
  bool PopupShown() const {
    const CCalendarCtrl* popup = edit_->Popup();
    return popup && ::IsWindow(popup->m_hWnd) && ::IsWindowVisible(popup->m_hWnd);
  }

 private:
  WinIni ini_;
  bench::Platform base_{kNow};
  HWND dialog_ = HWND();
  CDialogHost host_;
  std::unique_ptr<CDateEdit> edit_;
};

// Screen pixels written, per iteration.
void ReportPixels(benchmark::State& state, std::uint64_t pixels) {
  state.counters["px_written"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

// Screen pixels written since it was made.
class PixelCount {
 public:
  PixelCount() : start_(platform::ScreenSurface().pixelsWritten) {}
  void Report(benchmark::State& state) const {
    ReportPixels(state, platform::ScreenSurface().pixelsWritten - start_);
  }

 private:
  std::uint64_t start_;
};

// A click of the left button where the pointer is, pumped until the screen
// shows what it did; the time it took.
double ClickToScreen() {
  const auto t0 = Clock::now();
  platform::input::Button(platform::input::kLeft, true);
  platform::input::Button(platform::input::kLeft, false);
  platform::PumpUntilIdle();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ClickToScreen, adding the screen pixels the click wrote to *pixels.
double CountedClickToScreen(std::uint64_t* pixels) {
  const std::uint64_t before = platform::ScreenSurface().pixelsWritten;
  const double seconds = ClickToScreen();
  *pixels += platform::ScreenSurface().pixelsWritten - before;
  return seconds;
}

void Key(UINT vk) {
  platform::input::Key(vk, true);
  platform::input::Key(vk, false);
  platform::PumpUntilIdle();
}

// "+" typed into the focused date edit: the character through the queue and
// the dialog manager, the step, the new text and its repaint. Wide: the
// edit in the years 1 to 9999, with checked input.
void PlusStepToScreen(benchmark::State& state, bool wide) {
  Scene s;
  CDateEdit& e = s.Edit();
  if (wide) e.SetWideRange(true);
  e.SetFocus();
  platform::PumpUntilIdle();
  const DateStamp start = e.Date();
  const PixelCount pixels;
  int steps = 0;
  for (auto _ : state) {
    platform::input::Char('+');
    platform::PumpUntilIdle();
    // Back to 1995 now and then, so the date never stops at 2037.
    if (++steps == 10000) {
      state.PauseTiming();
      std::string text = "3/5/95";
      e.SetDateText(text, TRUE);
      platform::PumpUntilIdle();
      steps = 0;
      state.ResumeTiming();
    }
  }
  pixels.Report(state);
  char shown[32] = {};
  ::GetWindowText(e.m_hWnd, shown, sizeof shown);
  const std::string expected =
      wide && e.CurrentDay() ? FormatDayText(*e.CurrentDay(), e.Format(), DayTextOptions{true})
                             : FormatDateText(e.Date(), e.Format());
  if (steps > 0 && (e.Date() == start || expected != shown))
    state.SkipWithError("the date edit did not step");
}
void BM_PlusStepToScreen(benchmark::State& state) {
  PlusStepToScreen(state, false);
}
BENCHMARK(BM_PlusStepToScreen);
void BM_PlusStepToScreenWide(benchmark::State& state) {
  PlusStepToScreen(state, true);
}
BENCHMARK(BM_PlusStepToScreenWide);

void BM_GetDate(benchmark::State& state) {
  Scene s;
  CDateEdit& e = s.Edit();
  e.SetFocus();
  platform::PumpUntilIdle();
  for (auto _ : state) benchmark::DoNotOptimize(e.GetDate());
  platform::PumpUntilIdle();
}
BENCHMARK(BM_GetDate);

// The yardstick of the "+" step: a keyboard calendar with the focus in the
// same dialog, Right then Left (a move within the month: two cells repainted).
void CalendarKeyToScreen(benchmark::State& state, bool wide) {
  Scene s(true);
  CCalendarCtrl* cal = s.Calendar();
  if (!cal) {
    state.SkipWithError("no calendar");
    return;
  }
  if (wide) cal->SetWideRange(true);
  ::SetFocus(cal->m_hWnd);
  platform::PumpUntilIdle();
  const short first = cal->SelectedCell();
  const PixelCount pixels;
  bool right = true;
  for (auto _ : state) {
    Key(right ? VK_RIGHT : VK_LEFT);
    right = !right;
  }
  pixels.Report(state);
  if (cal->SelectedCell() != (right ? first : first + 1))
    state.SkipWithError("the calendar did not follow the keys");
}
void BM_CalendarKeyToScreen(benchmark::State& state) {
  CalendarKeyToScreen(state, false);
}
BENCHMARK(BM_CalendarKeyToScreen);
// The same in the years 1 to 9999.
void BM_CalendarKeyToScreenWide(benchmark::State& state) {
  CalendarKeyToScreen(state, true);
}
BENCHMARK(BM_CalendarKeyToScreenWide);

// A fresh date edit with a drop-down button, its calendar not made yet;
// only the click is timed.
void BM_DropDownClickFirstTime(benchmark::State& state) {
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    Scene s;
    s.AimAtDropButton();
    state.SetIterationTime(CountedClickToScreen(&pixels));
    if (!s.PopupShown()) {
      state.SkipWithError("the calendar did not open");
      break;
    }
  }
  ReportPixels(state, pixels);
}
BENCHMARK(BM_DropDownClickFirstTime)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The calendar exists; Escape closes it between the timed clicks.
void BM_DropDownClickAgain(benchmark::State& state) {
  Scene s;
  s.AimAtDropButton();
  ClickToScreen();
  Key(VK_ESCAPE);
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    state.SetIterationTime(CountedClickToScreen(&pixels));
    if (!s.PopupShown()) {
      state.SkipWithError("the calendar did not open");
      break;
    }
    Key(VK_ESCAPE);
    if (s.PopupShown()) {
      state.SkipWithError("Escape did not close the calendar");
      break;
    }
  }
  ReportPixels(state, pixels);
}
BENCHMARK(BM_DropDownClickAgain)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The drop-down calendar, open, painted whole.
void BM_DropDownCalendarFullPaint(benchmark::State& state) {
  Scene s;
  s.AimAtDropButton();
  ClickToScreen();
  if (!s.PopupShown()) {
    state.SkipWithError("the calendar did not open");
    return;
  }
  CCalendarCtrl* popup = s.Edit().Popup();
  const PixelCount pixels;
  for (auto _ : state) {
    ::InvalidateRect(popup->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(popup->m_hWnd);
  }
  pixels.Report(state);
}
BENCHMARK(BM_DropDownCalendarFullPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
