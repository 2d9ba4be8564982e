#!/usr/bin/env bash
# Checks scripts/packages.txt, the list scripts/deps.sh installs from, against
# the build: every package the CMake files look for is listed, those outside
# tests/, bench/ and fuzz/ as the demo's; the packages of the bitmap strikes
# the build bakes (tools/fontbake/strikes.cmake) as the demo's; and a demo tree (tests and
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

# The strike files the build reads, by the package that holds each folder.
while read -r dir; do
  probe=$(ls "/usr/share/fonts/X11/$dir"/helvR12.pcf.gz 2>/dev/null || true)
  owner=$([ -n "$probe" ] && dpkg -S "$probe" 2>/dev/null | cut -d: -f1 || true)
  if [ -z "$owner" ]; then
    echo "no installed package holds the $dir bitmap strikes the build bakes" >&2; fail=1
  elif ! awk -v p="$owner" '!/^#/ && $1 == "demo" && $2 == p { f = 1 } END { exit !f }' "$list"; then
    echo "$owner (the $dir strikes the build bakes) is not listed as the demo's" >&2; fail=1
  fi
done < <(grep -oE '[0-9]+dpi' "$root/tools/fontbake/strikes.cmake" | sort -u)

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
