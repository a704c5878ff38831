#!/usr/bin/env bash
# Peak memory of exporting one large plant (the fig at quality 64 and 7
# levels, 10.6 million triangles) to each format, beside the size of what
# it writes. Prints one line a format: "<file> <output MB> <peak MB> <peak /
# output>".
#
# Usage: export_memory.sh <garden_export binary> [work folder]
set -euo pipefail

tool=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
printf '%-22s %10s %10s %8s\n' file "output MB" "peak MB" ratio
for case in "fig.glb" "fig.gltf" "fig.obj" "fig-compact.glb --compress" "fig.html"; do
  set -- $case
  file=$1
  shift
  line=$("$tool" --plant Fico --quality 64 --levels 7 --quiet --stats "$@" "$work/$file")
  peak=$(sed -n 's/.*peak memory \([0-9.]*\) MB.*/\1/p' <<<"$line")
  # An OBJ's size counts its companions: the MTL file and the textures.
  bytes=$(find "$work" -maxdepth 1 -name "${file%.*}*" -printf '%s\n' | awk '{s += $1} END {print s}')
  awk -v f="$file" -v b="$bytes" -v p="$peak" 'BEGIN {printf "%-22s %10.1f %10.1f %8.2f\n", f, b / 1e6, p, p / (b / 1e6)}'
  rm -f "$work/${file%.*}"*
done
