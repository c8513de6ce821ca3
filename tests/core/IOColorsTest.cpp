// Colour arithmetic, the resolving of random parts with their draw counts, the contrast rule and
// the colour escapes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "IO.h"
#include "IO_local.h"
#include "Math.h"
#include "support/DrawTrace.h"
#include "support/InterfaceFixture.h"

namespace {

// One seed serves the fixture, the reseeding inside tests and displayDrawsSinceSeeding. The draw
// counts only hold if the seed passed to that helper is the one the streams were last seeded with.
constexpr uint64_t SEED = 4242;

// Checks the components in the fixed order red, green, blue, their three random parts, then the
// shared part. Only as many leading components are compared as the list holds, so a list of three
// leaves the random parts unchecked; a list longer than seven would read past the array. The
// dances flag is not covered and needs its own check.
void expectColor(const color &c, std::vector<int> expected, const std::string &what) {
    const int actual[7] = {c.red,         c.green,      c.blue,        c.redJitter,
                           c.greenJitter, c.blueJitter, c.sharedJitter};
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(actual[i], expected[i]) << what << ", component " << i;
    }
}

class ColorTest : public ::testing::Test {
protected:
    // The display stream is made current after the reset, so plain rand_range calls in a test body
    // draw from the same stream that displayDrawsSinceSeeding counts.
    void SetUp() override {
        resetInterface(SEED);
        tavrin.currentRandomStream = RNG_DISPLAY;
    }
    const color sample = {.red = 50,
                          .green = 120,
                          .blue = -20,
                          .redJitter = 10,
                          .greenJitter = 20,
                          .blueJitter = 0,
                          .sharedJitter = 40};
    const color other = {.red = 100,
                         .green = 0,
                         .blue = 60,
                         .redJitter = 50,
                         .greenJitter = 0,
                         .blueJitter = 10,
                         .sharedJitter = 5};
};

// Every case starts again from sample, because each function changes its first argument in place.
// The results pin integer truncation toward zero as well as the formulas.
TEST_F(ColorTest, Arithmetic) {
    color c = sample;
    // Each component is scaled by the other's matching component as a percent, random parts
    // included: blue -20 x 60 / 100 = -12, shared 40 x 5 / 100 = 2.
    applyColorMultiplier(&c, &other);
    expectColor(c, {50, 0, -12, 5, 0, 0, 2}, "multiplier");

    c = sample;
    // A weight of 25 takes a quarter of other: red (50 x 75 + 100 x 25) / 100 = 62.5, cut to 62,
    // and shared (3000 + 125) / 100 = 31.
    applyColorAverage(&c, &other, 25);
    expectColor(c, {62, 90, 0, 20, 15, 2, 31}, "average");

    c = sample;
    // The scaled amount is truncated before it is added: for the shared part 5 x -50 / 100 gives
    // -2, so 40 becomes 38, where truncating the whole sum of 37.5 would give 37. Random parts may
    // go negative here.
    applyColorAugment(&c, &other, -50);
    expectColor(c, {0, 120, -50, -15, 20, -5, 38}, "augment");

    c = sample;
    applyColorScalar(&c, 150);
    expectColor(c, {75, 180, -30, 15, 30, 0, 60}, "scalar");

    c = sample;
    applyColorBounds(&c, 0, 100);
    expectColor(c, {50, 100, 0, 10, 20, 0, 40}, "bounds");
}

// The dances flag is carried over whatever the weight is, so a mix that leaves every number alone
// can still make a cell's colours dance.
TEST_F(ColorTest, AverageOfWeightZeroStillTakesTheDance) {
    color c = sample;
    color dancer = other;
    dancer.dances = true;
    applyColorAverage(&c, &dancer, 0);
    expectColor(c, {50, 120, -20, 10, 20, 0, 40}, "weight 0");
    EXPECT_TRUE(c.dances);
}

TEST_F(ColorTest, DesaturateMovesTowardTheMeanAndSharesTheRandomParts) {
    color c = {.red = 90,
               .green = 30,
               .blue = 0,
               .redJitter = 30,
               .greenJitter = 30,
               .blueJitter = 0,
               .sharedJitter = 10};
    // The shared part grows by half the mean of the three channel parts: 60 / 3 = 20, half of that
    // is 10, and 10 + 10 = 20.
    desaturate(&c, 50);
    // Mean 40 + 1; each channel half way there; half the channel parts move to the shared part.
    expectColor(c, {65, 35, 20, 15, 15, 0, 20}, "desaturate");
}

TEST_F(ColorTest, NormColor) {
    color c = {.red = 0, .sharedJitter = 7};
    // With a translation of 0 the channels sum to 0, which cannot be divided by, so they stay 0.
    // The shared random part of 7 is still cleared.
    normColor(&c, 100, 0);
    expectColor(c, {0, 0, 0, 0, 0, 0, 0}, "black stays black");

    c = {.red = 10, .green = 20, .blue = 30, .redJitter = 5};
    // Truncation after the first division shows in the result: 60 x 300 / 210 is cut to 85, and 85
    // x 175 / 100 to 148, where a single rounding at the end would give 149. The red random part
    // is dropped.
    normColor(&c, 175, 50);
    // 60, 70, 80 (sum 210): each 175 x (value x 300 / 210) / 100.
    expectColor(c, {148, 175, 199, 0, 0, 0, 0}, "norm");
}

// The span runs from value x (100 - percent) / 100 to value x (100 + percent) / 100, both ends
// included: 80 at 25 percent gives 60 to 100. A channel of 0 has the span 0 to 0 and so cannot
// change.
TEST_F(ColorTest, RandomizingStaysWithinThePercent) {
    for (int i = 0; i < 200; i++) {
        const int16_t value = randomizeByPercent(80, 25);
        ASSERT_GE(value, 60);
        ASSERT_LE(value, 100);
    }
    color c = {.red = 100, .green = 0, .blue = 40, .redJitter = 3};
    randomizeColor(&c, 10);
    EXPECT_GE(c.red, 90);
    EXPECT_LE(c.red, 110);
    EXPECT_EQ(c.green, 0);
    EXPECT_GE(c.blue, 36);
    EXPECT_LE(c.blue, 44);
    EXPECT_EQ(c.redJitter, 3) << "random parts are left alone";
}

// Skipping the randomization of a lit pair of colours takes the steps that lighting and
// randomizing the fore and then the back colour take, on either stream, for any colours, light and
// percent: a span of one value draws nothing.
TEST_F(ColorTest, SkippingALitRandomizationDrawsAsRandomizingIt) {
    std::mt19937 random(11);
    // Returns 0 about one time in four, and otherwise a value from low up to but not including
    // high. The frequent zeros make spans of a single value, which must draw nothing, turn up
    // often.
    const auto part = [&](int low, int high) {
        return (int16_t)(random() % 4 == 0 ? 0 : low + (int)(random() % (uint32_t)(high - low)));
    };
    const auto anyColor = [&]() {
        return color{.red = part(-60, 300),
                     .green = part(-60, 300),
                     .blue = part(-60, 300),
                     .redJitter = part(0, 50)};
    };
    for (uint64_t round = 1; round <= 400; round++) {
        const color fore = anyColor();
        const color back = anyColor();
        const color light = {.red = part(-100, 500), .green = part(-100, 500), .blue = part(0, 5)};
        const int16_t percent = part(0, 70);
        // Odd rounds run on the display stream and even ones on the gameplay stream, so both are
        // covered with changing colours.
        tavrin.currentRandomStream = round % 2 ? RNG_DISPLAY : RNG_GAMEPLAY;
        // The reference trace does the real work, fore before back. Both traces are given the same
        // round number, so any difference comes from the steps taken and not from the start.
        const drawTrace randomized = traceDraws(round, [&] {
            for (const color &base : {fore, back}) {
                color lit = base;
                applyColorMultiplier(&lit, &light);
                randomizeColor(&lit, percent);
            }
        });
        const drawTrace skipped =
            traceDraws(round, [&] { skipLitRandomization(&fore, &back, &light, percent); });
        ASSERT_EQ(randomized, skipped) << "round " << round;
    }
}

// A kept record of a lit randomization, fed a run of inputs in which each step changes one input or
// none (a colour's channel, the light's or the percent), always holds the step limits worked out
// afresh for its inputs, and skipping through it draws as randomizing the colours lit by the
// light's multiplier does.
TEST_F(ColorTest, AKeptLitRandomizationHoldsTheLimitsOfItsInputs) {
    std::mt19937 random(23);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    // Slots 0 to 2 are the fore colour's channels, 3 to 5 the back colour's, 6 to 8 the light's
    // and 9 the percent. They persist between rounds, so each round differs from the last in one
    // slot at most.
    int16_t inputs[10] = {};
    // Declared outside the loop on purpose: the record must carry over from round to round, or
    // stale limits left by a partial update could never show.
    keptLitRandomization kept;
    for (uint64_t round = 1; round <= 2000; round++) {
        // About one round in three changes nothing, which exercises reuse of the record with
        // identical inputs.
        if (below(3) != 0) {
            const int changed = below(10);
            // Colour channels are mostly 0 to 119 and light mostly 0 to 199, with one in five
            // drawn from a much wider range that includes negatives. The percent becomes 20 to 60
            // once it is first changed, and is 0 until then.
            inputs[changed] = (int16_t)(changed < 6   ? below(5) ? below(120) : below(700) - 200
                                        : changed < 9 ? below(5) ? below(200) : below(3000) - 500
                                                      : 20 + below(41));
        }
        const color fore = {.red = inputs[0], .green = inputs[1], .blue = inputs[2]};
        const color back = {.red = inputs[3], .green = inputs[4], .blue = inputs[5]};
        // The record is handed the raw light, while the reference multiplies by adjustedLightValue
        // of each component. The two agree only if the record applies that same adjustment itself.
        const int16_t light[3] = {inputs[6], inputs[7], inputs[8]};
        const color multiplier = {.red = adjustedLightValue(light[0]),
                                  .green = adjustedLightValue(light[1]),
                                  .blue = adjustedLightValue(light[2])};
        const drawTrace randomized = traceDraws(round, [&] {
            for (const color &base : {fore, back}) {
                color lit = base;
                applyColorMultiplier(&lit, &multiplier);
                randomizeColor(&lit, inputs[9]);
            }
        });
        const drawTrace skipped = traceDraws(round, [&] {
            const keptLitRandomization &upToDate =
                litRandomizationKept(&kept, &fore, &back, light, inputs[9]);
            skipDraws(upToDate.limits, upToDate.count);
        });
        ASSERT_EQ(randomized, skipped) << "round " << round;
        // The limits worked out plainly: each channel lit, then the span of its draw.
        std::vector<uint32_t> limits;
        for (const color &base : {fore, back}) {
            const int16_t components[3] = {base.red, base.green, base.blue};
            const int16_t factors[3] = {multiplier.red, multiplier.green, multiplier.blue};
            for (int channel = 0; channel < 3; channel++) {
                // The product is narrowed to 16 bits, the width of a colour's channel, so that
                // large products wrap here as they do when stored in a colour.
                const int lit = (int16_t)(components[channel] * factors[channel] / 100);
                const int low = lit * (100 - inputs[9]) / 100;
                const int high = lit * (100 + inputs[9]) / 100;
                // A channel adds a limit only if its span holds more than one value. Lit 40 at 25
                // percent gives 30 to 50, a span of 21; lit 0 gives none. A negative value turns
                // the ends round, -40 giving -30 and -50, and adds none either.
                if (high > low) {
                    limits.push_back(acceptedStepLimit((uint32_t)(high - low + 1)));
                }
            }
        }
        ASSERT_EQ(std::vector<uint32_t>(kept.limits, kept.limits + kept.count), limits)
            << "round " << round;
    }
}

TEST_F(ColorTest, BakeDrawsSharedThenRedGreenBlue) {
    std::vector<int> d;
    // Takes the expected draws in advance, in the order baking must use: shared (0 to 40), red (0
    // to 10), green (0 to 20). The reseeding that follows lets bakeColor meet the same numbers, so
    // a different order gives different sums.
    for (int bound : {40, 10, 20}) {
        d.push_back(rand_range(0, bound));
    }
    seedRandomGenerator(SEED);
    color c = sample;
    bakeColor(&c);
    // The shared draw d[0] is added to all three channels, blue included, though blue has no part
    // of its own. Baking leaves every random part at 0.
    expectColor(c, {50 + d[1] + d[0], 120 + d[2] + d[0], -20 + d[0], 0, 0, 0, 0}, "baked");
    EXPECT_EQ(displayDrawsSinceSeeding(SEED), 3) << "a channel without a random part draws nothing";
}

// Each clamping test that is reached draws the random part anew, so the number of draws depends on
// where the value lies. Changing the clamp to draw once would shift every later number on the
// display stream.
TEST_F(ColorTest, StoringDrawsTwoToFourTimesPerChannel) {
    const struct {
        int16_t base;
        int16_t jitter;
        int draws;
        int lowest;
        int highest;
    } cases[] = {
        {50, 10, 4, 50, 60},    // never clamped: every test draws
        {150, 10, 2, 100, 100}, // above: the first and third tests
        {-50, 10, 2, 0, 0},     // below: the first two tests
        {40, 0, 0, 40, 40},     // no random part: no draws at all
        {130, 0, 0, 100, 100},  // no random part, clamped
    };
    for (const auto &c : cases) {
        seedRandomGenerator(SEED);
        const color stored = {.red = c.base, .redJitter = c.jitter};
        // Starting at -1 shows that the components are really written: green has neither base nor
        // random part and must come out as 0.
        int8_t rgb[3] = {-1, -1, -1};
        storeColorComponents(rgb, &stored);
        EXPECT_EQ(displayDrawsSinceSeeding(SEED), c.draws) << "base " << c.base;
        EXPECT_GE(rgb[0], c.lowest);
        EXPECT_LE(rgb[0], c.highest);
        EXPECT_EQ(rgb[1], 0);
    }
}

TEST_F(ColorTest, TerrainColorsComeFromTheCellsValues) {
    // Values are thousandths of a random part. Slots 0 to 2 serve the fore's channels, 3 to 5 the
    // back's, 6 the fore's shared part and 7 the back's. Fore red is 10 + 20 x 500 / 1000 + 50 x
    // 200 / 1000 = 30; back blue is 40 x 100 / 1000 + 10 x 1000 / 1000 = 14.
    const int16_t values[8] = {500, 1000, 0, 250, 750, 100, 200, 1000};
    memcpy(terrainRandomValues[3][4], values, sizeof(values));
    color fore = {.red = 10,
                  .green = 10,
                  .blue = 10,
                  .redJitter = 20,
                  .greenJitter = 20,
                  .blueJitter = 20,
                  .sharedJitter = 50};
    color back = {.red = 0,
                  .green = 0,
                  .blue = 0,
                  .redJitter = 40,
                  .greenJitter = 40,
                  .blueJitter = 40,
                  .sharedJitter = 10,
                  .dances = true};
    bakeTerrainColors(&fore, &back, 3, 4);
    expectColor(fore, {30, 40, 20, 0, 0, 0, 0}, "fore");
    expectColor(back, {20, 40, 14, 0, 0, 0, 0}, "back");
    EXPECT_TRUE(pmap[3][4].cellFlags & CELL_COLORS_DANCE);
    EXPECT_EQ(displayDrawsSinceSeeding(SEED), 0);

    tavrin.colorEffectsDisabled = true;
    // Both colours are built again because baking replaced their channels and cleared their random
    // parts.
    fore = {.red = 10,
            .green = 10,
            .blue = 10,
            .redJitter = 20,
            .greenJitter = 20,
            .blueJitter = 20,
            .sharedJitter = 50};
    back = {.redJitter = 40, .greenJitter = 40, .blueJitter = 40, .sharedJitter = 10};
    bakeTerrainColors(&fore, &back, 3, 4);
    // The cell's own values no longer count: each fore channel ends at 10 + 20 = 30, and of the
    // back's channels only red rises, to 40.
    expectColor(fore, {30, 30, 30}, "fore without effects");
    expectColor(back, {40, 0, 0}, "back without effects");
    // The first call set this flag, so the second has to clear it, not merely leave it unset.
    EXPECT_FALSE(pmap[3][4].cellFlags & CELL_COLORS_DANCE);
}

class ShuffleTest : public ColorTest {
protected:
    // The gameplay stream is made current so that tests can show the shuffle draws from the
    // display stream and then restores the caller's. Filling every value with 500 gives shuffled()
    // a known state to compare with.
    void SetUp() override {
        ColorTest::SetUp();
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        for (auto &column : terrainRandomValues) {
            for (auto &cell : column) {
                for (auto &value : cell) {
                    value = 500;
                }
            }
        }
    }
    // One value differing from 500 is enough. This only works while a test leaves the cell's
    // initial 500s in place.
    bool shuffled(int x, int y) const {
        for (int16_t value : terrainRandomValues[x][y]) {
            if (value != 500) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ShuffleTest, OnlyPerceivedDancingCellsAreShuffled) {
    pmap[1][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    pmap[2][1].cellFlags = CELL_VISIBLE;
    pmap[3][1].cellFlags = CELL_DISCOVERED | CELL_COLORS_DANCE;
    pmap[4][1].cellFlags = CELL_TELEPATHIC | CELL_COLORS_DANCE;
    pmap[5][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    tavrin.cursorLocation = {5, 1};
    shuffleTerrainColors(100, false);
    EXPECT_TRUE(shuffled(1, 1));
    EXPECT_FALSE(shuffled(2, 1)) << "its colours do not dance";
    EXPECT_FALSE(shuffled(3, 1)) << "remembered, not perceived";
    EXPECT_TRUE(shuffled(4, 1));
    EXPECT_FALSE(shuffled(5, 1)) << "the cursor's cell";
    // Two cells qualify, (1, 1) and (4, 1), at eight draws each.
    EXPECT_EQ(displayDrawsSinceSeeding(SEED), 16) << "eight per cell, no chance roll at 100";
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
}

TEST_F(ShuffleTest, ValuesMoveBySixHundredAtMostAndStayInRange) {
    pmap[1][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    // Starting two values at the very ends of the range makes clamping likely from the first pass
    // on; each later pass starts from the previous one's result.
    terrainRandomValues[1][1][0] = 0;
    terrainRandomValues[1][1][1] = 1000;
    for (int i = 0; i < 50; i++) {
        int16_t before[8];
        memcpy(before, terrainRandomValues[1][1], sizeof(before));
        shuffleTerrainColors(100, false);
        for (int k = 0; k < 8; k++) {
            const int16_t value = terrainRandomValues[1][1][k];
            ASSERT_GE(value, 0);
            ASSERT_LE(value, 1000);
            ASSERT_LE(std::abs(value - before[k]), 600);
        }
    }
}

// Hallucination removes the need for the dance flag but not for sight: the clairvoyant cell
// without the flag stays as it was.
TEST_F(ShuffleTest, HallucinationShufflesEveryVisibleCell) {
    pmap[1][1].cellFlags = CELL_VISIBLE;
    pmap[2][1].cellFlags = CELL_CLAIRVOYANT;
    player.status[STATUS_HALLUCINATING] = 10;
    shuffleTerrainColors(100, false);
    EXPECT_TRUE(shuffled(1, 1));
    EXPECT_FALSE(shuffled(2, 1));
}

// None of these cells is visible, so only the omniscient view can bring them in. Granite is left
// out until it has been discovered.
TEST_F(ShuffleTest, TheOmniscientViewReachesAllButUndiscoveredGranite) {
    tavrin.omniscientView = true;
    pmap[1][1].cellFlags = CELL_COLORS_DANCE;
    pmap[2][1].cellFlags = CELL_COLORS_DANCE;
    pmap[2][1].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
    pmap[3][1].cellFlags = CELL_COLORS_DANCE | CELL_DISCOVERED;
    pmap[3][1].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
    shuffleTerrainColors(100, false);
    EXPECT_TRUE(shuffled(1, 1));
    EXPECT_FALSE(shuffled(2, 1));
    EXPECT_TRUE(shuffled(3, 1));
}

// Turn 7 is not a multiple of five and is skipped; turn 10 is, and shuffles.
TEST_F(ShuffleTest, AutomatedActionsShuffleOnlyEveryFifthTurn) {
    pmap[1][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    tavrin.automatedActionRunning = true;
    tavrin.playerTurnCount = 7;
    shuffleTerrainColors(100, false);
    EXPECT_FALSE(shuffled(1, 1));
    tavrin.playerTurnCount = 10;
    shuffleTerrainColors(100, false);
    EXPECT_TRUE(shuffled(1, 1));
}

TEST_F(ShuffleTest, BelowOneHundredPercentEachCellRollsItsChance) {
    pmap[1][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    tavrin.currentRandomStream = RNG_DISPLAY;
    // Predicts the cell's chance roll from the first display draw, then reseeds so that the
    // shuffle meets the same number. The roll comes before the values, hence 1 draw on failure and
    // 1 + 8 = 9 on success.
    const bool passes = rand_range(1, 100) <= 30;
    seedRandomGenerator(SEED);
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    shuffleTerrainColors(30, false);
    EXPECT_EQ(shuffled(1, 1), passes);
    EXPECT_EQ(displayDrawsSinceSeeding(SEED), passes ? 9 : 1);
}

TEST_F(ShuffleTest, ShuffledCellsAreRedrawnWhenAsked) {
    pmap[1][1].cellFlags = CELL_VISIBLE | CELL_COLORS_DANCE;
    shuffleTerrainColors(100, true);
    EXPECT_NE(displayBuffer[MAP_OFFSET_X + 1][MAP_OFFSET_Y + 1].glyph, 0u);
    EXPECT_EQ(displayBuffer[MAP_OFFSET_X + 2][MAP_OFFSET_Y + 1].glyph, 0u) << "not redrawn";
}

// Shuffling gives each cell the values that rand_range(1, 100) and rand_range(-600, 600) on the
// display stream give, held within 0..1000, cell by cell in map order, with the draws of a
// hallucinated redraw of each shuffled cell in their place between them, at any percent.
TEST_F(ShuffleTest, ShuffledValuesAreTheDisplayStreamsDrawsInOrder) {
    // Rebuilds the whole map and reseeds the game's streams from one seed. It runs before the real
    // shuffle and again before the plain version below, so both start from the same state.
    const auto prepare = [](uint64_t seed) {
        std::mt19937 random((uint32_t)seed);
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                pmap[x][y].cellFlags = random() % 3 ? CELL_VISIBLE | CELL_DISCOVERED : 0u;
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                tmap[x][y].currentLight[0] = tmap[x][y].currentLight[1] = 120;
                tmap[x][y].currentLight[2] = (int16_t)(random() % 200);
                // Now and then a value far outside 0..1000, which the shuffle holds within it.
                static constexpr int16_t farValues[] = {INT16_MIN, -601, 1601, INT16_MAX};
                for (int16_t &value : terrainRandomValues[x][y]) {
                    value = random() % 16 ? (int16_t)(random() % 1001) : farValues[random() % 4];
                }
            }
        }
        seedRandomGenerator(seed);
    };
    player.status[STATUS_HALLUCINATING] = 40;
    tavrin.fastForwarding = true;
    for (const int16_t percent : {100, 60, 10}) {
        prepare(SEED + (uint64_t)percent);
        shuffleTerrainColors(percent, true);
        // Copied out because the second prepare overwrites the array in place.
        const std::vector<int16_t> values(&terrainRandomValues[0][0][0],
                                          &terrainRandomValues[0][0][0] +
                                              MAP_WIDTH * MAP_HEIGHT * TERRAIN_RANDOM_VALUE_COUNT);
        // The next number on the stream stands for its position: if the plain version took more or
        // fewer draws, even after the last cell, its own next number would almost surely differ.
        const uint32_t nextDraw = range(1u << 30, RNG_DISPLAY);

        prepare(SEED + (uint64_t)percent);
        tavrin.currentRandomStream = RNG_DISPLAY;
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                // The order of these tests matters, since rand_range draws: the chance is rolled
                // only for a visible cell away from the cursor, and not at all at 100 percent.
                if (!(pmap[x][y].cellFlags & CELL_VISIBLE) ||
                    (x == tavrin.cursorLocation.x && y == tavrin.cursorLocation.y) ||
                    (percent < 100 && rand_range(1, 100) > percent)) {
                    continue;
                }
                for (int16_t &value : terrainRandomValues[x][y]) {
                    // The sum is made in int, as a value near INT16_MAX plus 600 would not fit 16
                    // bits. The far values -601 and 1601 lie just out of reach: at best they come
                    // to -1 and 1001, and are held at 0 and 1000.
                    value = (int16_t)std::clamp(value + (int)rand_range(-600, 600), 0, 1000);
                }
                // The redraw must come right after its own cell's eight values, because a
                // hallucinated redraw draws from the same stream and so shifts the numbers the
                // next cell gets.
                refreshDungeonCell(x, y);
            }
        }
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        EXPECT_TRUE(std::equal(values.begin(), values.end(), &terrainRandomValues[0][0][0]))
            << "percent " << percent;
        EXPECT_EQ(range(1u << 30, RNG_DISPLAY), nextDraw) << "percent " << percent;
    }
    player.status[STATUS_HALLUCINATING] = 0;
    tavrin.fastForwarding = false;
}

// Each step moves fore a fifth of the way to black or white, truncated. White on white goes 100,
// 80, 64; black on black 0, 20, 36; the mid gray 50, 60, 68, 74. A pair already far enough apart
// is left alone and gives false.
TEST_F(ColorTest, SeparateColors) {
    const color midGray = {.red = 50, .green = 50, .blue = 50};
    const color nearGray = {.red = 45, .green = 50, .blue = 50};
    const struct {
        color fore;
        color back;
        bool changed;
        int16_t result;
    } cases[] = {
        {white, white, true, 64}, // bright: toward black until far enough apart
        {black, black, true, 36}, // dark: toward white
        {white, black, false, 100},
        {midGray, nearGray, true, 74}, // a sum of 150 is not above 150: toward white
    };
    for (const auto &c : cases) {
        color fore = c.fore;
        EXPECT_EQ(separateColors(&fore, &c.back), c.changed);
        EXPECT_EQ(fore.red, c.result);
    }
}

TEST_F(ColorTest, SeparateColorsGivesUpAfterNineSteps) {
    // Toward black: 51, 40, 32, 25, 20, 16, 12, 9, 7, 5, never 24.5 away from 28.
    color fore = {.red = 51, .green = 51, .blue = 51};
    const color back = {.red = 28, .green = 28, .blue = 28};
    EXPECT_TRUE(separateColors(&fore, &back));
    EXPECT_EQ(fore.red, 5);

    // A fore far above 100 is clamped first.
    fore = {.red = 900, .green = 900, .blue = 900};
    EXPECT_TRUE(separateColors(&fore, &white));
    // Clamped to 100, fore equals white and takes the two steps 80 and 64. Unclamped, 900 would
    // already count as far from white and stay unchanged.
    EXPECT_EQ(fore.red, 64);
}

TEST_F(ColorTest, EscapesEncodeClampedValuesAndDecodeThem) {
    char text[16] = "";
    const color loud = {.red = 130, .green = -5, .blue = 50};
    // The escape is a marker byte and three components, each clamped to 0..100 and raised by 25,
    // so that a component of 0 cannot end the string. 130 becomes 125, -5 becomes 25 and 50
    // becomes 75. The result is the position after the escape.
    EXPECT_EQ(encodeMessageColor(text, 0, &loud), 4);
    EXPECT_EQ((unsigned char)text[0], 25);
    // A component byte may equal the marker byte, as green's 25 does, so the bytes have to be told
    // apart by position.
    EXPECT_EQ((unsigned char)text[1], 125);
    EXPECT_EQ((unsigned char)text[2], 25);
    EXPECT_EQ((unsigned char)text[3], 75);
    EXPECT_EQ(text[4], '\0') << "the escape overwrote the terminator: a new one follows";

    color decoded = white;
    EXPECT_EQ(decodeMessageColor(text, 0, &decoded), 4);
    expectColor(decoded, {100, 0, 50, 0, 0, 0, 0}, "decoded");
}

// The escape overwrites four characters and inserts none: "bcde" is lost and the text after it
// stays in place. Callers must reserve that room.
TEST_F(ColorTest, EncodingInsideATextKeepsItsTail) {
    char text[16] = "abcdefgh";
    encodeMessageColor(text, 1, &white);
    EXPECT_EQ(std::string(text + 5), "fgh");
}

TEST_F(ColorTest, EncodingBakesOnTheDisplayStream) {
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    const color shimmer = {.red = 50, .redJitter = 30};
    char text[8] = "";
    encodeMessageColor(text, 0, &shimmer);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    // Red bakes to 50 to 80, and the offset of 25 makes the byte 75 to 105.
    EXPECT_GE((unsigned char)text[1], 75);
    EXPECT_LE((unsigned char)text[1], 105);
}

TEST_F(ColorTest, DecodingSomethingElseGivesWhiteAndMovesNowhere) {
    // Starting from black makes the fallback to white visible.
    color decoded = black;
    testing::internal::CaptureStdout();
    EXPECT_EQ(decodeMessageColor("abc", 1, &decoded), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nAsked to decode a color escape that didn't exist!");
    expectColor(decoded, {100, 100, 100}, "white");
}

TEST_F(ColorTest, DecodingStopsAtAnEscapeCutShort) {
    // The marker is at 1, red and green follow, and the terminator stands where blue should be.
    // Returning 4 and not 5 keeps a caller that goes on reading from stepping over the end of the
    // text.
    const char text[] = {'a', COLOR_ESCAPE, 60, 70, 0};
    color decoded = gray;
    EXPECT_EQ(decodeMessageColor(text, 1, &decoded), 4) << "the terminator's position";
    EXPECT_EQ(decoded.red, gray.red) << "the colour is left alone";
}

// Components are taken as they are, -3 and 127 included, with no clamping. The random parts and
// the dances flag of the colour's earlier contents are cleared.
TEST_F(ColorTest, ColorFromComponents) {
    const int8_t rgb[3] = {-3, 50, 127};
    color c = sample;
    c.dances = true;
    colorFromComponents(&c, rgb);
    expectColor(c, {-3, 50, 127, 0, 0, 0, 0}, "components");
    EXPECT_FALSE(c.dances);

    color a = sample, b = other;
    swapColors(&a, &b);
    EXPECT_EQ(a.red, other.red);
    EXPECT_EQ(b.red, sample.red);
}

} // namespace
