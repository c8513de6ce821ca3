// The two seeded random streams and 16.16 fixed-point arithmetic.
#pragma once

#include "Varnok.h"

// Random streams. Every draw uses the stream that tavrin.currentRandomStream selects.

uint32_t ranval(randomState *state);
void raninit(randomState *state, uint64_t seed);
// Seeds both streams with the same seed (0: from the clock) and returns the seed used.
uint64_t seedRandomGenerator(uint64_t seed);
// A uniform integer in 0..n-1 from the given stream; n must lie in 1..2^31.
uint32_t range(uint32_t n, int16_t stream);
int32_t rand_range(int32_t lowerBound, int32_t upperBound);
bool rand_percent(int16_t percent);
int16_t randClumpedRange(int16_t lowerBound, int16_t upperBound, int16_t clumps);
int16_t randClump(clumpedRange theRange);
uint64_t rand_64bits();
void shuffleList(int16_t *list, int16_t listLength);
void fillSequentialList(int16_t *list, int16_t listLength);

// The number of draws made from the gameplay stream; reset when a game starts or is loaded.
extern uint32_t randomNumbersGenerated;

// Saves the stream selection and selects the display stream; restores it when it goes out of
// scope. Display code uses it so that every way out restores the selection.
class displayStreamScope {
public:
    displayStreamScope();
    ~displayStreamScope();
    displayStreamScope(const displayStreamScope &) = delete;
    displayStreamScope &operator=(const displayStreamScope &) = delete;

private:
    int16_t savedStream;
};

// Fixed-point arithmetic.

int64_t fp_round(fixedPoint x);
fixedPoint fp_sqrt(fixedPoint x);
fixedPoint fp_pow(fixedPoint base, int32_t exponent);
