#!/usr/bin/env bash
# Builds the fuzz targets (BMP and TGA decoding, reading species pictures,
# window shapes from bitmap files, reading .garden text) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz
# preset) and runs each for the given number of seconds (default 60).
# New inputs go to build-fuzz/corpus/; the committed seeds in fuzz/corpus/ are
# only read. Crashes are written to the current folder as crash-* files.
#
#   scripts/fuzz.sh [seconds] [bmp|tga|png|region|garden ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(bmp tga png region garden); fi

if ! command -v clang++ >/dev/null; then
  echo "clang++ is needed (Debian: clang libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${targets[@]/%/_fuzz}"
# Recording every allocation's stack costs a third of the run; a crash is
# replayed without this setting to see where its memory came from.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  # Window shapes: small files reach every format; large ones only scan longer.
  max_len=65536
  if [ "$t" = region ]; then max_len=4096; fi
  echo "== fuzzing $t for ${seconds}s"
  "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$max_len" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t"
done
