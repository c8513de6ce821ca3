#!/bin/sh
# Installs what building and testing Varnok needs on a Debian machine, where it is missing.
set -e
packages="g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libncurses-dev libgtest-dev
libbenchmark-dev clang-format tmux xvfb xauth"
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
