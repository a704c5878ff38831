#!/usr/bin/env bash
# Runs the end-to-end tests of a build N times in a row (default 20) and
# stops at the first failure, to catch a fault that shows in one run of
# many. The tests run through ctest, with the environment the build gives
# them (the sanitizer build's ASAN_OPTIONS among it).
#
# Usage: tests/e2e/repeat.sh <build folder> [N] [ctest name pattern]
#   e.g. tests/e2e/repeat.sh build-asan 20
#        tests/e2e/repeat.sh build 50 '^garden_e2e_twm$'
# The pattern defaults to every end-to-end test ('^garden_e2e'). Each
# failed run's ctest output is kept in <build folder>/e2e-repeat-failure.log.
set -uo pipefail

build=${1:?usage: repeat.sh <build folder> [N] [ctest name pattern]}
count=${2:-20}
pattern=${3:-^garden_e2e}
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is no configured build folder"; exit 2; }
[ "$count" -ge 1 ] 2>/dev/null || { echo "N must be a positive number, not $count"; exit 2; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$SECONDS
for run in $(seq 1 "$count"); do
  run_start=$SECONDS
  # ctest runs no test at all for a pattern that matches none, and says so.
  if ! ctest --test-dir "$build" -R "$pattern" --output-on-failure --no-tests=error >"$log" 2>&1; then
    cp "$log" "$build/e2e-repeat-failure.log"
    tail -n 40 "$log"
    echo "run $run of $count failed after $((SECONDS - start)) s (output in $build/e2e-repeat-failure.log)"
    echo "$((run - 1)) passed, 1 failed"
    exit 1
  fi
  echo "run $run of $count: passed ($(grep -c 'Passed' "$log") tests, $((SECONDS - run_start)) s)"
done
echo "all $count runs passed in $((SECONDS - start)) s"
echo "$count passed, 0 failed"
