#!/usr/bin/env bash
# Runs every fuzz target for a bounded time each.
set -euo pipefail
dir="$1"; secs="${2:-20}"
shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  echo "fuzzing $(basename "$f") for ${secs}s"
  corpus="$dir/corpus/$(basename "$f")"; mkdir -p "$corpus"
  "$f" -max_total_time="$secs" -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 3
done
