// Lakes, bridges, walls and doors: loops, walls, lake shapes and liquids, wreaths, diagonal
// openings, lake shores, bridges and the final doors.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

// The count is small enough for an int16_t, which addLoopsByTheBook needs because it keeps every
// cell index in a list of that type.
constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

// The tests work on the global map pmap and one global random stream, so a test that skipped this
// fixture would inherit the terrain and draw count its predecessor left behind.
class ArchitectLakesTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        // Seeding also puts randomNumbersGenerated back to 0. Tests that compare the counter with
        // an absolute number, such as 0u or 108 draws, depend on this.
        seedLevel(31337, 5);
    }
};

// The walking distance between two cells over a dungeon grid, rock impassable, no diagonals.
int16_t gridWalk(grid map, int fromX, int fromY, int toX, int toY) {
    ownedGrid costs, distances(UNREACHED);
    copyGrid(costs, map);
    // Rock (0 and below) becomes an obstruction, while floor (1) and doorways (2) both cost one
    // step. The result is therefore a plain count of steps through rooms and cuts alike.
    findReplaceGrid(costs, -30000, 0, COST_OBSTRUCTION);
    findReplaceGrid(costs, 1, 30000, 1);
    distances[fromX][fromY] = 0;
    dijkstraScan(distances, costs, false);
    return distances[toX][toY];
}

// ---------------------------------------------------------------------------------------------
// addLoops

// The plain form of addLoops, with a full distance scan for every pair. The bounded walk must
// make the same doorways.
void addLoopsByTheBook(grid map, int16_t minimumPathingDistance) {
    // Cells are numbered down the columns: index MAP_HEIGHT + 3 is column 1, row 3. The shuffle
    // must be the first use of the random stream here, as the comparison with addLoops depends on
    // both visiting the cells in the same order.
    int16_t cells[CELL_COUNT];
    fillSequentialList(cells, CELL_COUNT);
    shuffleList(cells, CELL_COUNT);
    ownedGrid costs, distances;
    // The costs are taken once, before any cut, and then kept in step by hand whenever a doorway
    // is made.
    copyGrid(costs, map);
    findReplaceGrid(costs, 0, 0, COST_OBSTRUCTION);
    findReplaceGrid(costs, 1, 30000, 1);
    for (int i = 0; i < CELL_COUNT; i++) {
        const int x = cells[i] / MAP_HEIGHT, y = cells[i] % MAP_HEIGHT;
        // Only solid rock can become a doorway. Floor and doorways already cut are passed over.
        if (map[x][y] != 0) {
            continue;
        }
        // The cells to the right and left are tried first, then those below and above. At most one
        // pair opens the cell, since the loop ends at the first cut.
        const int pairs[2][4] = {{x + 1, y, x - 1, y}, {x, y + 1, x, y - 1}};
        for (const auto &p : pairs) {
            // The bounds are tested before the grid is read, because a rock cell may lie on the
            // map's edge. Both sides must be exactly 1, so a doorway (2) beside the rock doesn't
            // qualify.
            if (!coordinatesAreInMap(p[0], p[1]) || !coordinatesAreInMap(p[2], p[3]) ||
                map[p[0]][p[1]] != 1 || map[p[2]][p[3]] != 1) {
                continue;
            }
            // The distances have to be reset for every pair. Values left from an earlier scan
            // would be taken for sources and make the way round look shorter than it is.
            fillGrid(distances, UNREACHED);
            distances[p[0]][p[1]] = 0;
            dijkstraScan(distances, costs, false);
            if (distances[p[2]][p[3]] > minimumPathingDistance) {
                map[x][y] = 2;
                // The new doorway must be walkable for the pairs that follow. Without this, later
                // cells would still measure the old long way round and far too many cuts would be
                // made.
                costs[x][y] = 1;
                break;
            }
        }
    }
}

// The judgement of a span of chasm agrees with the pathing distance itself on generated
// terrain with creatures about, for pairs of cells near and far and ratios small and large.
TEST_F(ArchitectLakesTest, SpanWalksAreJudgedAsThePathingDistanceJudgesThem) {
    // Both verdicts are counted so that the test can't pass on a judgement that gives the same
    // answer for nearly all of the 1800 pairs.
    int longer = 0, shorter = 0;
    for (uint64_t seed = 1; seed <= 6; seed++) {
        seedLevel(seed, (int16_t)(seed * 6));
        digTerrainStages();
        for (int n = 0; n < 30; n++) {
            int16_t x, y;
            if (randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1)) {
                // Odd rounds mark a monster and even rounds a player. Creatures on the path are
                // thus part of what both distance measures must treat alike.
                pmap[x][y].cellFlags |= n % 2 ? CELL_HAS_MONSTER : CELL_HAS_PLAYER;
            }
        }
        for (int n = 0; n < 300; n++) {
            const int x1 = rand_range(0, MAP_WIDTH - 1), y1 = rand_range(0, MAP_HEIGHT - 1);
            // Two pairs in three lie within eight cells of each other on both axes, clamped to the
            // map. Every third pair is drawn from the whole map to bring in long or blocked ways.
            const int x2 = n % 3 ? std::clamp(x1 + rand_range(-8, 8), 0, MAP_WIDTH - 1)
                                 : rand_range(0, MAP_WIDTH - 1);
            const int y2 = n % 3 ? std::clamp(y1 + rand_range(-8, 8), 0, MAP_HEIGHT - 1)
                                 : rand_range(0, MAP_HEIGHT - 1);
            const int span = rand_range(4, 30);
            const int ratio = rand_range(100, 400);
            // The division drops the fraction before the comparison. With a distance of 20 and a
            // span of 7, 2000 / 7 gives 285, so a ratio of 285 isn't exceeded but 284 is. The fast
            // version must round the same way.
            const bool expected = pathingDistance((int16_t)x1, (int16_t)y1, (int16_t)x2,
                                                  (int16_t)y2, TERRAIN_PATH_BLOCKING) *
                                      100 / span >
                                  ratio;
            // A mismatch ends the test at once, so the message shows the first failing pair
            // instead of hundreds.
            ASSERT_EQ(walkIsLongerThanRatio(x1, y1, x2, y2, span, ratio), expected)
                << "seed " << seed << " from " << x1 << "," << y1 << " to " << x2 << "," << y2
                << " span " << span << " ratio " << ratio;
            (expected ? longer : shorter)++;
        }
    }
    EXPECT_GT(longer, 100);
    EXPECT_GT(shorter, 100);
}

TEST_F(ArchitectLakesTest, LoopsMatchAFullDistanceScanForEveryPair) {
    int loopsMade = 0;
    for (int16_t depth : {1, 9, 30}) {
        for (uint64_t seed = 1; seed <= 5; seed++) {
            seedLevel(seed, depth);
            ownedGrid fast(0), plain(0);
            carveDungeon(fast);
            // The copy is taken before addLoops changes the grid, so that both versions start from
            // the same rooms.
            copyGrid(plain, fast);
            const uint32_t before = randomNumbersGenerated;
            addLoops(fast, 20);
            // A shuffle draws once fewer than it has cells: 79 * 29 = 2291 cells give 2290 draws.
            EXPECT_EQ(randomNumbersGenerated - before, 2290u); // the shuffle, nothing else
            // The stream is wound back and the same dungeon is carved again into scratch, purely
            // to use up the same draws. The plain version then shuffles from the very state
            // addLoops had. Without this step the cells would come in another order and the cuts
            // would differ.
            seedLevel(seed, depth);
            ownedGrid scratch(0);
            carveDungeon(scratch);
            addLoopsByTheBook(plain, 20);
            EXPECT_EQ(gridDigest(fast), gridDigest(plain)) << "depth " << depth << " seed " << seed;
            // Carving may leave doorways of its own. Scratch still holds the grid as it was before
            // the loops, so subtracting its count leaves the cuts that addLoops made.
            loopsMade += countEqual(fast, 2) - countEqual(scratch, 2);
        }
    }
    // Guards against an empty comparison: two versions that never cut anything would agree as
    // well.
    EXPECT_GT(loopsMade, 0);
}

// Two corridors, rows 10 and 12, joined at column 40: the rock of row 11 between them.
void drawHairpin(grid map, int leftEnd) {
    // Everything is reset to rock first, because the same grid is drawn on twice in one test and
    // would otherwise keep earlier cuts.
    fillGrid(map, 0);
    for (int x = leftEnd; x <= 40; x++) {
        map[x][10] = map[x][12] = 1;
    }
    map[40][11] = 1;
}

TEST_F(ArchitectLakesTest, LoopsCutOnlyWhereTheWayRoundIsLong) {
    ownedGrid map;
    drawHairpin(map, 33); // the longest way round is 2 * 7 + 2 = 16
    addLoops(map, 20);
    // 16 steps don't exceed the limit of 20, and every pair further right is nearer still, so no
    // cell of row 11 may be opened.
    EXPECT_EQ(countEqual(map, 2), 0);

    drawHairpin(map, 5); // from column 5 the way round is 72
    addLoops(map, 20);
    EXPECT_GT(countEqual(map, 2), 0);
    for (int x = 5; x < 40; x++) {
        EXPECT_TRUE(map[x][11] == 0 || map[x][11] == 2);
        // Holds for every column, cut or not. When a rock cell was visited, its way round was
        // either within 20 already or it was opened, which makes the way 2. Later cuts can only
        // shorten a walk, never lengthen it.
        EXPECT_LE(gridWalk(map, x, 10, x, 12), 20) << "column " << x;
    }
    // Each row has 36 floor cells from column 5 to 40, and the joint at (40, 11) adds one, 73 in
    // all.
    EXPECT_EQ(countEqual(map, 1), 2 * 36 + 1); // no floor was lost
}

TEST_F(ArchitectLakesTest, LoopsNeedFloorOnBothSides) {
    ownedGrid map;
    drawHairpin(map, 5);
    for (int x = 5; x < 40; x++) {
        map[x][12] = 2; // a row of doorways: nothing pairs with floor across the rock
    }
    addLoops(map, 20);
    // The 35 doorways are the ones drawn in columns 5 to 39. A higher count would mean that
    // addLoops accepted a 2 as floor.
    EXPECT_EQ(countEqual(map, 2), 35);
    for (int x = 5; x < 40; x++) {
        EXPECT_EQ(map[x][11], 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Walls

TEST_F(ArchitectLakesTest, WallsSurroundOpenSpaceAndLoneWallsReturnToGranite) {
    // The floor covers columns 10 to 12 and rows 10 and 11, so its outer corners, such as (9, 9)
    // and (13, 12), touch it only diagonally.
    drawMap(10, 10,
            {
                "...",
                "...",
            });
    setTile(30, 5, LAYER_DUNGEON, TILE_WALL); // nothing open beside it
    finishWalls(false);
    EXPECT_EQ(pmap[10][9].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[13][11].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[9][9].terrainLayers[LAYER_DUNGEON], TILE_GRANITE); // a corner
    EXPECT_EQ(pmap[30][5].terrainLayers[LAYER_DUNGEON], TILE_GRANITE);
    // The second call works on the map the first one left. With diagonals counted, the granite
    // corners turn to wall, while (14, 12) is two columns from the nearest floor and stays as it
    // is.
    finishWalls(true);
    EXPECT_EQ(pmap[9][9].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[13][12].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[14][12].terrainLayers[LAYER_DUNGEON], TILE_GRANITE);
    // Finishing walls must not touch the random stream, or everything generated after it would
    // shift.
    EXPECT_EQ(randomNumbersGenerated, 0u);

    // A door blocks vision but not movement: it counts as open.
    clearMapToGranite();
    setTile(40, 10, LAYER_DUNGEON, TILE_DOOR);
    finishWalls(false);
    EXPECT_EQ(pmap[40][9].terrainLayers[LAYER_DUNGEON], TILE_WALL);
}

// A random map of rock, walls, floor and doors with scattered liquids, seeded by trial.
void scatterTerrain(int trial) {
    clearMapToGranite();
    // The seed depends only on the trial, so a second call with the same number rebuilds the same
    // map. The comparison tests rely on this: they run the fast version, scatter again, then run
    // the plain one.
    seedLevel((uint64_t)trial + 1, 5);
    // Granite and floor are listed twice and so come up for two rectangles in seven each. The
    // other tiles come up for one in seven.
    const int32_t dungeonTiles[] = {TILE_GRANITE, TILE_GRANITE, TILE_WALL,       TILE_FLOOR,
                                    TILE_FLOOR,   TILE_DOOR,    TILE_SECRET_DOOR};
    const int32_t liquids[] = {TILE_DEEP_WATER, TILE_CHASM, TILE_LAVA, TILE_SHALLOW_WATER};
    for (int r = rand_range(5, 25); r > 0; r--) {
        const int left = rand_range(0, MAP_WIDTH - 1), top = rand_range(0, MAP_HEIGHT - 1);
        // The far edges are cut off at the map's border, so a rectangle near it comes out smaller
        // instead of writing outside the map.
        const int right = std::min(MAP_WIDTH - 1, left + rand_range(0, 12));
        const int bottom = std::min(MAP_HEIGHT - 1, top + rand_range(0, 6));
        const int32_t tile = dungeonTiles[rand_range(0, 6)];
        const bool wet = rand_percent(20);
        const int32_t liquid = liquids[rand_range(0, 3)];
        for (int x = left; x <= right; x++) {
            for (int y = top; y <= bottom; y++) {
                setTile(x, y, LAYER_DUNGEON, tile);
                // The liquid goes on its own layer over whatever tile was drawn, so water or lava
                // may end up on rock or doors too. The routines under test must cope with such
                // mixtures.
                if (wet) {
                    setTile(x, y, LAYER_LIQUID, liquid);
                }
            }
        }
    }
}

// The plain form of finishWalls: each rock cell asks its neighbours one by one.
void finishWallsByTheBook(bool includeDiagonals) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            int32_t &tile = pmap[i][j].terrainLayers[LAYER_DUNGEON];
            if (tile != TILE_GRANITE && tile != TILE_WALL) {
                continue;
            }
            bool openNeighbour = false;
            // The first four entries of nbDirs are the straight directions, so the limit of 4
            // leaves the diagonals out.
            for (int dir = 0; dir < (includeDiagonals ? DIRECTION_COUNT : 4); dir++) {
                const int x = i + nbDirs[dir][0], y = j + nbDirs[dir][1];
                // A neighbour counts as open if it lets through either movement or sight; it has
                // to block both to count as closed. Neighbours outside the map count as closed, so
                // the map's edge alone never calls for a wall.
                openNeighbour =
                    openNeighbour || (coordinatesAreInMap(x, y) &&
                                      (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
                                       !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_VISION)));
            }
            // The rule works both ways: granite beside an opening becomes wall, and wall with no
            // opening beside it goes back to granite. A cell that already fits is left alone.
            if (tile == TILE_GRANITE && openNeighbour) {
                tile = TILE_WALL;
            } else if (tile == TILE_WALL && !openNeighbour) {
                tile = TILE_GRANITE;
            }
        }
    }
}

TEST_F(ArchitectLakesTest, WallsMatchThePlainNeighbourTest) {
    for (int trial = 0; trial < 60; trial++) {
        // Odd trials count diagonals and even ones don't, which gives thirty maps to each mode.
        const bool diagonals = trial % 2 == 1;
        scatterTerrain(trial);
        finishWalls(diagonals);
        const uint64_t fast = terrainDigest();
        scatterTerrain(trial);
        finishWallsByTheBook(diagonals);
        EXPECT_EQ(fast, terrainDigest()) << "trial " << trial;
    }
}

// The plain forms of fillLake and createWreath: a walk of every square from each lake cell
// filled, and a disc round each wreath cell.
void fillLakeByTheBook(int x, int y, int16_t liquid, int scanWidth, charGrid wreathMap,
                       grid lakeMap) {
    // The square reaches scanWidth cells each way, so a gap of up to scanWidth - 1 cells is
    // bridged. The start needn't be a lake cell or even on the map. With a width of -1 the range
    // is empty and nothing is filled.
    for (int i = x - scanWidth; i <= x + scanWidth; i++) {
        for (int j = y - scanWidth; j <= y + scanWidth; j++) {
            if (coordinatesAreInMap(i, j) && lakeMap[i][j]) {
                // The cell has to be cleared before the recursive call. Otherwise the call would
                // find it again in its own square and never end.
                lakeMap[i][j] = 0;
                pmap[i][j].terrainLayers[LAYER_LIQUID] = liquid;
                wreathMap[i][j] = 1;
                fillLakeByTheBook(i, j, liquid, scanWidth, wreathMap, lakeMap);
            }
        }
    }
}

void createWreathByTheBook(int16_t shallow, int wreathWidth, charGrid wreathMap) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (!wreathMap[i][j]) {
                continue;
            }
            for (int k = i - wreathWidth; k <= i + wreathWidth; k++) {
                for (int l = j - wreathWidth; l <= j + wreathWidth; l++) {
                    // Only cells without liquid take the rim, so the lake itself and other lakes
                    // nearby keep theirs. The squared distances keep the test in whole numbers: at
                    // width 2, a cell 2 across and 0 down passes (4 <= 4), but 2 across and 1 down
                    // doesn't (5 > 4).
                    if (coordinatesAreInMap(k, l) && pmap[k][l].terrainLayers[LAYER_LIQUID] == 0 &&
                        (i - k) * (i - k) + (j - l) * (j - l) <= wreathWidth * wreathWidth) {
                        pmap[k][l].terrainLayers[LAYER_LIQUID] = shallow;
                        // A door turns to floor only if this rim has just reached it; one already
                        // under another liquid is left standing.
                        if (pmap[k][l].terrainLayers[LAYER_DUNGEON] == TILE_DOOR) {
                            pmap[k][l].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                        }
                    }
                }
            }
        }
    }
}

// Scattered lake cells filled from random cells, on and off the map, with squares of every
// width, then wreathed with discs of every width: the same cells, liquids and rims as the plain
// forms.
TEST_F(ArchitectLakesTest, LakeFillAndWreathMatchThePlainWalks) {
    ownedGrid lakes, plainLakes;
    charGrid wreath, plainWreath;
    for (int trial = 0; trial < 120; trial++) {
        scatterTerrain(trial);
        fillGrid(lakes, 0);
        for (int r = rand_range(1, 12); r > 0; r--) {
            // The circles carry values from 1 to 3, which checks that any nonzero value counts as
            // lake, not 1 alone.
            drawCircleOnGrid(lakes, (int16_t)rand_range(0, MAP_WIDTH - 1),
                             (int16_t)rand_range(0, MAP_HEIGHT - 1), (int16_t)rand_range(0, 4),
                             (int16_t)rand_range(1, 3));
        }
        // Filling clears the lake grid as it goes, so the plain version needs its own copy from
        // before.
        copyGrid(plainLakes, lakes);
        const int16_t scanWidth = (int16_t)rand_range(-1, 5);
        const int16_t wreathWidth = (int16_t)rand_range(-1, 3);
        // The start may lie up to six cells off the map. Since the widest square reaches five,
        // such a start can miss the map altogether, and then nothing may change.
        int16_t x = (int16_t)rand_range(-6, MAP_WIDTH + 5);
        int16_t y = (int16_t)rand_range(-6, MAP_HEIGHT + 5);
        // In two trials of three the start is moved to a lake cell of value 1, so that most trials
        // fill something instead of missing the lakes.
        if (trial % 3 != 0) {
            randomLocationInGrid(lakes, &x, &y, 1);
        }
        // The terrain is rebuilt here so that both versions start from one and the same state; the
        // identical call before the plain version does the same.
        scatterTerrain(trial);
        zeroOutGrid(wreath);
        fillLake(x, y, TILE_DEEP_WATER, scanWidth, wreath, lakes);
        createWreath(TILE_SHALLOW_WATER, wreathWidth, wreath);
        const uint64_t fast = terrainDigest();

        scatterTerrain(trial);
        zeroOutGrid(plainWreath);
        fillLakeByTheBook(x, y, TILE_DEEP_WATER, scanWidth, plainWreath, plainLakes);
        createWreathByTheBook(TILE_SHALLOW_WATER, wreathWidth, plainWreath);
        EXPECT_EQ(fast, terrainDigest()) << "trial " << trial;
        EXPECT_EQ(gridDigest(lakes), gridDigest(plainLakes)) << "trial " << trial;
        // wreath is a local array here, so sizeof covers the whole grid. Inside a function that
        // takes a charGrid it would be the size of a pointer.
        EXPECT_EQ(memcmp(wreath, plainWreath, sizeof wreath), 0) << "trial " << trial;
    }
}

// ---------------------------------------------------------------------------------------------
// Lakes

TEST_F(ArchitectLakesTest, LiquidsFollowTheDepthWithOneDrawEach) {
    struct liquidCase {
        int16_t depth;
        // Every deep liquid that may turn up at this depth, and no other.
        std::set<int16_t> deep;
    };
    // The depths sit on both sides of each change: lava joins at 4, brimstone at 17, and at 40
    // only water is left.
    const liquidCase cases[] = {
        {1, {TILE_DEEP_WATER, TILE_CHASM}},
        {3, {TILE_DEEP_WATER, TILE_CHASM}},
        {4, {TILE_LAVA, TILE_DEEP_WATER, TILE_CHASM}},
        {16, {TILE_LAVA, TILE_DEEP_WATER, TILE_CHASM}},
        {17, {TILE_LAVA, TILE_DEEP_WATER, TILE_CHASM, TILE_BRIMSTONE}},
        {39, {TILE_LAVA, TILE_DEEP_WATER, TILE_CHASM, TILE_BRIMSTONE}},
        {40, {TILE_DEEP_WATER}},
    };
    for (const liquidCase &c : cases) {
        std::set<int16_t> seen;
        seedLevel(5, c.depth);
        for (uint32_t i = 1; i <= 200; i++) {
            int16_t deep, shallow, width;
            liquidType(&deep, &shallow, &width);
            // The counter starts at 0 with the seed and must equal the number of calls so far. A
            // call with no draw or with two would show at once, even at depth 40, where there's
            // nothing to choose.
            EXPECT_EQ(randomNumbersGenerated, i);
            seen.insert(deep);
            switch (deep) {
            case TILE_LAVA:
                EXPECT_EQ(shallow, TILE_NOTHING);
                EXPECT_EQ(width, 0);
                break;
            case TILE_DEEP_WATER:
                EXPECT_EQ(shallow, TILE_SHALLOW_WATER);
                EXPECT_EQ(width, 2);
                break;
            case TILE_CHASM:
                EXPECT_EQ(shallow, TILE_CHASM_EDGE);
                EXPECT_EQ(width, 1);
                break;
            // Anything that isn't lava, water or chasm must be brimstone, so an unexpected liquid
            // fails here.
            default:
                EXPECT_EQ(deep, TILE_BRIMSTONE);
                EXPECT_EQ(shallow, TILE_OBSIDIAN);
                EXPECT_EQ(width, 2);
                break;
            }
        }
        // The sets must be equal: a liquid that shouldn't occur fails the test, and so does one
        // that never came up in 200 calls.
        EXPECT_EQ(seen, c.deep) << "depth " << c.depth;
    }
}

TEST_F(ArchitectLakesTest, LakeCellsWithinFourOfEachOtherTakeOneLiquid) {
    ownedGrid lakes(0);
    charGrid wreath;
    zeroOutGrid(wreath);
    lakes[10][10] = lakes[14][14] = 1; // four apart on both axes: one lake
    lakes[19][14] = 1;                 // five from the last: another
    // From (10, 10) the square reaches column and row 14, so it takes in (14, 14). The search goes
    // on from there as far as column 18 and misses (19, 14).
    fillLake(10, 10, TILE_LAVA, 4, wreath, lakes);
    EXPECT_EQ(pmap[10][10].terrainLayers[LAYER_LIQUID], TILE_LAVA);
    EXPECT_EQ(pmap[14][14].terrainLayers[LAYER_LIQUID], TILE_LAVA);
    EXPECT_EQ(pmap[19][14].terrainLayers[LAYER_LIQUID], TILE_NOTHING);
    EXPECT_EQ(lakes[10][10], 0);
    EXPECT_EQ(lakes[19][14], 1);
    // The wreath grid marks just the two cells filled, so a rim drawn from it won't surround the
    // lake that's still waiting.
    EXPECT_EQ(countMarked(wreath), 2);
}

TEST_F(ArchitectLakesTest, WreathIsADiscOfShallowsAroundTheLake) {
    charGrid wreath;
    zeroOutGrid(wreath);
    drawMap(20, 10,
            {
                "..+..",
                ".....",
                "+....",
                ".....",
                ".....",
            });
    setTile(22, 12, LAYER_LIQUID, TILE_DEEP_WATER);
    wreath[22][12] = 1;
    createWreath(TILE_SHALLOW_WATER, 2, wreath);
    int shallows = 0;
    // The window reaches four cells each way, two beyond the rim, so liquid spilling outside the
    // disc is noticed as well.
    for (int x = 18; x <= 26; x++) {
        for (int y = 8; y <= 16; y++) {
            const int d2 = (x - 22) * (x - 22) + (y - 12) * (y - 12);
            const int32_t liquid = pmap[x][y].terrainLayers[LAYER_LIQUID];
            if (x == 22 && y == 12) {
                EXPECT_EQ(liquid, TILE_DEEP_WATER);
            } else if (d2 <= 4) {
                EXPECT_EQ(liquid, TILE_SHALLOW_WATER) << x << "," << y;
                shallows++;
            } else {
                EXPECT_EQ(liquid, TILE_NOTHING) << x << "," << y;
            }
        }
    }
    // Four cells at distance 1, four diagonal ones with a squared distance of 2, and four at
    // distance 2.
    EXPECT_EQ(shallows, 12);
    EXPECT_EQ(pmap[22][10].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // the door in the rim
    EXPECT_EQ(pmap[20][12].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);

    // Lava has no rim.
    zeroOutGrid(wreath);
    wreath[40][12] = 1;
    setTile(40, 12, LAYER_LIQUID, TILE_LAVA);
    // At width 0 the disc is the lake cell alone, and that already holds lava, so nothing is
    // written.
    createWreath(TILE_NOTHING, 0, wreath);
    EXPECT_EQ(pmap[41][12].terrainLayers[LAYER_LIQUID], TILE_NOTHING);
}

TEST_F(ArchitectLakesTest, LakeThatCutsTheLevelApartDisrupts) {
    drawMap(10, 10,
            {
                ".........................",
            });
    ownedGrid lakes(0), blob(0);
    blob[3][0] = blob[3][1] = blob[3][2] = 1; // a column of three
    // Shifted onto (20, 9..11) it cuts the corridor; onto (40, 9..11) it misses it.
    EXPECT_TRUE(lakeDisruptsPassability(blob, lakes, -17, -9));
    EXPECT_FALSE(lakeDisruptsPassability(blob, lakes, -37, -9));
    // At the corridor's last cell but one the blob cuts off the last; not if that is a lake.
    EXPECT_TRUE(lakeDisruptsPassability(blob, lakes, -30, -9));
    // A cell already under a lake no longer counts as open, so (34, 10) needs no way out any more.
    lakes[34][10] = 1;
    EXPECT_FALSE(lakeDisruptsPassability(blob, lakes, -30, -9));
    // With nothing open left there is nothing to cut off.
    clearMapToGranite();
    EXPECT_FALSE(lakeDisruptsPassability(blob, lakes, -17, -9));
}

TEST_F(ArchitectLakesTest, LakeFloodPassesCellsOpenForConnectivity) {
    constexpr int32_t portcullis = 18; // blocks movement, counts as open for connectivity
    drawMap(10, 10,
            {
                ".........",
            });
    setTile(14, 10, LAYER_DUNGEON, portcullis);
    ownedGrid lakes(0), blob(0);
    // The blob is empty, so the answer depends on the terrain alone: the flood must get from
    // columns 10 to 13 through the portcullis to columns 15 to 18.
    EXPECT_FALSE(lakeDisruptsPassability(blob, lakes, 0, 0));
    setTile(14, 10, LAYER_DUNGEON, TILE_WALL);
    // A wall in the same place stops the flood, and the two halves count as cut apart even though
    // no lake was added.
    EXPECT_TRUE(lakeDisruptsPassability(blob, lakes, 0, 0));
}

// The rooms, corridors and loops of a new level, on the map with its walls finished.
void digRooms(uint64_t seed, int16_t depth) {
    seedLevel(seed, depth);
    clearLevel();
    ownedGrid map(0);
    carveDungeon(map);
    addLoops(map, 20);
    // The walls are worked out from pmap, so the grid must be copied there before finishWalls
    // runs.
    copyDungeonGridToMap(map);
    finishWalls(false);
}

// The terrain stages up to the lakes, on the map, as a new level builds them.
void digRoomsAndLakes(uint64_t seed, int16_t depth) {
    digRooms(seed, depth);
    ownedGrid lakes;
    // The places are chosen first, for all lakes together. Only then does fillLakes turn the
    // marked cells into liquid and rim.
    designLakes(lakes);
    fillLakes(lakes);
}

// Every cell without path-blocking terrain reaches every other one through such cells.
bool openCellsAreConnected() {
    ownedGrid open(0);
    int firstX = -1, firstY = -1;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING)) {
                open[x][y] = 1;
                if (firstX < 0) {
                    firstX = x, firstY = y;
                }
            }
        }
    }
    // The flood turns every cell it reaches from 1 to 2, so any 1 left over is cut off from the
    // first open cell. A map with no open cell at all counts as connected.
    if (firstX >= 0) {
        floodFillGrid(open, (int16_t)firstX, (int16_t)firstY, 1, 1, 2);
    }
    return countEqual(open, 1) == 0;
}

// The lakes as their rule reads: every try tested by lakeDisruptsPassability on the whole map.
void plainDesignLakes(grid lakeMap) {
    fillGrid(lakeMap, 0);
    ownedGrid blob;
    // Six blobs are made, from at most 30 by 15 down to at most 20 by 10. Each gives one lake at
    // most, so a level gets no more than six.
    for (int16_t maxHeight = 15; maxHeight >= 10; maxHeight--) {
        fillGrid(blob, 0);
        int16_t blobX, blobY, blobWide, blobHigh;
        createBlobOnGrid(blob, &blobX, &blobY, &blobWide, &blobHigh, 5, 4, 4,
                         (int16_t)(maxHeight * 2), maxHeight, 55, "ffffftttt", "ffffttttt");
        for (int tries = 0; tries < 20; tries++) {
            // The range is shifted by the blob's own offset within its grid, so the blob's left
            // column lands on column 1 or further right and its right side stays clear of the
            // map's last column. The rows work likewise.
            const int16_t locX = (int16_t)rand_range(1 - blobX, MAP_WIDTH - 2 - blobX - blobWide);
            const int16_t locY = (int16_t)rand_range(1 - blobY, MAP_HEIGHT - 2 - blobY - blobHigh);
            // A refused place costs two draws and one of the twenty tries. If all twenty are
            // refused, this size gets no lake and the next smaller one is made.
            if (lakeDisruptsPassability(blob, lakeMap, (int16_t)-locX, (int16_t)-locY)) {
                continue;
            }
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (coordinatesAreInMap(x - locX, y - locY) && blob[x - locX][y - locY]) {
                        lakeMap[x][y] = 1;
                        // Changing the ground to floor takes away walls and doors under the lake.
                        // It also changes the terrain that the tests for later, smaller lakes
                        // read, so it must happen before the next size is tried.
                        pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                    }
                }
            }
            break;
        }
    }
}

// From the map as it stands, designLakes and the plain rule on the same stream place the same
// lakes, leave the same terrain and make the same draws.
void expectThePlainRulesLakes(uint64_t streamSeed, uint64_t seed) {
    static mapCell start[MAP_WIDTH][MAP_HEIGHT];
    // Placing lakes changes pmap, so the whole map is saved and put back before the plain rule
    // runs. Otherwise the second run would start on ground the first had already opened.
    memcpy(start, pmap, sizeof(pmap));
    seedRandomGenerator(streamSeed);
    ownedGrid lakes;
    designLakes(lakes);
    const uint64_t digest = terrainDigest();
    // One more draw after each version shows whether the two streams stand at the same point,
    // which equal lakes alone wouldn't prove.
    const int32_t next = rand_range(0, 1 << 30);

    memcpy(pmap, start, sizeof(pmap));
    seedRandomGenerator(streamSeed);
    ownedGrid plainLakes;
    plainDesignLakes(plainLakes);
    EXPECT_EQ(next, rand_range(0, 1 << 30)) << "seed " << seed;
    EXPECT_EQ(digest, terrainDigest()) << "seed " << seed;
    EXPECT_EQ(gridDigest(lakes), gridDigest(plainLakes)) << "seed " << seed;
}

// The tries tested on columns of bits, with the lakes so far kept shut, place the lakes the
// plain rule places, with the same draws, on levels of every depth.
TEST_F(ArchitectLakesTest, LakesArePlacedAsThePlainRulePlacesThem) {
    for (uint64_t seed = 1; seed <= 30; seed++) {
        // Steps of seven spread the seeds over shallow and deep levels: seeds 1, 2 and 3 give
        // depths 8, 15 and 22.
        const int16_t depth = (int16_t)(1 + (seed * 7) % DEEPEST_LEVEL);
        digRooms(seed * 7919, depth);
        expectThePlainRulesLakes(seed * 31, seed);
    }
}

// On random maps, open cells scattered or in a dug level with some rock turned to floor or to
// a portcullis (passable for connectivity, not open), the lakes are those of the plain rule: the
// open cells may start apart, and pieces of the map may hold no open cell.
TEST_F(ArchitectLakesTest, LakesOnRandomMapsAreThoseOfThePlainRule) {
    constexpr int32_t portcullis = 18; // blocks movement, counts as open for connectivity
    for (uint64_t seed = 1; seed <= 120; seed++) {
        seedRandomGenerator(seed * 6007);
        // One seed in three scatters cells over solid granite. The others start from a dug level.
        const int kind = (int)(seed % 3);
        if (kind == 1) {
            clearMapToGranite();
        } else {
            digRooms(seed * 613, (int16_t)(1 + seed % DEEPEST_LEVEL));
        }
        // Scattered maps get 55 to 84 per cent open cells. On dug levels the kind itself serves as
        // the percentage, so either none or 2 per cent of the cells are turned to floor.
        const int openPercent = kind == 1 ? 55 + (int)(seed % 30) : kind;
        const int portcullisPercent = (int)(seed % 7);
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                // A single roll decides between both changes. With seed 4 the limits are 59 and 4
                // per cent: rolls 0 to 58 give floor, 59 to 62 a portcullis, and 63 to 99 leave
                // the cell as it was.
                const int roll = rand_range(0, 99);
                if (roll < openPercent) {
                    setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
                } else if (roll < openPercent + portcullisPercent) {
                    setTile(x, y, LAYER_DUNGEON, portcullis);
                }
            }
        }
        expectThePlainRulesLakes(seed * 131, seed);
    }
}

TEST_F(ArchitectLakesTest, LakesKeepTheLevelInOnePieceAndFitTheDepth) {
    for (int16_t depth : {1, 3, 8, 20, 40}) {
        std::set<int32_t> liquids;
        for (uint64_t seed = 1; seed <= 10; seed++) {
            digRoomsAndLakes(seed * 104729, depth);
            // This reads the finished terrain with its liquids, so it covers the rims and the
            // filling as well as the choice of place.
            EXPECT_TRUE(openCellsAreConnected()) << "depth " << depth << " seed " << seed << "\n"
                                                 << terrainPicture();
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    const int32_t liquid = pmap[x][y].terrainLayers[LAYER_LIQUID];
                    liquids.insert(liquid);
                    // The ground turns to floor both under the lake, when it's placed, and under
                    // the rim, when it's drawn. A door left under water would mean one of the two
                    // steps was missed.
                    if (liquid == TILE_DEEP_WATER || liquid == TILE_SHALLOW_WATER) {
                        EXPECT_NE(pmap[x][y].terrainLayers[LAYER_DUNGEON], TILE_DOOR);
                    }
                    if (liquid == TILE_DEEP_WATER) {
                        // Shallows, or other lake cells, all round within two cells.
                        for (int i = -2; i <= 2; i++) {
                            for (int j = -2; j <= 2; j++) {
                                // The disc matches the rim width of 2 that liquidType gives for
                                // deep water.
                                if (i * i + j * j <= 4 && coordinatesAreInMap(x + i, y + j)) {
                                    EXPECT_NE(pmap[x + i][y + j].terrainLayers[LAYER_LIQUID],
                                              TILE_NOTHING);
                                }
                            }
                        }
                    }
                }
            }
        }
        if (depth < 4) {
            EXPECT_EQ(liquids.count(TILE_LAVA), 0u);
        }
        if (depth < 17) {
            EXPECT_EQ(liquids.count(TILE_BRIMSTONE), 0u);
        }
        if (depth == DEEPEST_LEVEL) {
            EXPECT_EQ(liquids,
                      (std::set<int32_t>{TILE_NOTHING, TILE_DEEP_WATER, TILE_SHALLOW_WATER}));
        }
        // TILE_NOTHING is in the set too, so a level without any lake would give a size of 1.
        EXPECT_GT(liquids.size(), 1u) << "some lakes at depth " << depth;
    }
}

// ---------------------------------------------------------------------------------------------
// Diagonal openings and lake shores

TEST_F(ArchitectLakesTest, DiagonalOpeningIsWidenedWithOneDraw) {
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedLevel(seed, 5);
        clearMapToGranite();
        // The two drawings are mirror images, so both diagonals of a square are covered: here the
        // walls are at (21, 10) and (20, 11), in the next one at (40, 10) and (41, 11).
        drawMap(20, 10,
                {
                    ".W",
                    "W.",
                });
        drawMap(40, 10,
                {
                    "W.",
                    ".W",
                });
        removeDiagonalOpenings();
        EXPECT_EQ(randomNumbersGenerated, 2u); // one per opening; the second pass finds none
        const bool upper = pmap[21][10].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR;
        const bool lower = pmap[20][11].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR;
        // One wall of the pair must be opened and the other kept. Opening both would pass a looser
        // test but widen the gap too far.
        EXPECT_NE(upper, lower);
        const bool upper2 = pmap[40][10].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR;
        const bool lower2 = pmap[41][11].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR;
        EXPECT_NE(upper2, lower2);
    }
}

TEST_F(ArchitectLakesTest, DiagonalOpeningDrawsEvenWhenItsTargetIsRefused) {
    drawMap(20, 10,
            {
                ".W",
                "W.",
            });
    // Each of the two walls is barred for a different reason, a machine and a monster, so
    // whichever one the draw picks is refused.
    pmap[21][10].machineId = 4;
    pmap[20][11].cellFlags |= CELL_HAS_MONSTER;
    removeDiagonalOpenings();
    // A second draw would mean that a refused opening had counted as a change and started another
    // pass, which could go on for ever.
    EXPECT_EQ(randomNumbersGenerated, 1u); // drawn, refused, and the pass changed nothing
    EXPECT_EQ(pmap[21][10].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[20][11].terrainLayers[LAYER_DUNGEON], TILE_WALL);
}

TEST_F(ArchitectLakesTest, DiagonalOpeningCopiesAllFourLayers) {
    drawMap(20, 10,
            {
                ".W",
                "W.",
            });
    // Both floor corners get the same tile on every upper layer, so the expected result doesn't
    // depend on which wall the draw opens.
    for (int32_t layer = 1; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        setTile(20, 10, (dungeonLayers)layer, TILE_SHALLOW_WATER);
        setTile(21, 11, (dungeonLayers)layer, TILE_SHALLOW_WATER);
    }
    removeDiagonalOpenings();
    const int32_t *opened = pmap[21][10].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR
                                ? pmap[21][10].terrainLayers
                                : pmap[20][11].terrainLayers;
    for (int layer = 1; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        EXPECT_EQ(opened[layer], TILE_SHALLOW_WATER);
    }
}

// The plain form of removeDiagonalOpenings: each square of four cells asks its cells' flags.
void removeDiagonalOpeningsByTheBook() {
    // Both flags must be set. A cell that stops movement but not diagonal steps doesn't make a
    // corner that needs widening.
    const uint32_t solidCorner = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_DIAGONALS;
    const auto flags = [](int x, int y) {
        return tileCatalog[pmap[x][y].terrainLayers[LAYER_DUNGEON]].terrainFlags;
    };
    bool changed;
    do {
        changed = false;
        // The loops stop one short of the edge because each square also reads column i + 1 and row
        // j + 1.
        for (int i = 0; i < MAP_WIDTH - 1; i++) {
            for (int j = 0; j < MAP_HEIGHT - 1; j++) {
                for (int k = 0; k <= 1; k++) {
                    // k picks the diagonal. With k = 0 the open cells are (i, j) and (i + 1, j +
                    // 1) and the solid ones (i + 1, j) and (i, j + 1); with k = 1 the columns
                    // swap.
                    const int kx = i + k, lx = i + 1 - k;
                    if ((flags(kx, j) & TERRAIN_BLOCKS_MOVEMENT) ||
                        (flags(lx, j + 1) & TERRAIN_BLOCKS_MOVEMENT) ||
                        (flags(lx, j) & solidCorner) != solidCorner ||
                        (flags(kx, j + 1) & solidCorner) != solidCorner) {
                        continue;
                    }
                    // The draw comes before the check on monsters and machines, so a refused
                    // opening uses up a number as well. Moving it below the check would shift
                    // every later draw.
                    const bool upper = rand_percent(50);
                    const int x = upper ? lx : kx, y = upper ? j : j + 1;
                    // The wall takes its layers from the open cell beside it in the same row, so
                    // the ground runs on without a break.
                    const int fromX = upper ? kx : lx;
                    if (!(pmap[x][y].cellFlags & CELL_HAS_MONSTER) && pmap[x][y].machineId == 0) {
                        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                            pmap[x][y].terrainLayers[layer] = pmap[fromX][y].terrainLayers[layer];
                        }
                        // Opening a cell can create a new diagonal with squares already visited,
                        // so the pass is repeated until one changes nothing. Refused openings
                        // leave the flag alone, or the loop wouldn't end.
                        changed = true;
                    }
                }
            }
        }
    } while (changed);
}

// Random terrain full of diagonal openings, some of their cells held by monsters or machines:
// the same terrain and the same draws as the plain pass.
TEST_F(ArchitectLakesTest, DiagonalOpeningsMatchThePlainPass) {
    const auto scatterCorners = [](int trial) {
        scatterTerrain(trial);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (rand_percent(35)) {
                    setTile(x, y, LAYER_DUNGEON, rand_percent(50) ? TILE_WALL : TILE_FLOOR);
                }
                if (rand_percent(3)) {
                    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
                } else if (rand_percent(3)) {
                    pmap[x][y].machineId = 1;
                }
            }
        }
        // The draws used to build the terrain are taken off the count, so that it measures the
        // pass alone.
        randomNumbersGenerated = 0;
    };
    for (int trial = 0; trial < 60; trial++) {
        scatterCorners(trial);
        removeDiagonalOpenings();
        const uint64_t fast = terrainDigest();
        const uint32_t draws = randomNumbersGenerated;
        const int32_t next = rand_range(0, 1 << 30);
        scatterCorners(trial);
        removeDiagonalOpeningsByTheBook();
        EXPECT_EQ(fast, terrainDigest()) << "trial " << trial;
        EXPECT_EQ(draws, randomNumbersGenerated) << "trial " << trial;
        EXPECT_EQ(next, rand_range(0, 1 << 30)) << "trial " << trial;
        // Every trial must hold at least one diagonal opening, or the comparison would say
        // nothing.
        EXPECT_GT(draws, 0u) << "trial " << trial;
    }
}

// The plain form of cleanUpLakeBoundaries, reading every cell's layers as it goes.
void cleanUpLakeBoundariesByTheBook() {
    const uint32_t lakeOrSolid = TERRAIN_LAKE_BLOCKING | TERRAIN_BLOCKS_MOVEMENT;
    // The flag is flipped before it's used, so the first pass runs forward, the next backward, and
    // so on. Changes take effect at once within a pass, which makes the direction matter for the
    // result.
    bool reverse = true, changed;
    // Stops after 100 passes even if cells are still changing.
    int passesLeft = 100;
    do {
        changed = false;
        reverse = !reverse;
        for (int step = 0; step < MAP_WIDTH - 2; step++) {
            // The outermost rows and columns are left out, so the four neighbours read below are
            // always on the map.
            const int i = reverse ? MAP_WIDTH - 2 - step : 1 + step;
            for (int rowStep = 0; rowStep < MAP_HEIGHT - 2; rowStep++) {
                const int j = reverse ? MAP_HEIGHT - 2 - rowStep : 1 + rowStep;
                // Cells that neither block movement nor carry a lake flag, such as plain floor,
                // are never changed.
                const uint32_t own = terrainFlagsAtLoc(i, j) & lakeOrSolid;
                if (!own || cellHasTMFlag(i, j, MECH_SECRET) ||
                    (pmap[i][j].cellFlags & CELL_INDESTRUCTIBLE)) {
                    continue;
                }
                // The lake flags a neighbour has and this cell lacks. A neighbour of the cell's
                // own kind gives 0 and so can't change it.
                const auto newBits = [own](int x, int y) {
                    return terrainFlagsAtLoc(x, y) & TERRAIN_LAKE_BLOCKING & ~own;
                };
                const auto copyFrom = [i, j](int x, int y) {
                    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                        pmap[i][j].terrainLayers[layer] = pmap[x][y].terrainLayers[layer];
                    }
                };
                const uint32_t left = newBits(i - 1, j), up = newBits(i, j - 1);
                // Both sides must add the same flags, and neither may be secret. For a wall
                // between two water cells the flags match and it becomes water; between water and
                // lava they differ and it stays.
                if (left && !cellHasTMFlag(i - 1, j, MECH_SECRET) &&
                    !cellHasTMFlag(i + 1, j, MECH_SECRET) && left == newBits(i + 1, j)) {
                    copyFrom(i + 1, j);
                    changed = true;
                } else if (up && !cellHasTMFlag(i, j - 1, MECH_SECRET) &&
                           !cellHasTMFlag(i, j + 1, MECH_SECRET) && up == newBits(i, j + 1)) {
                    copyFrom(i, j + 1);
                    changed = true;
                }
            }
        }
    } while (changed && --passesLeft > 0);
}

// Random terrain with lakes of several liquids, secret doors and indestructible cells: the
// shores come out as the plain form leaves them.
TEST_F(ArchitectLakesTest, ShoresMatchThePlainCellByCellPasses) {
    const auto scatterShores = [](int trial) {
        scatterTerrain(trial);
        for (int r = 0; r < 40; r++) {
            const int x = rand_range(0, MAP_WIDTH - 1), y = rand_range(0, MAP_HEIGHT - 1);
            // About 12 of the 40 cells become indestructible. The rest get a single cell of water
            // or lava, which makes many small shores. The secret doors come from scatterTerrain.
            if (rand_percent(30)) {
                pmap[x][y].cellFlags |= CELL_INDESTRUCTIBLE;
            } else {
                setTile(x, y, LAYER_LIQUID, rand_percent(50) ? TILE_DEEP_WATER : TILE_LAVA);
            }
        }
    };
    for (int trial = 0; trial < 80; trial++) {
        scatterShores(trial);
        cleanUpLakeBoundaries();
        const uint64_t fast = terrainDigest();
        scatterShores(trial);
        cleanUpLakeBoundariesByTheBook();
        EXPECT_EQ(fast, terrainDigest()) << "trial " << trial;
    }
}

TEST_F(ArchitectLakesTest, ShoreCellBetweenTwoOfALiquidTakesIt) {
    drawMap(10, 10,
            {
                "~W~",
                "...",
                "^~^",
            });
    drawMap(10, 14,
            {
                ".~.",
                ".W.",
                ".~.",
            });
    // Both drawings are cleaned in one call. They cover a match along a row, a match along a
    // column, and one liquid lying between two cells of another.
    cleanUpLakeBoundaries();
    EXPECT_EQ(pmap[11][10].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // took the water's layers
    EXPECT_EQ(pmap[11][10].terrainLayers[LAYER_LIQUID], TILE_DEEP_WATER);
    EXPECT_EQ(pmap[11][12].terrainLayers[LAYER_LIQUID], TILE_LAVA);       // water between lava
    EXPECT_EQ(pmap[11][15].terrainLayers[LAYER_LIQUID], TILE_DEEP_WATER); // along the column
    EXPECT_EQ(pmap[11][11].terrainLayers[LAYER_LIQUID], TILE_NOTHING);    // floor is never changed
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(ArchitectLakesTest, ShoreCellStaysWhenSecretOrIndestructible) {
    drawMap(10, 10,
            {
                "~W~",
                "...",
                "~S~",
                "...",
                "~W~",
            });
    pmap[11][14].cellFlags |= CELL_INDESTRUCTIBLE;
    drawMap(20, 10,
            {
                "~WS~",
            });
    cleanUpLakeBoundaries();
    EXPECT_EQ(pmap[11][12].terrainLayers[LAYER_DUNGEON], TILE_SECRET_DOOR);
    // The wall has water on both sides just as the one at (11, 10) does, so the flag alone keeps
    // it.
    EXPECT_EQ(pmap[11][14].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_EQ(pmap[21][10].terrainLayers[LAYER_DUNGEON], TILE_WALL); // its right side is secret
}

// ---------------------------------------------------------------------------------------------
// Bridges

TEST_F(ArchitectLakesTest, NoChasmNoBridgeAndOneHundredEightDraws) {
    drawMap(10, 10,
            {
                "......",
                "......",
            });
    EXPECT_FALSE(buildABridge());
    // A shuffle of n entries draws n - 1 times, so 79 columns take 78 draws and 29 rows take 28.
    // They are made before any chasm is looked for, so a map without one costs the same 108 draws.
    EXPECT_EQ(randomNumbersGenerated, 2u + 78u + 28u); // two ratios and the two shuffles
}

// Floor either side of a chasm six columns wide, joined only far below it.
void drawChasmWithDetour() {
    // A block of wall comes first, and the halls are cut into it, so the only ways between them
    // are those drawn below.
    for (int y = 4; y <= 24; y++) {
        for (int x = 20; x <= 45; x++) {
            setTile(x, y, LAYER_DUNGEON, TILE_WALL);
        }
    }
    for (int y = 5; y <= 20; y++) {
        for (int x = 21; x <= 29; x++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
        }
        for (int x = 36; x <= 44; x++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
        }
        for (int x = 30; x <= 35; x++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            setTile(x, y, LAYER_LIQUID, TILE_CHASM);
        }
    }
    // Narrow passages lead down from the outer columns to row 23. Without cutting corners, the way
    // from (29, 20) to (36, 20) is 8 + 3 + 23 + 3 + 8 = 45 steps, against a span of 7.
    for (int y = 21; y <= 23; y++) {
        setTile(21, y, LAYER_DUNGEON, TILE_FLOOR);
        setTile(44, y, LAYER_DUNGEON, TILE_FLOOR);
    }
    for (int x = 21; x <= 44; x++) {
        setTile(x, 23, LAYER_DUNGEON, TILE_FLOOR);
    }
}

TEST_F(ArchitectLakesTest, BridgeSpansTheChasmWhereTheWayRoundIsLong) {
    for (uint64_t seed = 1; seed <= 10; seed++) {
        clearMapToGranite();
        seedLevel(seed, 3);
        drawChasmWithDetour();
        ASSERT_TRUE(buildABridge()) << "seed " << seed;
        int bridges = 1;
        // Each successful call builds one bridge, so calling until it fails gives the number the
        // map can take.
        while (buildABridge()) {
            bridges++;
        }
        // Three is all that fits: bridges at least six rows apart within rows 5 to 20 can stand at
        // 5, 11 and 17, and the next would be at 23.
        EXPECT_LE(bridges, 3);
        // A later bridge is built only where the way round over the earlier ones is long:
        // twice the rows between them and the span must pass 100 * 7 / (at least 233).
        std::vector<int> rows;
        for (int y = 5; y <= 20; y++) {
            // Column 32 stands for the whole row. If it holds a bridge, all six chasm columns
            // must, with an edge on the floor at either end.
            if (pmap[32][y].terrainLayers[LAYER_LIQUID] != TILE_BRIDGE) {
                continue;
            }
            for (int x = 30; x <= 35; x++) {
                EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_LIQUID], TILE_BRIDGE);
            }
            EXPECT_EQ(pmap[29][y].terrainLayers[LAYER_SURFACE], TILE_BRIDGE_EDGE);
            EXPECT_EQ(pmap[36][y].terrainLayers[LAYER_SURFACE], TILE_BRIDGE_EDGE);
            if (!rows.empty()) {
                // The rows are visited from top to bottom, so the last one stored is the nearest
                // bridge above.
                EXPECT_GE(y - rows.back(), 6) << "seed " << seed;
            }
            rows.push_back(y);
        }
        // A surplus on either side would mean a call that reported a bridge without building one,
        // or built more than one.
        EXPECT_EQ((int)rows.size(), bridges);
    }
}

TEST_F(ArchitectLakesTest, NoBridgeWhereTheWayRoundIsShort) {
    // A chasm three rows high in the middle of a hall: across row 11 the way round is 9 steps
    // for a span of 7, down columns 31 to 34 it is 6 for a span of 4; both too short.
    for (int x = 21; x <= 44; x++) {
        for (int y = 8; y <= 14; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            if (x >= 30 && x <= 35 && y >= 10 && y <= 12) {
                setTile(x, y, LAYER_LIQUID, TILE_CHASM);
            }
        }
    }
    // The ratios are drawn anew for each seed, so no bridge may appear under any of the ten draws.
    for (uint64_t seed = 1; seed <= 10; seed++) {
        seedLevel(seed, 3);
        EXPECT_FALSE(buildABridge());
    }
    // One step up, one diagonal to row 9, five across, one diagonal down and one more step: 1 + 1
    // + 5 + 1 + 1 = 9. As 900 / 7 is 128, this stays well under the ratio of at least 233.
    EXPECT_EQ(pathingDistance(29, 11, 36, 11, TERRAIN_PATH_BLOCKING), 9);
}

TEST_F(ArchitectLakesTest, BridgeNeverCrossesAMachine) {
    drawChasmWithDetour();
    // Column 33 lies inside the chasm and is marked on all its rows, so every span from hall to
    // hall has to cross the machine.
    for (int y = 5; y <= 20; y++) {
        pmap[33][y].machineId = 2;
    }
    EXPECT_FALSE(buildABridge());
}

// ---------------------------------------------------------------------------------------------
// Doors

TEST_F(ArchitectLakesTest, DoorsAtCornersAndDeadEndsBecomeFloor) {
    // The doors lie at (14, 11), (17, 12) and (11, 13). The first has wall above and below and
    // floor to either side, which is the setting in which a door is kept.
    drawMap(10, 10,
            {
                "WWWWWWWWW",
                "W...+...W",
                "W.WWWW.+W",
                "W+W...W.W",
                "WWWWWWWWW",
            });
    drawMap(30, 10,
            {
                "WWW",
                "W+W",
                "W.W",
            });
    finishDoors();
    EXPECT_EQ(pmap[14][11].terrainLayers[LAYER_DUNGEON], TILE_DOOR);  // between two floors
    EXPECT_EQ(pmap[17][12].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // open to the left and above
    EXPECT_EQ(pmap[11][13].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // walled on three sides
    EXPECT_EQ(pmap[31][11].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // a dead end
    // The doors turned to floor use no number. The one that stays draws for becoming secret, and
    // with the fixture's seed it comes out as a plain door.
    EXPECT_EQ(randomNumbersGenerated, 1u); // only the door that stays draws
}

TEST_F(ArchitectLakesTest, SecretDoorChanceFollowsTheDepth) {
    // A row of doors in a wall between two rooms; each door that stays draws once.
    const struct {
        int16_t depth;
        int16_t chance;
    } cases[] = {{1, 0}, {2, 2}, {10, 24}, {25, 64}, {26, 67}, {27, 67}, {40, 67}};
    for (const auto &c : cases) {
        clearMapToGranite();
        for (int x = 5; x < 75; x++) {
            setTile(x, 9, LAYER_DUNGEON, TILE_FLOOR);
            // Doors stand in the odd columns with wall between them, so each has floor above and
            // below and none is removed.
            setTile(x, 10, LAYER_DUNGEON, x % 2 ? TILE_DOOR : TILE_WALL);
            setTile(x, 11, LAYER_DUNGEON, TILE_FLOOR);
        }
        seedLevel(99, c.depth);
        finishDoors();
        // The odd columns from 5 to 73 make 35 doors, with one draw each.
        EXPECT_EQ(randomNumbersGenerated, 35u);
        // Seeding again replays the draws finishDoors made. This also fixes the order: the doors
        // must be visited from left to right with one rand_percent each, or the columns won't
        // match.
        seedLevel(99, c.depth);
        for (int x = 5; x < 75; x++) {
            if (x % 2) {
                const bool secret = rand_percent(c.chance);
                EXPECT_EQ(pmap[x][10].terrainLayers[LAYER_DUNGEON],
                          secret ? TILE_SECRET_DOOR : TILE_DOOR)
                    << "depth " << c.depth << " column " << x;
            }
        }
    }
}

TEST_F(ArchitectLakesTest, DoorsInMachinesAreLeftAlone) {
    drawMap(10, 10,
            {
                "W.W",
                "W+W",
                "W.W",
            });
    drawMap(20, 10,
            {
                "WWW",
                "W+W",
                "W.W",
            });
    pmap[11][11].machineId = 1;
    // Outside a machine this door would be a dead end and turn to floor, while the other would
    // stay and draw. Both rules must be skipped.
    pmap[21][11].machineId = 1;
    // At this depth the chance of a secret door is 67 per cent, so a door wrongly treated as an
    // ordinary one would likely change, and the draw count would show it in any case.
    seedLevel(1, 30);
    finishDoors();
    EXPECT_EQ(pmap[11][11].terrainLayers[LAYER_DUNGEON], TILE_DOOR);
    EXPECT_EQ(pmap[21][11].terrainLayers[LAYER_DUNGEON], TILE_DOOR);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

} // namespace
