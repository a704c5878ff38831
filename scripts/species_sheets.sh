#!/bin/bash
# Remakes the species pictures of the docs from the built tools: the contact
# sheet of the library and the eight kinds (docs/species.png), one sheet per
# kind showing what its main parameters do (docs/species/<kind>.png), and
# the tables of docs/SPECIES.md (scripts/species_doc_tables.py).
#
#   scripts/species_sheets.sh [build folder]     (default: build)
#
# Needs ImageMagick's montage and python3. The sheets are written with a
# palette of 256 colours, which keeps them small.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
snapshot=$build/tools/garden_snapshot
report=$build/tools/garden_report
for tool in "$snapshot" "$report"; do
  [[ -x $tool ]] || { echo "species_sheets.sh: $tool is not built" >&2; exit 1; }
done
command -v montage >/dev/null || { echo "species_sheets.sh: ImageMagick's montage is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/species"
"$report" --parameters >"$work/parameters.json"

# One plant, named p, of `kind` (a kind or a species the garden defines or
# includes), seed 1, framed alone: garden FILE KIND SIZE PICTURE [SPECIES JSON] [INCLUDE].
# The snapshot is taken at twice the size and cut to what is drawn, so the
# plant fills its cell whatever its shape.
picture() {
  local file=$1 kind=$2 size=$3 out=$4 species=${5:-} include=${6:-}
  {
    printf '{"format": "garden", "version": 4, "ground": {"size": 0}'
    [[ -n $include ]] && printf ', "include": ["%s"]' "$include"
    [[ -n $species ]] && printf ', "species": %s' "$species"
    printf ', "plants": [{"kind": "%s", "name": "p", "seed": 1}]}\n' "$kind"
  } >"$file"
  local width=${size%x*} height=${size#*x}
  "$snapshot" --quiet --garden "$file" --plant p --fit --size "$((2 * width))x$((2 * height))" "$out"
  convert "$out" -trim +repage -resize "$((width - 12))x$((height - 12))" -gravity center -background black \
    -extent "$size" "$out"
}

# The contact sheet: every library species, then the kinds they start from.
kinds=(fig bush palm pine dracaena mangrove grass cane)
cells=()
for file in "$root"/species/*.species; do
  name=$(basename "$file" .species)
  picture "$work/$name.garden" "$name" 300x260 "$work/$name.png" "" "$file"
  cells+=(-label "$name" "$work/$name.png")
done
for kind in "${kinds[@]}"; do
  picture "$work/kind-$kind.garden" "$kind" 300x260 "$work/kind-$kind.png"
  cells+=(-label "$kind (kind)" "$work/kind-$kind.png")
done
montage "${cells[@]}" -tile 6x -geometry +3+3 -pointsize 15 -background white "$work/sheet.png"
convert "$work/sheet.png" -strip -colors 256 "PNG8:$root/docs/species.png"

# The worked example of SPECIES.md: the silver birch and an upright birch
# derived from it, side by side.
cat >"$work/upright-birch.species" <<EOF
{"format": "species", "version": 1, "include": ["$root/species/silver-birch.species"],
 "species": {"upright-birch": {"kind": "silver-birch", "description": "a silver birch with upright branches",
  "branches": {"tilt": 8, "tilt_spread": 6}, "leaves": {"size": 1.2}}}}
EOF
picture "$work/example-birch.garden" silver-birch 300x260 "$work/example-birch.png" "" \
  "$root/species/silver-birch.species"
picture "$work/example-upright.garden" upright-birch 300x260 "$work/example-upright.png" "" \
  "$work/upright-birch.species"
montage -label silver-birch "$work/example-birch.png" -label upright-birch "$work/example-upright.png" \
  -tile 2x -geometry +3+3 -pointsize 15 -background white "$work/example.png"
convert "$work/example.png" -strip -colors 256 "PNG8:$root/docs/species/example.png"

# The default of a kind's parameter, as garden_report prints it.
default_of() {
  python3 - "$work/parameters.json" "$1" "$2" <<'EOF'
import json, sys
kinds = json.load(open(sys.argv[1]))["kinds"]
kind = next(k for k in kinds if k["name"] == sys.argv[2])
print(next(p["default"] for p in kind["parameters"] if p["path"] == sys.argv[3]))
EOF
}

# Each kind's main parameters: a row per parameter, low / default / high.
declare -A rows
rows[fig]="trunk.height 0.3 3|branches.count 2 5|branches.tilt 5 75|branches.ratio 0.5 0.9|systems.count 1 4|leaves.size 0.4 2.2|leaves.droop -60 80"
rows[bush]="branches.count 2 5|branches.tilt 5 75|branches.ratio 0.5 0.9|branches.length 0.4 2|crown.pairs 1 8|leaves.size 0.4 2|leaves.droop -60 80"
rows[palm]="stem.length 0.4 2|stem.ratio 0.5 1|stem.bend 0 40|trunk.radius 0.02 0.2|leaves.rings 0 10|leaves.size 0.4 2|leaves.droop -60 60"
rows[pine]="trunk.height 0.3 3|branches.tilt 5 85|branches.ratio 0.5 0.9|systems.count 1 4|systems.shrink 0 0.3|leaves.size 0.4 2.2|leaves.droop -60 80"
rows[dracaena]="trunk.height 0.3 3|branches.count 1 5|branches.tilt 5 75|stem.length 0.2 1.5|stem.bend 0 40|leaves.size 0.4 2.2|leaves.droop -60 60"
rows[mangrove]="trunk.height 0.5 4|branches.tilt 5 75|roots.count 2 6|roots.angle -30 60|roots.spread 0.4 2.5|leaves.size 0.4 2.2"
rows[grass]="tufts.height 0.4 3|tufts.width 0.3 3|patch.spread 0.6 6|patch.depth 2 6|patch.fewest 1 6|patch.more 1 4"
rows[cane]="stem.length 0.4 2|stem.ratio 0.6 1|stem.shortening 0.7 1.15|stem.bend 0 40|leaves.size 0.4 2.5|leaves.droop -60 80"

for kind in "${kinds[@]}"; do
  cells=()
  IFS='|' read -ra params <<<"${rows[$kind]}"
  for row in "${params[@]}"; do
    read -r path low high <<<"$row"
    group=${path%%.*} name=${path#*.}
    standard=$(default_of "$kind" "$path")
    for value in "$low" "$standard" "$high"; do
      cell=$work/$kind-$path-$value
      picture "$cell.garden" s 240x200 "$cell.png" "{\"s\": {\"kind\": \"$kind\", \"$group\": {\"$name\": $value}}}"
      cells+=(-label "$path = $value" "$cell.png")
    done
  done
  montage "${cells[@]}" -tile 3x -geometry +2+2 -pointsize 14 -background white "$work/$kind.png"
  convert "$work/$kind.png" -strip -colors 256 "PNG8:$root/docs/species/$kind.png"
done

python3 "$root/scripts/species_doc_tables.py" "$work/parameters.json" "$root/docs/SPECIES.md" "$root/species"
echo "species_sheets.sh: wrote docs/species.png, docs/species/*.png and the tables of docs/SPECIES.md"
