// The demo as an assistive technology sees it on the headless screen: the
// accessible tree's roles, names and states, and the events a click or key
// tells, in order, as the sink a bridge installs hears them.
#include "platform/win/accessible.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "date/testing.h"
#include "demo/demoapp.h"
#include "demo/demodlg.h"
#include "demo/resources.h"
#include "platform/a11y/model.h"
#include "platform/a11y/text_change.h"
#include "platform/controls/controls.h"
#include "tests/fixtures/demo_run.h"
#include "tests/fixtures/robot.h"

namespace {

using platform::a11y::Node;
using platform::access::Info;
using platform::access::Role;

// 1995-03-05 12:00 in the zone PST8PDT, a Sunday.
constexpr std::int64_t kNow = 794433600;

// One recorded event. Inside the fixture the name Heard means the search method, which hides this
// struct.
struct Heard {
  DWORD event;
  HWND hwnd;
  LONG child;
};
// Events in the order the sink received them. It is global because the sink is a plain function
// pointer with no context argument to carry a fixture.
std::vector<Heard> g_heard;
// Drops the third argument, the object id, so a search through g_heard cannot tell events on
// different objects of one window apart.
void Record(DWORD event, HWND hwnd, LONG, LONG child) {
  g_heard.push_back({event, hwnd, child});
}

// Runs the whole demo application for each test, with the clock and zone fixed so that dates can
// be compared as literal text. Tests act through the robot or platform::a11y, then search g_heard
// for what was told.
class AccessibleDemoTest : public kvtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Zone and clock are set before the application starts, because the dialog takes its first
    // dates from them. The pinned second is 20:00 UTC, and eight hours west of that is noon on 5
    // March.
    date::testing::SetTimeZone("PST8PDT");
    date::testing::PinNow(kNow);
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance());
    robot.Pump();
    auto* dlg = dynamic_cast<CDemoDlg*>(theApp.m_pMainWnd);
    ASSERT_NE(dlg, nullptr);
    hwnd_ = dlg->m_hWnd;
    calendarHwnd_ = GetDlgItem(hwnd_, IDC_CALENDAR);
    // FromHandlePermanent gives only the object already attached to the handle, never a temporary
    // wrapper, so the cast can reach the dialog's real calendar control.
    calendar_ = dynamic_cast<CCalendarCtrl*>(CWnd::FromHandlePermanent(calendarHwnd_));
    ASSERT_NE(calendar_, nullptr);
    // Done last: events left by an earlier test are dropped, and those of start-up come before the
    // sink is there, so a test hears only what follows its own actions.
    g_heard.clear();
    platform::access::SetEventSink(&Record);
  }
  void TearDown() override {
    // The sink goes first, so that the events of the dialog's shutting down are not recorded.
    platform::access::SetEventSink(nullptr);
    kvtest::EndDemoTest(hwnd_);
    PlatformTest::TearDown();
  }

  // For nodes that must exist. A failure is noted but does not stop the test, and the caller gets
  // a default Info; a node expected to be gone is asked about with platform::a11y::Describe
  // directly.
  static Info Describe(const Node& n) {
    Info info;
    EXPECT_TRUE(platform::a11y::Describe(n, &info));
    return info;
  }
  // The centre of calendar cell c, counted from 0, in screen coordinates, as both robot.Click and
  // platform::a11y::At take them.
  POINT CellPoint(int c) const {
    return kvtest::Robot::ClientToScreenPt(calendarHwnd_,
                                           kvtest::Robot::CenterOf(calendar_->CellRect(c)));
  }
  // The position of the first event of `event` on `hwnd` (and `child`, unless -1), or -1.
  static int Heard(DWORD event, HWND hwnd, LONG child = -1) {
    // Searches from the start and stops at the first match, so two results can be compared to tell
    // which kind of event came first.
    for (std::size_t i = 0; i < g_heard.size(); ++i)
      if (g_heard[i].event == event && g_heard[i].hwnd == hwnd &&
          (child < 0 || g_heard[i].child == child))
        return static_cast<int>(i);
    return -1;
  }

  // Borrowed from the running application and looked up anew by SetUp for each test; the fixture
  // deletes none of them.
  HWND hwnd_;
  HWND calendarHwnd_;
  CCalendarCtrl* calendar_ = nullptr;
};

TEST_F(AccessibleDemoTest, TheTreeHasTheNamesAUserReads) {
  const Info dialog = Describe(Node{hwnd_});
  EXPECT_EQ(dialog.role, Role::Dialog);
  EXPECT_EQ(dialog.name, demo::kDialogCaption);

  std::vector<std::pair<Role, std::string>> seen;
  for (const Node& n : platform::a11y::Children(Node{hwnd_})) {
    const Info i = Describe(n);
    seen.emplace_back(i.role, i.name);
  }
  const std::vector<std::pair<Role, std::string>> want = {
      {Role::Edit, "Date with drop-down calendar"},
      {Role::CheckBox, "With Combo"},
      {Role::Edit, "Date with spin button"},
      {Role::CheckBox, "With Scroll"},
      {Role::Edit, "Date"},
      {Role::Calendar, "March 1995"},
      {Role::PushButton, "Open calendar"},
      {Role::SpinButton, "Next or previous day"},
      {Role::MenuBar, ""}};
  // Checks presence only: the dialog may have further children, such as labels, and their order is
  // tested in TheAttachmentsAreReadRightAfterTheirEdits.
  for (const auto& w : want)
    EXPECT_NE(std::find(seen.begin(), seen.end(), w), seen.end()) << w.second;

  // The menu bar has no window of its own: it is reached through the dialog's handle with the
  // object id OBJID_MENU.
  const std::vector<Node> bar = platform::a11y::Children(Node{hwnd_, OBJID_MENU});
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(Describe(bar[0]).name, "File");  // no ampersand
  EXPECT_EQ(Describe(bar[0]).role, Role::Menu);
  EXPECT_EQ(Describe(bar[1]).name, "Help");

  const std::vector<Node> parts = platform::a11y::Children(Node{calendarHwnd_});
  // Three parts come before the 42 day cells (six weeks of seven), so cell c is parts[3 + c] and
  // the last, cell 41, is parts[44]. The assertion guards the indexing below.
  ASSERT_EQ(parts.size(), 45u);
  EXPECT_EQ(Describe(parts[1]).name, "Previous month");
  EXPECT_EQ(Describe(parts[2]).name, "Next month");
  // 1 March 1995 is a Wednesday: the first three cells are February's.
  const struct {
    int cell;
    const char* name;
    const char* description;
    bool selected;
  } cells[] = {{0, "Sunday, February 26, 1995", "other month", false},
               {3, "Wednesday, March 1, 1995", "", false},
               {7, "Sunday, March 5, 1995", "today", true},
               {41, "Saturday, April 8, 1995", "other month", false}};
  for (const auto& c : cells) {
    const Info i = Describe(parts[3 + c.cell]);
    EXPECT_EQ(i.role, Role::Cell);
    EXPECT_EQ(i.name, c.name);
    EXPECT_EQ(i.description, c.description) << c.name;
    EXPECT_EQ((i.states & platform::access::kSelected) != 0, c.selected) << c.name;
    RECT cell = calendar_->CellRect(c.cell);
    // A null target window means the screen, and the rectangle is passed as its two corner points,
    // hence the count of 2. Bounds in Info are in screen coordinates.
    MapWindowPoints(calendarHwnd_, HWND(), reinterpret_cast<POINT*>(&cell), 2);
    EXPECT_EQ(i.bounds.left, cell.left) << c.name;
    EXPECT_EQ(i.bounds.top, cell.top) << c.name;
  }
  const Info edit = Describe(Node{GetDlgItem(hwnd_, IDC_PLAINEDIT)});
  EXPECT_EQ(edit.value, "3/5/95");
  EXPECT_TRUE(edit.states & platform::access::kEditable);
}

TEST_F(AccessibleDemoTest, AClickOnADayTellsTheFocusThenTheSelection) {
  // 1 March is in cell 3, so 15 March is 14 cells on, in cell 17.
  robot.Click(CellPoint(17));  // 15 March
  const int focus = Heard(EVENT_OBJECT_FOCUS, calendarHwnd_);
  const int title = Heard(EVENT_OBJECT_NAMECHANGE, calendarHwnd_, 1);
  // Child ids count from 1 while the parts vector counts from 0, so cell 17 is parts[20] but child
  // 21.
  const int chosen = Heard(EVENT_OBJECT_SELECTION, calendarHwnd_, 3 + 1 + 17);
  // These come before the order checks because an event not heard gives -1, which would pass as
  // earlier than any other.
  ASSERT_GE(focus, 0);
  ASSERT_GE(title, 0);
  ASSERT_GE(chosen, 0);
  EXPECT_LT(focus, chosen);
  EXPECT_LT(title, chosen);  // the month before the day
  EXPECT_TRUE(Describe(Node{calendarHwnd_, OBJID_CLIENT, 3 + 1 + 17}).states &
              platform::access::kSelected);

  // Leaves only the key's events to search. The right arrow moves one day on, from cell 17 to cell
  // 18.
  g_heard.clear();
  robot.Key(VK_RIGHT);
  EXPECT_GE(Heard(EVENT_OBJECT_SELECTION, calendarHwnd_, 3 + 1 + 18), 0);
  EXPECT_EQ(Describe(Node{calendarHwnd_}).value, "Thursday, March 16, 1995");
}

TEST_F(AccessibleDemoTest, ACheckBoxToggledAndAWindowGoneAreTold) {
  HWND box = GetDlgItem(hwnd_, IDC_WITHSCROLL);
  // The spin button is found by its role, walking the dialog's children in sibling order. Its
  // handle has to be taken now, since the click below destroys the window.
  HWND spin = GetWindow(hwnd_, GW_CHILD);
  while (spin && Describe(Node{spin}).role != Role::SpinButton) spin = GetWindow(spin, GW_HWNDNEXT);
  ASSERT_TRUE(spin);
  RECT r;
  GetWindowRect(box, &r);
  robot.Click(kvtest::Robot::CenterOf(r));
  EXPECT_GE(Heard(EVENT_OBJECT_STATECHANGE, box), 0);
  // The box starts out checked, so the first click clears it and the action at the end of the test
  // checks it again.
  EXPECT_FALSE(Describe(Node{box}).states & platform::access::kChecked);
  // The spin button went with it: asking about it finds nothing, and nothing breaks.
  EXPECT_GE(Heard(EVENT_OBJECT_DESTROY, spin), 0);
  Info gone;
  // The platform function is called directly here because the fixture's helper would count the
  // expected false as a failure.
  EXPECT_FALSE(platform::a11y::Describe(Node{spin}, &gone));
  EXPECT_TRUE(platform::a11y::Children(Node{spin}).empty());
  EXPECT_FALSE(platform::a11y::Act(Node{spin}, 0));
  // An action as a screen reader asks for it: the box clicked again.
  EXPECT_TRUE(platform::a11y::Act(Node{box}, 0));
  EXPECT_TRUE(Describe(Node{box}).states & platform::access::kChecked);
}

TEST_F(AccessibleDemoTest, TheAttachmentsAreReadRightAfterTheirEdits) {
  std::vector<std::string> order;
  for (const Node& n : platform::a11y::Children(Node{hwnd_})) {
    const Info i = Describe(n);
    // Leaves out the roles that are neither an edit, a check box nor an attachment, so that the
    // rest can be compared as one exact reading order.
    if (i.role != Role::MenuBar && i.role != Role::Calendar && i.role != Role::Label)
      order.push_back(i.name);
  }
  const std::vector<std::string> want = {
      "Date with drop-down calendar", "Open calendar", "With Combo", "Date with spin button",
      "Next or previous day",         "With Scroll",   "Date"};
  EXPECT_EQ(order, want);
  // Each serves its edit, and the edit knows its attachment.
  HWND combo = GetDlgItem(hwnd_, IDC_COMBOEDIT);
  const std::vector<Node> buttons = platform::a11y::ControlledBy(Node{combo});
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(Describe(buttons[0]).name, "Open calendar");
  // ControllerFor is the way back from ControlledBy. For a node that serves no other, such as the
  // edit itself, it gives the application node.
  EXPECT_EQ(platform::a11y::ControllerFor(buttons[0]), Node{combo});
  EXPECT_TRUE(platform::a11y::ControllerFor(Node{combo}).IsApplication());
  EXPECT_TRUE(platform::a11y::ControlledBy(Node{GetDlgItem(hwnd_, IDC_PLAINEDIT)}).empty());
}

TEST_F(AccessibleDemoTest, TheSelectedDayAndWhatIsAtAPointAreFound) {
  const std::vector<Node> chosen = platform::a11y::Selected(Node{calendarHwnd_});
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(Describe(chosen[0]).name, "Sunday, March 5, 1995");
  robot.Click(CellPoint(17));
  // A click moves the selection instead of adding to it. The size is asserted first because the
  // next check indexes the list.
  ASSERT_EQ(platform::a11y::Selected(Node{calendarHwnd_}).size(), 1u);
  EXPECT_EQ(Describe(platform::a11y::Selected(Node{calendarHwnd_})[0]).name,
            "Wednesday, March 15, 1995");
  EXPECT_TRUE(platform::a11y::Selected(Node{GetDlgItem(hwnd_, IDC_PLAINEDIT)}).empty());

  // From the application down: the deepest node that shows there.
  EXPECT_EQ(platform::a11y::At(Node{}, CellPoint(17)), (Node{calendarHwnd_, OBJID_CLIENT, 4 + 17}));
  // The search may start at the application or at a window within it. Cell 0 is child 4, after the
  // three parts before the cells.
  EXPECT_EQ(platform::a11y::At(Node{hwnd_}, CellPoint(0)), (Node{calendarHwnd_, OBJID_CLIENT, 4}));
  RECT edit;
  GetWindowRect(GetDlgItem(hwnd_, IDC_PLAINEDIT), &edit);
  EXPECT_EQ(platform::a11y::At(Node{}, kvtest::Robot::CenterOf(edit)),
            Node{GetDlgItem(hwnd_, IDC_PLAINEDIT)});
  RECT dialog;
  GetWindowRect(hwnd_, &dialog);
  // Five pixels beyond the dialog's corner no window is hit, so the answer is the application node
  // the search began with.
  EXPECT_EQ(platform::a11y::At(Node{}, POINT{dialog.right + 5, dialog.bottom + 5}), Node{});
  // A window that has gone has nothing at any point.
  EXPECT_EQ(platform::a11y::At(Node{HWND(0xFFFFFF)}, CellPoint(0)), Node{});
}

// Needs no demo: its test builds a small window of its own, where the order of labels and fields
// is under control.
class AccessibleLabelTest : public kvtest::PlatformTest {};

TEST_F(AccessibleLabelTest, ALabelNamesTheFieldAfterItAndSaysSo) {
  HWND parent = CreateWindow(WC_STATIC, "", WS_POPUP | WS_VISIBLE | SS_BLACKFRAME, 0, 0, 300, 200,
                             HWND(), HMENU(), HINSTANCE(), nullptr);
  HWND last;
  // Each after the one before, as the dialog manager lays a template out.
  auto make = [parent, &last](const char* cls, const char* text, DWORD style, int y) {
    HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 100, 14, parent, HMENU(),
                          HINSTANCE(), nullptr);
    // Puts the new window directly behind the previous one, so sibling order is creation order,
    // which decides the field a label belongs to. The first has no predecessor and goes to the
    // top. The zero position and size are ignored because of the flags.
    SetWindowPos(h, last ? last : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return last = h;
  };
  HWND name = make(WC_STATIC, "&Name:", SS_LEFT, 10);
  HWND nameEdit = make(WC_EDIT, "", WS_BORDER, 30);
  HWND note = make(WC_STATIC, "Note", SS_LEFT, 50);
  HWND ok = make(WC_BUTTON, "OK", BS_PUSHBUTTON, 70);
  // A static control without text, placed right before an edit: it must not be taken for that
  // edit's label.
  HWND icon = make(WC_STATIC, "", SS_BLACKRECT, 90);
  HWND plain = make(WC_EDIT, "", WS_BORDER, 110);
  // Fields with the label expected for each. The button keeps its own text though "Note" stands
  // before it, and a label is itself labelled by nothing.
  const struct {
    HWND field;
    HWND label;  // null: named by nothing else
  } cases[] = {{nameEdit, name}, {ok, HWND()}, {plain, HWND()}, {name, HWND()}};
  for (const auto& c : cases) {
    const Node by = platform::a11y::LabelledBy(Node{c.field});
    EXPECT_EQ(by, c.label ? Node{c.label} : Node{}) << c.field.value;
  }
  EXPECT_EQ(platform::a11y::LabelFor(Node{name}), Node{nameEdit});
  EXPECT_EQ(platform::a11y::LabelFor(Node{note}), Node{});  // the button has its own text
  EXPECT_EQ(platform::a11y::LabelFor(Node{icon}), Node{});
  Info info;
  ASSERT_TRUE(platform::a11y::Describe(Node{nameEdit}, &info));
  // The edit is empty, so its name comes from the label, without the mnemonic's ampersand but with
  // the colon.
  EXPECT_EQ(info.name, "Name:");
  // Destroying the parent destroys its children too, so the label's handle is now stale, and
  // asking about it must give the empty node.
  DestroyWindow(parent);
  EXPECT_EQ(platform::a11y::LabelFor(Node{name}), Node{});
}

// The expected `at` is the length of the common head, and what lies between it and the common tail
// is removed or added. From "12/31/28" to "1/1/29" only the leading "1" is shared and the last
// characters differ, so "2/31/28" goes out at 1 and "/1/29" comes in.
TEST(AccessibleText, AChangeIsToldAsTheRunTakenOutAndPutIn) {
  const struct {
    const char* was;
    const char* now;
    int at;
    const char* removed;
    const char* added;
  } cases[] = {
      {"1/3/27", "1/3/2", 5, "7", ""},    // a backspace at the end
      {"1/3/2", "1/3/28", 5, "", "8"},    // a key typed
      {"1/3/27", "1/4/27", 2, "3", "4"},  // a day stepped
      {"12/31/28", "1/1/29", 1, "2/31/28", "/1/29"},
      {"", "3/5/95", 0, "", "3/5/95"},  // a first text
      {"3/5/95", "", 0, "3/5/95", ""},  // all of it cleared
      {"aaa", "aaaa", 3, "", "a"},      // a repeat: the tail never reaches into the head
      {"abab", "ab", 2, "ab", ""},
      {"same", "same", 4, "", ""},
  };
  for (const auto& c : cases) {
    const platform::a11y::TextChange t = platform::a11y::ChangeBetween(c.was, c.now);
    EXPECT_EQ(t.at, c.at) << c.was << " -> " << c.now;
    EXPECT_EQ(t.removed, c.removed) << c.was << " -> " << c.now;
    EXPECT_EQ(t.added, c.added) << c.was << " -> " << c.now;
  }
}

// A single ampersand is dropped, even at the end of the text, a doubled one reads as one, and
// everything from the tab on, the shortcut, is left out.
TEST(AccessibleText, ReadsWithoutTheMnemonicsAndShortcuts) {
  const struct {
    const char* text;
    const char* read;
  } cases[] = {
      {"&File", "File"},         {"E&xit", "Exit"},         {"Fish && Chips", "Fish & Chips"},
      {"&Open\tCtrl+O", "Open"}, {"trailing&", "trailing"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(platform::a11y::Readable(c.text), c.read) << c.text;
}

}  // namespace
