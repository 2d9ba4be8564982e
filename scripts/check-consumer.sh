#!/usr/bin/env bash
# Installs a built tree into a scratch prefix, then builds and runs the
# consumer project (tests/consumer) against that prefix from a directory of
# its own, as another program would use the package.
# Usage: scripts/check-consumer.sh BUILD_DIR SCRATCH_DIR [CMAKE_ARGS...]
# (CMAKE_ARGS go to the consumer's configure, e.g. the sanitizer flags of a
# sanitized tree, whose libraries need them at link time.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
scratch="$2"
shift 2
rm -rf "$scratch/prefix" "$scratch/consumer"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
# The package holds no test seam: no testing header of a control, and no
# symbol of one in the libraries.
if find "$scratch/prefix/include" -path '*/calendar/testing.h' | grep -q .; then
  echo "the package installs calendar/testing.h" >&2
  exit 1
fi
if nm -C "$scratch/prefix"/lib*/libkv_*.a 2>/dev/null | grep -E ' [TDBR] .*(FailAllocations|g_failAllocations)'; then
  echo "the package's libraries hold a test hook" >&2
  exit 1
fi
cmake -S "$root/tests/consumer" -B "$scratch/consumer" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$scratch/prefix" "$@" >/dev/null
cmake --build "$scratch/consumer"
ctest --test-dir "$scratch/consumer" --output-on-failure
