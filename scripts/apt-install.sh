#!/usr/bin/env bash
# Installs the given Debian packages that are not installed yet: as root, or
# through sudo; when neither is possible it stops and names them.
# Usage: scripts/apt-install.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
# Said only now that it can be done.
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine's package lists are empty (or older than a package): the
# lists first, so apt-get does not fail on each package before the retry.
for p in "${missing[@]}"; do
  if ! apt-cache show --no-all-versions "$p" >/dev/null 2>&1; then
    echo "Refreshing the package lists (apt-get update)"
    "${run[@]}" apt-get update -qq || true
    break
  fi
done
if ! "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${run[@]}" apt-get update || true
  "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "error: apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
fi
