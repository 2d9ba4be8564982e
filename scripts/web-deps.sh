#!/usr/bin/env bash
# Installs the Debian packages the web build needs, when any is missing:
# the demo's own (the font generator runs natively over FreeType and the
# strike files), emscripten, and for the browser test chromium with a
# DevTools client.
# Usage: scripts/web-deps.sh build|test
set -euo pipefail
kind=${1:-build}
here=$(dirname "$0")
"$here/deps.sh" demo

pkgs=(emscripten)
case "$kind" in
  build) ;;
  test) pkgs+=(chromium python3-websocket googletest) ;;
  *) echo "usage: scripts/web-deps.sh build|test" >&2; exit 2 ;;
esac

exec "$(dirname "$0")/apt-install.sh" "${pkgs[@]}"
