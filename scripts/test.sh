#!/bin/sh
# Sets up, checks the formatting, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOK_SANITIZE=ON -DVARNOK_WERROR=ON >/dev/null
cmake --build build-test -j "$(nproc)"
cd build-test
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$(nproc)"
