// The date edit worked from the keyboard inside a dialog, as a user meets it:
// characters and keys at the screen, the text and the date read back.
#include <vector>

#include "tests/dateedit/dateedit_fixture.h"

namespace detest {
namespace {

class DateEditKeys : public DateEditTest {
 protected:
  // The dialog, the focus in edit 112, `text` shown with its first field selected.
  CDateEdit& Start(const char* text = "3/5/95", DialogOptions options = {}) {
    OpenDialog(options);
    ClickInto();
    Show(text);
    platform::ClearBeeps();
    return Edit();
  }
  void SelectAt(int from, int to) {
    ::SendMessage(Edit().m_hWnd, EM_SETSEL, 0, MAKELPARAM(from, to));
  }
};

TEST_F(DateEditKeys, StartsOnTodayWithTheFirstFieldSelected) {
  OpenDialog({}, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Text(i), "3/5/95") << i;
    EXPECT_FALSE(Edit(i).TextChanged()) << i;
  }
  ClickInto(0);
  robot.Key(VK_TAB);  // the dialog manager moves on to the check box, then to 113
  robot.Key(VK_TAB);
  EXPECT_EQ(::GetFocus(), Edit(1).m_hWnd);
  EXPECT_EQ(Selected(1), "3");
}

// A program may hand over a literal; the text it gets back is only for the
// form that takes a string to fill.
TEST_F(DateEditKeys, SetDateTextTakesALiteralAndAStringToFill) {
  CDateEdit* edit = OpenDialog();
  edit->SetDateText("12/25/96", TRUE);
  EXPECT_EQ(Text(), "12/25/96");
  std::string text = "03/07/95";
  edit->SetDateText(text, TRUE);
  EXPECT_EQ(text, "3/7/95");
  edit->SetDateText("", FALSE);  // an empty text without force leaves the box alone
  EXPECT_EQ(Text(), "3/7/95");
}

TEST_F(DateEditKeys, TypedDigitsAreReadBackByTheNextStep) {
  CDateEdit& edit = Start();
  robot.Type("4");
  EXPECT_EQ(Text(), "4/5/95");
  EXPECT_TRUE(edit.TextChanged());
  EXPECT_EQ(When(edit.Date()), "1995-03-05 00:00");  // not read yet
  robot.Type("+");
  EXPECT_EQ(Text(), "4/6/95");
  EXPECT_EQ(Selected(), "4");
  EXPECT_FALSE(edit.TextChanged());
  EXPECT_EQ(When(edit.Date()), "1995-04-06 00:00");
  robot.Type("-");
  robot.Type("_");
  EXPECT_EQ(Text(), "4/4/95");
  robot.Type("=");
  EXPECT_EQ(Text(), "4/5/95");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(DateEditKeys, TheSeparatorMovesFromFieldToFieldOnceTwoAreThere) {
  Start();
  robot.Type("/");
  EXPECT_EQ(Text(), "3/5/95");
  EXPECT_EQ(Selected(), "5");
  robot.Type("/");
  EXPECT_EQ(Selected(), "95");
  robot.Type("/");
  EXPECT_EQ(Selected(), "3");
  // With fewer than two it is typed.
  robot.Type("12");
  EXPECT_EQ(Text(), "12/5/95");
  SelectAt(0, -1);
  robot.Type("12/25/96");
  EXPECT_EQ(Text(), "12/25/96");
  robot.Type("/");  // the caret is in the last field: back to the first
  EXPECT_EQ(Selected(), "12");
  robot.Type("+");
  EXPECT_EQ(Text(), "12/26/96");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(DateEditKeys, StepsStopAtTheFirstAndLastDay) {
  struct Case {
    const char* shown;
    const char* typed;
    const char* after;
  };
  for (const Case& c : {Case{"12/31/37", "+", "12/31/37"}, Case{"1/1/70", "-", "1/1/70"},
                        Case{"12/30/37", "+", "12/31/37"}, Case{"1/2/70", "-", "1/1/70"}}) {
    CDateEdit& edit = Start(c.shown);
    robot.Type(c.typed);
    EXPECT_EQ(Text(), c.after) << c.shown << " " << c.typed;
    const std::string after = c.after;
    EXPECT_EQ(Selected(), after.substr(0, after.find('/')));
    EXPECT_TRUE(edit.Date().IsValid());
    CloseDialog();
  }
}

TEST_F(DateEditKeys, LetterCommands) {
  struct Case {
    const char* shown;
    char letter;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"2/10/96", 'H', "2/29/96"}, {"2/10/95", 'h', "2/28/95"},  {"2/10/95", 'M', "2/1/95"},
      {"6/10/95", 'Y', "1/1/95"},  {"6/10/95", 'r', "12/31/95"}, {"3/5/95", 'W', "3/5/95"},
      {"3/11/95", 'K', "3/11/95"}, {"3/8/95", 'k', "3/11/95"},   {"3/8/95", 'w', "3/5/95"},
      {"7/4/76", 'T', "3/5/95"},   {"7/4/76", 't', "3/5/95"},
  };
  for (const Case& c : cases) {
    CDateEdit& edit = Start(c.shown);
    robot.Type(std::string(1, c.letter));
    EXPECT_EQ(Text(), c.after) << c.shown << " " << c.letter;
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    EXPECT_EQ(Beeps(), 0);
    CloseDialog();
  }
}

TEST_F(DateEditKeys, LetterCommandsActOnTheTypedDate) {
  CDateEdit& edit = Start();
  SelectAt(0, -1);
  robot.Type("12/25/96");
  robot.Type("M");
  EXPECT_EQ(Text(), "12/1/96");
  EXPECT_FALSE(edit.TextChanged());
  robot.Type("+");
  EXPECT_EQ(Text(), "12/2/96");
}

TEST_F(DateEditKeys, OtherCharactersBeepAndChangeNothing) {
  CDateEdit& edit = Start();
  for (const char* typed : {" ", "a", "Q", "*", "\x01", "\x7f"}) {
    platform::ClearBeeps();
    robot.Type(typed);
    EXPECT_EQ(Beeps(), 1) << static_cast<int>(typed[0]);
    EXPECT_EQ(Text(), "3/5/95");
    EXPECT_FALSE(edit.TextChanged());
  }
  EXPECT_EQ(platform::Beeps().back().type, MB_ICONEXCLAMATION);
}

// Every way the text changes marks it, so the next step reads what is there.
TEST_F(DateEditKeys, EveryChangeOfTheTextIsReadBack) {
  struct Case {
    const char* name;
    void (*act)(kvtest::Robot&, HWND);
    const char* edited;
    const char* afterStep;
  };
  auto caretAt = [](HWND h, int from, int to) {
    ::SendMessage(h, EM_SETSEL, 0, MAKELPARAM(from, to));
  };
  static decltype(caretAt) sel = caretAt;
  const std::vector<Case> cases = {
      {"Delete", [](kvtest::Robot& r, HWND h) { sel(h, 3, 3), r.Key(VK_DELETE); }, "3/1/95",
       "3/2/95"},
      {"Ctrl+X", [](kvtest::Robot& r, HWND h) { sel(h, 2, 4), r.CtrlKey('X'); }, "3//95",
       "3/6/95"},  // unreadable ("95" is no day): today, then a day on
      {"Ctrl+V",
       [](kvtest::Robot& r, HWND h) { sel(h, 0, 1), r.CtrlKey('C'), sel(h, 2, 4), r.CtrlKey('V'); },
       "3/3/95", "3/4/95"},
      {"Ctrl+Z", [](kvtest::Robot& r, HWND h) { sel(h, 3, 3), r.Key(VK_DELETE), r.CtrlKey('Z'); },
       "3/15/95", "3/16/95"},
      {"WM_CLEAR", [](kvtest::Robot&, HWND h) { sel(h, 0, 2), ::SendMessage(h, WM_CLEAR, 0, 0); },
       "15/95", "3/6/95"},  // unreadable: today, then a day on
  };
  for (const Case& c : cases) {
    CDateEdit& edit = Start("3/15/95");
    c.act(robot, edit.m_hWnd);
    EXPECT_EQ(Text(), c.edited) << c.name;
    EXPECT_TRUE(edit.TextChanged()) << c.name;
    EXPECT_EQ(Beeps(), 0) << c.name;
    robot.Type("+");
    EXPECT_EQ(Text(), c.afterStep) << c.name;
    CloseDialog();
  }
}

TEST_F(DateEditKeys, CursorKeysAndCopyLeaveTheTextUnmarked) {
  CDateEdit& edit = Start();
  robot.Key(VK_END);
  robot.Key(VK_LEFT);
  robot.ShiftKey(VK_HOME);
  robot.CtrlKey('C');
  EXPECT_FALSE(edit.TextChanged());
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(DateEditKeys, ScrollMessagesStepTheDate) {
  CDateEdit& edit = Start();
  ::SendMessage(edit.m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(Text(), "3/6/95");
  ::SendMessage(edit.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
  ::SendMessage(edit.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Text(), "3/4/95");
  ::SendMessage(edit.m_hWnd, WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(Text(), "3/4/95");
}

// Across the changes of daylight saving a step is one calendar day and the
// date stays at local midnight.
TEST_F(DateEditKeys, DaylightSavingDays) {
  struct Case {
    const char* typed;
    const char* after;
  };
  for (const Case& c : {Case{"10/29/95+", "10/30/95"}, Case{"4/3/95-", "4/2/95"},
                        Case{"4/1/95++", "4/3/95"}, Case{"10/30/95--", "10/28/95"}}) {
    CDateEdit& edit = Start();
    SelectAt(0, -1);
    robot.Type(c.typed);
    EXPECT_EQ(Text(), c.after) << c.typed;
    EXPECT_EQ(edit.Date().Format("%H:%M"), "00:00") << c.typed;
    CloseDialog();
  }
}

// The commands never leave 1970-01-01 .. 2037-12-31, east or west of UTC.
TEST_F(DateEditKeys, CommandsStopAtTheEdgesInEveryZone) {
  struct Case {
    const char* shown;
    const char* typed;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"1/1/70", "W", "1/1/70"},      {"1/2/70", "w", "1/1/70"},      {"1/3/70", "W", "1/1/70"},
      {"1/4/70", "W", "1/4/70"},      {"12/27/37", "K", "12/31/37"},  {"12/31/37", "k", "12/31/37"},
      {"12/28/37", "KH", "12/31/37"}, {"12/28/37", "KR", "12/31/37"}, {"1/3/70", "WMY-", "1/1/70"},
  };
  for (const char* tz : {static_cast<const char*>(nullptr), "UTC0", "JST-9", "NZS-12", "HST10"}) {
    for (const Case& c : cases) {
      DialogOptions options;
      options.tz = tz;
      CDateEdit& edit = Start(c.shown, options);
      robot.Type(c.typed);
      const std::string where = std::string(tz ? tz : "default") + " " + c.shown + " " + c.typed;
      EXPECT_EQ(Text(), c.after) << where;
      ASSERT_TRUE(edit.Date().IsValid()) << where;
      EXPECT_EQ(FormatDateText(edit.Date(), edit.Format()), c.after) << where;
      CloseDialog();
    }
  }
}

TEST_F(DateEditKeys, OtherShortDateForms) {
  struct Case {
    const char* ini;
    const char* shown;  // today, 5 March 1995
    const char* typed;
    const char* after;
  };
  const std::vector<Case> cases = {
      // Day, month, year with '.', leading zeros, four-digit year.
      {"[Intl]\nsShortDate=dd.MM.yyyy\nsDate=.\n", "05.03.1995", ".+", "06.03.1995"},
      {"[Intl]\nsShortDate=dd.MM.yyyy\nsDate=.\n", "05.03.1995", "..", "05.03.1995"},
      {"[Intl]\nsShortDate=d.M.yy\nsDate=.\n", "5.3.95", "31.12.99+", "1.1.00"},
      // Year, month, day with '-': the separator is the previous-day command.
      {"[Intl]\nsShortDate=yyyy-MM-dd\nsDate=-\n", "1995-03-05", "-", "1995-03-04"},
      {"[Intl]\nsShortDate=yy-MM-dd\nsDate=-\n", "95-03-05", "=", "95-03-06"},
      // Month first with leading zeros.
      {"[Intl]\nsShortDate=MM/dd/yy\nsDate=/\n", "03/05/95", "/+", "03/06/95"},
  };
  for (const Case& c : cases) {
    DialogOptions options;
    options.winIni = c.ini;
    OpenDialog(options);
    ClickInto();
    std::string empty;
    Edit().SetDateText(empty, TRUE);
    EXPECT_EQ(Text(), c.shown) << c.ini;
    if (std::string(c.typed).find_first_of("0123456789") != std::string::npos) SelectAt(0, -1);
    robot.Type(c.typed);
    EXPECT_EQ(Text(), c.after) << c.ini << " " << c.typed;
    EXPECT_EQ(Beeps(), 0) << c.ini;
    CloseDialog();
  }
}

TEST_F(DateEditKeys, SetDateTextAndGetDate) {
  CDateEdit& edit = Start();
  std::string text = "12/25/96";
  edit.SetDateText(text, FALSE);
  EXPECT_EQ(text, "12/25/96");
  EXPECT_EQ(Text(), "12/25/96");
  // Empty without force: the window keeps its text, the date becomes today.
  text.clear();
  edit.SetDateText(text, FALSE);
  EXPECT_EQ(text, "12/25/96");
  EXPECT_EQ(When(edit.Date()), "1995-03-05 12:00");
  // Unreadable text gives today; GetDate reads whatever the window holds.
  text = "2/30/95";
  edit.SetDateText(text, TRUE);
  EXPECT_EQ(text, "3/5/95");
  ::SetWindowText(edit.m_hWnd, "7/4/76");
  EXPECT_EQ(When(edit.GetDate()), "1976-07-04 00:00");
  EXPECT_EQ(Selected(), "7");
}

// Picture: the focused date edit with its month selected, in the 3-D dialog.
TEST_F(DateEditKeys, LooksLikeASunkenBoxWithTheFieldHighlighted) {
  CDateEdit& edit = Start("12/25/96");
  CRect box;
  edit.GetWindowRect(&box);
  robot.Screenshot("dateedit-focused", box);
  const CRect month(box.left + 2, box.top + 2, box.left + 14, box.bottom - 2);
  EXPECT_GT(kvtest::CountColor(month, ::GetSysColor(COLOR_HIGHLIGHT)), 20);
  EXPECT_GT(kvtest::CountColor(box, ::GetSysColor(COLOR_WINDOWTEXT)), 20);  // the digits
}

}  // namespace
}  // namespace detest
