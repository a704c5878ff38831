#!/usr/bin/env bash
# Builds the benchmarks and the demo, then measures the garden: build
# through the GL capture and on Mesa, the display-list frame against the same
# triangles in static vertex buffers, start-up, frame rate and peak memory of
# the demo. Prints a table and writes build/bench/bench.json.
# Extra arguments go to garden_bench (--runs N, --frames N, --out FILE).
# `bench.sh studio [--runs N] [--frames N]` measures the studio instead
# (studio_bench: a change to the screen, the panel's cost, its frame
# against the demo's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
if [ "${1:-}" = "studio" ]; then
  shift
  cmake --build --preset release -j"$(nproc)" --target studio_bench garden_texture_files
  cd build/run
  exec ../bench/studio_bench "$@"
fi
cmake --build --preset release -j"$(nproc)" --target garden garden_bench garden_texture_files
# The demo's start-up is measured as scripts/run.sh starts it (the tunable
# above).
cd build/run
exec ../bench/garden_bench --out ../bench/bench.json "$@"
