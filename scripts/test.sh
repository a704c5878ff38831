#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

cmake --preset release -DGARDEN_WERROR=$werror >/dev/null
cmake --build --preset release -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# Valgrind's memcheck once over the unit tests of the GL state, the capture
# and the window code (it also sees uninitialised reads, which the
# sanitizers below do not). The tests that build the whole garden, start
# SDL or load Mesa are left to the sanitizer pass: under memcheck they would
# take hours.
if command -v valgrind >/dev/null; then
  # The demo itself, a few frames on the headless backend: it starts once
  # (no restart), so memcheck sees the program and prints its heap summary.
  (cd build/run && GARDEN_PLATFORM=headless GARDEN_HEADLESS_FRAMES=3 valgrind -q --error-exitcode=1 ../app/garden)
  for t in render window; do
    if [ -x "build/tests/test_$t" ]; then
      (cd build && valgrind -q --error-exitcode=1 "tests/test_$t" --gtest_brief=1)
    fi
  done
fi

# The sanitizer pass runs every test again, the end-to-end runs of the
# real program in Xvfb (without and under a window manager) among them.
cmake --preset sanitize -DGARDEN_WERROR=$werror >/dev/null
cmake --build --preset sanitize -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
