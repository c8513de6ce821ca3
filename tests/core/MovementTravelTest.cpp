// Travel and routes: the steepest step and its ties, random valid steps, the player's cost map
// and the generic one, proposing a destination, walking a route or a distance map and travel
// with its confirmation.
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "TerrainLog.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Granite, then in every cell floor at 70 in 100, any tile in any layer now and then, and the
// cell known to the player at knownPercent in 100; the whole map noted.
void drawRandomGround(std::mt19937 &random, int knownPercent) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto chance = [&pick](int percent) { return pick(1, 100) <= percent; };
    clearMapToGranite();
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            mapCell &cell = pmap[x][y];
            cell.terrainLayers[LAYER_DUNGEON] = chance(70) ? TILE_FLOOR : TILE_GRANITE;
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                if (chance(8)) {
                    cell.terrainLayers[layer] = pick(1, NUMBER_TILETYPES - 1);
                }
            }
            cell.cellFlags = chance(knownPercent) ? (uint32_t)CELL_DISCOVERED : 0u;
        }
    }
    noteWholeMapWrite();
}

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

// The steepest step is the one the plain rules give, every direction asked in its order: on random
// maps (any tile in any layer, monsters about, cells known or not) over random distances with many
// ties, from every cell, the map's edge and corners included, for no mover, the player and
// monsters, preferring diagonals or not.
TEST_F(TravelTest, TheSteepestStepIsTheOneThePlainRulesGive) {
    std::mt19937 random(1213);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto chance = [&pick](int percent) { return pick(1, 100) <= percent; };
    const auto plainStep = [](grid map, int16_t x, int16_t y, creature *monst,
                              bool diagonalsFirst) {
        int16_t best = NO_DIRECTION;
        int bestGain = 0;
        for (int16_t i = 0; i < DIRECTION_COUNT; i++) {
            const int16_t dir = diagonalsFirst ? (int16_t)(DIRECTION_COUNT - 1 - i) : i;
            const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
            const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
            if (!coordinatesAreInMap(nx, ny)) {
                continue;
            }
            const int gain = map[x][y] - map[nx][ny];
            if (gain <= bestGain || (dir >= 4 && diagonalBlocked(x, y, nx, ny, monst == &player)) ||
                !knownToPlayerAsPassableOrSecretDoor(nx, ny)) {
                continue;
            }
            if (monst) {
                if (monsterAvoids(monst, nx, ny)) {
                    continue;
                }
                creature *blocker = monsterAtLoc(nx, ny);
                if (blocker && !canPass(monst, blocker) && !monstersAreTeammates(monst, blocker) &&
                    !monstersAreEnemies(monst, blocker)) {
                    continue;
                }
            }
            bestGain = gain;
            best = dir;
        }
        return best;
    };
    int stepped = 0;
    for (int round = 0; round < 4; round++) {
        drawRandomGround(random, 80);
        ownedGrid map;
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                map[x][y] = chance(5) ? UNREACHED : (int16_t)pick(-2, 6);
            }
        }
        creatureFixture creatures;
        creatures.placePlayer((int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2));
        std::vector<creature *> movers = {nullptr, &player};
        for (int n = 0; n < 40; n++) {
            const int16_t x = (int16_t)pick(0, MAP_WIDTH - 1);
            const int16_t y = (int16_t)pick(0, MAP_HEIGHT - 1);
            if (!(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                movers.push_back(creatures.addMonster(x, y, pick(1, NUMBER_MONSTER_KINDS - 1)));
            }
        }
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                creature *monst = movers[(size_t)pick(0, (int)movers.size() - 1)];
                for (const bool diagonalsFirst : {false, true}) {
                    const int16_t dir = nextStep(map, x, y, monst, diagonalsFirst);
                    ASSERT_EQ(dir, plainStep(map, x, y, monst, diagonalsFirst))
                        << "round " << round << " at " << x << ", " << y
                        << (diagonalsFirst ? ", diagonals first" : "");
                    stepped += dir != NO_DIRECTION;
                }
            }
        }
    }
    EXPECT_GT(stepped, 0) << "no step was taken: nothing was tried";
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

// A random valid direction is the draw among the neighbours the plain rules allow, asked of every
// neighbour: on random maps (any tile in any layer, monsters about, in some rounds packed round
// one cell so that most neighbours hold someone), for monsters of random kinds, states and
// statuses that set them apart from their side (discord, confusion, entrancement, captivity, a
// death on its way), keeping to their preferences or not, and for the player, the direction and
// the number of draws are those of the plain rules.
TEST_F(TravelTest, ARandomValidDirectionIsTheDrawAmongTheNeighboursThePlainRulesAllow) {
    std::mt19937 random(7331);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto chance = [&pick](int percent) { return pick(1, 100) <= percent; };
    const auto plainDirection = [](creature *monst, int16_t x, int16_t y, bool respect) {
        int16_t valid[DIRECTION_COUNT];
        int16_t count = 0;
        for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
            const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
            if (!coordinatesAreInMap(nx, ny) ||
                cellHasTerrainFlag(nx, ny, TERRAIN_BLOCKS_MOVEMENT) ||
                diagonalBlocked(x, y, nx, ny, false)) {
                continue;
            }
            if (respect && monsterAvoids(monst, nx, ny) &&
                (!(pmap[nx][ny].cellFlags & CELL_HAS_PLAYER) || monst->state == STATE_ALLY)) {
                continue;
            }
            valid[count++] = dir;
        }
        return count == 0 ? (int16_t)NO_DIRECTION : valid[rand_range(0, count - 1)];
    };
    const creatureStates states[] = {STATE_SLEEPING, STATE_HUNTING, STATE_WANDERING, STATE_FLEEING,
                                     STATE_ALLY};
    int drawn = 0;
    for (int round = 0; round < 6; round++) {
        drawRandomGround(random, 50);
        creatureFixture creatures;
        creatures.placePlayer((int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2));
        std::vector<creature *> movers = {&player};
        const bool packed = round % 2 == 1;
        const position centre = {(int16_t)pick(4, MAP_WIDTH - 5), (int16_t)pick(3, MAP_HEIGHT - 4)};
        for (int n = 0; n < 60; n++) {
            const int16_t x = (int16_t)(packed ? centre.x + pick(-4, 4) : pick(0, MAP_WIDTH - 1));
            const int16_t y = (int16_t)(packed ? centre.y + pick(-3, 3) : pick(0, MAP_HEIGHT - 1));
            if (pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
                continue;
            }
            creature *monst = creatures.addMonster(x, y, pick(1, NUMBER_MONSTER_KINDS - 1));
            monst->state = states[pick(0, 4)];
            monst->status[STATUS_BURNING] = chance(15) ? 3 : 0;
            monst->status[STATUS_LEVITATING] = chance(15) ? 5 : 0;
            for (const int16_t status :
                 {STATUS_DISCORDANT, STATUS_CONFUSED, STATUS_ENTRANCED, STATUS_INVISIBLE}) {
                monst->status[status] = chance(8) ? 4 : 0;
            }
            if (chance(8)) {
                monst->bookkeepingFlags |= MARK_CAPTIVE;
            }
            if (chance(5)) {
                monst->bookkeepingFlags |= MARK_DYING;
            }
            movers.push_back(monst);
        }
        for (creature *monst : movers) {
            for (const bool respect : {false, true}) {
                const uint64_t seed = (uint64_t)pick(1, 1 << 30);
                seedRandomGenerator(seed);
                const uint32_t before = randomNumbersGenerated;
                const int16_t dir =
                    randValidDirectionFrom(monst, monst->location.x, monst->location.y, respect);
                const uint32_t draws = randomNumbersGenerated - before;
                seedRandomGenerator(seed);
                const uint32_t plainBefore = randomNumbersGenerated;
                ASSERT_EQ(dir, plainDirection(monst, monst->location.x, monst->location.y, respect))
                    << "round " << round << " at " << monst->location.x << ", " << monst->location.y
                    << (monst == &player ? " for the player" : "");
                ASSERT_EQ(draws, randomNumbersGenerated - plainBefore);
                drawn += dir != NO_DIRECTION;
            }
        }
    }
    EXPECT_GT(drawn, 0) << "no direction was drawn: nothing was tried";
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

TEST_F(TravelTest, TravelToADiagonalNeighbourShowsTheRouteAndAsks) {
    level.script({keyEvent('n')});
    travel(12, 13, false);
    EXPECT_TRUE(screenShowedWhileWaiting("Travel this route? (y/n)"));
    EXPECT_TRUE(player.location == (position{11, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

// Two lower neighbours: up (direction 0) lower still, down-right (7) only a little lower. The
// walk and its display both take the first lower one from direction 7 down, not the lowest.
TEST_F(TravelTest, TheWalkAndItsDisplayTakeTheHighestDirectionThatGoesDown) {
    level.placePlayer(15, 12);
    pmap[11][12].cellFlags &= ~CELL_HAS_PLAYER;
    ownedGrid map(100);
    map[15][12] = 50;
    map[15][11] = 10;
    map[16][13] = 45;

    screenBuffer before;
    copyDisplayBuffer(&before, &displayBuffer);
    displayRoute(map, false);
    auto changed = [&before](int x, int y) {
        return !sameScreenCell(before[x + MAP_OFFSET_X][y + MAP_OFFSET_Y],
                               displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y]);
    };
    EXPECT_TRUE(changed(15, 12));
    EXPECT_TRUE(changed(16, 13));
    EXPECT_FALSE(changed(15, 11));

    travelMap(map);
    EXPECT_TRUE(player.location == (position{16, 13}));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_TRUE(tavrin.disturbed);
    EXPECT_FALSE(tavrin.automatedActionRunning);
}

// Something moves the player during the first step's turn: the walk goes on from where the
// player is, one step of 25 milliseconds at a time, and arrives.
TEST_F(TravelTest, TheWalkGoesOnFromWhereThePlayerIsAfterEachStep) {
    keepVisionAndCallEachTurn([](uint32_t turn) {
        if (turn == 1) {
            pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
            player.location = {12, 13};
            pmap[12][13].cellFlags |= CELL_HAS_PLAYER;
        }
    });
    ownedGrid map;
    calculateDistances(map, 19, 11, 0, &player, false, true);
    travelMap(map);
    EXPECT_TRUE(player.location == (position{19, 11}));
    ASSERT_FALSE(fakeConsolePauses().empty());
    for (int pause : fakeConsolePauses()) {
        EXPECT_EQ(pause, 25);
    }
}

TEST_F(TravelTest, TheDownStairsKeyConfirmsOnlyARouteToTheDownStairs) {
    tavrin.downStairsLocation = {19, 13};
    level.script({keyEvent('>')});
    travel(17, 11, false);
    EXPECT_TRUE(player.location == (position{11, 12})) << "'>' declines a route elsewhere";

    level.script({keyEvent('>')});
    travel(19, 13, false);
    ASSERT_EQ(levelChanges.size(), 1u) << "the walk ends with the step into the stairs";
    EXPECT_EQ(levelChanges[0].arrivalDirection, 1);
}

TEST_F(TravelTest, TheGenericCostsComeFromTheTerrainAlone) {
    const int32_t post = tileWith(TERRAIN_BLOCKS_MOVEMENT, 0, TERRAIN_BLOCKS_DIAGONALS);
    const int32_t trap = tileWith(TERRAIN_TRAP, 0, TERRAIN_BLOCKS_MOVEMENT, MECH_SECRET);
    ASSERT_NE(post, 0);
    ASSERT_NE(trap, 0);
    drawMap(30, 5, {"W.S~:^"});
    setTile(36, 5, LAYER_DUNGEON, post);
    setTile(37, 5, LAYER_DUNGEON, TILE_FLOOR);
    setTile(37, 5, LAYER_SURFACE, trap);
    ownedGrid costs;
    populateGenericCostMap(costs);
    const int16_t expected[] = {
        COST_OBSTRUCTION, 1, 1, COST_FORBIDDEN, COST_FORBIDDEN, COST_FORBIDDEN, COST_FORBIDDEN,
        COST_FORBIDDEN};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(costs[30 + i][5], expected[i]) << "cell " << i;
    }
    EXPECT_EQ(costs[40][20], COST_OBSTRUCTION) << "granite, seen or not";
}

// populateGenericCostMap keeps the costs it worked out with the layers they came from: after
// random tiles are written into random layers of random cells (walls, secret doors, traps and
// liquids among them, as terrain changes and tunnelling write them), every cell's cost is the one
// worked out from its layers now.
// Every write of layers is noted in the terrain log, as play notes it.
TEST_F(TravelTest, TheKeptGenericCostsFollowEveryNotedChangeOfLayers) {
    std::mt19937 random(2327);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    ownedGrid costs;
    for (int round = 0; round < 60; round++) {
        for (int n = pick(0, 1) == 0 ? pick(1, 3) : pick(20, 200); n > 0; n--) {
            const int x = pick(0, MAP_WIDTH - 1);
            const int y = pick(0, MAP_HEIGHT - 1);
            pmap[x][y].terrainLayers[pick(0, NUMBER_TERRAIN_LAYERS - 1)] =
                pick(0, 2) == 0 ? 0 : pick(1, NUMBER_TILETYPES - 1);
            noteTerrainWrite(x, y);
        }
        if (round % 20 == 19) {
            noteWholeMapWrite();
        }
        populateGenericCostMap(costs);
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(costs[x][y], genericCostAt(x, y))
                    << "round " << round << " at " << x << ", " << y;
            }
        }
    }
}

} // namespace
