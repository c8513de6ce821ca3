// The two seeded random streams and 16.16 fixed-point arithmetic.
#include "Math.h"

#include <cassert>
#include <cstdint>
#include <ctime>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

uint32_t randomNumbersGenerated = 0;

static randomState randomStreamStates[2];

void raninit(randomState *state, uint64_t seed) {
    const uint32_t low = (uint32_t)seed;
    const uint32_t high = (uint32_t)(seed >> 32);
    state->a = 0xF1EA5EED;
    state->b = low;
    state->c = low ^ high;
    state->d = low;
    for (int i = 0; i < 20; i++) {
        ranval(state);
    }
}

uint64_t seedRandomGenerator(uint64_t seed) {
    if (seed == 0) {
        seed = (uint64_t)((int64_t)time(nullptr) - 1352700000);
    }
    raninit(&randomStreamStates[RNG_GAMEPLAY], seed);
    raninit(&randomStreamStates[RNG_DISPLAY], seed);
    return seed;
}

uint32_t range(uint32_t n, int16_t stream) {
    assert(n >= 1 && n <= 0x80000000u);
    if (n == 0) {
        return 0;
    }
    return drawBelow(&randomStreamStates[stream == RNG_DISPLAY ? RNG_DISPLAY : RNG_GAMEPLAY], n);
}

int32_t rand_range(int32_t lowerBound, int32_t upperBound) {
    if (upperBound <= lowerBound) {
        return lowerBound;
    }
    if (tavrin.currentRandomStream == RNG_GAMEPLAY) {
        randomNumbersGenerated++;
    }
    const uint32_t span = (uint32_t)((int64_t)upperBound - lowerBound + 1);
    return (int32_t)((int64_t)lowerBound + range(span, tavrin.currentRandomStream));
}

void skipDraws(const uint32_t *limits, int count) {
    if (tavrin.currentRandomStream == RNG_GAMEPLAY) {
        randomNumbersGenerated += (uint32_t)count;
    }
    skipDrawsOn(
        &randomStreamStates[tavrin.currentRandomStream == RNG_DISPLAY ? RNG_DISPLAY : RNG_GAMEPLAY],
        limits, count);
}

void skipDisplayDraws(const uint32_t *limits, int count) {
    skipDrawsOn(&randomStreamStates[RNG_DISPLAY], limits, count);
}

// rand_range(0, 99) < percent without dividing: a step's quotient by the divisor of 100 lies below
// the percent exactly when the step lies below the percent's multiple of the divisor, and the
// steps that range would reject are rejected here.
bool rand_percent(int16_t percent) {
    if (tavrin.currentRandomStream == RNG_GAMEPLAY) {
        randomNumbersGenerated++;
    }
    randomState *state =
        &randomStreamStates[tavrin.currentRandomStream == RNG_DISPLAY ? RNG_DISPLAY : RNG_GAMEPLAY];
    uint32_t step;
    do {
        step = ranval(state);
    } while (step >= acceptedStepLimit(100));
    return step < percentStepBound(percent);
}

int16_t randClumpedRange(int16_t lowerBound, int16_t upperBound, int16_t clumps) {
    if (upperBound <= lowerBound) {
        return lowerBound;
    }
    if (clumps <= 1) {
        return (int16_t)rand_range(lowerBound, upperBound);
    }
    const int span = upperBound - lowerBound;
    const int sides = span / clumps;
    const int remainder = span % clumps;
    int total = 0;
    for (int die = 0; die < remainder; die++) {
        total += rand_range(0, sides + 1);
    }
    for (int die = remainder; die < clumps; die++) {
        total += rand_range(0, sides);
    }
    return (int16_t)(lowerBound + total);
}

int16_t randClump(clumpedRange theRange) {
    return randClumpedRange(theRange.low, theRange.high, theRange.clumps);
}

// Two steps counted as one draw.
uint64_t rand_64bits() {
    if (tavrin.currentRandomStream == RNG_GAMEPLAY) {
        randomNumbersGenerated++;
    }
    randomState *state =
        &randomStreamStates[tavrin.currentRandomStream == RNG_DISPLAY ? RNG_DISPLAY : RNG_GAMEPLAY];
    const uint64_t first = ranval(state);
    const uint64_t second = ranval(state);
    return (first << 32) | second;
}

// The draws are those of rand_range(i, listLength - 1) for each i in turn, made on the held
// stream: a shuffle of the whole map's cells makes thousands of them.
// Each entry but the last swaps with a rand_range(i, listLength - 1) draw, taken here on a copy of
// the selected stream's state that goes back at the end.
void shuffleList(int16_t *list, int16_t listLength) {
    if (listLength < 2) {
        return;
    }
    const int stream = tavrin.currentRandomStream == RNG_DISPLAY ? RNG_DISPLAY : RNG_GAMEPLAY;
    if (tavrin.currentRandomStream == RNG_GAMEPLAY) {
        randomNumbersGenerated += (uint32_t)(listLength - 1);
    }
    randomState state = randomStreamStates[stream];
    // The entry and the span of the draws left: the entry swaps with the one the draw names
    // counting from it (with itself when the draw is 0).
    int16_t *entry = list;
    for (uint32_t span = (uint32_t)listLength; span > 1; span--, entry++) {
        const uint32_t j = drawBelow(&state, span);
        const int16_t swap = entry[0];
        entry[0] = entry[j];
        entry[j] = swap;
    }
    randomStreamStates[stream] = state;
}

void fillSequentialList(int16_t *list, int16_t listLength) {
    for (int i = 0; i < listLength; i++) {
        list[i] = (int16_t)i;
    }
}

randomState *gameplayStreamState() {
    return &randomStreamStates[RNG_GAMEPLAY];
}

randomState *displayStreamState() {
    return &randomStreamStates[RNG_DISPLAY];
}

// A result is the step's quotient below the percent, which is the step below the percent's
// multiple of the divisor: no division is needed. A column's steps are taken four a round, as
// skipDrawsOn takes them, and the few left one by one.
void percentBitColumnsOn(randomState *stream, int16_t percent, int count, uint32_t *columns,
                         int columnCount) {
    const uint32_t below = percentStepBound(percent);
    constexpr uint32_t limit = acceptedStepLimit(100);
#if defined(__SSE2__)
    // A round's four steps are judged as one vector, in lanes 0 to 3: moved down by 2^31, they
    // compare as signed numbers in the order they have unsigned, and each lane's answer is a bit.
    const __m128i offset = _mm_set1_epi32(INT32_MIN);
    const __m128i limitLanes = _mm_set1_epi32((int32_t)(limit ^ 0x80000000u));
    const __m128i belowLanes = _mm_set1_epi32((int32_t)(below ^ 0x80000000u));
    const auto lanesUnder = [](__m128i bound, __m128i steps) {
        return (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(bound, steps)));
    };
#endif
    randomState state = *stream;
    for (int x = 0; x < columnCount; x++) {
        uint32_t bits = 0;
        int k = 0; // the results made
        while (k + 4 <= count) {
            const uint32_t first = ranval(&state);
            const uint32_t second = ranval(&state);
            const uint32_t third = ranval(&state);
            const uint32_t fourth = ranval(&state);
#if defined(__SSE2__)
            const __m128i steps = _mm_xor_si128(
                _mm_setr_epi32((int32_t)first, (int32_t)second, (int32_t)third, (int32_t)fourth),
                offset);
            if (__builtin_expect(lanesUnder(limitLanes, steps) == 0xFu, 1)) {
                bits |= lanesUnder(belowLanes, steps) << k;
                k += 4;
                continue;
            }
#else
            if (__builtin_expect(first < limit && second < limit && third < limit && fourth < limit,
                                 1)) {
                bits |= ((uint32_t)(first < below) | (uint32_t)(second < below) << 1 |
                         (uint32_t)(third < below) << 2 | (uint32_t)(fourth < below) << 3)
                        << k;
                k += 4;
                continue;
            }
#endif
            // A step was rejected, so at most three results are made and k stays below count.
            const auto take = [&](uint32_t step) {
                if (step < limit) {
                    bits |= (uint32_t)(step < below) << k;
                    k++;
                }
            };
            take(first);
            take(second);
            take(third);
            take(fourth);
        }
        for (; k < count; k++) {
            uint32_t step;
            do {
                step = ranval(&state);
            } while (step >= limit);
            bits |= (uint32_t)(step < below) << k;
        }
        columns[x] = bits;
    }
    *stream = state;
}

void heldGameplayStream::percentBitColumns(int16_t percent, int count, uint32_t *columns,
                                           int columnCount) {
    if (!held) {
        for (int x = 0; x < columnCount; x++) {
            uint32_t bits = 0;
            for (int k = 0; k < count; k++) {
                bits |= (rand_percent(percent) ? 1u : 0u) << k;
            }
            columns[x] = bits;
        }
        return;
    }
    percentBitColumnsOn(&state, percent, count, columns, columnCount);
    draws += (uint32_t)count * (uint32_t)columnCount;
}

displayStreamScope::displayStreamScope() : savedStream(tavrin.currentRandomStream) {
    tavrin.currentRandomStream = RNG_DISPLAY;
}

displayStreamScope::~displayStreamScope() {
    tavrin.currentRandomStream = savedStream;
}

// ---------------------------------------------------------------------------------------------
// Fixed point

int64_t fp_round(fixedPoint x) {
    int64_t quotient = x / FIXED_ONE;
    const int64_t remainder = x % FIXED_ONE;
    if (remainder > 32767 || remainder < -32767) {
        quotient += (x >= 0) ? 1 : -1;
    }
    return quotient;
}

static int highestBitIndex(uint64_t value) {
    int index = -1;
    while (value) {
        value >>= 1;
        index++;
    }
    return index;
}

// Bisection between the powers of two around the root; the result of a failed exact match is
// the last midpoint tried.
static fixedPoint sqrtByBisection(fixedPoint x) {
    int m = highestBitIndex((uint64_t)x) - 15;
    if (m > 0) {
        m++;
    }
    const int e = m / 2;
    fixedPoint upper = (e >= 0) ? (FIXED_ONE << e) : (FIXED_ONE >> -e);
    fixedPoint lower = upper / 2;
    if (lower + 1 == upper) {
        return 0;
    }
    fixedPoint mid = (lower + upper) / 2;
    fixedPoint square = mid * mid / FIXED_ONE;
    if (square == x) {
        return mid;
    }
    for (;;) {
        if (square > x) {
            upper = mid;
        } else {
            lower = mid;
        }
        if (lower + 1 == upper) {
            return mid;
        }
        mid = (lower + upper) / 2;
        square = mid * mid / FIXED_ONE;
        if (square == x) {
            return mid;
        }
    }
}

static const fixedPoint *smallIntegerRoots() {
    static fixedPoint table[128];
    static bool filled = false;
    if (!filled) {
        for (int k = 0; k < 128; k++) {
            table[k] = sqrtByBisection((fixedPoint)k * FIXED_ONE);
        }
        table[0] = 0;
        table[1] = FIXED_ONE;
        filled = true;
    }
    return table;
}

fixedPoint fp_sqrt(fixedPoint x) {
    const bool negative = x < 0;
    const fixedPoint magnitude = negative ? -x : x;
    fixedPoint root;
    if (magnitude % FIXED_ONE == 0 && magnitude < 128 * FIXED_ONE) {
        root = smallIntegerRoots()[magnitude / FIXED_ONE];
    } else {
        root = sqrtByBisection(magnitude);
    }
    return negative ? -root : root;
}

// Carries 16 extra fraction bits between the multiplications and rounds once at the end.
fixedPoint fp_pow(fixedPoint base, int32_t exponent) {
    if (base == 0) {
        return 0;
    }
    int64_t count;
    if (exponent < 0) {
        base = ((int64_t)1 << 32) / base;
        count = -(int64_t)exponent;
    } else if (exponent == 0) {
        return FIXED_ONE;
    } else {
        count = exponent;
    }
    int64_t accumulator = FIXED_ONE;
    int64_t fraction = 0;
    for (int64_t i = 0; i < count; i++) {
        const int64_t t = accumulator * base + (fraction * base) / FIXED_ONE;
        fraction = t % FIXED_ONE;
        accumulator = t / FIXED_ONE;
    }
    if (fraction > 32767 || fraction < -32767) {
        accumulator += (fraction >= 0) ? 1 : -1;
    }
    return accumulator;
}
