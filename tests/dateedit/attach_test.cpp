// The date edit's attachments as a user meets them in the dialog: the
// drop-down button and the spin button beside the box, the drop-down
// calendar opened, placed and closed, and every way the windows go.
#include <string>
#include <vector>

#include "tests/dateedit/dateedit_fixture.h"
#include "tests/fixtures/spy.h"

namespace detest {
namespace {

using kvtest::ClientPixel;
using kvtest::ColorName;
using kvtest::Robot;
using kvtest::ScreenPixel;

using DateEditAttach = DateEditTest;
using DateEditSpin = DateEditTest;

const char* LookName(bool look3d) {
  return look3d ? "3-D look" : "plain look";
}

// "x,y wxh" of a window in the client coordinates of `dialog`.
std::string Geometry(HWND dialog, HWND h) {
  // The window rectangle comes in screen coordinates, so only the corner is converted to the
  // dialog's. Width and height are differences of edges and need no conversion. A box moved to
  // (10, 10) at 100 x 20 reads "10,10 100x20" wherever the dialog stands.
  RECT r;
  ::GetWindowRect(h, &r);
  POINT p{r.left, r.top};
  ::ScreenToClient(dialog, &p);
  return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(r.right - r.left) +
         "x" + std::to_string(r.bottom - r.top);
}

// "x,y" of a window's top left corner on the screen.
std::string ScreenCorner(HWND h) {
  RECT r;
  ::GetWindowRect(h, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top);
}

// A client rectangle starts at (0, 0), so right and bottom are themselves the width and height. A
// 20 x 20 window with a one-pixel border reads "18x18".
std::string ClientSize(HWND h) {
  RECT r;
  ::GetClientRect(h, &r);
  return std::to_string(r.right) + "x" + std::to_string(r.bottom);
}

// Every window there is, top-level or child, the platform's helpers included.
int LiveWindows() {
  // The tests compare two counts, taken before and after, and attach no meaning to the absolute
  // number. The lambdas capture nothing, because they must convert to plain callback pointers; the
  // counter travels through the LPARAM instead.
  int n = 0;
  ::EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        int* count = reinterpret_cast<int*>(lp);
        ++*count;
        ::EnumChildWindows(
            h,
            [](HWND, LPARAM inner) -> BOOL {
              // EnumChildWindows walks grandchildren and deeper windows by itself. This callback
              // therefore only counts; a nested enumeration here would count the deeper windows
              // more than once.
              ++*reinterpret_cast<int*>(inner);
              return TRUE;
            },
            lp);
        // Returning FALSE would end the enumeration at this window and leave the count short.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

// The centre of a day cell of the calendar, on the screen.
POINT CellPoint(CCalendarCtrl* cal, int cell) {
  // CellRect is in the calendar's client coordinates, while the robot's mouse works in screen
  // coordinates.
  return Robot::ClientToScreenPt(cal->m_hWnd, cal->CellRect(cell).CenterPoint());
}

// The local day of a stamp: the calendar's days start an hour or two after
// midnight, so only the day is compared.
std::string DayOf(DateStamp d) {
  // An invalid stamp becomes a word that matches no expected day, so a failed comparison shows
  // what happened.
  return d.IsValid() ? d.Format("%Y-%m-%d") : "invalid";
}

std::string Picked(CCalendarCtrl* cal) {
  return DayOf(cal->SelectedDate());
}

// The dialog destroys itself when edit 112 reports a change, while armed:
// a subclass over whatever procedure the dialog has.
struct DestroyOnChange {
  // There is one saved procedure for the whole struct, so it serves one dialog at a time. Each new
  // dialog needs its own Install, or Proc would forward to the procedure of an earlier dialog.
  static inline WNDPROC previous = nullptr;
  static inline bool armed = false;
  static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (armed && msg == WM_COMMAND && LOWORD(wp) == 112 && HIWORD(wp) == EN_CHANGE) {
      // Disarmed before the destruction, so that a change reported while the windows go down
      // cannot enter DestroyWindow a second time. The test also reads this flag afterwards as the
      // proof that a change was reported.
      armed = false;
      ::DestroyWindow(h);
      // The message stops here: its window no longer exists, so there is nothing left for the
      // previous procedure to handle.
      return 0;
    }
    return ::CallWindowProc(previous, h, msg, wp, lp);
  }
  static void Install(HWND dialog) {
    // Installed disarmed, so that opening the calendar or setting the text in preparation passes
    // through untouched. The test arms it just before the action it is about.
    armed = false;
    previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

// A box of 100 x 20 at (10, 10) of the dialog: numbers easy to check by hand.
void PlaceBox(CDateEdit* edit) {
  ::MoveWindow(edit->m_hWnd, 10, 10, 100, 20, TRUE);
}

// ---- The buttons beside the box --------------------------------------------------------------

TEST_F(DateEditAttach, DropButtonTakesItsRoomAtTheRightEndAndGivesItBack) {
  // The button is as wide as a vertical scroll bar, and the geometry below is worked out for 17
  // pixels. On a system with another width this stops the test before the numbers mislead.
  ASSERT_EQ(::GetSystemMetrics(SM_CXVSCROLL), 17);
  for (const bool look3d : {true, false}) {
    SCOPED_TRACE(LookName(look3d));
    CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look3d});
    PlaceBox(edit);
    edit->AttachDropButton();
    robot.Pump();
    ASSERT_NE(edit->DropButton(), nullptr);
    const HWND button = edit->DropButton()->m_hWnd;
    // The box spans x 10 to 110. The button takes the last 17 pixels, so it starts at 93, and a
    // gap of 5 stays free: 100 - 17 - 5 = 78 for the box, which now ends at 88.
    EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 78x20");
    EXPECT_EQ(Geometry(dialog_, button), "93,10 17x20");
    EXPECT_EQ(::GetParent(button), dialog_);
    EXPECT_EQ(::GetDlgCtrlID(button), 0);
    // Visibility is masked out of the style and checked on the next line by itself.
    EXPECT_EQ(::GetWindowLong(button, GWL_STYLE) & ~WS_VISIBLE, WS_CHILD | WS_CLIPSIBLINGS);
    EXPECT_TRUE(::IsWindowVisible(button));
    // On the screen: the button's black frame and lit edge where it stands,
    // and the dialog's own background in the gap the box left.
    const POINT at = Robot::ClientToScreenPt(dialog_, POINT{93, 10});
    EXPECT_EQ(ColorName(ScreenPixel(at)), ColorName(::GetSysColor(COLOR_BTNTEXT)));
    EXPECT_EQ(ColorName(ScreenPixel(at.x + 1, at.y + 1)),
              ColorName(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The point (5, 5) lies outside the box, which starts at (10, 10), so it gives the plain
    // dialog background. The loop compares it with columns 88 to 92, the whole gap, at the middle
    // height of the box. A box not repainted after shrinking would leave its old pixels there.
    const COLORREF background = ClientPixel(dialog_, 5, 5);
    for (int x = 88; x <= 92; ++x)
      EXPECT_EQ(ColorName(ClientPixel(dialog_, x, 20)), ColorName(background)) << "x " << x;

    edit->DetachDropButton();
    robot.Pump();
    EXPECT_EQ(edit->DropButton(), nullptr);
    // The handle was saved earlier because the edit no longer gives out the button. Forgetting the
    // button is not enough: its window has to be destroyed too.
    EXPECT_FALSE(::IsWindow(button));
    EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 100x20");
    CloseDialog();
  }
}

TEST_F(DateEditAttach, SpinButtonIsASquareAsHighAsTheBox) {
  for (const bool look3d : {true, false}) {
    SCOPED_TRACE(LookName(look3d));
    CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look3d});
    PlaceBox(edit);
    edit->AttachSpinButton();
    robot.Pump();
    ASSERT_NE(edit->SpinButton(), nullptr);
    const HWND spin = edit->SpinButton()->m_hWnd;
    // The button's width follows the box's height of 20, and the same gap of 5 applies: 100 - 20 -
    // 5 = 75. The button starts at 110 - 20 = 90.
    EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 75x20");
    EXPECT_EQ(Geometry(dialog_, spin), "90,10 20x20");
    EXPECT_EQ(ClientSize(spin), "18x18");
    EXPECT_EQ(::GetParent(spin), dialog_);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(spin, GWL_STYLE)),
              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | SPINS_VERTICAL | SPINS_SQUARE);
    // Raised: the upper half's lit top edge inside the border.
    EXPECT_EQ(ColorName(ClientPixel(spin, 1, 0)), ColorName(::GetSysColor(COLOR_BTNHIGHLIGHT)));

    edit->DetachSpinButton();
    robot.Pump();
    EXPECT_EQ(edit->SpinButton(), nullptr);
    EXPECT_FALSE(::IsWindow(spin));
    EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 100x20");
    CloseDialog();
  }
}

// The second button stands between the box and the first; each detach gives
// back the room its button took.
TEST_F(DateEditAttach, BothButtonsStackFromTheRightEnd) {
  // One call on the edit and the geometry expected after it. The member pointer lets a table of
  // steps drive the attaching and detaching in different orders.
  struct Step {
    const char* what;
    void (CDateEdit::*call)();
    const char* box;
    const char* drop;  // null: no drop button
    const char* spin;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The drop button costs the box 17 + 5 = 22 pixels and the spin button 20 + 5 = 25, so both
  // together leave 100 - 22 - 25 = 53. The second button stands behind the narrowed box: 10 + 53 +
  // 5 = 68. In the last case the drop button goes first; the box gets its 22 pixels back, while
  // the spin button keeps its place at 68.
  const Case cases[] = {
      {"drop, spin, detached in reverse",
       {{"attach drop", &CDateEdit::AttachDropButton, "10,10 78x20", "93,10 17x20", nullptr},
        {"attach spin", &CDateEdit::AttachSpinButton, "10,10 53x20", "93,10 17x20", "68,10 20x20"},
        {"detach spin", &CDateEdit::DetachSpinButton, "10,10 78x20", "93,10 17x20", nullptr},
        {"detach drop", &CDateEdit::DetachDropButton, "10,10 100x20", nullptr, nullptr}}},
      {"spin, drop, detached in reverse",
       {{"attach spin", &CDateEdit::AttachSpinButton, "10,10 75x20", nullptr, "90,10 20x20"},
        {"attach drop", &CDateEdit::AttachDropButton, "10,10 53x20", "68,10 17x20", "90,10 20x20"},
        {"detach drop", &CDateEdit::DetachDropButton, "10,10 75x20", nullptr, "90,10 20x20"},
        {"detach spin", &CDateEdit::DetachSpinButton, "10,10 100x20", nullptr, nullptr}}},
      {"drop, spin, detached in the same order",
       {{"attach drop", &CDateEdit::AttachDropButton, "10,10 78x20", "93,10 17x20", nullptr},
        {"attach spin", &CDateEdit::AttachSpinButton, "10,10 53x20", "93,10 17x20", "68,10 20x20"},
        {"detach drop", &CDateEdit::DetachDropButton, "10,10 75x20", nullptr, "68,10 20x20"},
        {"detach spin", &CDateEdit::DetachSpinButton, "10,10 100x20", nullptr, nullptr}}},
  };
  for (const bool look3d : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + LookName(look3d));
      // A fresh dialog for each case, so that the steps start from a box of full width with no
      // button attached.
      CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look3d});
      PlaceBox(edit);
      for (const Step& s : c.steps) {
        (edit->*s.call)();
        robot.Pump();
        EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), s.box) << s.what;
        // Presence is asserted before the geometry is read, because the checks below go through
        // the button pointers.
        ASSERT_EQ(edit->DropButton() != nullptr, s.drop != nullptr) << s.what;
        ASSERT_EQ(edit->SpinButton() != nullptr, s.spin != nullptr) << s.what;
        if (s.drop) {
          EXPECT_EQ(Geometry(dialog_, edit->DropButton()->m_hWnd), s.drop) << s.what;
        }
        if (s.spin) {
          EXPECT_EQ(Geometry(dialog_, edit->SpinButton()->m_hWnd), s.spin) << s.what;
        }
      }
      CloseDialog();
    }
  }
}

TEST_F(DateEditAttach, AttachingTwiceAttachesOnceAndDetachingNothingChangesNothing) {
  CDateEdit* edit = OpenDialog();
  PlaceBox(edit);
  // Counted with the dialog open and no button attached. After four attach calls the count may be
  // up by two, one window for each kind of button, and after the detaches it must be back here.
  const int before = LiveWindows();
  edit->DetachDropButton();
  edit->DetachSpinButton();
  // Detaching with nothing attached must not widen the box. Giving back room that was never taken
  // would show here as more than 100.
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 100x20");

  edit->AttachDropButton();
  const HWND drop = edit->DropButton()->m_hWnd;
  edit->AttachDropButton();
  edit->AttachSpinButton();
  const HWND spin = edit->SpinButton()->m_hWnd;
  edit->AttachSpinButton();
  robot.Pump();
  // The same handles as before the repeated calls: the second attach keeps the existing button and
  // does not replace it with an equal one.
  EXPECT_EQ(edit->DropButton()->m_hWnd, drop);
  EXPECT_EQ(edit->SpinButton()->m_hWnd, spin);
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 53x20");
  EXPECT_EQ(LiveWindows(), before + 2);

  edit->DetachSpinButton();
  edit->DetachSpinButton();
  edit->DetachDropButton();
  edit->DetachDropButton();
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 100x20");
  EXPECT_EQ(LiveWindows(), before);
}

// A button whose window went behind the edit's back still gives its room
// back on detaching, and attaching again makes a new one that works.
TEST_F(DateEditAttach, ButtonDestroyedBehindTheBackIsForgottenOnDetach) {
  CDateEdit* edit = OpenDialog();
  PlaceBox(edit);
  edit->AttachDropButton();
  edit->AttachSpinButton();
  ::DestroyWindow(edit->SpinButton()->m_hWnd);
  ::DestroyWindow(edit->DropButton()->m_hWnd);
  robot.Pump();
  // Destroying the button windows directly leaves the box as narrow as before. The room comes back
  // on the detach calls, 25 pixels for the spin button and then 22 for the drop button.
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 53x20");
  edit->DetachSpinButton();
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 78x20");
  edit->DetachDropButton();
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 100x20");

  edit->AttachDropButton();
  ::DestroyWindow(edit->DropButton()->m_hWnd);
  edit->AttachDropButton();  // forgets the dead one, then attaches anew
  robot.Pump();
  // The width shows that the dead button's room was given back before the new one's was taken.
  // Taking it twice would leave 100 - 22 - 22 = 56 and not 78.
  EXPECT_EQ(Geometry(dialog_, edit->m_hWnd), "10,10 78x20");
  ASSERT_NE(edit->DropButton(), nullptr);
  EXPECT_EQ(Geometry(dialog_, edit->DropButton()->m_hWnd), "93,10 17x20");
  robot.Click(Robot::CenterOf(edit->DropButton()->m_hWnd));
  ASSERT_NE(edit->Popup(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(edit->Popup()->m_hWnd));
}

TEST_F(DateEditAttach, HidingTheEditHidesItsButtonsAndLeavesTheCalendarAlone) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "calendar open" : "calendar closed");
    CDateEdit* edit = OpenDialog();
    edit->AttachDropButton();
    edit->AttachSpinButton();
    // The calendar is opened in both rounds, since it comes into being on the first opening.
    // Escape then only hides it, so the second round can check that showing the edit again does
    // not bring a closed calendar back.
    robot.Click(Robot::CenterOf(edit->DropButton()->m_hWnd));
    ASSERT_NE(edit->Popup(), nullptr);
    if (!open) robot.Key(VK_ESCAPE);
    const HWND cal = edit->Popup()->m_hWnd;
    const HWND drop = edit->DropButton()->m_hWnd, spin = edit->SpinButton()->m_hWnd;
    // IsWindowVisible returns a BOOL, so it is turned into a bool before it is compared with the
    // flag.
    ASSERT_EQ(::IsWindowVisible(cal) != 0, open);

    ::ShowWindow(edit->m_hWnd, SW_HIDE);
    robot.Pump();
    EXPECT_FALSE(::IsWindowVisible(drop));
    EXPECT_FALSE(::IsWindowVisible(spin));
    EXPECT_EQ(::IsWindowVisible(cal) != 0, open);

    ::ShowWindow(edit->m_hWnd, SW_SHOW);
    robot.Pump();
    EXPECT_TRUE(::IsWindowVisible(drop));
    EXPECT_TRUE(::IsWindowVisible(spin));
    EXPECT_EQ(::IsWindowVisible(cal) != 0, open);
    CloseDialog();
  }
}

// ---- Destruction ------------------------------------------------------------------------------

TEST_F(DateEditAttach, DestroyingTheDialogLeavesNoWindowBehind) {
  // The flags are carried out in this order: open, close again, destroy the calendar, open again.
  // Closing or destroying needs a calendar, so those flags are set only together with `open`.
  struct Case {
    const char* what;
    bool open;
    bool closeAgain;
    bool destroyCalendar;
    bool openAgain;
  };
  const Case cases[] = {
      {"calendar never opened", false, false, false, false},
      {"calendar open", true, false, false, false},
      {"calendar hidden", true, true, false, false},
      {"calendar destroyed while open", true, false, true, false},
      {"calendar destroyed while hidden", true, true, true, false},
      {"calendar destroyed, then opened anew", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the dialog is opened, so the comparison at the end covers the dialog, its
    // controls, both buttons and the calendar.
    const int baseline = LiveWindows();
    CDateEdit* edit = OpenDialog();
    edit->AttachDropButton();
    edit->AttachSpinButton();
    ClickInto();
    if (c.open) robot.Key(VK_F4);
    if (c.closeAgain) robot.Key(VK_ESCAPE);
    if (c.destroyCalendar) {
      ::DestroyWindow(edit->Popup()->m_hWnd);
      robot.Pump();
    }
    if (c.openAgain) {
      // F4 goes to the window with the focus. The destroyed calendar may have held it, so the edit
      // is clicked first.
      ClickInto();
      robot.Key(VK_F4);
      ASSERT_NE(edit->Popup(), nullptr);
      const HWND cal = edit->Popup()->m_hWnd;
      EXPECT_TRUE(::IsWindowVisible(cal));
      EXPECT_EQ(::GetFocus(), cal);
      EXPECT_EQ(ScreenCorner(cal), "268,125");
      // March 1995 begins on a Wednesday, in cell 3, so cell 17 is the 15th. The pick shows that
      // the new calendar is wired to the edit: the text changes, the calendar hides and the focus
      // returns.
      robot.Click(CellPoint(edit->Popup(), 17));
      EXPECT_EQ(Text(), "3/15/95");
      EXPECT_FALSE(::IsWindowVisible(cal));
      EXPECT_EQ(::GetFocus(), edit->m_hWnd);
    }
    CloseDialog();
    EXPECT_EQ(LiveWindows(), baseline);
    // The edit object is read after its window is gone, so it has to outlive CloseDialog. Its
    // pointers to the attachments must have been cleared by then.
    EXPECT_EQ(edit->Popup(), nullptr);
    EXPECT_EQ(edit->DropButton(), nullptr);
    EXPECT_EQ(edit->SpinButton(), nullptr);
  }
}

// The owner may destroy the dialog, and the date edit and its attachments
// with it, while one of them is inside a send; the sanitizer build catches
// what is touched afterwards.
TEST_F(DateEditAttach, TheDialogMayGoInsideANotification) {
  enum Trigger { kPick, kCalendarKey, kSpinPress, kDropClick, kF4 };
  struct Case {
    const char* what;
    Trigger trigger;
  };
  const Case cases[] = {
      {"a day picked in the calendar", kPick},
      {"a key in the calendar", kCalendarKey},
      {"a spin step", kSpinPress},
      {"the drop-down button's read-back", kDropClick},
      {"F4's read-back", kF4},
  };
  for (const bool look3d : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + LookName(look3d));
      const int baseline = LiveWindows();
      CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look3d});
      edit->AttachDropButton();
      edit->AttachSpinButton();
      DestroyOnChange::Install(dialog_);
      ClickInto();
      // The two triggers inside the calendar need it open. The others start with it closed, so
      // `cal` is null for them, and it is asserted only in the branches that use it.
      if (c.trigger == kPick || c.trigger == kCalendarKey) robot.Key(VK_F4);
      CCalendarCtrl* cal = edit->Popup();
      // Handles are taken before the action, because the controls may be gone by the time the
      // action returns.
      const HWND spin = edit->SpinButton()->m_hWnd;
      const HWND drop = edit->DropButton()->m_hWnd;
      // Read back, "03/05/95" is written anew as 3/5/95.
      if (c.trigger == kDropClick || c.trigger == kF4) ::SetWindowText(edit->m_hWnd, "03/05/95");
      // Armed after the text is set: SetWindowText reports a change of its own, which would
      // otherwise destroy the dialog before the trigger was tried.
      DestroyOnChange::armed = true;
      switch (c.trigger) {
        case kPick:
          ASSERT_NE(cal, nullptr);
          // Press and release are sent separately: the press writes the day and takes the dialog
          // down, so the release arrives with the calendar already gone.
          robot.Press(CellPoint(cal, 17));
          robot.Release();
          break;
        case kCalendarKey:
          ASSERT_NE(cal, nullptr);
          // The arrow moves the calendar from 3/5/95 to the next day. The edit writes that day at
          // once, and this is the change that destroys the dialog.
          robot.Key(VK_RIGHT);
          break;
        case kSpinPress:
          robot.Press(Robot::ClientToScreenPt(spin, POINT{3, 3}));
          // 600 ms passes the 400 ms before the first repeat and several 50 ms steps after it, so
          // a timer left running would have fired.
          robot.Wait(600);  // no repeat of a button that is gone
          robot.Release();
          break;
        case kDropClick:
          robot.Click(Robot::CenterOf(drop));
          break;
        case kF4:
          robot.Key(VK_F4);
          break;
      }
      // DestroyOnChange clears the flag when it sees the change. If it is still set, the trigger
      // reported nothing and the checks below would prove nothing.
      EXPECT_FALSE(DestroyOnChange::armed) << "no change was reported";
      EXPECT_FALSE(::IsWindow(dialog_));
      // The dialog goes down while a mouse button may be held. The capture must not stay with a
      // window that no longer exists.
      EXPECT_FALSE(::GetCapture());
      // Called although the dialog is already gone, so it must cope with that; the count is then
      // compared with nothing of this round still open.
      CloseDialog();
      EXPECT_EQ(LiveWindows(), baseline);
    }
  }
}

// ---- Opening the calendar ----------------------------------------------------------------------

enum class Opening { kButton, kF4, kAltDown };

struct OpeningCase {
  const char* what;
  Opening how;
};
// The order matters: the test for a missing drop button picks the two key openings by index, 1 and
// 2.
constexpr OpeningCase kOpenings[] = {
    {"a click on the drop-down button", Opening::kButton},
    {"F4", Opening::kF4},
    {"Alt+Down", Opening::kAltDown},
};

class DropDownTest : public DateEditTest {
 protected:
  // Expects an open dialog, and for the button way an attached drop button as well, since its
  // window is looked up for the click. The two key ways click into the edit first, because the
  // keys go to whatever has the focus.
  void Open(Opening how) {
    switch (how) {
      case Opening::kButton:
        robot.Click(Robot::CenterOf(Edit().DropButton()->m_hWnd));
        break;
      case Opening::kF4:
        ClickInto();
        robot.Key(VK_F4);
        break;
      case Opening::kAltDown:
        ClickInto();
        // Alt is held around the Down key, so the edit receives the pair as a system key and not
        // as a plain arrow.
        robot.KeyDown(VK_MENU);
        robot.Key(VK_DOWN);
        robot.KeyUp(VK_MENU);
        break;
    }
  }
  // F4 with the edit's text replaced by typing.
  void TypeAndOpen(const std::string& text) {
    Retype(text);
    robot.Key(VK_F4);
  }
  // Two states count as closed: no calendar yet, with a null Popup, and a calendar kept from an
  // earlier opening but hidden.
  bool CalendarShown() const {
    const CCalendarCtrl* cal = edits_[0]->Popup();
    return cal && ::IsWindowVisible(cal->m_hWnd);
  }
};

using DateEditDropDownOpen = DropDownTest;

TEST_F(DateEditDropDownOpen, EachWayOfOpeningDropsTheCalendarUnderTheEdit) {
  struct Look {
    bool look3d;
    const char* corner;  // the edit's client area: (268,109)-(369,126) / (267,108)-(370,127)
  };
  // The corner is the client area's left edge and its bottom less one, so the calendar overlaps it
  // by a pixel: 126 - 1 = 125 in the 3-D look and 127 - 1 = 126 in the plain one.
  for (const Look look : {Look{true, "268,125"}, Look{false, "267,126"}}) {
    for (const OpeningCase& c : kOpenings) {
      SCOPED_TRACE(std::string(c.what) + ", " + LookName(look.look3d));
      CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look.look3d});
      edit->AttachDropButton();
      Show("6/1/95");
      Open(c.how);
      ASSERT_NE(edit->Popup(), nullptr);
      CCalendarCtrl* cal = edit->Popup();
      const HWND h = cal->m_hWnd;
      // The visible bit is left out of the comparison and checked below. WS_POPUP makes the
      // calendar a top-level window, so it is not clipped to the dialog.
      EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE) & ~WS_VISIBLE),
                WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | CALS_DROPDOWNSTYLE);
      EXPECT_EQ(::GetParent(h), dialog_);  // its owner
      EXPECT_TRUE(::IsWindowVisible(h));
      EXPECT_EQ(::GetFocus(), h);
      EXPECT_EQ(ScreenCorner(h), look.corner);
      EXPECT_EQ(Picked(cal), "1995-06-01");
      EXPECT_EQ(Text(), "6/1/95");
      robot.Key(VK_RIGHT);  // the edit hears the calendar
      EXPECT_EQ(Text(), "6/2/95");

      // Closed and opened again: the same calendar, on the edit's date now.
      robot.Key(VK_ESCAPE);
      // The date changes while the calendar is hidden. The second opening has to move the kept
      // calendar to it, or it would still show 6/2/95.
      Show("6/20/95");
      Open(c.how);
      EXPECT_EQ(edit->Popup(), cal);
      EXPECT_EQ(edit->Popup()->m_hWnd, h);
      EXPECT_TRUE(::IsWindowVisible(h));
      EXPECT_EQ(::GetFocus(), h);
      EXPECT_EQ(Picked(cal), "1995-06-20");
      CloseDialog();
    }
  }
}

TEST_F(DateEditDropDownOpen, KeysOpenNothingWithoutADropButton) {
  CDateEdit* edit = OpenDialog();
  // Both rounds use the same dialog. The second shows that a detached button takes the keys'
  // effect away with it.
  for (const bool attachedBefore : {false, true}) {
    SCOPED_TRACE(attachedBefore ? "button detached again" : "never attached");
    if (attachedBefore) {
      edit->AttachDropButton();
      edit->DetachDropButton();
    }
    // Only F4 and Alt+Down are tried, because the third way needs a button to click. A null Popup
    // shows that no calendar was made at all, not merely that none is visible.
    for (const OpeningCase& c : {kOpenings[1], kOpenings[2]}) {
      Open(c.how);
      EXPECT_EQ(edit->Popup(), nullptr) << c.what;
      EXPECT_EQ(::GetFocus(), edit->m_hWnd) << c.what;
      EXPECT_EQ(Text(), "3/5/95") << c.what;
    }
  }
}

// The drop-down reads the text first: what the user typed is what the
// calendar shows, and text that is no date gives today in both.
TEST_F(DateEditDropDownOpen, TheTypedTextIsReadBackFirst) {
  struct Case {
    const char* typed;
    const char* text;
    const char* picked;
  };
  // The fixture's today is 3/5/95. February has no 30th, so the second row falls back to today, as
  // does the empty text. The year 37 is read as 2037, the last year the edit accepts.
  const Case cases[] = {
      {"4/10/95", "4/10/95", "1995-04-10"},
      {"2/30/95", "3/5/95", "1995-03-05"},
      {"", "3/5/95", "1995-03-05"},
      {"12/31/37", "12/31/37", "2037-12-31"},
  };
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each round starts from a date that is in none of the rows, so a result of today cannot be
    // left over from the round before.
    Show("6/1/95");
    TypeAndOpen(c.typed);
    ASSERT_TRUE(CalendarShown());
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(DayOf(edit->Date()), c.picked);
    EXPECT_EQ(Picked(edit->Popup()), c.picked);
    robot.Key(VK_ESCAPE);
  }
}

// Under the edit's client area, overlapping it by a pixel; pulled back onto
// the screen at the right and the left; above the edit where there is no
// room below.
TEST_F(DateEditDropDownOpen, TheCalendarStaysOnTheScreen) {
  // The expected corners below are worked out for a screen of 640 x 480.
  ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 640);
  ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 480);
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  ClickInto();
  robot.Key(VK_F4);
  ASSERT_NE(edit->Popup(), nullptr);
  RECT cr;
  ::GetClientRect(edit->Popup()->m_hWnd, &cr);
  // The client size, without the border; the expected corners in the table are calculated from
  // these two numbers.
  const int w = cr.right, h = cr.bottom;
  ASSERT_EQ(w, 195);  // 21 cells of 9 + 8, in the dialog's font
  ASSERT_EQ(h, 147);  // 8 rows of 18 + 4, less the border
  robot.Key(VK_ESCAPE);

  struct Case {
    const char* what;
    RECT client;  // where the edit's client area stands on the screen
    int x, y;     // the calendar's window corner
  };
  // With w = 195 and h = 147, the right edge case gives x = 640 - 195 = 445. In the fourth row the
  // client area ends at 334, so the calendar starts at 333 and 333 + 147 = 480 just fits. One
  // pixel lower it would reach 481, so it goes above the edit: the client top 317 - 147 - 1 = 169.
  const Case cases[] = {
      {"room below", {100, 200, 190, 218}, 100, 217},
      {"past the right edge", {550, 400, 640, 418}, 640 - w, 400 - h - 1},
      {"past the left edge", {-20, 100, 70, 118}, 0, 117},
      {"bottom just reached", {100, 463 - h, 190, 481 - h}, 100, 480 - h},
      {"bottom passed by a pixel", {100, 464 - h, 190, 482 - h}, 100, 464 - h - h - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The edit 90 x 18 inside its frame, the dialog moved to bring it there.
    RECT win, client;
    ::GetWindowRect(edit->m_hWnd, &win);
    ::GetClientRect(edit->m_hWnd, &client);
    // The frame of both sides together. Added to 90 and 18, it makes the client area exactly that
    // size, whatever frame the edit has.
    const int frameX = (win.right - win.left) - client.right;
    const int frameY = (win.bottom - win.top) - client.bottom;
    POINT pos{win.left, win.top};
    ::ScreenToClient(dialog_, &pos);
    ::MoveWindow(edit->m_hWnd, pos.x, pos.y, 90 + frameX, 18 + frameY, TRUE);
    // Measured after the resize. The dialog is then moved by the difference between the wanted and
    // the present place, and the edit goes along as its child.
    const POINT now = Robot::ClientToScreenPt(edit->m_hWnd, POINT{0, 0});
    RECT dlg;
    ::GetWindowRect(dialog_, &dlg);
    ::MoveWindow(dialog_, dlg.left + c.client.left - now.x, dlg.top + c.client.top - now.y,
                 dlg.right - dlg.left, dlg.bottom - dlg.top, TRUE);
    robot.Pump();
    // These two check the setup, not the calendar: if the edit were not where the row puts it, the
    // expected corner would mean nothing. The frame is taken as equal on both sides, hence the
    // halves.
    ASSERT_EQ(ClientSize(edit->m_hWnd), "90x18");
    ASSERT_EQ(ScreenCorner(edit->m_hWnd), std::to_string(c.client.left - frameX / 2) + "," +
                                              std::to_string(c.client.top - frameY / 2));

    ClickInto();
    robot.Key(VK_F4);
    EXPECT_TRUE(CalendarShown());
    EXPECT_EQ(ScreenCorner(edit->Popup()->m_hWnd), std::to_string(c.x) + "," + std::to_string(c.y));
    robot.Key(VK_ESCAPE);
  }
}

// ---- While it is open, and closing it ---------------------------------------------------------

using DateEditDropDownClose = DropDownTest;

TEST_F(DateEditDropDownClose, APickIsWrittenAtOnceAndTheReleaseCloses) {
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  Open(Opening::kButton);
  CCalendarCtrl* cal = edit->Popup();
  ASSERT_NE(cal, nullptr);
  // March 1995 begins on a Wednesday: the 15th is cell 17, the 16th cell 18.
  ASSERT_EQ(cal->DateCell(Day(1995, 3, 15)), 17);
  // The press alone writes the day, and dragging to the next cell writes that one, with the
  // calendar still open and focused. Only the release closes it, and the date then is the last
  // cell under the mouse.
  robot.Press(CellPoint(cal, 17));
  EXPECT_EQ(Text(), "3/15/95");
  EXPECT_TRUE(CalendarShown());
  robot.MoveTo(CellPoint(cal, 18));
  EXPECT_EQ(Text(), "3/16/95");
  EXPECT_TRUE(CalendarShown());
  EXPECT_EQ(::GetFocus(), cal->m_hWnd);
  robot.Release();
  EXPECT_FALSE(CalendarShown());
  EXPECT_EQ(::GetFocus(), edit->m_hWnd);
  // After a close-up the edit has the focus with the month selected, here the "3" of 3/16/95.
  EXPECT_EQ(Selected(), "3");
  EXPECT_EQ(DayOf(edit->Date()), "1995-03-16");
  EXPECT_FALSE(::GetCapture());
}

TEST_F(DateEditDropDownClose, KeysAndArrowsInTheCalendarWriteEachDayAtOnce) {
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  Open(Opening::kF4);
  CCalendarCtrl* cal = edit->Popup();
  ASSERT_NE(cal, nullptr);
  robot.Key(VK_RIGHT);
  EXPECT_EQ(Text(), "3/6/95");
  // Page Down goes a month ahead and keeps the day, 3/6 to 4/6. The arrow below does the same by
  // mouse, and unlike the release after a day pick it leaves the calendar open.
  robot.Key(VK_NEXT);
  EXPECT_EQ(Text(), "4/6/95");
  robot.Click(Robot::ClientToScreenPt(cal->m_hWnd, cal->ArrowRect(true).CenterPoint()));
  EXPECT_EQ(Text(), "5/6/95");
  EXPECT_TRUE(CalendarShown());
  EXPECT_EQ(::GetFocus(), cal->m_hWnd);
  robot.Key(VK_ESCAPE);  // keeps what was written
  EXPECT_FALSE(CalendarShown());
  EXPECT_EQ(Text(), "5/6/95");
  EXPECT_EQ(DayOf(edit->Date()), "1995-05-06");
}

// The calendar reaches into January 2038; the date edit stops at the last
// day of 2037 and takes the calendar back there.
TEST_F(DateEditDropDownClose, TheCalendarCannotCarryTheDatePast2037) {
  // The actions are plain function pointers, so the lambdas cannot capture the robot and get it as
  // an argument.
  struct Case {
    const char* what;
    void (*act)(kvtest::Robot&, CCalendarCtrl*);
  };
  const Case cases[] = {
      {"+", [](kvtest::Robot& r, CCalendarCtrl*) { r.Type("+"); }},
      {"Right", [](kvtest::Robot& r, CCalendarCtrl*) { r.Key(VK_RIGHT); }},
      {"K", [](kvtest::Robot& r, CCalendarCtrl*) { r.Type("K"); }},
      {"the next-month arrow",
       [](kvtest::Robot& r, CCalendarCtrl* cal) {
         r.Click(Robot::ClientToScreenPt(cal->m_hWnd, cal->ArrowRect(true).CenterPoint()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = OpenDialog();
    edit->AttachDropButton();
    Show("12/31/37");
    Open(Opening::kF4);
    CCalendarCtrl* cal = edit->Popup();
    ASSERT_NE(cal, nullptr);
    c.act(robot, cal);
    EXPECT_EQ(Text(), "12/31/37");
    EXPECT_EQ(DayOf(edit->Date()), "2037-12-31");
    // All three must agree: the text, the edit's date and the calendar's own selection. Without
    // the last check the calendar could stand in January 2038 while the edit shows December 2037.
    EXPECT_EQ(Picked(cal), "2037-12-31");
    robot.Key(VK_ESCAPE);
    EXPECT_EQ(DayOf(edit->GetDate()), "2037-12-31");
    CloseDialog();
  }
}

TEST_F(DateEditDropDownClose, ClosedFromInsideTheFocusComesBackToTheEdit) {
  enum How { kEscape, kEnter, kPick, kPressOnDialog, kPressOnEdit, kPressOnButton };
  struct Case {
    const char* what;
    How how;
    const char* text;
  };
  // The dialog starts at 12/1/95, and Right is pressed before each close, which gives 12/2/95. The
  // text therefore shows that closing keeps the day chosen; only the pick replaces it, by the
  // 15th.
  const Case cases[] = {
      {"Escape", kEscape, "12/2/95"},
      {"Enter", kEnter, "12/2/95"},
      {"a pick", kPick, "12/15/95"},
      {"a press on the dialog", kPressOnDialog, "12/2/95"},
      {"a press on the edit", kPressOnEdit, "12/2/95"},
      {"a press on the drop-down button", kPressOnButton, "12/2/95"},
  };
  for (const OpeningCase& o : kOpenings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " after " + o.what);
      CDateEdit* edit = OpenDialog();
      edit->AttachDropButton();
      Show("12/1/95");  // December 1995 begins on a Friday: the 15th is cell 19
      Open(o.how);
      ASSERT_TRUE(CalendarShown());
      const HWND cal = edit->Popup()->m_hWnd;
      robot.Key(VK_RIGHT);
      switch (c.how) {
        case kEscape:
          robot.Key(VK_ESCAPE);
          break;
        case kEnter:
          robot.Key(VK_RETURN);
          break;
        case kPick:
          robot.Click(CellPoint(edit->Popup(), 19));
          break;
        case kPressOnDialog:
          robot.Click(Robot::ClientToScreenPt(dialog_, POINT{20, 20}));
          break;
        case kPressOnEdit:
          ClickInto();
          break;
        case kPressOnButton:
          // With the calendar open, a full click on the button must close it and not open it again
          // on the release.
          robot.Click(Robot::CenterOf(edit->DropButton()->m_hWnd));
          break;
      }
      EXPECT_FALSE(::IsWindowVisible(cal));
      EXPECT_EQ(::GetFocus(), edit->m_hWnd);
      EXPECT_EQ(Text(), c.text);
      EXPECT_EQ(Selected(), "12");
      EXPECT_FALSE(::GetCapture());
      // In a dialog, Escape and Enter would normally reach the dialog manager as Cancel and the
      // default button. Here they must close the calendar alone.
      EXPECT_TRUE(::IsWindow(dialog_));
      CloseDialog();
    }
  }
}

// Outside a dialog no dialog manager puts the focus back: a press outside
// the open calendar is still a close-up from inside the pair, with the edit
// in a plain window, and in a panel inside one.
TEST_F(DateEditDropDownClose, APressOutsideGivesTheFocusBackUnderAnyParent) {
  struct Case {
    const char* what;
    bool panel;
  };
  for (const Case c : {Case{"a plain window", false}, Case{"a panel in a plain window", true}}) {
    SCOPED_TRACE(c.what);
    // No fixture dialog is opened in this test, so it sets the current time itself.
    date::testing::ScopedNow now(detest::kNowUtc);
    kvtest::MessageSpy frame(RECT{20, 20, 420, 320}, HWND(), WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // Declared after the frame, so that the panel is destroyed first and its parent is still there
    // when it goes.
    std::optional<kvtest::MessageSpy> panel;
    if (c.panel) panel.emplace(RECT{10, 10, 380, 260}, frame.hwnd(), WS_CHILD | WS_VISIBLE);
    const HWND parent = c.panel ? panel->hwnd() : frame.hwnd();
    const HWND box = ::CreateWindow(WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 40, 30, 90, 20,
                                    parent, HMENU(112), HINSTANCE(), nullptr);
    // The edit takes over an existing edit control by subclassing, as it would any control in a
    // user's window, and lives on the stack of this round.
    CDateEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(box));
    std::string text = "12/1/95";
    edit.SetDateText(text, TRUE);
    edit.AttachDropButton();
    robot.Pump();
    robot.Click(Robot::CenterOf(box));
    robot.Key(VK_F4);
    ASSERT_TRUE(edit.Popup() && ::IsWindowVisible(edit.Popup()->m_hWnd));
    const HWND cal = edit.Popup()->m_hWnd;
    robot.Key(VK_RIGHT);
    RECT fr;
    ::GetWindowRect(frame.hwnd(), &fr);
    // The frame spans (20, 20) to (420, 320), so this clicks at (408, 308), near its lower right
    // corner.
    robot.Click(POINT{fr.right - 12, fr.bottom - 12});  // on the window, clear of the calendar
    EXPECT_FALSE(::IsWindowVisible(cal));
    EXPECT_EQ(::GetFocus(), box);
    // EM_GETSEL returns the start of the selection in the low word and the end in the high word. 0
    // and 2 cover the "12" of 12/2/95.
    const auto sel = static_cast<std::uintptr_t>(::SendMessage(box, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 2) << "the month is selected, as after any close-up";
    EXPECT_FALSE(::GetCapture());
    // And the focus taken to the window by code afterwards stays there.
    ::SetFocus(frame.hwnd());
    robot.Pump();
    EXPECT_EQ(::GetFocus(), frame.hwnd());
    // The window is destroyed while the edit object still exists, before it and the parent windows
    // leave scope.
    edit.DestroyWindow();
    robot.Pump();
  }
}

// Tab in the open calendar closes it and moves on from the edit as Tab in
// the edit would; the day chosen stays.
TEST_F(DateEditDropDownClose, TabClosesAndMovesOnThroughTheDialog) {
  struct Case {
    bool shift;
    int focusId;  // the next tab stop after 112 (1012) or before it (114)
  };
  for (const Case c : {Case{false, 1012}, Case{true, 114}}) {
    SCOPED_TRACE(c.shift ? "Shift+Tab" : "Tab");
    CDateEdit* edit = OpenDialog({}, true);
    edit->AttachDropButton();
    Show("12/1/95");
    ClickInto();
    robot.Key(VK_F4);
    ASSERT_TRUE(CalendarShown());
    const HWND cal = edit->Popup()->m_hWnd;
    robot.Key(VK_RIGHT);
    c.shift ? robot.ShiftKey(VK_TAB) : robot.Key(VK_TAB);
    EXPECT_FALSE(::IsWindowVisible(cal));
    // The calendar is a popup and not in the dialog's tab order, so the move has to be counted
    // from the edit. Control 1012 follows the edit and 114 precedes it.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog_, c.focusId));
    EXPECT_EQ(Text(), "12/2/95");
    EXPECT_FALSE(::GetCapture());
    CloseDialog();
  }
}

// Closed because the focus went elsewhere, the calendar hides and the focus
// stays where it went.
TEST_F(DateEditDropDownClose, ClosedByTheFocusGoingElsewhereItStaysThere) {
  // Created once, outside the loop, so that it is still there for each round. It is the target of
  // the last case, where the focus leaves the dialog altogether.
  kvtest::MessageSpy other(RECT{480, 380, 620, 460});
  enum Where { kCheckBox, kOtherEdit, kOtherWindow };
  struct Case {
    const char* what;
    Where where;
  };
  const Case cases[] = {
      {"the check box focused by code", kCheckBox},
      {"edit 113 focused by code", kOtherEdit},
      {"another window activated", kOtherWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEdit* edit = OpenDialog({}, true);
    edit->AttachDropButton();
    Open(Opening::kF4);
    ASSERT_TRUE(CalendarShown());
    const HWND cal = edit->Popup()->m_hWnd;
    robot.Key(VK_RIGHT);
    HWND target = HWND();
    switch (c.where) {
      case kCheckBox:
        target = ::GetDlgItem(dialog_, 1012);
        ::SetFocus(target);
        break;
      case kOtherEdit:
        target = Edit(1).m_hWnd;
        ::SetFocus(target);
        break;
      case kOtherWindow:
        target = other.hwnd();
        ::SetActiveWindow(target);
        break;
    }
    robot.Pump();
    EXPECT_FALSE(::IsWindowVisible(cal));
    // The counterpart of closing from inside: the focus is already where the user or code put it,
    // and the close-up must not pull it back to the edit.
    EXPECT_EQ(::GetFocus(), target);
    EXPECT_FALSE(::GetCapture());
    EXPECT_EQ(Text(), "3/6/95");
    CloseDialog();
  }
}

// ---- Buttons pressed and cancelled -------------------------------------------------------------

TEST_F(DateEditDropDownClose, CancelModeRaisesThePressedDropButton) {
  CDateEdit* edit = OpenDialog();
  edit->AttachDropButton();
  const HWND button = edit->DropButton()->m_hWnd;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  robot.Press(Robot::CenterOf(button));
  // The pixel inside the black frame is lit when the button is up and shaded when it is down, so
  // one point tells the two states apart.
  EXPECT_EQ(ColorName(ClientPixel(button, 1, 1)), ColorName(shadow));
  ::SendMessage(button, WM_CANCELMODE, 0, 0);
  robot.Pump();
  EXPECT_EQ(ColorName(ClientPixel(button, 1, 1)), ColorName(light));
  EXPECT_FALSE(::GetCapture());
  robot.Release();
  // The release after the cancel belongs to no press any more and must not count as a click. A
  // null Popup shows that it opened nothing.
  EXPECT_EQ(edit->Popup(), nullptr);

  // The cancel leaves no state behind: the next full click opens the calendar, and the button is
  // up again afterwards.
  robot.Click(Robot::CenterOf(button));
  EXPECT_TRUE(CalendarShown());
  EXPECT_EQ(ColorName(ClientPixel(button, 1, 1)), ColorName(light));
}

// ---- The spin button ---------------------------------------------------------------------------

TEST_F(DateEditSpin, APressOnAHalfStepsADayAtOnce) {
  struct Case {
    const char* what;
    bool upper;
    const char* text;
  };
  const Case cases[] = {{"upper half", true, "3/6/95"}, {"lower half", false, "3/4/95"}};
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (const bool look3d : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + LookName(look3d));
      CDateEdit* edit = OpenDialog(DialogOptions{.look3d = look3d});
      // Gives the spin button the 18 x 18 client area for which the probe points below are chosen.
      PlaceBox(edit);
      edit->AttachSpinButton();
      robot.Pump();
      const HWND spin = edit->SpinButton()->m_hWnd;
      ASSERT_EQ(ClientSize(spin), "18x18");
      // The upper half's lit top edge, the lower half's shaded right edge.
      const POINT probe = c.upper ? POINT{1, 0} : POINT{17, 16};
      const COLORREF raised = c.upper ? light : shadow;
      const COLORREF pressed = c.upper ? shadow : face;
      EXPECT_EQ(ColorName(ClientPixel(spin, probe.x, probe.y)), ColorName(raised));

      robot.Press(Robot::ClientToScreenPt(spin, c.upper ? POINT{3, 3} : POINT{15, 15}));
      // The step happens on the press. The same check after the release makes sure that letting go
      // adds no second one.
      EXPECT_EQ(Text(), c.text);
      EXPECT_EQ(ColorName(ClientPixel(spin, probe.x, probe.y)), ColorName(pressed));
      robot.Release();
      EXPECT_EQ(Text(), c.text);
      EXPECT_EQ(ColorName(ClientPixel(spin, probe.x, probe.y)), ColorName(raised));
      EXPECT_FALSE(::GetCapture());
      CloseDialog();
    }
  }
}

TEST_F(DateEditSpin, AStepStartsFromTheTypedText) {
  CDateEdit* edit = OpenDialog();
  edit->AttachSpinButton();
  ClickInto();
  // Home and Shift+End select the whole text, so the typing replaces it. The step then has to read
  // the typed date before adding a day: 4/10 gives 4/11, not 3/6 from the date held before.
  robot.Key(VK_HOME);
  robot.ShiftKey(VK_END);
  robot.Type("4/10/95");
  robot.Click(Robot::ClientToScreenPt(edit->SpinButton()->m_hWnd, POINT{3, 3}));
  EXPECT_EQ(Text(), "4/11/95");
  // The typed text has no time of day, so the stepped date is at midnight. A date stepped without
  // typing keeps its time, as the noon in the test of the held button shows.
  EXPECT_EQ(When(edit->Date()), "1995-04-11 00:00");
}

TEST_F(DateEditSpin, HeldItRepeatsAfter400MsThenEvery50Ms) {
  CDateEdit* edit = OpenDialog();
  edit->AttachSpinButton();
  // The press steps at once, and the repeats follow at 400, 450, 500 and 550 ms, so 3/5 becomes
  // 3/10 after five steps. The waits of 399 and 49 ms check that no repeat comes early.
  robot.Press(Robot::ClientToScreenPt(edit->SpinButton()->m_hWnd, POINT{3, 3}));
  EXPECT_EQ(Text(), "3/6/95");
  robot.Wait(399);
  EXPECT_EQ(Text(), "3/6/95");
  robot.Wait(1);
  EXPECT_EQ(Text(), "3/7/95");
  robot.Wait(49);
  EXPECT_EQ(Text(), "3/7/95");
  robot.Wait(1);
  EXPECT_EQ(Text(), "3/8/95");
  robot.Wait(50);
  EXPECT_EQ(Text(), "3/9/95");
  robot.Wait(50);
  EXPECT_EQ(Text(), "3/10/95");
  robot.Release();
  // Twenty intervals' worth of waiting after the release: the timer must have stopped with it.
  robot.Wait(1000);
  EXPECT_EQ(Text(), "3/10/95");
  EXPECT_EQ(When(edit->Date()), "1995-03-10 12:00");
}

TEST_F(DateEditSpin, CancelModeRaisesThePressedHalfAndTheNextClickWorks) {
  CDateEdit* edit = OpenDialog();
  edit->AttachSpinButton();
  const HWND spin = edit->SpinButton()->m_hWnd;
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  robot.Press(Robot::ClientToScreenPt(spin, POINT{3, 3}));
  EXPECT_EQ(Text(), "3/6/95");
  ::SendMessage(spin, WM_CANCELMODE, 0, 0);
  robot.Pump();
  EXPECT_EQ(ColorName(ClientPixel(spin, 1, 0)), ColorName(light));
  EXPECT_FALSE(::GetCapture());
  robot.Wait(1000);  // no repeat after the cancel
  EXPECT_EQ(Text(), "3/6/95");
  robot.Release();

  RECT rc;
  ::GetClientRect(spin, &rc);
  // The box was not placed by hand here, so the spin button's size is measured. A point 3 pixels
  // in from the lower right corner lies in the lower half, and the click takes 3/6 back to 3/5.
  robot.Click(Robot::ClientToScreenPt(spin, POINT{rc.right - 3, rc.bottom - 3}));
  EXPECT_EQ(Text(), "3/5/95");
  EXPECT_EQ(ColorName(ClientPixel(spin, 1, 0)), ColorName(light));
}

}  // namespace
}  // namespace detest
