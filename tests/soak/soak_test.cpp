// A seeded random walk through the demo's dialog: pointer moves, presses
// and releases aimed mostly at the controls, keys, typed characters and
// time passing, with the dialog's invariants checked after every event.
//
//   KV_SOAK_EVENTS   events to play (default 20000)
//   KV_SOAK_SEED     the seed (default 1; printed at the start)
//   KV_SOAK_REPLAY   a tour written by a failed run: play it instead, with
//                    the same clock and zone and the same checks
//
// Each event is a step of the tour language (platform/host/script.h), run by
// the tour's own host, so a failed run writes the steps so far as a tour
// that replays exactly: here with KV_SOAK_REPLAY, or in the demo program
// with KV_TOUR (on its real clock, so with today's dates).
//
// The menus are modal loops: the walk opens the File menu (by the mouse and
// by Alt+F) and, while a menu is up, only releases a held button and presses
// Escape, so it never picks Exit. Help, the caption (its system menu, the
// minimize box, a move of the dialog), Alt+F4, F1 and F10 stay out of it.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "date/testing.h"
#include "dateedit/dateedit.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"
#include "platform/host/script.h"
#include "tests/fixtures/demo_run.h"
#include "tests/fixtures/robot.h"

namespace {

// 1995-03-05 12:00 in the zone PST8PDT, as the demo's own tests.
constexpr std::int64_t kNow = 794433600;
constexpr const char* kZone = "PST8PDT";

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' && n >= 0 ? n : fallback;
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

BOOL CountWindow(HWND, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  return TRUE;
}
int TopLevelWindows() {
  int n = 0;
  EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&n));
  return n;
}

POINT CentreOf(const RECT& r) {
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT ScreenClient(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  OffsetRect(&r, o.x, o.y);
  return r;
}

// The walk, and the checks after each event. A host: each time a loop (the
// application's or a menu's) runs out of input, the step under way gives
// its next device event, or, once that step is done, the state is checked
// and the next step begins.
class Walk : public platform::Host {
 public:
  // The steps go to the file `stepsPath` as they are made, so that a long
  // walk's memory stays what the program itself uses.
  Walk(HWND dialog, std::uint64_t seed, long events, const std::string& stepsPath)
      : dialog_(dialog),
        rng_(seed),
        budget_(events),
        steps_(stepsPath),
        stepsPath_(stepsPath),
        warmAt_(std::max(1000L, events / 10)) {}

  // Plays these tour lines instead of random ones.
  void Replay(std::vector<std::string> lines) {
    replay_ = std::move(lines);
    replaying_ = true;
  }

  bool WaitForInput(int timeoutMs) override {
    if (depth_ == 0) finished_.clear();
    if (step_ && !step_->Done()) return Deliver(timeoutMs);
    if (step_) {
      ++done_;
      if (failure_.empty()) Check();
    }
    const std::string line = Next();
    if (line.empty()) return false;
    std::string error;
    auto script = platform::script::Parse(line, "soak", &error);
    if (!script || script->steps.size() != 1) {
      Fail("the walk made a step the tour cannot read: " + line + " (" + error + ")");
      return false;
    }
    steps_ << line << '\n';
    ++lines_;
    if (step_) finished_.push_back(std::move(step_));
    step_ = std::make_unique<platform::script::ScriptHost>(std::move(*script), ".");
    return Deliver(timeoutMs);
  }

  long Done() const { return done_; }
  const std::string& Failure() const { return failure_; }
  long Lines() const { return lines_; }
  // The file of the steps so far.
  const std::string& StepsPath() {
    steps_.flush();
    return stepsPath_;
  }
  std::size_t HeapAtWarm() const { return heapAtWarm_; }
  std::size_t ResidentAtWarm() const { return residentAtWarm_; }
  long WarmAt() const { return warmAt_; }
  std::size_t HeapAtHalf() const { return heapAtHalf_; }
  struct Seen {
    long dateChanges = 0;
    long dropDowns = 0;
    long menus = 0;
  };
  const Seen& Reached() const { return seen_; }

 private:
  // A step's device event; a wait fires timers, so a loop may come back in
  // here before it returns: the step is kept alive until the outer call.
  bool Deliver(int timeoutMs) {
    platform::script::ScriptHost* step = step_.get();
    ++depth_;
    const bool more = step->WaitForInput(timeoutMs);
    --depth_;
    return more;
  }

  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  POINT Within(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    return POINT{r.left + (w > 0 ? Below(w) : 0), r.top + (h > 0 ? Below(h) : 0)};
  }
  POINT Near(POINT p, int spread) {
    return POINT{p.x + Below(2 * spread + 1) - spread, p.y + Below(2 * spread + 1) - spread};
  }
  static std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

  CDemoDlg* Dialog() const { return dynamic_cast<CDemoDlg*>(CWnd::FromHandlePermanent(dialog_)); }
  CCalendarCtrl* Calendar() const {
    return dynamic_cast<CCalendarCtrl*>(
        CWnd::FromHandlePermanent(GetDlgItem(dialog_, IDC_CALENDAR)));
  }
  // The open drop-down calendar, if any.
  CCalendarCtrl* OpenPopup() const {
    CDemoDlg* d = Dialog();
    CCalendarCtrl* p = d ? d->ComboEdit().Popup() : nullptr;
    return p && IsWindow(p->m_hWnd) && IsWindowVisible(p->m_hWnd) ? p : nullptr;
  }

  // A point on a control, mostly; now and then anywhere in the dialog's
  // client area or on the screen beside the dialog.
  POINT Target() {
    CDemoDlg* d = Dialog();
    CCalendarCtrl* cal = Calendar();
    CCalendarCtrl* popup = OpenPopup();
    for (;;) {
      const int pick = Below(100);
      if (pick < 16 && popup) {
        const CRect r = Chance(80) ? popup->CellRect(Below(42)) : popup->ArrowRect(Chance(50));
        return Near(kvtest::Robot::ClientToScreenPt(popup->m_hWnd, r.CenterPoint()), 3);
      }
      if (pick < 40 && cal) {
        const CRect r = Chance(80) ? cal->CellRect(Below(42)) : cal->ArrowRect(Chance(50));
        return Near(kvtest::Robot::ClientToScreenPt(cal->m_hWnd, r.CenterPoint()), 3);
      }
      if (pick < 55) {
        static constexpr int kEdits[] = {IDC_COMBOEDIT, IDC_SCROLLEDIT, IDC_PLAINEDIT};
        return Within(ScreenClient(GetDlgItem(dialog_, kEdits[Below(3)])));
      }
      if (pick < 65 && d && d->ComboEdit().DropButton() &&
          IsWindow(d->ComboEdit().DropButton()->m_hWnd))
        return Within(ScreenClient(d->ComboEdit().DropButton()->m_hWnd));
      if (pick < 77 && d && d->ScrollEdit().SpinButton() &&
          IsWindow(d->ScrollEdit().SpinButton()->m_hWnd))
        return Within(ScreenClient(d->ScrollEdit().SpinButton()->m_hWnd));
      if (pick < 85)
        return Within(
            ScreenClient(GetDlgItem(dialog_, Chance(50) ? IDC_WITHCOMBO : IDC_WITHSCROLL)));
      if (pick < 87) return CentreOf(platform::menus::BarItemRect(dialog_, 0));  // File
      if (pick < 96) return Within(ScreenClient(dialog_));
      // Beside the dialog, never on its frame or caption.
      RECT frame;
      GetWindowRect(dialog_, &frame);
      const SIZE screen = platform::ScreenSize();
      const POINT p = Within(RECT{0, 0, screen.cx, screen.cy});
      if (!PtInRect(&frame, p)) return p;
    }
  }

  std::string Key() {
    static const char* const kKeys[] = {
        "left",  "right",     "up",         "down",   "pageup", "pagedown",  "home",   "end",
        "tab",   "shift+tab", "escape",     "enter",  "f4",     "alt+down",  "delete", "backspace",
        "space", "shift+end", "shift+home", "ctrl+z", "ctrl+c", "ctrl+v",    "ctrl+x", "t",
        "m",     "h",         "y",          "r",      "w",      "k",         "x",      "0",
        "1",     "3",         "7",          "9",      "alt+f",  "shift+left"};
    return std::string("key ") + kKeys[Below(static_cast<int>(std::size(kKeys)))];
  }

  std::string Typed() {
    if (Chance(30)) {
      // A whole date, often at the ends of the supported years.
      static constexpr int kYears[] = {69, 70, 71, 95, 36, 37, 38, 99, 0, 1};
      char text[32];
      std::snprintf(text, sizeof text, "type %d/%d/%02d", 1 + Below(12), 1 + Below(31),
                    kYears[Below(static_cast<int>(std::size(kYears)))]);
      return text;
    }
    static constexpr char kChars[] = "0123456789/.-+=_tmhyrwkTMHYRWKqa,";
    std::string text;
    for (int n = 1 + Below(4); n > 0; --n) text += kChars[Below(sizeof kChars - 1)];
    return "type " + text;
  }

  std::string Next() {
    if (replaying_) return next_ < replay_.size() ? replay_[next_++] : "";
    // A menu is up: out of it without choosing anything.
    if (platform::menus::TrackingWindow()) {
      // Released over an item the button would choose it: on the bar it does not.
      if (held_)
        return held_ = false, "release " + At(CentreOf(platform::menus::BarItemRect(dialog_, 0)));
      return "key escape";
    }
    // A window of its own (a message box the walk should not reach): away.
    if (HWND active = GetActiveWindow(); active && active != dialog_ && !OpenPopup()) {
      if (++foreign_ > 20) {
        Fail("a window the walk cannot close stays up");
        return "";
      }
      return foreign_ % 2 ? "key escape" : "key enter";
    }
    foreign_ = 0;
    if (!failure_.empty() || done_ >= budget_ || !IsWindow(dialog_)) {
      if (held_ && IsWindow(dialog_)) return held_ = false, "release";
      return "";
    }
    if (done_ == warmAt_) heapAtWarm_ = HeapInUse(), residentAtWarm_ = ResidentBytes();
    if (done_ == budget_ / 2) heapAtHalf_ = HeapInUse();
    const int kind = Below(100);
    if (kind < 45) {
      if (held_) {
        if (Chance(45)) return held_ = false, Chance(50) ? "release" : "release " + At(Target());
        return "move " + At(Target());
      }
      if (Chance(40)) return "move " + At(Target());
      held_ = true;
      return "press " + At(Target());
    }
    if (kind < 75) return Key();
    if (kind < 85) return Typed();
    if (kind < 97) return "wait " + std::to_string(Below(601));
    const int notches = Chance(50) ? 1 + Below(2) : -1 - Below(2);
    return "wheel " + At(Target()) + " " + std::to_string(notches);
  }

  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = "after event " + std::to_string(done_) + ": " + what;
  }

  static bool InYears(DateStamp d, int last) {
    if (!d.IsValid()) return false;
    const int y = d.Year();
    // The calendar goes on into January 2038, up to the last stamp.
    return y >= 1970 && (y <= last || (y == last + 1 && d.Month() == 1));
  }

  void Check() {
    CDemoDlg* d = Dialog();
    CCalendarCtrl* cal = Calendar();
    if (!d || !cal) return Fail("the dialog or its calendar is gone");
    const DateStamp picked = cal->SelectedDate();
    if (!InYears(picked, 2037))
      return Fail("the calendar's date is " + std::to_string(picked.Value()));
    // The calendar itself may show January 2038; the date edits may not.
    CDateEdit* edits[] = {&d->ComboEdit(), &d->ScrollEdit(), &d->PlainEdit()};
    for (CDateEdit* e : edits) {
      const DateStamp date = e->Date();
      if (!date.IsValid() || date.Year() < 1970 || date.Year() > 2037)
        return Fail("date edit " + std::to_string(e->GetDlgCtrlID()) + " holds " +
                    std::to_string(date.Value()));
    }
    const std::string line = d->LongDateText();
    const std::string want = picked.Format("%B, %d, %Y");
    if (line != want) return Fail("the long date reads \"" + line + "\", not \"" + want + "\"");
    // What the walk reached, so that a run that does nothing shows.
    if (line != lastLine_) ++seen_.dateChanges, lastLine_ = line;
    const bool popup = OpenPopup() != nullptr;
    const bool menu = platform::menus::TrackingWindow() != HWND();
    seen_.dropDowns += popup && !popupWasOpen_;
    seen_.menus += menu && !menuWasOpen_;
    popupWasOpen_ = popup, menuWasOpen_ = menu;
    const bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (!held) {
      // No button down, no press going on: nothing repeats, nothing is drawn pressed.
      CSpinButton* spin = d->ScrollEdit().SpinButton();
      CDropButton* drop = d->ComboEdit().DropButton();
      CCalendarCtrl* popup = d->ComboEdit().Popup();
      constexpr WORD kPress = CALF_PREVPRESSED | CALF_NEXTPRESSED | CALF_TRACKDAY;
      if (spin && IsWindow(spin->m_hWnd) && (spin->State() & (SPINF_UPPRESSED | SPINF_DOWNPRESSED)))
        return Fail("the spin button is still pressed");
      if (drop && IsWindow(drop->m_hWnd) && (drop->State() & DROPF_PRESSED))
        return Fail("the drop-down button is still pressed");
      if (cal->State() & kPress) return Fail("the calendar is still tracking a press");
      if (popup && IsWindow(popup->m_hWnd) && (popup->State() & kPress))
        return Fail("the drop-down calendar is still tracking a press");
    }
    if (!held && !platform::menus::TrackingWindow()) {
      // Only an open drop-down calendar holds the capture with no button down.
      const HWND capture = GetCapture();
      CCalendarCtrl* popup = OpenPopup();
      if (capture && !(popup && capture == popup->m_hWnd && GetFocus() == capture)) {
        char cls[64] = {};
        GetClassName(capture, cls, sizeof cls);
        return Fail(std::string("the capture is left with a window of class ") + cls +
                    " and no button down");
      }
    }
  }

  HWND dialog_;
  std::mt19937_64 rng_;
  long budget_;
  long done_ = 0;
  bool held_ = false;
  int foreign_ = 0;
  int depth_ = 0;
  std::unique_ptr<platform::script::ScriptHost> step_;
  std::vector<std::unique_ptr<platform::script::ScriptHost>> finished_;
  std::ofstream steps_;
  std::string stepsPath_;
  long lines_ = 0;
  std::vector<std::string> replay_;
  std::size_t next_ = 0;
  bool replaying_ = false;
  std::string failure_;
  // The heap is measured from here on: the caches are filled by then.
  long warmAt_;
  Seen seen_;
  std::string lastLine_;
  bool popupWasOpen_ = false;
  bool menuWasOpen_ = false;
  std::size_t heapAtWarm_ = 0;
  std::size_t heapAtHalf_ = 0;
  std::size_t residentAtWarm_ = 0;
};

std::vector<std::string> ReadTour(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (line == "close") continue;  // the fixture closes the dialog itself
    lines.push_back(line);
  }
  return lines;
}

class DemoSoak : public kvtest::PlatformTest {
 protected:
  // The zone and the clock of the walk.
  virtual const char* Zone() const { return kZone; }
  virtual std::int64_t Now() const { return kNow; }

  void SetUp() override {
    PlatformTest::SetUp();
    // A program's setting: nothing here reads the paint records.
    platform::paint::SetRecording(false);
    date::testing::SetTimeZone(Zone());
    date::testing::PinNow(Now());
    gdiBefore_ = platform::gdi::LiveObjectCount();
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance());
    robot.Pump();
    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    dialog_ = theApp.m_pMainWnd->m_hWnd;
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    kvtest::EndDemoTest(dialog_);
    platform::paint::SetRecording(true);
    PlatformTest::TearDown();
  }

  // Plays the walk as the application's loop would.
  void Play(Walk& walk) {
    platform::SetHost(&walk);
    while (walk.WaitForInput(0)) platform::PumpUntilIdle();
    platform::SetHost(nullptr);
    platform::PumpUntilIdle();
  }

  // The dialog closed through its own shut-down leaves nothing behind.
  void CloseAndExpectNothingLeft() {
    ASSERT_TRUE(IsWindow(dialog_)) << "the walk closed the dialog";
    SendMessage(dialog_, WM_CLOSE, 0, 0);
    platform::PumpUntilIdle();
    MSG m;
    while (PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    theApp.m_pMainWnd = nullptr;
    CWnd::DeleteTempMap();
    EXPECT_EQ(TopLevelWindows(), 0);
    EXPECT_EQ(CDemoDlg::LiveCount(), 0);
    EXPECT_EQ(platform::gdi::LiveObjectCount(), gdiBefore_);
  }

  // What a person would see at the end of a walk.
  std::string Summary() const {
    auto* dlg = dynamic_cast<CDemoDlg*>(CWnd::FromHandlePermanent(dialog_));
    if (!dlg) return "no dialog";
    std::ostringstream out;
    auto text = [&](int id) {
      char buffer[128] = {};
      GetDlgItemText(dialog_, id, buffer, sizeof buffer);
      return std::string(buffer);
    };
    out << text(IDC_LONGDATE) << " | " << text(IDC_COMBOEDIT) << " | " << text(IDC_SCROLLEDIT)
        << " | " << text(IDC_PLAINEDIT) << " | focus " << GetDlgCtrlID(GetFocus()) << " | checks "
        << IsDlgButtonChecked(dialog_, IDC_WITHCOMBO)
        << IsDlgButtonChecked(dialog_, IDC_WITHSCROLL);
    return out.str();
  }

  static std::string OutputPath(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(kvtest::TestOutputDir()) / "soak";
    fs::create_directories(dir);
    return (dir / name).string();
  }

  // Writes the steps as a tour and says where.
  std::string WriteTour(Walk& walk, std::uint64_t seed, const std::string& name,
                        const std::string& why) {
    const std::string path = OutputPath(name);
    std::ifstream steps(walk.StepsPath());
    std::ofstream out(path);
    out << "# The demo's dialog under random input: seed " << seed << ", " << walk.Lines()
        << " steps.\n# " << why << "\n"
        << "# In the soak test, on its clock (" << Zone() << ", stamp " << Now() << "):\n"
        << "#   KV_SOAK_REPLAY=" << path << " test_soak\n"
        << "# In the demo, on today's date: TZ=" << Zone() << " KV_TOUR=" << path << " demo\n"
        << steps.rdbuf() << "close\n";
    return path;
  }

  int gdiBefore_ = 0;
  HWND dialog_;
};

TEST_F(DemoSoak, RandomInputKeepsTheDialogConsistent) {
  const auto seed = static_cast<std::uint64_t>(EnvNumber("KV_SOAK_SEED", 1));
  const long events = EnvNumber("KV_SOAK_EVENTS", 20000);
  const char* replay = std::getenv("KV_SOAK_REPLAY");
  Walk walk(dialog_, seed, events, OutputPath("walk.steps"));
  if (replay && *replay) {
    walk.Replay(ReadTour(replay));
    std::printf("soak: replaying %s\n", replay);
  } else {
    std::printf("soak: seed %llu, %ld events (KV_SOAK_SEED, KV_SOAK_EVENTS)\n",
                static_cast<unsigned long long>(seed), events);
  }
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  Play(walk);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const std::size_t heap = HeapInUse(), resident = ResidentBytes();
  std::printf("soak: %ld events in %.2f s, %.0f events/s\n", walk.Done(), took.count(),
              walk.Done() / std::max(took.count(), 1e-9));
  if (walk.Done() > walk.WarmAt()) {
    std::printf(
        "soak: from event %ld to the end, heap in use %+.1f KiB, resident %+.1f KiB\n",
        walk.WarmAt(), (static_cast<double>(heap) - static_cast<double>(walk.HeapAtWarm())) / 1024,
        (static_cast<double>(resident) - static_cast<double>(walk.ResidentAtWarm())) / 1024);
    std::printf("soak: in the second half alone, heap in use %+.1f KiB\n",
                (static_cast<double>(heap) - static_cast<double>(walk.HeapAtHalf())) / 1024);
    // The platform keeps every beep for tests to read.
    std::printf(
        "soak: the beep record holds %zu beeps in %.1f KiB\n", platform::Beeps().size(),
        static_cast<double>(platform::Beeps().capacity() * sizeof(platform::BeepRecord)) / 1024);
  }
  std::printf("soak: the calendar's date changed %ld times, %ld drop-downs, %ld menus\n",
              walk.Reached().dateChanges, walk.Reached().dropDowns, walk.Reached().menus);
  if (!walk.Failure().empty()) {
    const std::string name =
        replay && *replay ? "soak-replay.tour" : "soak-" + std::to_string(seed) + ".tour";
    const std::string path = WriteTour(walk, seed, name, walk.Failure());
    ADD_FAILURE() << walk.Failure() << "\nseed " << seed << "; the steps so far: " << path;
  } else if (!replay || !*replay) {
    EXPECT_EQ(walk.Done(), walk.Lines());
    EXPECT_GE(walk.Done(), events);
  }
  std::fflush(stdout);
  CloseAndExpectNothingLeft();
}

// East of UTC the first day, 1 January 1970, starts before the first stamp
// (in the zone furthest east it has none): a walk that starts there, with the
// clipboard keys among the rest, keeps the dialog as consistent.
struct EastOfUtc {
  const char* zone;
  std::int64_t now;
};

class DemoSoakEast : public DemoSoak, public ::testing::WithParamInterface<EastOfUtc> {
 protected:
  const char* Zone() const override { return GetParam().zone; }
  std::int64_t Now() const override { return GetParam().now; }
};

TEST_P(DemoSoakEast, RandomInputFromTheFirstDayKeepsTheDialogConsistent) {
  const auto seed = static_cast<std::uint64_t>(EnvNumber("KV_SOAK_SEED", 1));
  Walk walk(dialog_, seed, 4000, OutputPath(std::string("east-") + GetParam().zone + ".steps"));
  Play(walk);
  if (!walk.Failure().empty()) {
    const std::string path = WriteTour(
        walk, seed, std::string("soak-east-") + GetParam().zone + ".tour", walk.Failure());
    ADD_FAILURE() << walk.Failure() << "\nseed " << seed << "; the steps so far: " << path;
  }
  EXPECT_GE(walk.Done(), 4000);
  CloseAndExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Zones, DemoSoakEast,
                         ::testing::Values(EastOfUtc{"CET-1CEST", 0}, EastOfUtc{"JST-9", 0},
                                           EastOfUtc{"NZST-12NZDT", 11 * 3600},
                                           EastOfUtc{"XXX-24:59:59", 0}),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.zone; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The tour a failed run writes is the run: played again from the file on a
// fresh start, it ends where the walk ended.
TEST_F(DemoSoak, AWrittenTourReplaysTheSameRun) {
  constexpr std::uint64_t kSeed = 7;
  Walk walk(dialog_, kSeed, 600, OutputPath("replay-check-walk.steps"));
  Play(walk);
  ASSERT_EQ(walk.Failure(), "");
  const std::string walked = Summary();
  const std::string path = WriteTour(walk, kSeed, "replay-check.tour", "A check of the replay.");
  CloseAndExpectNothingLeft();

  platform::ResetForTests();
  platform::paint::SetRecording(false);
  ASSERT_TRUE(theApp.InitInstance());
  robot.Pump();
  ASSERT_NE(theApp.m_pMainWnd, nullptr);
  dialog_ = theApp.m_pMainWnd->m_hWnd;
  Walk again(dialog_, 0, 0, OutputPath("replay-check-again.steps"));
  again.Replay(ReadTour(path));
  Play(again);
  EXPECT_EQ(again.Failure(), "");
  EXPECT_EQ(ReadTour(again.StepsPath()), ReadTour(walk.StepsPath()));
  EXPECT_EQ(Summary(), walked);
  CloseAndExpectNothingLeft();
}

}  // namespace
