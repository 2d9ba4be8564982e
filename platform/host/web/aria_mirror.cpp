/*
 * Mirrors the program's accessibility tree as transparent page elements laid over the canvas, so
 * that a screen reader can follow it. Events only set a flag and perhaps a line to speak;
 * UpdateAriaMirror, when it finds the flag set, writes the tree as a flat JSON array and hands it
 * to the script, which drops the old elements and builds new ones. An element's place in that
 * array is its identity: parents and the focus are given as indexes. The script notes where the
 * page's focus is before it clears the old elements, since removing a focused element loses it.
 */
#include "platform/host/web/aria_mirror.h"

#include <emscripten.h>

#include <string>

#include "platform/a11y/model.h"
#include "platform/cp1252.h"

namespace platform::web {

namespace {

using a11y::Node;
using access::Info;
using access::Role;

bool g_dirty = false;
// Holds one line: a later event before the next update replaces it.
std::string g_live;  // what the live region says next

// clang-format off
EM_JS(void, kv_js_aria, (const char* json, int focus, const char* live), {
  const nodes = JSON.parse(UTF8ToString(json));
  const canvas = Module.kvCanvas;
  let root = Module.kvAria;
  if (!root) {
    root = Module.kvAria = document.createElement("div");
    root.id = "kv-aria";
    // The box has no size of its own and lets its children overflow; without pointer-events:none
    // they would take the clicks meant for the canvas.
    root.style.cssText = "position:absolute;left:0;top:0;width:0;height:0;overflow:visible;" +
                         "pointer-events:none;color:transparent;";
    document.body.appendChild(root);
    // The live region sits outside the root, which is emptied on each rebuild. This const hides
    // the text parameter of the same name inside this block only.
    const live = Module.kvLive = document.createElement("div");
    live.id = "kv-live";
    live.setAttribute("role", "status");
    live.setAttribute("aria-live", "polite");
    // Clipped to a pixel, not display:none, because screen readers do not announce a region that
    // is not rendered.
    live.style.cssText = "position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);";
    document.body.appendChild(live);
    // A click gives the canvas the page's focus: it goes on to the control that has the program's.
    canvas.addEventListener("focus", () => setTimeout(() => {
      const el = Module.kvAriaFocus;
      if (el && el.isConnected && document.activeElement === canvas) el.focus({preventScroll: true});
    }, 0));
  }
  const had = document.activeElement;
  const hadFocus = had === canvas || (had && root.contains(had));
  root.textContent = "";
  const r = canvas.getBoundingClientRect();
  const k = r.width / canvas.width;
  const els = [];
  nodes.forEach((n, i) => {
    const el = document.createElement(n.r === "textbox" || n.r === "label" ? "span" : "div");
    if (n.r !== "label" && n.r !== "generic") el.setAttribute("role", n.r);
    if (n.r === "label") el.textContent = n.n;
    else if (n.n) el.setAttribute("aria-label", n.n);
    if (n.d) el.setAttribute("aria-description", n.d);
    const s = n.s;
    if (n.r === "checkbox" || n.r === "radio" || n.r === "menuitemcheckbox")
      el.setAttribute("aria-checked", s.includes("c") ? "true" : "false");
    if (n.r === "gridcell" || n.r === "menuitem") el.setAttribute("aria-selected", s.includes("s") ? "true" : "false");
    if (s.includes("x")) el.setAttribute("aria-expanded", s.includes("e") ? "true" : "false");
    if (s.includes("p")) el.setAttribute("aria-haspopup", "true");
    if (s.includes("u")) el.setAttribute("aria-disabled", "true");
    if (s.includes("m")) el.setAttribute("aria-modal", "true");
    if (n.r === "textbox") { el.textContent = n.v; el.setAttribute("aria-readonly", s.includes("w") ? "false" : "true"); }
    if (n.r === "spinbutton" && n.v) el.setAttribute("aria-valuetext", n.v);
    el.tabIndex = -1;
    el.id = "kv-a" + i;
    const b = n.b;
    el.style.cssText = "position:absolute;overflow:hidden;white-space:nowrap;" +
        "left:" + (r.left + window.scrollX + b[0] * k) + "px;top:" + (r.top + window.scrollY + b[1] * k) +
        "px;width:" + (b[2] * k) + "px;height:" + (b[3] * k) + "px;";
    els.push(el);
    let parent = n.p < 0 ? root : els[n.p];
    if (n.r === "gridcell" && parent.kvRows) {
      // A calendar's days go into its grid, seven to a row.
      const g = parent.kvRows;
      // The first cell finds no row and opens one, and so does each cell after a full row: cells 1
      // to 7 share the first row, cell 8 starts the second.
      if (!g.row || g.row.childElementCount === 7) {
        g.row = document.createElement("div");
        g.row.setAttribute("role", "row");
        g.grid.appendChild(g.row);
      }
      parent = g.row;
    }
    parent.appendChild(el);
    if (n.r === "grid") {
      // The calendar holds its title and arrows beside the grid of its days.
      el.setAttribute("role", "group");
      const grid = document.createElement("div");
      grid.setAttribute("role", "grid");
      if (n.n) grid.setAttribute("aria-label", n.n);
      el.appendChild(grid);
      // The outer element stays in els under the calendar's index, so children still name it as
      // parent; gridcells alone are redirected through kvRows.
      el.kvRows = {grid: grid, row: null};
    }
  });
  Module.kvAriaFocus = focus >= 0 ? els[focus] : null;
  if (Module.kvAriaFocus && (hadFocus || document.activeElement === document.body))
    Module.kvAriaFocus.focus({preventScroll: true});
  const say = UTF8ToString(live);
  if (say) Module.kvLive.textContent = say;
});
// clang-format on

const char* AriaRole(const Info& info, bool isWindow) {
  // The results are also keys for the script: "label" and "generic" are not written as a role
  // attribute, and "grid" ends up on an inner element.
  switch (info.role) {
    case Role::Dialog:
      return "dialog";
    case Role::Alert:
      return "alertdialog";
    case Role::Label:
      return "label";
    case Role::Text:
      return "label";
    case Role::PushButton:
      return "button";
    case Role::CheckBox:
      return "checkbox";
    case Role::RadioButton:
      return "radio";
    case Role::Group:
      return "group";
    case Role::Edit:
      return "textbox";
    case Role::Calendar:
      return "grid";
    case Role::Cell:
      return "gridcell";
    case Role::SpinButton:
      return "spinbutton";
    case Role::MenuBar:
      return "menubar";
    case Role::Menu:
      // The same role serves a menu's own window and an entry inside another menu, which must read
      // as an item.
      return isWindow ? "menu" : "menuitem";
    case Role::MenuItem:
      return "menuitem";
    case Role::Separator:
      return "separator";
    default:
      return "generic";
  }
}

void Json(std::string* out, const std::string& s) {
  // Converted first, because the script decodes the whole buffer as UTF-8.
  const std::string u = platform::cp1252::ToUtf8(s);
  *out += '"';
  // Control characters become spaces, since JSON.parse throws on raw ones inside a string. The
  // unsigned cast keeps UTF-8 bytes from 0x80 up from counting as negative and being blanked.
  for (char c : u) {
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      *out += ' ';
    } else {
      *out += c;
    }
  }
  *out += '"';
}

// Appends a node and then its subtree, parents before children, so the script has already made
// els[p] when a child asks for it. A window at index 0 with one button gives the button index 1
// and p 0.
void Add(const Node& node, int parent, const Node& focus, std::string* out, int* count,
         int* focusIndex) {
  Info info;
  // A skipped node takes its whole subtree with it and uses up no index, so the numbering stays in
  // step with the array. If the focus lies in there, *focusIndex is not set.
  if (!a11y::Describe(node, &info) || (info.states & access::kInvisible)) return;
  const int self = (*count)++;
  if (node == focus) *focusIndex = self;
  const std::uint32_t f = info.states;
  // The script looks these letters up one by one. It reads 'e' only beside 'x': "xe" is expanded,
  // "x" alone collapsed.
  std::string states;
  if (f & access::kChecked) states += 'c';
  if (f & access::kSelected) states += 's';
  if (f & access::kExpandable) states += 'x';
  if (f & access::kExpanded) states += 'e';
  if (f & access::kHasPopup) states += 'p';
  if (f & access::kUnavailable) states += 'u';
  if (f & access::kModal) states += 'm';
  if (f & access::kEditable) states += 'w';
  // Sent as left, top, width, height in canvas pixels: left 10 and right 110 give 10 and 100. On a
  // canvas shown at twice its width the script makes them 20 and 200.
  const RECT& b = info.bounds;
  if (self) *out += ',';
  *out += "{\"p\":" + std::to_string(parent) + ",\"r\":\"" +
          AriaRole(info, node.child == CHILDID_SELF) + "\",\"n\":";
  Json(out, info.name);
  *out += ",\"d\":";
  Json(out, info.description);
  *out += ",\"v\":";
  Json(out, info.value);
  *out += ",\"s\":\"" + states + "\",\"b\":[" + std::to_string(b.left) + "," +
          std::to_string(b.top) + "," + std::to_string(b.right - b.left) + "," +
          std::to_string(b.bottom - b.top) + "]}";
  for (const Node& c : a11y::Children(node)) Add(c, self, focus, out, count, focusIndex);
}

// Does no rebuilding itself, so a burst of events costs one rebuild at the next update.
void Sink(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  g_dirty = true;
  if (event != EVENT_OBJECT_SELECTION && event != EVENT_OBJECT_NAMECHANGE) return;
  // The live region is the calendar's: its title renamed, not a window's new text.
  if (event == EVENT_OBJECT_NAMECHANGE && idChild == CHILDID_SELF) return;
  Info info;
  if (!a11y::Describe(a11y::EventNode(hwnd, idObject, idChild), &info) || info.name.empty()) return;
  // The month's new name, then the day chosen in it.
  if (event == EVENT_OBJECT_NAMECHANGE && info.role == Role::Label) g_live = info.name;
  if (event == EVENT_OBJECT_SELECTION && info.role == Role::Cell) g_live = info.name;
}

}  // namespace

void StartAriaMirror() {
  access::SetEventSink(&Sink);
  // Makes the first update build the tree even if no event has come yet.
  g_dirty = true;
}

void UpdateAriaMirror() {
  if (!g_dirty) return;
  // Cleared before the walk, so an event raised during it still leads to another update.
  g_dirty = false;
  std::string json = "[";
  int count = 0, focusIndex = -1;
  const Node focus = a11y::Focused();
  // The empty Node stands for the top of the tree; -1 tells the script to attach these to the
  // root.
  for (const Node& top : a11y::Children(Node{})) Add(top, -1, focus, &json, &count, &focusIndex);
  json += ']';
  kv_js_aria(json.c_str(), focusIndex, g_live.c_str());
  // Without this the next rebuild would speak the old line again; an empty text leaves the live
  // region as it is.
  g_live.clear();
}

}  // namespace platform::web
