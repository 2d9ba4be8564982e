#!/usr/bin/env bash
# Runs every test program of a build tree once, its tests in a shuffled order,
# to catch a test that passes only after (or before) another: ctest runs each
# test in a process of its own and never sees it. One seed for all programs,
# printed first; KV_TEST_SEED=N repeats a run.
#
#   scripts/run-shuffled.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1/tests" ]; then
  echo "usage: $0 BUILD_DIR   (a configured and built tree with tests/)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seed=${KV_TEST_SEED:-$(((RANDOM << 15 | RANDOM) % 99999 + 1))}
case $seed in
  '' | *[!0-9]*)
    echo "KV_TEST_SEED must be a number from 1 to 99999" >&2
    exit 2
    ;;
esac
echo "run-shuffled: seed $seed (KV_TEST_SEED=$seed $0 $1 repeats it)"

mapfile -t programs < <(find "$build/tests" -type f -name 'test_*' -perm -u+x | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "run-shuffled: no test programs under $build/tests" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export KV_TEST_OUTPUT_DIR="$build/test-output"

# Side by side, each from its own directory as ctest runs it.
declare -A pids
for p in "${programs[@]}"; do
  name=$(basename "$p")
  (cd "$(dirname "$p")" && exec "$p" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
    >"$logs/$name.log" 2>&1 &
  pids[$p]=$!
done

failed=0
for p in "${programs[@]}"; do
  if wait "${pids[$p]}"; then
    echo "run-shuffled: ok      $(basename "$p")"
  else
    failed=1
    echo "run-shuffled: FAILED  $p with seed $seed"
    tail -n 40 "$logs/$(basename "$p").log" | sed 's/^/    /'
    echo "    again: $p --gtest_shuffle --gtest_random_seed=$seed"
  fi
done
exit $failed
