// CCalendarCtrl: state, creation, the operations and the notifications.
#include "calendar/calendar.h"

#include <algorithm>
#include <new>
#include <utility>

#include "calendar/month.h"
#include "date/command.h"
#include "platform/win/trace.h"

namespace {

// Both ways to a calendar window use these bits, RegisterCalendarClass for the named class and
// Create for its own, so the two kinds of window behave alike.
constexpr UINT kCalendarClassStyle = CS_BYTEALIGNWINDOW | CS_SAVEBITS | CS_PARENTDC;  // 0x2880

// Indexed by CalColour, so the order must follow that enum: slot 8, CALC_MARKBK, reads
// COLOR_HIGHLIGHT. A slot added to the enum without an entry here would silently get index 0,
// which is COLOR_SCROLLBAR.
constexpr int kDefaultColour[CALC_COUNT] = {
    COLOR_BTNFACE,       COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
    COLOR_WINDOWFRAME,   COLOR_BTNFACE, COLOR_BTNFACE,   COLOR_BTNFACE,
    COLOR_HIGHLIGHT,     COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNTEXT,
    COLOR_HIGHLIGHTTEXT, COLOR_BTNTEXT, COLOR_WINDOW,    COLOR_WINDOWTEXT,
};

// The superclass procedure of both calendar classes.
WNDPROC g_superProc = &::DefWindowProc;

// The calendar's messages by name in a message trace (KV_TRACE), each
// carrying the calendar's window.
const bool kNamed = [] {
  using platform::trace::Param;
  // Runs during static initialisation. The constant exists so that its initialiser makes these
  // calls before any calendar is created; its value carries no information.
  platform::trace::RegisterClassName(kCalendarClassName);
  for (auto [m, name] :
       {std::pair{CALM_DATECHANGED, "CALM_DATECHANGED"}, std::pair{CALM_ATTACH, "CALM_ATTACH"},
        std::pair{CALM_DETACH, "CALM_DETACH"}, std::pair{CALM_CLOSEUP, "CALM_CLOSEUP"}})
    platform::trace::RegisterMessage(m, name, nullptr, Param::Window);
  return true;
}();

}  // namespace

// ---- Message maps -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCalendarCtrl, CWnd)
ON_WM_CREATE()
ON_WM_ENABLE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
ON_WM_CANCELMODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_GETDLGCODE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(CALM_SETEXSTYLE, OnSetExStyle)
ON_MESSAGE(CALM_GETEXSTYLE, OnGetExStyle)
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

// Its own table, empty, chained to the calendar's (spelled out: the macros
// would declare an unused alias for an empty table).
const AFX_MSGMAP* CAutoCalendarCtrl::GetMessageMap() const {
  return GetThisMessageMap();
}
// The all-zero entry ends the table. The map names the base by the address of its
// GetThisMessageMap, so a message not found here is looked up in the calendar's own table.
const AFX_MSGMAP* CAutoCalendarCtrl::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP messageMap = {&CCalendarCtrl::GetThisMessageMap, &entries[0]};
  return &messageMap;
}

// The object must come from new, as CalendarClassProc makes it. Nothing may touch a member after
// this line.
void CAutoCalendarCtrl::PostNcDestroy() {
  delete this;
}

// ---- Construction and creation ---------------------------------------------------------

CCalendarCtrl::CCalendarCtrl() {
  const DateStamp today = Today();
  // The month must be set before DateCell runs, because DateCell looks the day up in the grid of
  // the month shown. Its -1 for a day not found becomes cell 0, so the selection starts as a valid
  // index.
  m_monthFirst = date::Day::FromCivil(today.Year(), today.Month(), 1);
  m_view.selected = static_cast<short>(std::max(0, DateCell(today)));
  // The member initialiser leaves these flags false, which would paint each slot in its zeroed
  // custom colour.
  for (auto& f : m_useSystemColour) f = true;
  CreateFonts();
}

// Covers an owner that drops the object while its window is still there. Virtual calls made from
// here reach this class's versions at most, so CAutoCalendarCtrl's PostNcDestroy cannot delete the
// object a second time.
CCalendarCtrl::~CCalendarCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CCalendarCtrl::CreateFonts() {
  int dpi = platform::gdi::kScreenDpi;
  if (HDC screen = ::GetDC(nullptr)) {
    dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
  // Nine points in pixels: at 96 dpi 96 * 9 / 72 = 12, at 120 dpi 15. The minus sign asks for that
  // character height instead of a cell height that includes the internal leading.
  const int height = -(dpi * 9 / 72);
  m_normalFont.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                          "MS Sans Serif");
  m_boldFont.CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                        "MS Sans Serif");
}

// All calendars share this one slot. It starts as DefWindowProc, the procedure CalendarClassProc
// gives the window before subclassing it.
WNDPROC* CCalendarCtrl::GetSuperWndProcAddr() {
  return &g_superProc;
}

void RegisterCalendarClass() {
  const HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS existing;
  // Makes repeated calls harmless: a class already registered for this instance is left as it is.
  if (::GetClassInfo(instance, kCalendarClassName, &existing)) return;
  WNDCLASS wc;
  wc.style = kCalendarClassStyle;
  wc.lpfnWndProc = &CalendarClassProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // No class brush, so default handling of WM_ERASEBKGND paints nothing behind the calendar.
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kCalendarClassName;
  if (!::RegisterClass(&wc)) AfxThrowResourceException("cannot register the KVCalendar class");
}

// Serves a window just until its object is attached. On WM_NCCREATE it makes the object and
// subclasses the window, after which messages go through the object. Earlier ones, such as
// WM_GETMINMAXINFO, find no object and get 0.
LRESULT CalendarClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NCCREATE) return 0;
  // Without an object the window's creation fails: a plain window would
  // look like a calendar to a dialog and answer nothing.
  CAutoCalendarCtrl* calendar = nullptr;
  // nothrow covers the allocation of the object itself. Its constructor may still throw, and an
  // exception must not travel out through the window system that called this procedure.
  try {
    calendar = new (std::nothrow) CAutoCalendarCtrl;
  } catch (...) {
    calendar = nullptr;
  }
  if (!calendar) return FALSE;
  ::SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProc));
  // The window's procedure is already DefWindowProc here, so subclassing finds that as the
  // previous procedure and not this one. Otherwise messages the object leaves to its superclass
  // would come back here and get 0.
  if (!calendar->SubclassWindow(hwnd)) {
    // No window is attached, so PostNcDestroy will not come to free the object; it has to be
    // deleted here.
    delete calendar;
    return FALSE;
  }
  // WM_NCCREATE was dispatched to this procedure before the subclassing, so it is passed on by
  // hand. The object sees its first message this way, and the result decides whether creation goes
  // on.
  return AfxWndProc(hwnd, message, wParam, lParam);
}

BOOL CCalendarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent) {
  // Registered on the first call and reused afterwards. If the registration throws, the static
  // stays uninitialised and the next call tries again.
  static LPCSTR className =
      AfxRegisterWndClass(kCalendarClassStyle, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, className, nullptr, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : HWND(), HMENU(),
                  nullptr);
}

int CCalendarCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Replaces the default options with the low byte of the style, so a calendar created with none
  // of those bits has no options at all, not the defaults.
  m_view.options = cs->style & 0xFF;
  // Must come before ComputeMetrics, which uses the cell and week column widths measured here.
  if (m_view.names || m_view.exStyle) MeasureFace();  // options set before the window
  ComputeMetrics(Has(CALS_AUTOSIZE));
  // The parent hears of changes from the start, but gets no CALM_ATTACH; that is sent by
  // SetNotifyTarget.
  m_notifyTarget = ::GetParent(m_hWnd);
  m_view.disabled = false;
  // From here on PreferredSize answers with the client size instead of asking the font.
  m_created = true;
  if (m_view.exStyle & CALS_EX_TODAY) {
    RefreshToday();
    ArmTodayTimer();
  }
  return 0;
}

void CCalendarCtrl::OnEnable(BOOL bEnable) {
  Default();
  m_view.disabled = !bEnable;
  CRect client;
  GetClientRect(&client);
  Repaint(client);
}

// ---- Metrics ---------------------------------------------------------------------------

void CCalendarCtrl::MeasureFont(int* cellUnit, int* rowHeight) const {
  // Zeroed so that both results are 0 when no DC can be had. Otherwise they are the font's average
  // width plus six tenths and its height plus a third, in whole pixels: width 5 and height 13 give
  // 5 + 3 = 8 and 13 + 4 = 17.
  TEXTMETRIC tm{};
  // PreferredSize measures before there is a window, so a memory DC stands in then. The two kinds
  // are given back differently below.
  HDC dc = m_hWnd ? ::GetDC(m_hWnd) : ::CreateCompatibleDC(nullptr);
  if (dc) {
    const HFONT old = ::SelectObject(dc, HFONT(m_normalFont));
    ::GetTextMetrics(dc, &tm);
    if (old) ::SelectObject(dc, old);
    if (m_hWnd)
      ::ReleaseDC(m_hWnd, dc);
    else
      ::DeleteDC(dc);
  }
  *cellUnit = tm.tmAveCharWidth * 6 / 10 + tm.tmAveCharWidth;
  *rowHeight = tm.tmHeight / 3 + tm.tmHeight;
}

// Fits the layout to the client area while keeping the unit and row height that ComputeMetrics
// chose.
void CCalendarCtrl::UpdateLayout() {
  CRect client;
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const calendar::Layout& now = m_view.layout;
  int cellWidth = CellWidthFor(now.unit);
  // A calendar that does not size itself keeps its grid inside the window:
  // its cells widen only as far as the window allows, and the weekday names
  // are shortened to fit them (PaintWeekdays).
  if (!Has(CALS_AUTOSIZE) && cellWidth > 0) {
    // A width of 0 means the plain three units. With a unit of 8 and names needing 40 pixels, room
    // for 30 gives cells of 30, since that is above 24; room for 22 gives 0, and the layout falls
    // back to three units.
    const int within = calendar::Layout::CellWidthWithin(client.right, m_weekWidth);
    if (cellWidth > within) cellWidth = within > 3 * now.unit ? within : 0;
  }
  m_view.layout =
      calendar::Layout::For(client.right, client.bottom, now.unit, now.row, cellWidth, m_weekWidth);
}

void CCalendarCtrl::ComputeMetrics(bool fromFont) {
  if (fromFont) {
    int w = 0, h = 0;
    MeasureFont(&w, &h);
    // Stored before SetWindowPos, because the resize can send WM_SIZE, and OnSize then lays out
    // again from the unit and row kept here.
    m_view.layout = calendar::Layout::For(m_view.layout.width, m_view.layout.height, w, h,
                                          CellWidthFor(w), m_weekWidth);
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, m_view.layout.PreferredWidth(), m_view.layout.SizedHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    CRect client;
    GetClientRect(&client);
    // The week column is taken off before the width is turned into a unit. This layout just
    // carries the unit and row; its zero size is filled in by UpdateLayout.
    m_view.layout =
        calendar::Layout::For(0, 0, calendar::Layout::UnitFor(client.Width() - m_weekWidth),
                              calendar::Layout::RowFor(client.Height()));
  }
  // Still needed after SetWindowPos: without a window, or with the size unchanged, no WM_SIZE
  // comes to update the layout.
  UpdateLayout();
}

void CCalendarCtrl::OnSize(UINT, int, int) {
  Default();
  UpdateLayout();
}

CSize CCalendarCtrl::PreferredSize() {
  if (m_created && ::IsWindow(m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    return client.Size();
  }
  if (!Has(CALS_AUTOSIZE)) return CSize(-1, -1);
  int w = 0, h = 0;
  MeasureFont(&w, &h);
  return CSize(calendar::Layout::For(0, 0, w, h, CellWidthFor(w), m_weekWidth).PreferredWidth(),
               calendar::Layout::For(0, 0, w, h).PreferredHeight());
}

int CCalendarCtrl::PreferredWidth() {
  return PreferredSize().cx;
}

int CCalendarCtrl::PreferredHeight() {
  return PreferredSize().cy;
}

// ---- Colours ---------------------------------------------------------------------------

int CCalendarCtrl::DefaultColourIndex(int slot) {
  return slot >= 0 && slot < CALC_COUNT ? kDefaultColour[slot] : COLOR_BTNFACE;
}

COLORREF CCalendarCtrl::SlotColour(int slot) const {
  if (slot < 0 || slot >= CALC_COUNT) return ::GetSysColor(COLOR_BTNFACE);
  // System colours are looked up at each call, so a change of the user's scheme shows at the next
  // paint without any stored copy to refresh.
  return m_useSystemColour[slot] ? ::GetSysColor(kDefaultColour[slot]) : m_customColour[slot];
}

// ---- State -----------------------------------------------------------------------------

WORD CCalendarCtrl::State() const {
  WORD state = m_view.disabled ? CALF_DISABLED : 0;
  switch (m_press.Tracked()) {
    case Tracking::None:
      return state;
    case Tracking::PrevArrow:
      state |= CALF_PREVPRESSED;
      break;
    case Tracking::NextArrow:
      state |= CALF_NEXTPRESSED;
      break;
    case Tracking::Days:
      state |= CALF_TRACKDAY;
      break;
    case Tracking::MonthName:
      break;
  }
  // Reached for any press, the month name included, which has no bit of its own. A next arrow
  // pressed with the pointer off it gives 0x10 | 0x04 = 0x14.
  if (m_press.Off()) state |= CALF_OUTSIDE;
  return state;
}

// ---- Dates of cells --------------------------------------------------------------------

DateStamp CCalendarCtrl::Today() {
  // A clock outside the supported days (or one whose local time is still
  // 1969) gives the nearest one, which always has a cell date.
  return DateStamp::NowInRange();
}

date::CommandFrame CCalendarCtrl::Frame() const {
  date::CommandFrame frame;
  frame.year = ShownYear();
  frame.month = ShownMonth();
  if (!m_view.wide && !m_view.limited) {
    // Classic: the years shown, a year beyond them wrapping back in.
    frame.today = date::DayOf(Today()).value_or(date::FirstClassicDay());
    frame.limits = date::kClassicYears;
    frame.edge = date::Edge::KeepMonth;
    return frame;
  }
  // With Edge::Stop a step beyond these days ends on the limit. StepMonthImpl relies on that when
  // it compares the result with the day it started from.
  frame.limits = AllowedDays();
  frame.today = date::TodayIn(frame.limits);
  frame.edge = date::Edge::Stop;
  return frame;
}

bool CCalendarCtrl::ShowsDay(const calendar::detail::Grid& grid, int c) const {
  // The wide range goes by day numbers, since its days may have no stamp; the classic range asks
  // whether the cell's date is a valid stamp.
  return m_view.wide ? date::kWideDays.Contains(grid.CellDay(c)) : grid.CellDate(c).IsValid();
}

bool CCalendarCtrl::Choosable(const calendar::detail::Grid& grid, int c) const {
  return ShowsDay(grid, c) && Allowed(grid.CellDay(c));
}

date::DayRange CCalendarCtrl::AllowedDays() const {
  const date::DayRange range =
      m_view.wide ? date::kWideDays
                  : date::DayRange{date::FirstClassicDay(), date::kClassicYears.last};
  return m_view.limited ? range.Within(m_view.limits) : range;
}

void CCalendarCtrl::ShowAt(date::Day first, short cell) {
  // Marks are kept by cell index, so they would land on other days once the month changes.
  if (first != m_monthFirst) {
    m_monthFirst = first;
    ClearMarks(false);
  }
  m_view.selected = cell;
  m_view.hasSelection = true;
  Repaint(TitleRect());
  Repaint(GridRect());
  // Sent last, when month, selection and picture already agree: the target may read the calendar
  // while handling the message.
  Notify(CALM_DATECHANGED);
}

void CCalendarCtrl::SetDay(date::Day day) {
  // SetDay and SetDate hand over to each other without looping: SetDate passes a day here in the
  // wide range alone, and this branch passes one back in the classic range alone.
  if (!m_view.wide) {
    if (Allowed(day)) SetDate(date::StampOf(day));
    return;
  }
  if (!date::kWideDays.Contains(day) || !Allowed(day)) return;
  const calendar::detail::Grid grid(day.Year(), day.Month(), FirstWeekday());
  ShowAt(grid.first, static_cast<short>(grid.DayCell(day)));
}

void CCalendarCtrl::ShowMonth(date::Day day) {
  const calendar::detail::Grid grid(day.Year(), day.Month(), FirstWeekday());
  if (grid.first != m_monthFirst) ClearMarks(false);
  m_monthFirst = grid.first;
  m_view.hasSelection = false;
  // The cell is kept although nothing is selected. TurnMonth reads its day of the month as a
  // cursor, and SelectCell accepts this same cell while hasSelection is false.
  m_view.selected = static_cast<short>(std::max(0, grid.DayCell(day)));
  Repaint(TitleRect());
  Repaint(GridRect());
}

std::optional<date::Day> CCalendarCtrl::SelectedDay() const {
  if (!m_view.hasSelection) return std::nullopt;
  return Shown().CellDay(m_view.selected);
}

void CCalendarCtrl::SetWideRange(bool wide) {
  if (wide == m_view.wide) return;
  const std::optional<date::Day> selected = SelectedDay();
  m_view.wide = wide;
  if (selected && !AllowedDays().Contains(*selected)) {
    // SetDay repaints and notifies by itself, so the owner hears that its day was moved. A day
    // still allowed stays put, and just the grid is redrawn below.
    SetDay(AllowedDays().Clamp(*selected));
    return;
  }
  Repaint(GridRect());
}

void CCalendarCtrl::SetLimits(date::DayRange limits) {
  m_view.limited = true;
  // Limits given in reverse are swapped: 20 May to 10 May becomes 10 May to 20 May.
  m_view.limits = limits.first <= limits.last ? limits : date::DayRange{limits.last, limits.first};
  const std::optional<date::Day> selected = SelectedDay();
  if (selected && !AllowedDays().Contains(*selected)) {
    SetDay(AllowedDays().Clamp(*selected));
    return;
  }
  Repaint(GridRect());
}

void CCalendarCtrl::ClearLimits() {
  m_view.limited = false;
  m_view.limits = date::kWideDays;
  Repaint(GridRect());
}

DateStamp CCalendarCtrl::CellDate(int c) const {
  return Shown().CellDate(c);
}

int CCalendarCtrl::DateCell(DateStamp d) const {
  return Shown().DateCell(d);
}

// ---- Operations ------------------------------------------------------------------------

void CCalendarCtrl::Repaint(const RECT& rect) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  ::InvalidateRect(m_hWnd, &rect, TRUE);
  ::UpdateWindow(m_hWnd);
}

void CCalendarCtrl::Notify(UINT message) {
  // Comes before the target check, so it also runs for a calendar that notifies nobody.
  if (message == CALM_DATECHANGED) TellSelection();
  if (!m_notifyTarget || !::IsWindow(m_notifyTarget)) return;
  ::SendMessage(m_notifyTarget, message, static_cast<WPARAM>(m_hWnd.value), 0);
}

void CCalendarCtrl::ClearMarks(bool repaint) {
  m_view.marks.reset();
  if (repaint) Repaint(GridRect());
}

void CCalendarCtrl::SetMark(int c, bool marked, bool repaint) {
  // The grid has 42 cells, and operator[] of a bitset does no range check of its own.
  if (c < 0 || c > 41) return;
  m_view.marks[c] = marked;
  if (repaint) Repaint(CellRect(c));
}

void CCalendarCtrl::SetSlotColour(int slot, COLORREF colour, bool repaint) {
  if (slot < 0 || slot >= CALC_COUNT) return;
  m_customColour[slot] = colour;
  m_useSystemColour[slot] = false;
  // The colour is already stored, so one set before the window exists is there for the first
  // paint.
  if (!repaint || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  Repaint(client);
}

void CCalendarCtrl::SetDate(DateStamp d) {
  const auto fields = d.ToLocal();
  if (!fields) return;
  if (m_view.wide || m_view.limited) {
    // The C library counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 mean March
    // 2024.
    const date::Day day =
        date::Day::FromCivil(fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday);
    if (!Allowed(day)) return;
    if (m_view.wide) return SetDay(day);
  }
  const int year = fields->tm_year + 1900;
  const int month = fields->tm_mon + 1;
  const bool otherMonth = year != ShownYear() || month != ShownMonth();
  const int targetYear = otherMonth ? year : ShownYear();
  const int targetMonth = otherMonth ? month : ShownMonth();
  // Built for the target month while m_monthFirst still holds the old one, so a date refused by
  // the check below leaves the shown month and its marks untouched.
  const calendar::detail::Grid target(targetYear, targetMonth, FirstWeekday());
  const int c = target.DateCell(d);
  // A day whose cell date falls past the last stamp is left alone, so the
  // selection always names a representable date.
  if (c >= 0 && !target.CellDate(c).IsValid()) return;
  if (otherMonth) {
    m_monthFirst = date::Day::FromCivil(year, month, 1);
    ClearMarks(false);
  }
  if (c < 0) return;
  m_view.selected = static_cast<short>(c);
  m_view.hasSelection = true;
  Repaint(TitleRect());
  Repaint(GridRect());
  Notify(CALM_DATECHANGED);
}

void CCalendarCtrl::SelectCell(short c) {
  if (c < 0 || c > 41 || (c == m_view.selected && m_view.hasSelection)) return;
  if (!Choosable(Shown(), c)) return;
  const short previous = m_view.selected;
  m_view.selected = c;
  m_view.hasSelection = true;
  // Without this option the selection has changed by now, but silently: no repaint and no message.
  if (!Has(CALS_SHOWSELECTION)) return;
  Repaint(CellRect(previous));
  Repaint(CellRect(c));
  Notify(CALM_DATECHANGED);
}

CWnd* CCalendarCtrl::SetNotifyTarget(CWnd* w) {
  const HWND previous = m_notifyTarget;
  // The order matters: the detach must go out while m_notifyTarget is still the old window, the
  // attach once it is the new one. With a null w the second call finds no target and sends
  // nothing.
  Notify(CALM_DETACH);
  m_notifyTarget = w ? w->GetSafeHwnd() : HWND();
  Notify(CALM_ATTACH);
  return CWnd::FromHandle(previous);
}

// Works out the step and changes the state, but neither repaints nor notifies; the caller does
// both when it returns true.
bool CCalendarCtrl::StepMonthImpl(bool forward, bool wholeMonths) {
  if (!m_view.hasSelection) return TurnMonth(forward);
  const calendar::detail::Grid shown = Shown();
  const date::Day day =
      date::Apply(forward ? date::Command::NextMonth : date::Command::PreviousMonth,
                  shown.CellDay(m_view.selected), Frame());
  const int year = day.Year(), month = day.Month();
  if (m_view.wide || m_view.limited) {
    // At the limits the month stays; the selection stops at the limit.
    if (!Allowed(day) || (day == shown.CellDay(m_view.selected) && m_view.hasSelection))
      return false;
    // With limits starting on 5 March and 20 March selected, a step back stops at 5 March. For an
    // arrow that is no month step and is refused here; other callers move to the 5th.
    if (wholeMonths && year == ShownYear() && month == ShownMonth()) return false;
    if (m_view.wide) {
      const calendar::detail::Grid grid(year, month, FirstWeekday());
      if (grid.first != m_monthFirst) ClearMarks(false);
      m_monthFirst = grid.first;
      m_view.selected = static_cast<short>(grid.DayCell(day));
      m_view.hasSelection = true;
      return true;
    }
  }
  // The nearest day of the month that has a stamp: earlier in late January 2038.
  DateStamp target = date::StampOf(day);
  // Looks backwards from the wanted day first, and later in the month just when no earlier day has
  // a stamp. West of UTC, 31 January 2038 comes down to the 18th this way.
  for (int d = day.DayOfMonth() - 1; !target.IsValid() && d >= 1; --d)
    target = DateStamp::FromLocal(year, month, d, 0, 0, 0);
  for (int d = day.DayOfMonth() + 1; !target.IsValid() && d <= DaysInMonth(month, year); ++d)
    target = DateStamp::FromLocal(year, month, d, 0, 0, 0);
  if (!target.IsValid()) return false;
  const calendar::detail::Grid grid(year, month, FirstWeekday());
  const int cell = grid.DateCell(target);
  if (cell < 0 || !grid.CellDate(cell).IsValid()) return false;
  // State changes start here, after every check, so a step that returns false has altered nothing.
  m_monthFirst = date::Day::FromCivil(year, month, 1);
  m_view.selected = static_cast<short>(cell);
  m_view.hasSelection = true;
  ClearMarks(false);
  return true;
}

bool CCalendarCtrl::TurnMonth(bool forward) {
  // Without a selection a month step only turns the page: browsing chooses
  // nothing, a pick or a key does.
  const date::Day first = date::Day::FromCivil(ShownYear(), ShownMonth() + (forward ? 1 : -1), 1);
  const date::Day last = first + (DaysInMonth(first.Month(), first.Year()) - 1);
  const date::DayRange allowed = AllowedDays();
  // Turns the page if the month shares at least one day with the allowed range, even if the
  // cursor's own day is outside it.
  if (last < allowed.first || first > allowed.last) return false;
  const calendar::detail::Grid grid(first.Year(), first.Month(), FirstWeekday());
  // Keeps the cursor's day of the month, cut to the month's length: from 31 January, 1 February +
  // 30 days would fall in March and is pulled back to the last of February. The clamp to the
  // allowed days follows, and hasSelection stays false.
  const date::Day cursor = date::DayRange{first, last}.Clamp(
      first + (Shown().CellDay(m_view.selected).DayOfMonth() - 1));
  m_monthFirst = grid.first;
  m_view.selected = static_cast<short>(grid.DayCell(allowed.Clamp(cursor)));
  ClearMarks(false);
  return true;
}

void CCalendarCtrl::StepMonth(bool forward) {
  if (!StepMonthImpl(forward)) return;
  Repaint(TitleRect());
  Repaint(GridRect());
  // Also sent when a month was turned without a selection; SelectedDay then still returns none.
  Notify(CALM_DATECHANGED);
}

// ---- Geometry --------------------------------------------------------------------------

CRect CCalendarCtrl::TrackedRect() const {
  // A day drag tracks the whole grid, not the cell it began on, so moving from one day to another
  // stays inside the tracked rectangle.
  switch (m_press.Tracked()) {
    case Tracking::PrevArrow:
      return ArrowRect(false);
    case Tracking::NextArrow:
      return ArrowRect(true);
    case Tracking::Days:
      return GridRect();
    case Tracking::MonthName:
      return TitleMonthRect();
    case Tracking::None:
      break;
  }
  return CRect();
}
