#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a person would:
# the demo started through its launcher from another folder (headless, a
# few frames, every texture read), the export without --textures, the
# desktop entries; then builds the Debian package and checks its contents,
# its dependencies and what lintian says of it.
#
# Usage: install_test.sh <build folder> [node_modules folder]
# Exit 77 (skipped) when strace or dpkg-deb is missing.
set -uo pipefail

build=$(realpath "$1")
modules=${2:-$build/npm/node_modules}
for tool in strace dpkg-deb cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

# What lands where.
for f in bin/garden bin/imagebutton_demo bin/garden_report bin/garden_export bin/garden_snapshot \
    lib/garden/garden lib/garden/imagebutton_demo \
    share/applications/garden.desktop share/applications/garden-studio.desktop \
    share/icons/hicolor/64x64/apps/garden.png share/icons/hicolor/256x256/apps/garden.png \
    bin/garden_studio \
    share/doc/garden/copyright share/doc/garden/README share/doc/garden/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
textures=(gras.bmp corteccia01.bmp corteccia02.bmp corteccia00.bmp corteccia03.bmp FustoVerde00.bmp
  fico01.tga foglie00.tga palma01.tga pino.tga banano.tga erba01.tga erba00.tga erba02.tga graminacea00b.tga)
for t in "${textures[@]}"; do
  [ -f "$prefix/share/garden/$t" ] || fail "texture $t is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entries"
fi

# The demo through its launcher, from a folder without textures: it runs
# and ends with 0, and opens every texture file it needs.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
GARDEN_PLATFORM=headless GARDEN_HEADLESS_FRAMES=3 strace -f -e trace=openat -o "$work/open.log" \
  "$prefix/bin/garden" || fail "the installed demo exited with $?"
for t in "${textures[@]}"; do
  grep -E "\"$t\", O_RDONLY" "$work/open.log" | grep -qv ENOENT || fail "the demo did not read $t"
done

# The export finds the installed textures by itself; the installed demo
# document is the garden it grows by default, byte for byte.
"$prefix/bin/garden_export" "$work/garden.glb" || fail "the installed garden_export"
[ -s "$work/garden.glb" ] || fail "no garden.glb"
"$prefix/bin/garden_export" --garden "$prefix/share/garden/gardens/demo.garden" "$work/demo.glb" ||
  fail "garden_export --garden with the installed demo.garden"
cmp -s "$work/garden.glb" "$work/demo.glb" || fail "the installed demo.garden is not the built-in garden"
# The installed species garden finds the installed library and its pictures.
"$prefix/bin/garden_report" --garden "$prefix/share/garden/gardens/species.garden" >"$work/species.json" ||
  fail "garden_report --garden with the installed species.garden"
if command -v node >/dev/null && [ -d "$modules/gltf-validator" ]; then
  NODE_PATH="$modules" node "$(dirname "$0")/../export/validate_gltf.js" "$work/garden.glb" || fail "glTF validator"
fi

# The Python module from the prefix, by the python3 the build was made for:
# it finds the installed textures by itself.
python=${GARDEN_PYTHON:-/usr/bin/python3}
if ls "$prefix"/lib/python3*/dist-packages/garden.*.so >/dev/null 2>&1; then
  (cd "$work/elsewhere" && PYTHONPATH=$(echo "$prefix"/lib/python3*/dist-packages) "$python" -c "
import garden
assert garden.texture_folder() == '$prefix/share/garden', garden.texture_folder()
garden.export(garden.load('$prefix/share/garden/gardens/demo.garden'), 'py.glb')
") || fail "the installed Python module"
  cmp -s "$work/elsewhere/py.glb" "$work/demo.glb" || fail "the Python module's export differs from garden_export's"
  python_module=yes
fi

# The package: its files under /usr, its computed dependencies, lintian.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null || fail "cpack"
deb=$(ls "$work"/pkg/garden_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no .deb built"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/garden ./usr/lib/garden/garden ./usr/share/garden/gras.bmp \
    ./usr/share/garden/gardens/demo.garden ./usr/share/applications/garden.desktop ./usr/share/icons/hicolor/256x256/apps/garden.png \
    ./usr/share/doc/garden/copyright ./usr/share/doc/garden/changelog.gz; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
if [ -n "${python_module:-}" ]; then
  grep -q '^./usr/lib/python3/dist-packages/garden\.cpython-.*\.so$' "$work/files" || fail "the Python module is not in the package"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2 libpng libgl1 libglu1-mesa libc6; do
  case "$depends" in *"$d"*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done
if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian" 2>&1
  if grep -q '^E:' "$work/lintian"; then
    cat "$work/lintian"
    fail "lintian reports errors"
  fi
fi
echo "installed and packaged: $(basename "$deb"), $(wc -l <"$work/files") entries"
