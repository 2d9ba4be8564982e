// The month calendar control: one month as 6 x 7 day cells under a title
// band with two month arrows and a row of weekday initials.
//
// Two ways to get one:
//   - the window class "KVCalendar" (RegisterCalendarClass), which a dialog
//     template names; its class procedure makes a self-deleting
//     CAutoCalendarCtrl for the window;
//   - a constructed CCalendarCtrl and its Create; the creator owns the
//     object and deletes it.
//
// Unrepresentable days. A cell whose date lies outside the stamps (the days
// of December 1969 before January 1970, the days of 2038 after the 18th of
// January in zones west of UTC) is painted empty and can never be selected:
// the mouse, the keys, SelectCell and SetDate all leave such a cell alone,
// so SelectedDate() is always a valid stamp. A month step whose
// target day is unrepresentable takes the last representable day of the
// target month, and does nothing when that month has none (February 2038);
// an arrow click that cannot step sends nothing.
//
// The extended options (CALS_EX_*, CALM_SETEXSTYLE or SetExtendedStyle) are
// off until the program switches them on; without them the calendar looks
// and acts as it always has:
//   CALS_EX_TODAY        a frame on today's cell (colour slot CALC_TODAY),
//                        whatever is selected; it moves at midnight (a timer
//                        set for it, and a look at the clock at each paint)
//   CALS_EX_FOCUSRECT    a dotted focus rectangle on the selected cell while
//                        the calendar has the focus
//   CALS_EX_USERNAMES    the user's first weekday and month and weekday names
//                        (calendar::Names::ForUser: LC_TIME, WIN.INI [Intl]);
//                        SetNames and SetFirstWeekday set them from the program
//   CALS_EX_WEEKNUMBERS  ISO 8601 week numbers in a grey column left of the
//                        grid (calendar/week.h says which week a row shows)
//   CALS_EX_TITLEPICK    a click on the title's month opens a menu of the
//                        months, a click on its year a year field; F4 opens
//                        the menu, whose last item opens the field
// Cells widen for short weekday names wider than the classic ones; a
// calendar that sizes itself grows with them and with the week column.
//
// The wide range and limits (SetWideRange, SetLimits) are the program's to
// switch on. In the wide range every day of the years 1 to 9999 is shown and
// can be chosen; the cells before 1 January 1 and after 31 December 9999 are
// empty. Days outside the limits are drawn greyed and never chosen.
//
// WM_CANCELMODE ends every tracking state, a day drag included, releases the
// capture and draws a pressed arrow raised again; the window system sends it
// whenever something else takes the capture (a focus move, a hide...). When the class procedure
// cannot allocate the object on WM_NCCREATE, the window's creation fails.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "calendar/layout.h"
#include "calendar/names.h"
#include "date/command.h"
#include "date/datestamp.h"
#include "date/day.h"
#include "platform/afx/afx.h"
#include "platform/controls/press.h"

namespace calendar::detail {
struct Grid;
}  // namespace calendar::detail

// ---- Options: the low byte of the window style -----------------------------------
constexpr DWORD CALS_AUTOSIZE = 0x01;
constexpr DWORD CALS_OTHERMONTHS = 0x02;
constexpr DWORD CALS_PICKOTHERMONTHS = 0x04;
constexpr DWORD CALS_SHOWSELECTION = 0x08;
constexpr DWORD CALS_ARROWS = 0x10;
constexpr DWORD CALS_KEYBOARD = 0x20;
constexpr DWORD CALS_CLOSEONPICK = 0x40;
constexpr DWORD CALS_DROPDOWN = 0x80;

// ---- State bits (State()) --------------------------------------------------------
constexpr WORD CALF_DISABLED = 0x01;
constexpr WORD CALF_OUTSIDE = 0x04;
constexpr WORD CALF_PREVPRESSED = 0x08;
constexpr WORD CALF_NEXTPRESSED = 0x10;
constexpr WORD CALF_TRACKDAY = 0x20;

// ---- Messages to the notify target: wParam = the calendar's window, lParam = 0 ---
constexpr UINT CALM_DATECHANGED = WM_USER + 110;
constexpr UINT CALM_ATTACH = WM_USER + 111;
constexpr UINT CALM_DETACH = WM_USER + 112;
constexpr UINT CALM_CLOSEUP = WM_USER + 113;

// ---- Extended options, off by default (see above) --------------------------------
constexpr DWORD CALS_EX_TODAY = 0x01;
constexpr DWORD CALS_EX_FOCUSRECT = 0x02;
constexpr DWORD CALS_EX_USERNAMES = 0x04;
constexpr DWORD CALS_EX_WEEKNUMBERS = 0x08;
constexpr DWORD CALS_EX_TITLEPICK = 0x10;
constexpr DWORD CALS_EX_ALL = 0x1F;

// ---- Messages to the calendar --------------------------------------------------
// wParam: the CALS_EX_* bits to change, lParam: their new values; returns the
// extended options before.
constexpr UINT CALM_SETEXSTYLE = WM_USER + 140;
// Returns the extended options.
constexpr UINT CALM_GETEXSTYLE = WM_USER + 141;

// The styles the pack's own users create calendars with.
constexpr DWORD CALS_DIALOGSTYLE = 0x3F;  // all but close-on-pick and drop-down
constexpr DWORD CALS_DROPDOWNSTYLE = CALS_AUTOSIZE | CALS_SHOWSELECTION | CALS_ARROWS |
                                     CALS_KEYBOARD | CALS_CLOSEONPICK | CALS_DROPDOWN;

inline constexpr const char* kCalendarClassName = "KVCalendar";

// Registers "KVCalendar" for the application unless it is registered
// already. Throws CResourceException when the class cannot be registered.
void RegisterCalendarClass();
// The class procedure of "KVCalendar".
LRESULT CalendarClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Colour slots.
enum CalColour : int {
  CALC_FACE = 0,           // background, arrow faces, plain cells
  CALC_ARROW = 1,          // arrow triangles
  CALC_SHADOW = 2,         // shadow lines; text while disabled
  CALC_HIGHLIGHT = 3,      // highlight lines
  CALC_FRAME = 4,          // arrow outlines
  CALC_TEXTBK = 5,         // behind the title, weekdays and day numbers
  CALC_OTHERBK = 6,        // behind neighbouring-month days
  CALC_SELECTEDBK = 7,     // behind the selected day
  CALC_MARKBK = 8,         // behind a marked day
  CALC_TEXT = 9,           // title, weekdays, day numbers
  CALC_OTHERTEXT = 10,     // neighbouring-month days
  CALC_SELECTEDTEXT = 11,  // the selected day
  CALC_MARKTEXT = 12,      // a marked day
  CALC_TODAY = 13,         // the frame on today's cell (CALS_EX_TODAY)
  CALC_FIELDBK = 14,       // behind the year field (CALS_EX_TITLEPICK)
  CALC_FIELDTEXT = 15,     // the year field's text
  CALC_COUNT = 16,
};

class CCalendarCtrl : public CWnd {
 public:
  CCalendarCtrl();
  ~CCalendarCtrl() override;

  // Creates the window for this object (pop-up or child, as the style says)
  // with control id 0. FALSE when the window cannot be created.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent);

  // ---- Operations ----
  // Shows the month of d and selects its day, repaints and notifies. A stamp
  // without local fields changes nothing.
  void SetDate(DateStamp d);
  // Selects cell c (0..41). -1, the selected cell and unrepresentable cells
  // change nothing. Repaints and notifies only with CALS_SHOWSELECTION.
  void SelectCell(short c);
  // Detaches from the current target, attaches to w; returns the previous
  // target (a temporary object unless it is bound; do not keep it).
  CWnd* SetNotifyTarget(CWnd* w);
  // The first hours of the day in cell c; InvalidDate for an unrepresentable day.
  DateStamp CellDate(int c) const;
  // The cell of d's local day in the month shown, or -1.
  int DateCell(DateStamp d) const;
  // One month on or back, keeping the day of the month where it can.
  void StepMonth(bool forward);
  void ClearMarks(bool repaint);
  int PreferredWidth();
  int PreferredHeight();

  // ---- Days: the wide range, limits, no selection ----
  // Years 1 to 9999 in place of the stamps' 1970-2038; days without a stamp
  // are shown and chosen (SelectedDate() is InvalidDate for them, read
  // SelectedDay()). Keeps the day selected.
  void SetWideRange(bool wide);
  bool WideRange() const { return m_view.wide; }
  // Only the days from limits.first to limits.last can be chosen; the
  // others are drawn greyed, the keys, letters, wheel and arrows stop at
  // the limits. Within the range; a selection outside them moves to the
  // nearest limit. ClearLimits allows every day again.
  void SetLimits(date::DayRange limits);
  void ClearLimits();
  // The days that can be chosen: the limits, or the whole range.
  date::DayRange AllowedDays() const;
  // Shows the day's month and selects the day, repaints and notifies, as
  // SetDate; a day that cannot be chosen changes nothing.
  void SetDay(date::Day day);
  // Shows the month of `day` with no day selected (a date edit without a
  // date); the next pick, key or letter selects again, while the arrows,
  // the wheel and Page Up and Down only turn the month.
  void ShowMonth(date::Day day);
  // The selected day; none while a month is shown without a selection.
  std::optional<date::Day> SelectedDay() const;

  // ---- State a caller can read ----
  // The selected day: CellDate(SelectedCell()), always a valid stamp in the
  // classic range; InvalidDate for a day without a stamp or no selection.
  DateStamp SelectedDate() const {
    return m_view.hasSelection ? CellDate(m_view.selected) : InvalidDate;
  }
  short SelectedCell() const { return m_view.selected; }
  int ShownYear() const { return m_monthFirst.Year(); }
  int ShownMonth() const { return m_monthFirst.Month(); }
  // The options the window was created with, as CALS_* bits (before
  // creation: CALS_AUTOSIZE | CALS_ARROWS | CALS_KEYBOARD | CALS_CLOSEONPICK).
  DWORD Options() const { return m_view.options; }
  // The CALF_* bits: disabled, and what a press is tracking.
  WORD State() const;
  // The window that hears of the calendar's changes; null for none.
  HWND NotifyTarget() const { return m_notifyTarget; }
  // The width unit (a cell is three wide) and the row height, in pixels.
  int CellUnit() const { return m_view.layout.unit; }
  int RowHeight() const { return m_view.layout.row; }
  // The window exists and has taken its options.
  bool Created() const { return m_created; }

  // ---- Geometry (client coordinates, right and bottom exclusive) ----
  // Where everything lies now; the calls below read it.
  const calendar::Layout& Geometry() const { return m_view.layout; }
  CRect ArrowRect(bool next) const { return m_view.layout.Arrow(next); }
  CRect TitleRect() const { return m_view.layout.Title(); }
  CRect WeekdayRect() const { return m_view.layout.WeekdayRow(); }
  CRect WeekdayCellRect(int i) const { return m_view.layout.WeekdayCell(i); }
  CRect GridRect() const { return m_view.layout.Grid(); }
  CRect CellRect(int c) const { return m_view.layout.Cell(c); }
  // First and last cell index that rect touches (may lie outside 0..41).
  void CellRange(const RECT& rect, int* first, int* last) const {
    m_view.layout.CellRange(rect, first, last);
  }
  // What the press now tracks: an arrow, the grid, or nothing.
  CRect TrackedRect() const;

  // ---- Input helpers ----
  // The cell under a client point: -1 for a day that cannot be chosen,
  // the selected cell for a point in no cell.
  short HitTestCell(CPoint point) const;

  // ---- Extended options ----
  // Changes the CALS_EX_* bits of mask to those of bits, repaints (and, sizing
  // itself, resizes); returns the options before.
  DWORD SetExtendedStyle(DWORD mask, DWORD bits);
  DWORD ExtendedStyle() const { return m_view.exStyle; }
  // The names and first weekday shown: the classic ones, the user's
  // (CALS_EX_USERNAMES), or the program's own.
  void SetNames(const calendar::Names& names);
  const calendar::Names& GetNames() const;
  // The first day of the week, 0 = Sunday .. 6 = Saturday; others change nothing.
  void SetFirstWeekday(int weekday);
  int FirstWeekday() const { return m_view.names ? m_view.names->firstWeekday : 0; }
  // The cell framed as today; -1 when today is not shown or not framed.
  int TodayCell() const { return m_view.today; }
  // The focus rectangle is drawn on the selected cell.
  bool FocusShown() const { return m_view.focused; }
  // Where the title's month name and year are drawn (empty before creation).
  CRect TitleMonthRect() const;
  CRect TitleYearRect() const;
  // The month menu (modal: returns when a month is chosen or the menu is
  // dismissed) and the year field of CALS_EX_TITLEPICK.
  void OpenMonthMenu();
  void OpenYearField();
  bool YearFieldOpen() const { return m_view.year.open; }
  // The year field's text now.
  std::string YearFieldText() const { return m_view.year.text; }

  // ---- Marks and colours ----
  // A marked day is drawn in the mark colours; marks go when the month changes.
  void SetMark(int c, bool marked, bool repaint);
  bool IsMarked(int c) const { return c >= 0 && c < 42 && m_view.marks[c]; }
  // Gives a slot a colour of its own in place of its system colour.
  void SetSlotColour(int slot, COLORREF colour, bool repaint);
  // The colour of a slot now: the system colour of its default, or the
  // colour SetSlotColour gave it.
  COLORREF SlotColour(int slot) const;
  static int DefaultColourIndex(int slot);

 protected:
  WNDPROC* GetSuperWndProcAddr() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnCancelMode();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  // Each notch steps a month as StepMonth does: away from the user back,
  // towards the user on.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetExStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetExStyle(WPARAM wParam, LPARAM lParam);
  // What a screen reader is told (calendar_access.cpp).
  afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Repaint(const RECT& rect);
  void Notify(UINT message);
  void TellSelection();
  // The cell unit and row height from the font (and the window sized to
  // them) or from the client area.
  void ComputeMetrics(bool fromFont);
  // The client size: the window's once it exists, else what the font asks
  // for with CALS_AUTOSIZE; -1 by -1 without either.
  CSize PreferredSize();
  // Moves the selected day by delta cells (the keys: -1, +1, -7, +7).
  void MoveSelection(int delta);
  // The day the calendar starts on and the T key selects: now, or the
  // nearest supported day.
  static DateStamp Today();
  // What the letters and steps work on: the month shown, today, the days allowed.
  date::CommandFrame Frame() const;
  // Whether cell c shows a day (a stamp's, or in the wide range one of its
  // days), and whether that day can be chosen.
  bool ShowsDay(const calendar::detail::Grid& grid, int c) const;
  bool Allowed(date::Day day) const { return !m_view.limited || m_view.limits.Contains(day); }
  bool Choosable(const calendar::detail::Grid& grid, int c) const;
  // Shows the month of `first` from its first day, selecting cell `cell`.
  void ShowAt(date::Day first, short cell);
  // Steps the month; false when the target month has no representable day.
  // With `wholeMonths` (the arrows) a step that the limits would cut short
  // does nothing; otherwise it stops at the limit.
  bool StepMonthImpl(bool forward, bool wholeMonths = false);
  // The month step of a calendar without a selection: the next or previous
  // month with an allowed day is shown, still without one.
  bool TurnMonth(bool forward);
  void Press(CPoint point);
  // A drop-down calendar closes for a key that belongs to its dialog (Tab,
  // Alt, F10); false when it is gone by then or kept the focus.
  bool CloseForKey();
  void CreateFonts();
  void MeasureFont(int* cellUnit, int* rowHeight) const;
  // The layout for the client area now and the metrics.
  void UpdateLayout();
  // The grid of the month shown, from the first weekday.
  calendar::detail::Grid Shown() const;
  // The cell widths the names and the week column need, and a calendar
  // sizing itself resized to them.
  void MeasureFace();
  void UseNames(std::shared_ptr<const calendar::Names> names);
  // Today's cell from the clock; true when it changed. The timer wakes the
  // calendar at the next midnight.
  bool RefreshToday();
  bool RefreshToday(const calendar::detail::Grid& grid);
  void ArmTodayTimer();
  // The cell width of the layout for a unit: the names' need where it is
  // more than three units, else 0 (three units).
  int CellWidthFor(int unit) const;
  // How many characters of each short weekday name cells `cellWidth` wide
  // show: the most that every name fits with two pixels to either side, one at
  // least, so that the columns read alike ("lu ma me").
  int FittingLength(HDC dc, int cellWidth) const;
  // The month and year of the title pick: the day kept where the month has
  // it, else its last day, within the limits.
  void ChooseMonth(int year, int month);
  // The year field's keys; false for a key it does not take.
  bool YearFieldKey(UINT vk);
  bool YearFieldChar(UINT ch);
  void StepYearField(int years);
  void CloseYearField(bool accept);
  // The day a title pick of a month goes to, if the month has one within
  // the limits.
  std::optional<date::Day> MonthTarget(int year, int month) const;
  // The title's text and where its month and year parts lie, measured on a
  // DC with the bold font selected.
  struct TitleParts {
    std::string text;
    CRect month, year;
  };
  static TitleParts TitleOf(HDC dc, const calendar::Names& names, const CRect& title, int year,
                            int month);
  TitleParts Title() const;

  // The pieces of one paint, each drawn into the memory bitmap `mem` where
  // it meets the update's `clip`.
  struct PictureKey;
  struct PaintContext;
  void PaintFrame(PaintContext& p);
  void PaintTitle(PaintContext& p);
  void PaintWeekdays(PaintContext& p);
  void PaintArrows(PaintContext& p);
  void PaintDays(PaintContext& p);
  void PaintWeeks(PaintContext& p);
  void PaintYearField(PaintContext& p, const CRect& field);

  // The memory DC, bitmap, pens and brushes of the paints (calendar_paint.cpp).
  class PaintKit;
  struct PaintKitDeleter {
    void operator()(PaintKit* kit) const;
  };
  std::unique_ptr<PaintKit, PaintKitDeleter> m_paintKit;

  bool Has(DWORD option) const { return (m_view.options & option) != 0; }

  // What a press tracks; one at a time. MonthName: the title's month, whose
  // menu opens on the release.
  enum class Tracking : std::uint8_t { None, PrevArrow, NextArrow, Days, MonthName };

  // The calendar's own state that its picture shows. The kept picture
  // compares it whole (calendar_paint.cpp), so a field added here is part
  // of the picture's key without more ado.
  struct YearField {
    bool open = false;
    bool fresh = false;  // the whole text selected: a digit replaces it
    std::string text;
    bool operator==(const YearField&) const = default;
  };
  struct View {
    calendar::Layout layout;
    DWORD options = CALS_AUTOSIZE | CALS_ARROWS | CALS_KEYBOARD | CALS_CLOSEONPICK;
    bool disabled = false;
    short selected = 0;
    bool hasSelection = true;  // false: a month shown with no day chosen
    bool wide = false;         // years 1-9999, days without stamps included
    bool limited = false;      // only the days of `limits` can be chosen
    date::DayRange limits = date::kWideDays;
    std::bitset<42> marks;
    DWORD exStyle = 0;
    short today = -1;      // the cell framed as today
    bool focused = false;  // the focus rectangle shows
    // Immutable once set, so that the picture compares the pointer; null
    // for the classic names.
    std::shared_ptr<const calendar::Names> names;
    YearField year;
    bool operator==(const View&) const = default;
  };
  View m_view;

  bool m_created = false;
  CFont m_normalFont;
  CFont m_boldFont;
  date::Day m_monthFirst;  // the first of the month shown
  bool m_useSystemColour[CALC_COUNT] = {};
  COLORREF m_customColour[CALC_COUNT] = {};
  HWND m_notifyTarget;
  platform::controls::PressTracker<Tracking> m_press;
  platform::controls::WheelNotches m_wheel;
  // The names' and week column's widths, from the fonts (0: classic).
  int m_cellWidth = 0;
  int m_weekWidth = 0;
  // Today as last read, and the stamp when it ends.
  date::Day m_todayDay;
  std::int64_t m_todayFrom = 1;
  std::int64_t m_todayUntil = 0;
  platform::controls::WheelNotches m_yearWheel;
};

// The calendar of a "KVCalendar" window: deletes itself after the window's
// last message.
class CAutoCalendarCtrl : public CCalendarCtrl {
 public:
  CAutoCalendarCtrl() = default;

 protected:
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()
};
