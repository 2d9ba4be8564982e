// Rectangle helpers. Rectangles exclude their right and bottom edges; an
// empty rectangle (no pixels) never intersects anything.
#include <algorithm>

#include "platform/gdi/gdi.h"

// Does RECT arithmetic on its arguments alone, with no shared state. A null pointer yields FALSE
// before anything is written. The combining functions rely on IsRectEmpty for emptiness and zero
// dest when nothing is left, and SubtractRect takes its overlap from IntersectRect.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
  if (!rect) return FALSE;
  *rect = RECT{};
  return TRUE;
}

BOOL CopyRect(LPRECT dest, LPCRECT src) {
  if (!dest || !src) return FALSE;
  *dest = *src;
  return TRUE;
}

BOOL IsRectEmpty(LPCRECT rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  // Built in a local, so dest may alias a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    *dest = RECT{};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *dest = RECT{};
    return FALSE;
  }
  // An empty side is dropped, as its coordinates would stretch the bounds: {0,0,0,0} with
  // {5,5,9,9} gives {5,5,9,9}, not {0,0,9,9}.
  if (ea) {
    *dest = *b;
  } else if (eb) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

// a less b, where that is still a rectangle (b covers a whole side of a).
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // Full-width overlap trims top or bottom: {0,0,10,10} less {0,0,10,4} leaves {0,4,10,10}. A
    // strip touching neither edge leaves a whole.
    if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top)
        r.top = i.bottom;
      else if (i.bottom == r.bottom)
        r.bottom = i.top;
    } else if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left)
        r.left = i.right;
      else if (i.right == r.right)
        r.right = i.left;
    }
  }
  // If b covers a, r.top has moved down to r.bottom, so r is empty here.
  if (IsRectEmpty(&r)) {
    *dest = RECT{};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

BOOL PtInRect(LPCRECT rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top &&
         pt.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Negative amounts shrink and can cross the edges: left 0, right 4 with dx -3 gives 3 and 1,
  // which IsRectEmpty reports as empty.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
  // Two null pointers do not count as equal.
  return a && b && *a == *b;
}
