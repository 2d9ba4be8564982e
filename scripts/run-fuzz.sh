#!/usr/bin/env bash
# Runs every fuzz target for a bounded time each. A target's whole output
# goes to <dir>/fuzz-logs/<target>.log and what it finds to
# <dir>/fuzz-artifacts/; here one line a target ("fuzz: NAME: N runs in S s"),
# or, when one fails, the end of its log, and the script fails.
# Usage: scripts/run-fuzz.sh <fuzz build dir> [seconds]
set -euo pipefail
dir="$1"; secs="${2:-20}"
shopt -s nullglob
src="$(cd "$(dirname "$0")/.." && pwd)"
logs="$dir/fuzz-logs"; artifacts="$dir/fuzz-artifacts"
mkdir -p "$logs" "$artifacts"
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$dir/corpus/$name"; mkdir -p "$corpus"
  log="$logs/$name.log"
  # fuzz/NAME.dict, where there is one, gives the target the words of its input.
  dict=(); [ -f "$src/fuzz/${name#fuzz_}.dict" ] && dict=(-dict="$src/fuzz/${name#fuzz_}.dict")
  if ! "$f" -max_total_time="$secs" -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" \
       "${dict[@]}" "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz: $name failed (its log: $log)" >&2
    exit 1
  fi
  # libFuzzer ends with "Done N runs in S second(s)".
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -n 1)
  echo "fuzz: $name: ${runs:-ran, but its log holds no run count ($log)}"
done
