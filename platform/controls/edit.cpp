/*
 * Runs a single-line text box: it keeps the text, selection and scroll position of a window,
 * paints them and answers window, input and EM_* messages. EditWndProc creates an Edit record at
 * WM_NCCREATE, finds it again through g_states for later messages and drops it at WM_NCDESTROY. It
 * offers a message to four handler groups in turn, and one that none of them answers goes to
 * DefWindowProc. Typing, deleting, cutting and pasting meet in ReplaceSel, which saves the undo
 * state, scrolls, updates the window system's copy and notifies the parent. A parent can destroy
 * the window while it is being notified, so code that goes on afterwards checks the window or
 * looks up its record again.
 */
#include "platform/controls/edit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/controls/clipboard.h"
#include "platform/controls/control_util.h"
#include "platform/controls/dialog.h"
#include "platform/win/accessible.h"

namespace platform::controls {

namespace {

// Positions are byte indices that lie between characters, from 0 to text.size(). The selection
// covers lo() up to but not including hi(), and is empty when anchor equals caret.
struct Edit {
  std::string text;
  std::size_t anchor = 0;  // the fixed end of the selection
  std::size_t caret = 0;   // the moving end, where the caret is
  std::size_t first = 0;   // first character shown
  // Checked when ReplaceSel inserts. WM_SETTEXT and the text given at creation are not cut to it.
  std::size_t limit = 30000;
  HFONT font;
  bool focused = false;
  // True from a button press until EndTracking; mouse moves extend the selection only in that
  // time.
  bool tracking = false;
  bool modified = false;
  char passwordChar = '*';
  // The undo fields below mean something only while this is true.
  bool canUndo = false;
  std::string undoText;
  std::size_t undoAnchor = 0, undoCaret = 0;

  // The font's advances, measured once per font (a font never changes).
  mutable std::optional<CharWidths> widths;

  std::size_t lo() const { return std::min(anchor, caret); }
  std::size_t hi() const { return std::max(anchor, caret); }
  bool hasSel() const { return anchor != caret; }
  // The reference points into the cache, so it must not be kept across a WM_SETFONT, which empties
  // it.
  const CharWidths& Widths() const {
    if (!widths) widths = MeasureFont(font);
    return *widths;
  }
};

WindowSlot<Edit> g_states;

Edit* Get(HWND hwnd) {
  return g_states.Get(hwnd);
}

// One line only: a single-line box keeps the text up to the first line break.
std::string OneLine(const char* s) {
  // A null pointer counts as empty text. "ab\r\ncd" comes back as "ab".
  std::string t = s ? s : "";
  const auto br = t.find_first_of("\r\n");
  if (br != std::string::npos) t.resize(br);
  return t;
}

// What the box shows: the text, or the password character for each letter.
std::string Shown(HWND hwnd, const Edit& e) {
  // The mask has as many characters as the text, so an index into one is valid in the other.
  if (Style(hwnd) & ES_PASSWORD) return std::string(e.text.size(), e.passwordChar);
  return e.text;
}

int TextWidth(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The room between the two margins, or 0 when the box is narrower than both.
  return std::max(0, rc.right - 2 * kEditMargin);
}

int TextTop(HWND hwnd, const CharWidths& cw) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Centres the line: a box 20 pixels high with a 14-pixel font gives 3. A font taller than the
  // box starts at 0.
  return std::max(0, (rc.bottom - cw.height) / 2);
}

// Keeps the caret inside the box, and uses the room on the right when text
// was removed before the view.
void ScrollToCaret(HWND hwnd, Edit& e) {
  const CharWidths& cw = e.Widths();
  const std::string shown = Shown(hwnd, e);
  const int width = TextWidth(hwnd);
  // The text may have become shorter since the last call, so the start of the view is clamped
  // before it is used as an index.
  e.first = std::min(e.first, shown.size());
  if (e.caret < e.first) e.first = e.caret;
  // Pixels from the left of the view to the caret. Characters leave on the left until this is at
  // most width - 1, which keeps one pixel for the caret. With width 50, characters 10 wide, first
  // 0 and caret 8, 80 shrinks to 40 and first becomes 4.
  int before = cw.Extent(shown, e.first, e.caret);
  while (e.first < e.caret && before > width - 1) before -= cw.Of(shown[e.first++]);
  // If everything from the view's start to the end of the text fits with room to spare, earlier
  // characters come back in. The caret stays visible, because the whole tail still fits.
  int tail = cw.Extent(shown, e.first, shown.size());
  while (e.first > 0 && tail + cw.Of(shown[e.first - 1]) <= width - 1)
    tail += cw.Of(shown[--e.first]);
}

std::size_t IndexFromX(HWND hwnd, const Edit& e, int x) {
  const CharWidths& cw = e.Widths();
  const std::string shown = Shown(hwnd, e);
  // Left of the margin the answer is one character before the view, so dragging there scrolls back
  // one character per mouse move.
  if (x < kEditMargin) return e.first > 0 ? e.first - 1 : 0;
  int acc = kEditMargin;
  for (std::size_t i = e.first; i < shown.size(); ++i) {
    const int w = cw.Of(shown[i]);
    // The nearer edge of a character wins: with a width of 10, its first 5 pixels give the index
    // before it and the rest the index after it.
    if (x < acc + w / 2) return i;
    acc += w;
  }
  return shown.size();
}

bool IsWordChar(char c) {
  return c != ' ' && c != '\t';
}

// Skips blanks first, then the word before them. In "ab cd", 5 goes to 3, and 3 goes to 0.
std::size_t WordLeft(const std::string& s, std::size_t pos) {
  while (pos > 0 && !IsWordChar(s[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(s[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word, then the blanks, and so stops at the start of the next word. In "ab
// cd", 0 goes to 3.
std::size_t WordRight(const std::string& s, std::size_t pos) {
  while (pos < s.size() && IsWordChar(s[pos])) ++pos;
  while (pos < s.size() && !IsWordChar(s[pos])) ++pos;
  return pos;
}

// Keeps the window system's copy of the text in step, for GetWindowText.
void SyncWindowText(HWND hwnd, const Edit& e) {
  ::DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// Typing shows at once; a change the program makes (WM_SETTEXT, EM_SETSEL)
// only invalidates, so that a text and then its selection set one after the
// other paint once, when the loop next paints.
void Changed(HWND hwnd, bool now = true) {
  // EN_UPDATE goes out before the repaint and EN_CHANGE after it. Handlers of either may destroy
  // the window, hence the checks between the steps.
  NotifyParent(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd)) return;
  if (now)
    RepaintNow(hwnd);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  if (!IsWindow(hwnd)) return;
  NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with `ins`, within the limit and, without
// ES_AUTOHSCROLL, within the width of the box. False if nothing changed.
bool ReplaceSel(HWND hwnd, std::string ins) {
  Edit* e = Get(hwnd);
  if (!e) return false;
  const DWORD style = Style(hwnd);
  ins = OneLine(ins.c_str());
  // The cast to unsigned char is needed because toupper and tolower are undefined for negative
  // values, which a plain char can hold.
  for (char& c : ins) {
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::size_t lo = e->lo(), hi = e->hi();
  bool truncated = false;
  // Room counts the selected characters as already gone: limit 10, text 8 and selection 3 leave 5
  // characters, so 5 more fit. The comparison comes first because the unsigned subtraction would
  // wrap when the remaining text is already over the limit.
  const std::size_t room =
      e->limit > e->text.size() - (hi - lo) ? e->limit - (e->text.size() - (hi - lo)) : 0;
  if (ins.size() > room) ins.resize(room), truncated = true;
  // Without scrolling, the whole resulting text must fit in the box. Characters are dropped from
  // the end of the insertion, and the result is measured again, until it does. A plain deletion
  // skips this.
  if (!(style & ES_AUTOHSCROLL) && !ins.empty()) {
    const CharWidths& cw = e->Widths();
    const int width = TextWidth(hwnd);
    std::string next = e->text;
    next.replace(lo, hi - lo, ins);
    while (!ins.empty() && cw.Extent(next, 0, next.size()) > width - 1) {
      ins.pop_back();
      next = e->text;
      next.replace(lo, hi - lo, ins);
      truncated = true;
    }
  }
  // With nothing to insert and nothing selected the text stays as it is, so the earlier undo state
  // is kept.
  if (ins.empty() && lo == hi) {
    if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  // Must come before the replacement: undo needs the old text together with the selection that
  // belonged to it.
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
  e->canUndo = true;
  e->text.replace(lo, hi - lo, ins);
  e->anchor = e->caret = lo + ins.size();
  e->modified = true;
  ScrollToCaret(hwnd, *e);
  SyncWindowText(hwnd, *e);
  // The parent may destroy the window here, so the record is not touched from this point on.
  if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
  if (IsWindow(hwnd)) Changed(hwnd);
  return true;
}

void MoveCaret(HWND hwnd, Edit& e, std::size_t to, bool extend) {
  to = std::min(to, e.text.size());
  // Without extend, a caret already in place still has work to do if a selection must collapse.
  if (e.caret == to && (extend || e.anchor == to)) return;
  e.caret = to;
  if (!extend) e.anchor = to;
  ScrollToCaret(hwnd, e);
  RepaintNow(hwnd);
}

void Copy(HWND hwnd, const Edit& e) {
  // Text behind password characters does not reach the clipboard.
  if (!e.hasSel() || (Style(hwnd) & ES_PASSWORD)) return;
  platform::clipboard::SetText(e.text.substr(e.lo(), e.hi() - e.lo()));
}

bool ReadOnly(HWND hwnd) {
  return (Style(hwnd) & ES_READONLY) != 0;
}

void Cut(HWND hwnd) {
  Edit* e = Get(hwnd);
  // Password boxes are refused here too, since Copy would do nothing and the text would be deleted
  // without a copy.
  if (!e || !e->hasSel() || (Style(hwnd) & ES_PASSWORD) || ReadOnly(hwnd)) return;
  Copy(hwnd, *e);
  ReplaceSel(hwnd, "");
}

void Paste(HWND hwnd) {
  if (ReadOnly(hwnd)) return;
  if (auto t = platform::clipboard::TextToPaste(hwnd)) ReplaceSel(hwnd, *t);
}

void Clear(HWND hwnd) {
  Edit* e = Get(hwnd);
  if (e && e->hasSel() && !ReadOnly(hwnd)) ReplaceSel(hwnd, "");
}

void Undo(HWND hwnd) {
  Edit* e = Get(hwnd);
  if (!e || !e->canUndo || ReadOnly(hwnd)) return;
  // Swapping, not copying, makes the next undo a redo: after "abc" became "abcd", one undo shows
  // "abc" and a second shows "abcd".
  std::swap(e->text, e->undoText);
  std::swap(e->anchor, e->undoAnchor);
  std::swap(e->caret, e->undoCaret);
  e->anchor = std::min(e->anchor, e->text.size());
  e->caret = std::min(e->caret, e->text.size());
  e->modified = true;
  ScrollToCaret(hwnd, *e);
  SyncWindowText(hwnd, *e);
  Changed(hwnd);
}

void Paint(HWND hwnd, Edit& e) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  const HBRUSH brush = CtlColorBrush(hwnd, dc, CTLCOLOR_EDIT);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, brush);
  const HFONT old = SelectObject(dc, FontOr(e.font));
  const CharWidths& cw = e.Widths();
  const std::string shown = Shown(hwnd, e);
  const int y = TextTop(hwnd, cw);
  // The max keeps the rectangle from turning inside out in a very narrow box.
  const RECT clip{kEditMargin, 0, std::max(kEditMargin, rc.right - kEditMargin), rc.bottom};
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, OPAQUE);
  const bool showSel = e.hasSel() && (e.focused || (Style(hwnd) & ES_NOHIDESEL));
  // Without a visible selection both ends lie at the end of the text, so the first run draws
  // everything and the other two are empty. A selection that starts before the view is cut to it:
  // first 3 with selection 1 to 5 highlights 3 to 5.
  const std::size_t lo = showSel ? std::max(e.lo(), e.first) : shown.size();
  const std::size_t hi = showSel ? std::max(e.hi(), e.first) : shown.size();
  // Only what fits in the box is drawn.
  std::size_t end = e.first;
  // The character that crosses the right edge is included, and the clip rectangle cuts it off.
  for (int w = 0; end < shown.size() && w <= clip.right - clip.left; ++end) w += cw.Of(shown[end]);
  int x = kEditMargin;
  // Each run moves x on by its own width, so the runs must be drawn from left to right.
  auto run = [&](std::size_t from, std::size_t to) {
    to = std::min(to, end);
    if (to <= from) return;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, shown.c_str() + from, static_cast<UINT>(to - from),
               nullptr);
    x += cw.Extent(shown, from, to);
  };
  run(e.first, lo);
  if (hi > lo) {
    // The previous colours are kept, because the text after the selection is drawn with them.
    const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const COLORREF bk = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    run(lo, hi);
    SetTextColor(dc, text);
    SetBkColor(dc, bk);
  }
  run(hi, shown.size());
  // The caret shows where typing goes; over a selection it would only
  // speckle the highlight, so it stays hidden then.
  if (e.focused && !showSel) {
    const int cx = kEditMargin + cw.Extent(shown, e.first, e.caret);
    RECT caret{cx, y, cx + 1, std::min<int>(y + cw.height, rc.bottom)};
    if (cx < rc.right) InvertRect(dc, &caret);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

void OnKeyDown(HWND hwnd, Edit& e, UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_LEFT: {
      std::size_t to;
      if (ctrl)
        to = WordLeft(e.text, e.caret);
      else if (!shift && e.hasSel())
        to = e.lo();
      else
        to = e.caret > 0 ? e.caret - 1 : 0;
      MoveCaret(hwnd, e, to, shift);
      break;
    }
    case VK_RIGHT: {
      std::size_t to;
      if (ctrl)
        to = WordRight(e.text, e.caret);
      else if (!shift && e.hasSel())
        to = e.hi();
      else
        to = std::min(e.caret + 1, e.text.size());
      MoveCaret(hwnd, e, to, shift);
      break;
    }
    case VK_HOME:
      MoveCaret(hwnd, e, 0, shift);
      break;
    case VK_END:
      MoveCaret(hwnd, e, e.text.size(), shift);
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) break;
      if (shift) {
        Cut(hwnd);
      } else if (e.hasSel()) {
        Clear(hwnd);
      } else if (e.caret < e.text.size()) {
        // Selects the character after the caret so that ReplaceSel removes it. Undo therefore
        // brings it back selected.
        e.anchor = e.caret + 1;
        ReplaceSel(hwnd, "");
      }
      break;
    case VK_INSERT:
      if (ctrl)
        Copy(hwnd, e);
      else if (shift)
        Paste(hwnd);
      break;
    case 'C':
      if (ctrl) Copy(hwnd, e);
      break;
    case 'V':
      if (ctrl) Paste(hwnd);
      break;
    case 'X':
      if (ctrl) Cut(hwnd);
      break;
    case 'Z':
      if (ctrl) Undo(hwnd);
      break;
    default:
      break;
  }
}

// The character is unsigned, so bytes from 0x80 up count as text and do not fall under the
// control-character test.
void OnChar(HWND hwnd, Edit& e, unsigned char ch) {
  if (ReadOnly(hwnd)) return;
  if (ch == VK_BACK) {
    if (!e.hasSel()) {
      if (e.caret == 0) return;
      // Backspace selects the character before the caret and deletes it as a selection.
      e.anchor = e.caret - 1;
    }
    ReplaceSel(hwnd, "");
    return;
  }
  // Control characters (Ctrl+letters among them) are no text.
  if (ch < 0x20 || ch == 0x7F) return;
  ReplaceSel(hwnd, std::string(1, static_cast<char>(ch)));
}

void OnButtonDown(HWND hwnd, UINT msg, WPARAM keys, LPARAM lParam) {
  if (GetFocus() != hwnd) {
    // Taking the focus runs handlers that may destroy the window, so the record is fetched only
    // afterwards.
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
  }
  Edit* e = Get(hwnd);
  if (!e) return;
  const std::size_t at = IndexFromX(hwnd, *e, GET_X_LPARAM(lParam));
  // A double click grows the selection both ways to the blanks around the word: in "ab cd",
  // position 1 gives 0 to 2.
  if (msg == WM_LBUTTONDBLCLK) {
    std::size_t l = at, r = at;
    while (l > 0 && IsWordChar(e->text[l - 1])) --l;
    while (r < e->text.size() && IsWordChar(e->text[r])) ++r;
    e->anchor = l;
    e->caret = r;
  } else if (keys & MK_SHIFT) {
    e->caret = at;
  } else {
    e->anchor = e->caret = at;
  }
  e->tracking = true;
  // With the capture, moves and the button release still arrive when the mouse leaves the box.
  SetCapture(hwnd);
  ScrollToCaret(hwnd, *e);
  RepaintNow(hwnd);
}

void OnMouseMove(HWND hwnd, Edit& e, LPARAM lParam) {
  if (!e.tracking) return;
  const int x = GET_X_LPARAM(lParam);
  std::size_t at;
  // Past the right edge the caret advances from where it is, one character per mouse move, and
  // ScrollToCaret brings the view along.
  if (x >= TextWidth(hwnd) + kEditMargin) {
    at = std::min(e.caret + 1, e.text.size());  // past the right edge: scroll on
  } else {
    at = IndexFromX(hwnd, e, x);
  }
  if (at == e.caret) return;
  e.caret = at;
  ScrollToCaret(hwnd, e);
  RepaintNow(hwnd);
}

void EndTracking(HWND hwnd, Edit& e) {
  if (!e.tracking) return;
  e.tracking = false;
  // The capture is released only if this window still holds it; another window may have taken it
  // meanwhile.
  if (GetCapture() == hwnd) ReleaseCapture();
}

// The window's own messages: painting, the text and the font, size and dialog code.
std::optional<LRESULT> WindowMessage(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_PAINT:
      Paint(hwnd, e);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole client area
    case WM_SETFONT:
      e.font = HFONT(static_cast<std::uint32_t>(wParam));
      // The cached widths belong to the old font and must go before ScrollToCaret measures again.
      e.widths.reset();
      ScrollToCaret(hwnd, e);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) RepaintNow(hwnd);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(e.font.value);
    case WM_SETTEXT:
      e.text = OneLine(reinterpret_cast<const char*>(lParam));
      e.anchor = e.caret = e.first = 0;
      e.modified = false;
      // The saved undo text belongs to the contents just replaced.
      e.canUndo = false;
      // This calls DefWindowProc directly. SetWindowText would send WM_SETTEXT back to this case.
      SyncWindowText(hwnd, e);
      Changed(hwnd, false);
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // The buffer size includes the terminator: with size 4, "hello" yields "hel" and the result
      // 3.
      const std::size_t n = std::min<std::size_t>(e.text.size(), wParam - 1);
      auto* out = reinterpret_cast<char*>(lParam);
      e.text.copy(out, n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e.text.size());
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case WM_SIZE:
      ScrollToCaret(hwnd, e);
      return 0;
    case WM_GETDLGCODE: {
      // Tells the dialog manager to leave characters and arrow keys to the box, and that it
      // understands EM_SETSEL.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Style(hwnd) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    default:
      return std::nullopt;
  }
}

// Focus, the mouse and the keyboard.
std::optional<LRESULT> InputMessage(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS:
      e.focused = true;
      platform::dialogs::ControlFocused(hwnd);
      if (!Get(hwnd)) return 0;  // destroyed by whoever heard of the focus
      RepaintNow(hwnd);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focused = false;
      // Losing the focus in the middle of a drag ends it.
      EndTracking(hwnd, e);
      RepaintNow(hwnd);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(hwnd, msg, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, e, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      EndTracking(hwnd, e);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, e, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(hwnd, e, static_cast<unsigned char>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// The EM_* messages.
std::optional<LRESULT> ControlMessage(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETSEL:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(e.lo()), static_cast<WORD>(e.hi())));
    case EM_SETSEL: {
      const auto l = static_cast<std::uintptr_t>(lParam);
      const std::size_t len = e.text.size();
      // 0xFFFF stands for the end of the text, so 0 and 0xFFFF select everything. The low word
      // becomes the anchor and the high word the caret, even when the low word is the larger.
      auto pos = [len](WORD v) { return v == 0xFFFF ? len : std::min<std::size_t>(v, len); };
      e.anchor = pos(LOWORD(l));
      e.caret = pos(HIWORD(l));
      // A nonzero wParam leaves the view where it is.
      if (!wParam) ScrollToCaret(hwnd, e);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_REPLACESEL:
      if (!ReadOnly(hwnd)) ReplaceSel(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text already in the box is not shortened.
      e.limit = wParam ? std::min<std::size_t>(wParam, kEditMostText) : kEditMostText;
      return 0;
    case EM_GETMODIFY:
      return e.modified;
    case EM_SETMODIFY:
      e.modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return e.canUndo;
    case EM_EMPTYUNDOBUFFER:
      e.canUndo = false;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINEINDEX:
      return 0;
    case EM_LINEFROMCHAR:
      return 0;
    case EM_LINELENGTH:
      return static_cast<LRESULT>(e.text.size());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(e.first);
    case EM_SETPASSWORDCHAR:
      // Zero goes back to '*' and does not unmask the text; the ES_PASSWORD style alone decides
      // that.
      e.passwordChar = wParam ? static_cast<char>(wParam) : '*';
      RepaintNow(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(e.passwordChar);
    case EM_SETREADONLY: {
      const DWORD style = Style(hwnd);
      // ReadOnly reads the style each time, so the change applies from the next edit.
      SetWindowLong(hwnd, GWL_STYLE,
                    static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
    case EM_GETRECT:
      if (lParam) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        *reinterpret_cast<RECT*>(lParam) =
            RECT{kEditMargin, 0, std::max(kEditMargin, rc.right - kEditMargin), rc.bottom};
      }
      return 0;
    default:
      return std::nullopt;
  }
}

// The clipboard and undo.
std::optional<LRESULT> ClipboardMessage(HWND hwnd, Edit& e, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case EM_UNDO:
    case WM_UNDO:
      Undo(hwnd);
      return TRUE;
    case WM_CUT:
      Cut(hwnd);
      return 0;
    case WM_COPY:
      Copy(hwnd, e);
      return 0;
    case WM_PASTE:
      Paste(hwnd);
      return 0;
    case WM_CLEAR:
      Clear(hwnd);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

// In client coordinates and at the place where Paint draws the caret, but given whether or not the
// box has the focus. A window without a record gives an empty rectangle.
RECT EditCaretRect(HWND hwnd) {
  Edit* e = Get(hwnd);
  if (!e) return {};
  const CharWidths& cw = e->Widths();
  const int x = kEditMargin + cw.Extent(Shown(hwnd, *e), e->first, e->caret);
  const int y = TextTop(hwnd, cw);
  return {x, y, x + 1, y + cw.height};
}

namespace {
// A screen reader follows the caret and the selection, however they moved.
void TellCaretMove(HWND hwnd, std::size_t caret, std::size_t anchor) {
  const Edit* e = Get(hwnd);
  if (e && (e->caret != caret || e->anchor != anchor))
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_CARET, CHILDID_SELF);
}
}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto e = std::make_unique<Edit>();
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    e->text = OneLine(cs ? cs->lpszName : nullptr);
    g_states.Set(hwnd, std::move(e));
    if (!::DefWindowProc(hwnd, msg, wParam, lParam)) return FALSE;
    // Replaces the name given at creation with the one-line text, so that both copies agree.
    SyncWindowText(hwnd, *Get(hwnd));
    return TRUE;
  }
  Edit* e = Get(hwnd);
  // Messages can arrive before WM_NCCREATE or after the record is gone.
  if (!e) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    g_states.Erase(hwnd);
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // Copied by value before the handlers run, since they may move the caret or destroy the record.
  const std::size_t caret = e->caret, anchor = e->anchor;
  // The groups share no message, so their order does not change the result.
  for (auto handler : {&WindowMessage, &InputMessage, &ControlMessage, &ClipboardMessage})
    if (std::optional<LRESULT> r = handler(hwnd, *e, msg, wParam, lParam)) {
      // Passes the window and not the record, which the handler may have destroyed; TellCaretMove
      // looks it up again.
      if (platform::access::EventsOn()) TellCaretMove(hwnd, caret, anchor);
      return *r;
    }
  return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform::controls
