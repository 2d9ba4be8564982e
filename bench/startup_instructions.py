#!/usr/bin/env python3
"""Instructions the demo executes from its start to its first frame on the
headless screen, counted by valgrind's callgrind: a figure that does not
depend on the machine's load, unlike the times of bench/startup.py.

Usage: bench/startup_instructions.py [DEMO_BINARY] [TOP]
  DEMO_BINARY  default build/default/demo/demo
  TOP          also list the TOP functions by their own instructions (default 0)

The program runs a one-step tour (close the dialog); callgrind writes its
counts out when the loop first waits for input (the demo's TraceProbe, where
KV_DEMO_TRACE's "first frame" line comes from), and that first part is the
figure: the dynamic loader, static initialisation and the first frame.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

FIRST_FRAME = "*TraceProbe::WaitForInput*"


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else "build/default/demo/demo"
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    if not os.access(demo, os.X_OK):
        print(f"error: {demo} is not built", file=sys.stderr)
        return 2
    if not shutil.which("valgrind"):
        print("error: valgrind is not installed", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        tour = os.path.join(tmp, "close.tour")
        with open(tour, "w") as f:
            f.write("close\n")
        env = dict(os.environ, KV_HOST="headless", KV_TOUR=tour, KV_TOUR_OUTPUT=tmp,
                   TZ="PST8PDT")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        out = os.path.join(tmp, "callgrind.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", f"--dump-before={FIRST_FRAME}",
                              f"--callgrind-out-file={out}", os.path.abspath(demo)], env=env,
                             cwd=tmp, capture_output=True, text=True, timeout=600)
        parts = sorted(glob.glob(out + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]))
        if run.returncode != 0 or not parts:
            print(run.stderr, file=sys.stderr)
            print("error: the demo did not reach its first frame", file=sys.stderr)
            return 1
        first = parts[0]
        with open(first) as f:
            total = next(int(l.split()[1]) for l in f if l.startswith("totals:"))
        print(f"headless: start to first frame {total:>14,} instructions")
        if top > 0:
            text = subprocess.run(["callgrind_annotate", "--threshold=100", first],
                                  capture_output=True, text=True).stdout
            rows = [l for l in text.splitlines() if re.match(r"^\s*[\d,]+ \(", l)][1:]
            for l in rows[:top]:
                print("  " + l.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
