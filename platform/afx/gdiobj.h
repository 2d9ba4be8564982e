// The class library's device-context and drawing-object classes. A CDC or
// CGdiObject wraps a handle; FromHandle gives the object bound to a handle,
// or a temporary wrapper that lives until the handle is released (callers
// must not keep it beyond the current message).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/afx/values.h"  // CPoint, CSize, CRect
#include "platform/api.h"         // PAINTSTRUCT, BeginPaint and friends
#include "platform/gdi/gdi.h"
#include "platform/types.h"

class CWnd;
class CDC;
class CGdiObject;

// ---- Handle map (internal) ---------------------------------------------------
namespace platform::afx::detail {
// Handle to wrapper, open addressing with linear probing: every drawing
// object made during a paint enters and leaves it (and every paint's DC),
// and a node-based map would allocate and free for each of them.
template <class H, class T>
class HandleTableOf {
 public:
  T* Find(H h) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(h.value);; i = (i + 1) & Mask()) {
      if (slots_[i].key == h.value) return slots_[i].obj;
      if (slots_[i].key == 0) return nullptr;
    }
  }
  void Set(H h, T* obj) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(h.value);
    for (; slots_[i].key != 0; i = (i + 1) & Mask())
      if (slots_[i].key == h.value) {
        slots_[i].obj = obj;
        return;
      }
    slots_[i] = {h.value, obj};
    ++used_;
  }
  // Removes h only while it still names obj.
  void Erase(H h, const T* obj) {
    if (slots_.empty()) return;
    std::size_t i = Home(h.value);
    for (;; i = (i + 1) & Mask()) {
      if (slots_[i].key == 0) return;
      if (slots_[i].key == h.value) break;
    }
    if (slots_[i].obj != obj) return;
    // Shift later members of the probe run back, so no run is broken.
    for (std::size_t j = (i + 1) & Mask(); slots_[j].key != 0; j = (j + 1) & Mask()) {
      const std::size_t home = Home(slots_[j].key);
      const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (movable) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = {};
    --used_;
  }

  // Calls f(obj) for every member, in no order; f must not change the table.
  template <class F>
  void ForEach(F f) const {
    for (const Slot& e : slots_)
      if (e.key) f(e.obj);
  }

 private:
  struct Slot {
    std::uint32_t key = 0;
    T* obj = nullptr;
  };
  std::size_t Mask() const { return slots_.size() - 1; }
  std::size_t Home(std::uint32_t key) const {
    return std::size_t((key * 0x9E3779B1u) >> 7) & Mask();
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& e : old)
      if (e.key) Set(H(e.key), e.obj);
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
using HandleTable = HandleTableOf<HGDIOBJ, CGdiObject>;
using DCHandleTable = HandleTableOf<HDC, CDC>;
}  // namespace platform::afx::detail

// ---- Drawing objects --------------------------------------------------------
class CGdiObject {
 public:
  HGDIOBJ m_hObject;

  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // Deletes the handle it holds (a selected handle is refused by the
  // platform and stays alive; put the previous object back first).
  virtual ~CGdiObject();

  static CGdiObject* FromHandle(HGDIOBJ h);
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }

  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int index);
  int GetObject(int size, void* out) const;
  UINT GetObjectType() const;
  BOOL UnrealizeObject() { return m_hObject ? TRUE : FALSE; }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);  // throws std::bad_alloc on failure
  static CPen* FromHandle(HPEN h);
  operator HPEN() const { return HPEN(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* lp);
  int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);  // throws std::bad_alloc on failure
  static CBrush* FromHandle(HBRUSH h);
  operator HBRUSH() const { return HBRUSH(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateBrushIndirect(const LOGBRUSH* lb);
  int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
};

class CFont : public CGdiObject {
 public:
  static CFont* FromHandle(HFONT h);
  operator HFONT() const { return HFONT(m_hObject); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
  BOOL CreateFontIndirect(const LOGFONT* lf);
  int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
};

class CBitmap : public CGdiObject {
 public:
  static CBitmap* FromHandle(HBITMAP h);
  operator HBITMAP() const { return HBITMAP(m_hObject); }
  BOOL LoadBitmap(UINT id);     // program resources: none here, so FALSE
  BOOL LoadOEMBitmap(UINT id);  // OBM_COMBO and the other system bitmaps
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
};

class CRgn : public CGdiObject {
 public:
  static CRgn* FromHandle(HRGN h);
  operator HRGN() const { return HRGN(m_hObject); }
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreatePolygonRgn(const POINT* pts, int count, int fillMode);
  int CombineRgn(CRgn* a, CRgn* b, int mode);
  int CopyRgn(CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  BOOL EqualRgn(CRgn* other) const;
  int OffsetRgn(int dx, int dy);
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const;
  int GetRgnBox(LPRECT rect) const;
  void SetRectRgn(int left, int top, int right, int bottom);
};

// ---- Device contexts ----------------------------------------------------------
class CDC {
 public:
  HDC m_hDC;
  HDC m_hAttribDC;  // same as m_hDC here

  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // Deletes the DC it holds (a memory DC); the DCs of the window system
  // are released by CPaintDC, CClientDC and CWindowDC.
  virtual ~CDC();

  static CDC* FromHandle(HDC h);
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }

  BOOL Attach(HDC h);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);  // dc null: compatible with the screen
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int saved);
  int GetDeviceCaps(int index) const;

  // Objects. Each returns the object previously selected (a temporary
  // wrapper unless that handle is bound to an object), null on failure.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region);
  CGdiObject* SelectObject(CGdiObject* obj);
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Colours and modes.
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetROP2(int rop2);
  UINT SetTextAlign(UINT align);
  int SetMapMode(int mode);
  int GetMapMode() const;

  // Coordinates.
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CPoint GetWindowOrg() const;
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint OffsetWindowOrg(int dx, int dy);
  void LPtoDP(LPPOINT pts, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void DPtoLP(LPPOINT pts, int count = 1) const;
  void DPtoLP(LPRECT rect) const;

  // Clipping.
  int GetClipBox(LPRECT rect) const;
  int SelectClipRgn(CRgn* region);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(LPCRECT rect) {
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT rect) const;

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* pts, int count);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(LPCRECT rect) {
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
  }
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Polygon(const POINT* pts, int count);
  COLORREF SetPixel(int x, int y, COLORREF c);
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void InvertRect(LPCRECT rect);
  void DrawFocusRect(LPCRECT rect);
  void FillSolidRect(LPCRECT rect, COLORREF c);  // leaves the bk colour at c
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL InvertRgn(CRgn* region);
  BOOL PaintRgn(CRgn* region);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                  int srcHeight, DWORD rop);

  // Text.
  BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL TextOut(int x, int y, LPCSTR text);  // up to the terminating zero
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const int* dx);
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
  CSize GetTextExtent(LPCSTR text, int count) const;
  CSize GetTextExtent(LPCSTR text) const;
  int GetTextFace(int count, LPSTR face) const;
  BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
  CSize GetTabbedTextExtent(LPCSTR text, int count, int tabCount, const int* tabStops) const;
  CSize TabbedTextOut(int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                      int tabOrigin);
};

// The paint context of a window: BeginPaint in the constructor, EndPaint in
// the destructor. m_ps holds the paint record (rcPaint in client units).
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

// The client-area context of a window: GetDC / ReleaseDC.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);  // null: the whole screen
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// The whole-window context (frame included): GetWindowDC / ReleaseDC.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);  // null: the whole screen
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
