// The level map's helpers: clearing, stair sites, the preparation of stairs and the random search
// for a cell of given terrain.
#include <gtest/gtest.h>

#include <random>

#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"
#include "support/ArchitectFixture.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

class ArchitectLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        seedLevel(77, 5);
    }
};

TEST_F(ArchitectLevelTest, ClearLevelLeavesGraniteAndKeepsTheRememberedLook) {
    mapCell &cell = pmap[12][7];
    cell.terrainLayers[LAYER_LIQUID] = TILE_DEEP_WATER;
    cell.terrainLayers[LAYER_SURFACE] = 5;
    cell.cellFlags = CELL_DISCOVERED | CELL_HAS_ITEM;
    cell.machineId = 300;
    cell.gasVolume = 40;
    cell.memoryAppearance.glyph = 'x';
    cell.memoryItemKind = 3;
    cell.memoryTerrain = TILE_FLOOR;
    cell.fireExposureCount = 2;
    clearLevel();
    EXPECT_EQ(cell.terrainLayers[LAYER_DUNGEON], TILE_GRANITE);
    EXPECT_EQ(cell.terrainLayers[LAYER_LIQUID], TILE_NOTHING);
    EXPECT_EQ(cell.terrainLayers[LAYER_SURFACE], TILE_NOTHING);
    EXPECT_EQ(cell.cellFlags, 0u);
    EXPECT_EQ(cell.machineId, 0);
    EXPECT_EQ(cell.gasVolume, 0);
    EXPECT_EQ(cell.memoryItemKind, 0);
    EXPECT_EQ(cell.memoryTerrain, 0);
    EXPECT_EQ(cell.memoryTerrainFlags, TERRAIN_BLOCKS_ALL);
    EXPECT_EQ(cell.memoryAppearance.glyph, (displayGlyph)'x');
    EXPECT_EQ(cell.fireExposureCount, 2);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

// Every doorway draws its 60% chance; at the deepest depth it always becomes floor all the same.
TEST_F(ArchitectLevelTest, DoorwaysDrawEvenAtTheDeepestDepth) {
    ownedGrid map(0);
    drawRectangleOnGrid(map, 10, 10, 40, 1, 1);
    for (int x = 10; x < 50; x += 2) {
        map[x][11] = 2; // twenty doorways
    }
    for (int16_t depth : {1, 39, 40}) {
        clearMapToGranite();
        seedLevel(606, depth);
        copyDungeonGridToMap(map);
        EXPECT_EQ(randomNumbersGenerated, 20u) << "depth " << depth;
        seedLevel(606, depth);
        int doors = 0;
        for (int x = 10; x < 50; x += 2) {
            const bool door = rand_percent(60) && depth < DEEPEST_LEVEL;
            doors += door;
            EXPECT_EQ(pmap[x][11].terrainLayers[LAYER_DUNGEON], door ? TILE_DOOR : TILE_FLOOR)
                << "depth " << depth << " column " << x;
            EXPECT_EQ(pmap[x][10].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
            EXPECT_EQ(pmap[x + 1][11].terrainLayers[LAYER_DUNGEON], TILE_GRANITE);
        }
        if (depth < DEEPEST_LEVEL) {
            EXPECT_GT(doors, 0);
        }
    }
}

// A room of floor under a row of walls; the stair sites are walls with exactly one open side.
void drawStairRoom() {
    drawMap(8, 3,
            {
                "#######",
                "#WWWWW#",
                "WW...WW",
                "W.....W",
                "W.....W",
                "WWWWWWW",
            });
}

TEST_F(ArchitectLevelTest, StairSitesAreWallsWithOneQuietOpenSide) {
    drawStairRoom();
    struct siteCase {
        int16_t x, y;
        bool valid;
        const char *why;
    };
    const siteCase cases[] = {
        {11, 4, true, "above the room's top row"},
        {10, 4, true, "above the room's first cell"},
        {9, 5, false, "open below and to the right"},
        {8, 6, true, "beside the room"},
        {11, 5, false, "floor, not wall"},
        {11, 8, true, "below the room"},
        {8, 5, false, "no open side"},
        {0, 6, false, "on the map's edge"},
    };
    for (const siteCase &c : cases) {
        EXPECT_EQ(validStairLoc(c.x, c.y), c.valid) << c.why;
    }
}

TEST_F(ArchitectLevelTest, StairSiteRefusesMachinesCorridorsHazardsAndOpenCorners) {
    drawStairRoom();
    ASSERT_TRUE(validStairLoc(11, 4));

    pmap[12][3].cellFlags |= CELL_IN_AREA_MACHINE; // a machine cell diagonally beside it
    EXPECT_FALSE(validStairLoc(11, 4));
    pmap[12][3].cellFlags = 0;

    setTile(11, 5, LAYER_LIQUID, TILE_DEEP_WATER); // the cell in front is a hazard
    EXPECT_FALSE(validStairLoc(11, 4));
    setTile(11, 5, LAYER_LIQUID, TILE_NOTHING);

    setTile(10, 3, LAYER_DUNGEON, TILE_FLOOR); // a cell diagonally behind is open
    EXPECT_FALSE(validStairLoc(11, 4));
    setTile(10, 3, LAYER_DUNGEON, TILE_GRANITE);

    setTile(11, 4, LAYER_DUNGEON, TILE_TORCH_WALL); // only plain walls take stairs
    EXPECT_FALSE(validStairLoc(11, 4));
    setTile(11, 4, LAYER_DUNGEON, TILE_WALL);

    // A wall beside a corridor: the cell in front has two open arcs.
    drawMap(30, 10,
            {
                "###W###",
                "WWWWWWW",
                ".......",
                "WWWWWWW",
            });
    EXPECT_FALSE(validStairLoc(33, 11));
    ASSERT_TRUE(validStairLoc(11, 4));
}

TEST_F(ArchitectLevelTest, PreparingStairsLightsWallsAndBlanksTheBox) {
    drawStairRoom();
    charGrid valid;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            valid[x][y] = 1;
        }
    }
    setTile(12, 3, LAYER_DUNGEON, TILE_GRANITE);
    prepareForStairs(11, 4, valid);

    EXPECT_EQ(pmap[10][4].terrainLayers[LAYER_DUNGEON], TILE_TORCH_WALL);
    EXPECT_EQ(pmap[12][4].terrainLayers[LAYER_DUNGEON], TILE_TORCH_WALL);
    for (int x = 10; x <= 12; x++) {
        EXPECT_EQ(pmap[x][3].terrainLayers[LAYER_DUNGEON], TILE_WALL) << x;
        EXPECT_TRUE(pmap[x][3].cellFlags & CELL_INDESTRUCTIBLE) << x;
    }
    EXPECT_TRUE(pmap[10][4].cellFlags & CELL_INDESTRUCTIBLE);
    EXPECT_FALSE(pmap[11][5].cellFlags & CELL_INDESTRUCTIBLE);        // the floor in front
    EXPECT_FALSE(pmap[11][4].cellFlags & CELL_INDESTRUCTIBLE);        // the stairs cell itself
    EXPECT_EQ(pmap[9][2].terrainLayers[LAYER_DUNGEON], TILE_GRANITE); // not a neighbour

    // Columns 6 to 15 and rows 0 to 8: ten by ten, five before and four after.
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const bool inBox = x >= 6 && x <= 15 && y >= 0 && y <= 8;
            EXPECT_EQ(valid[x][y], inBox ? 0 : 1) << x << "," << y;
        }
    }
}

TEST_F(ArchitectLevelTest, PreparingStairsByTheEdgeClipsTheBox) {
    charGrid valid;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            valid[x][y] = 1;
        }
    }
    setTile(MAP_WIDTH - 2, MAP_HEIGHT - 3, LAYER_DUNGEON, TILE_FLOOR);
    prepareForStairs(MAP_WIDTH - 2, MAP_HEIGHT - 2, valid);
    int blanked = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            blanked += valid[x][y] == 0;
        }
    }
    EXPECT_EQ(blanked, 7 * 7); // columns 72 to 78 and rows 22 to 28: cut at the edge
    EXPECT_EQ(valid[MAP_WIDTH - 1][MAP_HEIGHT - 1], 0);
    EXPECT_EQ(valid[MAP_WIDTH - 8][MAP_HEIGHT - 2], 1);
}

// ---------------------------------------------------------------------------------------------
// randomMatchingLocation

TEST_F(ArchitectLevelTest, FailedSearchMakesExactlyOneThousandDraws) {
    int16_t x, y;
    EXPECT_FALSE(randomMatchingLocation(&x, &y, TILE_FLOOR, -1, -1)); // all granite
    EXPECT_EQ(randomNumbersGenerated, 1000u);

    // The only floor cell carries stairs.
    setTile(20, 10, LAYER_DUNGEON, TILE_FLOOR);
    pmap[20][10].cellFlags |= CELL_HAS_STAIRS;
    randomNumbersGenerated = 0;
    EXPECT_FALSE(randomMatchingLocation(&x, &y, TILE_FLOOR, -1, -1));
    EXPECT_EQ(randomNumbersGenerated, 1000u);
}

TEST_F(ArchitectLevelTest, OccupiedCellsAreRefusedAndFreeOnesFound) {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            pmap[x][y].cellFlags = CELL_HAS_ITEM;
        }
    }
    int16_t x, y;
    const uint32_t occupants[] = {CELL_HAS_PLAYER, CELL_HAS_MONSTER,     CELL_HAS_ITEM,
                                  CELL_HAS_STAIRS, CELL_IN_ROOM_MACHINE, CELL_IN_AREA_MACHINE};
    for (const uint32_t flag : occupants) {
        pmap[41][12].cellFlags = flag;
        randomNumbersGenerated = 0;
        EXPECT_FALSE(randomMatchingLocation(&x, &y, TILE_FLOOR, -1, -1)) << flag;
        EXPECT_EQ(randomNumbersGenerated, 1000u);
    }
    // Free the column: a cell of it is found, and flags other than occupants do not count.
    for (int y = 1; y < MAP_HEIGHT - 1; y++) {
        pmap[41][y].cellFlags = CELL_DISCOVERED | CELL_HAS_DORMANT;
    }
    randomNumbersGenerated = 0;
    ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_FLOOR, -1, -1));
    EXPECT_EQ(x, 41);
    EXPECT_EQ(randomNumbersGenerated % 2, 0u);
    EXPECT_LT(randomNumbersGenerated, 1000u);
}

// Fills a block of ten by ten cells with one dungeon tile and one liquid.
void fillBlock(int left, int top, int32_t dungeon, int32_t liquid) {
    for (int x = left; x < left + 10; x++) {
        for (int y = top; y < top + 10; y++) {
            setTile(x, y, LAYER_DUNGEON, dungeon);
            setTile(x, y, LAYER_LIQUID, liquid);
        }
    }
}

bool inBlock(int16_t x, int16_t y, int left, int top) {
    return x >= left && x < left + 10 && y >= top && y < top + 10;
}

TEST_F(ArchitectLevelTest, AnyTileMinusOneTestsNoTile) {
    // No tile is wanted: only whether the cell takes items. Granite does not; floor does.
    fillBlock(30, 10, TILE_FLOOR, TILE_NOTHING);
    int16_t x, y;
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(randomMatchingLocation(&x, &y, -1, -1, -1));
        EXPECT_TRUE(inBlock(x, y, 30, 10)) << x << "," << y;
    }
}

TEST_F(ArchitectLevelTest, SearchByLayerTileOrForATileThatBlocksItems) {
    fillBlock(5, 5, TILE_FLOOR, TILE_CHASM);
    fillBlock(40, 15, TILE_WALL, TILE_NOTHING);
    fillBlock(60, 2, TILE_FLOOR, TILE_NOTHING);
    int16_t x, y;
    // With a tile for any layer, the dungeon and liquid tiles are not looked at.
    ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_WALL, TILE_LAVA, TILE_CHASM));
    EXPECT_TRUE(inBlock(x, y, 5, 5));
    // A wanted tile that itself blocks items is found though the cell takes none.
    ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_WALL, -1, -1));
    EXPECT_TRUE(inBlock(x, y, 40, 15));
    // Floor is found by its liquid, and not at all when a liquid nobody has is wanted.
    ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_CHASM, -1));
    EXPECT_TRUE(inBlock(x, y, 5, 5));
    ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1));
    EXPECT_TRUE(inBlock(x, y, 60, 2));
    EXPECT_FALSE(randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_DEEP_WATER, -1));
}

// ---------------------------------------------------------------------------------------------
// placeStairs

// placeStairs with every stair site worked out before the first stairs are laid: the plain form
// of the search that works sites out only where it reaches.
void placeStairsFromWholeSiteMap() {
    constexpr uint32_t forbiddenTerrain = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS |
                                          TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                          TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    constexpr uint32_t forbiddenCells =
        CELL_MACHINE_MASK | CELL_HAS_STAIRS | CELL_HAS_ITEM | CELL_HAS_MONSTER;
    const int16_t depth = tavrin.currentDepth;
    levelRecord &level = levels[depth - 1];
    charGrid sites;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            sites[x][y] = validStairLoc(x, y);
        }
    }
    const auto near = [&sites](position wanted) {
        position loc;
        if (getQualifyingGridLocNear(&loc, wanted.x, wanted.y, sites, false)) {
            prepareForStairs(loc.x, loc.y, sites);
            return loc;
        }
        if (getQualifyingLocNear(&loc, wanted.x, wanted.y, false, nullptr, forbiddenTerrain,
                                 forbiddenCells, true, false)) {
            return loc;
        }
        return wanted;
    };
    const auto lay = [](position loc, int32_t tile) {
        pmap[loc.x][loc.y].terrainLayers[LAYER_DUNGEON] = tile;
        pmap[loc.x][loc.y].terrainLayers[LAYER_LIQUID] = TILE_NOTHING;
        pmap[loc.x][loc.y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
    };
    const position downLoc = near(level.downStairsLocation);
    lay(downLoc, depth == DEEPEST_LEVEL ? TILE_PORTAL : TILE_DOWN_STAIRS);
    if (depth < LEVEL_RECORD_COUNT && !levels[depth].wasVisited) {
        levels[depth].upStairsLocation = downLoc;
    }
    level.downStairsLocation = downLoc;
    const position upLoc = near(level.upStairsLocation);
    lay(upLoc, depth == 1 ? TILE_DUNGEON_EXIT : TILE_UP_STAIRS);
    level.upStairsLocation = upLoc;
    tavrin.downStairsLocation = downLoc;
    tavrin.upStairsLocation = upLoc;
    pmap[downLoc.x][downLoc.y].cellFlags |= CELL_HAS_STAIRS;
    pmap[upLoc.x][upLoc.y].cellFlags |= CELL_HAS_STAIRS;
}

// What laying the stairs left: the map, the stairs, the records and the stream.
struct stairsOutcome {
    uint64_t terrain;
    position down, up, nextUp;
    uint32_t draws;
    int32_t nextDraw;

    bool operator==(const stairsOutcome &) const = default;
};

// Digs the level (with its machines, or only its terrain), asks for the stairs near the given
// cells, lays them with the given routine and notes the outcome.
stairsOutcome layStairs(uint64_t seed, int16_t depth, bool machines, position wantedDown,
                        position wantedUp, void (*lay)()) {
    architectFixture fixture(depth, seed);
    levelRecordsFixture records(seed);
    seedLevel(levels[depth - 1].generationSeed, depth);
    if (machines) {
        digDungeon();
    } else {
        digTerrainStages();
    }
    levels[depth - 1].downStairsLocation = wantedDown;
    levels[depth - 1].upStairsLocation = wantedUp;
    lay();
    const position nextUp =
        depth < LEVEL_RECORD_COUNT ? levels[depth].upStairsLocation : NO_POSITION;
    const uint32_t draws = randomNumbersGenerated;
    return {terrainDigest(), tavrin.downStairsLocation, tavrin.upStairsLocation, nextUp,
            draws,           rand_range(0, 1 << 30)};
}

TEST_F(ArchitectLevelTest, StairsWorkedOutWhereTheSearchReachesMatchTheWholeSiteMap) {
    std::mt19937 wanted(2027);
    std::uniform_int_distribution<int> column(-3, MAP_WIDTH + 2), row(-3, MAP_HEIGHT + 2);
    for (uint64_t seed = 1; seed <= 60; seed++) {
        const int16_t depth = (int16_t)(1 + (seed * 7) % DEEPEST_LEVEL);
        const bool machines = seed % 3 != 0;
        // Wanted cells anywhere, off the map too, and some near each other so that the up
        // stairs are looked for beside the box the down stairs blanked.
        const position down = {(int16_t)column(wanted), (int16_t)row(wanted)};
        const position up = seed % 4 == 0 ? position{(int16_t)(down.x + 3), (int16_t)(down.y - 2)}
                                          : position{(int16_t)column(wanted), (int16_t)row(wanted)};
        const stairsOutcome kept = layStairs(seed, depth, machines, down, up, placeStairs);
        const stairsOutcome plain =
            layStairs(seed, depth, machines, down, up, placeStairsFromWholeSiteMap);
        EXPECT_TRUE(kept == plain) << "seed " << seed << " depth " << depth << " down " << down.x
                                   << "," << down.y << " up " << up.x << "," << up.y;
    }
}

TEST_F(ArchitectLevelTest, StairsWithNoSiteOnTheMapMatchTheWholeSiteMap) {
    // Granite with a room of floor and not one wall cell: no stair site anywhere, so the fallback
    // search places both stairs.
    for (int x = 20; x < 30; x++) {
        for (int y = 8; y < 16; y++) {
            setTile((int16_t)x, (int16_t)y, LAYER_DUNGEON, TILE_FLOOR);
        }
    }
    levelRecordsFixture records(3);
    levels[4].downStairsLocation = {2, 2};
    levels[4].upStairsLocation = {70, 20};
    placeStairs();
    const uint64_t terrain = terrainDigest();
    const position down = tavrin.downStairsLocation, up = tavrin.upStairsLocation;
    const uint32_t draws = randomNumbersGenerated;

    clearMapToGranite();
    seedLevel(77, 5);
    for (int x = 20; x < 30; x++) {
        for (int y = 8; y < 16; y++) {
            setTile((int16_t)x, (int16_t)y, LAYER_DUNGEON, TILE_FLOOR);
        }
    }
    levels[4].downStairsLocation = {2, 2};
    levels[4].upStairsLocation = {70, 20};
    placeStairsFromWholeSiteMap();
    EXPECT_EQ(terrainDigest(), terrain);
    EXPECT_EQ(tavrin.downStairsLocation, down);
    EXPECT_EQ(tavrin.upStairsLocation, up);
    EXPECT_EQ(randomNumbersGenerated, draws);
    EXPECT_TRUE(coordinatesAreInMap(down.x, down.y));
}

} // namespace
