#!/usr/bin/env python3
"""Start-up figures of the demo program: time to its first frame and peak
memory, on the headless screen and in a real window under Xvfb.

Usage: bench/startup.py [DEMO_BINARY...] [RUNS]
  DEMO_BINARY  default build/default/demo/demo; with several (a "before" and
               an "after" build), their runs take turns, so a busy machine
               weighs on each alike
  RUNS         runs of each kind for each binary (default 10); the median,
               minimum and maximum are printed

  e.g. git worktree add --detach /tmp/before HEAD~3 && build it there, then
       bench/startup.py /tmp/before/build/default/demo/demo build/default/demo/demo 20

Headless: the program's own "first frame" trace line (KV_DEMO_TRACE: from
its start to the loop's first wait, when the first frame is complete; the
libraries are loaded by then), the whole tour from launch to exit, and its
peak resident memory.

Real window: from the launch to the moment the X server holds the dialog's
pixels in the program's window (the screen polled through libxcb, a
millisecond or two a look; with xwd, tens of them, when libxcb cannot be
loaded), and the peak resident memory until then. Needs Xvfb and xwd
(scripts/deps.sh test installs them).
"""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def peak_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def headless(demo, tmp):
    env = dict(os.environ, KV_HOST="headless", KV_DEMO_TRACE="1", KV_TOUR_OUTPUT=tmp,
               TZ="PST8PDT")
    env.pop("DISPLAY", None)
    started = time.monotonic()
    out = subprocess.run(["/usr/bin/time", "-f", "rss %M", demo], env=env, capture_output=True,
                         text=True, timeout=60)
    whole = (time.monotonic() - started) * 1000
    ms = next(float(l.split()[2]) for l in out.stdout.splitlines() if l.startswith("first frame:"))
    rss = next(int(l.split()[1]) for l in out.stderr.splitlines() if l.startswith("rss "))
    return ms, rss, whole


def start_xvfb():
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return xvfb, ":" + xvfb.stdout.readline().strip()


class RootPixels:
    """The root window's pixels straight from the X server through libxcb
    (ctypes): a poll costs a millisecond or two, where spawning xwd costs
    tens of them and so blurs the figure by as much. None when libxcb
    cannot be loaded; xwd is used then."""

    class _Iter(ctypes.Structure):
        _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]

    class _Cookie(ctypes.Structure):
        _fields_ = [("sequence", ctypes.c_uint)]

    def __init__(self, display):
        xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = self._Iter
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image.restype = self._Cookie
        xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                      ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                      ctypes.c_uint16, ctypes.c_uint32]
        xcb.xcb_get_image_reply.restype = ctypes.c_void_p
        xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, self._Cookie, ctypes.c_void_p]
        xcb.xcb_get_image_data.restype = ctypes.c_void_p
        xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.xcb = xcb
        self.conn = xcb.xcb_connect(display.encode(), None)
        if xcb.xcb_connection_has_error(self.conn):
            raise OSError("cannot connect to " + display)
        screen = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.conn)).data
        # xcb_screen_t: root at 0, width and height at 20 and 22.
        self.root = ctypes.c_uint32.from_address(screen).value
        self.width = ctypes.c_uint16.from_address(screen + 20).value
        self.height = ctypes.c_uint16.from_address(screen + 22).value

    def get(self):
        z_pixmap = 2
        cookie = self.xcb.xcb_get_image(self.conn, z_pixmap, self.root, 0, 0, self.width,
                                        self.height, 0xFFFFFFFF)
        reply = self.xcb.xcb_get_image_reply(self.conn, cookie, None)
        if not reply:
            return b""
        try:
            return ctypes.string_at(self.xcb.xcb_get_image_data(reply),
                                    self.xcb.xcb_get_image_data_length(reply))
        finally:
            self.libc.free(reply)

    def close(self):
        self.xcb.xcb_disconnect(self.conn)


def root_pixels_by_xwd(display):
    cap = subprocess.run(["xwd", "-silent", "-root", "-display", display], capture_output=True)
    data = cap.stdout
    if len(data) < 100:
        return b""
    header = int.from_bytes(data[0:4], "big")
    ncolors = int.from_bytes(data[76:80], "big")
    return data[header + 12 * ncolors:]


def dialog_shown(pixels):
    """True once the root window shows the dialog's caption colour (navy)."""
    # The active caption's blue, 000080, as 32-bit pixels in either byte order.
    return b"\x80\x00\x00" in pixels or b"\x00\x00\x80" in pixels


def window(demo, display, grab):
    # The program's own choice of display host unless KV_HOST names one
    # (KV_HOST=sdl bench/startup.py ... measures the SDL host).
    env = dict(os.environ, DISPLAY=display, KV_SCALE="1", SDL_AUDIODRIVER="dummy", TZ="PST8PDT")
    started = time.monotonic()
    proc = subprocess.Popen([demo], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    rss = 0
    try:
        while time.monotonic() - started < 20:
            rss = max(rss, peak_rss_kib(proc.pid))
            if dialog_shown(grab()):
                ms = (time.monotonic() - started) * 1000
                rss = max(rss, peak_rss_kib(proc.pid))
                return ms, rss
            if proc.poll() is not None:
                break
        raise RuntimeError("the dialog did not appear")
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()


def line(name, values, unit):
    print(f"{name:<44} median {statistics.median(values):8.1f} {unit}   "
          f"min {min(values):8.1f}   max {max(values):8.1f}")


def main():
    args = sys.argv[1:]
    runs = int(args.pop()) if args and args[-1].isdigit() else 10
    demos = args or ["build/default/demo/demo"]
    for demo in demos:
        if not os.access(demo, os.X_OK):
            print(f"error: {demo} is not built", file=sys.stderr)
            return 2
    host = os.environ.get("KV_HOST")
    print(("$ " + (f"KV_HOST={host} " if host else "")) + f"bench/startup.py {' '.join(demos)} {runs}")
    head = {d: [] for d in demos}
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(runs):
            for d in demos:
                head[d].append(headless(d, tmp))
    win = {d: [] for d in demos}
    have_x = shutil.which("Xvfb") and shutil.which("xwd")
    if have_x:
        xvfb, display = start_xvfb()
        try:
            try:
                root = RootPixels(display)
                grab, how = root.get, "libxcb"
            except OSError:
                root, grab, how = None, lambda: root_pixels_by_xwd(display), "xwd"
            print(f"real window: the screen polled with {how}")
            for _ in range(runs):
                for d in demos:
                    win[d].append(window(d, display, grab))
            if root:
                root.close()
        finally:
            xvfb.terminate()
            xvfb.wait(5)
    for d in demos:
        if len(demos) > 1:
            print(d)
        line("headless: start to first frame", [m for m, _, _ in head[d]], "ms")
        line("headless: launch to exit, whole tour", [w for _, _, w in head[d]], "ms")
        line("headless: peak RSS", [r / 1024 for _, r, _ in head[d]], "MB")
        if not have_x:
            print("real window: skipped (Xvfb or xwd missing)")
            continue
        line("real window (Xvfb): start to dialog on screen", [m for m, _ in win[d]], "ms")
        line("real window (Xvfb): peak RSS", [r / 1024 for _, r in win[d]], "MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
