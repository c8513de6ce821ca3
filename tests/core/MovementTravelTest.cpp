// Travel and routes: the steepest step and its ties, random valid steps, the player's cost map,
// proposing a destination, walking a route and travel with its confirmation.
#include <gtest/gtest.h>

#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Movement.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

class TravelTest : public ::testing::Test {
protected:
    TravelTest() { level.smallRoom(); }

    playFixture level;
};

TEST_F(TravelTest, NextStepKeepsTheFirstOfEqualGainsInItsOrder) {
    ownedGrid map(100);
    map[20][20] = 50;
    // Every neighbour is 40: a tie among all eight.
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        map[20 + nbDirs[dir][0]][20 + nbDirs[dir][1]] = 40;
    }
    for (int x = 19; x <= 21; x++) {
        for (int y = 19; y <= 21; y++) {
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
            seeCell(x, y);
        }
    }
    EXPECT_EQ(nextStep(map, 20, 20, nullptr, false), UP);
    EXPECT_EQ(nextStep(map, 20, 20, nullptr, true), DOWNRIGHT);
    map[19][21] = 30; // down-left gains more
    EXPECT_EQ(nextStep(map, 20, 20, nullptr, false), DOWNLEFT);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        map[20 + nbDirs[dir][0]][20 + nbDirs[dir][1]] = 50;
    }
    EXPECT_EQ(nextStep(map, 20, 20, nullptr, false), NO_DIRECTION) << "no neighbour is lower";
}

TEST_F(TravelTest, NoValidDirectionDrawsNothing) {
    clearMapToGranite();
    pmap[30][5].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    randomNumbersGenerated = 0;
    EXPECT_EQ(randValidDirectionFrom(&player, 30, 5, false), NO_DIRECTION);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(TravelTest, ARandomValidDirectionIsOneDrawAmongTheOpenNeighbours) {
    randomNumbersGenerated = 0;
    const int16_t dir = randValidDirectionFrom(&player, 11, 12, false);
    EXPECT_EQ(randomNumbersGenerated, 1u);
    // Against the west wall, the left-hand directions are never chosen.
    EXPECT_NE(dir, LEFT);
    EXPECT_NE(dir, UPLEFT);
    EXPECT_NE(dir, DOWNLEFT);
}

TEST_F(TravelTest, ThePlayersCostMapKnowsOnlyWhatThePlayerKnows) {
    ownedGrid costs;
    populateCreatureCostMap(costs, &player);
    EXPECT_EQ(costs[5][5], COST_OBSTRUCTION) << "never seen";
    EXPECT_EQ(costs[10][10], COST_OBSTRUCTION) << "a wall that blocks diagonals";
    EXPECT_EQ(costs[12][12], 10) << "unsearched floor at depth 1: twice 5";
    pmap[13][12].cellFlags |= CELL_NO_HIDDEN_TRAP;
    tavrin.currentDepth = 20;
    populateCreatureCostMap(costs, &player);
    EXPECT_EQ(costs[12][12], 30) << "twice 15 at the deepest";
    EXPECT_EQ(costs[13][12], 10) << "known to hold no trap";
}

TEST_F(TravelTest, ProposingALocationMovesTheCursorFirstAndConfirmsSecond) {
    EXPECT_FALSE(proposeOrConfirmLocation(11, 12, "I see no way down."));
    EXPECT_EQ(newestMessage(), "you are already there.");
    EXPECT_FALSE(proposeOrConfirmLocation(5, 5, "I see no way down."));
    EXPECT_EQ(newestMessage(), "I see no way down.");
    EXPECT_FALSE(proposeOrConfirmLocation(15, 12, "I see no way down."));
    EXPECT_TRUE(tavrin.cursorLocation == (position{15, 12}));
    EXPECT_TRUE(proposeOrConfirmLocation(15, 12, "I see no way down."));
}

TEST_F(TravelTest, ARouteIsWalkedStepByStep) {
    position route[] = {{12, 12}, {13, 12}, {14, 11}};
    travelRoute(route, 3);
    EXPECT_TRUE(player.location == (position{14, 11}));
    EXPECT_EQ(tavrin.playerTurnCount, 3u);
    EXPECT_TRUE(tavrin.disturbed);
    EXPECT_FALSE(tavrin.automatedActionRunning);
}

TEST_F(TravelTest, ARouteCrossingAvoidedTerrainStopsBeforeItsFirstStep) {
    setTile(13, 12, LAYER_LIQUID, TILE_LAVA);
    position route[] = {{12, 12}, {13, 12}, {14, 12}, {15, 12}};
    travelRoute(route, 4);
    EXPECT_TRUE(player.location == (position{11, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

TEST_F(TravelTest, TravelToAnOrthogonalNeighbourStepsAtOnce) {
    travel(12, 12, false);
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

TEST_F(TravelTest, TravelRefusesUnexploredAndUnreachableTargets) {
    travel(40, 20, false);
    EXPECT_EQ(newestMessage(), "You have not explored that location.");
    pmap[40][20].cellFlags |= CELL_DISCOVERED;
    pmap[40][20].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    tavrin.cursorLocation = {40, 20};
    travel(40, 20, false);
    EXPECT_EQ(newestMessage(), "No path is available.");
    EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
    EXPECT_TRUE(player.location == (position{11, 12}));
}

TEST_F(TravelTest, TravelAsksAndWalksOnYesAndOnTheStairsKey) {
    level.script({keyEvent('n')});
    travel(15, 13, false);
    EXPECT_TRUE(screenShowedWhileWaiting("Travel this route? (y/n)"));
    EXPECT_TRUE(player.location == (position{11, 12})) << "any other key cancels";

    level.script({keyEvent('y')});
    travel(15, 13, false);
    EXPECT_TRUE(player.location == (position{15, 13}));

    // The route's cells were highlighted while the question waited and are plain again.
    for (int x = 11; x <= 15; x++) {
        EXPECT_FALSE(pmap[x][12].cellFlags & CELL_ON_PATH);
    }
    tavrin.downStairsLocation = {19, 11};
    pmap[19][11].terrainLayers[LAYER_DUNGEON] = TILE_DOWN_STAIRS;
    level.script({keyEvent('<')});
    travel(19, 11, false);
    EXPECT_TRUE(player.location == (position{15, 13})) << "the other stairs' key cancels";
}

} // namespace
