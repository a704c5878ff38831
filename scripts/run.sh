#!/usr/bin/env bash
# Builds the demo and runs it from its run folder (where its textures are).
# `run.sh studio [options]` builds and runs the garden studio instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
# The GL driver fills ~150 MB of fresh memory on its first frames; glibc
# backs its heap with huge pages when asked, which shortens start-up where
# the kernel gives them only on request. A value already set stands.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
if [ "${1:-}" = "studio" ]; then
  shift
  cmake --build --preset release -j"$(nproc)" --target garden_studio garden_texture_files
  cd build/run
  exec ../studio/garden_studio "$@"
fi
cmake --build --preset release -j"$(nproc)" --target garden garden_texture_files
cd build/run
exec ../app/garden
