#!/usr/bin/env python3
"""Builds the README's example program from the README's own text against the
installed package, in a directory of its own, with CMake and with pkg-config,
and runs it as a user would: headless with a tour (closed with Alt+F4),
headless with no tour, and under Xvfb, ended by SIGTERM and by SIGINT.

Usage: scripts/check-readme-example.py BUILD_DIR SCRATCH_DIR [CMAKE_ARGS...]
(CMAKE_ARGS go to the example's configure, e.g. a sanitized tree's flags.)
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)


def blocks(readme):
    """The example's code blocks: the C++ program and its CMakeLists.txt."""
    text = open(readme, encoding="utf-8").read()
    section = text.split("## Use the controls in your program", 1)[1].split("\n## ", 1)[0]
    found = dict(re.findall(r"```(cpp|cmake)\n(.*?)```", section, re.S))
    return found["cpp"], found["cmake"]


def run(cmd, env=None, cwd=None, timeout=60):
    return subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=timeout)


def headless_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(KV_WININI="", TZ="UTC0")
    env.update(extra)
    return env


def start_xvfb(scratch):
    if not shutil.which("Xvfb"):
        return None, None
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "800x600x24",
                               "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return server, ":" + number.decode().strip()


def main():
    # Absolute, so that the example's own configure (run in another tree) finds the prefix.
    build, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    extra = sys.argv[3:]
    shutil.rmtree(scratch, ignore_errors=True)
    prefix, app = os.path.join(scratch, "prefix"), os.path.join(scratch, "date_app")
    os.makedirs(app)
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    cpp, cmake = blocks(os.path.join(ROOT, "README.md"))
    open(os.path.join(app, "date_app.cpp"), "w").write(cpp)
    open(os.path.join(app, "CMakeLists.txt"), "w").write(cmake)

    # With CMake: find_package and target_link_libraries, nothing else.
    subprocess.run(["cmake", "-S", app, "-B", os.path.join(app, "build"), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_PREFIX_PATH=" + prefix] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(app, "build")], check=True,
                   stdout=subprocess.DEVNULL)
    binary = os.path.join(app, "build", "date_app")

    # With pkg-config, for builds that do not use CMake.
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
    flags = run(["pkg-config", "--cflags", "--libs", "kvcontrols-display"], env=env)
    check(flags.returncode == 0, "pkg-config knows kvcontrols-display: " + flags.stderr)
    sanitize = [f.split("=", 1)[1] for f in extra if f.startswith("-DCMAKE_CXX_FLAGS=")]
    compiled = run(["c++", "-o", os.path.join(app, "date_app_pc"), os.path.join(app, "date_app.cpp")]
                   + sanitize + flags.stdout.split(), timeout=300)
    check(compiled.returncode == 0, "the example compiles with pkg-config: " + compiled.stderr[-2000:])

    # Headless with a tour: a screenshot, a click on the calendar's next-month
    # arrow, the edit's text, and Alt+F4 on the modeless main dialog.
    tour = os.path.join(app, "tour.txt")
    open(tour, "w").write("screenshot app.png\nclick #301 -12 9\ntext #302\nkey alt+f4\n")
    shots = os.path.join(app, "shots")
    r = run([binary], env=headless_env(KV_TOUR=tour, KV_TOUR_OUTPUT=shots), cwd=app)
    check(r.returncode == 0, "Alt+F4 on the main dialog ends the tour with exit code 0, not %d: %s"
          % (r.returncode, r.stderr))
    check(os.path.exists(os.path.join(shots, "app.png")), "the tour's screenshot is written")
    check(re.search(r"^text #302: \d+/\d+/\d\d$", r.stdout, re.M) is not None,
          "the date edit shows a date: " + r.stdout)

    # A zone database name in TZ is the host's zone (the example switches it on).
    if os.path.exists("/usr/share/zoneinfo/Pacific/Honolulu"):
        import datetime
        import zoneinfo
        open(tour, "w").write("text #302\nclose\n")
        r = run([binary], env=headless_env(KV_TOUR=tour, TZ="Pacific/Honolulu"), cwd=app)
        today = datetime.datetime.now(zoneinfo.ZoneInfo("Pacific/Honolulu"))
        want = "text #302: %d/%d/%02d" % (today.month, today.day, today.year % 100)
        check(r.returncode == 0 and r.stderr == "", "TZ=Pacific/Honolulu is taken as it is: " + r.stderr)
        check(want in r.stdout, "the date edit shows Honolulu's day, %s: %s" % (want, r.stdout))

    # Headless without a tour: nothing could give it input.
    r = run([binary], env=headless_env(), cwd=app)
    check(r.returncode == 2, "a headless run without a tour ends with exit code 2, not %d" % r.returncode)
    check(r.stderr == "date_app: no display and no tour (KV_TOUR): nothing can give the program input\n",
          "a headless run without a tour says why: " + r.stderr)

    # In a real window under Xvfb, ended by a signal as by the close box.
    server, display = start_xvfb(scratch)
    if server:
        try:
            for host, sig in (("x11", signal.SIGTERM), ("x11", signal.SIGINT),
                              ("sdl", signal.SIGTERM), ("sdl", signal.SIGINT)):
                env = dict(os.environ, DISPLAY=display, KV_HOST=host, KV_WININI="",
                           SDL_AUDIODRIVER="dummy")
                # As from a terminal: run in the background of a shell, this script
                # inherits SIGINT ignored, and a program keeps an ignored signal so.
                p = subprocess.Popen([binary], env=env, cwd=app, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True,
                                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
                time.sleep(1.0)
                check(p.poll() is None, "the program runs in its window")
                p.send_signal(sig)
                try:
                    out, err = p.communicate(timeout=10)
                    check(p.returncode == 0, "%s ends the program (%s host) with exit code 0, "
                          "not %d: %s" % (sig.name, host, p.returncode, err))
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.communicate()
                    check(False, "%s ends the program (%s host)" % (sig.name, host))
        finally:
            server.terminate()
            server.wait()
    else:
        print("Xvfb is not installed: the window runs were skipped", file=sys.stderr)

    if failures:
        return 1
    print("the README's example builds and runs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
