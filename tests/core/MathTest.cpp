// The random streams and fixed-point arithmetic against their check values.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "Math.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        randomNumbersGenerated = 0;
    }
};

TEST_F(RandomTest, SeedOneGivesTheKnownSteps) {
    randomState state;
    raninit(&state, 1);
    EXPECT_EQ(ranval(&state), 0xA25132F4u);
    EXPECT_EQ(ranval(&state), 0x1EFA0761u);
    EXPECT_EQ(ranval(&state), 0x332B56B3u);

    seedRandomGenerator(1);
    EXPECT_EQ(rand_64bits(), 0xA25132F41EFA0761ull);
    EXPECT_EQ(randomNumbersGenerated, 1u) << "two steps count as one draw";
}

TEST_F(RandomTest, PercentDrawsMatchTheCheckValues) {
    struct {
        uint64_t seed;
        int values[5];
    } const cases[] = {{1, {63, 12, 19, 81, 29}}, {12345, {14, 8, 29, 67, 11}}};
    for (const auto &c : cases) {
        seedRandomGenerator(c.seed);
        for (int value : c.values) {
            EXPECT_EQ(rand_range(0, 99), value) << "seed " << c.seed;
        }
    }
}

TEST_F(RandomTest, EmptyRangesDrawNothing) {
    seedRandomGenerator(7);
    EXPECT_EQ(rand_range(5, 5), 5);
    EXPECT_EQ(rand_range(7, 3), 7);
    EXPECT_EQ(randClumpedRange(9, 4, 3), 9);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    randomState fresh;
    raninit(&fresh, 7);
    const uint32_t expected = ranval(&fresh) / (0xFFFFFFFFu / 100);
    EXPECT_EQ((uint32_t)rand_range(0, 99), expected) << "the stream was not advanced";
}

TEST_F(RandomTest, PercentAlwaysDrawsOnceAndClamps) {
    seedRandomGenerator(3);
    EXPECT_FALSE(rand_percent(0));
    EXPECT_TRUE(rand_percent(100));
    EXPECT_TRUE(rand_percent(150));
    EXPECT_FALSE(rand_percent(-20));
    EXPECT_EQ(randomNumbersGenerated, 4u);
}

// A percent draw is rand_range(0, 99) below the clamped percent, on either stream, with the same
// count and the stream left where that draw leaves it.
TEST_F(RandomTest, PercentIsARangeDrawBelowThePercent) {
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        seedRandomGenerator(31);
        randomNumbersGenerated = 0;
        std::vector<bool> plain;
        for (int i = 0; i < 5000; i++) {
            const int percent = i % 141 - 20;
            plain.push_back(rand_range(0, 99) <
                            (percent < 0 ? 0 : (percent > 100 ? 100 : percent)));
        }
        const uint32_t plainCount = randomNumbersGenerated;
        const int32_t plainNext = rand_range(0, 1 << 30);

        seedRandomGenerator(31);
        randomNumbersGenerated = 0;
        for (int i = 0; i < 5000; i++) {
            ASSERT_EQ(rand_percent((int16_t)(i % 141 - 20)), plain[i])
                << "draw " << i << " on stream " << stream;
        }
        EXPECT_EQ(randomNumbersGenerated, plainCount) << "stream " << stream;
        EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// Each die of a clumped range is one rand_range; the spans of the dice are fixed by the rule.
TEST_F(RandomTest, ClumpedRangeDiceHaveTheRightSpans) {
    struct {
        int16_t low, high, clumps;
        uint32_t draws;
    } const cases[] = {
        {0, 10, 3, 3}, // sides 3, remainder 1: one die of 0..4, two of 0..3
        {0, 2, 5, 2},  // sides 0, remainder 2: two dice of 0..1, the rest draw nothing
        {4, 9, 1, 1},  // one die: plain rand_range
        {9, 4, 3, 0},
    };
    for (const auto &c : cases) {
        seedRandomGenerator(11);
        randomNumbersGenerated = 0;
        const int16_t value = randClumpedRange(c.low, c.high, c.clumps);
        EXPECT_EQ(randomNumbersGenerated, c.draws) << c.low << ".." << c.high << "x" << c.clumps;
        if (c.high > c.low) {
            EXPECT_GE(value, c.low);
            EXPECT_LE(value, c.high);
        }
    }

    // randClumpedRange(4, 9, 1) is exactly rand_range(4, 9).
    seedRandomGenerator(11);
    const int16_t clumped = randClumpedRange(4, 9, 1);
    seedRandomGenerator(11);
    EXPECT_EQ(clumped, rand_range(4, 9));
}

TEST_F(RandomTest, ClumpedRangeCoversItsWholeSpan) {
    seedRandomGenerator(99);
    bool seen[11] = {};
    for (int i = 0; i < 2000; i++) {
        const int16_t value = randClumpedRange(0, 10, 3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 10);
        seen[value] = true;
    }
    for (bool s : seen) {
        EXPECT_TRUE(s);
    }
}

TEST_F(RandomTest, ShuffleDrawsOncePerEntryButTheLast) {
    int16_t list[5];
    seedRandomGenerator(5);
    fillSequentialList(list, 1);
    shuffleList(list, 1);
    EXPECT_EQ(randomNumbersGenerated, 0u);

    fillSequentialList(list, 5);
    shuffleList(list, 5);
    EXPECT_EQ(randomNumbersGenerated, 4u);
    bool present[5] = {};
    for (int16_t entry : list) {
        present[entry] = true;
    }
    for (bool p : present) {
        EXPECT_TRUE(p) << "a shuffle is a permutation";
    }
}

TEST_F(RandomTest, ClockSeedReproducesItself) {
    const uint64_t used = seedRandomGenerator(0);
    EXPECT_NE(used, 0u);
    const int32_t first = rand_range(0, 1000000);
    seedRandomGenerator(used);
    EXPECT_EQ(rand_range(0, 1000000), first);
}

TEST_F(RandomTest, DisplayDrawsLeaveTheGameplayStreamAlone) {
    seedRandomGenerator(42);
    const int32_t expected = rand_range(0, 1 << 30);

    seedRandomGenerator(42);
    randomNumbersGenerated = 0;
    {
        displayStreamScope display;
        for (int i = 0; i < 50; i++) {
            rand_range(0, 99);
        }
    }
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    EXPECT_EQ(randomNumbersGenerated, 0u) << "display draws are not counted";
    EXPECT_EQ(rand_range(0, 1 << 30), expected);
}

TEST_F(RandomTest, RangeIsUniformOnItsSpan) {
    seedRandomGenerator(2024);
    int counts[6] = {};
    for (int i = 0; i < 60000; i++) {
        counts[range(6, RNG_GAMEPLAY)]++;
    }
    for (int count : counts) {
        EXPECT_NEAR(count, 10000, 500);
    }
}

// range as its rule states it: steps divided by 0xFFFFFFFF / n until the quotient is below n. The
// stream's own range must take the same steps and give the same values, whatever n, in runs of
// one size and changing at every draw, up to the largest span with its divisor of 1.
TEST_F(RandomTest, RangeDividesTheStepsAsTheRuleStates) {
    std::vector<uint32_t> spans = {1, 2, 3, 5, 7, 9, 10, 100, 1000, 2291, 10001, 65536, 65537};
    for (uint32_t bit = 2; bit <= 31; bit++) {
        spans.push_back(1u << bit);
        spans.push_back((1u << bit) - 1);
        spans.push_back((1u << bit) + 1);
    }
    spans.push_back(0x7FFFFFFFu);
    spans.push_back(0x80000000u);
    randomState plain;
    raninit(&plain, 77);
    seedRandomGenerator(77);
    for (int round = 0; round < 2000; round++) {
        for (size_t k = 0; k < spans.size(); k++) {
            const uint32_t n = spans[(k * 7 + round) % spans.size()];
            const int repeats = round % 3 + 1;
            for (int repeat = 0; repeat < repeats; repeat++) {
                const uint32_t divisor = 0xFFFFFFFFu / n;
                uint32_t expected;
                do {
                    expected = ranval(&plain) / divisor;
                } while (expected >= n);
                ASSERT_EQ(range(n, RNG_GAMEPLAY), expected) << "span " << n;
            }
        }
    }
}

// The quotient of a step by a span's divisor, worked out with a multiply, is the quotient of the
// division for every span: at the steps on either side of each multiple of the divisor that an
// accepted step can reach, and at steps spread over the accepted ones.
TEST_F(RandomTest, StepQuotientsAreTheQuotientsOfTheDivision) {
    randomState spread;
    raninit(&spread, 3);
    // The first step and span whose quotient differs; checked without an assertion per step.
    uint32_t wrongStep = 0, wrongSpan = 0;
    for (uint32_t n = 1; n <= QUOTIENT_ESTIMATE_SPAN_LIMIT + 70 && wrongSpan == 0; n++) {
        const uint32_t divisor = 0xFFFFFFFFu / n;
        const uint32_t limit = divisor * n;
        uint32_t steps[56];
        int count = 0;
        for (const uint32_t k : {1u, 2u, n / 3, n / 2, n - 1, n}) {
            if (k >= 1 && k <= n) {
                steps[count++] = k * divisor - 1;
                if (k < n) {
                    steps[count++] = k * divisor;
                }
            }
        }
        steps[count++] = 0;
        steps[count++] = limit - 1;
        while (count < 56) {
            steps[count++] = ranval(&spread) % limit;
        }
        for (const uint32_t step : steps) {
            if (stepQuotient(step, n, divisor) != step / divisor) {
                wrongStep = step;
                wrongSpan = n;
                break;
            }
        }
    }
    EXPECT_EQ(wrongSpan, 0u) << "step " << wrongStep;
}

// A shuffle swaps each entry but the last with the entry a rand_range draw from it to the end
// names, on either stream, with the same count and the stream left where those draws leave it.
TEST_F(RandomTest, ShuffleSwapsWithRangeDrawsToTheEnd) {
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        for (const int16_t length : {2, 3, 17, 2291}) {
            tavrin.currentRandomStream = stream;
            std::vector<int16_t> plain(length);
            seedRandomGenerator(13);
            randomNumbersGenerated = 0;
            fillSequentialList(plain.data(), length);
            for (int i = 0; i < length - 1; i++) {
                std::swap(plain[i], plain[rand_range(i, length - 1)]);
            }
            const uint32_t plainCount = randomNumbersGenerated;
            const int32_t plainNext = rand_range(0, 1 << 30);

            std::vector<int16_t> shuffled(length);
            seedRandomGenerator(13);
            randomNumbersGenerated = 0;
            fillSequentialList(shuffled.data(), length);
            shuffleList(shuffled.data(), length);
            EXPECT_EQ(shuffled, plain) << "length " << length << " stream " << stream;
            EXPECT_EQ(randomNumbersGenerated, plainCount) << "length " << length;
            EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "length " << length;
        }
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// A held stream draws what rand_range and rand_percent draw, counts the draws when it is let go,
// and leaves the stream where they would leave it; with the display stream selected it holds
// nothing and draws from the display stream.
TEST_F(RandomTest, AHeldStreamDrawsWhatTheStreamDraws) {
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        std::vector<int32_t> plain;
        seedRandomGenerator(5);
        tavrin.currentRandomStream = stream;
        for (int i = 0; i < 3000; i++) {
            plain.push_back(i % 7 == 0 ? rand_percent((int16_t)(i % 130 - 10))
                                       : rand_range(-i % 50, i % 23));
        }
        const uint32_t plainCount = randomNumbersGenerated;
        const int32_t plainNext = rand_range(0, 1 << 30);

        seedRandomGenerator(5);
        randomNumbersGenerated = 0;
        {
            heldGameplayStream held;
            for (int i = 0; i < 3000; i++) {
                const int32_t value = i % 7 == 0 ? held.percent((int16_t)(i % 130 - 10))
                                                 : held.range(-i % 50, i % 23);
                ASSERT_EQ(value, plain[i]) << "draw " << i << " on stream " << stream;
            }
        }
        EXPECT_EQ(randomNumbersGenerated, plainCount);
        EXPECT_EQ(rand_range(0, 1 << 30), plainNext);
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        randomNumbersGenerated = 0;
    }
}

// A held search for a cell draws and tests what the plain loop of range draws does, one cell
// after another, the last one untested, with the same count and the stream left where the plain
// loop leaves it, for boxes with a side of one cell (no draw) too.
TEST_F(RandomTest, AHeldCellSearchDrawsThePlainSearchsCells) {
    struct search {
        int32_t width, height;
        int count;
        int acceptedSum; // a cell is accepted when x + y reaches it
    };
    const search searches[] = {{79, 29, 500, 104}, {79, 29, 500, 1000}, {1, 29, 20, 27},
                               {79, 1, 20, 77},    {1, 1, 5, 1},        {7, 3, 1, 0},
                               {2, 2, 40, 2}};
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        for (const search &c : searches) {
            seedRandomGenerator(9);
            randomNumbersGenerated = 0;
            std::vector<int> plainTested;
            int16_t plainX = -1, plainY = -1;
            bool plainFound = false;
            for (int cell = 1;; cell++) {
                plainX = (int16_t)rand_range(0, c.width - 1);
                plainY = (int16_t)rand_range(0, c.height - 1);
                if (cell == c.count) {
                    break;
                }
                plainTested.push_back(plainX * 100 + plainY);
                if (plainX + plainY >= c.acceptedSum) {
                    plainFound = true;
                    break;
                }
            }
            const uint32_t plainCount = randomNumbersGenerated;
            const int32_t plainNext = rand_range(0, 1 << 30);

            seedRandomGenerator(9);
            randomNumbersGenerated = 0;
            std::vector<int> tested;
            int16_t x = -1, y = -1;
            bool found;
            {
                heldGameplayStream held;
                found = held.drawCellsUntil(c.width, c.height, c.count, &x, &y,
                                            [&](int16_t cellX, int16_t cellY) {
                                                tested.push_back(cellX * 100 + cellY);
                                                return cellX + cellY >= c.acceptedSum;
                                            });
            }
            const std::string what = "box " + std::to_string(c.width) + "x" +
                                     std::to_string(c.height) + " on stream " +
                                     std::to_string(stream);
            EXPECT_EQ(found, plainFound) << what;
            EXPECT_EQ(tested, plainTested) << what;
            EXPECT_EQ(x, plainX) << what;
            EXPECT_EQ(y, plainY) << what;
            EXPECT_EQ(randomNumbersGenerated, plainCount) << what;
            EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << what;
        }
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// Percent draws gathered as bits give what rand_percent gives draw by draw, clamped the same,
// with the same count and the stream left where it would be, held or not.
TEST_F(RandomTest, PercentBitsAreThePercentDraws) {
    const int16_t percents[] = {-5, 0, 1, 37, 55, 99, 100, 130};
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        seedRandomGenerator(21);
        randomNumbersGenerated = 0;
        std::vector<uint32_t> plain;
        for (int k = 0; k < 200; k++) {
            uint32_t bits = 0;
            for (int bit = 0; bit < k % 33; bit++) {
                bits |= (rand_percent(percents[k % 8]) ? 1u : 0u) << bit;
            }
            plain.push_back(bits);
        }
        const uint32_t plainCount = randomNumbersGenerated;
        const int32_t plainNext = rand_range(0, 1 << 30);

        seedRandomGenerator(21);
        randomNumbersGenerated = 0;
        {
            heldGameplayStream held;
            for (int k = 0; k < 200; k++) {
                ASSERT_EQ(held.percentBits(percents[k % 8], k % 33), plain[k]) << "word " << k;
            }
        }
        EXPECT_EQ(randomNumbersGenerated, plainCount) << "stream " << stream;
        EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// Words of percent draws filled column by column hold the plain percent draws in order, held or
// not, with the stream and the count left where the plain draws leave them.
TEST_F(RandomTest, PercentBitColumnsHoldThePercentDraws) {
    struct wordRun {
        int16_t percent;
        int count;
        int columns;
    };
    const wordRun runs[] = {{55, 27, 77}, {0, 32, 3},  {100, 1, 5}, {37, 0, 4},
                            {-5, 15, 2},  {99, 31, 9}, {130, 8, 1}, {1, 29, 0}};
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        seedRandomGenerator(33);
        randomNumbersGenerated = 0;
        std::vector<uint32_t> single;
        for (const wordRun &run : runs) {
            for (int x = 0; x < run.columns; x++) {
                uint32_t bits = 0;
                for (int bit = 0; bit < run.count; bit++) {
                    bits |= (rand_percent(run.percent) ? 1u : 0u) << bit;
                }
                single.push_back(bits);
            }
        }
        const uint32_t singleCount = randomNumbersGenerated;
        const int32_t singleNext = rand_range(0, 1 << 30);

        seedRandomGenerator(33);
        randomNumbersGenerated = 0;
        std::vector<uint32_t> columns;
        {
            heldGameplayStream held;
            for (const wordRun &run : runs) {
                std::vector<uint32_t> words((size_t)run.columns + 1, 0xDEADBEEFu);
                held.percentBitColumns(run.percent, run.count, words.data(), run.columns);
                EXPECT_EQ(words.back(), 0xDEADBEEFu) << "a word past the columns was written";
                columns.insert(columns.end(), words.begin(), words.end() - 1);
            }
        }
        EXPECT_EQ(columns, single) << "stream " << stream;
        EXPECT_EQ(randomNumbersGenerated, singleCount) << "stream " << stream;
        EXPECT_EQ(rand_range(0, 1 << 30), singleNext) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// The state a step before the given one: the step's assignments undone, the last one first.
randomState stateBefore(const randomState &after) {
    randomState before;
    const uint32_t e = after.d - after.a;
    before.d = after.c - e;
    before.c = after.b - before.d;
    before.b = after.a ^ ((before.c << 17) | (before.c >> 15));
    before.a = e + ((before.b << 27) | (before.b >> 5));
    return before;
}

// Percent draws made on a state whose chosen step is rejected, at every place of a round of four
// and among the draws left after the rounds, give the results of one draw after another and leave
// the state where they leave it.
TEST_F(RandomTest, PercentBitColumnsRejectTheStepsTheDrawsReject) {
    struct rejectedRun {
        int16_t percent;
        int count;
        int columns;
        int rejectedStep; // counted from 0 over all the draws' steps
    };
    const rejectedRun runs[] = {{50, 29, 3, 0},  {50, 29, 3, 1},  {50, 29, 3, 2}, {50, 29, 3, 3},
                                {37, 29, 3, 28}, {37, 29, 3, 30}, {99, 8, 4, 6},  {1, 3, 5, 2},
                                {55, 32, 2, 33}, {100, 31, 2, 5}, {0, 4, 3, 11},  {-5, 6, 2, 7}};
    for (const rejectedRun &run : runs) {
        const std::string what = "percent " + std::to_string(run.percent) + " count " +
                                 std::to_string(run.count) + " step " +
                                 std::to_string(run.rejectedStep);
        randomState start = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu,
                             acceptedStepLimit(100) + (uint32_t)run.rejectedStep};
        for (int k = 0; k <= run.rejectedStep; k++) {
            const randomState after = start;
            start = stateBefore(after);
            randomState again = start;
            ASSERT_EQ(ranval(&again), after.d);
            ASSERT_TRUE(again.a == after.a && again.b == after.b && again.c == after.c);
        }
        randomState plainState = start;
        std::vector<uint32_t> plain;
        const uint32_t clamped = (uint32_t)std::clamp<int16_t>(run.percent, 0, 100);
        for (int x = 0; x < run.columns; x++) {
            uint32_t bits = 0;
            for (int bit = 0; bit < run.count; bit++) {
                bits |= (drawBelow(&plainState, 100) < clamped ? 1u : 0u) << bit;
            }
            plain.push_back(bits);
        }
        // The draws took one step more than there are draws: the rejected one.
        randomState counted = start;
        int steps = 0;
        while ((counted.d != plainState.d || counted.a != plainState.a) && steps < 10000) {
            ranval(&counted);
            steps++;
        }
        ASSERT_EQ(steps, run.count * run.columns + 1) << what;

        randomState state = start;
        std::vector<uint32_t> words((size_t)run.columns + 1, 0xDEADBEEFu);
        percentBitColumnsOn(&state, run.percent, run.count, words.data(), run.columns);
        EXPECT_EQ(words.back(), 0xDEADBEEFu) << what;
        words.pop_back();
        EXPECT_EQ(words, plain) << what;
        EXPECT_TRUE(state.a == plainState.a && state.b == plainState.b && state.c == plainState.c &&
                    state.d == plainState.d)
            << what;
    }
}

// A held draw of a small span judged against a bound answers what range's draw of that span
// answers, for every span and every bound up to the span, with the same count and the stream left
// where range leaves it, held or not; a span of one makes no draw.
TEST_F(RandomTest, HeldDrawsBelowABoundAnswerAsRangeDoes) {
    std::vector<std::pair<uint32_t, uint32_t>> draws; // span, bound
    for (int round = 0; round < 40; round++) {
        for (uint32_t span = 1; span < SMALL_SPAN_END; span++) {
            draws.emplace_back(span, (span * 5 + (uint32_t)round * 3) % (span + 1));
        }
    }
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        seedRandomGenerator(14);
        randomNumbersGenerated = 0;
        std::vector<bool> plain;
        for (const auto &[span, bound] : draws) {
            plain.push_back((uint32_t)rand_range(0, (int32_t)span - 1) < bound);
        }
        const uint32_t plainCount = randomNumbersGenerated;
        const int32_t plainNext = rand_range(0, 1 << 30);

        seedRandomGenerator(14);
        randomNumbersGenerated = 0;
        {
            heldGameplayStream held;
            for (size_t k = 0; k < draws.size(); k++) {
                ASSERT_EQ(held.rangeBelow(draws[k].first, draws[k].second), plain[k])
                    << "span " << draws[k].first << " bound " << draws[k].second << " on stream "
                    << stream;
            }
        }
        EXPECT_EQ(randomNumbersGenerated, plainCount) << "stream " << stream;
        EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// Skipping draws on the display stream takes the steps range takes there, whichever stream is
// selected, and leaves the selection, the gameplay stream and its count as they were.
TEST_F(RandomTest, SkippedDisplayDrawsTakeTheDisplayStreamsSteps) {
    std::vector<uint32_t> spans;
    std::vector<uint32_t> limits;
    for (uint32_t k = 0; k < 40; k++) {
        const uint32_t span = k % 7 == 6 ? 0x80000000u : 2 + (k * 5) % 300;
        spans.push_back(span);
        limits.push_back(acceptedStepLimit(span));
    }
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        seedRandomGenerator(17);
        for (const uint32_t span : spans) {
            range(span, RNG_DISPLAY);
        }
        const uint32_t plainDisplay = range(1u << 30, RNG_DISPLAY);
        const uint32_t plainGameplay = range(1u << 30, RNG_GAMEPLAY);

        seedRandomGenerator(17);
        tavrin.currentRandomStream = stream;
        randomNumbersGenerated = 0;
        for (size_t skipped = 0, run = 0; skipped < limits.size(); skipped += run++) {
            skipDisplayDraws(limits.data() + skipped, (int)std::min(run, limits.size() - skipped));
        }
        EXPECT_EQ(tavrin.currentRandomStream, stream);
        EXPECT_EQ(randomNumbersGenerated, 0u) << "stream " << stream;
        EXPECT_EQ(range(1u << 30, RNG_DISPLAY), plainDisplay) << "stream " << stream;
        EXPECT_EQ(range(1u << 30, RNG_GAMEPLAY), plainGameplay) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

// Draws whose values are not wanted take the steps and the count of range's draws of the same
// spans, held or not and on either stream, with spans that reject nearly every other step, in runs
// of every length up to a few rounds of four.
TEST_F(RandomTest, SkippedDrawsTakeTheStepsOfTheirRanges) {
    std::vector<uint32_t> spans;
    std::vector<uint32_t> limits;
    for (uint32_t k = 0; k < 500; k++) {
        const uint32_t large = k % 10 == 9 ? 0x80000000u : 0x40000001u + k;
        const uint32_t span = k % 5 == 4 ? large : 2 + (k * 7) % 14;
        spans.push_back(span);
        limits.push_back(acceptedStepLimit(span));
    }
    for (const int16_t stream : {RNG_GAMEPLAY, RNG_DISPLAY}) {
        tavrin.currentRandomStream = stream;
        seedRandomGenerator(9);
        randomNumbersGenerated = 0;
        for (const uint32_t span : spans) {
            rand_range(0, (int32_t)(span - 1));
        }
        const uint32_t plainCount = randomNumbersGenerated;
        const int32_t plainNext = rand_range(0, 1 << 30);

        seedRandomGenerator(9);
        randomNumbersGenerated = 0;
        int skipped = 0;
        for (int run = 0; skipped + run <= 200; run++) {
            skipDraws(limits.data() + skipped, run);
            skipped += run;
        }
        skipDraws(limits.data() + skipped, 200 - skipped);
        skipped = 200;
        {
            heldGameplayStream held;
            for (int run = 0; skipped + run <= 500; run++) {
                held.skip(limits.data() + skipped, run);
                skipped += run;
            }
            held.skip(limits.data() + skipped, 500 - skipped);
        }
        EXPECT_EQ(randomNumbersGenerated, plainCount) << "stream " << stream;
        EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "stream " << stream;
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
}

TEST(FixedPointTest, RoundsHalvesAwayFromZero) {
    const struct {
        fixedPoint x;
        int64_t rounded;
    } cases[] = {{32768, 1}, {-32768, -1}, {98303, 1}, {98304, 2},
                 {32767, 0}, {-32767, 0},  {0, 0},     {65536, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(fp_round(c.x), c.rounded) << c.x;
    }
}

TEST(FixedPointTest, SquareRootsMatchTheCheckValues) {
    const struct {
        fixedPoint x;
        fixedPoint root;
    } cases[] = {
        {131072, 92682},
        {32768, 46341},
        {98304, 80265},
        {65536000, 2072431},
        {1, 320},
        {262144, 131073},
        {-131072, -92682},
        {0, 0},
        {65536, 65536},
        {3 * 65536, 113511},
        {4 * 65536, 131073},
        {5 * 65536, 146543},
        {6 * 65536, 160529},
        {7 * 65536, 173392},
        {8 * 65536, 185363},
        {9 * 65536, 196608},
        {16 * 65536, 262145},
        {25 * 65536, 327680},
        {100 * 65536, 655360},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fp_sqrt(c.x), c.root) << c.x;
    }
}

TEST(FixedPointTest, PowersMatchTheCheckValues) {
    const struct {
        fixedPoint base;
        int32_t exponent;
        fixedPoint power;
    } cases[] = {
        {91750, 2, 128449},  {131072, 10, 67108864},
        {131072, -1, 32768}, {131072, -3, 8192},
        {0, 0, 0},           {0, 5, 0},
        {12345, 0, 65536},   {-70000, 0, 65536},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fp_pow(c.base, c.exponent), c.power) << c.base << "^" << c.exponent;
    }
}

} // namespace
