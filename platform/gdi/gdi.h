// The classic drawing API: device contexts, pens, brushes, fonts, bitmaps,
// regions, lines, fills, block transfers and text. Coordinates are logical
// units of the text mapping mode (one unit is one pixel); rectangles exclude
// their right and bottom edges.
#pragma once

#include <cstdint>

#include "platform/types.h"

// ---- Device capabilities ------------------------------------------------
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;  // millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;  // pixels
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int RASTERCAPS = 38;
constexpr int DT_RASDISPLAY = 1;  // TECHNOLOGY value
constexpr int RC_BITBLT = 0x0001;

// ---- Stock objects ------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- Object types (GetObjectType) -----------------------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// ---- Pens and brushes -----------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth{};
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  LONG lbHatch = 0;
};

// ---- Fonts ----------------------------------------------------------------
constexpr int LF_FACESIZE = 32;

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_REGULAR = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONT {
  int lfHeight = 0;  // < 0: character height; > 0: cell height; 0: default
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_DONTCARE;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = ANSI_CHARSET;
  BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
  BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  char lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONT = LOGFONT*;

// tmPitchAndFamily bits: TMPF_FIXED_PITCH set means *variable* pitch, as
// the classic API has it.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRIC {
  int tmHeight = 0;  // ascent + descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;  // tmHeight - character height
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 96;
  int tmDigitizedAspectY = 96;
  BYTE tmFirstChar = 0x20;
  BYTE tmLastChar = 0xFF;
  BYTE tmDefaultChar = 0x80;
  BYTE tmBreakChar = 0x20;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = ANSI_CHARSET;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// ---- Bitmaps --------------------------------------------------------------
struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;  // bytes per row, rounded up to an even count
  BYTE bmPlanes = 1;
  BYTE bmBitsPixel = 1;
  void* bmBits = nullptr;
};
using LPBITMAP = BITMAP*;

// System (OEM) bitmaps for LoadBitmap(nullptr, MAKEINTRESOURCE(id)).
constexpr UINT OBM_CLOSE = 32754;
constexpr UINT OBM_UPARROW = 32753;
constexpr UINT OBM_DNARROW = 32752;
constexpr UINT OBM_RGARROW = 32751;
constexpr UINT OBM_LFARROW = 32750;
constexpr UINT OBM_COMBO = 32738;
constexpr UINT OBM_CHECKBOXES = 32759;
constexpr UINT OBM_CHECK = 32760;

// ---- Regions --------------------------------------------------------------
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region complexity (results of CombineRgn, SelectClipRgn, GetClipBox...).
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

// ---- Raster operations ----------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations for pens (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// ---- Modes ----------------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int MM_TEXT = 1;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- DrawText -------------------------------------------------------------
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// ---- Device contexts ------------------------------------------------------
// A DC draws either on the screen (a paint or window context handed out by
// the window system) or on the bitmap selected into a memory context.
HDC CreateCompatibleDC(HDC hdc);  // hdc may be null: compatible with the screen
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // saved < 0: relative to the latest
int GetDeviceCaps(HDC hdc, int index);

HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // returns the previous object
// Typed forms, so that a caller keeps its handle type.
HPEN SelectObject(HDC hdc, HPEN pen);
HBRUSH SelectObject(HDC hdc, HBRUSH brush);
HFONT SelectObject(HDC hdc, HFONT font);
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap);
// Selecting a region sets the clip region (a copy); returns its complexity.
int SelectObject(HDC hdc, HRGN region);
HGDIOBJ GetCurrentObject(HDC hdc, UINT objType);
BOOL DeleteObject(HGDIOBJ obj);  // refused for stock and selected objects
DWORD GetObjectType(HGDIOBJ obj);
// Fills a LOGPEN, LOGBRUSH, LOGFONT or BITMAP; returns the bytes written.
int GetObject(HGDIOBJ obj, int size, void* out);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* lf);

// planes * bitsPerPixel of 1 gives a monochrome bitmap (bits: rows of
// bmWidthBytes, most significant bit first, 1 = white); otherwise a colour
// bitmap (bits, if given, are 32-bit COLORREF values row by row).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// With a null instance, loads a system bitmap (OBM_*); resources of
// programs are not bitmaps here, so any other name fails.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
HBITMAP LoadBitmap(HINSTANCE instance, UINT id);

// ---- Colours and modes ----------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetMapMode(HDC hdc, int mode);  // MM_TEXT only
int GetMapMode(HDC hdc);

// ---- Coordinates ----------------------------------------------------------
// Device = logical - window origin + viewport origin. The classic forms
// return the previous origin packed as x | y << 16.
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD GetWindowOrg(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* prev);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* prev);
BOOL GetViewportOrgEx(HDC hdc, POINT* out);
BOOL GetWindowOrgEx(HDC hdc, POINT* out);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* prev);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* prev);
BOOL LPtoDP(HDC hdc, POINT* pts, int count);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);
// The DC's origin on the screen (device point 0,0), for a memory DC (0,0).
BOOL GetDCOrgEx(HDC hdc, POINT* out);

// ---- Clipping (regions and rectangles in logical units unless noted) -------
int SelectClipRgn(HDC hdc, HRGN region);  // region in device units; null: no clip
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT rect);  // in logical units of MM_TEXT = device units
int GetClipRgn(HDC hdc, HRGN dest);    // 1 with a copy of the clip, 0 without one
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, LPCRECT rect);

// ---- Regions --------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, LPCRECT rect);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC hdc, HRGN region);
BOOL PaintRgn(HDC hdc, HRGN region);

// ---- Lines and shapes -------------------------------------------------------
// MoveTo returns the previous position packed as x | y << 16.
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* prev);
DWORD GetCurrentPosition(HDC hdc);
BOOL GetCurrentPositionEx(HDC hdc, POINT* out);
// Draws from the current position up to, not including, (x, y).
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
// Outline with the pen inside the rectangle, interior with the brush.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Interior with the brush under the polygon fill mode, outline with the pen.
BOOL Polygon(HDC hdc, const POINT* pts, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);  // CLR_INVALID outside
COLORREF GetPixel(HDC hdc, int x, int y);                  // CLR_INVALID outside

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush);
void InvertRect(HDC hdc, LPCRECT rect);
void DrawFocusRect(HDC hdc, LPCRECT rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);

// ---- Text -----------------------------------------------------------------
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                const int* dx);
// count -1: up to the terminating zero. Returns the height of the text.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // cx | cy << 16
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size);
int GetTextFace(HDC hdc, int count, LPSTR face);
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin);

// ---- Rectangles -----------------------------------------------------------
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, LPCRECT src);
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);  // FALSE and empty when apart
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL IsRectEmpty(LPCRECT rect);
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---- The platform's own services --------------------------------------------
namespace platform {
struct Surface;
}

namespace platform::gdi {

// Live GDI objects (pens, brushes, fonts, bitmaps, regions) made by
// programs; stock objects are not counted. Tests assert that painting
// leaves this unchanged.
int LiveObjectCount();
// Live device contexts of every kind (screen and memory).
int LiveDCCount();

// True when the DC draws on the screen surface, false for memory DCs.
bool IsScreenDC(HDC hdc);

// The screen's logical resolution for GetDeviceCaps.
constexpr int kScreenDpi = 96;

// Glyphs rasterised so far (each strike renders a character once; later
// text reuses the cached bitmap).
std::uint64_t GlyphRasterCount();

// Dialog base units of the font selected into hdc, by the classic dialog
// manager's rule: cx = (extent of "A".."Z" "a".."z" / 26 + 1) / 2,
// cy = tmHeight. A dialog unit is cx / 4 by cy / 8 pixels.
SIZE DialogBaseUnits(HDC hdc);

// The face, pixel size and file of the strike a font maps to (for
// reports and tests). Empty strings for a handle that is not a font.
struct StrikeInfo {
  const char* family = "";
  const char* file = "";
  int pixelSize = 0;
  bool bold = false;
  bool synthesizedBold = false;
};
StrikeInfo FontStrike(HFONT font);

// When no font at all can be found on the machine, realising a font
// throws std::runtime_error with this text, which names the packages to
// install.
const char* MissingFontMessage();

// A bitmap's pixels, for tests and hosts that read bitmaps directly
// (0x00BBGGRR; monochrome bitmaps hold only black and white). Null for a
// handle that is not a live bitmap.
const Surface* BitmapSurface(HBITMAP bitmap);

}  // namespace platform::gdi
