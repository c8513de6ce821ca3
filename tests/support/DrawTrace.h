// What a call drew from the gameplay stream: how many numbers, and the number after them.
#pragma once

#include <cstdint>

#include "Math.h"

// Two runs from the same seed that agree on both drew the same numbers in the same order.
struct drawTrace {
    uint32_t draws = 0;
    int32_t next = 0;
    bool operator==(const drawTrace &) const = default;
};

template <typename work>
drawTrace traceDraws(uint64_t seed, work run) {
    seedRandomGenerator(seed);
    const uint32_t before = randomNumbersGenerated;
    run();
    drawTrace trace;
    trace.draws = randomNumbersGenerated - before;
    trace.next = rand_range(0, 1 << 30);
    return trace;
}

// How many draws the display stream has made since both streams were seeded with the seed, up to
// 64 (-1 beyond). Seeds both streams again.
inline int displayDrawsSinceSeeding(uint64_t seed) {
    const uint32_t next = range(0x7FFFFFFF, RNG_DISPLAY);
    seedRandomGenerator(seed);
    for (int n = 0; n < 64; n++) {
        if (range(0x7FFFFFFF, RNG_DISPLAY) == next) {
            return n;
        }
    }
    return -1;
}

// A seed whose first gameplay draws make the test true; both streams are left freshly seeded
// with it.
template <typename condition>
uint64_t seedWhere(condition test) {
    for (uint64_t seed = 1;; seed++) {
        seedRandomGenerator(seed);
        if (test()) {
            seedRandomGenerator(seed);
            return seed;
        }
    }
}
