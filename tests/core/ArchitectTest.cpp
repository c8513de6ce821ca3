// Whole levels: for many seeds and every depth the terrain stages, and the whole level with its
// machines, end, keep the map's edge solid, place both stairs, and leave every open cell that the
// level needs reachable from the up stairs; a failed machine leaves no trace; and what a seed
// builds stays the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/ArchitectFixture.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

// A cell that a walker can pass through, sooner or later: no path-blocking terrain, or a secret
// door, a locked door or another cell that counts as open for connectivity.
bool passableSooner(int x, int y) {
    return !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
           cellHasTMFlag(x, y, MECH_CONNECTIVITY_MASK);
}

// Marks every cell reachable from (x, y) in four directions through passable cells; returns the
// open cells (no path-blocking terrain) that were not reached.
// With inMachinesToo false, cells of machines are not counted: a vault may keep its treasure
// beyond a chasm or a moat that only levitation or its lever crosses, and a vault's area may hold
// the door of another machine.
int unreachedOpenCells(position from, std::string *where, bool inMachinesToo = true) {
    ownedGrid reached(0);
    position stack[MAP_WIDTH * MAP_HEIGHT];
    int top = 0;
    stack[top++] = from;
    reached[from.x][from.y] = 1;
    while (top > 0) {
        const position cell = stack[--top];
        for (int dir = 0; dir < 4; dir++) {
            const int x = cell.x + nbDirs[dir][0];
            const int y = cell.y + nbDirs[dir][1];
            if (coordinatesAreInMap(x, y) && !reached[x][y] && passableSooner(x, y)) {
                reached[x][y] = 1;
                stack[top++] = {(int16_t)x, (int16_t)y};
            }
        }
    }
    int unreached = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!reached[x][y] && !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) &&
                (inMachinesToo || pmap[x][y].machineId == 0)) {
                if (unreached++ == 0) {
                    *where = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return unreached;
}

// Checks one generated level with its stairs placed.
void expectSoundLevel(uint64_t seed, int16_t depth, bool withMachines = false) {
    const std::string label = "seed " + std::to_string(seed) + " depth " + std::to_string(depth);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1) {
                ASSERT_TRUE(cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT))
                    << label << ": the edge is open at " << x << "," << y;
            }
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                const int32_t tile = pmap[x][y].terrainLayers[layer];
                ASSERT_TRUE(tile >= 0 && tile < NUMBER_TILETYPES) << label;
            }
        }
    }

    const position up = tavrin.upStairsLocation;
    const position down = tavrin.downStairsLocation;
    ASSERT_TRUE(coordinatesAreInMap(up.x, up.y)) << label;
    ASSERT_TRUE(coordinatesAreInMap(down.x, down.y)) << label;
    EXPECT_EQ(pmap[up.x][up.y].terrainLayers[LAYER_DUNGEON],
              depth == 1 ? TILE_DUNGEON_EXIT : TILE_UP_STAIRS)
        << label;
    EXPECT_EQ(pmap[down.x][down.y].terrainLayers[LAYER_DUNGEON],
              depth == DEEPEST_LEVEL ? TILE_PORTAL : TILE_DOWN_STAIRS)
        << label;
    EXPECT_TRUE(pmap[up.x][up.y].cellFlags & CELL_HAS_STAIRS);
    EXPECT_TRUE(pmap[down.x][down.y].cellFlags & CELL_HAS_STAIRS);
    EXPECT_EQ(levels[depth - 1].upStairsLocation, up);
    EXPECT_EQ(levels[depth - 1].downStairsLocation, down);
    EXPECT_EQ(levels[depth].upStairsLocation, down) << label << ": the next depth follows";

    std::string where;
    EXPECT_EQ(unreachedOpenCells(up, &where, !withMachines), 0)
        << label << ": first unreached open cell " << where << "\n"
        << terrainPicture();
}

class ArchitectTest : public ::testing::Test {};

TEST_F(ArchitectTest, FiftySeedsAtSeveralDepthsMakeSoundLevels) {
    for (int16_t depth : {1, 3, 9, 17, 26, 34}) {
        for (uint64_t seed = 1; seed <= 50; seed++) {
            levelRecordsFixture records(seed);
            seedLevel(levels[depth - 1].generationSeed, depth);
            digTerrainStages();
            placeStairs();
            expectSoundLevel(seed, depth);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(ArchitectTest, EveryDepthOfAFewGamesMakesSoundLevels) {
    for (uint64_t seed : {7ull, 1000003ull, 4000000000ull}) {
        levelRecordsFixture records(seed);
        for (int16_t depth = 1; depth <= DEEPEST_LEVEL; depth++) {
            seedLevel(levels[depth - 1].generationSeed, depth);
            digTerrainStages();
            placeStairs();
            levels[depth - 1].wasVisited = true;
            expectSoundLevel(seed, depth);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(ArchitectTest, StairsOnAVisitedNextDepthLeaveItsUpStairsAlone) {
    levelRecordsFixture records(5);
    levels[4].wasVisited = true;
    levels[4].upStairsLocation = {3, 3};
    seedLevel(levels[3].generationSeed, 4);
    digTerrainStages();
    placeStairs();
    EXPECT_EQ(levels[4].upStairsLocation, (position{3, 3}));
    EXPECT_EQ(levels[3].downStairsLocation, tavrin.downStairsLocation);
}

TEST_F(ArchitectTest, StairsOnWallSitesGetTorchesAndKeepApart) {
    int prepared = 0;
    for (uint64_t seed = 1; seed <= 20; seed++) {
        levelRecordsFixture records(seed);
        seedLevel(levels[9].generationSeed, 10);
        digTerrainStages();
        placeStairs();
        const position up = tavrin.upStairsLocation, down = tavrin.downStairsLocation;
        const auto torches = [](position p) {
            int count = 0;
            for (int dir = 0; dir < 4; dir++) {
                count +=
                    pmap[p.x + nbDirs[dir][0]][p.y + nbDirs[dir][1]].terrainLayers[LAYER_DUNGEON] ==
                    TILE_TORCH_WALL;
            }
            return count;
        };
        if (torches(up) == 2 && torches(down) == 2) {
            prepared++;
            // The up stairs lie outside the box that the down stairs blanked.
            const bool inBox =
                up.x >= down.x - 5 && up.x < down.x + 5 && up.y >= down.y - 5 && up.y < down.y + 5;
            EXPECT_FALSE(inBox) << "seed " << seed;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int x = up.x + nbDirs[dir][0], y = up.y + nbDirs[dir][1];
                if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
                    EXPECT_TRUE(pmap[x][y].cellFlags & CELL_INDESTRUCTIBLE);
                }
            }
        }
    }
    EXPECT_GT(prepared, 15);
}

// What a seed builds in the terrain stages. These change only on purpose, with the reason in the
// commit message.
TEST_F(ArchitectTest, TerrainStageDigests) {
    struct digestCase {
        uint64_t seed;
        int16_t depth;
        uint64_t digest;
        uint32_t draws;
    };
    const digestCase cases[] = {
        {1, 1, 16251248235661608531ull, 11083},
        {12345, 4, 4979981010688672685ull, 12115},
        {987654321, 26, 15577015256435442680ull, 29156},
        {42, 40, 12604590239848653334ull, 30972},
    };
    for (const digestCase &c : cases) {
        seedLevel(c.seed, c.depth);
        digTerrainStages();
        EXPECT_EQ(terrainDigest(), c.digest) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(randomNumbersGenerated, c.draws) << "seed " << c.seed << " depth " << c.depth;
    }
}

// Whole levels with their machines, as a first visit builds them.

// A new game's level records, a level's lists, chains and grids, seeded for one depth.
class wholeLevel {
public:
    wholeLevel(uint64_t seed, int16_t depth) : fixture(depth), records(seed) {
        seedLevel(levels[depth - 1].generationSeed, depth);
    }
    void dig() {
        digDungeon();
        initializeLevel();
    }

    architectFixture fixture;
    levelRecordsFixture records;
};

// Every machine cell belongs to a machine numbered on this level; every door guard guards a
// machine built before it; every item and creature stands on a cell that says so; every key
// opens a machine's cell.
void expectSoundMachines(const std::string &label) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const mapCell &cell = pmap[x][y];
            ASSERT_LE(cell.machineId, tavrin.lastMachineNumber) << label;
            if (cell.cellFlags & CELL_MACHINE_MASK) {
                EXPECT_NE(cell.machineId, 0) << label << " at " << x << "," << y;
            }
        }
    }
    // A door guard stands at the door of the vault it was built for, whatever was numbered
    // between the two.
    for (int16_t m = 1; m <= tavrin.lastMachineNumber; m++) {
        const int16_t vault = guardedVaultNumber(m);
        if (vault == 0) {
            continue;
        }
        EXPECT_LT(vault, m) << label << ": door guard " << m;
        bool guardsIt = false, exists = false;
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                if (pmap[x][y].machineId != m) {
                    continue;
                }
                exists = true;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    guardsIt =
                        guardsIt || pmap[x + nbDirs[dir][0]][y + nbDirs[dir][1]].machineId == vault;
                }
            }
        }
        EXPECT_TRUE(guardsIt || !exists) << label << ": door guard " << m << " of " << vault;
    }
    for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        const position at = theItem->location;
        ASSERT_TRUE(coordinatesAreInMap(at.x, at.y)) << label;
        EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_HAS_ITEM) << label;
        if (theItem->category & KEY) {
            const keyLocation &first = theItem->keyLocations[0];
            EXPECT_NE(pmap[first.x][first.y].machineId, 0) << label << ": a key opens nothing";
        }
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        EXPECT_TRUE(pmap[monst->location.x][monst->location.y].cellFlags & CELL_HAS_MONSTER)
            << label;
    }
}

TEST_F(ArchitectTest, FiftySeedsAtSeveralDepthsMakeSoundLevelsWithMachines) {
    for (int16_t depth : {2, 5, 13, 26, 33, 40}) {
        for (uint64_t seed = 1; seed <= 50; seed++) {
            wholeLevel level(seed, depth);
            level.dig();
            const std::string label =
                "seed " + std::to_string(seed) + " depth " + std::to_string(depth);
            expectSoundLevel(seed, depth, true);
            expectSoundMachines(label);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(ArchitectTest, EveryDepthOfAFewGamesMakesSoundLevelsWithMachines) {
    for (uint64_t seed : {11ull, 2000003ull}) {
        for (int16_t depth = 1; depth <= DEEPEST_LEVEL; depth++) {
            wholeLevel level(seed, depth);
            level.dig();
            const std::string label =
                "seed " + std::to_string(seed) + " depth " + std::to_string(depth);
            expectSoundLevel(seed, depth, true);
            expectSoundMachines(label);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(ArchitectTest, TheAmuletLiesInItsRoomAtItsDepth) {
    for (uint64_t seed = 1; seed <= 10; seed++) {
        wholeLevel level(seed, AMULET_LEVEL);
        level.dig();
        int amulets = 0;
        for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
            if (theItem->category & AMULET) {
                amulets++;
                EXPECT_NE(pmap[theItem->location.x][theItem->location.y].machineId, 0);
            }
        }
        EXPECT_EQ(amulets, 1) << "seed " << seed;
    }
}

// A machine made on a real level, where machines are made, that fails at its last feature puts
// everything back: the map byte for byte, the floor's items, the creatures; only the machine
// numbers stay used.
TEST_F(ArchitectTest, AFailedMachineOnARealLevelLeavesNoTrace) {
    int built = 0;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        for (int16_t row : {1, 3, 9, 10, 13}) {
            wholeLevel level(seed, 6);
            digDungeon();
            blueprint failing = blueprintCatalog[row];
            failing.depths[0] = 1;
            failing.depths[1] = DEEPEST_LEVEL;
            ASSERT_LT(failing.featureCount, MAX_BLUEPRINT_FEATURES);
            failing.features[failing.featureCount++] = {.tileId = TILE_CARPET,
                                                        .countRange = {2, 2},
                                                        .minimumCount = 2,
                                                        .featureFlags = FEATURE_AT_ORIGIN};
            analyzeMap(true);
            const mapSnapshot before = snapshotMap();
            const std::vector<item *> items = floorItemList();
            const std::vector<creature *> creatures = liveMonsters();
            const int16_t number = tavrin.lastMachineNumber;
            EXPECT_FALSE(buildAMachineFromBlueprint(&failing, -1, -1, nullptr, nullptr, nullptr));
            built += tavrin.lastMachineNumber > number;
            const std::string label =
                "seed " + std::to_string(seed) + " row " + std::to_string(row);
            EXPECT_EQ(differencesFrom(before), std::vector<std::string>{}) << label;
            EXPECT_EQ(floorItemList(), items) << label;
            EXPECT_EQ(liveMonsters(), creatures) << label;
        }
    }
    EXPECT_GT(built, 50); // most tries got as far as numbering their machine
}

// The maps that arriving creatures walk along are made only when one of them walks that map, and
// then equal the plain distance map toward the target.
TEST_F(ArchitectTest, ArrivalDistanceMapsAreMadeOnlyForCreaturesThatWalkThem) {
    for (uint64_t seed = 1; seed <= 12; seed++) {
        architectFixture fixture((int16_t)(1 + seed * 3 % DEEPEST_LEVEL), seed);
        seedLevel(seed, tavrin.currentDepth);
        digDungeon();
        std::vector<creature *> placed;
        for (int n = 0; n < 4; n++) {
            int16_t x, y;
            ASSERT_TRUE(randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1));
            placed.push_back(fixture.addMonster(x, y));
        }
        int16_t tx, ty;
        ASSERT_TRUE(randomMatchingLocation(&tx, &ty, TILE_FLOOR, TILE_NOTHING, -1));
        const position target = {tx, ty};
        const std::string label = "seed " + std::to_string(seed);
        for (const uint32_t blocking :
             {TERRAIN_PATH_BLOCKING, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_SACRED}) {
            ownedGrid plain(0);
            calculateDistances(plain, target.x, target.y, blocking, nullptr, true, true);
            const auto expectMaps = [&](bool stairsWalked, bool pitWalked) {
                for (const bool byPit : {false, true}) {
                    grid map = arrivalDistanceMap(monsters, byPit, target, blocking);
                    EXPECT_EQ(map != nullptr, byPit ? pitWalked : stairsWalked) << label;
                    if (map != nullptr) {
                        EXPECT_EQ(gridDigest(map), gridDigest(plain)) << label;
                    }
                    freeGrid(map);
                }
            };
            for (creature *monst : placed) {
                monst->status[STATUS_ARRIVAL_DELAY] = 0;
                monst->bookkeepingFlags &= ~MARK_TAKES_PIT;
            }
            placed[1]->bookkeepingFlags |= MARK_TAKES_PIT; // a pit mark without a delay
            expectMaps(false, false);
            placed[2]->status[STATUS_ARRIVAL_DELAY] = 30;
            expectMaps(true, false);
            placed[1]->status[STATUS_ARRIVAL_DELAY] = 5;
            expectMaps(true, true);
            placed[2]->status[STATUS_ARRIVAL_DELAY] = 0;
            expectMaps(false, true);
        }
    }
}

// What a seed builds with its machines, items and creatures. These change only on purpose, with
// the reason in the commit message.
TEST_F(ArchitectTest, WholeLevelDigests) {
    struct digestCase {
        uint64_t seed;
        int16_t depth;
        uint64_t digest;
        uint32_t draws;
    };
    const digestCase cases[] = {
        {1, 1, 3874730007858401871ull, 16594},     {12345, 4, 7012613598080668927ull, 15385},
        {777, 13, 712754635397103823ull, 16914},   {987654321, 26, 13633426256745734548ull, 36363},
        {42, 40, 12838564660438837834ull, 182105},
    };
    for (const digestCase &c : cases) {
        architectFixture fixture(c.depth);
        seedLevel(c.seed, c.depth);
        digDungeon();
        EXPECT_EQ(terrainDigest(), c.digest) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(randomNumbersGenerated, c.draws) << "seed " << c.seed << " depth " << c.depth;
    }
}

} // namespace
