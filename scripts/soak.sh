#!/bin/sh
# The long run of the autopilot: builds the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then lets the autopilot play each seed for a number of turns (or
# until the player dies) in a process of its own, replays the recording and reports every seed
# that crashed, hung or replayed out of sync.
#
#   scripts/soak.sh [first-seed] [last-seed] [turns]      (default: seeds 1 to 20, 2000 turns)
#
# SOAK_TIMEOUT (seconds a seed may take, default 900) marks a seed as hung; SOAK_JOBS (default 3)
# seeds run side by side; SOAK_BUILD names the build directory (default build-test).
set -u
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-20}
turns=${3:-2000}
timeout_seconds=${SOAK_TIMEOUT:-900}
jobs=${SOAK_JOBS:-3}
build=${SOAK_BUILD:-build-test}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOK_SANITIZE=ON -DVARNOK_WERROR=ON \
    >/dev/null || exit 1
cmake --build "$build" -j 3 --target varnok_tests >/dev/null || exit 1

logs=$(mktemp -d)
echo "Soaking seeds $first to $last for $turns turns each; logs in $logs"

# One seed: its verdict on one line in $logs/<seed>.verdict, its whole output in <seed>.log.
soak_seed() {
    seed=$1
    VARNOK_SOAK_SEEDS=$seed VARNOK_SOAK_TURNS=$turns \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        timeout "$timeout_seconds" "$build/varnok_tests" \
        --gtest_filter='AutopilotSoak.*' >"$logs/$seed.log" 2>&1
    status=$?
    summary=$(grep '^soak seed' "$logs/$seed.log" | tail -1)
    if [ "$status" -eq 0 ]; then
        verdict="ok"
    elif [ "$status" -eq 124 ]; then
        verdict="HUNG (no end within $timeout_seconds s)"
    elif grep -q 'OUT OF SYNC' "$logs/$seed.log"; then
        verdict="OUT OF SYNC"
    elif grep -q 'HUNG\|STUCK' "$logs/$seed.log"; then
        verdict="HUNG"
    elif grep -q 'Failure' "$logs/$seed.log"; then
        verdict="FAILED"
    else
        verdict="CRASHED (status $status)"
    fi
    echo "seed $seed: $verdict${summary:+ -- $summary}" >"$logs/$seed.verdict"
}

seed=$first
while [ "$seed" -le "$last" ]; do
    running=0
    while [ "$running" -lt "$jobs" ] && [ "$seed" -le "$last" ]; do
        soak_seed "$seed" &
        seed=$((seed + 1))
        running=$((running + 1))
    done
    wait
done

bad=0
seed=$first
while [ "$seed" -le "$last" ]; do
    cat "$logs/$seed.verdict"
    grep -q ': ok' "$logs/$seed.verdict" || bad=$((bad + 1))
    seed=$((seed + 1))
done
if [ "$bad" -eq 0 ]; then
    echo "All $((last - first + 1)) seeds played and replayed in step."
    exit 0
fi
echo "$bad seed(s) failed; see the logs in $logs"
exit 1
