// The date edit as a form needs it, switched on by the program: the wide
// range with its two-digit window, limits, an optional date, and checked
// input that never replaces a typed date with another one.
#include <functional>
#include <string>
#include <vector>

#include "date/day.h"
#include "platform/controls/msgbox.h"
#include "tests/dateedit/dateedit_fixture.h"
#include "tests/fixtures/day_text.h"
#include "tests/fixtures/step_host.h"

namespace detest {
namespace {

using date::Day;
using kvtest::Robot;

using kvtest::DayText;

// What the dialog hears of the date edit's checked input.
struct Told {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<UINT> codes;
  // What the dialog does when it is told, if anything.
  static inline std::function<void()> react;
  static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == 112 && HIWORD(wp) >= DEN_NOTADATE &&
        HIWORD(wp) <= DEN_OUTSIDELIMITS) {
      codes.push_back(HIWORD(wp));
      if (react) react();
    }
    return ::CallWindowProc(previous, h, msg, wp, lp);
  }
  static void Install(HWND dialog) {
    codes.clear();
    react = nullptr;
    previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

class CheckedEdit : public DateEditTest {
 public:
  kvtest::Robot& R() { return robot; }
  CDateEdit& E() { return Edit(); }
  HWND Dialog() const { return dialog_; }
  using DateEditTest::Retype;

 protected:
  CDateEdit* Open(std::function<void(CDateEdit&)> setup, const char* winIni = nullptr) {
    CDateEdit* edit = OpenDialog(DialogOptions{.winIni = winIni});
    setup(*edit);
    Told::Install(dialog_);
    robot.Pump();
    platform::ClearBeeps();
    return edit;
  }
};

// Each reason a typed text is refused: the text stays, one beep, the field
// at fault selected, the dialog told; a step does not happen.
TEST_F(CheckedEdit, ATextThatIsNoDateIsKeptAndTheOwnerToldWhy) {
  struct Case {
    const char* what;
    const char* typed;
    UINT code;
    const char* selected;
  };
  const Case cases[] = {
      {"letters are not typed, so a lone month", "12", DEN_NOTADATE, ""},
      {"a month of 13", "13/5/95", DEN_NOTADATE, "13"},
      {"a day the month lacks", "2/30/27", DEN_NOSUCHDAY, "30"},
      {"day 0", "2/0/27", DEN_NOSUCHDAY, "0"},
      {"before the first allowed day", "3/4/95", DEN_OUTSIDELIMITS, "4"},
      {"after the last allowed year", "3/4/99", DEN_OUTSIDELIMITS, "99"},
      {"a missing year", "3/7/", DEN_NOTADATE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = Open([](CDateEdit& e) {
      e.SetLimits({Day::FromCivil(1995, 3, 5), Day::FromCivil(1997, 3, 5)});
    });
    Retype(c.typed);
    robot.Type("+");
    EXPECT_EQ(Text(), c.typed);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Told::codes, std::vector<UINT>{c.code});
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(DayText(edit->CurrentDay()), "1995-03-05");
    // Leaving the edit brings the last date back; the dialog was told once.
    robot.Key(VK_TAB);
    EXPECT_EQ(Text(), "3/5/95");
    EXPECT_EQ(Told::codes.size(), 1u);
    EXPECT_EQ(DayText(edit->GetDay()), "1995-03-05");
    CloseDialog();
  }
}

// Typed and left without a step: the dialog is told as the focus goes.
TEST_F(CheckedEdit, FocusLossRestoresTheLastDateAndTellsTheOwner) {
  CDateEdit* edit = Open([](CDateEdit& e) { e.SetCheckedInput(true); });
  Retype("2/30/95");
  robot.Key(VK_TAB);
  EXPECT_EQ(Text(), "3/5/95");
  EXPECT_EQ(Told::codes, std::vector<UINT>{DEN_NOSUCHDAY});
  EXPECT_EQ(edit->LastRejection(), DateTextError::NoSuchDay);
  // A good text is taken as the focus goes, silently.
  Retype("6/15/96");
  robot.Key(VK_TAB);
  EXPECT_EQ(Text(), "6/15/96");
  EXPECT_EQ(Told::codes.size(), 1u);
  EXPECT_EQ(DayText(edit->CurrentDay()), "1996-06-15");
}

// What a dialog does when it is told: it asks the edit for its day, shows
// a message box, or moves the focus on. The edit tells it once and beeps
// once; the text waits for mending while a box is up, and gives way to the
// last date once the focus has gone for good.
TEST_F(CheckedEdit, TheOwnerMayAskShowABoxOrMoveOnWhenItIsTold) {
  struct Case {
    const char* what;
    std::function<void(CheckedEdit&)> react;
    const char* text;      // after the "+"
    const char* selected;  // in the edit
    bool focused;
  };
  const Case cases[] = {
      {"asks for the day", [](auto& t) { t.E().GetDay(); }, "2/30/95", "30", true},
      {"asks for the date", [](auto& t) { t.E().GetDate(); }, "2/30/95", "30", true},
      {"shows a message box",
       [](auto& t) {
         platform::testkit::StepHost feed;
         feed.Key(VK_RETURN);
         ::MessageBox(t.Dialog(), "No such day.", "Form", MB_OK);
       },
       "2/30/95", "30", true},
      {"moves the focus on", [](auto& t) { ::SetFocus(::GetDlgItem(t.Dialog(), 1012)); }, "3/5/95",
       "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open([](CDateEdit& e) { e.SetCheckedInput(true); });
    Told::react = [&] { c.react(*this); };
    Retype("2/30/95");
    robot.Type("+");
    EXPECT_EQ(Told::codes, std::vector<UINT>{DEN_NOSUCHDAY});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(::GetFocus() == E().m_hWnd, c.focused);
    EXPECT_EQ(DayText(E().CurrentDay()), "1995-03-05");
    Told::react = nullptr;
    CloseDialog();
  }
}

// One press of the spin button, held, and one turn of the wheel over a text
// that is no date: one beep and one word to the dialog, not one per repeat
// or notch.
TEST_F(CheckedEdit, OnePressOrTurnOverARefusedTextBeepsOnce) {
  using Act = std::function<void(CheckedEdit&)>;
  struct Case {
    const char* what;
    Act act;
  };
  const Case cases[] = {
      {"the spin button held",
       [](auto& t) {
         const POINT up = Robot::ClientToScreenPt(t.E().SpinButton()->m_hWnd, POINT{3, 3});
         t.R().Press(up);
         t.R().Wait(1500);
         t.R().Release(up);
       }},
      {"three notches in one turn",
       [](auto& t) {
         t.R().MoveTo(Robot::CenterOf(t.E().m_hWnd));
         platform::input::Wheel(3 * WHEEL_DELTA);
         t.R().Pump();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open([](CDateEdit& e) {
      e.SetWideRange(true);
      e.AttachSpinButton();
    });
    Retype("2/30/27");
    c.act(*this);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Told::codes, std::vector<UINT>{DEN_NOSUCHDAY});
    EXPECT_EQ(Text(), "2/30/27");
    CloseDialog();
  }
}

// Steps, letters, the spin button, the wheel and the drop-down stay within
// the limits.
TEST_F(CheckedEdit, EveryWayOfMovingTheDateStaysWithinTheLimits) {
  using Act = std::function<void(CheckedEdit&)>;
  struct Case {
    const char* what;
    const char* start;
    Act act;
    const char* day;
  };
  const Case cases[] = {
      {"+ on the last day", "4/10/95", [](auto& t) { t.R().Type("+"); }, "1995-04-10"},
      {"- on the first day", "3/5/95", [](auto& t) { t.R().Type("-"); }, "1995-03-05"},
      {"M", "3/20/95", [](auto& t) { t.R().Type("m"); }, "1995-03-05"},
      {"R", "3/20/95", [](auto& t) { t.R().Type("r"); }, "1995-04-10"},
      {"K", "4/9/95", [](auto& t) { t.R().Type("k"); }, "1995-04-10"},
      {"the spin button's upper half", "4/10/95",
       [](auto& t) {
         t.R().Click(Robot::ClientToScreenPt(t.E().SpinButton()->m_hWnd, POINT{3, 3}));
       },
       "1995-04-10"},
      {"the wheel back", "3/6/95", [](auto& t) { t.R().Wheel(Robot::CenterOf(t.E().m_hWnd), -3); },
       "1995-03-05"},
      {"the drop-down's Page Down", "3/20/95",
       [](auto& t) {
         t.R().Key(VK_F4);
         t.R().Key(VK_NEXT);
         t.R().Key(VK_NEXT);
         t.R().Key(VK_ESCAPE);
       },
       "1995-04-10"},
      {"the drop-down's Home", "3/20/95",
       [](auto& t) {
         t.R().Key(VK_F4);
         t.R().Key(VK_HOME);
         t.R().Key(VK_RETURN);
       },
       "1995-03-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = Open([](CDateEdit& e) {
      e.SetLimits({Day::FromCivil(1995, 3, 5), Day::FromCivil(1995, 4, 10)});
      e.AttachDropButton();
      e.AttachSpinButton();
    });
    Show(c.start);
    ClickInto();
    c.act(*this);
    EXPECT_EQ(DayText(edit->CurrentDay()), c.day);
    if (edit->Popup()) {
      const date::DayRange allowed = edit->Popup()->AllowedDays();
      EXPECT_EQ(DayText(allowed.first), "1995-03-05");
      EXPECT_EQ(DayText(allowed.last), "1995-04-10");
    }
    CloseDialog();
  }
}

// Years 1 to 9999, two-digit years through the window.
TEST_F(CheckedEdit, TheWideRangeReadsEveryYearAndTwoDigitsThroughTheWindow) {
  struct Case {
    const char* winIni;
    int window;  // 0: as loaded
    const char* typed;
    const char* day;
    const char* shown;
  };
  const char* fourDigits = "[Intl]\nsShortDate=dd/MM/yyyy\n";
  const char* windowKey = "[Intl]\niYearWindow=1930\n";
  const char* yearFirst = "[Intl]\nsShortDate=yyyy.MM.dd\nsDate=.\n";
  const char* dayFirst = "[Intl]\nsShortDate=d.M.yyyy\nsDate=.\n";
  const char* shortYearFirst = "[Intl]\nsShortDate=yy/MM/dd\n";
  const Case cases[] = {
      {nullptr, 0, "6/15/50", "1950-06-15", "6/15/50"},
      {nullptr, 0, "6/15/49", "2049-06-15", "6/15/49"},
      {nullptr, 0, "6/15/1950", "1950-06-15", "6/15/50"},
      {nullptr, 0, "6/15/2050", "2050-06-15", "6/15/2050"},
      {nullptr, 0, "6/15/1850", "1850-06-15", "6/15/1850"},
      {nullptr, 0, "1/1/1", "2001-01-01", "1/1/01"},
      {nullptr, 0, "1/1/0001", "0001-01-01", "1/1/0001"},
      {nullptr, 0, "12/31/9999", "9999-12-31", "12/31/9999"},
      {nullptr, 0, "2/29/1900", "1995-03-05", "2/29/1900"},  // not a leap year: refused
      {nullptr, 2000, "6/15/99", "2099-06-15", "6/15/99"},
      {windowKey, 0, "6/15/29", "2029-06-15", "6/15/29"},
      {windowKey, 0, "6/15/30", "1930-06-15", "6/15/30"},
      {fourDigits, 0, "15/06/0999", "0999-06-15", "15/06/0999"},
      {fourDigits, 0, "15/06/2040", "2040-06-15", "15/06/2040"},
      {fourDigits, 0, "31/12/9999", "9999-12-31", "31/12/9999"},
      {yearFirst, 0, "0999.6.15", "0999-06-15", "0999.06.15"},
      {yearFirst, 0, "2040.06.15", "2040-06-15", "2040.06.15"},
      {dayFirst, 0, "15.6.0999", "0999-06-15", "15.6.0999"},
      {dayFirst, 0, "15.06.2040", "2040-06-15", "15.6.2040"},
      {shortYearFirst, 0, "0999/6/15", "0999-06-15", "0999/06/15"},
      {shortYearFirst, 0, "2040/06/15", "2040-06-15", "40/06/15"},
      {shortYearFirst, 0, "1949/06/15", "1949-06-15", "1949/06/15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.winIni ? " with " + std::string(c.winIni) : ""));
    CDateEdit* edit = Open(
        [&](CDateEdit& e) {
          e.SetWideRange(true);
          if (c.window) e.SetYearWindow(c.window);
        },
        c.winIni);
    Retype(c.typed);
    EXPECT_EQ(DayText(edit->GetDay()), c.day);
    EXPECT_EQ(Text(), c.shown);
    CloseDialog();
  }
}

// Where the form's separator is also a step's key, checked input types it
// as the separator, so every date can be typed; "_" still steps back.
TEST_F(CheckedEdit, TheFormsSeparatorIsTypedWhereItIsAlsoAStepKey) {
  struct Case {
    const char* winIni;
    const char* typed;
    const char* day;
    const char* shown;
  };
  const char* dutch = "[Intl]\nsShortDate=d-M-yyyy\nsDate=-\n";
  const char* iso = "[Intl]\nsShortDate=yyyy-MM-dd\nsDate=-\n";
  const Case cases[] = {
      {dutch, "15-6-2040", "2040-06-15", "15-6-2040"},
      {dutch, "1-1-0001", "0001-01-01", "1-1-0001"},
      {dutch, "15-6-2040_", "2040-06-14", "14-6-2040"},
      {iso, "2040-06-15", "2040-06-15", "2040-06-15"},
      {iso, "0999-12-31+", "1000-01-01", "1000-01-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with " + c.winIni);
    CDateEdit* edit = Open([](CDateEdit& e) { e.SetWideRange(true); }, c.winIni);
    Retype(c.typed);
    robot.Key(VK_TAB);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(DayText(edit->GetDay()), c.day);
    EXPECT_EQ(Text(), c.shown);
    CloseDialog();
  }
}

// The drop-down of an optional edit without a date: turning its months
// (arrows, wheel, Page Up and Down) chooses nothing, within the limits; a
// pick does.
TEST_F(CheckedEdit, BrowsingTheDropDownOfNoDateChoosesNothing) {
  using Act = std::function<void(CheckedEdit&, CCalendarCtrl&)>;
  auto arrow = [](CheckedEdit& t, CCalendarCtrl& cal, bool next) {
    t.R().Click(Robot::ClientToScreenPt(cal.m_hWnd, cal.ArrowRect(next).CenterPoint()));
  };
  struct Case {
    const char* what;
    Act act;
    const char* shown;
  };
  const Case cases[] = {
      {"the next arrow", [&](auto& t, auto& cal) { arrow(t, cal, true); }, "1995-04"},
      {"the next arrow twice",
       [&](auto& t, auto& cal) { arrow(t, cal, true), arrow(t, cal, true); }, "1995-05"},
      {"the previous arrow at the first month", [&](auto& t, auto& cal) { arrow(t, cal, false); },
       "1995-03"},
      {"the wheel towards",
       [](auto& t, auto& cal) { t.R().Wheel(Robot::CenterOf(cal.m_hWnd), -1); }, "1995-04"},
      {"Page Down thrice, past the last month",
       [](auto& t, auto&) {
         for (int i = 0; i < 3; ++i) t.R().Key(VK_NEXT);
       },
       "1995-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = Open([](CDateEdit& e) {
      e.SetOptional(true);
      e.SetLimits({Day::FromCivil(1995, 3, 1), Day::FromCivil(1995, 5, 31)});
      e.AttachDropButton();
      e.SetDay(std::nullopt);
    });
    ClickInto();
    robot.Key(VK_F4);
    CCalendarCtrl& cal = *edit->Popup();
    c.act(*this, cal);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%04d-%02d", cal.ShownYear(), cal.ShownMonth());
    EXPECT_EQ(shown, std::string(c.shown));
    EXPECT_FALSE(cal.SelectedDay());
    EXPECT_TRUE(::IsWindowVisible(cal.m_hWnd));
    EXPECT_EQ(Text(), "");
    // The first cell of the month's second row is always of the month.
    robot.Click(Robot::ClientToScreenPt(cal.m_hWnd, cal.CellRect(7).CenterPoint()));
    EXPECT_EQ(DayText(edit->GetDay()).substr(0, 7), c.shown);
    CloseDialog();
  }
}

// The ends of the wide range hold against the steps and letters.
TEST_F(CheckedEdit, TheWideRangeEndsHold) {
  CDateEdit* edit = Open([](CDateEdit& e) { e.SetWideRange(true); });
  edit->SetDay(Day::FromCivil(1, 1, 1));
  ClickInto();
  robot.Type("-w");
  EXPECT_EQ(DayText(edit->CurrentDay()), "0001-01-01");
  EXPECT_FALSE(edit->GetDate().IsValid());  // no stamp for that day
  edit->SetDay(Day::FromCivil(9999, 12, 30));
  robot.Type("++k");
  EXPECT_EQ(DayText(edit->CurrentDay()), "9999-12-31");
  EXPECT_EQ(Text(), "12/31/9999");
  edit->SetDay(Day::FromCivil(2037, 12, 31));
  robot.Type("+");
  EXPECT_EQ(Text(), "1/1/38");
  EXPECT_EQ(edit->Date(), DateStamp::FromLocal(2038, 1, 1, 0, 0, 0));
}

// An optional date: cleared, and set again by typing, stepping, picking.
TEST_F(CheckedEdit, AnOptionalDateIsClearedAndSetAgain) {
  CDateEdit* edit = Open([](CDateEdit& e) {
    e.SetOptional(true);
    e.AttachDropButton();
  });
  using Act = std::function<void(CheckedEdit&)>;
  struct Case {
    const char* what;
    Act clear;
    Act set;
    const char* day;
  };
  const Case cases[] = {
      {"Delete, then typing", [](auto& t) { t.Retype(""); },
       [](auto& t) { t.R().Type("7/4/96"), t.R().Key(VK_TAB); }, "1996-07-04"},
      {"Backspace, then a step from today",
       [](auto& t) {
         t.R().Click(Robot::CenterOf(t.E().m_hWnd));
         t.R().Key(VK_HOME);
         t.R().ShiftKey(VK_END);
         t.R().Type("\b");
       },
       [](auto& t) { t.R().Type("+"); }, "1995-03-05"},
      {"Delete, then a pick", [](auto& t) { t.Retype(""); },
       [](auto& t) {
         t.R().Key(VK_F4);
         CCalendarCtrl* cal = t.E().Popup();
         // March 1995 begins on a Wednesday: the 15th is cell 17.
         t.R().Click(Robot::ClientToScreenPt(cal->m_hWnd, cal->CellRect(17).CenterPoint()));
       },
       "1995-03-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.clear(*this);
    robot.Key(VK_TAB);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(edit->GetDay());
    EXPECT_FALSE(edit->GetDate().IsValid());
    EXPECT_EQ(Told::codes.size(), 0u);
    if (std::string(c.what).find("pick") != std::string::npos) {
      // The drop-down opens on today's month with nothing chosen.
      ClickInto();
      robot.Key(VK_F4);
      ASSERT_NE(edit->Popup(), nullptr);
      EXPECT_FALSE(edit->Popup()->SelectedDay());
      EXPECT_EQ(edit->Popup()->ShownMonth(), 3);
      robot.Key(VK_ESCAPE);
      EXPECT_FALSE(edit->GetDay());
    }
    ClickInto();
    c.set(*this);
    EXPECT_EQ(DayText(edit->GetDay()), c.day);
  }
}

}  // namespace
}  // namespace detest
