#!/usr/bin/env bash
# Runs the demo program of a build tree: in a real window when a display is
# there (the SDL2 host), else on the headless screen with its built-in tour,
# whose screenshots go to <build>/tour unless KV_TOUR_OUTPUT says otherwise.
# Usage: scripts/run-demo.sh <build dir>
set -euo pipefail
build="${1:-build/demo}"
bin="$build/demo/demo"
if [ ! -x "$bin" ]; then
  echo "The demo is not built: $bin is missing (run 'make demo' or build the 'demo' target)." >&2
  exit 1
fi
# Also with a display: if it cannot be opened the program runs its tour, and
# the screenshots must not land where the command was started.
export KV_TOUR_OUTPUT="${KV_TOUR_OUTPUT:-$build/tour}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${KV_HOST:-}" = headless ]; then
  echo "No display: running the demo's tour on the headless screen."
fi
exec "$bin"
