// Grids read from the level: terrain masks and the nearest reachable qualifying cell.
#include <gtest/gtest.h>

#include "Architect.h"
#include "Grid.h"
#include "Math.h"
#include "support/MapFixture.h"

namespace {

class GridTerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        seedRandomGenerator(99);
        randomNumbersGenerated = 0;
    }

    // Deterministic search with hallways allowed.
    position pathLocNear(int16_t x, int16_t y, uint32_t blockingTerrain, uint32_t blockingCells,
                         uint32_t forbiddenTerrain, uint32_t forbiddenCells,
                         bool hallwaysAllowed = true) {
        position found;
        const bool ok =
            getQualifyingPathLocNear(&found.x, &found.y, x, y, hallwaysAllowed, blockingTerrain,
                                     blockingCells, forbiddenTerrain, forbiddenCells, true);
        EXPECT_EQ(ok, found.x >= 0);
        return found;
    }
};

TEST_F(GridTerrainTest, TerrainGridMarksFlaggedCellsOnly) {
    drawMap(10, 5, {"..~..", "..+.."});
    pmap[10][5].cellFlags |= CELL_HAS_ITEM;
    ownedGrid map(0);
    getTerrainGrid(map, 7, TERRAIN_DEEP_WATER, CELL_HAS_ITEM);
    EXPECT_EQ(map[12][5], 7);
    EXPECT_EQ(map[10][5], 7);
    EXPECT_EQ(map[11][5], 0);
    EXPECT_EQ(countEqual(map, 7), 2);

    fillGrid(map, 0);
    getTMGrid(map, 3, MECH_PROMOTES_ON_CREATURE);
    EXPECT_EQ(map[12][6], 3) << "the door";
    EXPECT_EQ(countEqual(map, 3), 1);
}

TEST_F(GridTerrainTest, PassableArcGridMarksCorridors) {
    drawMap(10, 5,
            {
                ".....",
                ".....",
                ".....#####",
                "..........",
            });
    ownedGrid map(0);
    getPassableArcGrid(map, 2, 10, 1);
    EXPECT_EQ(map[17][8], 1) << "a corridor cell";
    EXPECT_EQ(map[12][6], 0) << "a room cell";
}

TEST_F(GridTerrainTest, StartCellThatQualifiesIsTheAnswer) {
    drawMap(10, 5, {".....", ".....", "....."});
    EXPECT_EQ(pathLocNear(12, 6, TERRAIN_BLOCKS_MOVEMENT, 0, 0, CELL_HAS_ITEM), (position{12, 6}));
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

// The start cell holds something that blocks but is not forbidden: the walk still starts from
// it, but it is not an answer itself. Deterministically the middle of the eight neighbours.
TEST_F(GridTerrainTest, BlockedStartCellIsNeverTheAnswer) {
    drawMap(10, 5, {".....", ".....", "....."});
    pmap[12][6].cellFlags |= CELL_HAS_MONSTER;
    EXPECT_EQ(pathLocNear(12, 6, TERRAIN_BLOCKS_MOVEMENT, CELL_HAS_MONSTER, 0, 0),
              (position{12, 7}));
}

// Forbidden cells all round the start; the nearest free cell in a straight line lies in a
// sealed pocket, the nearest by walking is at the end of the corridor.
TEST_F(GridTerrainTest, NearestByWalkingNotByDistance) {
    drawMap(10, 5,
            {
                "...#.", // (14, 5): the sealed pocket
                "...####",
                "......................",
            });
    for (int x = 10; x <= 30; x++) {
        for (int y = 5; y <= 7; y++) {
            pmap[x][y].cellFlags |= CELL_HAS_ITEM;
        }
    }
    pmap[31][7].cellFlags &= ~CELL_HAS_ITEM;
    pmap[14][5].cellFlags &= ~CELL_HAS_ITEM;
    EXPECT_EQ(pathLocNear(11, 6, TERRAIN_BLOCKS_MOVEMENT, 0, 0, CELL_HAS_ITEM), (position{31, 7}));
}

// A corridor from a dead end at (10, 6) to a room; the dead end has one open arc and is no
// hallway, the corridor cells have two.
TEST_F(GridTerrainTest, HallwaysCanBeRefused) {
    drawMap(10, 6, {"........."});
    drawMap(19, 4, {"...", "...", "...", "..."});
    EXPECT_EQ(pathLocNear(13, 6, TERRAIN_BLOCKS_MOVEMENT, 0, 0, 0, false), (position{10, 6}));
    const position inRoom = pathLocNear(16, 6, TERRAIN_BLOCKS_MOVEMENT, 0, 0, 0, false);
    EXPECT_GE(inRoom.x, 19) << "the room is nearer than the dead end";
    EXPECT_LT(passableArcCount(inRoom.x, inRoom.y), 2);
    EXPECT_EQ(pathLocNear(13, 6, TERRAIN_BLOCKS_MOVEMENT, 0, 0, 0, true), (position{13, 6}));
}

TEST_F(GridTerrainTest, UnreachableCellsFallBackToTheRingSearch) {
    drawMap(10, 5, {".#.", ".#."});
    // Everything reachable from (10, 5) is forbidden; (12, 5) lies beyond the wall.
    pmap[10][5].cellFlags |= CELL_HAS_ITEM;
    pmap[10][6].cellFlags |= CELL_HAS_ITEM;
    const position found = pathLocNear(10, 5, TERRAIN_BLOCKS_MOVEMENT, 0, 0, CELL_HAS_ITEM);
    EXPECT_EQ(found.x, 12) << "found through the wall by the ring search";
}

TEST_F(GridTerrainTest, NoQualifyingCellAtAll) {
    position found;
    EXPECT_FALSE(getQualifyingPathLocNear(&found.x, &found.y, 20, 10, true, TERRAIN_BLOCKS_MOVEMENT,
                                          0, TERRAIN_BLOCKS_MOVEMENT, 0, false));
    EXPECT_EQ(found, NO_POSITION);
}

} // namespace

namespace {

TEST(HiliteGridTest, TintsTheMarkedCellsOnTheDisplayStream) {
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    randomNumbersGenerated = 0;
    ownedGrid marks(0);
    marks[3][4] = 1;
    marks[78][28] = 9;
    screenCell &cell = displayBuffer[3 + MAP_OFFSET_X][4 + MAP_OFFSET_Y];
    cell.backRgb[0] = 10;
    cell.backRgb[1] = 95;
    cell.foreRgb[2] = 40;
    const screenCell untouched = displayBuffer[4 + MAP_OFFSET_X][4 + MAP_OFFSET_Y];

    const color tint = {.red = 40, .green = 20, .blue = 100, .sharedJitter = 10};
    hiliteGrid(marks, &tint, 50);
    EXPECT_EQ(randomNumbersGenerated, 0u) << "the jitter came from the display stream";
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    EXPECT_GE(cell.backRgb[0], 10 + 20);
    EXPECT_LE(cell.backRgb[0], 10 + 25);
    EXPECT_EQ(cell.backRgb[1], 100) << "clamped";
    EXPECT_GE(cell.foreRgb[2], 40 + 50);
    EXPECT_LE(cell.foreRgb[2], 40 + 55);
    EXPECT_GT(displayBuffer[78 + MAP_OFFSET_X][28 + MAP_OFFSET_Y].backRgb[2], 0);
    EXPECT_EQ(displayBuffer[4 + MAP_OFFSET_X][4 + MAP_OFFSET_Y].backRgb[0], untouched.backRgb[0]);

    // No colour means yellow, and a strength of 0 means 75.
    cell = screenCell{};
    hiliteGrid(marks, nullptr, 0);
    EXPECT_EQ(cell.backRgb[0], 75);
    EXPECT_EQ(cell.backRgb[1], 75);
    EXPECT_EQ(cell.backRgb[2], 0);
    EXPECT_EQ(cell.foreRgb[0], 75);
}

} // namespace
