#!/usr/bin/env bash
# Exported files in Blender's own glTF importer (Debian's Blender): the
# plants with the most triangles of no area GL draws (the dracaena, the
# palm) keep every triangle and the file's normals at every corner, and
# their materials their images; a file of one level (--lods --lod-files)
# shows that level alone.
#
# Usage: blender_import.sh <garden_export> <run folder>
# Exit 77 (skipped) when Blender is not installed.
set -uo pipefail
export_tool=$(realpath "$1")
run_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
command -v blender >/dev/null || { echo "Blender is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"  # Blender writes its settings under HOME

# The triangles a file holds, from its index accessors.
file_triangles() {
  python3 - "$1" <<'PY'
import json, struct, sys
data = open(sys.argv[1], "rb").read()
gltf = json.loads(data[20:20 + struct.unpack("<I", data[12:16])[0]])
print(sum(gltf["accessors"][p["indices"]]["count"] // 3 for m in gltf["meshes"] for p in m["primitives"]))
PY
}

check() { # file: Blender shows it as the file says
  local triangles
  triangles=$(file_triangles "$1")
  timeout 600 blender -b --factory-startup --python-exit-code 1 --python "$here/blender_check.py" -- "$1" \
    "$triangles" >"$work/blender.txt" 2>&1 || { cat "$work/blender.txt"; echo "FAIL: $1 in Blender"; exit 1; }
  grep '^blender:' "$work/blender.txt"
}

for plant in Dracena Palma1; do
  "$export_tool" --textures "$run_dir" --plant "$plant" "$work/$plant.glb" || exit 1
  check "$work/$plant.glb"
done
# Level 0 alone in its file, level 2 in its own.
"$export_tool" --textures "$run_dir" --plant Palma1 --lods --lod-files "$work/levels.glb" || exit 1
check "$work/levels.glb"
check "$work/levels_LOD2.glb"
[ "$(file_triangles "$work/levels.glb")" = "$(file_triangles "$work/Palma1.glb")" ] ||
  { echo "FAIL: the level-0 file is not the plant at level 0"; exit 1; }
echo PASS
