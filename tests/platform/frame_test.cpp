// The window frame through the robot: caption dragging, the minimize button
// and the icon, the system menu, Alt+F4, activation colours.
#include "platform/controls/frame.h"

#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"
#include "platform/win/system.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"
#include "tests/fixtures/spy.h"

namespace {

using kvtest::MessageSpy;
using kvtest::ScreenPixel;

// WS_CAPTION already includes the border, which the border pixel check below needs. WS_SYSMENU
// gives the box the tests click as `sysBox`, and WS_MINIMIZEBOX the button they click as `minBox`.
constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Fixture for one framed window. `spy` is null until Make() runs, and h(), At() and Parts() all go
// through it, so a test must call Make() before anything else.
class FrameTest : public kvtest::PlatformTest {
 protected:
  // A framed top-level window with a menu bar, and its screen geometry.
  void Make(RECT r = {100, 80, 400, 260}) {
    spy = std::make_unique<MessageSpy>(r, HWND(), kFrameStyle);
    SetWindowText(h(), "Frame");
    SetMenu(h(),
            LoadMenuIndirect({platform::MenuPopup("&File", {platform::MenuCommand("E&xit", 106)}),
                              platform::MenuCommand("&Help", 57669)}));
    // Pump first, then clear: what creation, the title and the menu cause is delivered and then
    // dropped, so later counts such as one WM_MOVE cover only what the test itself does.
    robot.Pump();
    spy->Clear();
  }
  HWND h() const { return spy->hwnd(); }
  RECT WindowRect() const {
    RECT r;
    GetWindowRect(h(), &r);
    return r;
  }
  // A point of the frame, in window coordinates, on the screen.
  POINT At(const RECT& part, int dx = 0, int dy = 0) const {
    // Takes the centre of the part, adds the window's origin and then the offset. With the window
    // at (100, 80), a part {0, 0, 20, 18} gives (110, 89). The window's place is read on each
    // call, so the result stays right after a move.
    RECT w = WindowRect();
    return {w.left + (part.left + part.right) / 2 + dx, w.top + (part.top + part.bottom) / 2 + dy};
  }
  platform::frame::FrameParts Parts() const { return platform::frame::FramePartsOf(h()); }

  std::unique_ptr<MessageSpy> spy;
};

TEST_F(FrameTest, CaptionShowsTitleInActiveColoursAndInactiveWhenAnotherWindowIsActive) {
  Make();
  const auto parts = Parts();
  const RECT cap = parts.caption;
  const RECT wr = WindowRect();
  // As wide as the title and as high as the caption, which keeps the system box and the minimize
  // button out of the colour counts.
  const RECT capScreen{wr.left + parts.title.left, wr.top + cap.top, wr.left + parts.title.right,
                       wr.top + cap.bottom};
  EXPECT_GT(kvtest::CountColor(capScreen, GetSysColor(COLOR_CAPTIONTEXT)), 20)
      << "the title is drawn";
  EXPECT_EQ(ScreenPixel(wr.left + parts.title.left + 2, wr.top + cap.top + 2),
            GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(ScreenPixel(wr.left, wr.top + 5), GetSysColor(COLOR_WINDOWFRAME)) << "the border";

  // The new window takes the activation, which turns the first one's caption inactive. It starts
  // at x 450, right of the first window's edge at 400, so it covers none of the pixels read below.
  MessageSpy other({450, 300, 600, 400}, HWND(), kFrameStyle);
  robot.Pump();
  EXPECT_EQ(ScreenPixel(wr.left + parts.title.left + 2, wr.top + cap.top + 2),
            GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_GT(kvtest::CountColor(capScreen, GetSysColor(COLOR_INACTIVECAPTIONTEXT)), 20);
  robot.Screenshot("frame/inactive_caption");
}

TEST_F(FrameTest, DraggingTheCaptionMovesTheWindowAndRepaintsWhatItUncovered) {
  Make();
  const RECT before = WindowRect();
  const POINT grab = At(Parts().title);
  robot.Press(grab);
  robot.MoveTo(grab.x + 30, grab.y + 20);
  // Both moves are measured from the grab point, so the drag ends 60 right and 40 down, not at the
  // sum of the two steps.
  robot.MoveTo(grab.x + 60, grab.y + 40);
  EXPECT_EQ(WindowRect(), before) << "the window moves on release, its outline follows the pointer";
  robot.Release();

  const RECT after = WindowRect();
  EXPECT_EQ(after.left, before.left + 60);
  EXPECT_EQ(after.top, before.top + 40);
  // A single WM_MOVE for two pointer steps shows that the window was moved once, on release.
  EXPECT_EQ(spy->Count(WM_MOVE), 1);
  // The strip it left is desktop again, and no outline is left behind.
  EXPECT_TRUE(kvtest::AllColor(RECT{before.left, before.top, before.right, after.top},
                               GetSysColor(COLOR_BACKGROUND)));
  // The window goes from {100, 80, 400, 260} to {160, 120, 460, 300}. The check above covers y 80
  // to 120 and this one x 100 to 160; together they make up the whole uncovered L shape.
  EXPECT_TRUE(kvtest::AllColor(RECT{before.left, before.top, after.left, before.bottom},
                               GetSysColor(COLOR_BACKGROUND)));
  EXPECT_EQ(ScreenPixel(after.left + Parts().title.left + 2, after.top + 3),
            GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(FrameTest, WhatAClosingWindowUncoversRepaintsOverlappingChildrenAndTheParentUnderThem) {
  // As in a dialog: a black frame static over a text static inside it, the parent not
  // clipping its children.
  Make();
  // In the parent's client area the text spans (20, 14) to (180, 30) and the frame (10, 10) to
  // (190, 34), so the text lies wholly inside the frame and the two siblings overlap.
  HWND text = CreateWindow("STATIC", "Long date", WS_CHILD | WS_VISIBLE | SS_CENTER, 20, 14, 160,
                           16, h(), HMENU(2), HINSTANCE(), nullptr);
  HWND frame = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 10, 10, 180, 24,
                            h(), HMENU(3), HINSTANCE(), nullptr);
  robot.Pump();
  RECT tr, fr;
  GetWindowRect(text, &tr);
  GetWindowRect(frame, &fr);
  // Counted before anything covers the text. The same count is demanded afterwards, so a text that
  // is missing or only partly repainted fails.
  const int textPixels = kvtest::CountColor(tr, GetSysColor(COLOR_WINDOWTEXT));
  ASSERT_GT(textPixels, 20);
  // A pop-up without an owner, 5 pixels beyond the frame on the top and left and larger than it,
  // so that destroying it uncovers the text, the frame and the parent around them at once.
  HWND cover = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE | SS_WHITERECT, fr.left - 5,
                            fr.top - 5, 300, 60, HWND(), HMENU(), HINSTANCE(), nullptr);
  robot.Pump();
  DestroyWindow(cover);
  UpdateWindow(text);  // painting one child at once must not let the parent paint over it later
  robot.Pump();
  EXPECT_EQ(kvtest::CountColor(tr, GetSysColor(COLOR_WINDOWTEXT)), textPixels)
      << "the text under the frame repaints";
  // The rows between the frame's top line and the text. A black frame static draws just its
  // outline, so this colour has to come from the parent.
  EXPECT_TRUE(kvtest::AllColor(RECT{fr.left + 1, fr.top + 1, fr.right - 1, tr.top},
                               GetSysColor(COLOR_BTNFACE)))
      << "the parent repaints inside the frame, around the text";
}

TEST_F(FrameTest, EscapeDuringADragLeavesTheWindowWhereItWas) {
  Make();
  const RECT before = WindowRect();
  const POINT grab = At(Parts().title);
  robot.Press(grab);
  robot.MoveTo(grab.x + 50, grab.y + 50);
  // The button is still down here, so the Release that follows must not complete the cancelled
  // move.
  robot.Key(VK_ESCAPE);
  robot.Release();
  EXPECT_EQ(WindowRect(), before);
  // The outline was last 50 right and 50 down, so it crossed this strip to the right of the
  // window; a leftover line would show here.
  EXPECT_TRUE(kvtest::AllColor(RECT{before.right, before.top, before.right + 50, before.bottom},
                               GetSysColor(COLOR_BACKGROUND)))
      << "the outline is gone";
}

TEST_F(FrameTest, MinimizeButtonShowsTheClassIconWithTitleAndADoubleClickRestores) {
  Make();
  platform::IconImage img;
  // Opaque yellow, with mask value 1 marking a transparent pixel. The top row and the other 31
  // rows are therefore checked apart once the icon is on the desktop.
  img.pixels.assign(32 * 32, RGB(255, 255, 0));
  img.mask.assign(32 * 32, 0);
  for (int i = 0; i < 32; ++i) img.mask[static_cast<std::size_t>(i)] = 1;  // a transparent top row
  SetClassWord(h(), GCW_HICON, platform::RegisterIcon("FrameTestIcon", img).value);
  SetWindowText(h(), "A Long Window Title Wraps");
  const RECT normal = WindowRect();

  // Pressed, the button is drawn sunk; dragged off it rises, and releasing there does nothing.
  const RECT minRect = platform::frame::MinimizeBoxRect(h());
  const POINT minBox{(minRect.left + minRect.right) / 2, (minRect.top + minRect.bottom) / 2};
  robot.Press(minBox);
  // The top left pixel tells the button's state: shadow colour when sunk, highlight when raised.
  EXPECT_EQ(ScreenPixel(minRect.left, minRect.top), GetSysColor(COLOR_BTNSHADOW));
  robot.MoveTo(minBox.x - 80, minBox.y);
  EXPECT_EQ(ScreenPixel(minRect.left, minRect.top), GetSysColor(COLOR_BTNHIGHLIGHT));
  robot.Release();
  EXPECT_FALSE(IsIconic(h()));

  robot.Click(minBox);
  ASSERT_TRUE(IsIconic(h()));
  // While the window is minimized its window rectangle is that of the icon, 32 x 32.
  const RECT icon = WindowRect();
  EXPECT_EQ(icon.right - icon.left, 32);
  EXPECT_EQ(icon.bottom - icon.top, 32);
  EXPECT_GE(icon.top, 380) << "icons sit along the bottom of the desktop";
  EXPECT_TRUE(kvtest::AllColor(normal, GetSysColor(COLOR_BACKGROUND)))
      << "the window's place is desktop again";
  EXPECT_TRUE(
      kvtest::AllColor(RECT{icon.left, icon.top + 1, icon.right, icon.bottom}, RGB(255, 255, 0)));
  EXPECT_TRUE(kvtest::AllColor(RECT{icon.left, icon.top, icon.right, icon.top + 1},
                               GetSysColor(COLOR_BACKGROUND)))
      << "transparent pixels show the desktop";
  const RECT title = platform::frame::IconTitleRect(h());
  EXPECT_GE(title.top, icon.bottom);
  EXPECT_GT(kvtest::CountColor(title, GetSysColor(COLOR_CAPTIONTEXT)), 10)
      << "the title under the icon";
  EXPECT_EQ(spy->Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  robot.Screenshot("frame/minimized_icon");
  SetWindowText(h(), "Short");
  robot.Pump();
  EXPECT_TRUE(kvtest::AllColor(RECT{title.left, title.bottom - 3, title.right, title.bottom},
                               GetSysColor(COLOR_BACKGROUND)))
      << "a shorter title leaves no lines of the longer one";
  // Puts the long title back, so that the area in `title` is drawn again before the restore has to
  // clear it.
  SetWindowText(h(), "A Long Window Title Wraps");
  robot.Pump();

  robot.DoubleClick(POINT{icon.left + 16, icon.top + 16});
  ASSERT_FALSE(IsIconic(h()));
  EXPECT_EQ(WindowRect(), normal);
  EXPECT_TRUE(kvtest::AllColor(title, GetSysColor(COLOR_BACKGROUND))) << "the icon title is gone";
  EXPECT_EQ(ScreenPixel(normal.left + Parts().title.left + 2, normal.top + 3),
            GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(spy->Of(WM_SIZE).back().wParam, SIZE_RESTORED);
}

// The same changes made by direct calls, with no pointer or menu involved; the normal rectangle
// must survive the time as an icon.
TEST_F(FrameTest, ShowWindowMinimizesAndRestoresLikeTheButtonAndTheMenu) {
  Make();
  const RECT normal = WindowRect();
  ShowWindow(h(), SW_MINIMIZE);
  robot.Pump();
  EXPECT_TRUE(IsIconic(h()));
  EXPECT_EQ(WindowRect().right - WindowRect().left, 32);
  RECT client;
  GetClientRect(h(), &client);
  EXPECT_TRUE(client.Empty()) << "an icon has no client area";
  ShowWindow(h(), SW_RESTORE);
  robot.Pump();
  EXPECT_FALSE(IsIconic(h()));
  EXPECT_EQ(WindowRect(), normal);
}

TEST_F(FrameTest, TheIconsSystemMenuRestoresAndGreysWhatDoesNotApply) {
  Make();
  const RECT normal = WindowRect();
  SendMessage(h(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  robot.Pump();
  ASSERT_TRUE(IsIconic(h()));
  const RECT icon = WindowRect();
  robot.Click(POINT{icon.left + 16, icon.top + 16});
  // FALSE asks for the window's own menu rather than a reset to the default, so the states read
  // below are those of the menu on the screen.
  HMENU sys = GetSystemMenu(h(), FALSE);
  ASSERT_EQ(platform::menus::TrackingWindow(), h()) << "a click on an icon opens its system menu";
  EXPECT_FALSE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(sys, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  const RECT restore = platform::menus::PopupItemRect(sys, 0);
  EXPECT_LT(restore.bottom, icon.top) << "it opens above the icon";
  robot.Click(POINT{(restore.left + restore.right) / 2, (restore.top + restore.bottom) / 2});
  EXPECT_FALSE(IsIconic(h()));
  EXPECT_EQ(WindowRect(), normal);
}

TEST_F(FrameTest, SystemMenuCloseAndAltF4SendWmClose) {
  Make();
  kvtest::KeepOpenOnClose(*spy, false);  // only count
  robot.Click(At(Parts().sysBox));
  HMENU sys = GetSystemMenu(h(), FALSE);
  EXPECT_TRUE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED)
      << "a normal window cannot be restored";
  EXPECT_FALSE(GetMenuState(sys, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  // Close is at position 4 in this menu. The rectangle is empty when the popup is not open, hence
  // the assertion before the click.
  const RECT close = platform::menus::PopupItemRect(sys, 4);
  ASSERT_FALSE(close.Empty()) << "the system menu is open";
  robot.Screenshot("frame/system_menu");
  robot.Click(POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
  EXPECT_EQ(spy->Count(WM_CLOSE), 1);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());

  // Alt is held around F4 as on a keyboard. Pressed and released alone it would enter the menu
  // bar, which the tracking check below rules out.
  robot.KeyDown(VK_MENU);
  robot.Key(VK_F4);
  robot.KeyUp(VK_MENU);
  EXPECT_EQ(spy->Count(WM_CLOSE), 2);
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND())
      << "Alt+F4 does not leave the menu bar entered";

  // A double click on the system-menu box closes too; with the default answer the window goes.
  spy->react = nullptr;
  // With `react` cleared above, WM_CLOSE gets its default handling and destroys the window.
  robot.DoubleClick(At(Parts().sysBox));
  EXPECT_FALSE(IsWindow(h()));
}

TEST_F(FrameTest, MoveFromTheSystemMenuTakesArrowKeys) {
  Make();
  const RECT before = WindowRect();
  robot.KeyDown(VK_MENU);
  robot.Key(VK_SPACE);
  robot.KeyUp(VK_MENU);
  ASSERT_EQ(platform::menus::TrackingWindow(), h());
  // M picks Move from the menu opened by Alt+Space. Each arrow key then moves by 8 pixels: two to
  // the right make 16, one down makes 8, and Enter accepts the place.
  robot.Key('M');
  robot.Key(VK_RIGHT);
  robot.Key(VK_RIGHT);
  robot.Key(VK_DOWN);
  robot.Key(VK_RETURN);
  const RECT after = WindowRect();
  EXPECT_EQ(after.left, before.left + 16);
  EXPECT_EQ(after.top, before.top + 8);
}

}  // namespace

TEST_F(FrameTest, AnIconsTitleOfManyLinesStaysOnTheScreenUnderTheIcon) {
  Make();
  for (const char* title : {"Korvel Custom Control Pack 1 Demo",
                            "One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve"}) {
    SetWindowText(h(), title);
    ShowWindow(h(), SW_MINIMIZE);
    robot.Pump();
    ASSERT_TRUE(IsIconic(h()));
    const RECT icon = WindowRect(), tr = platform::frame::IconTitleRect(h());
    const SIZE scr = platform::ScreenSize();
    EXPECT_GE(tr.top, icon.bottom) << title;
    EXPECT_LE(tr.bottom, scr.cy) << title << ": the title box ends on the screen";
    // The lowest row of the title box must be background over its whole width; a box cut off or a
    // line of text running into the edge would break it.
    EXPECT_TRUE(kvtest::AllColor(RECT{tr.left, tr.bottom - 1, tr.right, tr.bottom},
                                 GetSysColor(COLOR_ACTIVECAPTION)))
        << title << ": its bottom edge is drawn whole";
    // Restored before the next pass, so that the second title also goes through a fresh minimize.
    ShowWindow(h(), SW_RESTORE);
    robot.Pump();
  }
}

TEST_F(FrameTest, AltF4ClosesAWindowRestoredFromItsIconByEitherWay) {
  Make();
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, h(),
                             HMENU(1), HINSTANCE(), nullptr);
  // The focus sits in a child, so the test can tell whether restoring gives it back to the edit
  // and not merely to the frame.
  SetFocus(edit);
  // The window must outlive each WM_CLOSE. The log is not cleared in between, so the expected
  // counts run 1, 2, 3.
  kvtest::KeepOpenOnClose(*spy, false);
  auto altF4 = [&] {
    robot.KeyDown(VK_MENU);
    robot.Key(VK_F4);
    robot.KeyUp(VK_MENU);
  };
  auto iconCentre = [&] {
    const RECT icon = WindowRect();
    return POINT{icon.left + 16, icon.top + 16};
  };
  // Restored by a double click, with a pause between the clicks as a person makes, so that
  // the first click has opened the icon's system menu.
  robot.Click(At(Parts().minBox));
  ASSERT_TRUE(IsIconic(h()));
  robot.Click(iconCentre());
  robot.Wait(100);
  // The earlier click left the system menu open; the double click must both end that menu and
  // restore the window.
  robot.DoubleClick(iconCentre());
  ASSERT_FALSE(IsIconic(h()));
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
  altF4();
  EXPECT_EQ(spy->Count(WM_CLOSE), 1) << "after a double click";
  EXPECT_EQ(GetFocus(), edit) << "the focus is back where it was";

  // Restored from the icon's system menu by the keyboard.
  ShowWindow(h(), SW_MINIMIZE);
  robot.Pump();
  robot.Click(iconCentre());
  ASSERT_EQ(platform::menus::TrackingWindow(), h());
  // R is the mnemonic of Restore, so the icon is restored without the pointer.
  robot.Key('R');
  ASSERT_FALSE(IsIconic(h()));
  altF4();
  EXPECT_EQ(spy->Count(WM_CLOSE), 2) << "after the system menu's Restore";

  // And while minimized, with its system menu open.
  ShowWindow(h(), SW_MINIMIZE);
  robot.Pump();
  robot.Click(iconCentre());
  altF4();
  EXPECT_EQ(spy->Count(WM_CLOSE), 3) << "from the icon";
  EXPECT_EQ(platform::menus::TrackingWindow(), HWND());
}
