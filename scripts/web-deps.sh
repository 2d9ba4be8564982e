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

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  run=(sudo)
else
  echo "error: these Debian packages are missing and cannot be installed without root or sudo:" >&2
  echo "  ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${run[@]}" apt-get update || true
  "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
fi
