#!/usr/bin/env python3
"""The demo's web page in headless Chromium, driven through the DevTools
protocol with real input events (the page sees trusted mouse and key events).

  test_web.py PAGE_DIR NATIVE_START_PNG NATIVE_DATE

PAGE_DIR holds index.html, index.js and index.wasm; NATIVE_START_PNG is the
first screenshot of the native headless tour, taken on NATIVE_DATE
(YYYY-MM-DD). The page's first frame on that date must equal it pixel for
pixel. The page is served on 127.0.0.1 (a free port); the server and the
browser are ended by their process ids. Chromium: $CHROMIUM, else `chromium`
on PATH. Prints one line per check and "N passed, N failed".
"""

import base64
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket

W, H = 640, 480
# The page's files together, gzipped as a server would send them.
PAGE_LIMIT_KB = 400


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6) or body[12] != 0:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlace")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(
            v for x in range(width) for v in line[x * 4:x * 4 + 3]))
        prev = line
    return width, height, rows


class Page:
    """One Chromium page over the DevTools protocol."""

    def __init__(self, chromium, profile):
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", f"--user-data-dir={profile}", "--remote-debugging-port=0",
                "--window-size=1000,800", "--force-device-scale-factor=1", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(profile, "chromium.log"), "w")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.proc.poll() is not None:
                raise RuntimeError("Chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        ws = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(ws, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.loaded = False
        self.send("Page.enable")
        self.send("Runtime.enable")

    def send(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Page.loadEventFired":
                self.loaded = True
            if msg.get("method") == "Runtime.exceptionThrown":
                print("  page exception:", msg["params"]["exceptionDetails"].get("text"))
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def js(self, expr):
        r = self.send("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expr, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            v = self.js(expr)
            if v:
                return v
            time.sleep(0.02)
        return None

    def open(self, url):
        self.loaded = False
        self.send("Page.navigate", url=url)
        # Nothing is asked of the page until the new one has loaded: an
        # evaluation in the old one as it goes away gets no answer.
        deadline = time.time() + 30
        while not self.loaded and time.time() < deadline:
            msg = json.loads(self.ws.recv())
            self.loaded = msg.get("method") == "Page.loadEventFired"
        return self.wait_for(f"location.href === {json.dumps(url)} && "
                             "typeof Module !== 'undefined' && Module.kvFirstFrameMs", 30)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()

    # ---- The program ----
    def text(self, control):
        return self.js(f"Module.kvControlText({control})")

    def rect(self, control):
        r = self.js(f"Module.kvWindowRect({control})")
        return tuple(r) if r else None

    def pixels(self):
        b64 = self.js("""(() => {
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return btoa(s);
        })()""")
        return base64.b64decode(b64)

    # ---- Input, at screen pixels of the program ----
    def page_point(self, sx, sy):
        r = self.js("(() => { const r = document.getElementById('canvas')"
                    ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        return r[0] + (sx + 0.5) * r[2] / W, r[1] + (sy + 0.5) * r[3] / H

    def click(self, sx, sy):
        x, y = self.page_point(sx, sy)
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.send("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  buttons=1, clickCount=1)
        self.send("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                  buttons=0, clickCount=1)
        settle()

    def click_centre(self, control):
        l, t, r, b = self.rect(control)
        self.click((l + r) // 2, (t + b) // 2)

    KEYS = {"home": ("Home", "Home", 36), "end": ("End", "End", 35), "f4": ("F4", "F4", 115),
            "escape": ("Escape", "Escape", 27), "shift": ("Shift", "ShiftLeft", 16),
            "alt": ("Alt", "AltLeft", 18), "f": ("f", "KeyF", 70)}
    MODS = {"alt": 1, "shift": 8}

    def key_event(self, kind, name, mods=0, text=None):
        key, code, vk = self.KEYS[name] if name in self.KEYS else name
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=vk, modifiers=mods)
        if text:
            params.update(text=text, unmodifiedText=text)
        self.send("Input.dispatchKeyEvent", **params)

    def key(self, *names):
        """Each name a key; "alt+f" holds the modifiers around it."""
        for name in names:
            *mods, k = name.split("+")
            held = 0
            for m in mods:
                held |= self.MODS[m]
                self.key_event("rawKeyDown", m, held)
            self.key_event("rawKeyDown", k, held)
            self.key_event("keyUp", k, held)
            for m in reversed(mods):
                held &= ~self.MODS[m]
                self.key_event("keyUp", m, held)
            settle()

    def type(self, text):
        for ch in text:
            if ch.isdigit():
                spec, shift = (ch, "Digit" + ch, ord(ch)), False
            elif ch.isalpha():
                spec, shift = (ch, "Key" + ch.upper(), ord(ch.upper())), ch.isupper()
            else:
                spec, shift = {"/": (("/", "Slash", 191), False),
                               "+": (("+", "Equal", 187), True)}[ch]
            if shift:
                self.key_event("rawKeyDown", "shift", 8)
            self.key_event("keyDown", spec, 8 if shift else 0, text=ch)
            self.key_event("keyUp", spec, 8 if shift else 0)
            if shift:
                self.key_event("keyUp", "shift", 0)
            settle()


def ax_nodes(page):
    """Chromium's own accessibility tree of the page: (role, name, properties) of each node shown."""
    page.send("Accessibility.enable")
    out = []
    for n in page.send("Accessibility.getFullAXTree").get("nodes", []):
        if n.get("ignored"):
            continue
        props = {p["name"]: p.get("value", {}).get("value") for p in n.get("properties", [])}
        out.append((n.get("role", {}).get("value"), n.get("name", {}).get("value", ""), props))
    return out


def ax_wait(page, predicate, timeout=3.0):
    deadline = time.time() + timeout
    while True:
        nodes = ax_nodes(page)
        if predicate(nodes) or time.time() > deadline:
            return nodes
        time.sleep(0.05)


def settle():
    # Input is handled when the program's wait resumes; timers (the
    # calendar's release step) need a little real time.
    time.sleep(0.06)


def region_changed(before, after, rect):
    l, t, r, b = rect
    for y in range(max(t, 0), min(b, H)):
        row = slice((y * W + max(l, 0)) * 4, (y * W + min(r, W)) * 4)
        if before[row] != after[row]:
            return True
    return False


def compare(rgba, png_rows):
    diffs, box = 0, [W, H, -1, -1]
    first = None
    for y in range(H):
        row = png_rows[y]
        for x in range(W):
            i = (y * W + x) * 4
            if rgba[i:i + 3] != row[x * 3:x * 3 + 3]:
                diffs += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                if first is None:
                    first = (x, y, tuple(rgba[i:i + 3]), tuple(row[x * 3:x * 3 + 3]))
    return diffs, box, first


def main():
    page_dir, native_png, native_date = sys.argv[1:4]
    chromium = os.environ.get("CHROMIUM") or shutil.which("chromium") or \
        shutil.which("chromium-browser")
    if not chromium:
        print("error: no Chromium: install Debian's chromium or set CHROMIUM", file=sys.stderr)
        return 2
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
                               "-d", page_dir, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)
    profile = tempfile.mkdtemp(prefix="kv-web-chromium-")
    page = None
    results = []

    def check(name, ok, detail=""):
        results.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}")

    try:
        line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...) ..."
        port = int(line.split(" port ")[1].split()[0])
        base = f"http://127.0.0.1:{port}/"
        page = Page(chromium, profile)

        # What a browser fetches, as served and as gzip sends it.
        sizes = {}
        for name in ("index.html", "index.js", "index.wasm"):
            with open(os.path.join(page_dir, name), "rb") as f:
                data = f.read()
            sizes[name] = (len(data), len(gzip.compress(data, 9)))
        whole = sum(z for _, z in sizes.values())
        check(f"the page is at most {PAGE_LIMIT_KB} KB gzipped", whole <= PAGE_LIMIT_KB * 1024,
              ", ".join(f"{n} {r / 1024:.0f} KB ({z / 1024:.0f} KB gzipped)"
                        for n, (r, z) in sizes.items()))

        # The first frame, on the native tour's date, against its first screenshot.
        started = time.time()
        ms = page.open(f"{base}?now={native_date}")
        check("first frame", bool(ms), f"{ms:.0f} ms after navigation" if ms else "none in 30 s")
        if not ms:
            return 1
        print(f"     (page load to first frame, wall clock: {(time.time() - started) * 1000:.0f} ms)")
        # A figure, not a check: the median of a few more loads, the files cached.
        again = sorted(page.open(f"{base}?now={native_date}&load={i}") for i in range(5))
        print(f"     (first frame of 5 more loads: median {again[2]:.0f} ms, "
              f"{again[0]:.0f}-{again[-1]:.0f} ms)")
        page.open(f"{base}?now={native_date}")
        w, h, rows = read_png(native_png)
        diffs, box, first = compare(page.pixels(), rows) if (w, h) == (W, H) else (-1, None, None)
        check("first frame equals the native tour's first screenshot", diffs == 0,
              "" if diffs == 0 else f"{diffs} pixels differ within {box}; first {first}")

        # The rest on a pinned date, so every result is known.
        page.open(f"{base}?now=1995-03-05")
        check("today on the pinned date", page.text(108) == "March, 05, 1995", page.text(108))
        # What a screen reader reads: the page's accessibility tree, from the copy over the canvas.
        def named(nodes, role, name=None):
            return [n for n in nodes if n[0] == role and (name is None or n[1] == name)]

        nodes = ax_wait(page, lambda ns: len(named(ns, "gridcell")) == 42)
        cells = named(nodes, "gridcell")
        chosen = [c[1] for c in cells if c[2].get("selected")]
        check("the calendar is a grid of 42 days named by their dates, one selected",
              len(named(nodes, "grid")) == 1 and len(cells) == 42 and chosen == ["Sunday, March 5, 1995"],
              f"{len(cells)} cells, selected {chosen}")
        want = [("dialog", "Korvel Custom Control Pack 1 Demo"), ("button", "Previous month"),
                ("button", "Next month"), ("button", "Open calendar"),
                ("textbox", "Date with drop-down calendar"), ("textbox", "Date with spin button"),
                ("textbox", "Date"), ("spinbutton", "Next or previous day"), ("menubar", None),
                ("menuitem", "File"), ("menuitem", "Help")]
        missing = [w for w in want if not named(nodes, *w)]
        check("the dialog's controls have their roles and names", not missing, f"missing {missing}")
        boxes = [n[2].get("checked") for n in named(nodes, "checkbox")]
        check("both check boxes are checked", boxes == ["true", "true"], str(boxes))

        page.click_centre(102)
        got = page.wait_for("Module.kvControlText(108) !== 'March, 05, 1995' && "
                            "Module.kvControlText(108)", 2)
        check("a click on a day changes the long date", got == "March, 08, 1995", str(got))
        live = page.wait_for("(document.getElementById('kv-live') || {}).textContent === "
                             "'Wednesday, March 8, 1995'", 2)
        nodes = ax_wait(page, lambda ns: any(n[0] == "status" for n in ns))
        status = [n for n in nodes if n[0] == "status"]
        focused = [n for n in nodes if n[2].get("focused") and n[0] != "RootWebArea"]
        said = page.js("(document.getElementById('kv-live') || {}).textContent")
        check("the live region says the day picked, and the focus is on the calendar",
              bool(live) and bool(status) and [n[1] for n in focused] == ["March 1995"],
              f"live {said!r}, focused {[(n[0], n[1]) for n in focused]}")

        page.click_centre(112)
        page.key("home", "shift+end")
        page.type("12/25/96")
        check("typed into the date edit", page.text(112) == "12/25/96", page.text(112))
        page.type("+")
        check("+ steps the date edit a day", page.text(112) == "12/26/96", page.text(112))
        beeps = page.js("Module.kvBeeps || 0")
        page.type("q")
        check("a character that is no date beeps", page.js("Module.kvBeeps || 0") == beeps + 1
              and page.text(112) == "12/26/96", f"{page.js('Module.kvBeeps || 0') - beeps} beep(s)")

        edit = page.rect(112)
        before = page.pixels()
        page.key("f4")
        drop = page.rect(-1)
        opened = drop is not None and drop != edit and drop[1] > edit[1]
        check("F4 drops the calendar down", opened and region_changed(before, page.pixels(), drop),
              f"focus window {drop}, edit {edit}")
        # The page as the browser shows it, for the README.
        shot = page.send("Page.captureScreenshot", format="png").get("data")
        if shot:
            out = os.path.join(os.path.dirname(os.path.abspath(page_dir)), "page-screenshot.png")
            with open(out, "wb") as f:
                f.write(base64.b64decode(shot))
            print(f"     (screenshot of the page: {out})")
        if opened:
            page.click((drop[0] + drop[2]) // 2, (drop[1] + drop[3]) // 2)
            closed = page.wait_for(f"String(Module.kvWindowRect(-1)) === '{','.join(map(str, edit))}'", 2)
            check("a day picked in the drop-down lands in the edit",
                  bool(closed) and page.text(112) == "12/11/96",
                  f"{page.text(112)}, {'closed' if closed else 'still open'}")

        frame = page.rect(0)
        before = page.pixels()
        page.key("alt+f")
        menu = (frame[0], frame[1] + 40, frame[0] + 120, frame[1] + 120)  # below "File"
        opened = region_changed(before, page.pixels(), menu)
        check("Alt+F opens the File menu", opened)
        page.key("escape", "escape")
        time.sleep(0.1)
        check("Escape closes it again", not region_changed(before, page.pixels(), menu))

        # ?now= is YYYY-MM-DD and nothing else; anything else is said on
        # the page, and the clock stays.
        notice = "document.getElementById('notice').textContent"
        page.open(f"{base}?now=1995-03-05")
        check("a date in the address says nothing", page.js(notice) == "", page.js(notice))
        for bad in ("4294969333-01-01", "%2B2000-01-01", "%202000-1-1", "2000-1-1",
                    "1969-12-31", "2038-01-01", "1995-02-29", "1995-03-05x"):
            page.open(f"{base}?now={bad}")
            said = page.js(notice) or ""
            check(f"now={bad} is refused on the page",
                  "is no date YYYY-MM-DD within 1970-2037" in said and
                  page.text(108) not in ("January, 01, 2037", "January, 01, 2000",
                                         "February, 29, 1995", "March, 05, 1995"),
                  f"{said!r}; today {page.text(108)}")

        # A paste of any size costs what an edit can hold, not the paste.
        page.open(f"{base}?now=1995-03-05")
        page.click_centre(112)
        heap = page.js("Module.kvHeapBytes()")
        page.js("(() => { const d = new DataTransfer(); d.setData('text/plain', "
                "'1'.repeat(100000000)); document.dispatchEvent(new ClipboardEvent('paste', "
                "{clipboardData: d, bubbles: true})); })()")
        time.sleep(0.3)
        grown = page.js("Module.kvHeapBytes()") - heap
        check("a paste of 100 million characters leaves the heap as it was",
              grown < 8 << 20 and page.js("Module.kvExitCode") is None and bool(page.text(112)),
              f"the heap grew by {grown >> 20} MB; edit {page.text(112)[:20]!r}")
    finally:
        if page:
            page.close()
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
        shutil.rmtree(profile, ignore_errors=True)
    passed = sum(1 for r in results if r)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
