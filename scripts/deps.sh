#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when
# any of them is missing. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libgl1 libgl1-mesa-dri libglu1-mesa libegl1 libegl-mesa0
  googletest libgtest-dev libpng-dev zlib1g-dev libmeshoptimizer-dev libwebp-dev
  libimgui-dev libgl-dev
  nlohmann-json3-dev libcli11-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick xfonts-base twm openbox
  valgrind python3-jsonschema
  strace dpkg-dev lintian desktop-file-utils file
  chromium
  blender python3-numpy
  python3-dev pybind11-dev python3-pybind11 python3-pytest
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js and npm (the web viewer's build, the glTF validator and the
# browser tests' driver): the machine's own when it has them, Debian's
# otherwise. Chromium is Debian's: the browser tests never download one.
if ! command -v npm >/dev/null; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
