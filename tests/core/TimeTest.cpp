// The turn: the order of its steps, the clock in ticks, hunger, burning, poison, the scent clock,
// the walk over a monster list that the walk changes, and the levitation warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Grid.h"
#include "IO.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/MonsterFixture.h"
#include "support/TempDirectory.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(5, 5, {"............", "............", "............", "............"});
        turnLog.clear();
        turnCalls = loggingTurnCallees();
    }
    turnFixture game;
};

// The steps of one turn of 100 ticks with an environment update, a kobold of normal speed and a
// vampire bat twice as fast, with a flare to show.
TEST_F(TimeTest, OneTurnRunsItsStepsInOrder) {
    game.placePlayer(8, 6);
    game.addMonster(12, 6, MONSTER_VAMPIRE_BAT);
    creature *kobold = game.addMonster(10, 6, MONSTER_KOBOLD); // list order: kobold, bat
    kobold->typeData.featureChance = 100;
    kobold->typeData.feature = 46;
    player.ticksToNextTurn = 100;
    tavrin.mapToShoreUpdatedThisTurn = false;
    createFlare(8, 6, GENERIC_FLASH_LIGHT);

    playerTurnEnded();

    const std::vector<std::string> expected = {
        "handleXPXP",
        "resetDFMessageEligibility",
        "monstersFall",
        "search 30",
        "updateScent",
        "applyGradual player 100",
        // 50 ticks: only the bat's countdown has run out
        "monstersTurn vampire bat",
        "applyGradual vampire bat 50",
        // 100 ticks: the environment updates, then both monsters act
        "rechargeItemsIncrementally",
        "processIncrementalAutoID",
        "applyInstant kobold",
        "applyInstant vampire bat",
        "decrementMonsterStatus kobold",
        "decrementMonsterStatus vampire bat",
        "spawnDungeonFeature 46",
        "updateEnvironment",
        "decrementPlayerStatus",
        "applyInstant player",
        "monstersApproachStairs",
        "monstersTurn kobold",
        "applyGradual kobold 100",
        "monstersTurn vampire bat",
        "applyGradual vampire bat 50",
        // the player may act again
        "updateVision",
        "currentStealthRange",
        "displayCombatText",
        "applyInstant player",
        "updateFlavorText",
        "updateMapToShore",
        "removeDeadMonsters",
        "RNGCheck",
        "handleHealthAlerts",
        "animateFlares 1",
    };
    EXPECT_EQ(turnLog, expected);
    EXPECT_EQ(tavrin.flareCount, 0);
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_EQ(tavrin.totalTurnCount, 1u);
    EXPECT_EQ(tavrin.ticksUntilEnvironmentUpdate, 100);
    EXPECT_EQ(tavrin.stealthRange, 14);
    EXPECT_TRUE(tavrin.replayBetweenTurns);
}

TEST_F(TimeTest, AStepOfNoTimeLetsNothingActButTheTurnStillCounts) {
    game.placePlayer(8, 6);
    game.addMonster(10, 6, MONSTER_KOBOLD)->ticksToNextTurn = 0;
    player.ticksToNextTurn = -1;

    playerTurnEnded();

    for (const std::string &entry : turnLog) {
        EXPECT_NE(entry.rfind("monstersTurn", 0), 0u) << entry;
        EXPECT_NE(entry, "updateEnvironment");
    }
    EXPECT_EQ(player.ticksToNextTurn, 0);
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_EQ(tavrin.scentTurnNumber, 1003);
    EXPECT_NE(std::find(turnLog.begin(), turnLog.end(), "updateVision"), turnLog.end());
}

TEST_F(TimeTest, AStepCostsTheMoveTicksAndTheEnvironmentFollowsTheSpeed) {
    const struct {
        int16_t moveTicks;
        int turns;
        int environmentUpdates;
    } cases[] = {
        {100, 1, 1},
        {50, 1, 0}, // a hasted player sees an update every second turn
        {50, 2, 1},
        {200, 1, 2}, // a slowed one two per turn
    };
    for (const auto &c : cases) {
        game.placePlayer(8, 6);
        player.moveTicks = c.moveTicks;
        tavrin.ticksUntilEnvironmentUpdate = 100;
        turnLog.clear();
        for (int turn = 0; turn < c.turns; turn++) {
            player.ticksToNextTurn = 0; // one step
            playerTurnEnded();
        }
        EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "updateEnvironment"),
                  c.environmentUpdates)
            << c.moveTicks << " ticks, " << c.turns << " turns";
    }
}

TEST_F(TimeTest, ALongActionNeverJumpsMoreThanTheEnvironmentClock) {
    game.placePlayer(8, 6);
    player.ticksToNextTurn = 25000;
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "updateEnvironment"), 250);
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "pauseAnimation 25"), 249)
        << "an uninterrupted long action pauses at every update while over 100 ticks remain";
}

TEST_F(TimeTest, InputThatCutsAPauseShortEndsThePausesOfALongAction) {
    game.placePlayer(8, 6);
    turnCalls.pauseAnimation = [](int16_t milliseconds) {
        turnLog.push_back("pauseAnimation " + std::to_string(milliseconds));
        return true; // input is waiting
    };
    player.ticksToNextTurn = 500;
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "pauseAnimation 25"), 1)
        << "once input cut a pause short, the rest of the action runs without pauses";
}

TEST_F(TimeTest, MonstersThatCannotActOnlyWaitAStep) {
    game.placePlayer(8, 6);
    creature *statue = game.addMonster(10, 5, MONSTER_STONE_GUARDIAN);
    creature *captive = game.addMonster(11, 5, MONSTER_GOBLIN);
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    creature *paralysed = game.addMonster(12, 5, MONSTER_GOBLIN);
    paralysed->status[STATUS_PARALYZED] = 5;
    creature *entranced = game.addMonster(13, 5, MONSTER_GOBLIN);
    entranced->status[STATUS_ENTRANCED] = 5;
    for (creature *monst : {statue, captive, paralysed, entranced}) {
        monst->ticksToNextTurn = 0;
        monst->moveTicks = 70;
    }
    player.ticksToNextTurn = 100;

    playerTurnEnded();

    for (const std::string &entry : turnLog) {
        EXPECT_NE(entry.rfind("monstersTurn", 0), 0u) << entry;
    }
    for (creature *monst : {statue, captive, paralysed, entranced}) {
        EXPECT_EQ(monst->ticksToNextTurn, 70 - 100 + 70) << monst->typeData.name;
    }
}

TEST_F(TimeTest, AMonsterAboveItsMaximumHealthIsCutBackWhenItActs) {
    game.placePlayer(8, 6);
    creature *goblin = game.addMonster(10, 5, MONSTER_GOBLIN);
    goblin->health = goblin->typeData.maxHealth + 10;
    player.ticksToNextTurn = 100;
    playerTurnEnded();
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth);
}

TEST_F(TimeTest, TheScentClockResetsOnlyAbove20000) {
    game.placePlayer(8, 6);
    levelRecord *records = game.levelRecords();
    records[0].wasVisited = true;
    records[0].savedScentMap = allocGrid();
    fillGrid(records[0].savedScentMap, 0);
    records[0].savedScentMap[3][3] = 19999;
    records[0].savedScentMap[4][4] = 15000;
    records[1].savedScentMap = allocGrid(); // not visited: left alone
    fillGrid(records[1].savedScentMap, 17000);

    tavrin.scentTurnNumber = 19997;
    playerTurnEnded();
    EXPECT_EQ(tavrin.scentTurnNumber, 20000) << "reaching 20000 exactly does not reset";

    playerTurnEnded();
    EXPECT_EQ(tavrin.scentTurnNumber, 20003 - 15000);
    EXPECT_EQ(records[0].savedScentMap[3][3], 4999);
    EXPECT_EQ(records[0].savedScentMap[4][4], 0);
    EXPECT_EQ(records[0].savedScentMap[5][5], 0);
    EXPECT_EQ(records[1].savedScentMap[3][3], 17000);
}

TEST_F(TimeTest, AnInvisiblePlayerAdvancesTheScentClockFaster) {
    game.placePlayer(8, 6);
    player.status[STATUS_INVISIBLE] = 5;
    playerTurnEnded();
    EXPECT_EQ(tavrin.scentTurnNumber, 1010);
}

TEST_F(TimeTest, AStarvingPlayerAtOneHealthDiesBeforeAnyMonsterActs) {
    game.placePlayer(8, 6);
    game.addMonster(10, 6, MONSTER_KOBOLD)->ticksToNextTurn = 0;
    player.status[STATUS_NUTRITION] = 0;
    player.health = 1;
    turnCalls.gameOver = [](const char *cause, bool) {
        turnLog.push_back(std::string("gameOver ") + cause);
        tavrin.gameEnded = true;
    };
    playerTurnEnded();
    const std::vector<std::string> expected = {"handleXPXP", "resetDFMessageEligibility",
                                               "monstersFall", "gameOver Starved to death"};
    EXPECT_EQ(turnLog, expected);
}

TEST_F(TimeTest, RegenerationCountsDownInThousandthsOfATurn) {
    game.placePlayer(8, 6);
    player.health = 10;
    player.turnStartHealth = 10;
    player.typeData.regenTurns = 2500;
    player.regenCountdown = 1500;
    playerTurnEnded();
    EXPECT_EQ(player.health, 10);
    EXPECT_EQ(player.regenCountdown, 500);
    playerTurnEnded();
    EXPECT_EQ(player.health, 11);
    EXPECT_EQ(player.regenCountdown, 2000);

    player.status[STATUS_POISONED] = 3; // poison stops regeneration
    player.poisonPerTurn = 0;
    playerTurnEnded();
    EXPECT_EQ(player.regenCountdown, 2000);
}

TEST_F(TimeTest, BurningDrawsItsDamageEvenForAFireImmunePlayer) {
    game.placePlayer(8, 6);
    turnCalls.RNGCheck = [] {};
    const struct {
        bool immune;
        bool damaged;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        turnLog.clear();
        player.ticksToNextTurn = -1; // no time passes: no draws but the fire's
        player.status[STATUS_BURNING] = 3;
        player.status[STATUS_IMMUNE_TO_FIRE] = c.immune ? 10 : 0;
        EXPECT_EQ(drawsOf([] { playerTurnEnded(); }), 1u);
        const bool damaged = std::any_of(turnLog.begin(), turnLog.end(), [](const auto &entry) {
            return entry.rfind("inflictDamage player", 0) == 0;
        });
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_EQ(player.status[STATUS_BURNING], 2);
    }

    player.status[STATUS_BURNING] = 1;
    turnLog.clear();
    playerTurnEnded();
    EXPECT_NE(std::find(turnLog.begin(), turnLog.end(), "extinguishFire player"), turnLog.end());
}

TEST_F(TimeTest, PoisonCountsDownBeforeItHurtsAndEndsWithItsDose) {
    game.placePlayer(8, 6);
    player.status[STATUS_POISONED] = 1;
    player.poisonPerTurn = 2;
    playerTurnEnded();
    EXPECT_NE(std::find(turnLog.begin(), turnLog.end(), "inflictDamage player 2"), turnLog.end());
    EXPECT_EQ(player.status[STATUS_POISONED], 0);
    EXPECT_EQ(player.poisonPerTurn, 0);
}

TEST_F(TimeTest, AParalysedPlayerLivesThroughTurnsInOneCall) {
    game.placePlayer(8, 6);
    player.status[STATUS_PARALYZED] = 3;
    turnCalls.decrementPlayerStatus = [] {
        if (player.status[STATUS_PARALYZED] > 0) {
            player.status[STATUS_PARALYZED]--;
        }
    };
    player.ticksToNextTurn = 100;
    playerTurnEnded();
    EXPECT_EQ(player.status[STATUS_PARALYZED], 0);
    EXPECT_EQ(tavrin.totalTurnCount, 3u);
    EXPECT_EQ(tavrin.playerTurnCount, 0u) << "turns spent paralysed are not the player's";
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "RNGCheck"), 1)
        << "one call, one random check";
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "pauseAnimation 25"), 2)
        << "each turn that leaves the player paralysed pauses, unless input cut one short";
}

TEST_F(TimeTest, TheSecondPassiveSearchFromACellIsSkipped) {
    game.placePlayer(8, 6);
    playerTurnEnded();
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "search 30"), 1);
    EXPECT_TRUE(pmap[8][6].cellFlags & CELL_SEARCHED_FROM);

    game.placePlayer(9, 6);
    tavrin.awarenessRingBonus = -30;
    turnLog.clear();
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "search 0"), 0);
}

TEST_F(TimeTest, AFallingPlayerFallsInsteadOfTakingTheTurn) {
    game.placePlayer(8, 6);
    player.bookkeepingFlags |= MARK_FALLING;
    playerTurnEnded();
    const std::vector<std::string> expected = {"handleXPXP", "resetDFMessageEligibility",
                                               "playerFalls", "handleHealthAlerts"};
    EXPECT_EQ(turnLog, expected);
    EXPECT_EQ(tavrin.totalTurnCount, 0u);
}

TEST_F(TimeTest, BoundMonstersDissipateWhenTheirLeaderIsGone) {
    game.placePlayer(8, 6);
    creature *blade = game.addMonster(10, 6, MONSTER_SPECTRAL_BLADE);
    blade->bookkeepingFlags |= MARK_BOUND_TO_LEADER;
    creature *led = game.addMonster(11, 6, MONSTER_SPECTRAL_BLADE);
    creature *leader = game.addMonster(12, 6, MONSTER_GOBLIN_CONJURER);
    led->bookkeepingFlags |= MARK_BOUND_TO_LEADER | MARK_FOLLOWER;
    led->leader = leader;
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "killCreature spectral blade"), 1);
}

// The entries of the turn log that begin with `prefix`, in order.
std::vector<std::string> loggedWith(const std::string &prefix) {
    std::vector<std::string> entries;
    for (const std::string &entry : turnLog) {
        if (entry.rfind(prefix, 0) == 0) {
            entries.push_back(entry);
        }
    }
    return entries;
}

TEST_F(TimeTest, TheWaypointRefreshWrapsAndIsSkippedWithoutWaypoints) {
    game.placePlayer(8, 6);
    tavrin.waypointCount = 0;
    tavrin.waypointRefreshIndex = 0;
    player.ticksToNextTurn = 100;
    playerTurnEnded();
    EXPECT_EQ(std::count_if(turnLog.begin(), turnLog.end(),
                            [](const auto &e) { return e.rfind("refreshWaypoint", 0) == 0; }),
              0);
    EXPECT_EQ(tavrin.waypointRefreshIndex, 0);

    tavrin.waypointCount = 3;
    turnLog.clear();
    for (int turn = 0; turn < 4; turn++) {
        player.ticksToNextTurn = 100;
        playerTurnEnded();
    }
    const std::vector<std::string> expected = {"refreshWaypoint 1", "refreshWaypoint 2",
                                               "refreshWaypoint 0", "refreshWaypoint 1"};
    EXPECT_EQ(loggedWith("refreshWaypoint"), expected);

    tavrin.waypointRefreshIndex = 7; // left over from a level with more waypoints
    turnLog.clear();
    player.ticksToNextTurn = 100;
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "refreshWaypoint 0"), 1);
}

// The monster loop while monsters leave the list and join it: the kobold's turn sends the rat,
// which comes next, to another list (as a fall to the depth below would) and brings a goblin to
// the head of the list.
creature *leavingMonster = nullptr;
creature *joiningMonster = nullptr;
creatureList *elsewhereList = nullptr;

TEST_F(TimeTest, TheMonsterLoopSurvivesCreaturesLeavingAndJoiningTheList) {
    game.placePlayer(8, 6);
    creature *jackal = game.addMonster(12, 6, MONSTER_JACKAL);
    creature *rat = game.addMonster(11, 6, MONSTER_RAT);
    creature *kobold = game.addMonster(10, 6, MONSTER_KOBOLD); // list order: kobold, rat, jackal
    creature goblin{};
    goblin.typeData = monsterCatalog[MONSTER_GOBLIN];
    creatureList elsewhere;
    for (creature *monst : {kobold, rat, jackal}) {
        monst->ticksToNextTurn = 0;
    }
    leavingMonster = rat;
    joiningMonster = &goblin;
    elsewhereList = &elsewhere;
    turnCalls.monstersTurn = [](creature *monst) {
        turnLog.push_back("monstersTurn " + std::string(monst->typeData.name));
        monst->ticksToNextTurn = 100;
        if (leavingMonster != nullptr) {
            removeCreature(monsters, leavingMonster);
            prependCreature(elsewhereList, leavingMonster);
            prependCreature(monsters, joiningMonster);
            leavingMonster = nullptr;
        }
    };
    player.ticksToNextTurn = 1;

    playerTurnEnded();

    std::vector<std::string> turns;
    for (const std::string &entry : turnLog) {
        if (entry.rfind("monstersTurn", 0) == 0 || entry.rfind("applyGradual", 0) == 0) {
            turns.push_back(entry);
        }
    }
    const std::vector<std::string> expected = {
        "applyGradual player 1",
        "monstersTurn kobold",
        "applyGradual kobold 100",
        // the rat left before its turn came and is skipped
        "monstersTurn jackal",
        "applyGradual jackal 100",
        // the goblin joined during the pass and acts in the next one
        "monstersTurn goblin",
        "applyGradual goblin 100",
    };
    EXPECT_EQ(turns, expected);
    removeCreature(monsters, &goblin);
    removeCreature(&elsewhere, rat);
}

// The monsters whose countdown another's turn ends: the one after it in the list acts in the
// same pass, the one before it in the next step of the clock; every monster is counted down by
// every step, once.
creature *hastenedMonsters[2] = {};

TEST_F(TimeTest, AMonsterWhoseCountdownEndsDuringThePassActsWhenThePassReachesIt) {
    game.placePlayer(8, 6);
    creature *goblin = game.addMonster(13, 6, MONSTER_GOBLIN);
    creature *jackal = game.addMonster(12, 6, MONSTER_JACKAL);
    creature *rat = game.addMonster(11, 6, MONSTER_RAT);
    creature *kobold = game.addMonster(10, 6, MONSTER_KOBOLD); // then rat, jackal and goblin
    goblin->ticksToNextTurn = 80;
    kobold->ticksToNextTurn = 30;
    rat->ticksToNextTurn = 10;
    jackal->ticksToNextTurn = 60;
    hastenedMonsters[0] = kobold;
    hastenedMonsters[1] = jackal;
    turnCalls.monstersTurn = [](creature *monst) {
        turnLog.push_back("monstersTurn " + std::string(monst->typeData.name) + " " +
                          std::to_string(monst->ticksToNextTurn));
        monst->ticksToNextTurn = 100;
        for (creature *&hastened : hastenedMonsters) {
            if (hastened != nullptr && hastened != monst) {
                hastened->ticksToNextTurn = 0;
                noteCountdownSet(hastened);
                hastened = nullptr;
            }
        }
    };
    player.ticksToNextTurn = 40;

    playerTurnEnded();

    // The clock steps 10 ticks to the rat, whose turn ends both countdowns; the jackal comes
    // after it in that pass, the kobold in the next step, which takes no time.
    const std::vector<std::string> expected = {"monstersTurn rat 0", "monstersTurn jackal 0",
                                               "monstersTurn kobold 0"};
    EXPECT_EQ(loggedWith("monstersTurn"), expected);
    EXPECT_EQ(kobold->ticksToNextTurn, 100 - 30);
    EXPECT_EQ(rat->ticksToNextTurn, 100 - 30);
    EXPECT_EQ(jackal->ticksToNextTurn, 100 - 30);
    EXPECT_EQ(goblin->ticksToNextTurn, 80 - 40) << "counted down by every step, never due";
}

TEST_F(TimeTest, AMonsterThatLeavesDuringItsTurnGetsNoGradualEffects) {
    game.placePlayer(8, 6);
    creature *rat = game.addMonster(10, 6, MONSTER_RAT);
    rat->ticksToNextTurn = 0;
    static creatureList away;
    turnCalls.monstersTurn = [](creature *monst) {
        turnLog.push_back("monstersTurn " + std::string(monst->typeData.name));
        removeCreature(monsters, monst);
        prependCreature(&away, monst);
    };
    player.ticksToNextTurn = 1;
    playerTurnEnded();
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "monstersTurn rat"), 1);
    EXPECT_EQ(std::count(turnLog.begin(), turnLog.end(), "applyGradual rat 0"), 0);
    removeCreature(&away, rat);
}

// The creatures of `monsters` by a plain walk of its nodes, the dead included.
std::vector<creature *> creaturesByNodeWalk() {
    std::vector<creature *> walked;
    if (monsters != nullptr) {
        for (const creatureListNode *node = monsters->head; node != nullptr; node = node->next) {
            walked.push_back(node->monst);
        }
    }
    return walked;
}

// Monsters arrive at the head of the list, die, are unlinked for good or linked back, move to
// another list and back; `monsters` becomes another list or none for a while, and a list is emptied
// by assignment. After each change, and after a change that the roster may miss if it were kept too
// long, the kept roster is the plain walk of the nodes.
TEST_F(TimeTest, TheKeptRosterIsThePlainWalkOfTheListAfterRandomChanges) {
    game.placePlayer(1, 1);
    std::mt19937 random(20261228);
    creatureList *const own = monsters;
    creatureList elsewhere = createCreatureList();
    std::vector<creature *> inOwn;
    std::vector<creature *> inElsewhere;
    const auto addOne = [&]() {
        inOwn.push_back(game.addMonster((int16_t)(2 + random() % 10), 6, MONSTER_RAT));
    };
    for (int i = 0; i < 12; i++) {
        addOne();
    }
    ASSERT_EQ(monsterRoster(), creaturesByNodeWalk());
    for (int step = 1; step <= 400; step++) {
        switch (random() % 9) {
        case 0: // a newcomer at the head of the list
            if (monsters == own && inOwn.size() < 40) {
                addOne();
            }
            break;
        case 1: // a death, which leaves the node in place
            if (!inOwn.empty()) {
                inOwn[random() % inOwn.size()]->bookkeepingFlags |= MARK_DIED;
            }
            break;
        case 2:
        case 3: { // one unlinked from the list and linked into the other
            const bool fromOwn = random() % 2;
            std::vector<creature *> &from = fromOwn ? inOwn : inElsewhere;
            std::vector<creature *> &to = fromOwn ? inElsewhere : inOwn;
            if (from.empty()) {
                break;
            }
            const size_t index = random() % from.size();
            creature *monst = from[index];
            ASSERT_TRUE(removeCreature(fromOwn ? own : &elsewhere, monst));
            prependCreature(fromOwn ? &elsewhere : own, monst);
            from.erase(from.begin() + (ptrdiff_t)index);
            to.push_back(monst);
            break;
        }
        case 4: // one unlinked and at once linked back at the head: the same count of nodes
            if (!inOwn.empty()) {
                creature *monst = inOwn[random() % inOwn.size()];
                ASSERT_TRUE(removeCreature(own, monst));
                prependCreature(own, monst);
            }
            break;
        case 5: // another list is the level's, or none
            monsters = monsters == own ? (random() % 3 ? &elsewhere : nullptr) : own;
            break;
        case 6: { // a list emptied by assignment while its nodes are held elsewhere
            if (monsters == own) {
                const creatureList held = *own;
                *own = creatureList{};
                ASSERT_EQ(monsterRoster(), creaturesByNodeWalk()) << "after step " << step;
                *own = held;
            }
            break;
        }
        case 7: // one unlinked for good, as the dead are at the end of a turn
            if (!inOwn.empty()) {
                const size_t index = random() % inOwn.size();
                ASSERT_TRUE(removeCreature(own, inOwn[index]));
                inOwn.erase(inOwn.begin() + (ptrdiff_t)index);
            }
            break;
        default: // nothing changes: the roster is asked again
            break;
        }
        ASSERT_EQ(monsterRoster(), creaturesByNodeWalk()) << "after step " << step;
    }
    monsters = own;
    for (creature *monst : inElsewhere) {
        removeCreature(&elsewhere, monst);
    }
}

// What the monsters' random turns do, drawn from one engine so that the same order of turns
// makes the same changes: each turn sets the monster's own countdown, and may set another's
// (noted, as play does), kill another or move another to the head of the list.
struct randomTurns {
    std::mt19937 random;
    std::vector<creature *> creatures;
    std::vector<std::string> log;
};
randomTurns *turns = nullptr;

void randomMonstersTurn(creature *monst) {
    std::mt19937 &random = turns->random;
    const std::vector<creature *> &creatures = turns->creatures;
    monst->ticksToNextTurn = (int16_t)((int)(random() % 160) - 5);
    creature *other = creatures[random() % creatures.size()];
    switch (random() % 12) {
    case 0:
    case 1:
    case 2:
        other->ticksToNextTurn = (int16_t)((int)(random() % 170) - 10);
        noteCountdownSet(other);
        break;
    case 3:
        if (other != monst) {
            other->bookkeepingFlags |= MARK_DIED;
        }
        break;
    case 4:
        if (other != monst && removeCreature(monsters, other)) {
            prependCreature(monsters, other);
        }
        break;
    default:
        break;
    }
}

void logGradualEffects(creature *monst, int16_t ticks) {
    if (monst != &player) {
        turns->log.push_back(std::string(monst->typeData.name) + " " + std::to_string(ticks));
    }
}

// The clock with nothing kept: every step walks the living creatures for the soonest turn,
// counts them all down and walks them all again for those due, as the monster loop acts.
void runPlainClock() {
    const auto living = [] {
        std::vector<creature *> taken;
        for (const creatureListNode *node = monsters->head; node != nullptr; node = node->next) {
            if (!(node->monst->bookkeepingFlags & MARK_DIED)) {
                taken.push_back(node->monst);
            }
        }
        return taken;
    };
    const auto inList = [](const creature *monst) {
        for (const creatureListNode *node = monsters->head; node != nullptr; node = node->next) {
            if (node->monst == monst) {
                return true;
            }
        }
        return false;
    };
    while (player.ticksToNextTurn > 0) {
        std::vector<creature *> taken = living();
        int16_t soonest =
            std::min<int16_t>(tavrin.ticksUntilEnvironmentUpdate, player.ticksToNextTurn);
        for (const creature *monst : taken) {
            soonest = std::min(soonest, monst->ticksToNextTurn);
        }
        for (creature *monst : taken) {
            monst->ticksToNextTurn = (int16_t)(monst->ticksToNextTurn - soonest);
        }
        tavrin.ticksUntilEnvironmentUpdate =
            (int16_t)(tavrin.ticksUntilEnvironmentUpdate - soonest);
        if (tavrin.ticksUntilEnvironmentUpdate <= 0) {
            tavrin.ticksUntilEnvironmentUpdate =
                (int16_t)(tavrin.ticksUntilEnvironmentUpdate + 100);
            taken = living();
        }
        for (creature *monst : taken) {
            if ((monst->bookkeepingFlags & MARK_DIED) || monst->ticksToNextTurn > 0 ||
                !inList(monst)) {
                continue;
            }
            if (monst->status[STATUS_PARALYZED]) {
                monst->ticksToNextTurn = monst->moveTicks;
            } else {
                randomMonstersTurn(monst);
            }
            if (inList(monst)) {
                logGradualEffects(monst, monst->ticksToNextTurn);
            }
        }
        player.ticksToNextTurn = (int16_t)(player.ticksToNextTurn - soonest);
    }
}

// Monsters whose turns set their own and each other's countdowns at random, kill and reorder
// each other: the turn's clock, which keeps a bound on the soonest turn and the places due
// between its steps, lets the same monsters act in the same order with the same countdowns as
// the plain clock, and leaves every countdown and the environment's clock as it does.
TEST_F(TimeTest, TheClockActsAsThePlainWalkOfTheListAfterRandomTurns) {
    game.placePlayer(1, 1);
    for (uint32_t seed = 1; seed <= 12; seed++) {
        randomTurns played;
        turns = &played;
        std::mt19937 setup(seed);
        for (int i = 0; i < 24; i++) {
            creature *monst = game.addMonster((int16_t)(2 + i % 10), (int16_t)(5 + i / 10));
            monst->ticksToNextTurn = (int16_t)(setup() % 200);
            monst->status[STATUS_PARALYZED] = setup() % 8 == 0 ? 1000 : 0;
            played.creatures.push_back(monst);
        }
        std::vector<creature *> order;
        std::vector<int16_t> countdowns;
        std::vector<uint32_t> flags;
        for (const creatureListNode *node = monsters->head; node != nullptr; node = node->next) {
            order.push_back(node->monst);
            countdowns.push_back(node->monst->ticksToNextTurn);
            flags.push_back(node->monst->bookkeepingFlags);
        }
        const int16_t environment = (int16_t)(1 + setup() % 100);
        const int16_t playerTicks = (int16_t)(1500 + setup() % 500);
        const auto restore = [&] {
            while (monsters->head != nullptr) {
                removeCreature(monsters, monsters->head->monst);
            }
            for (size_t i = order.size(); i-- > 0;) {
                prependCreature(monsters, order[i]);
                order[i]->ticksToNextTurn = countdowns[i];
                order[i]->bookkeepingFlags = flags[i];
            }
            tavrin.ticksUntilEnvironmentUpdate = environment;
            player.ticksToNextTurn = playerTicks;
            played.random.seed(seed);
            played.log.clear();
        };

        restore();
        runPlainClock();
        const std::vector<std::string> plainLog = played.log;
        std::vector<int16_t> plainCountdowns;
        for (const creature *monst : order) {
            plainCountdowns.push_back(monst->ticksToNextTurn);
        }
        const int16_t plainEnvironment = tavrin.ticksUntilEnvironmentUpdate;

        restore();
        turnCalls.monstersTurn = randomMonstersTurn;
        turnCalls.applyGradualTileEffectsToCreature = logGradualEffects;
        playerTurnEnded();
        turnCalls = loggingTurnCallees();
        ASSERT_GT(plainLog.size(), 100u);
        ASSERT_EQ(played.log, plainLog) << "seed " << seed;
        for (size_t i = 0; i < order.size(); i++) {
            EXPECT_EQ(order[i]->ticksToNextTurn, plainCountdowns[i]) << "seed " << seed;
        }
        EXPECT_EQ(tavrin.ticksUntilEnvironmentUpdate, plainEnvironment) << "seed " << seed;

        for (creature *monst : order) {
            monst->bookkeepingFlags |= MARK_DIED;
        }
        turns = nullptr;
    }
}

TEST(TimeRecovery, AnAttackCostsByTheWeapon) {
    turnFixture game;
    item weapon{};
    const struct {
        uint32_t weaponFlags;
        bool wielded;
        bool hit;
        int16_t startTicks;
        int16_t endTicks;
    } cases[] = {
        {0, false, true, 0, 100},
        {0, true, true, 0, 100},
        {ITEM_HEAVY_BLOW, true, true, 0, 200},
        {ITEM_HEAVY_BLOW, true, false, 0, 100},
        {ITEM_QUICK_ATTACKS, true, true, 0, 50},
        {ITEM_QUICK_ATTACKS, true, true, 10, 60},
        {0, true, true, -1, -1}, // no time passes at all
    };
    for (const auto &c : cases) {
        game.placePlayer(8, 6);
        weapon.flags = c.weaponFlags;
        tavrin.equippedWeapon = c.wielded ? &weapon : nullptr;
        player.attackTicks = 100;
        player.ticksToNextTurn = c.startTicks;
        playerRecoversFromAttacking(c.hit);
        EXPECT_EQ(player.ticksToNextTurn, c.endTicks) << c.weaponFlags << " " << c.hit;
    }
    tavrin.equippedWeapon = nullptr;
}

TEST(TimeRecovery, TheEnvironmentClockTakesThePlayersCountdown) {
    turnFixture game;
    player.ticksToNextTurn = 37;
    synchronizePlayerTimeState();
    EXPECT_EQ(tavrin.ticksUntilEnvironmentUpdate, 37);
}

void clearMessages() {
    for (archivedMessage &entry : messageArchive) {
        entry = archivedMessage{};
    }
    clearMessageArchive();
}

class LevitationWarningTest : public TimeTest {
protected:
    void SetUp() override {
        TimeTest::SetUp();
        drawMap(5, 5, {"..::::::::::"});
        shore = std::make_unique<ownedGrid>(0);
        for (int x = 7; x < 17; x++) {
            (*shore)[x][5] = (int16_t)(x - 6);
        }
        tavrin.mapToShore = *shore;
        game.placePlayer(10, 5); // four steps from the shore
    }
    void TearDown() override { tavrin.mapToShore = nullptr; }
    std::unique_ptr<ownedGrid> shore;
};

TEST_F(LevitationWarningTest, ComparesTurnsWithTurnsAtEverySpeed) {
    const struct {
        int16_t moveTicks;
        int16_t levitation;
        const char *text;
    } cases[] = {
        {100, 4, "better head back to solid ground!"},
        {100, 5, "better head back to solid ground!"},
        {100, 3, "you're past the point of no return!"},
        {100, 9, nullptr},
        // hasted: four steps take two turns
        {50, 2, "better head back to solid ground!"},
        {50, 4, nullptr},
        {50, 1, "you're past the point of no return!"},
        // slowed: four steps take eight turns
        {200, 8, "better head back to solid ground!"},
        {200, 6, "you're past the point of no return!"},
        {200, 12, nullptr},
    };
    for (const auto &c : cases) {
        clearMessages();
        scriptAcknowledgments(1);
        tavrin.levitationWarningGiven = false;
        player.moveTicks = c.moveTicks;
        player.status[STATUS_LEVITATING] = c.levitation;
        playerTurnEnded();
        if (c.text) {
            EXPECT_EQ(lastMessage(), c.text) << c.moveTicks << " " << c.levitation;
            EXPECT_TRUE(tavrin.levitationWarningGiven);
        } else {
            EXPECT_EQ(lastMessage(), "") << c.moveTicks << " " << c.levitation;
        }
    }
}

TEST_F(LevitationWarningTest, IsGivenOnceUntilThePlayerIsOutOfPeril) {
    scriptAcknowledgments(2);
    player.status[STATUS_LEVITATING] = 4;
    playerTurnEnded();
    EXPECT_EQ(allMessages().size(), 1u);
    player.status[STATUS_LEVITATING] = 4;
    playerTurnEnded();
    EXPECT_EQ(allMessages().size(), 1u);

    player.status[STATUS_LEVITATING] = 0; // out of peril over the chasm only when levitating
    playerTurnEnded();
    EXPECT_FALSE(tavrin.levitationWarningGiven);
}

TEST_F(LevitationWarningTest, FireImmunityCountsOverLava) {
    drawMap(5, 5, {"..^^^^^^^^^^"});
    player.status[STATUS_IMMUNE_TO_FIRE] = 4;
    scriptAcknowledgments(1);
    playerTurnEnded();
    EXPECT_EQ(lastMessage(), "better head back to solid ground!");
}

} // namespace

namespace {

// A small level with every kind of living terrain: fire on grass, a cloud of gas, a lake, a
// chasm, fungus that glows, and a few monsters, run for 40 turns with the real callees.
struct turnOutcome {
    uint64_t digest = 0;
    uint32_t draws = 0;
    bool operator==(const turnOutcome &) const = default;
};

turnOutcome playForty(uint64_t seed, bool fastForwarding, bool colorEffectsDisabled) {
    // With the level-wide maps of a new game: the monsters hurt by the fire and the gas flee.
    monsterFixture game(seed);
    drawMap(5, 3,
            {"WWWWWWWWWWWWWWWWWWWWWWWWW", "W.......................W", "W...~~~~.......::.......W",
             "W...~~~~...............W", "W.......................W", "W.......................W",
             "WWWWWWWWWWWWWWWWWWWWWWWWW"});
    for (int x = 14; x < 22; x++) {
        setTile(x, 8, LAYER_SURFACE, 184); // grass
    }
    setTile(14, 8, LAYER_SURFACE, 160); // burning
    setTile(24, 5, LAYER_GAS, 168);     // caustic gas
    pmap[24][5].gasVolume = 300;
    setTile(8, 8, LAYER_SURFACE, 120); // luminescent fungus
    game.placePlayer(10, 7);
    // Made as the game makes them, since the game frees them when they die.
    for (const auto &[kind, at] :
         {std::pair{MONSTER_RAT, position{20, 5}}, std::pair{MONSTER_JACKAL, position{22, 7}},
          std::pair{MONSTER_GOBLIN, position{19, 4}}}) {
        creature *monst = generateMonster(kind, false, false);
        monst->location = at;
        pmap[at.x][at.y].cellFlags |= CELL_HAS_MONSTER;
    }
    levelRecord *records = game.levelRecords();
    tavrin.minersLightRadius = 4492492;
    updateMinersLightRadius();
    tavrin.fastForwarding = fastForwarding;
    tavrin.colorEffectsDisabled = colorEffectsDisabled;
    scriptAcknowledgments(200);
    randomNumbersGenerated = 0;
    for (int turn = 0; turn < 40; turn++) {
        player.ticksToNextTurn = 100;
        playerTurnEnded();
    }
    turnOutcome outcome;
    outcome.draws = randomNumbersGenerated;
    uint64_t digest = 1469598103934665603u;
    auto mix = [&](uint64_t value) { digest = (digest ^ value) * 1099511628211u; };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int32_t tile : pmap[x][y].terrainLayers) {
                mix((uint64_t)tile);
            }
            mix(pmap[x][y].gasVolume);
            mix(pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_VISIBLE | CELL_IN_VIEW));
            for (int16_t light : tmap[x][y].currentLight) {
                mix((uint16_t)light);
            }
            mix((uint16_t)scentMap[x][y]);
        }
    }
    mix((uint64_t)player.health);
    mix(tavrin.totalTurnCount);
    outcome.digest = digest;
    freeCreatureList(monsters);
    for (int depth = 0; depth < LEVEL_RECORD_COUNT; depth++) {
        freeCreatureList(&records[depth].storedMonsters);
    }
    return outcome;
}

TEST(TurnDeterminism, ASeedPlaysTheSameWhateverIsShown) {
    scratchDirectory scratch; // a player killed meanwhile leaves its high score here
    const turnOutcome first = playForty(7, false, false);
    EXPECT_GT(first.draws, 40u);
    EXPECT_EQ(playForty(7, false, false), first);
    EXPECT_EQ(playForty(7, true, false), first) << "fast-forwarding changes nothing";
    EXPECT_EQ(playForty(7, false, true), first) << "nor do colour effects";
    EXPECT_NE(playForty(8, false, false), first) << "another seed plays otherwise";
}

} // namespace
