// Map analysis on small hand-drawn maps: loops, chokepoints, the choke map, open arcs and
// whether blocking cells splits the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "TerrainLog.h"
#include "support/MapFixture.h"

namespace {

class ArchitectAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        chokeMap = allocGrid();
        zeroOutGrid(blocking);
    }
    void TearDown() override {
        freeGrid(chokeMap);
        chokeMap = nullptr;
    }

    bool hasFlag(int x, int y, uint32_t flag) const { return (pmap[x][y].cellFlags & flag) != 0; }

    charGrid blocking;
};

TEST_F(ArchitectAnalysisTest, PassableArcCounts) {
    drawMap(10, 5,
            {
                ".....",
                ".....", // (12, 7): the middle of a room
                ".....",
            });
    drawMap(20, 5,
            {
                "#.#",
                "#.#", // (21, 6): a corridor
                "#.#",
            });
    drawMap(30, 5,
            {
                "###",
                "...", // (31, 6): a T-junction
                "#.#",
            });
    drawMap(40, 5,
            {
                "###",
                "#.#", // (41, 6): a dead end
                "#.#",
            });
    drawMap(50, 5,
            {
                "#.#",
                "...", // (51, 6): a crossing
                "#.#",
            });
    drawMap(60, 5,
            {
                "#S#",
                "#.#", // (61, 6): a secret door counts as open
                "#.#",
            });
    const struct {
        int16_t x, y, arcs;
    } cases[] = {{12, 6, 0}, {21, 6, 2}, {31, 6, 3}, {41, 6, 1}, {51, 6, 4}, {61, 6, 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(passableArcCount(c.x, c.y), c.arcs) << "at (" << c.x << ", " << c.y << ")";
    }
    EXPECT_EQ(passableArcCount(0, 0), 0) << "off the map counts as closed";
}

TEST_F(ArchitectAnalysisTest, RingAroundAPillarIsALoopAndAStubIsNot) {
    drawMap(10, 5,
            {
                " .  ", // (11, 5): a dead-end stub of two cells
                " .  ",
                "... ",
                ".#. ", // the pillar at (11, 8)
                "... ",
            });
    analyzeMap(false);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int x = 11 + nbDirs[dir][0], y = 8 + nbDirs[dir][1];
        EXPECT_TRUE(hasFlag(x, y, CELL_ON_LOOP)) << "ring cell (" << x << ", " << y << ")";
    }
    EXPECT_FALSE(hasFlag(11, 8, CELL_ON_LOOP));
    EXPECT_FALSE(hasFlag(11, 6, CELL_ON_LOOP));
    EXPECT_FALSE(hasFlag(11, 5, CELL_ON_LOOP));
    EXPECT_FALSE(hasFlag(30, 20, CELL_ON_LOOP)) << "granite";
}

TEST_F(ArchitectAnalysisTest, RoomWithoutAPillarHasNoLoop) {
    drawMap(10, 5, {"......", "......", "......", "......"});
    analyzeMap(false);
    for (int x = 10; x < 16; x++) {
        for (int y = 5; y < 9; y++) {
            EXPECT_FALSE(hasFlag(x, y, CELL_ON_LOOP)) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_FALSE(tavrin.loopMapOutdated);
}

TEST_F(ArchitectAnalysisTest, SecretDoorsCloseLoops) {
    drawMap(10, 5,
            {
                ".....",
                ".###S", // the loop is closed only through the secret door at (14, 6)
                ".....",
            });
    analyzeMap(false);
    EXPECT_TRUE(hasFlag(10, 6, CELL_ON_LOOP));
    EXPECT_TRUE(hasFlag(12, 5, CELL_ON_LOOP));
    EXPECT_TRUE(hasFlag(14, 6, CELL_ON_LOOP));

    setTile(14, 6, LAYER_DUNGEON, TILE_WALL);
    analyzeMap(false);
    EXPECT_FALSE(hasFlag(10, 6, CELL_ON_LOOP)) << "a plain wall leaves a dead end";
}

// Two rooms joined by a corridor of one cell at (15, 7); the room on the right is 12 cells.
TEST_F(ArchitectAnalysisTest, CorridorCellIsAChokepointAndTheRoomBehindIsMeasured) {
    drawMap(10, 5,
            {
                ".....#....",
                ".....#....",
                "..........",
                ".....#....",
            });
    // Left room 5 x 4 = 20 cells, right room 4 x 4 = 16 cells.
    analyzeMap(true);
    EXPECT_TRUE(hasFlag(15, 7, CELL_CHOKEPOINT));
    EXPECT_FALSE(hasFlag(12, 7, CELL_CHOKEPOINT));
    EXPECT_TRUE(hasFlag(15, 7, CELL_ENTRANCE_SITE));
    EXPECT_EQ(chokeMap[15][7], 16);
    EXPECT_EQ(chokeMap[17][6], 16);
    EXPECT_EQ(chokeMap[12][6], 20);
    EXPECT_FALSE(hasFlag(17, 6, CELL_ENTRANCE_SITE));
    EXPECT_EQ(chokeMap[30][20], UNREACHED);
}

// A room of 30 cells with a closet of 4 behind the door at (9, 7) and one of 3 behind the
// door at (16, 6). Both doors are chokepoints; the small closet is never measured from its own
// door, so that door and the closet keep the 34 cells measured from the other door.
TEST_F(ArchitectAnalysisTest, AreasOfThreeCellsOrFewerMarkNoEntranceSite) {
    drawMap(7, 5,
            {
                "###......#.",
                "..#........",
                ".........#.",
                "###......##",
                "###......##",
            });
    analyzeMap(true);

    EXPECT_TRUE(hasFlag(9, 7, CELL_CHOKEPOINT));
    EXPECT_TRUE(hasFlag(9, 7, CELL_ENTRANCE_SITE));
    EXPECT_EQ(chokeMap[9][7], 4);
    EXPECT_EQ(chokeMap[7][6], 4);

    EXPECT_TRUE(hasFlag(16, 6, CELL_CHOKEPOINT));
    EXPECT_FALSE(hasFlag(16, 6, CELL_ENTRANCE_SITE));
    EXPECT_EQ(chokeMap[16][6], 34) << "the room, this door and the small closet";
    EXPECT_EQ(chokeMap[17][6], 34);
    EXPECT_EQ(chokeMap[12][7], 34);
}

TEST_F(ArchitectAnalysisTest, AreaMachineCellsCountTenThousand) {
    drawMap(10, 5,
            {
                ".....#....",
                "..........",
                ".....#....",
            });
    pmap[18][6].cellFlags |= CELL_IN_AREA_MACHINE;
    analyzeMap(true);
    EXPECT_TRUE(hasFlag(15, 6, CELL_ENTRANCE_SITE));
    EXPECT_EQ(chokeMap[15][6], 15) << "the left room is the smaller area now";
    EXPECT_EQ(chokeMap[17][6], 10000);
}

// A plus whose four arms are area-machine cells: 1 + 4 x 10000 does not fit 16 bits.
TEST_F(ArchitectAnalysisTest, FloodFillCountSumsBeforeItsCap) {
    charGrid passMap, results;
    zeroOutGrid(passMap);
    zeroOutGrid(results);
    passMap[20][10] = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int x = 20 + nbDirs[dir][0], y = 10 + nbDirs[dir][1];
        passMap[x][y] = 1;
        pmap[x][y].cellFlags |= CELL_IN_AREA_MACHINE;
    }
    EXPECT_EQ(floodFillCount(results, passMap, 20, 10), 10000);
    EXPECT_EQ(countMarked(results), 5);
}

TEST_F(ArchitectAnalysisTest, BlockingMapThatTouchesNoOpenCellLeavesTheLevelConnected) {
    drawMap(10, 5, {"......", "......"});
    blocking[40][20] = 1;
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, false), 0);
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, true), 0);
}

TEST_F(ArchitectAnalysisTest, BlockingTheOnlyPassageSplitsTheLevel) {
    drawMap(10, 5,
            {
                "...#.....",
                ".........", // the passage at (13, 6)
                "...#.....",
            });
    blocking[13][6] = 1;
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, false), 1);
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, true), 9) << "the smaller side";

    zeroOutGrid(blocking);
    blocking[16][6] = 1;
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, false), 0) << "a cell in a room";
}

// A corridor with a door at (14, 5), blocked at (13, 5): only a door that counts as open
// leaves an area on its far side to be cut off.
// The per-tile bits answer as the cell's flags do, for cells of random layers from every tile.
TEST_F(ArchitectAnalysisTest, TileBitsTellOpennessAsTheCellsFlagsDo) {
    std::mt19937 random(2024);
    int open = 0;
    for (int round = 0; round < 20000; round++) {
        const int x = (int)(random() % MAP_WIDTH), y = (int)(random() % MAP_HEIGHT);
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            // Often nothing in the upper layers, as on most cells.
            pmap[x][y].terrainLayers[layer] = layer > 0 && random() % 2
                                                  ? (int32_t)TILE_NOTHING
                                                  : (int32_t)(random() % NUMBER_TILETYPES);
        }
        const bool plain = !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                           (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) &&
                            cellHasTMFlag(x, y, MECH_CONNECTIVITY_MASK));
        ASSERT_EQ(cellInMapOpensForConnectivity(x, y), plain) << "round " << round;
        open += plain;
    }
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 20000);
}

TEST_F(ArchitectAnalysisTest, SecretAndLockedDoorsCountAsOpenForConnectivity) {
    const struct {
        const char *corridor;
        int16_t split, smallest;
    } cases[] = {{"....S...", 1, 3}, {"....L...", 1, 3}, {"....W...", 0, 0}};
    for (const auto &c : cases) {
        clearMapToGranite();
        drawMap(10, 5, {c.corridor});
        zeroOutGrid(blocking);
        blocking[13][5] = 1;
        EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, false), c.split) << c.corridor;
        EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, true), c.smallest) << c.corridor;
    }
}

// Every other cell of an open level blocked: a thousand separate cells, far more zones than
// the table holds. The answer is a split, without writing past the table.
TEST_F(ArchitectAnalysisTest, MoreZonesThanTheTableHoldsIsASplit) {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            blocking[x][y] = (x + y) % 2;
        }
    }
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, false), 1);
    EXPECT_EQ(levelIsDisconnectedWithBlockingMap(blocking, true), 1);
}

// Whether blocking splits the level as the rule reads, on a grid of zone numbers: zones flooded
// from the open unblocked cells beside blocked ones in scan order, the blocked open cells joining
// the zone of their first neighbour with one, and a split where two zones meet.
int16_t plainLevelIsDisconnected(charGrid blockingMap, bool countRegionSize) {
    const auto open = [](int x, int y) {
        if (!coordinatesAreInMap(x, y)) {
            return false;
        }
        const uint32_t terrain = terrainFlagsAtLoc(x, y);
        return !(terrain & TERRAIN_PATH_BLOCKING) ||
               ((terrain & TERRAIN_BLOCKS_MOVEMENT) && cellHasTMFlag(x, y, MECH_CONNECTIVITY_MASK));
    };
    static int zone[MAP_WIDTH][MAP_HEIGHT];
    memset(zone, 0, sizeof(zone));
    const auto flood = [&](int x, int y, int number, bool useBlocking) {
        std::vector<std::pair<int, int>> stack = {{x, y}};
        zone[x][y] = number;
        int size = 0;
        while (!stack.empty()) {
            const auto [cx, cy] = stack.back();
            stack.pop_back();
            size++;
            for (int dir = 0; dir < 4; dir++) {
                const int nx = cx + nbDirs[dir][0], ny = cy + nbDirs[dir][1];
                if (open(nx, ny) && !zone[nx][ny] && (!useBlocking || !blockingMap[nx][ny])) {
                    zone[nx][ny] = number;
                    stack.push_back({nx, ny});
                }
            }
        }
        return size;
    };
    std::vector<int> sizes;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            if (!open(x, y) || zone[x][y] || blockingMap[x][y]) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                if (blockingMap[x + nbDirs[dir][0]][y + nbDirs[dir][1]]) {
                    if ((int)sizes.size() == MAX_ZONE_COUNT) {
                        return countRegionSize
                                   ? (int16_t)*std::min_element(sizes.begin(), sizes.end())
                                   : 1;
                    }
                    sizes.push_back(0);
                    sizes.back() = flood(x, y, (int)sizes.size(), true);
                    break;
                }
            }
        }
    }
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            if (!open(x, y) || !blockingMap[x][y] || zone[x][y]) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                if (const int number = zone[x + nbDirs[dir][0]][y + nbDirs[dir][1]]) {
                    flood(x, y, number, false);
                    break;
                }
            }
        }
    }
    int smallest = 10000;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            for (int dir = 0; zone[x][y] && dir < 4; dir++) {
                const int other = zone[x + nbDirs[dir][0]][y + nbDirs[dir][1]];
                if (other && other != zone[x][y]) {
                    if (!countRegionSize) {
                        return 1;
                    }
                    smallest = std::min({smallest, sizes[zone[x][y] - 1], sizes[other - 1]});
                    break;
                }
            }
        }
    }
    return (int16_t)(countRegionSize && smallest < 10000 ? smallest : 0);
}

// Rough maps of floor, walls, water and doors of every kind, blocked by rectangles, lines and
// scattered cells: the zones worked out a column at a time give the plain rule's answers.
TEST_F(ArchitectAnalysisTest, SplitsAreFoundAsThePlainRuleFindsThem) {
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR,      TILE_FLOOR,       TILE_FLOOR,
                             TILE_WALL,  TILE_DEEP_WATER, TILE_SECRET_DOOR, TILE_LOCKED_DOOR};
    int splits = 0;
    for (uint64_t seed = 1; seed <= 60; seed++) {
        seedRandomGenerator(seed);
        clearMapToGranite();
        const int wallShare = rand_range(0, 7);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const bool edge = x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
                const int32_t tile =
                    rand_range(0, 7) < wallShare ? TILE_WALL : tiles[rand_range(0, 7)];
                if (edge && seed % 3) {
                    continue; // granite all round on most maps
                }
                if (tile == TILE_DEEP_WATER) {
                    setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
                    setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
                } else {
                    setTile(x, y, LAYER_DUNGEON, tile);
                }
            }
        }
        for (int shape = 0; shape < 6; shape++) {
            zeroOutGrid(blocking);
            const int x = rand_range(0, MAP_WIDTH - 1), y = rand_range(0, MAP_HEIGHT - 1);
            switch (shape) {
            case 0:
            case 1:
                for (int i = x; i < std::min(MAP_WIDTH, x + rand_range(1, 12)); i++) {
                    for (int j = y; j < std::min(MAP_HEIGHT, y + rand_range(1, 8)); j++) {
                        blocking[i][j] = 1;
                    }
                }
                break;
            case 2:
                for (int j = 0; j < MAP_HEIGHT; j++) {
                    blocking[x][j] = (char)(j != y);
                }
                break;
            case 3:
                for (int i = 0; i < MAP_WIDTH; i++) {
                    blocking[i][y] = (char)(rand_range(0, 9) != 0);
                }
                break;
            default:
                for (int i = 0; i < MAP_WIDTH; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++) {
                        blocking[i][j] = (char)(rand_range(0, 99) < (shape == 4 ? 3 : 30));
                    }
                }
                break;
            }
            for (const bool countRegionSize : {false, true}) {
                const int16_t expected = plainLevelIsDisconnected(blocking, countRegionSize);
                ASSERT_EQ(levelIsDisconnectedWithBlockingMap(blocking, countRegionSize), expected)
                    << "seed " << seed << " shape " << shape << " sizes " << countRegionSize;
                splits += expected != 0;
            }
        }
    }
    EXPECT_GT(splits, 100); // the maps are split often and left whole often
}

// The choke map and entrance marks as the rule makes them: a flood from every open side of every
// chokepoint, chokepoints in scan order and sides in nbDirs order, with the chokepoint shut.
void plainChokeMap(grid choke, uint32_t entranceFlags[MAP_WIDTH][MAP_HEIGHT]) {
    charGrid passMap;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            passMap[x][y] = (!cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                             cellHasTMFlag(x, y, MECH_SECRET)) &&
                            !(pmap[x][y].cellFlags & CELL_IN_ROOM_MACHINE);
            choke[x][y] = UNREACHED;
        }
    }
    const auto isChokepoint = [](int x, int y) {
        return (pmap[x][y].cellFlags & CELL_CHOKEPOINT) != 0;
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!isChokepoint(x, y) || !passMap[x][y]) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                if (!coordinatesAreInMap(nx, ny) || !passMap[nx][ny] || isChokepoint(nx, ny)) {
                    continue;
                }
                charGrid results;
                zeroOutGrid(results);
                passMap[x][y] = 0;
                const int16_t count = floodFillCount(results, passMap, (int16_t)nx, (int16_t)ny);
                passMap[x][y] = 1;
                if (count <= 3) {
                    continue;
                }
                for (int i = 0; i < MAP_WIDTH; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++) {
                        if (results[i][j] && choke[i][j] > count) {
                            choke[i][j] = count;
                            entranceFlags[i][j] &= ~CELL_ENTRANCE_SITE;
                        }
                    }
                }
                if (count < choke[x][y]) {
                    choke[x][y] = count;
                    entranceFlags[x][y] |= CELL_ENTRANCE_SITE;
                }
            }
        }
    }
}

// Up to 14 random rooms on granite, most joined to the one before by a corridor with a bend.
void drawRandomRooms() {
    clearMapToGranite();
    const int rooms = rand_range(2, 14);
    position previous = {0, 0};
    for (int n = 0; n < rooms; n++) {
        const int w = rand_range(1, 9), h = rand_range(1, 5);
        const int x = rand_range(1, MAP_WIDTH - 2 - w), y = rand_range(1, MAP_HEIGHT - 2 - h);
        for (int i = x; i <= x + w; i++) {
            for (int j = y; j <= y + h; j++) {
                setTile(i, j, LAYER_DUNGEON, TILE_FLOOR);
            }
        }
        const position centre = {(int16_t)(x + w / 2), (int16_t)(y + h / 2)};
        if (n > 0 && rand_range(0, 3) != 0) {
            for (int i = std::min(previous.x, centre.x); i <= std::max(previous.x, centre.x); i++) {
                setTile(i, previous.y, LAYER_DUNGEON, TILE_FLOOR);
            }
            for (int j = std::min(previous.y, centre.y); j <= std::max(previous.y, centre.y); j++) {
                setTile(centre.x, j, LAYER_DUNGEON, TILE_FLOOR);
            }
        }
        previous = centre;
    }
}

// Random rooms and corridors, with area-machine and room-machine cells, secret doors and marks
// of entrance sites left from before: the choke map of one walk is the choke map of the floods.
TEST_F(ArchitectAnalysisTest, TheChokeMapIsTheOneTheFloodsMake) {
    ownedGrid expected;
    static uint32_t expectedFlags[MAP_WIDTH][MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 300; seed++) {
        seedRandomGenerator(seed);
        drawRandomRooms();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const int32_t roll = rand_range(0, 999);
                uint32_t &flags = pmap[x][y].cellFlags;
                if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && roll < 8) {
                    setTile(x, y, LAYER_DUNGEON, TILE_SECRET_DOOR);
                }
                if (roll >= 990) {
                    flags |= CELL_IN_AREA_MACHINE;
                } else if (roll >= 980) {
                    flags |= CELL_IN_ROOM_MACHINE;
                }
                if (roll % 7 == 0) {
                    flags |= CELL_ENTRANCE_SITE;
                }
            }
        }
        analyzeMap(false);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                expectedFlags[x][y] = pmap[x][y].cellFlags;
            }
        }
        plainChokeMap(expected, expectedFlags);
        analyzeMap(true);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(chokeMap[x][y], expected[x][y])
                    << "seed " << seed << " at " << x << "," << y;
                ASSERT_EQ(pmap[x][y].cellFlags & CELL_ENTRANCE_SITE,
                          expectedFlags[x][y] & CELL_ENTRANCE_SITE)
                    << "seed " << seed << " at " << x << "," << y;
            }
        }
    }
}

// The loop and chokepoint marks as the plain rule makes them: every passable cell starts on the
// loop and checkLoopiness peels the cells in scan order; auditLoop marks the cells off the loop
// joined to the corner, and a loop cell with no unmarked cell off the loop beside it leaves the
// loop; a passable interior cell off the loop is a chokepoint when its passable neighbours change
// three times or more going round and it is closed left and right or above and below.
void plainLoopAndChokepoints() {
    charGrid passable;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            passable[x][y] = !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                             cellHasTMFlag(x, y, MECH_SECRET);
            pmap[x][y].cellFlags &= ~CELL_ON_LOOP;
            pmap[x][y].cellFlags |= passable[x][y] ? (uint32_t)CELL_ON_LOOP : 0u;
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            checkLoopiness((int16_t)x, (int16_t)y);
        }
    }
    charGrid audit;
    zeroOutGrid(audit);
    auditLoop(0, 0, audit);
    const auto isOpen = [&passable](int x, int y) {
        return coordinatesAreInMap(x, y) && passable[x][y];
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!(pmap[x][y].cellFlags & CELL_ON_LOOP)) {
                continue;
            }
            bool enclosesSomething = false;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                enclosesSomething |= coordinatesAreInMap(nx, ny) && !audit[nx][ny] &&
                                     !(pmap[nx][ny].cellFlags & CELL_ON_LOOP);
            }
            if (!enclosesSomething) {
                audit[x][y] = 1;
                pmap[x][y].cellFlags &= ~CELL_ON_LOOP;
            }
        }
    }
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            int changes = 0;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int previous = (dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT;
                changes += isOpen(x + cDirs[previous][0], y + cDirs[previous][1]) !=
                           isOpen(x + cDirs[dir][0], y + cDirs[dir][1]);
            }
            const bool closedAcross = (!isOpen(x - 1, y) && !isOpen(x + 1, y)) ||
                                      (!isOpen(x, y - 1) && !isOpen(x, y + 1));
            pmap[x][y].cellFlags &= ~CELL_CHOKEPOINT;
            if (passable[x][y] && !(pmap[x][y].cellFlags & CELL_ON_LOOP) && changes >= 3 &&
                closedAcross) {
                pmap[x][y].cellFlags |= CELL_CHOKEPOINT;
            }
        }
    }
}

// Random rooms and corridors with pillars, walls, secret doors and deep water scattered over them
// and marks left from before: the loop and the chokepoints are the plain rule's.
TEST_F(ArchitectAnalysisTest, TheLoopAndChokepointsAreThePlainRules) {
    const int32_t scattered[] = {TILE_GRANITE, TILE_WALL, TILE_SECRET_DOOR, TILE_FLOOR};
    static uint32_t before[MAP_WIDTH][MAP_HEIGHT];
    static uint32_t expected[MAP_WIDTH][MAP_HEIGHT];
    int loopCells = 0;
    for (uint64_t seed = 1; seed <= 300; seed++) {
        seedRandomGenerator(seed);
        drawRandomRooms();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const int32_t roll = rand_range(0, 999);
                if (roll < 60) {
                    setTile(x, y, LAYER_DUNGEON, scattered[roll % 4]);
                } else if (roll < 64) {
                    setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
                }
                pmap[x][y].cellFlags |= (roll % 5 == 0 ? (uint32_t)CELL_ON_LOOP : 0u) |
                                        (roll % 3 == 0 ? (uint32_t)CELL_CHOKEPOINT : 0u);
                before[x][y] = pmap[x][y].cellFlags;
            }
        }
        plainLoopAndChokepoints();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                expected[x][y] = pmap[x][y].cellFlags;
                loopCells += (expected[x][y] & CELL_ON_LOOP) != 0;
                pmap[x][y].cellFlags = before[x][y];
            }
        }
        analyzeMap(false);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(pmap[x][y].cellFlags, expected[x][y])
                    << "seed " << seed << " at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(loopCells, 3000) << "the maps have loops to peel";
}

// The open arcs round a cell as the plain rule counts them: half the changes between open and
// not open going round its eight neighbours in cDirs order.
int16_t plainArcCount(int x, int y) {
    const auto isOpen = [](int i, int j) {
        if (!coordinatesAreInMap(i, j)) {
            return false;
        }
        return !cellHasTerrainFlag(i, j, TERRAIN_PATH_BLOCKING) ||
               (cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_MOVEMENT) &&
                cellHasTMFlag(i, j, MECH_CONNECTIVITY_MASK));
    };
    int changes = 0;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int previous = (dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT;
        changes += isOpen(x + cDirs[previous][0], y + cDirs[previous][1]) !=
                   isOpen(x + cDirs[dir][0], y + cDirs[dir][1]);
    }
    return (int16_t)(changes / 2);
}

// passableArcCount and a snapshot of the open cells count the arcs of every cell as the plain
// rule does, at the edges too, with secret and locked doors and deep water about, and so does
// the snapshot after cells change and are noted again.
TEST_F(ArchitectAnalysisTest, ASnapshotCountsTheArcsPassableArcCountCounts) {
    const int32_t tiles[] = {TILE_FLOOR,       TILE_FLOOR,       TILE_WALL, TILE_GRANITE,
                             TILE_SECRET_DOOR, TILE_LOCKED_DOOR, TILE_DOOR, TILE_DEEP_WATER};
    const auto placeRandomTile = [&tiles](int x, int y) {
        const int32_t tile = tiles[rand_range(0, 7)];
        setTile(x, y, LAYER_DUNGEON, tile == TILE_DEEP_WATER ? TILE_FLOOR : tile);
        setTile(x, y, LAYER_LIQUID, tile == TILE_DEEP_WATER ? tile : TILE_NOTHING);
    };
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                placeRandomTile(x, y);
            }
        }
        connectivitySnapshot snapshot;
        for (int round = 0; round < 4; round++) {
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(passableArcCount(x, y), plainArcCount(x, y))
                        << "seed " << seed << " at " << x << "," << y;
                    ASSERT_EQ(snapshot.passableArcCount(x, y), passableArcCount(x, y))
                        << "seed " << seed << " round " << round << " at " << x << "," << y;
                }
            }
            // Cells changed and noted again, the edges and corners among them.
            for (int change = 0; change < 300; change++) {
                const int x = rand_percent(20) ? (rand_percent(50) ? 0 : MAP_WIDTH - 1)
                                               : rand_range(0, MAP_WIDTH - 1);
                const int y = rand_range(0, MAP_HEIGHT - 1);
                placeRandomTile(x, y);
                snapshot.noteCell(x, y);
            }
        }
    }
}

// The kept open cells are the plain rule's on random maps, after random changes of every layer
// (the edges among them) asked one at a time or many together, and after notes of the whole map.
TEST_F(ArchitectAnalysisTest, TheKeptOpenCellsAreThePlainRule) {
    const int32_t tiles[] = {TILE_FLOOR,       TILE_WALL, TILE_GRANITE,    TILE_SECRET_DOOR,
                             TILE_LOCKED_DOOR, TILE_DOOR, TILE_DEEP_WATER, TILE_NOTHING};
    std::mt19937 random(31);
    const auto placeRandomLayers = [&](int x, int y) {
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            setTile(x, y, (dungeonLayers)layer,
                    random() % 3 ? tiles[random() % 8] : (int32_t)(random() % NUMBER_TILETYPES));
        }
    };
    const auto plainOpen = [](int x, int y) {
        return !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
               (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) &&
                cellHasTMFlag(x, y, MECH_CONNECTIVITY_MASK));
    };
    for (int map = 0; map < 12; map++) {
        if (map % 3 == 0) {
            clearMapToGranite(); // the whole map noted
        } else if (map % 3 == 1) {
            noteWholeMapWrite();
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (random() % 4 == 0) {
                    placeRandomLayers(x, y);
                }
            }
        }
        for (int round = 0; round < 8; round++) {
            const cellColumns &open = openCellColumns();
            for (int x = 0; x < MAP_WIDTH; x++) {
                ASSERT_EQ(open.column[x] & ~COLUMN_BITS, 0u) << "map " << map << " column " << x;
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(((open.column[x] >> y) & 1) != 0, plainOpen(x, y))
                        << "map " << map << " round " << round << " at " << x << "," << y;
                }
            }
            const int changes = round % 4 == 0 ? 1 : (int)(random() % 300);
            for (int change = 0; change < changes; change++) {
                const int x = random() % 5 == 0 ? (random() % 2 ? 0 : MAP_WIDTH - 1)
                                                : (int)(random() % MAP_WIDTH);
                placeRandomLayers(x, (int)(random() % MAP_HEIGHT));
            }
        }
    }
}

} // namespace
