// Drives a date edit in a dialog with random input in random short-date
// forms, zones and clocks: typed characters, keys, clicks on its buttons and
// its calendar, the owner's calls, attachments coming and going and windows
// destroyed behind its back; in the classic mode, or with the program's
// wide range, limits, optional date or checked input. Holds after every
// step: classic, the date is a real stamp within 1970-2037; checked, the day
// lies within the allowed days (or there is none, where it is optional) and
// the stamp is its start's. After a step command that took its text, the
// text is the date written in the form. At the end the dialog's destruction
// leaves no window and no GDI object behind. The dialog answers a refused
// text in one of the ways a form does.
#include "dateedit/dateedit.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "date/day.h"
#include "date/testing.h"
#include "fuzz/fuzzkit.h"
#include "platform/api.h"
#include "platform/controls/clipboard.h"
#include "platform/controls/dialog.h"
#include "platform/controls/look3d.h"
#include "platform/testkit/dialog.h"

namespace {

using namespace platform;

// Caps the steps of one input; the loop also ends as soon as the input's bytes run out.
constexpr int kMaxSteps = 64;

// WriteWinIni picks from this list with a literal 6, so a form added here needs its ranges changed
// too.
const char* const kShortDates[] = {"M/d/yy", "dd.MM.yyyy", "yyyy-MM-dd",
                                   "d/M/yy", "MM/dd/yy",   "yy/MM/dd"};
const char* const kZones[] = {nullptr, "EST5EDT", "JST-9", "UTC0", "NZS-12", "CET-1", "", "GMT0"};
// Around the ends of the supported days and of the 32-bit stamps, and plain days.
const std::int64_t kClocks[] = {
    794433600,  // 1995-03-05 20:00 UTC
    0,          // the first stamp
    1,
    -1,  // before the stamps
    -86400LL * 400,
    43200,         // 1970-01-01 12:00 UTC
    2145916799,    // 2037-12-31 23:59:59 UTC
    2145916800,    // 2038-01-01 00:00 UTC
    2147483647,    // the last stamp
    2147483648LL,  // after the stamps
    951782400,     // 2000-02-29
    1731627000,    // 2024-11-14 23:30 UTC
    946684799,     // 1999-12-31 23:59:59 UTC
    2114380800,    // 2037-01-01
};

std::string g_path;
// -1 stands for the set-up before the first step, and is what Fail reports then.
int g_step = -1;
const char* g_what = "";
int g_arg = 0;  // the step's character or key, for the trace
// KV_FUZZ_TRACE=1: the scene and each step on stderr, to turn a crash into a
// readable sequence.
bool g_trace = false;

// Traps instead of exiting so that the fuzzer sees a crash and keeps the input. The step and its
// name are printed first, as nothing runs afterwards.
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "dateedit fuzz: %s (step %d: %s)\n", why, g_step, g_what);
  __builtin_trap();
}

void Check(bool ok, const char* why) {
  if (!ok) Fail(why);
}

// Offers each message to the dialog manager before it is dispatched, which is what makes Tab,
// Enter and Escape act as dialog keys. TRUE means the message has been dealt with and goes no
// further.
class CDialogHost : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return ::IsDialogMessage(m_hWnd, msg); }
};

// What the dialog does when the edit tells it of a refused text: nothing,
// ask for the day or the date, move the focus on, or set a day.
int g_reaction = 0;
CDateEdit* g_edit = nullptr;

BOOL DialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && g_edit && HIWORD(wp) >= DEN_NOTADATE &&
      HIWORD(wp) <= DEN_OUTSIDELIMITS) {
    switch (g_reaction) {
      case 1:
        g_edit->GetDay();
        break;
      case 2:
        g_edit->GetDate();
        break;
      case 3:
        ::SetFocus(::GetDlgItem(dialog, 1012));
        break;
      case 4:
        g_edit->SetDay(std::nullopt);
        break;
      default:
        break;
    }
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

// The lambda captures nothing, as a plain callback must, so the counter travels through the
// LPARAM. The count is compared before and after an input to find leaked windows.
int TopLevelWindows() {
  int n = 0;
  ::EnumWindows(
      [](HWND, LPARAM lp) -> BOOL {
        ++*reinterpret_cast<int*>(lp);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

// Text beyond 127 characters is cut off; the zeroed buffer gives an empty string if the call
// writes nothing.
std::string Text(HWND h) {
  char buffer[128] = {};
  ::GetWindowText(h, buffer, sizeof buffer);
  return buffer;
}

// Covers both a missing attachment and an object whose window has already been destroyed.
bool Alive(const CWnd* w) {
  return w && ::IsWindow(w->m_hWnd);
}

// Pointer input takes screen coordinates, while the callers reckon in a window's client area.
POINT At(HWND h, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(h, &p);
  return p;
}

// A client rectangle starts at 0,0, so half of right and bottom is its middle.
POINT Centre(HWND h) {
  RECT r;
  ::GetClientRect(h, &r);
  return At(h, r.right / 2, r.bottom / 2);
}

void Pump() {
  PumpUntilIdle();
}

// The move comes first, so that the press and release land at p; both are queued before the
// messages are pumped.
void Click(POINT p) {
  input::PointerMove(p);
  input::Button(input::kLeft, true);
  input::Button(input::kLeft, false);
  Pump();
}

void Key(UINT vk) {
  input::Key(vk, true);
  input::Key(vk, false);
  Pump();
}

// Key pumps while the modifier is still down, so the handlers see the combination. The modifier is
// released before returning, or it would colour the steps that follow.
void With(UINT modifier, UINT vk) {
  input::Key(modifier, true);
  Key(vk);
  input::Key(modifier, false);
  Pump();
}

// Writes the settings file for this input. Form 0-5 takes a listed short date, 6-7 a random string
// of up to 12 characters, and 8 leaves the key out. Likewise sep 0-2 takes one of the usual
// separators, 3 any byte, and 4 leaves sDate out.
void WriteWinIni(FuzzedDataProvider& in) {
  const int form = in.ConsumeIntegralInRange<int>(0, 8);
  std::string shortDate;
  if (form < 6)
    shortDate = kShortDates[form];
  else if (form < 8)
    shortDate = in.ConsumeRandomLengthString(12);
  const int sep = in.ConsumeIntegralInRange<int>(0, 4);
  std::string sDate;
  if (sep < 3)
    sDate = std::string(1, "/.-"[sep]);
  else if (sep == 3)
    sDate = std::string(1, static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
  std::string ini = "[Intl]\n";
  if (form < 8) ini += "sShortDate=" + shortDate + "\n";
  if (sep < 4) ini += "sDate=" + sDate + "\n";
  // Truncates the file, so no setting of the previous input survives.
  std::FILE* f = std::fopen(g_path.c_str(), "wb");
  if (f == nullptr) std::abort();
  // Written by length, since the random parts may contain a zero byte.
  std::fwrite(ini.data(), 1, ini.size(), f);
  std::fclose(f);
  if (g_trace) std::fprintf(stderr, "win.ini: %s", ini.c_str());
}

void PickZoneAndClock(FuzzedDataProvider& in) {
  const int zone = in.ConsumeIntegralInRange<int>(0, std::size(kZones));
  if (zone < static_cast<int>(std::size(kZones))) {
    date::testing::SetTimeZone(kZones[zone]);
  } else {
    // A whole-hour zone either side of UTC, with or without daylight saving.
    std::string tz = "FUZ";
    tz += in.ConsumeBool() ? '-' : '+';
    tz += std::to_string(in.ConsumeIntegralInRange<int>(0, 15));
    if (in.ConsumeBool()) tz += "DST";
    date::testing::SetTimeZone(tz.c_str());
  }
  const int clock = in.ConsumeIntegralInRange<int>(0, std::size(kClocks) + 1);
  std::int64_t now;
  if (clock < static_cast<int>(std::size(kClocks)))
    now = kClocks[clock];
  else if (clock == static_cast<int>(std::size(kClocks)))
    now = in.ConsumeIntegralInRange<std::int64_t>(0, 2147483647);
  else
    now = in.ConsumeIntegral<std::int32_t>();
  date::testing::PinNow(now);
  if (g_trace) {
    const auto z = date::testing::CurrentZone();
    std::fprintf(stderr, "zone: %s %d s west%s; now: %lld\n", z.standardName.c_str(), z.secondsWest,
                 z.hasDaylight ? " (daylight saving)" : "", static_cast<long long>(now));
  }
}

void CheckDate(const CDateEdit& edit) {
  if (edit.Checked()) {
    const std::optional<date::Day> day = edit.CurrentDay();
    if (!day) {
      Check(edit.Optional(), "no date, and the date is not optional");
      Check(!edit.Date().IsValid(), "no date, but a stamp");
      return;
    }
    Check(edit.AllowedDays().Contains(*day), "the day lies outside the allowed days");
    Check(edit.Date() == date::StampOf(*day), "the stamp is not the day's start");
    return;
  }
  const DateStamp d = edit.Date();
  Check(d.IsValid(), "the date is not a valid stamp");
  const auto f = d.ToLocal();
  Check(f.has_value(), "the date has no local fields");
  const int year = f->tm_year + 1900;
  Check(year >= 1970 && year <= 2037, "the date's local year is outside 1970-2037");
}

// After a step the text shows the date, in the form.
void CheckText(const CDateEdit& edit) {
  if (!::IsWindow(edit.m_hWnd)) return;
  // A rejected text stays as typed.
  if (edit.Checked() && (edit.TextChanged() || edit.LastRejection() != DateTextError::None)) return;
  const std::string shown = Text(edit.m_hWnd);
  DayTextOptions options;
  options.wide = edit.WideRange();
  options.yearWindow = edit.YearWindow() ? edit.YearWindow() : kDefaultYearWindow;
  const std::string expected = !edit.Checked() ? FormatDateText(edit.Date(), edit.Format())
                               : edit.CurrentDay()
                                   ? FormatDayText(*edit.CurrentDay(), edit.Format(), options)
                                   : std::string();
  if (shown != expected) {
    std::fprintf(stderr, "dateedit fuzz: text \"%s\", date written \"%s\"\n", shown.c_str(),
                 expected.c_str());
    Fail("the text is not the date after a step");
  }
}

struct Scene {
  HWND dialog = HWND();
  CDialogHost host;
  std::unique_ptr<CDateEdit> edit;
  bool look3d = false;
  int mode = 0;  // bits: 1 wide, 2 limits, 4 optional, 8 checked
  date::DayRange limits = date::kWideDays;
};

// A day of the years the mode offers.
date::Day AnyDay(FuzzedDataProvider& in, bool wide) {
  if (wide && in.ConsumeBool())
    return date::kWideDays.first +
           in.ConsumeIntegralInRange<int>(0, date::kWideDays.last - date::kWideDays.first);
  return date::kClassicDays.first +
         in.ConsumeIntegralInRange<int>(-3, date::kClassicDays.last - date::kClassicDays.first + 3);
}

void SetUpMode(Scene& s, FuzzedDataProvider& in) {
  CDateEdit& e = *s.edit;
  if (s.mode & 1) e.SetWideRange(true);
  if (s.mode & 1 && in.ConsumeBool()) e.SetYearWindow(in.ConsumeIntegralInRange<int>(100, 9900));
  if (s.mode & 2) {
    const date::Day first = AnyDay(in, s.mode & 1);
    s.limits = {first, first + in.ConsumeIntegralInRange<int>(0, 800)};
    e.SetLimits(s.limits);
  }
  if (s.mode & 4) e.SetOptional(true);
  if (s.mode & 8) e.SetCheckedInput(true);
  Pump();
}

bool Open(Scene& s) {
  const DialogTemplate t = platform::testkit::DateEditDialog();
  s.dialog = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), t, HWND(), &DialogProc, 0);
  Check(static_cast<bool>(s.dialog), "the dialog was not created");
  s.host.Attach(s.dialog);
  s.edit = std::make_unique<CDateEdit>();
  Check(s.edit->SubclassDlgItem(112, &s.host), "the edit was not taken over");
  std::string text;
  s.edit->SetDateText(text, TRUE);
  if (s.look3d) {
    Look3dRegister(AfxGetInstanceHandle());
    Look3dSubclassDialog(s.dialog, LOOK3D_ALL);
  }
  ::ShowWindow(s.dialog, SW_SHOW);
  Pump();
  return true;
}

// One operation; true when it was a step after which the text shows the date.
bool Step(Scene& s, FuzzedDataProvider& in) {
  CDateEdit& e = *s.edit;
  const HWND self = e.m_hWnd;
  const bool focused = ::GetFocus() == self;
  const int op = in.ConsumeIntegralInRange<int>(0, s.mode != 0 ? 31 : 30);
  switch (op) {
    case 0:
      g_what = "digit";
      g_arg = '0' + in.ConsumeIntegralInRange<int>(0, 9);
      input::Char(static_cast<unsigned char>(g_arg));
      Pump();
      return false;
    case 1:
      g_what = "separator";
      g_arg = static_cast<unsigned char>(e.Format().separator);
      input::Char(static_cast<unsigned char>(g_arg));
      Pump();
      return false;
    case 2: {
      g_what = "command character";
      static const char kCommands[] = "+-=_TtMmHhYyRrWwKk";
      g_arg = kCommands[in.ConsumeIntegralInRange<int>(0, sizeof kCommands - 2)];
      input::Char(static_cast<unsigned char>(g_arg));
      Pump();
      // A step or a command in the edit itself rewrites the text.
      return focused && ::GetFocus() == self;
    }
    case 3:
      g_what = "any character";
      g_arg = in.ConsumeIntegral<std::uint8_t>();
      input::Char(static_cast<unsigned char>(g_arg));
      Pump();
      return false;
    case 4: {
      g_what = "editing key";
      // The calendar's keys too, for when it has the focus.
      static const UINT kKeys[] = {VK_DELETE, VK_BACK,   VK_HOME, VK_END,  VK_LEFT,  VK_RIGHT,
                                   VK_INSERT, VK_RETURN, VK_UP,   VK_DOWN, VK_PRIOR, VK_NEXT};
      const UINT vk = kKeys[in.ConsumeIntegralInRange<int>(0, std::size(kKeys) - 1)];
      g_arg = static_cast<int>(vk);
      if (in.ConsumeBool())
        With(VK_SHIFT, vk);
      else
        Key(vk);
      return false;
    }
    case 5: {
      g_what = "clipboard key";
      static const UINT kKeys[] = {'C', 'V', 'X', 'Z', VK_INSERT};
      g_arg = static_cast<int>(kKeys[in.ConsumeIntegralInRange<int>(0, std::size(kKeys) - 1)]);
      With(VK_CONTROL, static_cast<UINT>(g_arg));
      return false;
    }
    case 6:
      g_what = "F4";
      Key(VK_F4);
      return false;
    case 7:
      g_what = "Alt+Down";
      With(VK_MENU, VK_DOWN);
      return false;
    case 8:
      g_what = "Escape";
      Key(VK_ESCAPE);
      return false;
    case 9:
      g_what = "Tab";
      if (in.ConsumeBool())
        With(VK_SHIFT, VK_TAB);
      else
        Key(VK_TAB);
      return false;
    case 10:
      g_what = "NextDay";
      e.NextDay();
      Pump();
      return true;
    case 11:
      g_what = "PreviousDay";
      e.PreviousDay();
      Pump();
      return true;
    case 12: {
      g_what = "GetDate";
      const DateStamp d = e.GetDate();
      Check(d == e.Date(), "GetDate answered another date than the one it keeps");
      Pump();
      return true;
    }
    case 13:
      g_what = "SelectNextField";
      e.SelectNextField();
      Pump();
      return false;
    case 14:
      g_what = "WM_VSCROLL";
      ::SendMessage(self, WM_VSCROLL, in.ConsumeBool() ? SB_LINEUP : SB_LINEDOWN, 0);
      Pump();
      return true;
    case 15:
      g_what = "AttachDropButton";
      e.AttachDropButton();
      Pump();
      return false;
    case 16:
      g_what = "DetachDropButton";
      e.DetachDropButton();
      Pump();
      return false;
    case 17:
      g_what = "AttachSpinButton";
      e.AttachSpinButton();
      Pump();
      return false;
    case 18:
      g_what = "DetachSpinButton";
      e.DetachSpinButton();
      Pump();
      return false;
    case 19:
      g_what = "DropDown";
      e.DropDown();
      Pump();
      return false;
    case 20:
      g_what = "click on the drop-down button";
      if (Alive(e.DropButton())) Click(Centre(e.DropButton()->m_hWnd));
      return false;
    case 21: {
      g_what = "press on the spin button";
      const bool up = in.ConsumeBool();
      const DWORD hold = in.ConsumeIntegralInRange<DWORD>(0, 1200);
      if (!Alive(e.SpinButton())) return false;
      const HWND spin = e.SpinButton()->m_hWnd;
      RECT r;
      ::GetClientRect(spin, &r);
      input::PointerMove(At(spin, r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4));
      input::Button(input::kLeft, true);
      Pump();
      clock::Advance(hold);
      input::Button(input::kLeft, false);
      Pump();
      return false;
    }
    case 22: {
      g_what = "click on a day or an arrow of the calendar";
      const int cell = in.ConsumeIntegralInRange<int>(0, 43);
      CCalendarCtrl* popup = e.Popup();
      if (Alive(popup) && ::IsWindowVisible(popup->m_hWnd)) {
        const CPoint p =
            (cell < 42 ? popup->CellRect(cell) : popup->ArrowRect(cell == 43)).CenterPoint();
        Click(At(popup->m_hWnd, p.x, p.y));
      }
      return false;
    }
    case 23: {
      g_what = "click into the edit";
      RECT r;
      ::GetClientRect(self, &r);
      const int x = in.ConsumeIntegralInRange<int>(0, 255) * r.right / 256;
      Click(At(self, x, r.bottom / 2));
      return false;
    }
    case 24: {
      g_what = "wheel";
      static const int kDeltas[] = {WHEEL_DELTA, -WHEEL_DELTA, 60, -60, 3 * WHEEL_DELTA};
      const int i = in.ConsumeIntegralInRange<int>(0, std::size(kDeltas));
      const int delta = i < static_cast<int>(std::size(kDeltas))
                            ? kDeltas[i]
                            : in.ConsumeIntegral<std::int16_t>();
      input::PointerMove(Centre(self));
      input::Wheel(delta);
      Pump();
      return false;
    }
    case 25:
      g_what = "paste";
      clipboard::SetText(in.ConsumeRandomLengthString(16));
      With(VK_CONTROL, 'V');
      return false;
    case 26: {
      g_what = "SetDateText";
      const bool force = in.ConsumeBool();
      std::string text = in.ConsumeRandomLengthString(16);
      e.SetDateText(text, force);
      Pump();
      return false;
    }
    case 27: {
      g_what = "window destroyed behind the date edit's back";
      const int which = in.ConsumeIntegralInRange<int>(0, 2);
      CWnd* w = which == 0   ? static_cast<CWnd*>(e.Popup())
                : which == 1 ? static_cast<CWnd*>(e.DropButton())
                             : static_cast<CWnd*>(e.SpinButton());
      if (Alive(w)) ::DestroyWindow(w->m_hWnd);
      Pump();
      return false;
    }
    case 28: {
      g_what = "click on the dialog";
      RECT r;
      ::GetClientRect(s.dialog, &r);
      Click(At(s.dialog, 8, r.bottom - 8));
      return false;
    }
    case 29:
      g_what = "time passes";
      clock::Advance(in.ConsumeIntegralInRange<DWORD>(0, 2000));
      return false;
    case 30:
      g_what = "UpdateText";
      e.UpdateText(in.ConsumeBool());
      Pump();
      return true;
    default: {
      g_what = "SetDay";
      if (in.ConsumeBool())
        e.SetDay(std::nullopt);
      else
        e.SetDay(AnyDay(in, e.WideRange()));
      Pump();
      return true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = fuzzkit::UseScratchWinIni("dateedit");
  const char* trace = std::getenv("KV_FUZZ_TRACE");
  g_trace = trace && *trace == '1';
  platform::controls::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  ResetForTests();
  RegisterCalendarClass();
  g_step = -1;
  g_what = "set-up";
  WriteWinIni(in);
  PickZoneAndClock(in);

  const int windowsBefore = TopLevelWindows();
  const int objectsBefore = gdi::LiveObjectCount();
  Scene s;
  s.look3d = in.ConsumeBool();
  s.mode = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1, 15) : 0;
  g_reaction = in.ConsumeIntegralInRange<int>(0, 4);
  Open(s);
  g_edit = s.edit.get();
  SetUpMode(s, in);
  CheckDate(*s.edit);
  CheckText(*s.edit);

  for (g_step = 0; g_step < kMaxSteps && in.remaining_bytes() > 0; ++g_step) {
    g_arg = 0;
    const bool stepped = Step(s, in);
    if (g_trace)
      std::fprintf(
          stderr, "%d %s (0x%02x), focus %s: date %d \"%s\", text \"%s\"\n", g_step, g_what, g_arg,
          ::GetFocus() == s.edit->m_hWnd ? "edit" : "elsewhere", static_cast<int>(s.edit->Date()),
          s.edit->Date().Format("%Y-%m-%d %H:%M:%S").c_str(), Text(s.edit->m_hWnd).c_str());
    Check(::IsWindow(s.dialog) && ::IsWindow(s.edit->m_hWnd), "the dialog or the edit went");
    CheckDate(*s.edit);
    if (stepped) CheckText(*s.edit);
  }

  g_what = "tear-down";
  g_edit = nullptr;
  s.host.Detach();
  ::DestroyWindow(s.dialog);
  if (s.look3d) Look3dUnregister(AfxGetInstanceHandle());
  Pump();
  Check(s.edit->m_hWnd == HWND(), "the date edit still has a window");
  Check(!s.edit->Popup() && !s.edit->DropButton() && !s.edit->SpinButton(),
        "the date edit kept an attachment past its window");
  s.edit.reset();
  CWnd::DeleteTempMap();
  Check(TopLevelWindows() == windowsBefore, "a window outlived the dialog");
  Check(gdi::LiveObjectCount() == objectsBefore, "GDI objects outlived the dialog");
  date::testing::UnpinNow();
  return 0;
}
