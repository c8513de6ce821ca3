// Exploration and the autopilot: the exploration map's goals and costs, exploring a level that
// has nothing left, heading for the stairs and going down them level after level, the enemies
// worth fighting and when a fight stops, and the explore key.
#include <gtest/gtest.h>

#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Movement.h"
#include "Time.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// After this many changes of depth the autopilot is switched off, as a key would.
size_t descentsBeforeStopping = 1;

class ExploreTest : public ::testing::Test {
protected:
    ExploreTest() {
        level.smallRoom();
        keepVisionAndCallEachTurn(nullptr);
        tavrin.turnsUntilPeriodicHorde = 10000;
        descentsBeforeStopping = 1;
        turnCalls.startLevel = [](int16_t oldDepth, int16_t arrivalDirection) {
            levelChanges.push_back({oldDepth, arrivalDirection});
            if (levelChanges.size() >= descentsBeforeStopping) {
                tavrin.autopilotActive = false;
            }
        };
    }

    // The down stairs in the east wall of the small room, seen, and the granite behind them.
    void downStairsAt(int16_t x, int16_t y) {
        setTile(x, y, LAYER_DUNGEON, TILE_DOWN_STAIRS);
        for (int dy = -1; dy <= 1; dy++) {
            seeCell(x, y + dy);
            seeCell(x + 1, y + dy);
        }
        tavrin.downStairsLocation = {x, y};
    }

    playFixture level;
};

// A goblin that neither dies, nor moves, nor ever hits: the fights last as long as their own
// rules say.
creature *sturdyGoblinAt(playFixture &level, int16_t x, int16_t y) {
    creature *goblin = level.addMonster(x, y);
    goblin->typeData.maxHealth = 30000;
    goblin->health = 30000;
    goblin->typeData.accuracy = 0;
    goblin->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE;
    return goblin;
}

// A ripe pod blocks the step into its cell; a bump bursts it only when no enemy stands inside.
void bloodwortPodAt(int16_t x, int16_t y) {
    constexpr int32_t bloodwortPod = 178;
    setTile(x, y, LAYER_SURFACE, bloodwortPod);
}

TEST_F(ExploreTest, GoalsAreWorthMostInTheMiddleColumn) {
    clearMapToGranite();
    level.placePlayer(40, 14);
    ownedGrid map;
    getExploreMap(map, false);
    EXPECT_EQ(map[39][5], 0);
    EXPECT_EQ(map[0][5], -22);
    EXPECT_EQ(map[78][5], -22);
    EXPECT_EQ(map[27][5], -7) << "12 columns from the middle: 12 / 4 + 12 / 3";
}

// A cell beyond the room's east end is unexplored; an item lies in the middle of the room.
TEST_F(ExploreTest, ADroppedItemIsNoGoalAndCostsTwentyToCross) {
    pmap[20][12].cellFlags &= ~CELL_DISCOVERED;
    item *theItem = level.game.addToFloor(15, 12);
    ownedGrid map;

    getExploreMap(map, false);
    EXPECT_EQ(map[15][12], -(24 / 4 + 24 / 3) - 10) << "a wanted item is a goal";

    theItem->flags |= ITEM_EXPLORE_IGNORES;
    getExploreMap(map, false);
    EXPECT_EQ(map[15][12], map[15][11] + 20 - 10) << "it costs 20 where the floor costs 10";
    EXPECT_GT(map[15][12], map[16][12]);
}

TEST_F(ExploreTest, AFullyExploredLevelStopsExploringAtOnce) {
    EXPECT_FALSE(explore(1));
    EXPECT_TRUE(tavrin.disturbed);
    EXPECT_FALSE(tavrin.automatedActionRunning);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{11, 12}));
}

TEST_F(ExploreTest, ExploringWalksToTheUnexploredAndStopsThere) {
    pmap[20][12].cellFlags &= ~CELL_DISCOVERED;
    pmap[20][12].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    EXPECT_TRUE(explore(1));
    EXPECT_TRUE(player.location == (position{20, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 9u);
    for (int pause : fakeConsolePauses()) {
        EXPECT_EQ(pause, 1);
    }
}

TEST_F(ExploreTest, AKeyStopsExploringAndTheAutopilot) {
    pmap[20][12].cellFlags &= ~CELL_DISCOVERED;
    pmap[20][12].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    tavrin.autopilotActive = true;
    scriptFakeConsolePauses({false, false, true});
    EXPECT_TRUE(explore(1));
    EXPECT_EQ(tavrin.playerTurnCount, 3u);
    EXPECT_FALSE(tavrin.autopilotActive);
}

// The first dry pass turns to the stairs; the walk there ends with the step into them, which
// descends.
TEST_F(ExploreTest, TheAutopilotOnAnExploredLevelWalksDownTheStairs) {
    downStairsAt(20, 12);
    autoPlayLevel(true);
    ASSERT_EQ(levelChanges.size(), 1u);
    EXPECT_EQ(levelChanges[0].arrivalDirection, 1);
    EXPECT_TRUE(player.location == (position{19, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 8u);
    EXPECT_FALSE(tavrin.autopilotActive);
}

// No blow can reach an enemy inside a pod, so the autopilot walks past it: fighting it would only
// bump the pod, turn after turn, and the game would never end.
TEST_F(ExploreTest, TheAutopilotWalksPastAnEnemyInsideAPod) {
    downStairsAt(20, 12);
    sturdyGoblinAt(level, 12, 12);
    bloodwortPodAt(12, 12);
    autoPlayLevel(true);
    ASSERT_EQ(levelChanges.size(), 1u);
    EXPECT_TRUE(tavrin.playerTurnCount >= 8u);
}

TEST_F(ExploreTest, WithoutTheAutopilotAnExploredLevelDoesNotLeadToTheStairs) {
    downStairsAt(20, 12);
    EXPECT_FALSE(explore(1));
    EXPECT_TRUE(levelChanges.empty());
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

// Standing next to the stairs, exploring only takes the step into them and returns false; the
// autopilot goes on on the new level (which the fixture leaves as it was) and descends again.
TEST_F(ExploreTest, AnExploreThatOnlyDescendedDoesNotEndTheAutopilot) {
    downStairsAt(20, 12);
    level.placePlayer(19, 12);
    pmap[11][12].cellFlags &= ~CELL_HAS_PLAYER;
    descentsBeforeStopping = 3;
    autoPlayLevel(true);
    EXPECT_EQ(levelChanges.size(), 3u);
}

TEST(ExploreFights, TheEnemyToFightIsTheFirstVisibleOneWeaponsCanHurt) {
    struct fightCase {
        const char *what;
        position at;
        void (*prepare)(creature *monst);
        int16_t expected;
    };
    const fightCase cases[] = {
        {"an enemy to the right", {12, 12}, [](creature *) {}, RIGHT},
        {"an ally", {12, 12}, [](creature *m) { m->state = STATE_ALLY; }, NO_DIRECTION},
        {"an invulnerable one",
         {12, 12},
         [](creature *m) { m->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE; },
         NO_DIRECTION},
        {"one immune to weapons",
         {12, 12},
         [](creature *m) { m->typeData.behaviorFlags |= BEHAVIOR_IMMUNE_TO_WEAPONS; },
         NO_DIRECTION},
        {"one out of sight",
         {12, 12},
         [](creature *m) { pmap[m->location.x][m->location.y].cellFlags &= ~CELL_SEEN_MASK; },
         NO_DIRECTION},
        {"one past a blocked corner",
         {12, 13},
         [](creature *) { drawMap(12, 12, {"W"}); },
         NO_DIRECTION},
        {"one that is hit inside walls, past a blocked corner",
         {12, 13},
         [](creature *m) {
             drawMap(12, 12, {"W"});
             m->typeData.behaviorFlags |= BEHAVIOR_HITTABLE_IN_WALLS;
         },
         DOWNRIGHT},
        {"one inside a pod", {12, 12}, [](creature *) { bloodwortPodAt(12, 12); }, NO_DIRECTION},
        {"one that is hit inside walls, inside a pod",
         {12, 12},
         [](creature *m) {
             bloodwortPodAt(12, 12);
             m->typeData.behaviorFlags |= BEHAVIOR_HITTABLE_IN_WALLS;
         },
         RIGHT},
    };
    for (const fightCase &c : cases) {
        playFixture fresh;
        fresh.smallRoom();
        creature *monst = fresh.addMonster(c.at.x, c.at.y);
        c.prepare(monst);
        EXPECT_EQ(adjacentFightingDir(), c.expected) << c.what;
    }
}

TEST_F(ExploreTest, NoFightFromInsideAWallAndTheFirstDirectionWins) {
    level.addMonster(12, 12);
    level.addMonster(11, 11);
    EXPECT_EQ(adjacentFightingDir(), UP);
    setTile(11, 12, LAYER_DUNGEON, TILE_WALL);
    EXPECT_EQ(adjacentFightingDir(), NO_DIRECTION);
}

// Blows that disturb nothing and a health that stays as it is, so that only the fight's own rules
// end it; the third pause reports a key.
TEST(ExploreFights, AFightStopsWhenTheMonstersBestHitCouldKillUnlessToTheDeath) {
    struct fightCase {
        const char *what;
        int16_t healthAboveBestHit;
        bool easyMode;
        bool tillDeath;
        uint32_t blows;
        bool result;
    };
    const fightCase cases[] = {
        {"healthy", 1, false, false, 3, true},
        {"one hit from death", 0, false, false, 1, false},
        {"one hit from death, to the death", 0, false, true, 3, true},
        {"one hit from death in easy mode", 0, true, false, 3, true},
    };
    for (const fightCase &c : cases) {
        playFixture fresh;
        fresh.smallRoom();
        creature *goblin = sturdyGoblinAt(fresh, 12, 12);
        goblin->bookkeepingFlags |= MARK_WAS_VISIBLE; // no news when it is seen
        static int16_t health;
        health = (int16_t)(goblin->typeData.damage.high + c.healthAboveBestHit);
        player.health = health;
        // Neither regeneration nor the blow's news changes anything.
        keepVisionAndCallEachTurn([](uint32_t) {
            tavrin.disturbed = false;
            player.health = health;
        });
        tavrin.easyMode = c.easyMode;
        scriptFakeConsolePauses({false, false, true});
        EXPECT_EQ(startFighting(RIGHT, c.tillDeath), c.result) << c.what;
        EXPECT_EQ(tavrin.playerTurnCount, c.blows) << c.what;
        EXPECT_FALSE(tavrin.suppressCombatText);
        tavrin.easyMode = false;
    }
}

// A monster that can neither be killed nor hurt the player: the autopilot gives up after a
// hundred blows, as no key will come.
TEST_F(ExploreTest, TheAutopilotGivesUpAFightThatLastsAHundredBlows) {
    sturdyGoblinAt(level, 12, 12);
    autoPlayLevel(true);
    EXPECT_EQ(tavrin.playerTurnCount, 100u);
    EXPECT_FALSE(tavrin.autopilotActive);
    EXPECT_FALSE(tavrin.suppressCombatText);
}

TEST_F(ExploreTest, AKeyDuringAFightStopsTheAutopilotAtOnce) {
    sturdyGoblinAt(level, 12, 12);
    scriptFakeConsolePauses({false, true});
    autoPlayLevel(true);
    EXPECT_EQ(tavrin.playerTurnCount, 2u);
    EXPECT_FALSE(tavrin.autopilotActive);
}

TEST_F(ExploreTest, ExploringRefusesWhileConfusedOrTrapped) {
    player.status[STATUS_CONFUSED] = 5;
    EXPECT_FALSE(explore(1));
    EXPECT_EQ(newestMessage(), "Not while you're confused.");
    player.status[STATUS_CONFUSED] = 0;
    setTile(11, 12, LAYER_DUNGEON, TILE_WALL);
    EXPECT_FALSE(explore(1));
    EXPECT_EQ(newestMessage(), "Not while you're trapped.");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

TEST_F(ExploreTest, TheExploreKeyRefusesInTheDark) {
    pmap[12][13].cellFlags &= ~CELL_DISCOVERED;
    exploreKey(false);
    EXPECT_EQ(newestMessage(), "It's too dark to explore!");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

TEST_F(ExploreTest, TheExploreKeyOnAnExploredLevelSeesNoPath) {
    exploreKey(false);
    EXPECT_EQ(newestMessage(), "I see no path for further exploration.");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

// The first press puts the cursor on the last known cell toward the unexplored one; the second
// explores and leaves the cursor hidden.
TEST_F(ExploreTest, TheExploreKeyShowsWhereItGoesThenGoesThere) {
    pmap[20][12].cellFlags &= ~CELL_DISCOVERED;
    pmap[20][12].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    exploreKey(false);
    EXPECT_TRUE(tavrin.cursorLocation == (position{19, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    exploreKey(false);
    EXPECT_TRUE(player.location == (position{20, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 9u);
    for (int pause : fakeConsolePauses()) {
        EXPECT_EQ(pause, 20);
    }
}

TEST_F(ExploreTest, TheExploreKeyTargetsAnEnemyNextToThePlayer) {
    level.addMonster(12, 13);
    exploreKey(false);
    EXPECT_TRUE(tavrin.cursorLocation == (position{12, 13}));
}

} // namespace
