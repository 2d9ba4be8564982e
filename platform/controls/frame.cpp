// The frame of top-level windows, the window system's non-client handler:
// frame insets, hit testing and painting of the border, the caption with its
// system-menu box and minimize button and the menu bar; the frame's default
// behaviour (dragging the caption, the minimize button, the system commands,
// the keyboard's way into the menus); and minimized windows, drawn as their
// class icon on the desktop with the title under it.
#include "platform/controls/frame.h"

#include <algorithm>
#include <memory>

#include "platform/controls/menu_internal.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/reset.h"
#include "platform/win/icons.h"
#include "platform/win/internal.h"

using namespace platform::win;
using platform::Region;
using platform::VisibleRegion;
using platform::frame::FrameParts;
using platform::frame::FramePartsOf;
using platform::frame::IconTitleRect;

namespace {

// The frame's answers to the window system (the non-client handler).
void MinimizeWindow(HWND h);
void RestoreWindow(HWND h);
void NcPaint(HWND h);

// ---- Per-window frame state --------------------------------------------------------

struct FrameState {
  // Copied from w->rect by MinimizeWindow, so it is in the same coordinates. It stays empty for a
  // window that MinimizeWindow never handled, and RestoreWindow then falls back to a 200 by 100
  // window at the origin.
  RECT restore{};  // the window rectangle to restore a minimized window to
  // Index of the grid cell the icon occupies, as IconSlotRect counts them; -1 while the window
  // holds none.
  int iconSlot = -1;
  // The descendant that had the focus when the window was minimized, or null. It can be destroyed
  // in the meantime, so RestoreWindow checks it again before using it.
  HWND focusBeforeMinimize;
};

// Entries are made by FrameOf and dropped at WM_NCDESTROY. FreeIconSlot only looks with Get, so
// searching for a cell creates no entries.
platform::win::WindowSlot<FrameState> g_frames;

// Made on first use.
FrameState* FrameOf(HWND h) {
  if (FrameState* st = g_frames.Get(h)) return st;
  return g_frames.Set(h, std::make_unique<FrameState>());
}

struct FrameGlobals {
  bool altAlone = false;  // Alt went down and nothing else since
};
const platform::ResetState<FrameGlobals> G(platform::ResetStage::kSubsystems);

// Thickness in pixels of each non-client part, zero for a part the window lacks. Client size, hit
// testing and painting all take their numbers from here, which keeps what is drawn and what is
// clicked in the same place.
struct Insets {
  int edge = 0;
  int caption = 0;  // band height including its bottom line
  int menu = 0;     // band height including its bottom line
  int vscroll = 0;
  int hscroll = 0;
  bool thick = false;
  bool dialog = false;
};

// The width is needed because the menu bar's height is asked for the space between the two side
// edges. A minimized window gets all zeros, since its icon has no frame parts.
Insets InsetsOf(const Window* w, int windowWidth) {
  Insets f;
  const DWORD st = w->style;
  if (st & WS_MINIMIZE) return f;
  // The order decides the edge: a sizing frame wins over a dialog frame, and that over a thin
  // border. WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so an ordinary captioned window
  // fails the dialog test and gets the thin border.
  if (st & WS_THICKFRAME) {
    f.edge = GetSystemMetrics(SM_CXFRAME);
    f.thick = true;
  } else if ((w->exStyle & WS_EX_DLGMODALFRAME) || ((st & WS_DLGFRAME) && !(st & WS_BORDER))) {
    f.edge = GetSystemMetrics(SM_CXDLGFRAME);
    f.dialog = true;
  } else if (st & WS_BORDER) {
    f.edge = GetSystemMetrics(SM_CXBORDER);
  }
  // WS_CAPTION is two bits, so the whole mask is compared; testing for any bit would give a
  // caption to a window that has only a border.
  if ((st & WS_CAPTION) == WS_CAPTION) f.caption = GetSystemMetrics(SM_CYCAPTION);
  if (!(st & WS_CHILD) && w->menu)
    f.menu = platform::menus::BarHeight(w->menu, windowWidth - 2 * f.edge);
  if (st & WS_VSCROLL) f.vscroll = GetSystemMetrics(SM_CXVSCROLL);
  if (st & WS_HSCROLL) f.hscroll = GetSystemMetrics(SM_CYHSCROLL);
  return f;
}

// Right and bottom are exclusive. Empty and inverted rectangles are skipped, so callers can pass
// strips that collapse when the window is very small.
void Fill(HDC dc, RECT r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

RECT Offset(RECT r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// Half-open test: a point on the right or bottom edge is outside, so two adjoining rectangles
// never both claim it.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The class icon, or the standard application icon when the class has none. The standard icons are
// registered before that one is loaded.
HICON ClassIcon(const Window* w) {
  HICON icon = w->cls->wc.hIcon;
  if (icon) return icon;
  platform::icons::RegisterStandardIcons();
  return LoadIcon(HINSTANCE(), IDI_APPLICATION);
}

// ---- Icons on the desktop ----------------------------------------------------------

int IconCellWidth() {
  return GetSystemMetrics(SM_CXICONSPACING) + 32;
}

HFONT IconTitleFont();

constexpr int kIconTitleLines = 3;

// Measured in a memory DC. The old font is selected back before the DC is deleted, and the result
// is at least 1 so that sizes built on it never drop to zero.
int IconTitleLineHeight() {
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(IconTitleFont()));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

// A cell holds the icon and up to three lines of title under it, with a
// margin below so the lowest row's title box ends on the screen.
int IconCellHeight() {
  const int titleBox = kIconTitleLines * IconTitleLineHeight() + 2;
  // The second figure adds up a cell from the top: 2 pixels of margin, the icon, a gap of 2, the
  // title box and 2 below. The 2 inside titleBox matches the extra height TitleRectFor adds around
  // the text.
  return std::max(GetSystemMetrics(SM_CYICONSPACING) + 16,
                  2 + GetSystemMetrics(SM_CYICON) + 2 + titleBox + 2);
}

// Screen rectangle of the icon in a cell. Cells fill from the bottom left, rightwards and then
// upwards: with a screen 640 wide and cells of 107, a row holds 5, so slot 7 is column 2 of the
// second row from the bottom. A row holds at least one cell, which also keeps the division valid
// on a narrow screen.
RECT IconSlotRect(int slot) {
  const SIZE scr = platform::ScreenSize();
  const int cw = IconCellWidth(), ch = IconCellHeight();
  const int perRow = std::max(1, scr.cx / cw);
  const int col = slot % perRow, row = slot / perRow;
  const int x = col * cw + (cw - GetSystemMetrics(SM_CXICON)) / 2;
  const int y = scr.cy - (row + 1) * ch + 2;
  return {x, y, x + GetSystemMetrics(SM_CXICON), y + GetSystemMetrics(SM_CYICON)};
}

// Returns the lowest slot that no other minimized window holds. The window being placed is passed
// as `except` so its own old slot does not count as taken. The loop ends because only finitely
// many windows can hold a slot.
int FreeIconSlot(HWND except) {
  for (int slot = 0;; ++slot) {
    bool used = false;
    // Minimized windows are top-level: the desktop's children.
    if (const Window* d = Get(Windows().desktop))
      for (HWND h : d->children)
        if (const FrameState* st = g_frames.Get(h);
            st && h != except && st->iconSlot == slot && IsIconic(h))
          used = true;
    if (!used) return slot;
  }
}

HFONT IconTitleFont() {
  static HFONT font;
  // The cached handle is checked on each call and fetched again if it no longer names a font.
  if (!font || GetObjectType(font) != OBJ_FONT) font = HFONT(GetStockObject(ANSI_VAR_FONT));
  return font;
}

// The title under an icon, wrapped into the cell width; `lines` gets the text layout rectangle.
RECT TitleRectFor(const Window* w, RECT iconScreen) {
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(IconTitleFont()));
  const int cw = IconCellWidth() - 4;
  // DT_CALCRECT draws nothing: it wraps the text at the given width and writes the size needed
  // back into r.
  RECT r{0, 0, cw, 0};
  DrawText(dc, w->text.c_str(), -1, &r, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A longer title is cut after its third line, which the cell has room for.
  r.bottom = std::min<int>(r.bottom, kIconTitleLines * IconTitleLineHeight());
  // The 4 pixels taken off the cell width above come back here as side margins, so a box is never
  // wider than its cell. Text 30 pixels wide gives a box of 34, and an empty title still gets 12.
  const int width = std::min(cw, std::max(r.right, 8)) + 4;
  const int cx = (iconScreen.left + iconScreen.right) / 2;
  const int top = iconScreen.bottom + 2;
  return {cx - width / 2, top, cx - width / 2 + width, top + std::max(r.bottom, 1) + 2};
}

// The title lies on the desktop outside the window's own rectangle, so repainting the window does
// not touch it. The rectangle comes from the current style, position and text and is empty unless
// WS_MINIMIZE is set, so call this before a change to clear the old title and after it to show the
// new one.
void InvalidateTitle(HWND h) {
  RECT r = IconTitleRect(h);
  if (!r.Empty()) InvalidateScreen(Region(r));
}

// Draws the titles of the visible minimized windows; the icons themselves are painted by
// PaintFrame as each window's frame.
void PaintDesktop(HWND desktop) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(desktop, &ps);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(IconTitleFont()));
    Window* d = Get(desktop);
    // Walks a copy of the child list and looks each handle up again, skipping those that no longer
    // name a window.
    for (HWND t : std::vector<HWND>(d ? d->children : std::vector<HWND>())) {
      Window* w = Get(t);
      if (!w || !(w->style & WS_VISIBLE) || !(w->style & WS_MINIMIZE)) continue;
      RECT tr = IconTitleRect(t);
      const bool active = Input().active == t;
      if (active) Fill(dc, tr, GetSysColor(COLOR_ACTIVECAPTION));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
      // Undoes the margins TitleRectFor added, so the text wraps at the same width it was measured
      // with and breaks into the same lines.
      RECT text{tr.left + 2, tr.top + 1, tr.right - 2, tr.bottom - 1};
      DrawText(dc, w->text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, old);
  }
  EndPaint(desktop, &ps);
}

// ---- Painting the frame -------------------------------------------------------------

void PaintSysBox(HDC dc, RECT box, bool pressed) {
  Fill(dc, box, GetSysColor(pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  // The bar of the box: a white slot with a black rim and a dark shadow.
  const int bw = std::max(5, (box.right - box.left) * 2 / 3), bh = 3;
  // The extra 1 leaves room for the shadow, which reaches one pixel past the bar. In a box 18 wide
  // the bar is 12 wide and starts 2 pixels in.
  const int x = box.left + (box.right - box.left - bw - 1) / 2;
  const int y = box.top + (box.bottom - box.top - bh - 1) / 2;
  // Painted back to front: the black bar covers all of the shadow but its right and bottom edge,
  // and the white slot leaves a one-pixel black rim.
  Fill(dc, {x + 1, y + 1, x + bw + 1, y + bh + 1}, GetSysColor(COLOR_BTNSHADOW));
  Fill(dc, {x, y, x + bw, y + bh}, RGB(0, 0, 0));
  Fill(dc, {x + 1, y + 1, x + bw - 1, y + bh - 1}, RGB(255, 255, 255));
}

// Raised, the box has a one-pixel highlight at the top and left and a two-pixel shadow at the
// bottom and right. Pressed, it has only a thin shadow at the top and left, and the arrow moves
// one pixel right and down.
void PaintMinBox(HDC dc, RECT box, bool pressed) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_BTNHIGHLIGHT),
                 sh = GetSysColor(COLOR_BTNSHADOW);
  Fill(dc, box, face);
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  if (pressed) {
    Fill(dc, {l, t, r, t + 1}, sh);
    Fill(dc, {l, t, l + 1, b}, sh);
  } else {
    Fill(dc, {l, t, r - 1, t + 1}, hi);
    Fill(dc, {l, t, l + 1, b - 1}, hi);
    Fill(dc, {l, b - 2, r, b}, sh);
    Fill(dc, {r - 2, t, r, b}, sh);
  }
  // The down arrow: rows of 7, 5, 3, 1 pixels.
  const int off = pressed ? 1 : 0;
  const int cx = (l + r - 1) / 2 + off, cy = (t + b) / 2 - 2 + off;
  // Each row loses a pixel on both sides: row 0 spans cx - 3 to cx + 4, which is 7 pixels, and row
  // 3 spans cx to cx + 1, which is 1.
  for (int i = 0; i < 4; ++i) Fill(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, RGB(0, 0, 0));
}

// Which window's minimize button is being held, and whether it is drawn down at the moment. The
// flag follows the pointer in and out of the button, and its value at the release decides whether
// the window is minimized.
struct PressState {
  HWND hwnd;
  bool minPressed = false;
};
PressState& Press() {
  static PressState p;
  return p;
}

// Paints in window coordinates, with 0,0 at the window's top left corner. Inner parts go over the
// edge, and the caption text comes after the boxes beside it.
void PaintFrame(HWND h, HDC dc) {
  Window* w = Get(h);
  if (!w) return;
  const RECT wr = WindowScreenRect(w);
  const int W = wr.right - wr.left, H = wr.bottom - wr.top;
  if (w->style & WS_MINIMIZE) {
    // Only the icon: the desktop shows around it.
    Fill(dc, {0, 0, W, H}, GetSysColor(COLOR_BACKGROUND));
    DrawIcon(dc, (W - GetSystemMetrics(SM_CXICON)) / 2, (H - GetSystemMetrics(SM_CYICON)) / 2,
             ClassIcon(w));
    return;
  }
  const Insets f = InsetsOf(w, W);
  const bool active = w->activeCaption;
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  if (f.edge) {
    Fill(dc, {0, 0, W, 1}, frame);
    Fill(dc, {0, H - 1, W, H}, frame);
    Fill(dc, {0, 0, 1, H}, frame);
    Fill(dc, {W - 1, 0, W, H}, frame);
    if (f.edge > 1) {
      const COLORREF band = f.thick
                                ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                : GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      // The band fills what lies between the outer line and the inner one. With an edge of 4, the
      // outer line is column 0, the band covers columns 1 to 3 and the inner line is then drawn
      // over column 3, so the client area can start at 4.
      const int e = f.edge;
      Fill(dc, {1, 1, W - 1, e}, band);
      Fill(dc, {1, H - e, W - 1, H - 1}, band);
      Fill(dc, {1, e, e, H - e}, band);
      Fill(dc, {W - e, e, W - 1, H - e}, band);
      Fill(dc, {e - 1, e - 1, W - e + 1, e}, frame);
      Fill(dc, {e - 1, H - e, W - e + 1, H - e + 1}, frame);
      Fill(dc, {e - 1, e - 1, e, H - e + 1}, frame);
      Fill(dc, {W - e, e - 1, W - e + 1, H - e + 1}, frame);
    }
  }
  const FrameParts parts = FramePartsOf(h);
  if (f.caption) {
    Fill(dc, parts.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // The line under the caption is the last row of f.caption. FramePartsOf leaves it out of the
    // caption rectangle, so it is drawn at caption.bottom.
    Fill(dc,
         {parts.caption.left, parts.caption.bottom, parts.caption.right, parts.caption.bottom + 1},
         frame);
    if (!parts.sysBox.Empty()) {
      PaintSysBox(dc, parts.sysBox, platform::menus::SysBoxHighlighted(h));
      // This line takes the one column FramePartsOf leaves free between the box and the title; the
      // minimize button has its own on the left.
      Fill(dc, {parts.sysBox.right, parts.sysBox.top, parts.sysBox.right + 1, parts.sysBox.bottom},
           frame);
    }
    if (!parts.minBox.Empty()) {
      Fill(dc, {parts.minBox.left - 1, parts.minBox.top, parts.minBox.left, parts.minBox.bottom},
           frame);
      PaintMinBox(dc, parts.minBox, Press().hwnd == h && Press().minPressed);
    }
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT title = parts.title;
    DrawText(dc, w->text.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  if (f.menu) {
    platform::menus::PaintBar(h, dc, parts.menuBar);
    Fill(dc,
         {parts.menuBar.left, parts.menuBar.bottom, parts.menuBar.right, parts.menuBar.bottom + 1},
         frame);
  }
  if (f.vscroll || f.hscroll) {
    RECT cr = ClientScreenRect(w);
    // ClientScreenRect gives screen coordinates while this DC counts from the window's corner.
    cr = Offset(cr, -wr.left, -wr.top);
    if (f.vscroll)
      Fill(dc, {cr.right, cr.top, cr.right + f.vscroll, cr.bottom}, GetSysColor(COLOR_SCROLLBAR));
    // Widened by f.vscroll so that the corner where the two bars meet is filled too.
    if (f.hscroll)
      Fill(dc, {cr.left, cr.bottom, cr.right + f.vscroll, cr.bottom + f.hscroll},
           GetSysColor(COLOR_SCROLLBAR));
  }
}

// Draws only the button, straight to the window, so a press shows at once without repainting the
// whole frame. Change Press() first, as the look is read from there.
void RepaintMinBox(HWND h) {
  const FrameParts parts = FramePartsOf(h);
  if (parts.minBox.Empty()) return;
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  PaintMinBox(dc, parts.minBox, Press().hwnd == h && Press().minPressed);
  ReleaseDC(h, dc);
}

// ---- Input modes: dragging the frame, pressing the minimize button ---------------------

struct InputMode {
  // Drag follows a held mouse button, KeyMove follows the arrow keys or the pointer until it is
  // confirmed, and MinButton waits for the button to be released.
  enum Kind { None, Drag, KeyMove, MinButton } kind = None;
  HWND hwnd;      // the window being moved or pressed
  HWND tracker;   // owns the mouse and the keyboard while the mode lasts
  POINT start{};  // pointer at the start (screen)
  RECT startRect{};
  // Must match exactly what is inverted on the screen, because ShowOutline removes the old outline
  // by inverting this rectangle once more. Change it only together with the screen.
  RECT outline{};  // the outline now on screen (screen), empty when none
  bool moved = false;
  bool iconic = false;
};
InputMode& Mode() {
  static InputMode m;
  return m;
}

// A test reset destroys the tracker mid-mode: forget the mode, its outline went with the old
// screen.
void ResetModes() {
  Mode() = InputMode{};
  Press() = PressState{};
}
// The comma expression registers the handler while the program's static objects are initialized;
// the flag itself carries no information.
const bool kModesResetRegistered =
    (platform::AddResetHandler(&ResetModes, platform::ResetStage::kSubsystems), true);

// Inverts a frame three pixels thick just inside r. Inverting the same rectangle twice restores
// the pixels, so one function both draws and erases.
void InvertOutline(const RECT& r) {
  if (r.Empty()) return;
  const SIZE scr = platform::ScreenSize();
  HDC dc = platform::gdi::CreateScreenDC(POINT{0, 0}, Region(RECT{0, 0, scr.cx, scr.cy}));
  if (!dc) return;
  const int t = 3;
  Region band(r);
  band.Subtract(RECT{r.left + t, r.top + t, r.right - t, r.bottom - t});
  for (const RECT& p : band.Rects())
    PatBlt(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, DSTINVERT);
  platform::gdi::DestroyScreenDC(dc);
}

void ShowOutline(const RECT& r) {
  InputMode& m = Mode();
  // Without this check an unchanged outline would be erased and redrawn on every mouse message,
  // and flicker.
  if (m.outline == r) return;
  InvertOutline(m.outline);
  m.outline = r;
  InvertOutline(m.outline);
}

LRESULT ModeProc(HWND, UINT, WPARAM, LPARAM);

HWND g_modeTracker;

// Returns the hidden window that receives input during a mode, creating it again if it was
// destroyed. A class that is already registered counts as success, so a failed RegisterClass does
// not by itself stop the mode.
HWND ModeTracker() {
  HWND& tracker = g_modeTracker;
  if (IsWindow(tracker)) return tracker;
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ModeProc;
    wc.lpszClassName = "#KvFrameMode";
    registered = RegisterClass(&wc) != 0 || FindClass("#KvFrameMode");
  }
  tracker = CreateWindowEx(0, "#KvFrameMode", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  return tracker;
}

// An icon's title moves with it but is drawn by the desktop, so both its old and its new place are
// invalidated.
void MoveTopLevel(HWND h, int x, int y) {
  const bool iconic = IsIconic(h);
  if (iconic) InvalidateTitle(h);
  SetWindowPos(h, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (iconic) InvalidateTitle(h);
}

// Ends the running mode; `accept` carries out its result, otherwise nothing but the screen and the
// input state is put back. Calling it with no mode running does nothing, so callers need not check
// first.
void EndMode(bool accept) {
  // A copy, because the shared state is cleared below while the last outline is still needed to
  // place the window.
  InputMode m = Mode();
  if (m.kind == InputMode::None) return;
  // Marked as ended before anything else runs, so a nested call, or a message that reaches
  // ModeProc meanwhile, finds no mode and does not end it twice.
  Mode().kind = InputMode::None;
  ShowOutline(RECT{});
  Mode().outline = RECT{};
  platform::win::ReturnInput(m.tracker);
  if (m.kind == InputMode::MinButton) {
    // Read before the reset, which must itself come before the repaint so that the button is drawn
    // raised. The command goes last because its handler may do anything to the window, even
    // destroy it.
    const bool pressed = Press().minPressed;
    Press() = PressState{};
    if (IsWindow(m.hwnd)) RepaintMinBox(m.hwnd);
    if (accept && pressed && IsWindow(m.hwnd)) SendMessage(m.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return;
  }
  if (!IsWindow(m.hwnd)) return;
  if (accept && m.moved) {
    RECT wr;
    GetWindowRect(m.hwnd, &wr);
    const RECT& o = m.outline;
    // The window moves where its outline was left.
    Window* w = Get(m.hwnd);
    POINT origin{o.left, o.top};
    // The outline is in screen coordinates, but a window whose parent is not the desktop is
    // positioned relative to that parent's client area.
    if (Window* p = w ? Get(w->parent) : nullptr; p && p->self != Windows().desktop)
      ScreenToClient(p->self, &origin);
    MoveTopLevel(m.hwnd, origin.x, origin.y);
  } else if (accept && m.iconic && m.kind == InputMode::Drag) {
    // A click on an icon that did not move it opens its system menu.
    platform::menus::TrackIconMenu(m.hwnd);
  }
}

// Moves the start rectangle by the whole offset from the start, then pushes it back if too little
// would stay visible. On a screen 640 wide, a left edge dragged to 700 comes back to 624, leaving
// 16 pixels. The top never goes above the screen, so the caption stays within reach.
RECT ClampedOutline(const InputMode& m, int dx, int dy) {
  RECT r = Offset(m.startRect, dx, dy);
  // Keep a piece of the window on the screen so it can be taken back.
  const SIZE scr = platform::ScreenSize();
  const int keep = 16;
  int ox = 0, oy = 0;
  if (r.right < keep) ox = keep - r.right;
  if (r.left > scr.cx - keep) ox = scr.cx - keep - r.left;
  if (r.top < 0) oy = -r.top;
  if (r.top > scr.cy - keep) oy = scr.cy - keep - r.top;
  return Offset(r, ox, oy);
}

// Receives the mouse and keyboard for the window being moved or pressed. Outside a mode, or for a
// tracker that is not the current one, messages get default handling.
LRESULT ModeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  InputMode& m = Mode();
  if (m.kind == InputMode::None || hwnd != m.tracker) return DefWindowProc(hwnd, msg, wp, lp);
  // The target can be destroyed while the mode lasts. Ending it here erases the outline and gives
  // the input back.
  if (!IsWindow(m.hwnd)) {
    EndMode(false);
    return 0;
  }
  const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};  // the tracker sits at the screen's origin
  switch (msg) {
    case WM_MOUSEMOVE:
      if (m.kind == InputMode::MinButton) {
        const FrameParts parts = FramePartsOf(m.hwnd);
        RECT wr;
        GetWindowRect(m.hwnd, &wr);
        // The button's rectangle is relative to the window and the pointer to the screen, so the
        // rectangle is shifted first.
        const bool in = Inside(Offset(parts.minBox, wr.left, wr.top), pt);
        if (in != Press().minPressed) {
          Press().minPressed = in;
          RepaintMinBox(m.hwnd);
        }
        return 0;
      }
      if (m.kind == InputMode::Drag) {
        const int dx = pt.x - m.start.x, dy = pt.y - m.start.y;
        // A movement of one pixel still counts as a click, which on an icon opens its menu. Once
        // `moved` is set the outline follows every movement, even back to the start.
        if (!m.moved && std::abs(dx) <= 1 && std::abs(dy) <= 1) return 0;
        m.moved = true;
        ShowOutline(ClampedOutline(m, dx, dy));
        return 0;
      }
      if (m.kind == InputMode::KeyMove) {
        m.moved = true;
        const int dx = pt.x - m.start.x, dy = pt.y - m.start.y;
        ShowOutline(ClampedOutline(m, dx, dy));
      }
      return 0;
    case WM_LBUTTONUP:
      // Drag and MinButton begin with the button down, so its release finishes them. KeyMove
      // begins without one, so there the next press finishes it and a release is ignored.
      if (m.kind != InputMode::KeyMove) EndMode(true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (m.kind == InputMode::KeyMove) EndMode(true);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wp == VK_ESCAPE) {
        EndMode(false);
      } else if (wp == VK_RETURN) {
        EndMode(true);
      } else if (m.kind == InputMode::KeyMove) {
        const int step = 8;
        // Each step starts from the outline as it is now, but ClampedOutline wants the distance
        // from the start, hence the subtraction below. After one press of Right the outline is 8
        // pixels over, so the second asks for 16.
        RECT r = m.outline.Empty() ? m.startRect : m.outline;
        int dx = 0, dy = 0;
        if (wp == VK_LEFT) dx = -step;
        if (wp == VK_RIGHT) dx = step;
        if (wp == VK_UP) dy = -step;
        if (wp == VK_DOWN) dy = step;
        if (dx || dy) {
          m.moved = true;
          ShowOutline(
              ClampedOutline(m, r.left + dx - m.startRect.left, r.top + dy - m.startRect.top));
        }
      }
      return 0;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
      // Losing the focus ends only a keyboard move, which depends on it; the two mouse modes go
      // on. WM_CANCELMODE ends any mode.
      if (msg == WM_CANCELMODE || m.kind == InputMode::KeyMove) EndMode(false);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void BeginMode(InputMode::Kind kind, HWND h, POINT start) {
  // Any earlier mode has to end before the state is overwritten, or its outline would stay
  // inverted on the screen with nothing left to erase it.
  EndMode(false);
  platform::menus::CancelTracking();
  HWND tracker = ModeTracker();
  if (!tracker) return;
  InputMode& m = Mode();
  m = InputMode{};
  m.kind = kind;
  m.hwnd = h;
  m.tracker = tracker;
  m.start = start;
  GetWindowRect(h, &m.startRect);
  m.iconic = IsIconic(h) != 0;
  platform::win::TakeInput(tracker);
  if (kind == InputMode::MinButton) {
    Press().hwnd = h;
    Press().minPressed = true;
    RepaintMinBox(h);
  }
  // A keyboard move shows its outline at once as a sign that it has begun. A drag shows none until
  // the pointer moves, so a plain click draws nothing.
  if (kind == InputMode::KeyMove) ShowOutline(m.startRect);
}

// ---- Hidden helpers ----------------------------------------------------------------

bool IsHelperClass(const Window* w) {
  // The platform's own windows: names beginning with #Kv, and the system's class name for popup
  // menus. They do not count as program windows.
  const std::string& name = w->cls->name;
  return name.rfind("#Kv", 0) == 0 || name == "#32768";
}

// The hidden windows of the input modes go with the last program window, so
// that a program that closed all its windows leaves none of ours behind.
void ReleaseHelpersAfter(HWND going) {
  Window* d = Get(Windows().desktop);
  if (!d) return;
  for (HWND t : d->children) {
    const Window* w = Get(t);
    // `going` may still be in the list while it is being destroyed, so it is passed over. Any
    // other program window keeps the helpers alive.
    if (t != going && w && !IsHelperClass(w)) return;
  }
  if (Mode().kind != InputMode::None) return;
  platform::menus::ReleaseTracker();
  const HWND mode = g_modeTracker;
  // Cleared before the window is destroyed, so that code reached during the destruction does not
  // take the dying window for a usable tracker.
  g_modeTracker = HWND();
  if (IsWindow(mode)) DestroyWindow(mode);
}

// ---- System commands ----------------------------------------------------------------

void SysCommand(HWND h, WPARAM wp, LPARAM lp) {
  // The low four bits of a system command can carry a hit-test code. SC_MOVE | HTCAPTION is
  // 0xF012: the mask leaves 0xF010, and the 2 tells the move below that it came from the caption.
  const UINT cmd = static_cast<UINT>(wp) & 0xFFF0;
  const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (cmd) {
    case SC_CLOSE:
      // A class without a close command (CS_NOCLOSE) is not closed from the frame.
      if (!(GetClassWord(h, GCW_STYLE) & CS_NOCLOSE)) SendMessage(h, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      MinimizeWindow(h);
      break;
    case SC_RESTORE:
      RestoreWindow(h);
      break;
    case SC_MOVE:
      // With HTCAPTION the command comes from a press on the caption and lp holds the pointer's
      // position. Without it, as from the system menu, the move is driven by the keyboard.
      if ((wp & 0x000F) == HTCAPTION)
        BeginMode(InputMode::Drag, h, pt);
      else
        BeginMode(InputMode::KeyMove, h, platform::input::PointerPos());
      break;
    case SC_MOUSEMENU:
      platform::menus::TrackFromMouse(h, static_cast<int>(wp & 0x000F), pt);
      break;
    case SC_KEYMENU:
      // Here lp is the character typed with Alt, or 0 when the Alt key alone or F10 asks for the
      // menu.
      platform::menus::TrackFromKey(h, static_cast<UINT>(lp));
      break;
    default:
      break;
  }
}

}  // namespace

// ---- Public to the platform ----------------------------------------------------------------

FrameParts platform::frame::FramePartsOf(HWND h) {
  FrameParts p;
  Window* w = Get(h);
  if (!w) return p;
  if (w->style & WS_MINIMIZE) {
    p.iconic = true;
    return p;
  }
  const int W = w->rect.right - w->rect.left;
  const Insets f = InsetsOf(w, W);
  p.edge = f.edge;
  int y = f.edge;
  if (f.caption) {
    p.caption = {f.edge, y, W - f.edge, y + f.caption - 1};
    // The boxes are square, as wide as the caption is high without its line. Each takes its width
    // and one column for the dividing line off the title.
    const int box = f.caption - 1;
    p.title = p.caption;
    if (w->style & WS_SYSMENU) {
      p.sysBox = {f.edge, y, f.edge + box, y + box};
      p.title.left = p.sysBox.right + 1;
    }
    if (w->style & WS_MINIMIZEBOX) {
      p.minBox = {W - f.edge - box, y, W - f.edge, y + box};
      p.title.right = p.minBox.left - 1;
    }
    y += f.caption;
  }
  if (f.menu) p.menuBar = {f.edge, y, W - f.edge, y + f.menu - 1};
  return p;
}

RECT platform::frame::IconTitleRect(HWND h) {
  Window* w = Get(h);
  if (!w || !(w->style & WS_MINIMIZE)) return RECT{};
  return TitleRectFor(w, WindowScreenRect(w));
}

namespace {

// Turns a top-level window into an icon in a free cell. The old rectangle and focus are saved
// before the style and rectangle change, and the messages about it are sent only when the new
// state is complete.
void MinimizeWindow(HWND h) {
  Window* w = Get(h);
  if (!w || !IsTopLevel(w) || (w->style & WS_MINIMIZE)) return;
  if (Mode().hwnd == h) EndMode(false);
  platform::menus::CancelTracking();
  FrameState& st = *FrameOf(h);
  st.restore = w->rect;
  st.iconSlot = FreeIconSlot(h);
  HWND focus = GetFocus();
  st.focusBeforeMinimize = (focus && IsChild(h, focus)) ? focus : HWND();
  const bool visible = VisibleChain(w);
  // Taken while the window still has its old shape. What it covered then, minus what it covers as
  // an icon, is the part of the screen that others must repaint.
  Region before = visible ? VisibleRegion(h, false) : Region();
  w->style |= WS_MINIMIZE;
  w->rect = IconSlotRect(st.iconSlot);
  w->client = RECT{};
  if (visible) {
    Region uncovered = before;
    uncovered.Subtract(VisibleRegion(h, false));
    InvalidateScreen(uncovered);
    InvalidateWhole(h);
    InvalidateTitle(h);
  }
  // The focused descendant disappears with the client area, so the focus moves up to the window
  // itself.
  if (st.focusBeforeMinimize) SetFocus(h);
  // SetFocus can run the program's handlers, and they may destroy the window; the same goes for
  // the WM_SIZE below, which is why the next line looks it up again.
  if (!Valid(h)) return;
  SendMessage(h, WM_SIZE, SIZE_MINIMIZED,
              MAKELPARAM(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
  if (Window* a = Get(h)) SendMessage(h, WM_MOVE, 0, MAKELPARAM(a->rect.left, a->rect.top));
}

void RestoreWindow(HWND h) {
  Window* w = Get(h);
  if (!w || !(w->style & WS_MINIMIZE)) return;
  if (Mode().hwnd == h) EndMode(false);
  platform::menus::CancelTracking();
  // A copy, because the messages sent below may destroy the window and with it the stored entry.
  FrameState st = *FrameOf(h);
  const bool visible = VisibleChain(w);
  Region before = visible ? VisibleRegion(h, false) : Region();
  // Has to come before WS_MINIMIZE is cleared: after that the title rectangle is empty and the old
  // title would stay on the desktop.
  if (visible) InvalidateTitle(h);
  w->style &= ~WS_MINIMIZE;
  w->rect = st.restore.Empty() ? RECT{0, 0, 200, 100} : st.restore;
  FrameOf(h)->iconSlot = -1;
  RECT r = w->rect;
  // Sent as a message so that the window's procedure can set its own client area. The rectangle
  // goes in as the window and comes back as the client, and is then stored relative to the
  // window's corner with negative sizes cut to zero.
  SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (!(w = Get(h))) return;
  w->client = {r.left - w->rect.left, r.top - w->rect.top, std::max(r.right, r.left) - w->rect.left,
               std::max(r.bottom, r.top) - w->rect.top};
  if (visible) {
    Region uncovered = before;
    uncovered.Subtract(VisibleRegion(h, false));
    InvalidateScreen(uncovered);
    InvalidateWhole(h);
  }
  const int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
  if (!(w = Get(h))) return;
  SendMessage(h, WM_MOVE, 0,
              MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!Valid(h)) return;
  if (IsWindowVisible(h)) {
    if (Input().active != h) SetActiveWindow(h);
    // The focus goes back to the saved descendant only if the window itself holds it now, so a
    // focus that the activation handlers put elsewhere is left alone.
    if (Valid(st.focusBeforeMinimize) && IsChild(h, st.focusBeforeMinimize) && GetFocus() == h)
      SetFocus(st.focusBeforeMinimize);
  }
}

// Turns the window rectangle in r into the client rectangle in place. If the frame needs more room
// than there is, the client becomes empty rather than inverted.
void NcCalcSize(HWND h, RECT* r) {
  Window* w = Get(h);
  if (!w || !r) return;
  if (w->style & WS_MINIMIZE) {
    // An icon has no client area: the frame draws it whole.
    r->right = r->left;
    r->bottom = r->top;
    return;
  }
  const Insets f = InsetsOf(w, r->right - r->left);
  r->left += f.edge;
  r->right -= f.edge + f.vscroll;
  r->top += f.edge + f.caption + f.menu;
  r->bottom -= f.edge + f.hscroll;
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

// Takes a point in screen coordinates. The client area is tested first, then the boxes before the
// caption that contains them. The whole icon answers as caption, which lets it be dragged and
// double-clicked.
LRESULT NcHitTest(HWND h, POINT p) {
  Window* w = Get(h);
  if (!w) return HTNOWHERE;
  const RECT wr = WindowScreenRect(w);
  if (!Inside(wr, p)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  const RECT cr = ClientScreenRect(w);
  if (Inside(cr, p)) return HTCLIENT;
  const FrameParts parts = FramePartsOf(h);
  const POINT q{p.x - wr.left, p.y - wr.top};
  if (!parts.sysBox.Empty() && Inside(parts.sysBox, q)) return HTSYSMENU;
  if (!parts.minBox.Empty() && Inside(parts.minBox, q)) return HTMINBUTTON;
  // The bottom is included so that the line under the caption belongs to it; with an exclusive
  // test that row would fall through to HTBORDER.
  if (!parts.caption.Empty() && q.y >= parts.caption.top && q.y <= parts.caption.bottom &&
      q.x >= parts.edge && q.x < wr.right - wr.left - parts.edge)
    return HTCAPTION;
  if (!parts.menuBar.Empty() && q.y >= parts.menuBar.top && q.y <= parts.menuBar.bottom &&
      q.x >= parts.edge && q.x < wr.right - wr.left - parts.edge)
    return HTMENU;
  const Insets f = InsetsOf(w, wr.right - wr.left);
  if (f.vscroll && p.x >= cr.right && p.y >= cr.top && p.y < cr.bottom) return HTVSCROLL;
  if (f.hscroll && p.y >= cr.bottom) return HTHSCROLL;
  return HTBORDER;
}

void NcPaint(HWND h) {
  Window* w = Get(h);
  if (!w || !VisibleChain(w)) return;
  if (!(w->style & WS_MINIMIZE)) {
    const Insets f = InsetsOf(w, w->rect.right - w->rect.left);
    // A window without any frame part needs no DC and no painting. An icon is always painted, as
    // its image belongs to the frame.
    if (!f.edge && !f.caption && !f.menu && !f.vscroll && !f.hscroll) return;
  }
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  PaintFrame(h, dc);
  ReleaseDC(h, dc);
}

// Returns true when the message is handled, with the answer in *result, and false to leave it to
// the window system's own default. The desktop is served here only for WM_PAINT.
bool NcDefProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  Window* w = Get(hwnd);
  if (!w) return false;
  *result = 0;
  if (hwnd == Windows().desktop) {
    if (msg != WM_PAINT) return false;
    PaintDesktop(hwnd);
    return true;
  }
  switch (msg) {
    case WM_NCCREATE: {
      // A top-level window of a class with a menu gets that menu.
      if (IsTopLevel(w) && !w->menu && !(w->style & WS_CHILD) && w->cls->wc.lpszMenuName) {
        HMENU m = LoadMenu(w->instance, w->cls->wc.lpszMenuName);
        if ((w = Get(hwnd))) w->menu = m;
      }
      return false;
    }
    case WM_NCPAINT:
      NcPaint(hwnd);
      return true;
    case WM_NCACTIVATE:
      // Stored before painting, because PaintFrame picks the caption and border colours from it.
      w->activeCaption = wp != 0;
      if (w->style & WS_MINIMIZE)
        InvalidateTitle(hwnd);
      else if ((w->style & WS_CAPTION) == WS_CAPTION && VisibleChain(w))
        NcPaint(hwnd);
      *result = TRUE;
      return true;
    case WM_NCLBUTTONDOWN: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      HWND top = TopLevelOf(hwnd);
      if (top != hwnd) return false;
      switch (static_cast<int>(wp)) {
        case HTCAPTION:
          // Sent as WM_SYSCOMMAND instead of starting the drag directly, so the window's procedure
          // sees the command first and can refuse or replace it.
          SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
          return true;
        case HTSYSMENU:
          SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lp);
          return true;
        case HTMENU:
          SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lp);
          return true;
        case HTMINBUTTON:
          // The press only starts the mode; SC_MINIMIZE is sent when the button is released over
          // the box.
          BeginMode(InputMode::MinButton, hwnd, pt);
          return true;
        default:
          return false;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      if (IsIconic(hwnd) && static_cast<int>(wp) == HTCAPTION) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lp);
        return true;
      }
      if (static_cast<int>(wp) == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      }
      // Elsewhere a double click is a second press.
      return NcDefProc(hwnd, WM_NCLBUTTONDOWN, wp, lp, result);
    case WM_SYSCOMMAND:
      if (!IsTopLevel(w)) return false;
      SysCommand(hwnd, wp, lp);
      return true;
    case WM_SYSKEYDOWN:
      // Alt alone, pressed and released, enters the menu bar.
      if (wp == VK_MENU) {
        // Auto-repeat is ignored. Otherwise holding Alt after another key would set the flag
        // again, and releasing it would open the menu.
        if (!(HIWORD(static_cast<std::uintptr_t>(lp)) & KF_REPEAT)) G().altAlone = true;
        return true;
      }
      G().altAlone = false;
      if (wp == VK_F10) {
        if (HWND top = TopLevelOf(hwnd)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;  // Alt+F4 and the rest: the window system's defaults
    case WM_SYSKEYUP:
      if (wp == VK_MENU) {
        const bool alone = G().altAlone;
        G().altAlone = false;
        if (alone)
          if (HWND top = TopLevelOf(hwnd)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_KEYDOWN:
      G().altAlone = false;
      return false;
    case WM_SYSCHAR: {
      G().altAlone = false;
      HWND top = TopLevelOf(hwnd);
      // Control characters such as Escape and Enter, below 0x20, do not look for a menu, but they
      // are still reported as handled.
      if (top && (HIWORD(static_cast<std::uintptr_t>(lp)) & KF_ALTDOWN) && wp >= 0x20)
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
      return true;
    }
    case WM_SETTEXT:
      // A new title under an icon may take another number of lines.
      if (!(w->style & WS_MINIMIZE)) return false;
      // The box is measured from the current text, so the old title's area is invalidated before
      // the text changes and the new one's after.
      InvalidateTitle(hwnd);
      w->text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
      InvalidateTitle(hwnd);
      *result = TRUE;
      return true;
    case WM_SHOWWINDOW:
      if (!wp && (w->style & WS_MINIMIZE)) InvalidateTitle(hwnd);
      return false;
    case WM_DESTROY:
      if (w->style & WS_MINIMIZE) InvalidateTitle(hwnd);
      // Done while the window still exists, so the outline is erased and the input given back
      // before its handle becomes invalid.
      if (Mode().hwnd == hwnd) EndMode(false);
      return false;
    case WM_NCDESTROY: {
      platform::menus::ForgetWindow(hwnd);
      // Only a top-level window's menu is destroyed with it. The field is cleared so that nothing
      // reaches the dead handle afterwards.
      if ((w = Get(hwnd)) && IsTopLevel(w) && w->menu) {
        DestroyMenu(w->menu);
        w->menu = HMENU();
      }
      g_frames.Erase(hwnd);
      // Comes last, when this window's own state is gone, because it may destroy the helper
      // windows.
      if ((w = Get(hwnd)) && IsTopLevel(w) && !IsHelperClass(w)) ReleaseHelpersAfter(hwnd);
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

// Drops a pending Alt press, so that releasing the key does not open the menu bar.
void platform::frame::ForgetAltKey() {
  G().altAlone = false;
}

void platform::frame::Paint(HWND hwnd) {
  NcPaint(hwnd);
}

// Until this has run, the window system does not call the functions above for frames.
void platform::frame::Install() {
  NonClientHandler handler;
  handler.defProc = &NcDefProc;
  handler.calcSize = &NcCalcSize;
  handler.hitTest = &NcHitTest;
  handler.paint = &NcPaint;
  handler.minimize = &MinimizeWindow;
  handler.restore = &RestoreWindow;
  SetNonClientHandler(handler);
}

// ---- Where the parts are on the screen -----------------------------------------------------

namespace platform::frame {

namespace {
// A missing part stays an empty rectangle at 0,0 instead of being moved to the window's corner, so
// callers can tell by Empty() that it is not there.
RECT OnScreen(HWND hwnd, RECT part) {
  if (part.Empty()) return RECT{};
  RECT w;
  GetWindowRect(hwnd, &w);
  return {w.left + part.left, w.top + part.top, w.left + part.right, w.top + part.bottom};
}
}  // namespace

RECT CaptionRect(HWND hwnd) {
  return OnScreen(hwnd, FramePartsOf(hwnd).caption);
}
RECT TitleRect(HWND hwnd) {
  return OnScreen(hwnd, FramePartsOf(hwnd).title);
}
RECT SysMenuBoxRect(HWND hwnd) {
  return OnScreen(hwnd, FramePartsOf(hwnd).sysBox);
}
RECT MinimizeBoxRect(HWND hwnd) {
  return OnScreen(hwnd, FramePartsOf(hwnd).minBox);
}
RECT MenuBarRect(HWND hwnd) {
  return OnScreen(hwnd, FramePartsOf(hwnd).menuBar);
}

// For a minimized window the window rectangle is the icon itself; the title below it comes from
// IconTitleRect. Any other window gives an empty rectangle.
RECT IconRect(HWND hwnd) {
  if (!IsIconic(hwnd)) return RECT{};
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace platform::frame
