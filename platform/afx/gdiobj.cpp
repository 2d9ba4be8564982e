// The DC and drawing-object classes over the drawing API, with the handle
// maps: permanent entries for objects that hold their handle, temporary
// wrappers for the others, dropped when their handle is released.
#include "platform/afx/gdiobj.h"

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/afx/wnd.h"
#include "platform/gdi/dc_internal.h"

namespace {

// The process-wide link from handles to wrapper objects. Permanent entries point to objects that
// belong to the program; temporary wrappers belong to this struct, from FromHandle through the
// dead and spare lists until they are freed.
struct Maps {
  platform::afx::detail::DCHandleTable permanentDC;
  // Owned: from FromHandle until the handle is released.
  platform::afx::detail::DCHandleTable tempDC;
  // Plain pointers, entered by Attach and taken out by Detach; the map never deletes these
  // objects.
  platform::afx::detail::HandleTable permanentObj;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> tempObj;
  // Wrappers whose handle died; freed a little later, so that a temporary
  // releasing its own handle is never freed under its own feet.
  std::vector<std::unique_ptr<CDC>> deadDC;
  // Dead wrappers long past their handle, for the next temporaries: a DC
  // wrapped for each paint allocates nothing.
  std::vector<std::unique_ptr<CDC>> spareDC;
  std::vector<std::unique_ptr<CGdiObject>> deadObj;
  bool hooked = false;

  // Temporary wrappers never own their handles, not even at exit.
  ~Maps() {
    // The table holds plain pointers, so its wrappers are deleted by hand. Their handles are
    // cleared first, because ~CDC would otherwise call DeleteDC on a DC that the wrapper does not
    // own.
    tempDC.ForEach([](CDC* dc) {
      dc->m_hDC = dc->m_hAttribDC = HDC();
      delete dc;
    });
    // With the handle cleared, ~CGdiObject finds nothing to delete when the map frees the wrappers
    // afterwards.
    for (auto& e : tempObj) e.second->m_hObject = HGDIOBJ();
  }
};

// Declared ahead because the two hooks call M, while M needs their addresses.
Maps& M();

// Called by the drawing layer when a DC is released. The wrapper loses its handle, leaves the
// table and waits in deadDC, so a pointer still held by a caller refers to an empty object for a
// while instead of freed memory. A DC without a temporary wrapper is ignored.
void OnDCReleased(HDC h) {
  Maps& m = M();
  CDC* dc = m.tempDC.Find(h);
  if (!dc) return;
  dc->m_hDC = HDC();
  m.tempDC.Erase(h, dc);
  m.deadDC.emplace_back(dc);
}

// The same for pens, brushes and the other objects. Clearing m_hObject first keeps the wrapper's
// destructor from deleting the handle a second time.
void OnObjectDeleted(HGDIOBJ h) {
  Maps& m = M();
  auto it = m.tempObj.find(h);
  if (it == m.tempObj.end()) return;
  it->second->m_hObject = HGDIOBJ();
  m.deadObj.push_back(std::move(it->second));
  m.tempObj.erase(it);
}

Maps& M() {
  static Maps m;
  // The hooks go in on the first use of the maps, before the first wrapper can be stored, so no
  // release of a wrapped handle is missed.
  if (!m.hooked) {
    m.hooked = true;
    platform::gdi::SetDCReleaseHook(&OnDCReleased);
    platform::gdi::SetObjectDeleteHook(&OnObjectDeleted);
  }
  return m;
}

// Called only when FromHandle is about to make a new wrapper, not from the hooks, so no wrapper is
// freed while one of its own methods is still running. Up to 32 dead entries of each kind are left
// alone.
void FlushDead() {
  Maps& m = M();
  if (m.deadDC.size() > 32) {
    // Moves dead wrappers to the spare list until that holds 64; clear then frees the rest along
    // with the emptied slots. With 40 spares and 33 dead, 24 move and 9 are freed.
    for (auto& dc : m.deadDC)
      if (m.spareDC.size() < 64) m.spareDC.push_back(std::move(dc));
    m.deadDC.clear();
  }
  // Object wrappers are not reused, since each is of the class that its handle's type called for.
  if (m.deadObj.size() > 32) m.deadObj.clear();
}

// A temporary wrapper of the object's own class, so that typed FromHandle
// results really are of that type.
std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ h) {
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
      return std::make_unique<CPen>();
    case OBJ_BRUSH:
      return std::make_unique<CBrush>();
    case OBJ_FONT:
      return std::make_unique<CFont>();
    case OBJ_BITMAP:
      return std::make_unique<CBitmap>();
    case OBJ_REGION:
      return std::make_unique<CRgn>();
    // A handle of another kind, or one that is not valid, gets no wrapper; FromHandle then returns
    // null and stores nothing.
    default:
      return nullptr;
  }
}

}  // namespace

// ---- CGdiObject ---------------------------------------------------------------------
CGdiObject::~CGdiObject() {
  DeleteObject();
}

// Looks for the program's own object first, then for an existing temporary, and only then makes
// one, so a handle gives the same pointer while its entry stands. A temporary result must not be
// deleted by the caller, nor kept after the handle is deleted.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  Maps& m = M();
  if (CGdiObject* o = m.permanentObj.Find(h)) return o;
  if (auto it = m.tempObj.find(h); it != m.tempObj.end()) return it->second.get();
  std::unique_ptr<CGdiObject> w = MakeWrapper(h);
  if (!w) return nullptr;
  FlushDead();
  w->m_hObject = h;
  // The plain pointer is taken before the move, which leaves w empty.
  CGdiObject* raw = w.get();
  m.tempObj.emplace(h, std::move(w));
  return raw;
}

// The Create methods below end here, so a null handle from a failed call comes back as FALSE. An
// object that already holds a handle is refused too: call DeleteObject or Detach before creating
// again.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h || m_hObject) return FALSE;
  m_hObject = h;
  M().permanentObj.Set(h, this);
  return TRUE;
}

// Hands the handle to the caller, who must now delete it; the object can then be attached to
// another one.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) M().permanentObj.Erase(h, this);
  m_hObject = HGDIOBJ();
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // The handle is copied because the delete hook may clear m_hObject during the call. That happens
  // when this object is itself a temporary: the hook moves it to deadObj, so it is still alive
  // here, and Detach then finds no handle and does nothing more.
  HGDIOBJ h = m_hObject;
  if (!::DeleteObject(h)) return FALSE;  // still selected somewhere: it stays ours
  Detach();
  return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index) {
  return Attach(::GetStockObject(index));
}

int CGdiObject::GetObject(int size, void* out) const {
  return ::GetObject(m_hObject, size, out);
}

UINT CGdiObject::GetObjectType() const {
  return ::GetObjectType(m_hObject);
}

// ---- Pens, brushes, fonts, bitmaps, regions ---------------------------------------------
CPen::CPen(int style, int width, COLORREF color) {
  // A constructor cannot return FALSE, so failure is thrown. To get a result instead, build an
  // empty pen and call CreatePen.
  if (!CreatePen(style, width, color)) throw std::bad_alloc();
}
CPen* CPen::FromHandle(HPEN h) {
  // The cast relies on MakeWrapper choosing the class by the handle's type. A permanent object for
  // a pen handle must likewise be a CPen, and the same holds for the typed FromHandle methods
  // below.
  return static_cast<CPen*>(CGdiObject::FromHandle(h));
}
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  return Attach(::CreatePen(style, width, color));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
  return Attach(::CreatePenIndirect(lp));
}

CBrush::CBrush(COLORREF color) {
  // Failure is thrown here as well; CreateSolidBrush on an empty brush reports it as FALSE.
  if (!CreateSolidBrush(color)) throw std::bad_alloc();
}
CBrush* CBrush::FromHandle(HBRUSH h) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(h));
}
BOOL CBrush::CreateSolidBrush(COLORREF color) {
  return Attach(::CreateSolidBrush(color));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
  return Attach(::CreateBrushIndirect(lb));
}

CFont* CFont::FromHandle(HFONT h) {
  return static_cast<CFont*>(CGdiObject::FromHandle(h));
}
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                             strikeOut, charSet, outPrecision, clipPrecision, quality,
                             pitchAndFamily, faceName));
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  return Attach(::CreateFontIndirect(lf));
}

CBitmap* CBitmap::FromHandle(HBITMAP h) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(h));
}
BOOL CBitmap::LoadBitmap(UINT) {
  return FALSE;
}
BOOL CBitmap::LoadOEMBitmap(UINT id) {
  // The null instance asks for one of the system's own bitmaps rather than one of the program's.
  return Attach(::LoadBitmap(HINSTANCE(), id));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}

CRgn* CRgn::FromHandle(HRGN h) {
  return static_cast<CRgn*>(CGdiObject::FromHandle(h));
}
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
  return Attach(::CreateRectRgnIndirect(rect));
}
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  return Attach(::CreatePolygonRgn(pts, count, fillMode));
}
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
  // The result is written into the region this object already holds, so one must be created first,
  // even if empty. The second source may be null for a mode such as RGN_COPY, which reads only the
  // first.
  return ::CombineRgn(*this, a ? HRGN(*a) : HRGN(), b ? HRGN(*b) : HRGN(), mode);
}
BOOL CRgn::EqualRgn(CRgn* other) const {
  return other && ::EqualRgn(*this, *other);
}
int CRgn::OffsetRgn(int dx, int dy) {
  return ::OffsetRgn(*this, dx, dy);
}
BOOL CRgn::PtInRegion(int x, int y) const {
  return ::PtInRegion(*this, x, y);
}
BOOL CRgn::RectInRegion(LPCRECT rect) const {
  return ::RectInRegion(*this, rect);
}
int CRgn::GetRgnBox(LPRECT rect) const {
  return ::GetRgnBox(*this, rect);
}
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
  ::SetRectRgn(*this, left, top, right, bottom);
}

// ---- CDC ------------------------------------------------------------------------------
CDC::~CDC() {
  // Detach runs before DeleteDC, so the map entry is gone by the time the DC dies. Window DCs must
  // not get this far with a handle, since they are given back in another way; the classes at the
  // end detach in their own destructors.
  if (m_hDC) ::DeleteDC(Detach());
}

// Uses the same order of lookup as CGdiObject::FromHandle. The result lasts until the DC is
// released, so a handler may use it for one paint but must not store it.
CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  Maps& m = M();
  if (CDC* dc = m.permanentDC.Find(h)) return dc;
  if (CDC* dc = m.tempDC.Find(h)) return dc;
  FlushDead();
  std::unique_ptr<CDC> w;
  if (!m.spareDC.empty()) {
    // A spare has long lost its handle, so reusing it saves an allocation for each paint.
    w = std::move(m.spareDC.back());
    m.spareDC.pop_back();
  } else {
    w = std::make_unique<CDC>();
  }
  // Both handles are set, since a spare may still carry the attribute handle of its former DC.
  w->m_hDC = w->m_hAttribDC = h;
  // From here the table owns the wrapper, until OnDCReleased moves it to deadDC or ~Maps deletes
  // it.
  CDC* raw = w.release();
  m.tempDC.Set(h, raw);
  return raw;
}

// Takes over a DC only if this object has none. The output and attribute handles start out equal;
// the drawing and query methods below all go through m_hDC.
BOOL CDC::Attach(HDC h) {
  if (!h || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = h;
  M().permanentDC.Set(h, this);
  return TRUE;
}

// Leaves the object empty, so ~CDC does nothing, and makes the caller responsible for the DC.
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) {
    M().permanentDC.Erase(h, this);
  }
  m_hDC = m_hAttribDC = HDC();
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  // With no DC given, the null handle asks for a memory DC that matches the screen.
  return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : HDC()));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  HDC h = m_hDC;
  // The object lets go only after the delete succeeded; on failure it still holds the DC and its
  // map entry.
  if (!::DeleteDC(h)) return FALSE;
  Detach();
  return TRUE;
}

int CDC::SaveDC() {
  return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int saved) {
  return ::RestoreDC(m_hDC, saved);
}
int CDC::GetDeviceCaps(int index) const {
  return ::GetDeviceCaps(m_hDC, index);
}

// Returns the pen that was selected before, often as a temporary wrapper. Keep it and select it
// back before deleting the new pen, because DeleteObject fails on an object still in use. A null
// pen changes nothing and gives null. The brush, font and bitmap forms work alike.
CPen* CDC::SelectObject(CPen* pen) {
  return pen ? CPen::FromHandle(::SelectObject(m_hDC, HPEN(*pen))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? CBrush::FromHandle(::SelectObject(m_hDC, HBRUSH(*brush))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
  return font ? CFont::FromHandle(::SelectObject(m_hDC, HFONT(*font))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? CBitmap::FromHandle(::SelectObject(m_hDC, HBITMAP(*bitmap))) : nullptr;
}
// A region becomes the clip region, and null removes the clipping. The result is the region's
// complexity code, not a former object.
int CDC::SelectObject(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : HRGN());
}
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  if (!obj) return nullptr;
  // A region replaces the clipping and has no former object to return, so null here does not mean
  // failure.
  if (obj->GetObjectType() == OBJ_REGION) {
    ::SelectClipRgn(m_hDC, HRGN(obj->m_hObject));
    return nullptr;
  }
  return CGdiObject::FromHandle(::SelectObject(m_hDC, obj->m_hObject));
}
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
// The wrapper belongs to the maps unless the program has its own object for this handle; either
// way, the caller does not delete it.
CPen* CDC::GetCurrentPen() const {
  return CPen::FromHandle(HPEN(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(HBRUSH(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(HFONT(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(HBITMAP(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::SetTextColor(COLORREF c) {
  return ::SetTextColor(m_hDC, c);
}
COLORREF CDC::GetTextColor() const {
  return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF c) {
  return ::SetBkColor(m_hDC, c);
}
COLORREF CDC::GetBkColor() const {
  return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int mode) {
  return ::SetBkMode(m_hDC, mode);
}
int CDC::GetBkMode() const {
  return ::GetBkMode(m_hDC);
}
int CDC::SetPolyFillMode(int mode) {
  return ::SetPolyFillMode(m_hDC, mode);
}
int CDC::GetPolyFillMode() const {
  return ::GetPolyFillMode(m_hDC);
}
int CDC::SetROP2(int rop2) {
  return ::SetROP2(m_hDC, rop2);
}
UINT CDC::SetTextAlign(UINT align) {
  return ::SetTextAlign(m_hDC, align);
}
int CDC::SetMapMode(int mode) {
  return ::SetMapMode(m_hDC, mode);
}
int CDC::GetMapMode() const {
  return ::GetMapMode(m_hDC);
}

CPoint CDC::SetViewportOrg(int x, int y) {
  // Starts at 0,0, so a call that fails without writing to p still returns a defined point. The
  // other methods that return a point do the same.
  POINT p{};
  ::SetViewportOrgEx(m_hDC, x, y, &p);
  return p;
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT p{};
  ::SetWindowOrgEx(m_hDC, x, y, &p);
  return p;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT p{};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
  return p;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  POINT p{};
  ::OffsetWindowOrgEx(m_hDC, dx, dy, &p);
  return p;
}
void CDC::LPtoDP(LPPOINT pts, int count) const {
  ::LPtoDP(m_hDC, pts, count);
}
// Treats the rectangle as two points, left/top and right/bottom: {10, 20, 110, 70} is converted as
// (10,20) and (110,70). If an axis is flipped by the mapping, top may end up greater than bottom.
void CDC::LPtoDP(LPRECT rect) const {
  ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2);
}
void CDC::DPtoLP(LPPOINT pts, int count) const {
  ::DPtoLP(m_hDC, pts, count);
}
void CDC::DPtoLP(LPRECT rect) const {
  ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2);
}

int CDC::GetClipBox(LPRECT rect) const {
  return ::GetClipBox(m_hDC, rect);
}
int CDC::SelectClipRgn(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : HRGN());
}
int CDC::IntersectClipRect(int l, int t, int r, int b) {
  return ::IntersectClipRect(m_hDC, l, t, r, b);
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  return ::ExcludeClipRect(m_hDC, l, t, r, b);
}
BOOL CDC::PtVisible(int x, int y) const {
  return ::PtVisible(m_hDC, x, y);
}
BOOL CDC::RectVisible(LPCRECT rect) const {
  return ::RectVisible(m_hDC, rect);
}

// Returns the position before the move, so a caller can go back to it.
CPoint CDC::MoveTo(int x, int y) {
  POINT p{};
  ::MoveToEx(m_hDC, x, y, &p);
  return p;
}
BOOL CDC::LineTo(int x, int y) {
  return ::LineTo(m_hDC, x, y);
}
CPoint CDC::GetCurrentPosition() const {
  POINT p{};
  ::GetCurrentPositionEx(m_hDC, &p);
  return p;
}
BOOL CDC::Polyline(const POINT* pts, int count) {
  return ::Polyline(m_hDC, pts, count);
}
BOOL CDC::Rectangle(int l, int t, int r, int b) {
  return ::Rectangle(m_hDC, l, t, r, b);
}
BOOL CDC::Ellipse(int l, int t, int r, int b) {
  return ::Ellipse(m_hDC, l, t, r, b);
}
BOOL CDC::Polygon(const POINT* pts, int count) {
  return ::Polygon(m_hDC, pts, count);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
  return ::SetPixel(m_hDC, x, y, c);
}
COLORREF CDC::GetPixel(int x, int y) const {
  return ::GetPixel(m_hDC, x, y);
}
void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  // Without a brush nothing is drawn, and since the method returns void the caller is not told.
  if (brush) ::FillRect(m_hDC, rect, *brush);
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  if (brush) ::FrameRect(m_hDC, rect, *brush);
}
void CDC::InvertRect(LPCRECT rect) {
  ::InvertRect(m_hDC, rect);
}
void CDC::DrawFocusRect(LPCRECT rect) {
  ::DrawFocusRect(m_hDC, rect);
}
// Draws no characters: ETO_OPAQUE alone fills the rectangle with the background colour, so no
// brush has to be made. The DC keeps that background colour afterwards; a caller who needs the old
// one must save it first.
void CDC::FillSolidRect(LPCRECT rect, COLORREF c) {
  ::SetBkColor(m_hDC, c);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  // Turns a size into edges: x 10 and cx 30 give right 40, and as the right edge is not painted,
  // pixels 10 to 39 are filled.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}
BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  // A missing region or brush gives FALSE before the API is called; the three methods below test
  // their arguments the same way.
  return region && brush && ::FillRgn(m_hDC, *region, *brush);
}
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  return region && brush && ::FrameRgn(m_hDC, *region, *brush, width, height);
}
BOOL CDC::InvertRgn(CRgn* region) {
  return region && ::InvertRgn(m_hDC, *region);
}
BOOL CDC::PaintRgn(CRgn* region) {
  return region && ::PaintRgn(m_hDC, *region);
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  return ::PatBlt(m_hDC, x, y, width, height, rop);
}
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop) {
  // The source may be null for an operation that reads none, such as BLACKNESS or PATCOPY.
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : HDC(), srcX, srcY, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY,
                     int srcWidth, int srcHeight, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : HDC(), srcX, srcY, srcWidth,
                      srcHeight, rop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
  return ::TextOut(m_hDC, x, y, text, count);
}
BOOL CDC::TextOut(int x, int y, LPCSTR text) {
  // Counts the bytes up to the terminating NUL; a null text counts as length 0 and is never read.
  return ::TextOut(m_hDC, x, y, text, text ? int(std::char_traits<char>::length(text)) : 0);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                     const int* dx) {
  return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
}
int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawText(m_hDC, text, count, rect, format);
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  return ::GetTextMetrics(m_hDC, tm);
}
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  // Starts at zero, so a measurement that fails without writing gives an empty size.
  SIZE s{};
  ::GetTextExtentPoint(m_hDC, text, count, &s);
  return s;
}
CSize CDC::GetTextExtent(LPCSTR text) const {
  return GetTextExtent(text, text ? int(std::char_traits<char>::length(text)) : 0);
}
int CDC::GetTextFace(int count, LPSTR face) const {
  return ::GetTextFace(m_hDC, count, face);
}
BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
  return ::GetCharWidth(m_hDC, first, last, widths);
}
CSize CDC::GetTabbedTextExtent(LPCSTR text, int count, int tabCount, const int* tabStops) const {
  // The API packs both sizes into one value, width in the low word and height in the high word:
  // 0x0010002C is 44 wide and 16 high.
  return CSize(::GetTabbedTextExtent(m_hDC, text, count, tabCount, tabStops));
}
CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                         int tabOrigin) {
  // The cast picks the CSize constructor that unpacks two words. tabOrigin is where the tab stops
  // are counted from, so a line drawn in several pieces can keep its columns by passing the same
  // origin each time.
  return CSize(DWORD(::TabbedTextOut(m_hDC, x, y, text, count, tabCount, tabStops, tabOrigin)));
}

// ---- Window DCs ----------------------------------------------------------------------------
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : HWND()) {
  // BeginPaint fills m_ps, which EndPaint needs again, so it is kept as a member along with the
  // window handle.
  HDC h = ::BeginPaint(m_hWnd, &m_ps);
  // When a constructor throws, its own destructor does not run, so EndPaint is not called for a
  // paint that never began.
  if (!h) AfxThrowResourceException("BeginPaint failed");
  Attach(h);
}

CPaintDC::~CPaintDC() {
  // Empties the object first, so ~CDC, which runs after this, does not delete the DC. EndPaint
  // gives it back using the handle in m_ps.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : HWND()) {
  // Without a window this asks for the DC of the whole screen.
  HDC h = ::GetDC(m_hWnd);
  if (!h) AfxThrowResourceException("GetDC failed");
  Attach(h);
}

// Detach returns the handle and empties the object in one step: ReleaseDC gets the DC, and ~CDC
// finds none to delete.
CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : HWND()) {
  // This DC covers the whole window including its frame, with the origin at the window's corner,
  // not at that of the client area.
  HDC h = ::GetWindowDC(m_hWnd);
  if (!h) AfxThrowResourceException("GetWindowDC failed");
  Attach(h);
}

CWindowDC::~CWindowDC() {
  ::ReleaseDC(m_hWnd, Detach());
}
