#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Usage: scripts/deps.sh demo|test
set -euo pipefail
kind=${1:-build}

# The lists live in scripts/packages.txt; a test checks them against the build.
list="$(dirname "$0")/packages.txt"
case "$kind" in
  demo|build) want='$1 == "demo"' ;;
  test) want='$1 == "demo" || $1 == "test"' ;;
  *) echo "usage: scripts/deps.sh demo|test" >&2; exit 2 ;;
esac
mapfile -t pkgs < <(awk "!/^#/ && NF && ($want) { print \$2 }" "$list")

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
