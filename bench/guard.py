#!/usr/bin/env python3
"""The performance guard: the headline figures as instruction counts under
valgrind's callgrind, compared with the baseline kept in the repository
(bench/guard_baseline.txt). Fails, with a table, when a figure grows by more
than the tolerance (3 %) or has no baseline.

Usage: bench/guard.py [--update] [--build DIR] [--only SUBSTRING]
  --update   write the figures measured now as the new baseline (commit it,
             saying why the figures moved)
  --build    the build tree (default build/default)
  --only     measure only the figures whose names contain SUBSTRING

The figures: each scene of bench/guard.cpp (instructions per step, the
scene built and warmed up outside the count), and the demo from its start
to its first frame, on the headless screen and in a real window under Xvfb
(the dynamic loader, static initialisation, the dialog and, on X, the
conversion and sending of its pixels). Counts do not depend on the load of
the machine; they do on the code paths the C library and the pack pick for
the processor (memcpy and memset variants, the AVX2 fills), so the baseline
holds one block of figures per machine: the processor features that choose
those paths, the C library and valgrind. On a machine with no block of its
own the figures are shown and not judged, with a line saying so; --update
there adds its block.
"""
import argparse
import glob
import re
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BASELINE = os.path.join(HERE, "guard_baseline.txt")
TOLERANCE = 0.03
FIRST_FRAME = "*TraceProbe::WaitForInput*"
TRIGGER = "desc: Trigger: Client Request: "


def fail(message):
    print(f"guard: error: {message}", file=sys.stderr)
    sys.exit(2)


def totals(path):
    """The instruction count and the trigger's name of one callgrind dump."""
    name, total = None, None
    with open(path) as f:
        for line in f:
            if line.startswith(TRIGGER):
                name = line[len(TRIGGER):].strip()
            elif line.startswith("totals:"):
                total = int(line.split()[1])
    return name, total


def clean_env(**extra):
    # The same environment on every run: its size alone moves the loader's count.
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TZ": "PST8PDT"}
    env.update(extra)
    return env


def scenes(build, tmp):
    prog = os.path.abspath(os.path.join(build, "bench", "bench_guard"))
    if not os.access(prog, os.X_OK):
        fail(f"{prog} is not built")
    out = os.path.join(tmp, "scenes.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                          f"--callgrind-out-file={out}", prog], env=clean_env(), cwd=tmp,
                         capture_output=True, text=True, timeout=900)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        fail("bench_guard failed under callgrind")
    steps = dict(line.split() for line in run.stdout.splitlines() if line.strip())
    figures = {}
    for part in glob.glob(out + ".*"):
        name, total = totals(part)
        if name in steps:
            figures[name] = total // int(steps[name])
    missing = set(steps) - set(figures)
    if missing:
        fail("no counts for " + ", ".join(sorted(missing)))
    return figures


def first_frame(demo, tmp, env, label, stop):
    """Instructions of the demo from its start to its loop's first wait."""
    out = os.path.join(tmp, f"{label}.out")
    proc = subprocess.Popen(["valgrind", "--tool=callgrind", f"--dump-before={FIRST_FRAME}",
                             f"--callgrind-out-file={out}", demo], env=env, cwd=tmp,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 300
    try:
        while time.monotonic() < deadline:
            parts = glob.glob(out + ".*")
            if parts or proc.poll() is not None:
                break
            time.sleep(0.1)
        if stop:
            # Written out in full before the wait begins; the close box's way out.
            time.sleep(0.5)
            proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=300)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    parts = sorted(glob.glob(out + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]))
    if not parts:
        print(err, file=sys.stderr)
        fail(f"the demo did not reach its first frame ({label})")
    return totals(parts[0])[1]


def startup(build, tmp, only):
    demo = os.path.abspath(os.path.join(build, "demo", "demo"))
    if not os.access(demo, os.X_OK):
        fail(f"{demo} is not built")
    figures = {}
    if only in "startup.headless":
        tour = os.path.join(tmp, "close.tour")
        with open(tour, "w") as f:
            f.write("close\n")
        env = clean_env(KV_HOST="headless", KV_TOUR=tour, KV_TOUR_OUTPUT=tmp)
        figures["startup.headless"] = first_frame(demo, tmp, env, "headless", stop=False)
    if only in "startup.x11":
        if not shutil.which("Xvfb"):
            fail("Xvfb is not installed (scripts/deps.sh test)")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24",
                                 "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        try:
            display = ":" + xvfb.stdout.readline().strip()
            env = clean_env(DISPLAY=display, KV_SCALE="1", HOME=tmp)
            figures["startup.x11"] = first_frame(demo, tmp, env, "x11", stop=True)
        finally:
            xvfb.terminate()
            xvfb.wait(10)
    return figures


# The processor features that decide which code paths run, and so the counts.
PATH_FEATURES = ("avx2", "avx512f", "avx512bw", "avx512vl", "erms", "fsrm")


def machine():
    """One word for what the counts depend on besides the code: the features
    above, the C library and valgrind."""
    flags = set()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("flags"):
                    flags = set(line.split(":", 1)[1].split())
                    break
    except OSError:
        pass
    libc = os.confstr("CS_GNU_LIBC_VERSION") or "libc?"
    valgrind = subprocess.run(["valgrind", "--version"], capture_output=True,
                              text=True).stdout.strip() or "valgrind?"
    cpu = "+".join(f for f in PATH_FEATURES if f in flags) or "none"
    return re.sub(r"\s+", "-", f"{cpu}/{libc}/{valgrind}")


def read_baseline():
    """The figures of each machine: {machine: {figure: count}}."""
    blocks, current = {}, None
    if os.path.exists(BASELINE):
        with open(BASELINE) as f:
            for line in f:
                words = line.split()
                if not words or line.startswith("#"):
                    continue
                if words[0] == "machine" and len(words) == 2:
                    current = blocks.setdefault(words[1], {})
                elif current is not None and len(words) == 2:
                    current[words[0]] = int(words[1])
                else:
                    fail(f"{os.path.relpath(BASELINE)}: cannot read the line {line.strip()!r}")
    return blocks


def write_baseline(blocks):
    with open(BASELINE, "w") as f:
        f.write("# Instructions per step of bench/guard.cpp's scenes, and of the demo's start\n"
                "# to its first frame, a block a machine (processor features, C library,\n"
                "# valgrind): bench/guard.py compares with these. Rewritten by\n"
                "# `bench/guard.py --update`; commit it saying why the figures moved.\n")
        for name in sorted(blocks):
            f.write(f"machine {name}\n")
            for figure in sorted(blocks[name]):
                f.write(f"{figure} {blocks[name][figure]}\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--update", action="store_true")
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    if not shutil.which("valgrind"):
        fail("valgrind is not installed (scripts/deps.sh test)")
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as tmp:
        figures = {k: v for k, v in scenes(args.build, tmp).items() if args.only in k}
        figures.update(startup(args.build, tmp, args.only))
    here = machine()
    blocks = read_baseline()
    if args.update:
        base = blocks.get(here, {}) if args.only else {}
        base.update(figures)
        blocks[here] = base
        write_baseline(blocks)
        print(f"guard: wrote {len(figures)} figures for {here} to {os.path.relpath(BASELINE)}")
        return 0
    base = blocks.get(here)
    if base is None:
        for name in sorted(figures):
            print(f"{name:<42} {figures[name]:>12}")
        print(f"guard: no baseline for this machine ({here}); its counts are not comparable "
              f"with those of {', '.join(sorted(blocks)) or 'none'}, so nothing is judged. "
              "Run bench/guard.py --update on it and commit the baseline to guard it.")
        return 0
    bad = 0
    print(f"{'figure':<42} {'baseline':>12} {'now':>12} {'change':>8}")
    for name in sorted(figures):
        now = figures[name]
        was = base.get(name)
        if was is None:
            verdict, change = "NO BASELINE", ""
            bad += 1
        else:
            delta = (now - was) / was if was else 0.0
            change = f"{delta:+.1%}"
            if delta > TOLERANCE:
                verdict = "SLOWER"
                bad += 1
            elif delta < -TOLERANCE:
                verdict = "faster (update the baseline)"
            else:
                verdict = "ok"
        print(f"{name:<42} {was if was is not None else '-':>12} {now:>12} {change:>8}  {verdict}")
    print(f"guard: {len(figures)} figures in {time.monotonic() - started:.0f} s, "
          f"tolerance {TOLERANCE:.0%}")
    if bad:
        print(f"guard: {bad} figure(s) grew beyond the tolerance or have no baseline. If that is "
              "meant, run bench/guard.py --update and commit the baseline saying why.")
        return 1
    print("guard: no figure grew")
    return 0


if __name__ == "__main__":
    sys.exit(main())
