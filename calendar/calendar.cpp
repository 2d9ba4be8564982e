// CCalendarCtrl: state, creation, the operations and the notifications.
#include "calendar/calendar.h"

#include <algorithm>
#include <new>

#include "calendar/month.h"
#include "calendar/testing.h"

namespace {

constexpr UINT kCalendarClassStyle = CS_BYTEALIGNWINDOW | CS_SAVEBITS | CS_PARENTDC;  // 0x2880

constexpr int kDefaultColour[CALC_COUNT] = {
    COLOR_BTNFACE,   COLOR_BTNTEXT, COLOR_BTNSHADOW,     COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME,
    COLOR_BTNFACE,   COLOR_BTNFACE, COLOR_BTNFACE,       COLOR_HIGHLIGHT,    COLOR_BTNTEXT,
    COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_HIGHLIGHTTEXT,
};

// The superclass procedure of both calendar classes.
WNDPROC g_superProc = &::DefWindowProc;

int g_failAllocations = 0;

}  // namespace

namespace calendar::testing {
void FailAllocations(int count) {
  g_failAllocations = count;
}
}  // namespace calendar::testing

// ---- Message maps -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCalendarCtrl, CWnd)
ON_WM_CREATE()
ON_WM_ENABLE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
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
ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

// Its own table, empty, chained to the calendar's (spelled out: the macros
// would declare an unused alias for an empty table).
const AFX_MSGMAP* CAutoCalendarCtrl::GetMessageMap() const {
  return GetThisMessageMap();
}
const AFX_MSGMAP* CAutoCalendarCtrl::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP messageMap = {&CCalendarCtrl::GetThisMessageMap, &entries[0]};
  return &messageMap;
}

void CAutoCalendarCtrl::PostNcDestroy() {
  delete this;
}

// ---- Construction and creation ---------------------------------------------------------

CCalendarCtrl::CCalendarCtrl() {
  m_autoSize = TRUE;
  m_showArrows = TRUE;
  m_keyboard = TRUE;
  m_closeOnPick = TRUE;
  m_monthDate = Today();
  m_selectedCell = static_cast<short>(DateCell(m_monthDate));
  if (m_selectedCell < 0) m_selectedCell = 0;
  for (auto& f : m_useSystemColour) f = TRUE;
  ClearMarks(false);
  m_state = 0;
  CreateFonts();
}

CCalendarCtrl::~CCalendarCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CCalendarCtrl::CreateFonts() {
  int dpi = platform::gdi::kScreenDpi;
  if (HDC screen = ::GetDC(nullptr)) {
    dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
  const int height = -(dpi * 9 / 72);
  m_normalFont.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                          "MS Sans Serif");
  m_boldFont.CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                        "MS Sans Serif");
}

WNDPROC* CCalendarCtrl::GetSuperWndProcAddr() {
  return &g_superProc;
}

void RegisterCalendarClass() {
  const HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASS existing;
  if (::GetClassInfo(instance, kCalendarClassName, &existing)) return;
  WNDCLASS wc;
  wc.style = kCalendarClassStyle;
  wc.lpfnWndProc = &CalendarClassProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kCalendarClassName;
  if (!::RegisterClass(&wc)) AfxThrowResourceException("cannot register the KVCalendar class");
}

LRESULT CalendarClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NCCREATE) return 0;
  // Without an object the window's creation fails: a plain window would
  // look like a calendar to a dialog and answer nothing.
  CAutoCalendarCtrl* calendar = nullptr;
  if (g_failAllocations > 0) {
    --g_failAllocations;
  } else {
    try {
      calendar = new (std::nothrow) CAutoCalendarCtrl;
    } catch (...) {
      calendar = nullptr;
    }
  }
  if (!calendar) return FALSE;
  ::SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProc));
  if (!calendar->SubclassWindow(hwnd)) {
    delete calendar;
    return FALSE;
  }
  return AfxWndProc(hwnd, message, wParam, lParam);
}

BOOL CCalendarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent) {
  static LPCSTR className =
      AfxRegisterWndClass(kCalendarClassStyle, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, className, nullptr, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : HWND(), HMENU(),
                  nullptr);
}

int CCalendarCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  const DWORD style = cs->style;
  m_autoSize = (style & CALS_AUTOSIZE) ? TRUE : FALSE;
  m_otherMonths = (style & CALS_OTHERMONTHS) ? TRUE : FALSE;
  m_pickOtherMonths = (style & CALS_PICKOTHERMONTHS) ? TRUE : FALSE;
  m_showSelection = (style & CALS_SHOWSELECTION) ? TRUE : FALSE;
  m_showArrows = (style & CALS_ARROWS) ? TRUE : FALSE;
  m_keyboard = (style & CALS_KEYBOARD) ? TRUE : FALSE;
  m_closeOnPick = (style & CALS_CLOSEONPICK) ? TRUE : FALSE;
  m_dropDown = (style & CALS_DROPDOWN) ? TRUE : FALSE;
  ComputeMetrics(m_autoSize != 0);
  m_notifyTarget = ::GetParent(m_hWnd);
  m_state = 0;
  m_created = TRUE;
  return 0;
}

void CCalendarCtrl::OnEnable(BOOL bEnable) {
  Default();
  if (bEnable)
    m_state &= static_cast<WORD>(~CALF_DISABLED);
  else
    m_state |= CALF_DISABLED;
  CRect client;
  GetClientRect(&client);
  Repaint(client);
}

// ---- Metrics ---------------------------------------------------------------------------

void CCalendarCtrl::MeasureFont(int* cellUnit, int* rowHeight) const {
  TEXTMETRIC tm{};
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

void CCalendarCtrl::ComputeMetrics(bool fromFont) {
  if (fromFont) {
    int w = 0, h = 0;
    MeasureFont(&w, &h);
    m_cellUnit = static_cast<short>(w);
    m_rowHeight = static_cast<short>(h);
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, 21 * w + 8, 8 * h + 5,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    CRect client;
    GetClientRect(&client);
    m_cellUnit = static_cast<short>((client.Width() - 8) / 21);
    m_rowHeight = static_cast<short>((client.Height() - 4) / 8);
  }
}

int CCalendarCtrl::PreferredWidth() {
  if (m_created && ::IsWindow(m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    return client.Width();
  }
  if (!m_autoSize) return -1;
  int w = 0, h = 0;
  MeasureFont(&w, &h);
  return 21 * w + 8;
}

int CCalendarCtrl::PreferredHeight() {
  if (m_created && ::IsWindow(m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    return client.Height();
  }
  if (!m_autoSize) return -1;
  int w = 0, h = 0;
  MeasureFont(&w, &h);
  return 8 * h + 4;
}

// ---- Colours ---------------------------------------------------------------------------

int CCalendarCtrl::DefaultColourIndex(int slot) {
  return slot >= 0 && slot < CALC_COUNT ? kDefaultColour[slot] : COLOR_BTNFACE;
}

COLORREF CCalendarCtrl::SlotColour(int slot) const {
  if (slot < 0 || slot >= CALC_COUNT) return ::GetSysColor(COLOR_BTNFACE);
  return m_useSystemColour[slot] ? ::GetSysColor(kDefaultColour[slot]) : m_customColour[slot];
}

// ---- State -----------------------------------------------------------------------------

DWORD CCalendarCtrl::Options() const {
  DWORD options = 0;
  if (m_autoSize) options |= CALS_AUTOSIZE;
  if (m_otherMonths) options |= CALS_OTHERMONTHS;
  if (m_pickOtherMonths) options |= CALS_PICKOTHERMONTHS;
  if (m_showSelection) options |= CALS_SHOWSELECTION;
  if (m_showArrows) options |= CALS_ARROWS;
  if (m_keyboard) options |= CALS_KEYBOARD;
  if (m_closeOnPick) options |= CALS_CLOSEONPICK;
  if (m_dropDown) options |= CALS_DROPDOWN;
  return options;
}

// ---- Dates of cells --------------------------------------------------------------------

DateStamp CCalendarCtrl::Today() {
  // A clock outside the supported days (or one whose local time is still
  // 1969) gives the nearest one. East of UTC the first of them can lack a
  // cell date (its midnight has no stamp): then the first day that has one.
  const DateStamp now = DateStamp::NowInRange();
  const calendar::detail::Grid grid(now.Year(), now.Month());
  const int cell = grid.DateCell(now);
  if (cell < 0 || grid.CellDate(cell).IsValid()) return now;
  for (int c = cell + 1; c < 42; ++c)
    if (const DateStamp d = grid.CellDate(c); d.IsValid()) return d;
  return now;
}

DateStamp CCalendarCtrl::CellDate(int c) const {
  return calendar::detail::CellDate(ShownYear(), ShownMonth(), c);
}

int CCalendarCtrl::DateCell(DateStamp d) const {
  return calendar::detail::DateCell(ShownYear(), ShownMonth(), d);
}

// ---- Operations ------------------------------------------------------------------------

void CCalendarCtrl::Repaint(const RECT& rect) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  ::InvalidateRect(m_hWnd, &rect, TRUE);
  ::UpdateWindow(m_hWnd);
}

void CCalendarCtrl::Notify(UINT message) {
  if (message == CALM_DATECHANGED) TellSelection();
  if (!m_notifyTarget || !::IsWindow(m_notifyTarget)) return;
  ::SendMessage(m_notifyTarget, message, static_cast<WPARAM>(m_hWnd.value), 0);
}

void CCalendarCtrl::ClearMarks(bool repaint) {
  for (auto& m : m_marks) m = 0;
  if (repaint) Repaint(GridRect());
}

void CCalendarCtrl::SetMark(int c, bool marked, bool repaint) {
  if (c < 0 || c > 41) return;
  m_marks[c] = marked ? TRUE : FALSE;
  if (repaint) Repaint(CellRect(c));
}

void CCalendarCtrl::SetSlotColour(int slot, COLORREF colour, bool repaint) {
  if (slot < 0 || slot >= CALC_COUNT) return;
  m_customColour[slot] = colour;
  m_useSystemColour[slot] = FALSE;
  if (!repaint || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  Repaint(client);
}

void CCalendarCtrl::SetDate(DateStamp d) {
  const auto fields = d.ToLocal();
  if (!fields) return;
  const int year = fields->tm_year + 1900;
  const int month = fields->tm_mon + 1;
  const bool otherMonth = year != ShownYear() || month != ShownMonth();
  const int targetYear = otherMonth ? year : ShownYear();
  const int targetMonth = otherMonth ? month : ShownMonth();
  const int c = calendar::detail::DateCell(targetYear, targetMonth, d);
  // A day whose cell date falls past the last stamp is left alone, so the
  // selection always names a representable date.
  if (c >= 0 && !calendar::detail::CellDate(targetYear, targetMonth, c).IsValid()) return;
  if (otherMonth) {
    m_monthDate = d;
    ClearMarks(false);
  }
  if (c < 0) return;
  m_selectedCell = static_cast<short>(c);
  Repaint(TitleRect());
  Repaint(GridRect());
  Notify(CALM_DATECHANGED);
}

void CCalendarCtrl::SelectCell(short c) {
  if (c < 0 || c > 41 || c == m_selectedCell) return;
  if (!CellDate(c).IsValid()) return;
  const short previous = m_selectedCell;
  m_selectedCell = c;
  if (!m_showSelection) return;
  Repaint(CellRect(previous));
  Repaint(CellRect(c));
  Notify(CALM_DATECHANGED);
}

CWnd* CCalendarCtrl::SetNotifyTarget(CWnd* w) {
  const HWND previous = m_notifyTarget;
  Notify(CALM_DETACH);
  m_notifyTarget = w ? w->GetSafeHwnd() : HWND();
  Notify(CALM_ATTACH);
  return CWnd::FromHandle(previous);
}

bool CCalendarCtrl::StepMonthImpl(bool forward) {
  const DateStamp selected = CellDate(m_selectedCell);
  const auto selectedFields = selected.ToLocal();
  int day = selectedFields ? selectedFields->tm_mday : 1;
  int year = ShownYear();
  int month = ShownMonth() + (forward ? 1 : -1);
  if (month == 13) month = 1, ++year;
  if (month == 0) month = 12, --year;
  if (year < 1970) year = 1970;
  if (year > 2038) year = 2038;
  day = std::min(day, DaysInMonth(month, year));
  // The nearest day of the month that has a stamp: earlier in late January
  // 2038, later on 1 January 1970 east of UTC.
  DateStamp target = DateStamp::FromLocal(year, month, day, 0, 0, 0);
  for (int d = day - 1; !target.IsValid() && d >= 1; --d)
    target = DateStamp::FromLocal(year, month, d, 0, 0, 0);
  for (int d = day + 1; !target.IsValid() && d <= DaysInMonth(month, year); ++d)
    target = DateStamp::FromLocal(year, month, d, 0, 0, 0);
  if (!target.IsValid()) return false;
  const int cell = calendar::detail::DateCell(year, month, target);
  if (cell < 0 || !calendar::detail::CellDate(year, month, cell).IsValid()) return false;
  m_monthDate = target;
  m_selectedCell = static_cast<short>(cell);
  ClearMarks(false);
  return true;
}

void CCalendarCtrl::StepMonth(bool forward) {
  if (!StepMonthImpl(forward)) return;
  Repaint(TitleRect());
  Repaint(GridRect());
  Notify(CALM_DATECHANGED);
}

// ---- Geometry --------------------------------------------------------------------------

CRect CCalendarCtrl::ArrowRect(bool next) const {
  const int w = m_cellUnit, h = m_rowHeight;
  if (!next) return CRect(4, 4, 3 * w + 4, h);
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  return CRect(client.right - 3 * w - 4, 4, client.right - 4, h);
}

CRect CCalendarCtrl::TitleRect() const {
  const int w = m_cellUnit, h = m_rowHeight;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  return CRect(3 * w + 5, 2, client.right - 3 * w - 5, h + 2);
}

CRect CCalendarCtrl::WeekdayRect() const {
  const int h = m_rowHeight;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  return CRect(4, h + 2, client.right - 4, 2 * h + 2);
}

CRect CCalendarCtrl::WeekdayCellRect(int i) const {
  const int w = m_cellUnit, h = m_rowHeight;
  return CRect(4 + 3 * w * i, h + 2, 4 + 3 * w * (i + 1), 2 * h + 2);
}

CRect CCalendarCtrl::GridRect() const {
  const int h = m_rowHeight;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  return CRect(4, 2 * h + 2, client.right - 2, client.bottom - 1);
}

CRect CCalendarCtrl::CellRect(int c) const {
  const int w = m_cellUnit, h = m_rowHeight;
  const int col = c % 7, row = c / 7;
  return CRect(4 + 3 * w * col, (row + 2) * h + 2, 4 + 3 * w * (col + 1), (row + 3) * h + 2);
}

void CCalendarCtrl::CellRange(const RECT& r, int* first, int* last) const {
  const int w = m_cellUnit, h = m_rowHeight;
  if (w <= 0 || h <= 0) {
    *first = 0, *last = -1;
    return;
  }
  *first = ((r.top - 2 * h - 2) / h) * 7 + (r.left - 4) / (3 * w);
  *last = ((r.bottom - 2 * h - 3) / h) * 7 + (r.right - 5) / (3 * w);
}

CRect CCalendarCtrl::TrackedRect() const {
  if (m_state & CALF_PREVPRESSED) return ArrowRect(false);
  if (m_state & CALF_NEXTPRESSED) return ArrowRect(true);
  if (m_state & CALF_TRACKDAY) return GridRect();
  return CRect();
}
