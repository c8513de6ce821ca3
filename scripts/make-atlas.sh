#!/bin/sh
# Draws assets/tiles.png and assets/icon.png again with the atlas tool and recomputes
# assets/tiles.bin (a search of a few minutes). Installs the tool's own needs (FreeType and the
# two fonts) where they are missing; building and playing the game do not need them.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
packages="libfreetype-dev fonts-dejavu-core fonts-symbola"
missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    echo "Installing:$missing"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
fi
cmake -S . -B build-atlas -DCMAKE_BUILD_TYPE=Release -DVARNOK_TESTS=OFF -DVARNOK_BENCH=OFF >/dev/null
cmake --build build-atlas -j "$(nproc)" --target varnok-atlas
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" build-atlas/varnok-atlas --out assets "$@"
