// Grids read from the level: terrain masks and the nearest reachable qualifying cell.
#include <gtest/gtest.h>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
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

// The search as its steps read: a Dijkstra scan over the cost map from the start, every cell
// that fails the tests (or is unreached) cleared, the least distance left picked in scan order;
// nothing found is (-1, -1), where the quick search falls back to the ring search.
position plainPathLocNear(int16_t x, int16_t y, bool hallwaysAllowed, uint32_t blockingTerrain,
                          uint32_t blockingCells, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCells, bool deterministic) {
    const bool startPasses = !cellHasTerrainFlag(x, y, blockingTerrain | forbiddenTerrain) &&
                             !(pmap[x][y].cellFlags & (blockingCells | forbiddenCells));
    if (startPasses && (hallwaysAllowed || passableArcCount(x, y) <= 1)) {
        return {x, y};
    }
    ownedGrid distances(UNREACHED), costs(1);
    getTerrainGrid(costs, COST_FORBIDDEN, blockingTerrain, blockingCells);
    if (blockingTerrain & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_DIAGONALS)) {
        getTerrainGrid(costs, COST_OBSTRUCTION, TERRAIN_BLOCKS_DIAGONALS, 0);
    }
    distances[x][y] = 1;
    costs[x][y] = 1;
    dijkstraScan(distances, costs, true);
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const int16_t arcs = passableArcCount((int16_t)i, (int16_t)j);
            if (distances[i][j] == UNREACHED || cellHasTerrainFlag(i, j, forbiddenTerrain) ||
                (pmap[i][j].cellFlags & forbiddenCells) ||
                (!hallwaysAllowed && arcs >= 2 && arcs <= 10)) {
                distances[i][j] = 0;
            }
        }
    }
    if (!startPasses) {
        distances[x][y] = 0;
    }
    position found;
    randomLeastPositiveLocationInGrid(distances, &found.x, &found.y, deterministic);
    return found;
}

// Rough maps of floor, walls, water, doors and creatures, starts anywhere (the edge included),
// with hallways allowed or not and cells blocking, forbidden or both: the quick search finds the
// cell the plain steps find, with the same draws, wherever the plain steps find one.
TEST_F(GridTerrainTest, PathSearchFindsWhatThePlainScanFinds) {
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR,      TILE_FLOOR, TILE_FLOOR,
                             TILE_WALL,  TILE_DEEP_WATER, TILE_DOOR,  TILE_LOCKED_DOOR};
    const struct {
        uint32_t blockingTerrain, blockingCells, forbiddenTerrain, forbiddenCells;
    } searches[] = {
        {TERRAIN_PATH_BLOCKING, 0, 0, CELL_HAS_MONSTER | CELL_HAS_ITEM},
        {TERRAIN_BLOCKS_MOVEMENT, CELL_HAS_MONSTER, TERRAIN_DEEP_WATER, CELL_HAS_ITEM},
        {TERRAIN_DEEP_WATER, 0, TERRAIN_BLOCKS_MOVEMENT, CELL_HAS_MONSTER},
        {0, CELL_HAS_ITEM, TERRAIN_PATH_BLOCKING, 0},
    };
    int found = 0;
    for (uint64_t seed = 1; seed <= 12; seed++) {
        seedRandomGenerator(seed);
        clearMapToGranite();
        const int openTiles = seed % 3 == 0 ? 5 : 8; // some maps mostly floor and walls
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const int32_t tile = tiles[rand_range(0, openTiles - 1)];
                if (tile == TILE_DEEP_WATER) {
                    setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
                    setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
                } else {
                    setTile(x, y, LAYER_DUNGEON, tile);
                }
                const int32_t roll = rand_range(0, 99);
                pmap[x][y].cellFlags |= roll < 30   ? (uint32_t)CELL_HAS_ITEM
                                        : roll < 45 ? (uint32_t)CELL_HAS_MONSTER
                                                    : 0u;
            }
        }
        for (int n = 0; n < 40; n++) {
            const int16_t x = (int16_t)rand_range(0, MAP_WIDTH - 1);
            const int16_t y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
            const auto &search = searches[rand_range(0, 3)];
            const bool hallways = rand_range(0, 1) != 0;
            const bool deterministic = rand_range(0, 3) == 0;
            const uint64_t streamSeed = seed * 1000 + (uint64_t)n;
            seedRandomGenerator(streamSeed);
            const position plain =
                plainPathLocNear(x, y, hallways, search.blockingTerrain, search.blockingCells,
                                 search.forbiddenTerrain, search.forbiddenCells, deterministic);
            const int32_t plainNext = rand_range(0, 1 << 30);
            if (plain.x < 0) {
                continue; // the ring search answers instead
            }
            seedRandomGenerator(streamSeed);
            position quick;
            ASSERT_TRUE(getQualifyingPathLocNear(
                &quick.x, &quick.y, x, y, hallways, search.blockingTerrain, search.blockingCells,
                search.forbiddenTerrain, search.forbiddenCells, deterministic));
            ASSERT_EQ(quick, plain) << "seed " << seed << " from " << x << ", " << y;
            ASSERT_EQ(rand_range(0, 1 << 30), plainNext) << "seed " << seed << ", search " << n;
            found++;
        }
    }
    EXPECT_GT(found, 300);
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
