// System services: colours, metrics, cursors, icons, beeps, resources and
// the string helpers.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/win/internal.h"

using namespace platform::win;

namespace {

// The classic 1992 default scheme.
constexpr COLORREF kDefaultColors[COLOR_COUNT] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// Everything the service calls remember between calls, in a single instance reached through V().
// Colours start from the default scheme and their brushes follow when first needed; icons are
// stored by handle, with a separate map from name to handle; strings and resources are maps filled
// by the Register functions. LoadIcon can fill the icon tables too, with built-in pictures.
struct Services {
  COLORREF colors[COLOR_COUNT];
  HBRUSH brushes[COLOR_COUNT] = {};
  // While this is false SetSysColors only stores colours; once true, each change must replace the
  // brush as well.
  bool brushesMade = false;
  HCURSOR cursor;
  std::map<UINT, std::string> strings;
  std::vector<platform::IconImage> icons;  // HICON value = index + 1
  std::map<std::string, HICON> iconNames;
  std::map<std::string, std::map<std::string, std::any>> resources;
  std::vector<platform::BeepRecord> beeps;  // the latest kBeepLimit
  int beepCount = 0;                        // since the last clear
  Services() { std::memcpy(colors, kDefaultColors, sizeof colors); }
};
Services* g_services = nullptr;
Services& MakeServices() {
  static Services v;
  g_services = &v;
  return v;
}
// A paint reads a dozen colours: no guard check of a local static each.
inline Services& V() {
  return g_services ? *g_services : MakeServices();
}

void MakeBrushes() {
  Services& v = V();
  if (v.brushesMade) return;
  v.brushesMade = true;
  for (int i = 0; i < COLOR_COUNT; ++i) v.brushes[i] = CreateSolidBrush(v.colors[i]);
}

platform::IconImage BuiltinIcon(int id) {
  platform::IconImage img;
  img.pixels.assign(32 * 32, RGB(255, 255, 255));
  // Starts fully transparent, since DrawIcon skips pixels whose mask is 1. The loop then opens the
  // square from 2 to 29 in both directions: black edge, accent in rows 3 to 7, white below.
  img.mask.assign(32 * 32, 1);
  const COLORREF accent = id == 32513   ? RGB(255, 0, 0)
                          : id == 32515 ? RGB(255, 255, 0)
                                        : RGB(0, 0, 128);
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x) {
      const bool edge = x == 2 || x == 29 || y == 2 || y == 29;
      img.mask[y * 32 + x] = 0;
      img.pixels[y * 32 + x] = edge ? RGB(0, 0, 0) : (y < 8 ? accent : RGB(255, 255, 255));
    }
  return img;
}

}  // namespace

// ---- Colours and metrics ---------------------------------------------------------

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return V().colors[index];
}

void SetSysColors(int count, const int* indices, const COLORREF* colors) {
  Services& v = V();
  for (int i = 0; i < count && indices && colors; ++i) {
    const int idx = indices[i];
    if (idx < 0 || idx >= COLOR_COUNT) continue;
    v.colors[idx] = colors[i];
    if (idx == COLOR_BACKGROUND) platform::gdi::SetScreenColor(colors[i]);
    if (v.brushesMade) {
      // The old handle dies here, so a brush got from GetSysColorBrush must not be kept across a
      // change of its colour.
      DeleteObject(v.brushes[idx]);
      v.brushes[idx] = CreateSolidBrush(colors[i]);
    }
  }
}

// The brush belongs to the table and is handed out again on later calls, so the caller must not
// delete it.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return HBRUSH();
  MakeBrushes();
  return V().brushes[index];
}

int GetSystemMetrics(int index) {
  const SIZE s = platform::ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
      return s.cx;
    case SM_CYSCREEN:
      return s.cy;
    case SM_CXVSCROLL:
      return 17;
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
      return 1;
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
      return 4;
    case SM_CYDLGFRAME:
      return 4;
    case SM_CYVTHUMB:
      return 17;
    case SM_CXHTHUMB:
      return 17;
    case SM_CXICON:
      return 32;
    case SM_CYICON:
      return 32;
    case SM_CXCURSOR:
      return 32;
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return s.cx;
    case SM_CYFULLSCREEN:
      // The screen less the caption height above: 480 gives 460.
      return s.cy - 20;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CYVSCROLL:
      return 17;
    case SM_CXHSCROLL:
      return 17;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return 26;
    case SM_CXSIZE:
      return 18;
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
      return 4;
    case SM_CYFRAME:
      return 4;
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMINTRACK:
      return 26;
    case SM_CXDOUBLECLK:
      return 4;
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
      return 64;
    case SM_CYICONSPACING:
      return 64;
    case SM_CMOUSEBUTTONS:
      return 3;
    default:
      return 0;
  }
}

// ---- Cursors and icons --------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return HCURSOR();
  const std::uint32_t id = RESOURCE_ID(name);
  // The handle's value is the id itself, so nothing is loaded or kept; ids outside this list, and
  // names given as text, get an empty handle.
  if (id == 32512 || id == 32513 || id == 32514 || id == 32515 || id == 32516 ||
      (id >= 32640 && id <= 32645))
    return HCURSOR(id);
  return HCURSOR();
}

HCURSOR SetCursor(HCURSOR cursor) {
  Services& v = V();
  HCURSOR old = v.cursor;
  v.cursor = cursor;
  // The host hears only of real changes, so setting the same cursor again costs nothing there.
  if (old != cursor)
    if (platform::Host* h = platform::CurrentHost()) h->SetCursorShape(cursor);
  return old;
}

HCURSOR GetCursor() {
  return V().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = platform::input::PointerPos();
  return TRUE;
}

std::string platform::ResourceKey(LPCSTR name) {
  if (!name) return "";
  // Numbers and text share one key space: 7 and the text "#7" both give "#7", and "Main" and
  // "MAIN" are the same name.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(RESOURCE_ID(name));
  std::string s = name;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

HICON platform::RegisterIcon(LPCSTR name, IconImage image) {
  Services& v = V();
  const std::string key = ResourceKey(name);
  // DrawIcon indexes pixels by width and height without looking at the size, so a mismatch is
  // refused here: a 32 by 32 icon must bring 1024 pixels.
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) return HICON();
  auto it = v.iconNames.find(key);
  if (it != v.iconNames.end()) {
    // A known name keeps its handle and gets the new picture, so handles already given out show it
    // too.
    v.icons[it->second.value - 1] = std::move(image);
    return it->second;
  }
  v.icons.push_back(std::move(image));
  // Taken after the push, so the first icon is 1 and 0 stays free for no icon.
  HICON h(static_cast<std::uint32_t>(v.icons.size()));
  v.iconNames[key] = h;
  return h;
}

const platform::IconImage* platform::IconImageOf(HICON icon) {
  Services& v = V();
  if (!icon || icon.value > v.icons.size()) return nullptr;
  // Points into the vector, which may move when another icon is registered; do not keep it across
  // RegisterIcon or LoadIcon.
  return &v.icons[icon.value - 1];
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  Services& v = V();
  auto it = v.iconNames.find(platform::ResourceKey(name));
  // Registered icons come first, so a program can replace a built-in one. A built-in is registered
  // on its first load, and later loads find it here with the same handle.
  if (it != v.iconNames.end()) return it->second;
  if (IS_INTRESOURCE(name)) {
    const int id = RESOURCE_ID(name);
    if (id >= 32512 && id <= 32516) return platform::RegisterIcon(name, BuiltinIcon(id));
  }
  return HICON();
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const platform::IconImage* img = platform::IconImageOf(icon);
  if (!img || !hdc) return FALSE;
  for (int j = 0; j < img->height; ++j)
    for (int i = 0; i < img->width; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * img->width + i;
      // An empty mask means every pixel is drawn; otherwise nonzero entries leave the background
      // as it is.
      if (!img->mask.empty() && img->mask[k]) continue;
      SetPixel(hdc, x + i, y + j, img->pixels[k]);
    }
  return TRUE;
}

// ---- Beeps ------------------------------------------------------------------------------

BOOL MessageBeep(UINT type) {
  // A long-running program beeps without end: only the latest are kept.
  Services& v = V();
  auto& beeps = v.beeps;
  // Half goes at once, so the erase is not repeated on each beep after the limit. beepCount is
  // left alone and can exceed the length of the list.
  if (beeps.size() >= platform::kBeepLimit)
    beeps.erase(beeps.begin(), beeps.begin() + static_cast<std::ptrdiff_t>(beeps.size() / 2));
  beeps.push_back(platform::BeepRecord{type, platform::clock::Now()});
  ++v.beepCount;
  if (platform::Host* h = platform::CurrentHost()) h->Beep(type);
  return TRUE;
}

const std::vector<platform::BeepRecord>& platform::Beeps() {
  return V().beeps;
}
int platform::BeepCount() {
  return V().beepCount;
}
void platform::ClearBeeps() {
  V().beeps.clear();
  V().beepCount = 0;
}

// ---- Resources ----------------------------------------------------------------------------

void platform::RegisterString(UINT id, std::string text) {
  V().strings[id] = std::move(text);
}

// The pointer stays valid while other strings are registered, as map nodes do not move;
// registering the same id changes the text behind it.
const std::string* platform::FindString(UINT id) {
  auto& m = V().strings;
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

void platform::RegisterResource(const std::string& type, LPCSTR name, std::any value) {
  V().resources[ResourceKey(type.c_str())][ResourceKey(name)] = std::move(value);
}

// The caller must cast the value back to the type it was registered with. Using find rather than
// [] keeps a failed lookup from adding an empty type.
const std::any* platform::FindResource(const std::string& type, LPCSTR name) {
  auto& r = V().resources;
  auto t = r.find(ResourceKey(type.c_str()));
  if (t == r.end()) return nullptr;
  auto it = t->second.find(ResourceKey(name));
  return it == t->second.end() ? nullptr : &it->second;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  const std::string* s = platform::FindString(id);
  if (!s) {
    buffer[0] = 0;
    return 0;
  }
  // maxCount includes the closing zero: "Hello" into 4 gives "Hel" and a result of 3.
  lstrcpyn(buffer, s->c_str(), maxCount);
  return lstrlen(buffer);
}

HINSTANCE GetModuleHandle(LPCSTR) {
  return HINSTANCE(1u);
}

// ---- Strings ---------------------------------------------------------------------------------

int lstrcmp(LPCSTR a, LPCSTR b) {
  const int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  const int r = strcasecmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrlen(LPCSTR s) {
  return s ? static_cast<int>(std::strlen(s)) : 0;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int maxCount) {
  if (!dest || maxCount <= 0) return dest;
  int i = 0;
  // One place is kept for the closing zero. A null src copies nothing and leaves an empty string.
  for (; src && i < maxCount - 1 && src[i]; ++i) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  // The limit is the only bound, so dest must have room for src and its closing zero, up to
  // WSPRINTF_LIMIT characters.
  return lstrcpyn(dest, src, WSPRINTF_LIMIT);
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  if (!dest) return dest;
  const int n = lstrlen(dest);
  if (n >= WSPRINTF_LIMIT - 1) return dest;
  lstrcpyn(dest + n, src, WSPRINTF_LIMIT - n);
  return dest;
}

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer) return 0;
  if (!format) {
    buffer[0] = 0;
    return 0;
  }
  // buffer must offer WSPRINTF_LIMIT characters, since its real size is not known here.
  const int n = std::vsnprintf(buffer, WSPRINTF_LIMIT, format, args);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  return std::min(n, WSPRINTF_LIMIT - 1);
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = wvsprintf(buffer, format, ap);
  va_end(ap);
  return n;
}

int wsnprintf(LPSTR buffer, int size, LPCSTR format, ...) {
  if (!buffer || size <= 0) return 0;
  if (!format) {
    buffer[0] = 0;
    return 0;
  }
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, ap);
  va_end(ap);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  // vsnprintf returns the length the full text would have: with size 8 and 12 characters, n is 12
  // but 7 are stored, so 7 is returned.
  return std::min(n, size - 1);
}

namespace platform::win {
void ResetServices() {
  Services& v = V();
  v.cursor = HCURSOR();
  // The default scheme again: a test that changed a colour and stopped before putting it
  // back would paint every later test in it. Strings, icons and resources stay, as classes do.
  // Only the changed ones: the others' brushes may be held (class backgrounds).
  for (int i = 0; i < COLOR_COUNT; ++i)
    if (v.colors[i] != kDefaultColors[i]) SetSysColors(1, &i, &kDefaultColors[i]);
  // Makes the brushes if no one has asked for them yet; otherwise it does nothing, and the loop
  // above has already replaced those that changed.
  MakeBrushes();
}
}  // namespace platform::win
