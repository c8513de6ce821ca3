#!/bin/sh
# Sets up, builds and starts Varnok: the window when a display is available, the terminal
# otherwise. Without arguments the game starts on its title screen; arguments are passed to the
# game (try --help).
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVARNOK_TESTS=OFF -DVARNOK_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target varnok-sdl varnok-term
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec build/varnok-sdl "$@"
else
    exec build/varnok-term "$@"
fi
