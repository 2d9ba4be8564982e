#!/usr/bin/env python3
"""Times of two builds' benchmarks side by side: the medians of interleaved
rounds, each round running the "before" and then the "after" program, so a
busy machine weighs on both alike.

Usage: bench/compare.py BEFORE_BUILD AFTER_BUILD [ROUNDS] [PROGRAM=FILTER ...]
  BEFORE_BUILD, AFTER_BUILD  build trees (e.g. /tmp/before/build/default)
  ROUNDS                     default 7
  PROGRAM=FILTER             benchmark program and --benchmark_filter regex;
                             default the calendar's and the sibling scenes

  e.g. git worktree add --detach /tmp/before HEAD~3 && build it there, then
       bench/compare.py /tmp/before/build/default build/default 7
"""
import json
import os
import statistics
import subprocess
import sys

DEFAULT = {
    "bench_calendar": "BM_FullPaint$|ChangedPicture|PlainCopy|Memcpy|BM_SelectionChange|KeyPress",
    "bench_calendar_scale": "FullSize|BM_SelectionChange/(1|1000)/|BM_CreatePaintDestroy/(1|1000)$",
}


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    builds = {"before": args[0], "after": args[1]}
    rest = args[2:]
    rounds = int(rest.pop(0)) if rest and rest[0].isdigit() else 7
    progs = dict(a.split("=", 1) for a in rest) if rest else DEFAULT
    for name, d in builds.items():
        for p in progs:
            if not os.access(os.path.join(d, "bench", p), os.X_OK):
                print(f"error: {d}/bench/{p} is not built ({name})", file=sys.stderr)
                return 2
    times = {}
    for _ in range(rounds):
        for prog, filt in progs.items():
            for name, d in builds.items():
                out = subprocess.run([os.path.join(d, "bench", prog), f"--benchmark_filter={filt}",
                                      "--benchmark_min_time=0.1", "--benchmark_format=json"],
                                     capture_output=True, text=True, check=True).stdout
                for b in json.loads(out)["benchmarks"]:
                    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
                    times.setdefault(b["name"], {}).setdefault(name, []).append(b["real_time"] * scale)
    print(f"{'benchmark':<46} {'before ns':>11} {'after ns':>11}  medians of {rounds} interleaved rounds")
    for bench, t in times.items():
        cells = [f"{statistics.median(t[n]):>11.0f}" if n in t else f"{'-':>11}" for n in builds]
        print(f"{bench:<46} {cells[0]} {cells[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
