#!/usr/bin/env bash
# Checks scripts/packages.txt, the list scripts/deps.sh installs from, against
# the build: every package the CMake files look for is listed, those outside
# tests/, bench/ and fuzz/ as the demo's; and a demo tree (tests and
# benchmarks off) configures without the test packages' finds and holds no
# test or benchmark target.
# Usage: scripts/check-packages.sh [scratch dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
list="$root/scripts/packages.txt"
scratch="${1:-$(mktemp -d)}"
fail=0

known() {  # known NAME KINDS...: the kind NAME is listed with, if one of KINDS
  awk -v n="$1" '!/^#/ && NF >= 3 && $3 == n { print $1 }' "$list"
}

while IFS=: read -r file line text; do
  rel="${file#"$root"/}"
  # find_package(NAME ...) names it first, pkg_check_modules(PREFIX ... NAME) last.
  read -ra words <<<"$(sed -E 's/.*\(([^)]*)\).*/\1/' <<<"$text")"
  if [[ "$text" == *pkg_check_modules* ]]; then pkg="${words[-1]}"; else pkg="${words[0]}"; fi
  [ "$pkg" = KvControls ] && continue  # the project's own package, as a consumer finds it
  kind=$(known "$pkg")
  case "$rel" in
    tests/*|bench/*|fuzz/*) allowed="demo test" ;;
    *) allowed="demo" ;;
  esac
  if [ -z "$kind" ]; then
    echo "$rel:$line: $pkg is looked for but not in scripts/packages.txt" >&2; fail=1
  elif [[ " $allowed " != *" $kind "* ]]; then
    echo "$rel:$line: $pkg is needed by the demo's build but listed as '$kind'" >&2; fail=1
  fi
done < <(grep -rnE --include=CMakeLists.txt --include='*.cmake' \
           '^\s*(find_package|pkg_check_modules)\(' "$root" --exclude-dir=build --exclude-dir=.git)

# The demo's tree, as `make demo` configures it.
cmake -S "$root" -B "$scratch/demo" -G Ninja -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
targets=$(ninja -C "$scratch/demo" -t targets all | cut -d: -f1)
if grep -qE '(^|/)(test_|bench_|fuzz_)[A-Za-z0-9_]*$' <<<"$targets"; then
  echo "the demo's tree builds test or benchmark targets:" >&2
  grep -E '(^|/)(test_|bench_|fuzz_)[A-Za-z0-9_]*$' <<<"$targets" | head >&2; fail=1
fi
if grep -qE '^(GTest|benchmark)_DIR:' "$scratch/demo/CMakeCache.txt"; then
  echo "the demo's tree looks for the test packages (GTest, benchmark)" >&2; fail=1
fi
[ "$fail" -eq 0 ] && echo "packages and the demo's targets agree with scripts/packages.txt"
exit "$fail"
