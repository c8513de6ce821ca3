// Navigation maps and arrivals on small maps: the shore map, waypoints, items that fell from
// above and creatures that arrive by the stairs or a pit.
#include <gtest/gtest.h>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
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
        EXPECT_EQ(tavrin.waypointDistanceMaps[i][p.x][p.y], 0);
        for (int j = 0; j < i; j++) {
            const position q = tavrin.waypointLocations[j];
            EXPECT_GT(distanceBetween(p.x, p.y, q.x, q.y), 1); // not in each other's view
        }
    }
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
