#include "platform/afx/dialog.h"

#include "platform/afx/app.h"

namespace {

// The window handle of a const object, for the message wrappers below.
LRESULT Send(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  return ::SendMessage(w->m_hWnd, msg, wp, lp);
}

}  // namespace

// ---- CDialog ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_WM_INITDIALOG()
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  // A template is named by a number packed into the pointer or by real text. MAKEINTRESOURCE(130)
  // sets m_nIDTemplate to 130 and leaves the string empty.
  if (IS_INTRESOURCE(lpszTemplateName))
    m_nIDTemplate = RESOURCE_ID(lpszTemplateName);
  else if (lpszTemplateName)
    m_strTemplateName = lpszTemplateName;
}

LPCSTR CDialog::TemplateName() const {
  // A stored string wins over the number, so code that sets m_nIDTemplate must also clear the
  // string, as Create does below.
  return m_strTemplateName.empty() ? MAKEINTRESOURCE(static_cast<int>(m_nIDTemplate))
                                   : m_strTemplateName.c_str();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_strTemplateName.clear();
  return Create(MAKEINTRESOURCE(static_cast<int>(nIDTemplate)), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  // One object stands for one window, so a second Create on a live dialog is refused.
  if (m_hWnd) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const DialogTemplate* t = FindDialogTemplate(lpszTemplateName);
  if (!t) return FALSE;
  // Only the parent passed to this call becomes the window's parent; one given to the constructor
  // is not consulted here, unlike in DoModal.
  const HWND parent = pParentWnd ? pParentWnd->m_hWnd : HWND{};
  // The object is attached inside CreateFromTemplate rather than after it returns, so messages
  // sent from then on during creation already reach its handlers.
  const HWND h = platform::dialogs::CreateFromTemplate(
      AfxGetInstanceHandle(), *t, parent, nullptr, 0, [this](HWND dlg) { SubclassWindow(dlg); });
  return h ? TRUE : FALSE;
}

int CDialog::DoModal() {
  const DialogTemplate* t = FindDialogTemplate(TemplateName());
  if (!t || m_hWnd) return -1;
  CWnd* ownerWnd = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = ownerWnd ? ownerWnd->m_hWnd : HWND{};
  if (!::IsWindow(owner)) owner = HWND{};
  DialogTemplate modal = *t;
  modal.style &= ~WS_VISIBLE;
  m_modal = true;
  const HWND h = platform::dialogs::CreateFromTemplate(
      AfxGetInstanceHandle(), modal, owner, nullptr, 0, [this](HWND dlg) { SubclassWindow(dlg); });
  if (!h) return m_modal = false, -1;
  const INT_PTR result = platform::dialogs::RunModalLoop(h, owner);
  m_modal = false;
  if (::IsWindow(h)) ::DestroyWindow(h);
  return static_cast<int>(result);
}

BOOL CDialog::OnInitDialog() {
  return TRUE;
}

void CDialog::OnOK() {
  if (IsModelessMain())
    DestroyWindow();
  else
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
  if (IsModelessMain())
    DestroyWindow();
  else
    EndDialog(IDCANCEL);
}

bool CDialog::IsModelessMain() const {
  return m_hWnd && !m_modal && AfxGetMainWnd() == this;
}

void CDialog::EndDialog(int nResult) {
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg) return FALSE;
  // Only the keyboard needs the dialog manager; everything else takes the
  // ordinary path.
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  // IsDialogMessage dispatches what it handles itself, so TRUE tells the message loop not to
  // dispatch the message again.
  return ::IsDialogMessage(m_hWnd, pMsg);
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
  ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
  return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The final 1 says that wParam is a window handle. With 0 there, as in the two methods below,
  // wParam is a direction: 0 for the next control, 1 for the previous one.
  if (pWndCtrl)
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, static_cast<WPARAM>(pWndCtrl->m_hWnd.value), 1);
}
void CDialog::NextDlgCtrl() const {
  Send(this, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
  Send(this, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::SetDefID(UINT nID) {
  ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(Send(this, DM_GETDEFID));
}
void CDialog::MapDialogRect(LPRECT lpRect) const {
  ::MapDialogRect(m_hWnd, lpRect);
}

// ---- CEdit -------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}
DWORD CEdit::GetSel() const {
  return static_cast<DWORD>(Send(this, EM_GETSEL));
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  // The start is in the low word and the end in the high word: 0x00050002 gives 2 and 5. Positions
  // above 65535 do not fit this form.
  const DWORD s = GetSel();
  nStartChar = LOWORD(s);
  nEndChar = HIWORD(s);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, bNoScroll ? 1 : 0, static_cast<LPARAM>(dwSelection));
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // Packs the range in the layout GetSel returns: 2 and 5 become 0x00050002.
  SendMessage(EM_SETSEL, bNoScroll ? 1 : 0, MAKELPARAM(nStartChar, nEndChar));
}
void CEdit::ReplaceSel(LPCSTR lpszNewText) {
  SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::LimitText(int nChars) {
  SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
BOOL CEdit::CanUndo() const {
  return static_cast<BOOL>(Send(this, EM_CANUNDO));
}
BOOL CEdit::Undo() {
  return static_cast<BOOL>(SendMessage(EM_UNDO));
}
void CEdit::EmptyUndoBuffer() {
  SendMessage(EM_EMPTYUNDOBUFFER);
}
BOOL CEdit::GetModify() const {
  return static_cast<BOOL>(Send(this, EM_GETMODIFY));
}
void CEdit::SetModify(BOOL bModified) {
  SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
void CEdit::SetPasswordChar(char ch) {
  // Without the cast, a character above 0x7F would be sign-extended where char is signed; 0xB7
  // must arrive as 183.
  SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch));
}
void CEdit::GetRect(LPRECT lpRect) const {
  Send(this, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
int CEdit::GetLineCount() const {
  return static_cast<int>(Send(this, EM_GETLINECOUNT));
}
void CEdit::Clear() {
  SendMessage(WM_CLEAR);
}
void CEdit::Copy() {
  SendMessage(WM_COPY);
}
void CEdit::Cut() {
  SendMessage(WM_CUT);
}
void CEdit::Paste() {
  SendMessage(WM_PASTE);
}

// ---- CButton -----------------------------------------------------------------------

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const {
  return static_cast<int>(Send(this, BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}
UINT CButton::GetState() const {
  return static_cast<UINT>(Send(this, BM_GETSTATE));
}
void CButton::SetState(BOOL bHighlight) {
  SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}
// The low word of the style holds the button's own bits; the high word holds the general window
// style bits.
UINT CButton::GetButtonStyle() const {
  return static_cast<UINT>(GetStyle() & 0xFFFF);
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
  SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// ---- CStatic -----------------------------------------------------------------------

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}
// The message result is the icon set before, rebuilt into a handle from its 32-bit value.
HICON CStatic::SetIcon(HICON hIcon) {
  return HICON(
      static_cast<std::uint32_t>(SendMessage(STM_SETICON, static_cast<WPARAM>(hIcon.value))));
}
HICON CStatic::GetIcon() const {
  return HICON(static_cast<std::uint32_t>(Send(this, STM_GETICON)));
}
