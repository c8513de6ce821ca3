// The two seeded random streams and 16.16 fixed-point arithmetic.
#pragma once

#include "Varnok.h"

// Random streams. Every draw uses the stream that tavrin.currentRandomStream selects.

// One step of the small noncryptographic generator; the output is the new d.
inline uint32_t ranval(randomState *state) {
    const uint32_t e = state->a - ((state->b << 27) | (state->b >> 5));
    state->a = state->b ^ ((state->c << 17) | (state->c >> 15));
    state->b = state->c + state->d;
    state->c = state->d + e;
    state->d = e + state->a;
    return state->d;
}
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

// The step below which a draw of range(0, span - 1) is accepted: a step's quotient by the span's
// divisor, 0xFFFFFFFF / span, reaches the span exactly when the step reaches this multiple of it.
constexpr uint32_t acceptedStepLimit(uint32_t span) {
    return (0xFFFFFFFFu / span) * span;
}

// The step below which an accepted draw of range(0, 99) lies below the percent (clamped to
// 0..100): its quotient by the divisor of 100 is below the percent exactly then.
constexpr uint32_t percentStepBound(int16_t percent) {
    const uint32_t clamped = (uint32_t)(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
    return clamped * (0xFFFFFFFFu / 100);
}

// The quotient of an accepted step by the divisor of a span, 0xFFFFFFFF / span, with a multiply
// instead of a division for spans up to 2^15: the step times the span over 2^32 lies below the
// quotient by less than span * (span + 1) / (0xFFFFFFFF - span), below a third, so the quotient
// is that estimate or the next number, the next when its multiple of the divisor is reached.
constexpr uint32_t QUOTIENT_ESTIMATE_SPAN_LIMIT = 1u << 15;
inline uint32_t stepQuotient(uint32_t step, uint32_t span, uint32_t divisor) {
    if (span > QUOTIENT_ESTIMATE_SPAN_LIMIT) {
        return step / divisor;
    }
    const uint32_t estimate = (uint32_t)(((uint64_t)step * span) >> 32);
    return estimate + ((uint64_t)step >= (uint64_t)(estimate + 1) * divisor ? 1u : 0u);
}

// A uniform value in 0..n-1 from a stream's state (n in 1..2^31). Rejection sampling keeps it
// exactly uniform; every rejected step is consumed. A step's quotient by the divisor reaches n
// exactly when the step reaches n times the divisor, so the steps are judged by that product and
// only the accepted one is divided.
inline uint32_t drawBelow(randomState *state, uint32_t n) {
    const uint32_t divisor = 0xFFFFFFFFu / n;
    const uint32_t limit = divisor * n;
    uint32_t step;
    do {
        step = ranval(state);
    } while (step >= limit);
    return stepQuotient(step, n, divisor);
}

// The divisor of each span below SMALL_SPAN_END, 0xFFFFFFFF / span, and the step below which its
// draws are accepted: what a draw of a small span needs, without a division.
constexpr uint32_t SMALL_SPAN_END = 16;
struct spanSteps {
    uint32_t divisor;
    uint32_t limit;
};
struct smallSpanTable {
    spanSteps spans[SMALL_SPAN_END] = {};
    constexpr smallSpanTable() {
        for (uint32_t span = 1; span < SMALL_SPAN_END; span++) {
            spans[span] = spanSteps{0xFFFFFFFFu / span, acceptedStepLimit(span)};
        }
    }
};
inline constexpr smallSpanTable SMALL_SPANS;

// Makes, one after another on the stream's state, the draws of spans whose values are not
// wanted, given the accepted step limits of their spans: the same steps as range would take.
// Four steps are taken a round and judged after them: nearly always each is accepted by its own
// draw and the round ends four draws. Otherwise the steps are judged in turn, an accepted one
// ending the draw it is judged for and a rejected one leaving it to the next step, and the next
// round goes on from the first draw not ended. The few draws left are made one by one.
[[gnu::always_inline]] inline void skipDrawsOn(randomState *stream, const uint32_t *limits,
                                               int count) {
    randomState state = *stream;
    int k = 0;
    while (k + 4 <= count) {
        const uint32_t first = ranval(&state);
        const uint32_t second = ranval(&state);
        const uint32_t third = ranval(&state);
        const uint32_t fourth = ranval(&state);
        if (__builtin_expect(first < limits[k] && second < limits[k + 1] && third < limits[k + 2] &&
                                 fourth < limits[k + 3],
                             1)) {
            k += 4;
            continue;
        }
        // A step was rejected, so at most three draws end and k stays below count.
        k += first < limits[k];
        k += second < limits[k];
        k += third < limits[k];
        k += fourth < limits[k];
    }
    for (; k < count; k++) {
        while (ranval(&state) >= limits[k]) {
        }
    }
    *stream = state;
}
// The same for the selected stream, counted as rand_range counts them.
void skipDraws(const uint32_t *limits, int count);
// The same for the display stream, whichever stream is selected, as skipDraws makes them with the
// display stream selected: the selection is neither read nor changed.
void skipDisplayDraws(const uint32_t *limits, int count);

// The results of count * columnCount draws of rand_percent(percent) made one after another on the
// stream's state, count to a word from bit 0 up, in columnCount words (count at most 32).
void percentBitColumnsOn(randomState *stream, int16_t percent, int count, uint32_t *columns,
                         int columnCount);

// The gameplay stream's state, which a holder copies and puts back.
randomState *gameplayStreamState();
// The display stream's state: drawBelow on it draws as range does on the display stream.
randomState *displayStreamState();

// The gameplay stream held by a loop that draws at nearly every step: the same values, steps and
// count as rand_range and rand_percent, without fetching the stream's state and putting it back at
// every draw. While it is held nothing else may draw from the gameplay stream (the display stream
// is free); it goes back when the holder goes out of scope. When the display stream is selected
// nothing is held and the draws go to rand_range. Holding, letting go and skipping are inline,
// so that the holder's copy of the state can stay in registers through a loop's draws.
class heldGameplayStream {
public:
    heldGameplayStream() : held(tavrin.currentRandomStream == RNG_GAMEPLAY) {
        if (held) {
            state = *gameplayStreamState();
        }
    }
    ~heldGameplayStream() {
        if (held) {
            *gameplayStreamState() = state;
            randomNumbersGenerated += draws;
        }
    }
    heldGameplayStream(const heldGameplayStream &) = delete;
    heldGameplayStream &operator=(const heldGameplayStream &) = delete;

    int32_t range(int32_t lowerBound, int32_t upperBound) {
        if (!held) {
            return rand_range(lowerBound, upperBound);
        }
        if (upperBound <= lowerBound) {
            return lowerBound;
        }
        draws++;
        const uint32_t span = (uint32_t)((int64_t)upperBound - lowerBound + 1);
        return (int32_t)((int64_t)lowerBound + drawBelow(&state, span));
    }
    bool percent(int16_t percent) {
        if (!held) {
            return rand_percent(percent);
        }
        return acceptedStepBelow(acceptedStepLimit(100), percentStepBound(percent));
    }
    // Whether range(0, span - 1) < bound, for a span below SMALL_SPAN_END and a bound of at most
    // the span. A draw's quotient by the span's divisor lies below the bound exactly when its step
    // lies below the bound's multiple of the divisor, so no step is divided. A span of 1 makes no
    // draw, as range makes none.
    bool rangeBelow(uint32_t span, uint32_t bound) {
        if (!held) {
            return (uint32_t)rand_range(0, (int32_t)span - 1) < bound;
        }
        if (span <= 1) {
            return bound > 0;
        }
        const spanSteps &steps = SMALL_SPANS.spans[span];
        return acceptedStepBelow(steps.limit, bound * steps.divisor);
    }
    // The results of count percent(percent) draws, in order, as bits 0 to count - 1 (count at
    // most 32).
    uint32_t percentBits(int16_t percent, int count) {
        uint32_t bits;
        percentBitColumns(percent, count, &bits, 1);
        return bits;
    }
    // percentBits(percent, count) for each of columnCount words in turn.
    void percentBitColumns(int16_t percent, int count, uint32_t *columns, int columnCount);
    // Draws cells of a width by height box, x then y, as range(0, width - 1) and
    // range(0, height - 1) draw them, until accepts(x, y) holds for one; the last of at most
    // count cells is drawn but not tested. Returns whether a cell was accepted, with the last
    // cell drawn in *x and *y.
    template <typename cellTest>
    bool drawCellsUntil(int32_t width, int32_t height, int count, int16_t *x, int16_t *y,
                        const cellTest &accepts) {
        if (!held) {
            for (int cell = 1;; cell++) {
                *x = (int16_t)rand_range(0, width - 1);
                *y = (int16_t)rand_range(0, height - 1);
                if (cell >= count) {
                    return false;
                }
                if (accepts(*x, *y)) {
                    return true;
                }
            }
        }
        // On a copy of the state, which the test cannot reach.
        randomState local = state;
        const uint32_t drawsPerCell = (width > 1 ? 1u : 0u) + (height > 1 ? 1u : 0u);
        int16_t cellX, cellY;
        bool accepted = false;
        int cell = 1;
        for (;; cell++) {
            cellX = width > 1 ? (int16_t)drawBelow(&local, (uint32_t)width) : 0;
            cellY = height > 1 ? (int16_t)drawBelow(&local, (uint32_t)height) : 0;
            if (cell >= count) {
                break;
            }
            if (accepts(cellX, cellY)) {
                accepted = true;
                break;
            }
        }
        state = local;
        draws += drawsPerCell * (uint32_t)cell;
        *x = cellX;
        *y = cellY;
        return accepted;
    }
    // skipDraws on the held stream.
    [[gnu::always_inline]] void skip(const uint32_t *limits, int count) {
        if (!held) {
            skipDraws(limits, count);
            return;
        }
        skipDrawsOn(&state, limits, count);
        draws += (uint32_t)count;
    }

private:
    // One counted draw on the held stream: whether its accepted step, below limit, lies below
    // stepBound.
    bool acceptedStepBelow(uint32_t limit, uint32_t stepBound) {
        draws++;
        uint32_t step;
        do {
            step = ranval(&state);
        } while (step >= limit);
        return step < stepBound;
    }

    randomState state;
    bool held;
    uint32_t draws = 0;
};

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
