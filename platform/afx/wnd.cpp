// CWnd: the handle map, binding and subclassing, message dispatch through
// the maps, default processing, and the window services.
#include "platform/afx/wnd.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/afx/app.h"
#include "platform/afx/gdiobj.h"
#include "platform/reset.h"
#include "platform/win/system.h"

namespace {

// Objects by handle value. Permanent entries are made by Attach for objects that others own;
// temporary ones are made by FromHandle and deleted by DeleteTempMap. A window has an entry in at
// most one of the two: FromHandle asks the permanent map first, and Attach removes a temporary
// entry.
struct HandleMap {
  std::unordered_map<std::uint32_t, CWnd*> permanent;
  std::unordered_map<std::uint32_t, CWnd*> temporary;
};
// A local static is built at its first use, so a CWnd constructed during static initialization
// already finds the map.
HandleMap& Map() {
  static HandleMap m;
  return m;
}

// The message being handled by the innermost framework call.
thread_local MSG g_currentMsg;
// The object CreateEx is creating: bound by the creation hook.
CWnd* g_pWndInit = nullptr;

bool AfxFilter(MSG* msg);

void CreationHook(HWND hwnd, const CREATESTRUCT*);

void InstallWindowHooks() {
  platform::SetCreateHook(&CreationHook);
  platform::SetMessageFilter(&AfxFilter);
}

// The window system's reset drops every hook; ours come back, whatever a test put there.
void ResetFramework() {
  // An object left waiting by a creation that the reset cut short must not be bound to some later
  // window.
  g_pWndInit = nullptr;
  InstallWindowHooks();
  CWnd::DeleteTempMap();
}

// Its constructor does the one-time part. The hooks are set again after a reset, while the idle
// and reset handlers are added here only.
struct Installer {
  Installer() {
    InstallWindowHooks();
    platform::AddIdleHandler(&CWnd::DeleteTempMap);
    platform::AddResetHandler(&ResetFramework, platform::ResetStage::kSubsystems);
  }
};
// The static is constructed on the first call alone, so every CWnd constructor can call this.
void Install() {
  static Installer once;
}

bool AfxFilter(MSG* msg) {
  // With an application object, its PreTranslateMessage decides alone and the walk below is not
  // made.
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg) != FALSE;
  // Otherwise the message is offered to its window and then to each parent, until one claims it.
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    // Asks the permanent map only, so that looking up parents creates no temporary objects.
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return true;
    // Stops after the first window that is not a child: GetParent would go on to the owner, which
    // has no say in this window's messages.
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

}  // namespace

// The binding step shared by the creation hook and SubclassWindow.
struct CWndAccess {
  static void BindAndSubclass(CWnd* w, HWND h) {
    // Bound before the procedure is exchanged: AfxWndProc finds the object through the map and
    // gives a window without one only the system's default processing.
    w->Attach(h);
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    WNDPROC* super = w->GetSuperWndProcAddr();
    // An empty slot takes the replaced procedure; a filled one keeps what it has. AfxWndProc is
    // never stored, since default processing would then lead back to the object.
    if (super && !*super && old != &AfxWndProc) *super = old;
  }
};

namespace {
void CreationHook(HWND hwnd, const CREATESTRUCT*) {
  CWnd* w = g_pWndInit;
  // Windows that were not made through CreateEx pass here with no object waiting.
  if (!w || w->m_hWnd) return;
  // Cleared before binding, so a window created while this one is still being set up is not given
  // to the same object.
  g_pWndInit = nullptr;
  CWndAccess::BindAndSubclass(w, hwnd);
}
}  // namespace

// Installs the framework's hooks into the window system (once).
void AfxInstallHooks() {
  Install();
}

// ---- CCmdTarget -------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The entry with a null pfn ends the table, and the null base function ends the chain; both
  // walks below rely on these.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

// Goes from the object's own map toward the base maps and stops at the first match, so a derived
// class's entry hides its base's. An entry covers a range of ids: one from 100 to 110 takes 105,
// provided the notification code is the same. FALSE means that no entry wanted the command.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == WM_COMMAND && e->nCode == static_cast<UINT>(nCode) && nID >= e->nID &&
          nID <= e->nLastID) {
        // The handler gets id and code packed again as a WM_COMMAND wParam; the lParam is 0.
        e->pfn(this, MAKEWPARAM(static_cast<int>(nID), nCode), 0);
        return TRUE;
      }
  return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == nMessage && nMessage != WM_COMMAND) return e;
  return nullptr;
}

// ---- Argument helpers ------------------------------------------------------------

CDC* platform::afx::detail::DCFromHandle(WPARAM hdc) {
  // The handle travels in a message parameter; the cast takes back its 32-bit value.
  return CDC::FromHandle(HDC(static_cast<std::uint32_t>(hdc)));
}

CWnd* platform::afx::detail::WndFromHandle(std::uintptr_t hwnd) {
  return CWnd::FromHandle(HWND(static_cast<std::uint32_t>(hwnd)));
}

// ---- The window procedure ---------------------------------------------------------

LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  // A detached window can still have this procedure, and then gets the plain default.
  if (!w) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  // Handlers send messages of their own, which come through here again. Without saving and
  // restoring, a Default() after such a nested call would pass on the inner message instead of the
  // outer one.
  const MSG saved = g_currentMsg;
  g_currentMsg.hwnd = hwnd;
  g_currentMsg.message = msg;
  g_currentMsg.wParam = wParam;
  g_currentMsg.lParam = lParam;
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  g_currentMsg = saved;
  if (msg == WM_NCDESTROY) {
    // The last message: unbind, then the object's final clean-up.
    auto& perm = Map().permanent;
    // Looked up afresh instead of using w: a handler may have detached or deleted the object
    // meanwhile.
    auto it = perm.find(hwnd.value);
    if (it != perm.end()) {
      CWnd* bound = it->second;
      // Everything is unbound before PostNcDestroy, so the object is without a window when a class
      // deletes itself there.
      perm.erase(it);
      bound->m_hWnd = HWND();
      bound->m_pfnSuper = nullptr;
      // The program's main window gone, the program ends, however it was
      // closed (Alt+F4 on a modeless dialog, the desktop, a signal).
      CWinApp* app = AfxGetApp();
      // Settled before PostNcDestroy, which may free the object, and the application's pointer is
      // cleared for the same reason.
      const bool main = app && app->m_pMainWnd == bound;
      if (main) app->m_pMainWnd = nullptr;
      bound->PostNcDestroy();
      // Uses only the saved flag, as bound may be gone. No second quit is posted when one is
      // already pending.
      if (main && !platform::QuitPending(nullptr)) ::PostQuitMessage(0);
    }
  }
  return r;
}

// ---- CWnd: the handle map --------------------------------------------------------------

CWnd::CWnd() {
  Install();
}

CWnd::~CWnd() {
  // A temporary object merely refers to its window and must not destroy it.
  if (m_bTemporary) return;
  // Destroys the window only while the map still names this object for it. The derived parts are
  // already destructed here, so a class whose own handlers must see the destruction has to destroy
  // the window earlier.
  if (m_hWnd && ::IsWindow(m_hWnd) && Map().permanent.count(m_hWnd.value) &&
      Map().permanent[m_hWnd.value] == this)
    ::DestroyWindow(m_hWnd);
  // Still set when the window was not destroyed above; a normal destruction clears it in
  // AfxWndProc.
  if (m_hWnd) Detach();
  // An object deleted while it waits for its window must not be found by the creation hook.
  if (g_pWndInit == this) g_pWndInit = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& perm = Map().permanent;
  auto it = perm.find(hwnd.value);
  return it == perm.end() ? nullptr : it->second;
}

// Gives the bound object if there is one, else a temporary one, the same for repeated calls until
// the next clean-up. DeleteTempMap runs as an idle handler, so the pointer is for use at once and
// must not be kept.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!::IsWindow(hwnd)) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  auto& temp = Map().temporary;
  auto it = temp.find(hwnd.value);
  if (it != temp.end()) return it->second;
  auto* w = new CWnd;
  w->m_hWnd = hwnd;
  // Tells the destructor to leave the window alone.
  w->m_bTemporary = true;
  temp[hwnd.value] = w;
  return w;
}

void CWnd::DeleteTempMap() {
  // Taken out first, so the shared map holds no pointer to an object that is being deleted.
  auto temp = std::move(Map().temporary);
  // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
  Map().temporary.clear();
  for (auto& [h, w] : temp) {
    w->m_hWnd = HWND();
    delete w;
  }
}

// Keeps windows and objects one to one: refuses a dead window, an object that already has one, and
// a window that already has an object. Only the map changes; messages reach the object once the
// window's procedure is AfxWndProc.
BOOL CWnd::Attach(HWND hwnd) {
  if (!::IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  // A temporary object for the same window is now superseded.
  auto& temp = Map().temporary;
  if (auto it = temp.find(hwnd.value); it != temp.end()) {
    // Pointers obtained earlier from FromHandle for this window end here.
    it->second->m_hWnd = HWND();
    delete it->second;
    temp.erase(it);
  }
  m_hWnd = hwnd;
  Map().permanent[hwnd.value] = this;
  return TRUE;
}

// Gives up the binding but leaves the window alive, and its procedure as it is; UnsubclassWindow
// puts the old procedure back first.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    auto& perm = Map().permanent;
    // Removes the entry only if it is this object's own.
    if (auto it = perm.find(h.value); it != perm.end() && it->second == this) perm.erase(it);
  }
  m_hWnd = HWND();
  m_pfnSuper = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // The same conditions as in Attach, tested here because BindAndSubclass goes on to exchange the
  // procedure without looking at Attach's answer.
  if (!::IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  CWndAccess::BindAndSubclass(this, hwnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  // A missing control gives FALSE and leaves the object unbound, free for another try.
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return HWND();
  // Read and restored before Detach, which clears m_pfnSuper.
  WNDPROC super = *GetSuperWndProcAddr();
  if (super) SetWindowLong(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super));
  return Detach();
}

// ---- Creation ----------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
  // TRUE lets the creation go on. CreateEx passes on the structure as it stands afterwards, so an
  // override can change style, class or size here.
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
  // Adds WS_CHILD and passes the control id in the menu's place. The rectangle becomes position
  // and size: (10, 20, 110, 70) is 100 by 50 at (10, 20).
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd ? pParentWnd->m_hWnd : HWND(), HMENU(nID));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd ? pParentWnd->m_hWnd : HWND(), HMENU(nID), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  // One window per object; the first must be destroyed or detached before another is made.
  if (m_hWnd) return FALSE;
  // Without a class name, a default class is registered: double-clicks, the arrow cursor and the
  // window background. A system color given as a brush is its index plus one, so that index 0 is
  // not taken for no brush.
  if (!lpszClassName)
    lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                        HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1)));
  CREATESTRUCT cs;
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x, cs.y = y, cs.cx = nWidth, cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // No window means no WM_NCDESTROY, so the final clean-up is called directly. It may delete the
    // object, hence nothing is touched afterwards.
    PostNcDestroy();
    return FALSE;
  }
  // Set right before the call, for CreationHook to bind this object while the window is being
  // created; the messages sent after that already reach its handlers.
  g_pWndInit = this;
  CWnd* const self = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx,
                            cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // On failure the object may be gone already (a self-deleting class):
  // only the pointer value is compared.
  if (g_pWndInit == self) g_pWndInit = nullptr;
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  // Harmless to repeat: AfxWndProc clears m_hWnd once the window is gone. After a successful call,
  // an object whose PostNcDestroy deletes it no longer exists.
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// The place for a class to delete itself: AfxWndProc calls it last, with m_hWnd already cleared.
void CWnd::PostNcDestroy() {}

// ---- Message processing -------------------------------------------------------------------

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  // Links to the command target's map, where a search that found nothing here ends.
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
  return GetThisMessageMap();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  // The result of the default processing counts only when no handler took the message.
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// Returns whether the message was handled and puts the handler's answer in pResult, which may be
// null. A handled WM_COMMAND answers 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
  } else {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    if (!e) return FALSE;
    r = e->pfn(this, wParam, lParam);
  }
  if (pResult) *pResult = r;
  return TRUE;
}

// For a subclassed control this is the procedure it had before, so it goes on behaving as that
// control; without one the system's default applies. The test against AfxWndProc keeps the call
// from coming back here without end.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC* p = GetSuperWndProcAddr();
  WNDPROC super = p ? *p : nullptr;
  if (super && super != &AfxWndProc)
    return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // The low word of wParam is the id, the high word the notification code. The lParam is not
  // passed on.
  return OnCmdMsg(GET_WM_COMMAND_ID(wParam, 0), static_cast<int>(GET_WM_COMMAND_CMD(wParam, 0)));
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  // FALSE lets the message go on, in AfxFilter to the parent window.
  return FALSE;
}

// The one slot that binding fills, DefWindowProc reads and UnsubclassWindow restores from.
WNDPROC* CWnd::GetSuperWndProcAddr() {
  return &m_pfnSuper;
}

// Repeats the message as it arrived, whatever the handler did with its arguments. Meaningful only
// inside a handler, where g_currentMsg is the message being handled.
LRESULT CWnd::Default() {
  return DefWindowProc(g_currentMsg.message, g_currentMsg.wParam, g_currentMsg.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
  // Points at the shared record, which changes with the next message; copy it to keep it.
  return &g_currentMsg;
}

// ---- Messages and state -------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT m, WPARAM w, LPARAM l) {
  return ::SendMessage(m_hWnd, m, w, l);
}
BOOL CWnd::PostMessage(UINT m, WPARAM w, LPARAM l) {
  return ::PostMessage(m_hWnd, m, w, l);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT m, WPARAM w, LPARAM l) {
  return ::SendDlgItemMessage(m_hWnd, nID, m, w, l);
}

DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  const DWORD style = GetStyle();
  // Removal comes first, so a bit named in both ends up set: style 5, remove 4, add 2 gives 3.
  const DWORD ns = (style & ~dwRemove) | dwAdd;
  // FALSE also means that the style was already as asked.
  if (ns == style) return FALSE;
  SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(ns));
  // Only the given flags act, such as SWP_FRAMECHANGED to redraw the frame; position, size and
  // order stay.
  if (nFlags)
    ::SetWindowPos(m_hWnd, HWND(), 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

void CWnd::SetWindowText(LPCSTR s) {
  ::SetWindowText(m_hWnd, s);
}
int CWnd::GetWindowText(LPSTR buf, int n) const {
  return ::GetWindowText(m_hWnd, buf, n);
}
void CWnd::GetWindowText(CString& rString) const {
  const int n = ::GetWindowTextLength(m_hWnd);
  // One more than the length, for the terminator: "abc" asks for 4, and ReleaseBuffer trims the
  // string back to 3.
  LPSTR buf = rString.GetBuffer(n + 1);
  ::GetWindowText(m_hWnd, buf, n + 1);
  rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
  return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, pFont ? static_cast<WPARAM>(pFont->m_hObject.value) : 0,
                bRedraw);
}

CFont* CWnd::GetFont() const {
  HFONT f(static_cast<std::uint32_t>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
  // Null when the window reports no font of its own, which means the system font.
  return f ? CFont::FromHandle(f) : nullptr;
}

void CWnd::SetDlgItemText(int nID, LPCSTR s) {
  ::SetWindowText(::GetDlgItem(m_hWnd, nID), s);
}
int CWnd::GetDlgItemText(int nID, LPSTR buf, int n) const {
  return ::GetWindowText(::GetDlgItem(m_hWnd, nID), buf, n);
}
int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL b) {
  return ::EnableWindow(m_hWnd, b);
}
BOOL CWnd::ShowWindow(int n) {
  return ::ShowWindow(m_hWnd, n);
}
BOOL CWnd::IsIconic() const {
  return ::IsIconic(m_hWnd);
}

// ---- The tree -------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
  // Here and in the other lookups the result comes from FromHandle: null without such a window,
  // otherwise possibly a temporary object.
  return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* p) {
  return FromHandle(::SetParent(m_hWnd, p ? p->m_hWnd : HWND()));
}
CWnd* CWnd::GetOwner() const {
  return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}
CWnd* CWnd::GetDlgItem(int nID) const {
  return FromHandle(::GetDlgItem(m_hWnd, nID));
}
CWnd* CWnd::GetWindow(UINT nCmd) const {
  return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::GetTopWindow() const {
  return FromHandle(::GetTopWindow(m_hWnd));
}
CWnd* CWnd::GetNextWindow(UINT f) const {
  return FromHandle(::GetNextWindow(m_hWnd, f));
}
BOOL CWnd::IsChild(const CWnd* p) const {
  return p && ::IsChild(m_hWnd, p->m_hWnd);
}
CWnd* CWnd::GetDesktopWindow() {
  return FromHandle(::GetDesktopWindow());
}

// ---- Geometry ----------------------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT r) const {
  ::GetWindowRect(m_hWnd, r);
}
void CWnd::GetClientRect(LPRECT r) const {
  ::GetClientRect(m_hWnd, r);
}
void CWnd::ClientToScreen(LPPOINT p) const {
  ::ClientToScreen(m_hWnd, p);
}
// A RECT is laid out as two points, left-top and right-bottom, so both corners are converted in
// one call; the null handle stands for the screen.
void CWnd::ClientToScreen(LPRECT r) const {
  ::MapWindowPoints(m_hWnd, HWND(), reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::ScreenToClient(LPPOINT p) const {
  ::ScreenToClient(m_hWnd, p);
}
void CWnd::ScreenToClient(LPRECT r) const {
  ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : HWND(), p, n);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : HWND(), reinterpret_cast<LPPOINT>(r), 2);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT f) {
  // A null window gives the null handle, which means the top of the order unless SWP_NOZORDER is
  // set.
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : HWND(), x, y, cx, cy, f);
}
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL b) {
  ::MoveWindow(m_hWnd, x, y, w, h, b);
}
void CWnd::MoveWindow(LPCRECT r, BOOL b) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, b);
}
void CWnd::BringWindowToTop() {
  ::BringWindowToTop(m_hWnd);
}
CWnd* CWnd::WindowFromPoint(POINT p) {
  return FromHandle(::WindowFromPoint(p));
}

// Centers the window over the alternate owner, else over a child's parent or another window's
// owner, and keeps it inside the allowed area.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (!::IsWindow(m_hWnd)) return;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd
                                : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  RECT wr;
  ::GetWindowRect(m_hWnd, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const SIZE scr = platform::ScreenSize();
  // The area is in the coordinates SetWindowPos expects: the screen's here, the parent's client
  // area for a child.
  RECT area{0, 0, scr.cx, scr.cy};
  // Stays the whole screen when there is no owner to center on, or when it is hidden or minimized.
  RECT around = area;
  if (child) {
    HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    around = area;
    // Another window's rectangle comes in screen coordinates and has to be brought into the
    // parent's.
    if (center && center != parent) {
      ::GetWindowRect(center, &around);
      ::MapWindowPoints(HWND(), parent, reinterpret_cast<LPPOINT>(&around), 2);
    }
  } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
    ::GetWindowRect(center, &around);
  }
  // Each half truncated on its own; a start before the area moves to its
  // edge, otherwise an end past the area is moved back to end there (so a
  // window one wider than an even area starts one pixel before it).
  auto place = [](int mid, int size, int lo, int hi) {
    // With the middle at 320, a width of 200 starts at 220. In an area from 0 to 640, a width of
    // 700 would start at -30 and is moved to 0.
    const int start = mid - size / 2;
    if (start < lo) return lo;
    if (start + size > hi) return hi - size;
    return start;
  };
  const int x = place((around.left + around.right) / 2, w, area.left, area.right);
  const int y = place((around.top + around.bottom) / 2, h, area.top, area.bottom);
  ::SetWindowPos(m_hWnd, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Painting
// -------------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL e) {
  ::InvalidateRect(m_hWnd, nullptr, e);
}
void CWnd::InvalidateRect(LPCRECT r, BOOL e) {
  ::InvalidateRect(m_hWnd, r, e);
}
void CWnd::InvalidateRgn(HRGN h, BOOL e) {
  ::InvalidateRgn(m_hWnd, h, e);
}
void CWnd::InvalidateRgn(CRgn* p, BOOL e) {
  ::InvalidateRgn(m_hWnd, p ? HRGN(p->m_hObject) : HRGN(), e);
}
void CWnd::ValidateRect(LPCRECT r) {
  ::ValidateRect(m_hWnd, r);
}
void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}
BOOL CWnd::GetUpdateRect(LPRECT r, BOOL e) {
  return ::GetUpdateRect(m_hWnd, r, e);
}
BOOL CWnd::RedrawWindow(LPCRECT r, HRGN h, UINT f) {
  return ::RedrawWindow(m_hWnd, r, h, f);
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT ps) {
  // Pair it with EndPaint on the same structure, which holds what the system needs to finish the
  // painting.
  return platform::afx::detail::DCFromHandle(static_cast<WPARAM>(::BeginPaint(m_hWnd, ps).value));
}
void CWnd::EndPaint(LPPAINTSTRUCT ps) {
  ::EndPaint(m_hWnd, ps);
}
CDC* CWnd::GetDC() {
  // Has to be given back through ReleaseDC of the same window.
  return platform::afx::detail::DCFromHandle(static_cast<WPARAM>(::GetDC(m_hWnd).value));
}
CDC* CWnd::GetWindowDC() {
  return platform::afx::detail::DCFromHandle(static_cast<WPARAM>(::GetWindowDC(m_hWnd).value));
}
int CWnd::ReleaseDC(CDC* pDC) {
  // Null is accepted and answers 0.
  return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// ---- Focus, capture, timers
// ------------------------------------------------------------------------

CWnd* CWnd::SetFocus() {
  // The window that had the focus before, or null; SetCapture and SetActiveWindow answer in the
  // same way.
  return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture() {
  return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
  return FromHandle(::GetCapture());
}
CWnd* CWnd::SetActiveWindow() {
  return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetActiveWindow() {
  return FromHandle(::GetActiveWindow());
}
UINT CWnd::SetTimer(UINT id, UINT ms, TIMERPROC p) {
  return ::SetTimer(m_hWnd, id, ms, p);
}
BOOL CWnd::KillTimer(UINT id) {
  return ::KillTimer(m_hWnd, id);
}

// ---- Default handlers
// --------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
  // This and the handlers below ignore their arguments and repeat the current message through
  // Default(). An override that calls its base therefore passes on the original values, even if it
  // changed its own copies. An answer of -1 stops the creation.
  return static_cast<int>(Default());
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
  // FALSE stops the creation, so an override should normally return this answer.
  return static_cast<BOOL>(Default());
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnNcDestroy() {
  Default();
}
void CWnd::OnPaint() {
  // The default processing validates the update region; an override that does not call it must use
  // BeginPaint and EndPaint, or WM_PAINT keeps coming.
  Default();
}
void CWnd::OnNcPaint() {
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  // Nonzero says that the background has been erased.
  return static_cast<BOOL>(Default());
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnCancelMode() {
  Default();
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
void CWnd::OnEnable(BOOL) {
  Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
  return static_cast<BOOL>(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
  return static_cast<int>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}
UINT CWnd::OnGetDlgCode() {
  return static_cast<UINT>(Default());
}
void CWnd::OnTimer(UINT) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
  Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
  Default();
}
UINT CWnd::OnNcHitTest(CPoint) {
  // The answer decides which part of the window the mouse is over, and so which mouse messages
  // follow.
  return static_cast<UINT>(Default());
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
  Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
  Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
  // The brush comes back as the message result and is rebuilt from its 32-bit handle value.
  return HBRUSH(static_cast<std::uint32_t>(Default()));
}
void CWnd::OnSetFont(HFONT, BOOL) {
  Default();
}
HFONT CWnd::OnGetFont() {
  // Handle 0 stands for the system font, as in GetFont.
  return HFONT(static_cast<std::uint32_t>(Default()));
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
  Default();
}
void CWnd::OnSysColorChange() {
  Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
  Default();
}
