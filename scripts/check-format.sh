#!/usr/bin/env bash
# Checks that the project's C and C++ sources are formatted as .clang-format
# says; names each file that is not. The check pins clang-format 14 (the one
# the tree is formatted with) when it is there.
# Usage: scripts/check-format.sh [FILES...]   (default: every source in the tree)
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$fmt" ]; then
  echo "check-format: clang-format is not installed (Debian: clang-format-14)" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o \
                         -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print |
                       sed 's|^\./||' | sort)
else
  files=("$@")
fi
bad=()
for f in "${files[@]}"; do
  "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  for f in "${bad[@]}"; do echo "$f: not formatted; run: $fmt -i $f" >&2; done
  echo "check-format: ${#bad[@]} of ${#files[@]} file(s) not formatted" >&2
  exit 1
fi
