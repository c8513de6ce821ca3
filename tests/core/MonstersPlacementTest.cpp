// Placement near a cell: the ring searches.
#include <gtest/gtest.h>

#include "Architect.h"
#include "Cells.h"
#include "Math.h"
#include "Monsters.h"
#include "support/MapFixture.h"

namespace {

class RingSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        drawMap(10, 5, {".....", ".....", ".....", ".....", "....."}); // (10..14, 5..9)
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        seedRandomGenerator(5);
        randomNumbersGenerated = 0;
    }
};

TEST_F(RingSearchTest, StartCellWhenItQualifies) {
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 12, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, false));
    EXPECT_EQ(loc, (position{12, 7}));
    EXPECT_EQ(randomNumbersGenerated, 0u) << "one candidate: rand_range(1, 1) draws nothing";
}

// From the wall at (15, 7) the first ring holds the five room cells (14, 6..8) and, in scan
// order, nothing else: the middle one is (14, 7), the third.
TEST_F(RingSearchTest, DeterministicPicksTheMiddleOfTheNearestRingWithoutADraw) {
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 15, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    EXPECT_EQ(loc, (position{14, 7}));
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(RingSearchTest, RandomPickIsTheDrawnCandidateInScanOrder) {
    const position ring[] = {{14, 6}, {14, 7}, {14, 8}};
    for (uint64_t seed = 1; seed <= 12; seed++) {
        seedRandomGenerator(seed);
        const int32_t m = rand_range(1, 3);
        seedRandomGenerator(seed);
        position loc;
        ASSERT_TRUE(getQualifyingLocNear(&loc, 15, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0,
                                         false, false));
        EXPECT_EQ(loc, ring[m - 1]) << "seed " << seed;
    }
}

TEST_F(RingSearchTest, EveryTestRulesCellsOut) {
    charGrid blocking;
    zeroOutGrid(blocking);
    blocking[14][6] = 1;
    pmap[14][7].cellFlags |= CELL_HAS_ITEM;
    setTile(14, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    position loc;
    ASSERT_TRUE(getQualifyingLocNear(&loc, 15, 7, true, blocking, TERRAIN_BLOCKS_MOVEMENT,
                                     CELL_HAS_ITEM, true, true));
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 15, 7), 2) << "the whole first ring is ruled out";
    EXPECT_EQ(loc.x, 13);
}

TEST_F(RingSearchTest, LiquidIsRuledOutOnlyWhenAsked) {
    setTile(14, 7, LAYER_LIQUID, TILE_DEEP_WATER);
    drawMap(15, 7, {"#"});
    position loc;
    ASSERT_TRUE(getQualifyingLocNear(&loc, 14, 7, true, nullptr, 0, 0, false, true));
    EXPECT_EQ(loc, (position{14, 7}));
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 14, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, true, true));
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 14, 7), 1);
}

// A corridor along row 7 from the room to a second room at (20..22, 6..8).
TEST_F(RingSearchTest, CorridorsAreRuledOutUnlessAllowed) {
    drawMap(15, 7, {"....."});
    drawMap(20, 6, {"...", "...", "..."});
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 17, 7, false, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 17, 7), 3) << "the corridor cells are passed over";
    EXPECT_LT(passableArcCount(loc.x, loc.y), 2);
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 17, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    EXPECT_EQ(loc, (position{17, 7}));
}

TEST_F(RingSearchTest, NothingQualifies) {
    clearMapToGranite();
    position loc;
    EXPECT_FALSE(
        getQualifyingLocNear(&loc, 12, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, false));
    EXPECT_EQ(loc, NO_POSITION);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(RingSearchTest, GridSearchTakesNonZeroCells) {
    charGrid candidates;
    zeroOutGrid(candidates);
    candidates[40][20] = 1;
    candidates[44][20] = 1;
    candidates[44][16] = 1;
    position loc;
    ASSERT_TRUE(getQualifyingGridLocNear(&loc, 42, 18, candidates, true));
    EXPECT_EQ(loc, (position{44, 16})) << "ring 2 holds all three; the second in scan order";
    candidates[42][19] = 1;
    ASSERT_TRUE(getQualifyingGridLocNear(&loc, 42, 18, candidates, false));
    EXPECT_EQ(loc, (position{42, 19}));
    zeroOutGrid(candidates);
    EXPECT_FALSE(getQualifyingGridLocNear(&loc, 42, 18, candidates, false));
    EXPECT_EQ(loc, NO_POSITION);
}

} // namespace
