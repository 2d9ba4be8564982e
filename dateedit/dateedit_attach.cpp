// CDateEdit's attachments: the drop-down button and the spin button beside
// the box, and the drop-down calendar with its exchange of the date.
//
// Every send can re-enter: the owner may detach, destroy the dialog (the
// date edit with it) or destroy an attachment's window. So after each call
// that sends, the date edit asks its guard, and checks that the attachment
// is still there, before it goes on.
#include <utility>

#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
#include "calendar/calendar.h"
#include "dateedit/dateedit.h"
#include "platform/win/accessible.h"

namespace {

constexpr int kDropGap = 5;  // between the box and the drop-down button
constexpr int kSpinGap = 7;  // the spin button's gap, its border included
constexpr DWORD kDropStyle = WS_CHILD | WS_CLIPSIBLINGS;
constexpr DWORD kSpinStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | SPINS_VERTICAL | SPINS_SQUARE;
constexpr DWORD kPopupStyle = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | CALS_DROPDOWNSTYLE;
static_assert(kDropStyle == 0x44000000);
static_assert(kSpinStyle == 0x54800005);
static_assert(kPopupStyle == 0x828000F9);

int ClientWidth(const CWnd& wnd) {
  CRect rc;
  wnd.GetClientRect(&rc);
  return rc.Width();
}

// The box in its parent's client coordinates.
CRect BoxRect(const CWnd& edit) {
  CRect r;
  edit.GetWindowRect(&r);
  if (CWnd* parent = edit.GetParent()) parent->ScreenToClient(&r);
  return r;
}

void SetBoxWidth(CWnd& edit, const CRect& box, int width) {
  edit.SetWindowPos(nullptr, 0, 0, width, box.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// Destroys an attachment's window if it still has one, then the object.
template <class T>
void Discard(T* attachment) {
  if (!attachment) return;
  if (CWnd::HasWindow(attachment)) attachment->DestroyWindow();
  delete attachment;
}

// Takes a button off the edit and gives the box its room back: the
// button's width and gap, or the room noted when its window has gone.
template <class T>
void DetachButton(CWnd& edit, T*& member, int gap, int notedRoom) {
  if (!member) return;
  T* button = std::exchange(member, nullptr);
  if (edit.m_hWnd) {
    const CRect r = BoxRect(edit);
    const int room = CWnd::HasWindow(button) ? ClientWidth(*button) + gap : notedRoom;
    SetBoxWidth(edit, r, r.Width() + room);
  }
  Discard(button);
}

}  // namespace

bool CDateEdit::HasDropButton() const {
  return HasWindow(m_pDropButton);
}

// ---- Buttons -----------------------------------------------------------------------------

void CDateEdit::AttachDropButton() {
  if (HasWindow(m_pDropButton)) return;
  if (m_pDropButton) DetachDropButton();  // its window went behind our back
  CWnd* parent = GetParent();
  if (!m_hWnd || !parent) return;
  const CRect r = BoxRect(*this);
  const int room = ::GetSystemMetrics(SM_CXVSCROLL) + kDropGap;
  SetBoxWidth(*this, r, r.Width() - room);
  auto* button = new CDropButton;
  // Width 0: the button makes itself as wide as a scroll-bar arrow.
  if (!button->Create(kDropStyle, CRect(r.right, r.top, r.right, r.bottom), parent, 0)) {
    delete button;
    SetBoxWidth(*this, r, r.Width());
    return;
  }
  m_pDropButton = button;
  m_dropRoom = room;
  const int bw = ClientWidth(*button);
  button->SetWindowPos(nullptr, r.right - bw, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  button->ShowWindow(SW_SHOW);
  NameAttachment(button->m_hWnd, "Open calendar");
  button->SetOwner(this);
}

void CDateEdit::DetachDropButton() {
  DetachButton(*this, m_pDropButton, kDropGap, m_dropRoom);
}

void CDateEdit::AttachSpinButton() {
  if (HasWindow(m_pSpinButton)) return;
  if (m_pSpinButton) DetachSpinButton();
  CWnd* parent = GetParent();
  if (!m_hWnd || !parent) return;
  const CRect r = BoxRect(*this);
  auto* spin = new CSpinButton;
  // Square: the spin button makes itself as wide as the box is high.
  if (!spin->Create(kSpinStyle, r, parent, 0)) {
    delete spin;
    return;
  }
  m_pSpinButton = spin;
  const int sw = ClientWidth(*spin);
  m_spinRoom = sw + kSpinGap;
  SetBoxWidth(*this, r, r.Width() - m_spinRoom);
  spin->SetWindowPos(nullptr, r.right - sw - 2, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  spin->ShowWindow(SW_SHOW);
  NameAttachment(spin->m_hWnd, "Next or previous day");
  spin->SetOwner(this);
}

void CDateEdit::DetachSpinButton() {
  DetachButton(*this, m_pSpinButton, kSpinGap, m_spinRoom);
}

LRESULT CDateEdit::OnDropClicked(WPARAM wParam, LPARAM) {
  if (HasWindow(m_pDropButton) && wParam == static_cast<WPARAM>(m_pDropButton->m_hWnd.value))
    DropDown();
  return 0;
}

// ---- The drop-down calendar --------------------------------------------------------------

DWORD CDateEdit::SetCalendarStyle(DWORD mask, DWORD bits) {
  const DWORD before = m_calendarExStyle;
  m_calendarExStyle = (before & ~mask) | (bits & mask & CALS_EX_ALL);
  if (HasWindow(m_pPopup)) m_pPopup->SetExtendedStyle(CALS_EX_ALL, m_calendarExStyle);
  return before;
}

void CDateEdit::DropDown() {
  if (!m_hWnd) return;
  const CWndGuard guard(this);
  CRect c;
  GetClientRect(&c);
  ClientToScreen(&c);
  if (m_pPopup && !HasWindow(m_pPopup)) {
    // Destroyed behind our back (its owner went, or it was closed): made anew.
    delete m_pPopup;
    m_pPopup = nullptr;
  }
  CCalendarCtrl* popup = m_pPopup;
  // After a send: the date edit and this calendar are still there together.
  auto gone = [&] { return guard.Gone() || m_pPopup != popup || !HasWindow(popup); };
  if (!popup) {
    popup = new CCalendarCtrl;
    if (!popup->Create(kPopupStyle, c, GetParent())) {
      delete popup;
      return;
    }
    m_pPopup = popup;
    popup->SetExtendedStyle(CALS_EX_ALL, m_calendarExStyle);
    popup->SetNotifyTarget(this);
    if (gone()) return;
  }
  const int sx = ::GetSystemMetrics(SM_CXSCREEN), sy = ::GetSystemMetrics(SM_CYSCREEN);
  const int pw = popup->PreferredWidth(), ph = popup->PreferredHeight();
  int x = c.left;
  if (x + pw > sx)
    x = sx - pw;
  else if (x < 0)
    x = 0;
  int y = c.bottom - 1;
  if (y + ph > sy) y = c.top - ph - 1;  // no room below: it opens above the edit

  if (Checked()) {
    // A text that is no date stays, and the calendar stays closed.
    if (!ReadBackChecked() || gone()) return;
    UpdateText(TRUE);
    if (gone()) return;
    // Shown without a selection first, so the range and limits move nothing.
    popup->ShowMonth(m_day.value_or(date::TodayIn(AllowedDays())));
    SetupPopup(*popup);
    if (m_day) popup->SetDay(*m_day);
    if (gone()) return;
  } else {
    const DateStamp date = GetDate();
    if (gone()) return;
    popup->SetDate(date);  // its notification writes the date back into the edit
    if (gone()) return;
  }
  popup->SetWindowPos(nullptr, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
  if (gone()) return;
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  popup->SetFocus();
}

LRESULT CDateEdit::OnCalendarDateChanged(WPARAM wParam, LPARAM) {
  if (!HasWindow(m_pPopup) || wParam != static_cast<WPARAM>(m_pPopup->m_hWnd.value)) return 0;
  CCalendarCtrl* const popup = m_pPopup;
  if (Checked()) {
    const std::optional<date::Day> day = popup->SelectedDay();
    if (!day) return 0;
    TakeDay(day);
    m_bTextChanged = false;
    UpdateText(FALSE);
    return 0;
  }
  const DateStamp picked = popup->SelectedDate();
  if (!picked.IsValid()) return 0;
  const CWndGuard guard(this);
  // The calendar goes on into January 2038, the date edit does not: the
  // calendar is taken back to the day the edit shows.
  const bool beyond = Supported(picked) != picked;
  m_date = beyond ? Supported(picked) : picked;
  UpdateText(FALSE);
  if (beyond && !guard.Gone() && m_pPopup == popup && HasWindow(popup)) popup->SetDate(m_date);
  return 0;
}

LRESULT CDateEdit::OnCalendarCloseUp(WPARAM wParam, LPARAM) {
  if (!HasWindow(m_pPopup) || wParam != static_cast<WPARAM>(m_pPopup->m_hWnd.value)) return 0;
  const CWndGuard guard(this);
  const HWND self = guard.Handle();
  const HWND popup = m_pPopup->m_hWnd;
  // Closed from inside the pair (a key, a pick, a press outside) the focus
  // is still in the calendar or nowhere, or on the window the calendar's
  // hide handed the activation back to (outside a dialog nothing moves it on
  // to the edit); closed because the focus went to another window, it stays
  // there.
  const HWND focus = ::GetFocus();
  const bool inside =
      !focus || focus == popup || focus == self || focus == ::GetWindow(popup, GW_OWNER);
  m_pPopup->ShowWindow(SW_HIDE);
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, self, OBJID_CLIENT, CHILDID_SELF);
  if (!inside || guard.Gone()) return 0;
  SelectFirstField();
  if (::GetFocus() != self) SetFocus();
  return 0;
}

// ---- Visibility and destruction ----------------------------------------------------------

void CDateEdit::OnShowWindow(BOOL bShow, UINT) {
  Default();
  const int cmd = bShow ? SW_SHOW : SW_HIDE;
  if (HasWindow(m_pDropButton)) m_pDropButton->ShowWindow(cmd);
  if (HasWindow(m_pSpinButton)) m_pSpinButton->ShowWindow(cmd);
}

void CDateEdit::OnDestroy() {
  // Taken out first: what the destruction sends back (the calendar's
  // close-up as it loses the focus) finds no attachment to act on.
  CCalendarCtrl* popup = m_pPopup;
  CDropButton* drop = m_pDropButton;
  CSpinButton* spin = m_pSpinButton;
  m_pPopup = nullptr;
  m_pDropButton = nullptr;
  m_pSpinButton = nullptr;
  m_telling = false;
  Discard(popup);
  Discard(drop);
  Discard(spin);
  Default();
}
