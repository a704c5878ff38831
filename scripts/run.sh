#!/usr/bin/env bash
# Builds the demo and runs it from its run folder (where its textures are).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target garden garden_texture_files
# The GL driver fills ~150 MB of fresh memory on its first frames; glibc
# backs its heap with huge pages when asked, which shortens start-up where
# the kernel gives them only on request. A value already set stands.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
cd build/run
exec ../app/garden
