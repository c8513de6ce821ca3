// Navigation maps and arrivals on small maps: the shore map, waypoints, items that fell from
// above and creatures that arrive by the stairs or a pit.
#include <gtest/gtest.h>

#include <algorithm>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "Movement.h"
#include "support/ArchitectFixture.h"
#include "support/MapFixture.h"

namespace {

class ArchitectNavigationTest : public ::testing::Test {
protected:
    architectFixture level;
};

TEST_F(ArchitectNavigationTest, TheShoreMapCountsStepsToSafeFooting) {
    drawMap(10, 5,
            {
                ".~~~~.",
                ".~~~~.",
            });
    setTile(12, 5, LAYER_DUNGEON, 53); // a hidden trap: a secret cell counts as footing
    updateMapToShore();
    EXPECT_TRUE(tavrin.mapToShoreUpdatedThisTurn);
    EXPECT_EQ(tavrin.mapToShore[10][5], 0);
    EXPECT_EQ(tavrin.mapToShore[11][6], 1);
    EXPECT_EQ(tavrin.mapToShore[12][5], 0);
    EXPECT_EQ(tavrin.mapToShore[13][6], 1);
    EXPECT_EQ(tavrin.mapToShore[14][6], 1);
    EXPECT_EQ(tavrin.mapToShore[0][0], UNREACHED); // granite
}

TEST_F(ArchitectNavigationTest, WaypointsSpreadOverOpenGroundOnly) {
    for (int y = 2; y < 27; y++) {
        drawMap(2, y,
                {"..........................................................................."});
    }
    drawMap(30, 10, {"~~~~~", "~~~~~"});
    const uint32_t before = randomNumbersGenerated;
    setUpWaypoints();
    EXPECT_EQ(randomNumbersGenerated - before, (uint32_t)(MAP_WIDTH * MAP_HEIGHT - 1));
    ASSERT_GT(tavrin.waypointCount, 5);
    ASSERT_LE(tavrin.waypointCount, MAX_WAYPOINT_COUNT);
    for (int i = 0; i < tavrin.waypointCount; i++) {
        const position p = tavrin.waypointLocations[i];
        EXPECT_FALSE(cellHasTerrainFlag(p.x, p.y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_DEEP_WATER));
        EXPECT_EQ(waypointDistanceMap(i)[p.x][p.y], 0);
        for (int j = 0; j < i; j++) {
            const position q = tavrin.waypointLocations[j];
            EXPECT_GT(distanceBetween(p.x, p.y, q.x, q.y), 1); // not in each other's view
        }
    }
}

// The maps are built when first asked for, from the step costs of the moment the waypoints were
// placed: on random maps, changed after the waypoints were placed and before any map is asked
// for, each map is the plain scan over the costs as they stood, and a refreshed map is the scan
// over the costs of its own moment.
TEST_F(ArchitectNavigationTest, WaypointMapsAreTheScansOverTheCostsWhenTheWaypointsWerePlaced) {
    uint64_t state = 99;
    const auto next = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((state >> 33) % (uint64_t)n);
    };
    const auto plainScan = [](position start, grid costs, grid out) {
        fillGrid(out, UNREACHED);
        out[start.x][start.y] = 0;
        dijkstraScan(out, costs, true);
    };
    grid placedCosts = allocGrid();
    grid expected = allocGrid();
    creature *sleeper = level.addMonster(1, 1);
    for (int round = 0; round < 8; round++) {
        clearMapToGranite();
        static const char kinds[] = "......#~";
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const char cell[2] = {kinds[next(8)], 0};
                drawMap(x, y, {cell});
            }
        }
        sleeper->location = {(int16_t)(1 + next(MAP_WIDTH - 2)),
                             (int16_t)(1 + next(MAP_HEIGHT - 2))};
        pmap[sleeper->location.x][sleeper->location.y].cellFlags |= CELL_HAS_MONSTER;
        sleeper->state = STATE_SLEEPING;
        setUpWaypoints();
        ASSERT_GT(tavrin.waypointCount, 1);
        populateGenericCostMap(placedCosts);
        if (placedCosts[sleeper->location.x][sleeper->location.y] >= 0) {
            placedCosts[sleeper->location.x][sleeper->location.y] = COST_FORBIDDEN;
        }
        // Walls and floor change before any map is asked for, and the sleeper wakes.
        for (int n = 0; n < 300; n++) {
            drawMap(1 + next(MAP_WIDTH - 2), 1 + next(MAP_HEIGHT - 2), {next(2) ? "#" : "."});
        }
        sleeper->state = STATE_HUNTING;
        for (int16_t i = 0; i < tavrin.waypointCount; i++) {
            plainScan(tavrin.waypointLocations[i], placedCosts, expected);
            ASSERT_EQ(countEqual(expected, 0), 1);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(waypointDistanceMap(i)[x][y], expected[x][y])
                        << "round " << round << ", waypoint " << i << " at " << x << "," << y;
                }
            }
        }
        refreshWaypoint(0);
        populateGenericCostMap(placedCosts);
        plainScan(tavrin.waypointLocations[0], placedCosts, expected);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(waypointDistanceMap(0)[x][y], expected[x][y]) << x << "," << y;
            }
        }
    }
    freeGrid(expected);
    freeGrid(placedCosts);
}

// Refreshed maps follow the level as creatures fall asleep, wake, move and walls come and go: on
// random ground, after each of 400 random changes one waypoint is refreshed in turn, and every
// map is the plain scan over the costs of its own last refresh.
// The changes made between refreshes: creatures fall asleep or wake and step elsewhere, and
// single cells are redrawn; with restingKinds creatures are also taken captive or freed and made
// unable to move or able again, and with blocks a block of cells is now and then redrawn at once,
// more changes than the refreshes keep a log of.
struct waypointChangeMix {
    uint64_t seed;
    bool restingKinds;
    bool blocks;
};

void expectRefreshedMapsAreScansAfterRandomChanges(architectFixture &level, waypointChangeMix mix) {
    uint64_t state = mix.seed;
    const auto next = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((state >> 33) % (uint64_t)n);
    };
    const auto randomCell = [&next]() {
        return position{(int16_t)(1 + next(MAP_WIDTH - 2)), (int16_t)(1 + next(MAP_HEIGHT - 2))};
    };
    static const char kinds[] = ".......#";
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            const char cell[2] = {kinds[next(8)], 0};
            drawMap(x, y, {cell});
        }
    }
    constexpr int CREATURES = 12;
    creature *creatures[CREATURES];
    for (creature *&monst : creatures) {
        const position cell = randomCell();
        monst = level.addMonster(cell.x, cell.y);
        monst->state = next(2) ? STATE_SLEEPING : STATE_WANDERING;
    }
    setUpWaypoints();
    ASSERT_GT(tavrin.waypointCount, 1);
    ownedGrid costs, expected[MAX_WAYPOINT_COUNT];
    const auto expectScanFromCostsNow = [&](int16_t i) {
        populateGenericCostMap(costs);
        for (const creature *monst : creatures) {
            const position at = monst->location;
            const bool rests = monst->state == STATE_SLEEPING ||
                               (monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) ||
                               (monst->bookkeepingFlags & MARK_CAPTIVE);
            if (rests && costs[at.x][at.y] >= 0) {
                costs[at.x][at.y] = COST_FORBIDDEN;
            }
        }
        fillGrid(expected[i], UNREACHED);
        expected[i][tavrin.waypointLocations[i].x][tavrin.waypointLocations[i].y] = 0;
        dijkstraScan(expected[i], costs, true);
    };
    for (int16_t i = 0; i < tavrin.waypointCount; i++) {
        expectScanFromCostsNow(i);
    }
    for (int step = 0; step < 400; step++) {
        creature *monst = creatures[next(CREATURES)];
        const int change = next(20);
        if (mix.restingKinds && change < 4 && next(2) == 0) {
            if (change < 2) {
                monst->bookkeepingFlags ^= MARK_CAPTIVE;
            } else {
                monst->typeData.behaviorFlags ^= BEHAVIOR_CANNOT_MOVE;
            }
        } else if (mix.blocks && change == 19 && next(4) == 0) {
            const position corner = randomCell();
            const char ground[2] = {kinds[next(8)], 0};
            for (int x = corner.x; x < std::min(corner.x + 30, MAP_WIDTH - 1); x++) {
                for (int y = corner.y; y < std::min(corner.y + 20, MAP_HEIGHT - 1); y++) {
                    drawMap(x, y, {next(3) == 0 ? "#" : ground});
                }
            }
        } else if (change < 8) {
            monst->state = monst->state == STATE_SLEEPING ? STATE_WANDERING : STATE_SLEEPING;
        } else if (change < 17) {
            monst->location = randomCell();
        } else {
            const position cell = randomCell();
            drawMap(cell.x, cell.y, {change == 17 ? "#" : "."});
        }
        const int16_t refreshed = (int16_t)(step % tavrin.waypointCount);
        refreshWaypoint(refreshed);
        expectScanFromCostsNow(refreshed);
        for (int16_t i = 0; i < tavrin.waypointCount; i++) {
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(waypointDistanceMap(i)[x][y], expected[i][x][y])
                        << "step " << step << ", waypoint " << i << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ArchitectNavigationTest, RefreshedWaypointMapsAreTheScansOverTheCostsOfTheirRefresh) {
    expectRefreshedMapsAreScansAfterRandomChanges(level, {7, false, false});
}

// Creatures that rest for other reasons than sleep, and changes of many cells at once.
TEST_F(ArchitectNavigationTest, RefreshedWaypointMapsFollowEveryKindOfRestAndLargeChanges) {
    expectRefreshedMapsAreScansAfterRandomChanges(level, {11, true, true});
}

// A map put in place of the waypoint's grid, or written after the maps were forgotten, is scanned
// anew at the next refresh, though the costs did not change.
TEST_F(ArchitectNavigationTest, AReplacedOrForgottenWaypointMapIsScannedAnew) {
    drawMap(10, 5, {"######", "#....#", "######"});
    tavrin.waypointCount = 1;
    tavrin.waypointLocations[0] = {11, 6};
    refreshWaypoint(0);
    ASSERT_EQ(tavrin.waypointDistanceMaps[0][14][6], 3);
    const grid built = tavrin.waypointDistanceMaps[0];
    ownedGrid replacement(0);
    struct outsideWrite {
        const char *name;
        bool replace; // else written in place, then forgotten
    };
    for (const outsideWrite write : {outsideWrite{"forgotten", false}, {"replaced", true}}) {
        if (write.replace) {
            tavrin.waypointDistanceMaps[0] = replacement;
        } else {
            fillGrid(built, 0);
            forgetWaypointMaps();
        }
        refreshWaypoint(0);
        EXPECT_EQ(tavrin.waypointDistanceMaps[0][11][6], 0) << write.name;
        EXPECT_EQ(tavrin.waypointDistanceMaps[0][14][6], 3) << write.name;
        EXPECT_EQ(tavrin.waypointDistanceMaps[0][15][6], UNREACHED) << write.name;
    }
    tavrin.waypointDistanceMaps[0] = built;
}

TEST_F(ArchitectNavigationTest, ALevelWithNoOpenGroundHasNoWaypoints) {
    setUpWaypoints();
    EXPECT_EQ(tavrin.waypointCount, 0);
}

TEST_F(ArchitectNavigationTest, ASleepingMonsterIsAnObstacleOnWaypointMaps) {
    drawMap(10, 5, {"#####", "#...#", "#####"});
    creature *sleeper = level.addMonster(12, 6);
    sleeper->state = STATE_SLEEPING;
    tavrin.waypointCount = 1;
    tavrin.waypointLocations[0] = {11, 6};
    refreshWaypoint(0);
    EXPECT_EQ(tavrin.waypointDistanceMaps[0][11][6], 0);
    EXPECT_EQ(tavrin.waypointDistanceMaps[0][13][6], UNREACHED);
    sleeper->state = STATE_HUNTING;
    refreshWaypoint(0);
    EXPECT_EQ(tavrin.waypointDistanceMaps[0][13][6], 2);
}

TEST_F(ArchitectNavigationTest, AnItemThatFellOntoAWallMovesToTheNearestCellForItems) {
    drawMap(10, 5, {"#W.#"});
    item theItem = {.flags = ITEM_RELOCATE_ON_ARRIVAL, .location = {11, 5}};
    restoreItem(&theItem);
    EXPECT_TRUE(theItem.location == (position{12, 5}));
    EXPECT_FALSE(theItem.flags & ITEM_RELOCATE_ON_ARRIVAL);
    EXPECT_TRUE(pmap[12][5].cellFlags & CELL_HAS_ITEM);
    EXPECT_FALSE(pmap[11][5].cellFlags & CELL_HAS_ITEM);
}

TEST_F(ArchitectNavigationTest, AnItemWithNowhereToGoStaysWhereItFell) {
    item theItem = {.flags = ITEM_RELOCATE_ON_ARRIVAL, .location = {11, 5}};
    restoreItem(&theItem); // granite everywhere
    EXPECT_TRUE(theItem.location == (position{11, 5}));
    EXPECT_TRUE(pmap[11][5].cellFlags & CELL_HAS_ITEM);
}

TEST_F(ArchitectNavigationTest, ACreatureArrivingOnThePlayerMovesAsideAndThePlayerKeepsTheCell) {
    drawMap(10, 5, {"......"});
    level.level.placePlayer(12, 5);
    creature *arrival = level.addMonster(12, 5);
    pmap[12][5].cellFlags &= ~CELL_HAS_MONSTER; // it is not on the map yet
    arrival->bookkeepingFlags |= MARK_TAKES_DOWN_STAIRS;
    restoreMonster(arrival, nullptr, nullptr);
    EXPECT_EQ(distanceBetween(arrival->location.x, arrival->location.y, 12, 5), 1);
    EXPECT_TRUE(pmap[arrival->location.x][arrival->location.y].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[12][5].cellFlags & CELL_HAS_PLAYER);
    EXPECT_FALSE(pmap[12][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(arrival->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS);
}

TEST_F(ArchitectNavigationTest, ACreatureStillOnItsWayIsAdvancedButNeverPastThePathsEnd) {
    drawMap(5, 5, {"...................."});
    ownedGrid stairsMap;
    calculateDistances(stairsMap, 5, 5, TERRAIN_PATH_BLOCKING, nullptr, true, true);
    struct transitCase {
        int16_t delay;
        int16_t expectedX;
    };
    // From x = 24, 19 steps from the stairs at x = 5, at 100 ticks a step: a delay of d turns
    // leaves d steps still to go.
    const transitCase cases[] = {{5, 10}, {18, 23}, {0, 24}, {-3, 24}};
    for (const transitCase &c : cases) {
        creature *monst = level.addMonster(24, 5);
        monst->moveTicks = 100;
        monst->status[STATUS_ARRIVAL_DELAY] = c.delay;
        monst->bookkeepingFlags |= MARK_IN_TRANSIT;
        pmap[24][5].cellFlags &= ~CELL_HAS_MONSTER;
        restoreMonster(monst, stairsMap, nullptr);
        EXPECT_EQ(monst->location.x, c.expectedX) << "delay " << c.delay;
        EXPECT_EQ(monst->status[STATUS_ARRIVAL_DELAY], 0);
        EXPECT_FALSE(monst->bookkeepingFlags & MARK_IN_TRANSIT);
        pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
        monst->location = {0, 0};
    }

    // A slow walker that has almost arrived covers the whole path and stops at its end.
    creature *early = level.addMonster(24, 5);
    early->moveTicks = 1000;
    early->status[STATUS_ARRIVAL_DELAY] = 1;
    pmap[24][5].cellFlags &= ~CELL_HAS_MONSTER;
    restoreMonster(early, stairsMap, nullptr);
    EXPECT_EQ(early->location.x, 5);
}

TEST_F(ArchitectNavigationTest, AFollowerWhoseLeaderStayedBehindFollowsNobody) {
    drawMap(10, 5, {"......"});
    creature *follower = level.addMonster(12, 5);
    creature absentLeader;
    follower->bookkeepingFlags |= MARK_FOLLOWER;
    follower->leader = &absentLeader;
    creature *present = level.addMonster(14, 5);
    present->bookkeepingFlags |= MARK_FOLLOWER;
    present->leader = follower;
    restoreMonster(follower, nullptr, nullptr);
    restoreMonster(present, nullptr, nullptr);
    EXPECT_FALSE(follower->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_EQ(follower->leader, nullptr);
    EXPECT_TRUE(present->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_EQ(present->leader, follower);
}

} // namespace
