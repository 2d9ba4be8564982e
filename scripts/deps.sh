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

exec "$(dirname "$0")/apt-install.sh" "${pkgs[@]}"
