#!/bin/sh
# Sets up, builds and starts Varnok: the window when a display is available, the terminal
# otherwise. Arguments are passed to the game (try --help).
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVARNOK_TESTS=OFF -DVARNOK_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target varnok-sdl varnok-term
# There is no title menu yet: without arguments a new game starts at once.
if [ "$#" -eq 0 ]; then
    set -- -n
fi
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec build/varnok-sdl "$@"
else
    exec build/varnok-term "$@"
fi
