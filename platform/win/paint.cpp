// Visible regions, invalidation, the search for the next window to paint,
// and the paint and window device contexts.
#include <algorithm>
#include <utility>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/win/internal.h"

using namespace platform::win;
using platform::Region;

namespace {

RECT Moved(const RECT& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT ClientLocal(const Window* w) {
  return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// A list of windows for a walk that may recurse, taken from a pool and
// given back, so that a walk allocates nothing once the pool holds enough.
class Scratch {
 public:
  Scratch() {
    if (!Pool().empty()) {
      list_ = std::move(Pool().back());
      Pool().pop_back();
    }
  }
  ~Scratch() {
    list_.clear();
    Pool().push_back(std::move(list_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::vector<Window*>& operator*() { return list_; }

 private:
  static std::vector<std::vector<Window*>>& Pool() {
    static std::vector<std::vector<Window*>> pool;
    return pool;
  }
  std::vector<Window*> list_;
};

// A region handle's pixels (empty for no region or a stale handle).
Region RegionOfHandle(HRGN rgn) {
  const Region* r = rgn ? platform::gdi::RegionOf(rgn) : nullptr;
  return r ? *r : Region();
}

void GiveScreen(HWND h, Region part) {
  Window* w = Get(h);
  if (!w || !(w->style & WS_VISIBLE) || part.IsEmpty()) return;
  // Without WS_CLIPCHILDREN a parent paints under its children (a frame static
  // leaves its inside to it), and without WS_CLIPSIBLINGS a lower sibling draws
  // under an upper one: each of them repaints the part they share.
  const bool clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
  Region above;
  Region own = part;
  const RECT clip = ClientScreenRect(w);
  const RECT bounds = part.Bounds();
  const WindowTable& s = Windows();
  Scratch near;
  ChildrenMeeting(s, w, Moved(platform::IntersectRects(clip, bounds), -clip.left, -clip.top),
                  *near);
  for (Window* cw : *near) {
    const HWND c = cw->self;
    if (!(cw->style & WS_VISIBLE)) continue;
    const RECT cr = Moved(cw->rect, clip.left, clip.top);
    RECT r = platform::IntersectRects(cr, clip);
    // A child apart from the part changes neither what the others get nor own.
    if (r.Empty() || platform::IntersectRects(r, bounds).Empty() || !part.Intersects(r)) continue;
    Region sub = part;
    sub.Intersect(r);
    if (cw->style & WS_CLIPSIBLINGS) sub.Subtract(above);
    above.Union(r);
    if (clipChildren) own.Subtract(r);
    if (!sub.IsEmpty()) GiveScreen(c, sub);
  }
  part = own;
  if (!(w = Get(h)) || part.IsEmpty()) return;
  const RECT cs = ClientScreenRect(w);
  Region client = part;
  client.Intersect(cs);
  Region frame = part;
  frame.Subtract(cs);
  if (!frame.IsEmpty()) w->ncDirty = true;
  if (!client.IsEmpty()) {
    client.Offset(-cs.left, -cs.top);
    w->update.Union(client);
    w->erase = true;
  }
  NeedsPaint(w);
}

// Takes rect (screen) out of r, skipping the work for a rect that misses it.
void SubtractIfMeets(Region& r, const RECT& bounds, const RECT& rect) {
  if (!platform::IntersectRects(bounds, rect).Empty()) r.Subtract(rect);
}

}  // namespace

PaintState& platform::win::Painting() {
  static PaintState paint;
  return paint;
}

// Windows owed a paint are left to the search, which drops the dead.
void platform::win::ResetPaint() {
  Painting().paintLog.clear();
}

void platform::win::NeedsPaint(Window* w) {
  if (w->paintListed) return;
  w->paintListed = true;
  Painting().paintPending.push_back(w->self);
}

Region platform::VisibleRegion(HWND hwnd, bool clientOnly) {
  Region r;
  VisibleRegionInto(hwnd, clientOnly, r);
  return r;
}

void platform::win::VisibleRegionInto(HWND hwnd, bool clientOnly, Region& r, const RECT* within) {
  Window* w = Get(hwnd);
  if (!w || !VisibleChain(w)) {
    r.Clear();
    return;
  }
  POINT co = ClientOrigin(w);
  const SIZE scr = ScreenSize();
  RECT start = platform::IntersectRects(
      clientOnly ? RECT{co.x, co.y, co.x + w->client.right - w->client.left,
                        co.y + w->client.bottom - w->client.top}
                 : WindowScreenRect(w),
      RECT{0, 0, scr.cx, scr.cy});
  // Built where it is asked for only: the children and siblings elsewhere
  // are never met.
  if (within) start = platform::IntersectRects(start, *within);
  r.Assign(start);
  // Subtracting only shrinks r, so bounds taken once stay a safe test.
  RECT bounds = r.Bounds();
  const WindowTable& s = Windows();
  if (hwnd == s.desktop) {
    for (HWND t : w->children)
      if (Window* tw = Get(t); tw && (tw->style & WS_VISIBLE))
        SubtractIfMeets(r, bounds, WindowScreenRect(tw));
    return;
  }
  Scratch scratch;
  std::vector<Window*>& near = *scratch;
  if (w->style & WS_CLIPCHILDREN) {
    ChildrenMeeting(s, w, Moved(bounds, -co.x, -co.y), near);
    for (Window* cw : near)
      if (cw->style & WS_VISIBLE) SubtractIfMeets(r, bounds, Moved(cw->rect, co.x, co.y));
  }
  // Each parent's client origin follows from its child's, up the chain.
  for (const Window* cur = w; cur && cur->self != s.desktop;) {
    Window* p = Get(s, cur->parent);
    if (!p) break;
    const POINT o{co.x - cur->client.left - cur->rect.left, co.y - cur->client.top - cur->rect.top};
    const bool desktop = p->self == s.desktop;
    if (!desktop)
      r.Intersect(RECT{o.x, o.y, o.x + p->client.right - p->client.left,
                       o.y + p->client.bottom - p->client.top});
    if (r.IsEmpty()) return;
    bounds = r.Bounds();
    ChildrenMeeting(s, p, Moved(bounds, -o.x, -o.y), near);
    for (Window* sw : near) {
      // Siblings come front first: the rest lie behind.
      if (sw == cur || (p->grid && sw->zOrder < cur->zOrder)) break;
      // A WS_EX_TRANSPARENT sibling (a frame static) shows what lies beneath it.
      if ((sw->style & WS_VISIBLE) && !(sw->exStyle & WS_EX_TRANSPARENT))
        SubtractIfMeets(r, bounds, Moved(sw->rect, o.x, o.y));
    }
    cur = p;
    co = o;
  }
}

void platform::win::InvalidateScreen(const Region& screen) {
  EnsureInit();
  Region rest = screen;
  const SIZE scr = platform::ScreenSize();
  rest.Intersect(RECT{0, 0, scr.cx, scr.cy});
  Window* d = Get(Windows().desktop);
  for (HWND t : std::vector<HWND>(d->children)) {
    Window* tw = Get(t);
    if (!tw || !(tw->style & WS_VISIBLE) || rest.IsEmpty()) continue;
    Region part = rest;
    part.Intersect(WindowScreenRect(tw));
    if (part.IsEmpty()) continue;
    GiveScreen(t, part);
    rest.Subtract(part);
  }
  if (!rest.IsEmpty()) {
    d = Get(Windows().desktop);
    d->update.Union(rest);
    d->erase = true;
    NeedsPaint(d);
  }
}

void platform::win::InvalidateWhole(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  w->ncDirty = true;
  w->update = Region(ClientLocal(w));
  w->erase = true;
  NeedsPaint(w);
  for (HWND c : w->children)
    if (Window* cw = Get(c); cw && (cw->style & WS_VISIBLE)) InvalidateWhole(c);
}

namespace {

// The children under r (w's client coordinates, inside the client) repaint
// too, for a parent that paints over them.
void InvalidateChildrenUnder(Window* w, const Region& r, bool erase) {
  Scratch near;
  ChildrenMeeting(Windows(), w, r.Bounds(), *near);
  for (Window* cw : *near) {
    const HWND c = cw->self;
    if (!(cw->style & WS_VISIBLE)) continue;
    Region cr = r;
    cr.Intersect(cw->rect);
    if (cr.IsEmpty()) continue;
    cr.Offset(-cw->rect.left, -cw->rect.top);
    Region frame = cr;
    frame.Subtract(cw->client);
    if (!frame.IsEmpty()) {
      cw->ncDirty = true;
      NeedsPaint(cw);
    }
    cr.Offset(-cw->client.left, -cw->client.top);
    InvalidateClient(c, cr, erase, true);
  }
}

// InvalidateClient for one rectangle, the common case, without a region copy.
void InvalidateClientRect(HWND h, const RECT& client, bool erase) {
  Window* w = Get(h);
  if (!w) return;
  const RECT r = platform::IntersectRects(client, ClientLocal(w));
  if (r.Empty()) return;
  w->update.Union(r);
  if (erase) w->erase = true;
  NeedsPaint(w);
  if ((w->style & WS_CLIPCHILDREN) || w->children.empty()) return;
  InvalidateChildrenUnder(w, Region(r), erase);
}

}  // namespace

void platform::win::InvalidateClient(HWND h, const Region& client, bool erase, bool children) {
  Window* w = Get(h);
  if (!w) return;
  Region r = client;
  r.Intersect(ClientLocal(w));
  if (r.IsEmpty()) return;
  w->update.Union(r);
  if (erase) w->erase = true;
  NeedsPaint(w);
  // A parent that does not clip its children paints over them: they repaint too.
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  InvalidateChildrenUnder(w, r, erase);
}

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w) {
    if (!hwnd)
      InvalidateScreen(
          Region(rect ? *rect : RECT{0, 0, platform::ScreenSize().cx, platform::ScreenSize().cy}));
    return;
  }
  InvalidateClientRect(hwnd, rect ? *rect : ClientLocal(w), erase != FALSE);
}

void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w) return;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  InvalidateClient(hwnd, RegionOfHandle(region), erase != FALSE, true);
}

void ValidateRect(HWND hwnd, LPCRECT rect) {
  Window* w = Get(hwnd);
  if (!w) return;
  if (!rect) {
    w->update.Clear();
    w->erase = false;
    w->ncDirty = false;
  } else {
    w->update.Subtract(*rect);
    if (w->update.IsEmpty()) w->erase = false;
  }
  ++w->paintSerial;
}

void ValidateRgn(HWND hwnd, HRGN region) {
  Window* w = Get(hwnd);
  if (!w) return;
  if (!region) return ValidateRect(hwnd, nullptr);
  w->update.Subtract(RegionOfHandle(region));
  ++w->paintSerial;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  const bool any = !w->update.IsEmpty();
  if (rect) *rect = any ? w->update.Bounds() : RECT{};
  if (any && erase && w->erase) {
    HDC dc = GetDC(hwnd);
    const bool done = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0) != 0;
    ReleaseDC(hwnd, dc);
    if (Window* a = Get(hwnd); a && done) a->erase = false;
  }
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w || !region) return ERROR;
  const Region u = w->update;
  if (erase) GetUpdateRect(hwnd, nullptr, TRUE);
  SetRectRgn(region, 0, 0, 0, 0);
  for (const RECT& r : u.Rects()) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  return u.IsEmpty() ? NULLREGION : (u.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

void UpdateWindow(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || !VisibleChain(w)) return;
  // A parent that paints under its children and still has to repaint goes
  // first (it paints them after itself), or it would paint over this one.
  if (!IsTopLevel(w))
    if (Window* p = Get(w->parent); p && !(p->style & WS_CLIPCHILDREN) && !p->update.IsEmpty() &&
                                    p->update.Intersects(w->rect)) {
      UpdateWindow(p->self);
      if (!(w = Get(hwnd)) || (w->update.IsEmpty() && !w->ncDirty)) return;
    }
  if (!w->update.IsEmpty() || w->ncDirty) {
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_PAINT;
    DispatchMessage(&m);
  }
  // Children that need painting paint now too.
  if (!(w = Get(hwnd))) return;
  for (HWND c : std::vector<HWND>(w->children))
    if (Window* cw = Get(c); cw && (cw->style & WS_VISIBLE)) UpdateWindow(c);
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    Region r = region ? RegionOfHandle(region) : Region(rect ? *rect : ClientLocal(w));
    InvalidateClient(hwnd, r, (flags & RDW_ERASE) != 0, (flags & RDW_NOCHILDREN) == 0);
    if (flags & RDW_FRAME) {
      Window* a = Get(hwnd);
      a->ncDirty = true;
      NeedsPaint(a);
    }
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HWND platform::win::FindPaintWindow() {
  // The first dirty window in pre-order, front to back, under visible
  // ancestors (a parent paints before its children), sought among the listed
  // windows only, so the cost follows the windows that need paint. The order
  // found stands while the tree and the list stay as they were: the windows
  // that paint in turn then cost one look each.
  EnsureInit();
  const WindowTable& s = Windows();
  Window* d = Get(s, s.desktop);
  PaintState& p = Painting();
  auto& list = p.paintPending;
  auto& order = p.paintOrder;
  if (order.treeSerial == s.treeSerial && order.listed == list.size()) {
    for (; order.next < order.windows.size(); ++order.next) {
      Window* w = Get(s, order.windows[order.next]);
      if (!w) continue;
      if (!w->update.IsEmpty() || w->ncDirty) return w->self;
      w->paintListed = false;  // dirty again, it is listed again
    }
    return d->update.IsEmpty() ? HWND() : s.desktop;
  }
  static std::vector<Window*> listed;
  listed.clear();
  for (HWND h : list)
    if (Window* w = Get(s, h)) {
      w->paintListed = false;
      listed.push_back(w);
    }
  constexpr int kMaxDepth = 8;
  struct Candidate {
    Window* w;
    int depth;                // 1 for a top-level window
    Window* path[kMaxDepth];  // ancestors from the top level, while they fit
  };
  static std::vector<Candidate> candidates;
  candidates.clear();
  list.clear();
  for (Window* w : listed) {
    if (w->paintListed || (w->update.IsEmpty() && !w->ncDirty)) continue;
    w->paintListed = true;
    list.push_back(w->self);
    if (w == d) continue;
    int depth = 0;
    Window* a = w;
    for (; a && a != d && (a->style & WS_VISIBLE); a = Get(s, a->parent)) ++depth;
    if (a != d) continue;
    Candidate c{w, depth, {}};
    a = w;
    for (int level = depth - 1; level >= 0; --level, a = Get(s, a->parent))
      if (level < kMaxDepth) c.path[level] = a;
    // A top-level window the reset dropped from the desktop's list keeps
    // its parent but paints no more.
    if (ChildPosition(d, c.path[0]) == std::size_t(-1)) continue;
    candidates.push_back(c);
  }
  const auto ancestorAt = [&s](const Candidate& c, int level) {
    if (level < kMaxDepth) return c.path[level];
    Window* a = c.w;
    for (int i = c.depth - 1; i > level; --i) a = Get(s, a->parent);
    return a;
  };
  // Pre-order: at the first level where the paths part, the front-most
  // sibling; an ancestor before what lies under it.
  std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    const int common = std::min(a.depth, b.depth);
    for (int level = 0; level < common; ++level) {
      const Window* x = ancestorAt(a, level);
      const Window* y = ancestorAt(b, level);
      if (x != y) return x->zOrder > y->zOrder;
    }
    return a.depth < b.depth;
  });
  order.windows.clear();
  for (const Candidate& c : candidates) order.windows.push_back(c.w->self);
  order.next = 0;
  order.treeSerial = s.treeSerial;
  order.listed = list.size();
  if (!candidates.empty()) return candidates.front().w->self;
  return d->update.IsEmpty() ? HWND() : s.desktop;
}

// ---- Device contexts -----------------------------------------------------------------

namespace {

// Buffers of finished paint records, so that a paint allocates nothing for
// its record once a few have been made.
std::vector<Region>& SpareRecords() {
  static std::vector<Region> spare;
  return spare;
}

Region TakeSpareRecord() {
  auto& spare = SpareRecords();
  if (spare.empty()) return Region();
  Region r = std::move(spare.back());
  spare.pop_back();
  return r;
}

void GiveBackRecord(Region r) {
  auto& spare = SpareRecords();
  if (spare.size() < 8) spare.push_back(std::move(r));
}

HDC OpenScreenDC(HWND hwnd, bool client, const Region* update, bool beginPaint) {
  Window* w = Get(hwnd);
  if (!w) return HDC();
  // Filled and handed to the DC (which copies it) with no message between.
  static Region clip;
  const RECT origin = client ? ClientScreenRect(w) : WindowScreenRect(w);
  if (update) {
    const RECT u = Moved(update->Bounds(), origin.left, origin.top);
    VisibleRegionInto(hwnd, client, clip, &u);
  } else {
    VisibleRegionInto(hwnd, client, clip);
  }
  Region rec = TakeSpareRecord();
  if (update) {
    // The update region is in the DC's coordinates: meet it there.
    clip.Offset(-origin.left, -origin.top);
    clip.Intersect(*update);
    clip.Offset(origin.left, origin.top);
    rec.Assign(*update);
  } else {
    rec.Assign(clip);
    rec.Offset(-origin.left, -origin.top);
  }
  HDC dc = platform::gdi::CreateScreenDC(POINT{origin.left, origin.top}, clip);
  if (!dc) {
    GiveBackRecord(std::move(rec));
    return dc;
  }
  Painting().openDCs.push_back(
      OpenDC{dc, hwnd, platform::ScreenSurface().pixelsWritten, std::move(rec), beginPaint});
  return dc;
}

// Off until someone asks for the records, or says.
enum class RecordState { kUnset, kOff, kOn };
RecordState g_recording = RecordState::kUnset;

void Record(platform::PaintRecord record) {
  if (g_recording != RecordState::kOn) return;
  auto& log = Painting().paintLog;
  // A full log drops its older half at once, so a record costs O(1) on average.
  if (log.size() >= platform::paint::kLogLimit)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2));
  log.push_back(std::move(record));
}

bool CloseScreenDC(HDC dc) {
  auto& open = Painting().openDCs;
  auto it = std::find_if(open.begin(), open.end(), [dc](const OpenDC& o) { return o.hdc == dc; });
  if (it == open.end()) return false;
  OpenDC o = std::move(*it);
  open.erase(it);
  platform::gdi::DestroyScreenDC(dc);
  if (g_recording != RecordState::kOn) {
    GiveBackRecord(std::move(o.update));
    return true;
  }
  Record(platform::PaintRecord{o.hwnd, std::move(o.update),
                               platform::ScreenSurface().pixelsWritten - o.pixelsAtStart,
                               o.beginPaint});
  return true;
}

}  // namespace

void platform::win::DestroyDCsOf(HWND h) {
  std::vector<HDC> dcs;
  for (const OpenDC& o : Painting().openDCs)
    if (o.hwnd == h) dcs.push_back(o.hdc);
  for (HDC dc : dcs) CloseScreenDC(dc);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = Get(hwnd);
  if (!w || !ps) return HDC();
  *ps = PAINTSTRUCT{};
  if (w->ncDirty) {
    w->ncDirty = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = Get(hwnd))) return HDC();
  }
  const bool erase = w->erase;
  // Opening the DC sends nothing, so w stands until the update is taken.
  HDC dc = OpenScreenDC(hwnd, true, &w->update, true);
  const bool any = !w->update.IsEmpty();
  ps->hdc = dc;
  ps->rcPaint = any ? w->update.Bounds() : RECT{};
  w->update.Clear();
  w->erase = false;
  ++w->paintSerial;
  if (dc && erase && any) {
    ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0) ? FALSE : TRUE;
  }
  return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) CloseScreenDC(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) hwnd = GetDesktopWindow();
  return OpenScreenDC(hwnd, true, nullptr, false);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) hwnd = GetDesktopWindow();
  return OpenScreenDC(hwnd, false, nullptr, false);
}

int ReleaseDC(HWND, HDC hdc) {
  return CloseScreenDC(hdc) ? 1 : 0;
}

const std::vector<platform::PaintRecord>& platform::PaintLog() {
  if (g_recording == RecordState::kUnset) g_recording = RecordState::kOn;
  return Painting().paintLog;
}
void platform::ClearPaintLog() {
  if (g_recording == RecordState::kUnset) g_recording = RecordState::kOn;
  // A log read and cleared after each change gives its buffers to the next records.
  auto& log = Painting().paintLog;
  for (std::size_t i = 0; i < log.size() && SpareRecords().size() < 8; ++i)
    GiveBackRecord(std::move(log[i].update));
  log.clear();
}
void platform::paint::SetRecording(bool on) {
  g_recording = on ? RecordState::kOn : RecordState::kOff;
  if (!on) Painting().paintLog.clear();
}
bool platform::paint::Recording() {
  return g_recording == RecordState::kOn;
}
