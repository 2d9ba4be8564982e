// Small value classes of the class library: CPoint, CSize, CRect, CString,
// and the exception types.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <stdexcept>
#include <string>

#include "platform/types.h"
#include "platform/win/winapi.h"

// Adds no fields to SIZE, so a CSize can be passed wherever a SIZE is taken by value or reference.
class CSize : public SIZE {
 public:
  constexpr CSize() = default;
  constexpr CSize(int x, int y) : SIZE{x, y} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  // From a packed extent (GetTextExtent): cx in the low word, cy in the high word.
  explicit constexpr CSize(DWORD packed) : SIZE{LOWORD(packed), HIWORD(packed)} {}
  friend constexpr bool operator==(const CSize& a, const CSize& b) {
    return a.cx == b.cx && a.cy == b.cy;
  }
};

// POINT with arithmetic and no fields of its own. The operators take a POINT, so plain points and
// CPoints mix freely.
class CPoint : public POINT {
 public:
  constexpr CPoint() = default;
  constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  // From a mouse-message lParam (signed 16-bit coordinates).
  explicit constexpr CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
  constexpr void Offset(int dx, int dy) { x += dx, y += dy; }
  constexpr void Offset(POINT p) { x += p.x, y += p.y; }
  constexpr CPoint operator+(POINT p) const { return {x + p.x, y + p.y}; }
  constexpr CPoint operator-(POINT p) const { return {x - p.x, y - p.y}; }
  constexpr CPoint& operator+=(POINT p) { return Offset(p), *this; }
  constexpr CPoint& operator-=(POINT p) { return x -= p.x, y -= p.y, *this; }
  friend constexpr bool operator==(const CPoint& a, const CPoint& b) {
    return a.x == b.x && a.y == b.y;
  }
  // The pointer is to this object's own coordinates: a call that fills in a POINT changes the
  // CPoint directly.
  operator LPPOINT() { return this; }
};

// Right and bottom are exclusive, as everywhere.
class CRect : public RECT {
 public:
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  // Reads through the pointer at once, so it must not be null.
  constexpr CRect(LPCRECT r) : RECT(*r) {}
  // Origin and extent: (10, 20) with 30 by 40 gives right 40 and bottom 60.
  constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  constexpr CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

  // Negative while the edges are inverted; NormalizeRect puts them in order.
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  // The division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Inverted edges count as empty too. IsRectNull is stricter and wants four zeros: (5, 5, 5, 9)
  // is empty but not null.
  constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr BOOL PtInRect(POINT p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  constexpr void CopyRect(LPCRECT r) { *this = *r; }
  constexpr BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  // Both sides move, so the width changes by twice dx: (10, 10, 20, 20) by (2, 3) becomes (8, 7,
  // 22, 23).
  constexpr void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
  constexpr void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  constexpr void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // For rectangles drawn from any corner: (30, 5, 10, 8) becomes (10, 5, 30, 8). PtInRect and the
  // set operations expect ordered edges.
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Empty results are set to (0, 0, 0, 0) and answer FALSE, as classic.
  constexpr BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // Worked out in a local because a or b may be this very rectangle, as in operator&=.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10.
    if (r.right <= r.left || r.bottom <= r.top) return SetRectEmpty(), FALSE;
    *static_cast<RECT*>(this) = r;
    return TRUE;
  }
  // The smallest rectangle around both. An empty one adds nothing, wherever it lies: (0, 0, 10,
  // 10) with (50, 50, 50, 50) stays (0, 0, 10, 10).
  constexpr BOOL UnionRect(LPCRECT a, LPCRECT b) {
    const bool ea = a->right <= a->left || a->bottom <= a->top;
    const bool eb = b->right <= b->left || b->bottom <= b->top;
    if (ea && eb) return SetRectEmpty(), FALSE;
    if (ea) return *static_cast<RECT*>(this) = *b, TRUE;
    if (eb) return *static_cast<RECT*>(this) = *a, TRUE;
    // The four values are computed before SetRect stores any, so a or b may be this rectangle.
    SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
    return TRUE;
  }
  constexpr CRect& operator+=(POINT p) { return OffsetRect(p), *this; }
  constexpr CRect& operator-=(POINT p) { return OffsetRect(-p.x, -p.y), *this; }
  constexpr CRect operator+(POINT p) const {
    CRect r(*this);
    return r += p;
  }
  constexpr CRect operator-(POINT p) const {
    CRect r(*this);
    return r -= p;
  }
  // Without an overlap this rectangle becomes (0, 0, 0, 0); the FALSE from IntersectRect is
  // dropped.
  constexpr CRect& operator&=(const RECT& o) {
    IntersectRect(this, &o);
    return *this;
  }
  constexpr CRect& operator|=(const RECT& o) {
    UnionRect(this, &o);
    return *this;
  }
  friend constexpr bool operator==(const CRect& a, const CRect& b) { return a.EqualRect(&b); }
  // A changeable CRect can be handed to calls that write a RECT; a const one converts only to the
  // read-only pointer.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

// A thin string in the framework's style; the text is always terminated.
class CString {
 public:
  CString() = default;
  // Null is taken as the empty text, as it also is in assignment, appending and comparison with an
  // LPCSTR.
  CString(LPCSTR s) : s_(s ? s : "") {}
  CString(std::string s) : s_(std::move(s)) {}
  // A negative repeat gives the empty string.
  CString(char ch, int repeat = 1) : s_(static_cast<std::size_t>(std::max(repeat, 0)), ch) {}

  // The pointer holds only until the string is changed or destroyed.
  operator LPCSTR() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  int GetLength() const { return static_cast<int>(s_.size()); }
  BOOL IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // Checked access: a negative index turns into a huge unsigned one, so it throws
  // std::out_of_range just as one past the end does.
  char GetAt(int i) const { return s_.at(static_cast<std::size_t>(i)); }
  void SetAt(int i, char ch) { s_.at(static_cast<std::size_t>(i)) = ch; }
  char operator[](int i) const { return GetAt(i); }
  // Out-of-range counts are clamped: of "hello", Left(-1) is empty and Left(9) is the whole text.
  CString Left(int n) const {
    return s_.substr(0, static_cast<std::size_t>(std::clamp(n, 0, GetLength())));
  }
  CString Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    return s_.substr(s_.size() - static_cast<std::size_t>(n));
  }
  // A negative count means the rest of the text. Of "hello", Mid(3, 10) reaches past the end, so
  // the count is cut to 2 and the result is "lo".
  CString Mid(int first, int count = -1) const {
    first = std::clamp(first, 0, GetLength());
    if (count < 0 || first + count > GetLength()) count = GetLength() - first;
    return s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  }
  int Find(char ch) const {
    auto p = s_.find(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
  }
  // An empty sub is found at 0; sub itself must not be null.
  int Find(LPCSTR sub) const {
    auto p = s_.find(sub);
    return p == std::string::npos ? -1 : static_cast<int>(p);
  }
  void MakeUpper();
  void MakeLower();
  int Compare(LPCSTR o) const;
  int CompareNoCase(LPCSTR o) const;
  // The hidden this is argument 1, so the format is 2 and its values start at 3; the compiler then
  // checks them against the format.
  void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  BOOL LoadString(UINT id);
  // Room for at least minLength characters; ReleaseBuffer trims to the
  // terminator (or to newLength).
  LPSTR GetBuffer(int minLength);
  // Call it after writing through GetBuffer: until then the length still counts the room asked
  // for, not the text written.
  void ReleaseBuffer(int newLength = -1);

  CString& operator=(LPCSTR s) {
    s_ = s ? s : "";
    return *this;
  }
  CString& operator+=(const CString& o) {
    s_ += o.s_;
    return *this;
  }
  CString& operator+=(LPCSTR o) {
    s_ += o ? o : "";
    return *this;
  }
  CString& operator+=(char ch) {
    s_ += ch;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return a.s_ + b.s_; }
  friend CString operator+(const CString& a, LPCSTR b) { return a.s_ + (b ? b : ""); }
  friend CString operator+(LPCSTR a, const CString& b) { return (a ? a : "") + b.s_; }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.s_ == (b ? b : ""); }
  // Orders by byte value, so "Z" comes before "a"; Compare and CompareNoCase go through lstrcmp
  // and lstrcmpi instead.
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

 private:
  // The length is kept apart from the terminator, so a zero byte inside the text counts here but
  // ends it for LPCSTR readers.
  std::string s_;
};

// The framework's exceptions.
class CException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Raised when a window class cannot be registered or a resource is missing.
class CResourceException : public CException {
 public:
  explicit CResourceException(const std::string& what = "resource error") : CException(what) {}
};
// Marked noreturn, so callers need no return statement after it.
[[noreturn]] void AfxThrowResourceException(const std::string& what = "resource error");
