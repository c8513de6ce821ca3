// Monster turns: awareness and its draws, the states and what each does, the scent and its
// smoothing, flee maps, waypoints, followers, discord and the reuse of pathToMe maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "Movement.h"
#include "Time.h"
#include "support/MonsterFixture.h"

namespace {

// A kind with no ability or behaviour of its own.
constexpr int32_t PLAIN = MONSTER_KOBOLD;
constexpr int16_t ATTACK_TICKS = 77;

// The first seed from 1 on whose first rand_range(0, 99) is below percent exactly when wanted;
// the streams are left seeded with it.
uint64_t seedWhereFirstPercent(int16_t percent, bool succeeds) {
    for (uint64_t seed = 1;; seed++) {
        if ((firstRandRangeAfterSeeding(seed, 0, 99) < percent) == succeeds) {
            return seed;
        }
    }
}

void markInView(int16_t x, int16_t y) {
    pmap[x][y].cellFlags |= CELL_IN_VIEW;
}

// A room of open floor from (1, 1) to (40, 20).
class MonsterTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 1; y <= 20; y++) {
            drawMap(1, y, {std::string(40, '.').c_str()});
        }
        tavrin.scentTurnNumber = 1000;
    }

    creature *addMonster(int16_t x, int16_t y, int32_t state = STATE_HUNTING) {
        creature *monst = game.addMonster(x, y, PLAIN);
        monst->state = state;
        monst->attackTicks = ATTACK_TICKS;
        return monst;
    }

    // The scent at the cell as old as age.
    void scentAge(position cell, int age) { scentMap[cell.x][cell.y] = (int16_t)(1000 - age); }

    monsterFixture game;
};

// ---------------------------------------------------------------------------------------------
// Awareness

// Twice the stealth range of 7 is 14. The player stands far off, so only the scent's age
// counts, even where the observer's cell is in view.
TEST_F(MonsterTurnTest, AwarenessByStateDistanceAndDraws) {
    tavrin.stealthRange = 7;
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5);
    const struct {
        const char *name;
        int32_t state;
        uint32_t behavior;
        bool inView;
        int age;
        uint32_t draws;
        int16_t chance; // of awareness when there is a draw; 100 or 0 without one
    } cases[] = {
        {"immobile, at twice the range", STATE_SLEEPING, BEHAVIOR_CANNOT_MOVE, false, 14, 0, 100},
        {"immobile, beyond it", STATE_HUNTING, BEHAVIOR_CANNOT_MOVE, true, 15, 0, 0},
        {"hunting, within", STATE_HUNTING, 0, false, 14, 0, 100},
        {"hunting, just beyond", STATE_HUNTING, 0, false, 15, 1, 97},
        {"hunting, at three times", STATE_HUNTING, 0, false, 42, 1, 97},
        {"hunting, farther", STATE_HUNTING, 0, false, 43, 0, 0},
        {"wandering, in view", STATE_WANDERING, 0, true, 14, 1, 25},
        {"wandering, in view, beyond", STATE_WANDERING, 0, true, 15, 0, 0},
        {"wandering, out of view", STATE_WANDERING, 0, false, 3, 0, 0},
        {"sleeping, in view", STATE_SLEEPING, 0, true, 2, 1, 25},
        {"always aware", STATE_WANDERING, BEHAVIOR_ALWAYS_AWARE, false, 900, 0, 100},
    };
    for (const auto &c : cases) {
        monst->state = c.state;
        monst->typeData.behaviorFlags = c.behavior;
        pmap[5][5].cellFlags = CELL_HAS_MONSTER | (c.inView ? (uint32_t)CELL_IN_VIEW : 0u);
        scentAge({5, 5}, c.age);
        std::vector<uint64_t> seeds = {1};
        if (c.chance > 0 && c.chance < 100) {
            seeds = {seedWhereFirstPercent(c.chance, true), seedWhereFirstPercent(c.chance, false)};
        }
        for (uint64_t seed : seeds) {
            const bool expected = firstRandRangeAfterSeeding(seed, 0, 99) < c.chance;
            bool aware = false;
            const uint32_t draws = drawsOf([&] { aware = awareOfTarget(monst, &player); });
            EXPECT_EQ(draws, c.draws) << c.name;
            EXPECT_EQ(aware, expected) << c.name << ", seed " << seed;
        }
    }
}

TEST_F(MonsterTurnTest, AwarenessDistanceIsTheScentsAgeOrTheScentDistanceInSight) {
    game.placePlayer(10, 5);
    creature *monst = addMonster(5, 5);
    scentAge({5, 5}, 30);
    EXPECT_EQ(awarenessDistance(monst, &player), 30) << "out of view";
    markInView(5, 5);
    EXPECT_EQ(awarenessDistance(monst, &player), 10) << "twice five";
    scentAge({5, 5}, 4);
    EXPECT_EQ(awarenessDistance(monst, &player), 4);
    scentAge({5, 5}, 1001);
    pmap[5][5].cellFlags &= ~CELL_IN_VIEW;
    EXPECT_EQ(awarenessDistance(monst, &player), 1000);
    scentAge({5, 5}, -3);
    EXPECT_EQ(awarenessDistance(monst, &player), 1000) << "scent from the future";

    creature *other = addMonster(8, 5);
    scentAge({5, 5}, 50);
    EXPECT_EQ(awarenessDistance(monst, other), 6) << "a clear line between two monsters";
    drawMap(6, 5, {"#"});
    EXPECT_EQ(awarenessDistance(monst, other), 50) << "a wall between them";
}

// ---------------------------------------------------------------------------------------------
// States

TEST_F(MonsterTurnTest, ASleeperThatNoticesThePlayerWakesAndRousesItsTeammates) {
    game.placePlayer(10, 5);
    creature *leader = addMonster(5, 5, STATE_SLEEPING);
    creature *follower = game.addFollower(leader, 5, 7, PLAIN);
    follower->state = STATE_SLEEPING;
    follower->ticksToNextTurn = 20;
    markInView(5, 5);
    scentAge({5, 5}, 10);
    scentAge({5, 7}, 10);
    seedWhereFirstPercent(25, true);
    const uint32_t draws = drawsOf([&] { updateMonsterState(leader); });
    EXPECT_EQ(leader->state, STATE_HUNTING);
    EXPECT_EQ(leader->lastPlayerSighting, player.location);
    EXPECT_EQ(leader->ticksToNextTurn, 100);
    EXPECT_EQ(follower->state, STATE_HUNTING) << "hunting, and aware from close by";
    EXPECT_EQ(follower->ticksToNextTurn, 100);
    EXPECT_EQ(draws, 1u) << "the follower hunts within range: no draw of its own";

    leader->state = STATE_SLEEPING;
    seedWhereFirstPercent(25, false);
    EXPECT_EQ(drawsOf([&] { updateMonsterState(leader); }), 1u);
    EXPECT_EQ(leader->state, STATE_SLEEPING);
}

TEST_F(MonsterTurnTest, AnEscapingThiefWakesToFlee) {
    game.placePlayer(10, 5);
    creature *thief = addMonster(5, 5, STATE_SLEEPING);
    thief->mode = MODE_ESCAPING;
    markInView(5, 5);
    scentAge({5, 5}, 10);
    seedWhereFirstPercent(25, true);
    updateMonsterState(thief);
    EXPECT_EQ(thief->state, STATE_FLEEING);
}

TEST_F(MonsterTurnTest, AWandererThatSeesThePlayerHunts) {
    game.placePlayer(10, 5);
    creature *monst = addMonster(5, 5, STATE_WANDERING);
    markInView(5, 5);
    scentAge({5, 5}, 10);
    seedWhereFirstPercent(25, true);
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_WANDERING) << "the player's own cell is not in view";
    markInView(10, 5);
    seedWhereFirstPercent(25, true);
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_HUNTING);
    EXPECT_EQ(monst->lastPlayerSighting, player.location);
}

// Two waypoints; the hunter that loses the player walks to the one nearer where it last saw it.
TEST_F(MonsterTurnTest, AHunterThatLosesThePlayerWandersTowardWhereItLastSawIt) {
    game.setWaypoints({{30, 15}, {6, 6}});
    game.placePlayer(39, 19);
    creature *monst = addMonster(20, 10);
    monst->lastPlayerSighting = {28, 14};
    scentAge({20, 10}, 200);
    EXPECT_EQ(drawsOf([&] { updateMonsterState(monst); }), 0u);
    EXPECT_EQ(monst->state, STATE_WANDERING);
    EXPECT_EQ(monst->waypointTarget, 0);
    EXPECT_FALSE(monst->waypointsVisited[0]);
}

// A monster that keeps its distance flees the player two cells away in plain sight.
TEST_F(MonsterTurnTest, AHunterFleesAFearedCreatureWithinTwoCells) {
    game.placePlayer(10, 5);
    creature *monst = addMonster(8, 5);
    monst->typeData.behaviorFlags |= BEHAVIOR_KEEPS_DISTANCE;
    scentAge({8, 5}, 4);
    EXPECT_TRUE(monsterFleesFrom(monst, &player));
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_FLEEING);
    EXPECT_EQ(monst->lastPlayerSighting, player.location);

    setMonsterLocation(monst, 7, 5);
    scentAge({7, 5}, 6);
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_HUNTING) << "three cells off the fear is gone";
}

TEST_F(MonsterTurnTest, WhatAMonsterFears) {
    game.placePlayer(10, 5);
    creature *monst = addMonster(8, 5);
    creature *other = addMonster(12, 5);
    other->state = STATE_ALLY;
    EXPECT_FALSE(monsterFleesFrom(monst, &player)) << "a plain monster fears nothing";
    other->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    EXPECT_FALSE(monsterFleesFrom(monst, other)) << "four cells off";
    setMonsterLocation(other, 11, 5);
    EXPECT_TRUE(monsterFleesFrom(monst, other)) << "an invulnerable foe";
    other->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE;
    EXPECT_FALSE(monsterFleesFrom(monst, other)) << "one that cannot come after it";
    other->typeData.behaviorFlags = 0;
    other->typeData.abilityFlags = ABILITY_DIES_ON_ATTACK;
    EXPECT_TRUE(monsterFleesFrom(monst, other));
    other->typeData.abilityFlags = 0;
    monst->typeData.abilityFlags = ABILITY_HIT_POISONS;
    other->health = 10;
    other->poisonPerTurn = 2;
    other->status[STATUS_POISONED] = 5;
    EXPECT_FALSE(monsterFleesFrom(monst, other)) << "poison to come 10, health 10";
    other->status[STATUS_POISONED] = 6;
    EXPECT_TRUE(monsterFleesFrom(monst, other)) << "its poison will do the rest";
}

// A hunter flees a foe two cells away that it fears for the foe's kind, or for its own ways: it
// keeps its distance, or its blows poison and the foe's poison will kill it.
TEST_F(MonsterTurnTest, AHunterFleesAFoeFearedForItsKindOrForTheHuntersOwnWays) {
    game.placePlayer(12, 8);
    creature *monst = addMonster(8, 5);
    creature *other = addMonster(10, 5);
    other->state = STATE_ALLY;
    scentAge({8, 5}, 4);
    updateMonsterState(monst);
    ASSERT_EQ(monst->state, STATE_HUNTING) << "nothing to fear";
    const struct {
        const char *name;
        void (*apply)(creature *, creature *);
    } fears[] = {
        {"invulnerable",
         [](creature *, creature *foe) { foe->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE; }},
        {"immune to weapons",
         [](creature *, creature *foe) {
             foe->typeData.behaviorFlags |= BEHAVIOR_IMMUNE_TO_WEAPONS;
         }},
        {"dies when it strikes",
         [](creature *, creature *foe) { foe->typeData.abilityFlags |= ABILITY_DIES_ON_ATTACK; }},
        {"keeps its distance",
         [](creature *hunter, creature *) {
             hunter->typeData.behaviorFlags |= BEHAVIOR_KEEPS_DISTANCE;
         }},
        {"poisons",
         [](creature *hunter, creature *foe) {
             hunter->typeData.abilityFlags |= ABILITY_HIT_POISONS;
             foe->health = 10;
             foe->poisonPerTurn = 2;
             foe->status[STATUS_POISONED] = 6;
         }},
    };
    for (const auto &fear : fears) {
        const creature hunter = *monst, foe = *other;
        fear.apply(monst, other);
        noteCreatureKindChanged();
        updateMonsterState(monst);
        EXPECT_EQ(monst->state, STATE_FLEEING) << fear.name;
        *monst = hunter;
        *other = foe;
    }
}

// The fear test meets the creatures near a hunter through the flags of their cells, or through
// the creatures it keeps as fearsome by kind, not in the order of the list, passes over those of
// its side that keep to it, and judges a crowd that cuts the lines before it walks them. On random
// crowds, with walls, water, dead, invisible, submerged, discordant, confused and entranced
// monsters among them, a hunter flees exactly when a walk of the player and
// the whole list finds a creature it fears within two cells, in sight along a clear line, that
// could come along that line; and so it does again after the crowd's kinds gain fearsome flags
// (noted, as every such write is) or lose them (unnoted, as negation clears them).
TEST(FearWalkTest, AHunterFleesExactlyWhenTheWholeListHoldsACreatureItFears) {
    std::mt19937 random(20261227);
    const auto pick = [&random](int low, int high) {
        return (int16_t)std::uniform_int_distribution<int>(low, high)(random);
    };
    const uint32_t fearsomeWays[] = {0, 0, BEHAVIOR_INVULNERABLE, BEHAVIOR_IMMUNE_TO_WEAPONS,
                                     BEHAVIOR_INVULNERABLE | BEHAVIOR_CANNOT_MOVE};
    const int sideBreakers[] = {STATUS_DISCORDANT, STATUS_CONFUSED, STATUS_ENTRANCED};
    int fled = 0;
    int stayed = 0;
    for (int round = 0; round < 400; round++) {
        monsterFixture game;
        for (int y = 1; y <= 12; y++) {
            drawMap(1, y, {std::string(20, '.').c_str()});
        }
        for (int i = pick(0, 8); i > 0; i--) {
            setTile(pick(6, 14), pick(3, 9), LAYER_DUNGEON, TILE_GRANITE);
        }
        for (int i = pick(0, 4); i > 0; i--) {
            drawMap(pick(6, 14), pick(3, 9), {"~"});
        }
        const position at = {10, 6};
        setTile(at.x, at.y, LAYER_DUNGEON, TILE_FLOOR);
        tavrin.scentTurnNumber = 1000;
        scentMap[at.x][at.y] = 996; // fresh scent: the hunter knows where the player is
        std::vector<position> taken = {at};
        const auto freeCell = [&]() {
            for (;;) {
                const position cell = {pick(7, 13), pick(3, 9)};
                if (std::find(taken.begin(), taken.end(), cell) == taken.end()) {
                    taken.push_back(cell);
                    return cell;
                }
            }
        };
        const position playerAt = freeCell();
        game.placePlayer(playerAt.x, playerAt.y);
        if (pick(0, 2) == 0) {
            player.typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE; // feared for its kind
        }
        creature *hunter = game.addMonster(at.x, at.y, PLAIN);
        const int ways = pick(0, 9);
        if (ways == 0) {
            hunter->typeData.behaviorFlags |= BEHAVIOR_KEEPS_DISTANCE;
        } else if (ways == 1) {
            hunter->typeData.abilityFlags |= ABILITY_HIT_POISONS;
        }
        for (int i = pick(0, 14); i > 0; i--) {
            const position cell = freeCell();
            creature *other = game.addMonster(cell.x, cell.y, PLAIN);
            other->state = pick(0, 1) ? STATE_ALLY : STATE_HUNTING;
            // Discord, confusion and trance can turn a creature on its own side.
            if (pick(0, 5) == 0) {
                other->status[sideBreakers[pick(0, 2)]] = 5;
            }
            other->typeData.behaviorFlags |= fearsomeWays[pick(0, 4)];
            if (pick(0, 5) == 0) {
                other->typeData.abilityFlags |= ABILITY_DIES_ON_ATTACK;
            }
            other->health = pick(1, 10);
            other->poisonPerTurn = 2;
            other->status[STATUS_POISONED] = pick(0, 6);
            // A creature that may be hidden from the hunter may not cut the lines it stands on.
            if (pick(0, 3) == 0) {
                other->status[STATUS_INVISIBLE] = 10;
            } else if (pick(0, 1) == 0 && cellHasTerrainFlag(cell.x, cell.y, TERRAIN_DEEP_WATER)) {
                other->bookkeepingFlags |= MARK_SUBMERGED;
            }
            if (pick(0, 7) == 0) {
                other->bookkeepingFlags |= MARK_DIED; // as a kill leaves it until the list is swept
                pmap[cell.x][cell.y].cellFlags &= ~CELL_HAS_MONSTER;
            }
        }
        const auto feared = [hunter](creature *other) {
            return std::max(std::abs(other->location.x - hunter->location.x),
                            std::abs(other->location.y - hunter->location.y)) <= 2 &&
                   !(other->bookkeepingFlags & MARK_DIED) && monsterFleesFrom(hunter, other) &&
                   openPathBetween(hunter->location.x, hunter->location.y, other->location.x,
                                   other->location.y) &&
                   traversiblePathBetween(other, hunter->location.x, hunter->location.y);
        };
        const auto expectFleesExactlyWhenFeared = [&](const char *when) {
            bool expected = feared(&player);
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                creature *other = nextCreature(&it);
                expected = expected || (other != hunter && feared(other));
            }
            hunter->state = STATE_HUNTING;
            updateMonsterState(hunter);
            EXPECT_EQ(hunter->state == STATE_FLEEING, expected) << when << ", round " << round;
            (expected ? fled : stayed)++;
        };
        expectFleesExactlyWhenFeared("as placed");
        bool gained = false;
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *other = nextCreature(&it);
            if (other == hunter) {
                continue;
            }
            const int change = pick(0, 5);
            if (change == 0) {
                other->typeData.behaviorFlags |= fearsomeWays[pick(2, 3)];
                gained = true;
            } else if (change == 1) {
                other->typeData.abilityFlags |= ABILITY_DIES_ON_ATTACK;
                gained = true;
            } else if (change == 2) {
                other->typeData.behaviorFlags &= ~fearsomeWays[pick(2, 3)];
                other->typeData.abilityFlags &= ~ABILITY_DIES_ON_ATTACK;
            }
        }
        if (gained) {
            noteCreatureKindChanged();
        }
        expectFleesExactlyWhenFeared("after the kinds changed");
    }
    EXPECT_GT(fled, 40) << "the crowds should often hold a feared creature";
    EXPECT_GT(stayed, 40) << "and often not";
}

// Health 20: three quarters is 15, a quarter 5.
TEST_F(MonsterTurnTest, AMonsterThatFleesAtLowHealth) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5);
    monst->typeData.behaviorFlags |= BEHAVIOR_FLEES_AT_LOW_HEALTH;
    monst->typeData.maxHealth = 20;
    scentAge({5, 5}, 4);
    const struct {
        int32_t before;
        int16_t health;
        int32_t after;
    } cases[] = {{STATE_HUNTING, 6, STATE_HUNTING},
                 {STATE_HUNTING, 5, STATE_FLEEING},
                 {STATE_FLEEING, 15, STATE_FLEEING},
                 {STATE_FLEEING, 16, STATE_HUNTING},
                 {STATE_WANDERING, 5, STATE_FLEEING}};
    for (const auto &c : cases) {
        monst->state = c.before;
        monst->health = c.health;
        updateMonsterState(monst);
        EXPECT_EQ(monst->state, c.after) << "from " << c.before << " at health " << c.health;
    }
    monst->state = STATE_FLEEING;
    monst->health = 16;
    monst->status[STATUS_FRIGHTENED] = 5;
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_FLEEING) << "fright keeps it running";
}

TEST_F(MonsterTurnTest, AThiefWithNothingLeftToCarryComesBack) {
    game.placePlayer(39, 19);
    creature *thief = addMonster(5, 5, STATE_FLEEING);
    thief->mode = MODE_ESCAPING;
    thief->typeData.abilityFlags = ABILITY_HIT_STEALS;
    scentAge({5, 5}, 4);
    updateMonsterState(thief);
    EXPECT_EQ(thief->mode, MODE_NORMAL);
    EXPECT_EQ(thief->state, STATE_HUNTING);

    thief->mode = MODE_ESCAPING;
    thief->state = STATE_HUNTING;
    thief->leader = &player;
    updateMonsterState(thief);
    EXPECT_EQ(thief->state, STATE_ALLY) << "the player's follower rejoins the player";
}

TEST_F(MonsterTurnTest, AlwaysAwareAndImmobileMonstersDecideWithoutADraw) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5, STATE_SLEEPING);
    monst->typeData.behaviorFlags = BEHAVIOR_ALWAYS_AWARE;
    EXPECT_EQ(drawsOf([&] { updateMonsterState(monst); }), 0u);
    EXPECT_EQ(monst->state, STATE_HUNTING);
    monst->typeData.behaviorFlags = BEHAVIOR_CANNOT_MOVE;
    scentAge({5, 5}, 500);
    EXPECT_EQ(drawsOf([&] { updateMonsterState(monst); }), 0u);
    EXPECT_EQ(monst->state, STATE_SLEEPING);
    scentAge({5, 5}, 20);
    updateMonsterState(monst);
    EXPECT_EQ(monst->state, STATE_HUNTING);
}

// ---------------------------------------------------------------------------------------------
// The turn

TEST_F(MonsterTurnTest, TheCountOfTurnsStandingStillStopsAtItsMaximum) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5, STATE_SLEEPING);
    monst->turnsStationary = INT16_MAX - 1;
    takeTurn(monst);
    EXPECT_EQ(monst->turnsStationary, INT16_MAX);
    takeTurn(monst);
    EXPECT_EQ(monst->turnsStationary, INT16_MAX) << "no wrap to a negative count";
}

TEST_F(MonsterTurnTest, ASleepersTurnTakesAStepsTime) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5, STATE_SLEEPING);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 0u) << "out of view a sleeper draws nothing";
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
    monst->status[STATUS_PARALYZED] = 3;
    monst->state = STATE_HUNTING;
    takeTurn(monst);
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
    EXPECT_EQ(monst->location, (position{5, 5}));
}

// A monster that moves only when its machine wakes it rolls for its feature on its turns.
TEST_F(MonsterTurnTest, AnActivatedMonsterRollsForItsFeatureOnItsTurn) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5, STATE_SLEEPING);
    monst->typeData.behaviorFlags |= BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED;
    monst->typeData.featureChance = 50;
    monst->typeData.feature = DF_VOMIT;
    seedWhereFirstPercent(50, false);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 1u);
    monst->typeData.featureChance = 0;
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 0u);
}

TEST_F(MonsterTurnTest, AnImmobileMonsterTakesItsAttackTime) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5);
    monst->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE;
    scentAge({5, 5}, 4);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 0u);
    EXPECT_EQ(monst->state, STATE_HUNTING);
    EXPECT_EQ(monst->ticksToNextTurn, ATTACK_TICKS);
    EXPECT_EQ(monst->location, (position{5, 5}));
}

// The player at the east end of a corridor, its scent laid along it: a hunter walks up it.
TEST_F(MonsterTurnTest, AHunterFollowsTheScent) {
    clearMapToGranite();
    drawMap(3, 5, {"............"});
    game.placePlayer(14, 5);
    updateScent();
    creature *monst = addMonster(4, 5);
    for (int16_t x = 5; x <= 9; x++) {
        EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 0u);
        EXPECT_EQ(monst->location, (position{x, 5}));
        EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
    }
}

// A hunter on a scent peak out of sight of the player gives up and wanders off toward where it
// last knew the player to be: aware by the scent, it has just learnt that.
TEST_F(MonsterTurnTest, AHunterAtALocalScentMaximumOutOfSightWanders) {
    game.setWaypoints({{30, 15}, {6, 6}});
    game.placePlayer(39, 19);
    creature *monst = addMonster(20, 10);
    monst->lastPlayerSighting = {7, 7};
    scentAge({20, 10}, 10);
    takeTurn(monst);
    EXPECT_EQ(monst->state, STATE_WANDERING);
    EXPECT_EQ(monst->lastPlayerSighting, player.location);
    EXPECT_EQ(monst->waypointTarget, 0) << "the waypoint nearest the player";
    EXPECT_EQ(monst->location, (position{20, 10}));
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks / 3);
}

TEST_F(MonsterTurnTest, AnAlwaysAwareHunterThatLosesTheScentPathsToThePlayer) {
    game.placePlayer(30, 10);
    creature *monst = addMonster(20, 10);
    monst->typeData.behaviorFlags |= BEHAVIOR_ALWAYS_AWARE;
    takeTurn(monst);
    EXPECT_TRUE(monst->bookkeepingFlags & MARK_LOST_SCENT);
    EXPECT_EQ(monst->location, (position{21, 10}));
    for (int turn = 0; turn < 7; turn++) {
        takeTurn(monst);
    }
    EXPECT_EQ(monst->location, (position{28, 10}));
    EXPECT_TRUE(monst->bookkeepingFlags & MARK_LOST_SCENT);
    takeTurn(monst);
    EXPECT_EQ(monst->location, (position{29, 10}));
    EXPECT_FALSE(monst->bookkeepingFlags & MARK_LOST_SCENT) << "within two cells it has it back";
}

TEST_F(MonsterTurnTest, AHunterStrikesAnAdjacentFoeWhenThePlayerIsNotInReach) {
    game.placePlayer(39, 19);
    creature *monst = addMonster(5, 5);
    creature *ally = addMonster(6, 6, STATE_ALLY);
    scentAge({5, 5}, 4);
    takeTurn(monst);
    EXPECT_EQ(monst->ticksToNextTurn, ATTACK_TICKS);
    EXPECT_EQ(monst->location, (position{5, 5}));
    (void)ally;
}

// A corridor with the player at its west end; a monster that flees at low health stands next to
// the player.
class FleeingTest : public MonsterTurnTest {
protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        clearMapToGranite();
        drawMap(3, 5, {"............"});
        game.placePlayer(3, 5);
        markInView(3, 5);
        monst = addMonster(4, 5, STATE_FLEEING);
        monst->typeData.behaviorFlags |= BEHAVIOR_FLEES_AT_LOW_HEALTH;
        monst->health = 1;
        for (int16_t x = 3; x <= 14; x++) {
            markInView(x, 5);
            scentAge({x, 5}, 2 * (x - 3));
        }
    }
    creature *monst = nullptr;
};

TEST_F(FleeingTest, AFleeingMonsterRunsDownTheSafetyMap) {
    for (int16_t x = 5; x <= 8; x++) {
        takeTurn(monst);
        EXPECT_EQ(monst->location, (position{x, 5}));
        EXPECT_EQ(monst->state, STATE_FLEEING);
    }
    EXPECT_TRUE(tavrin.safetyMapUpdatedThisTurn);
    EXPECT_EQ(monst->privateFleeMap, nullptr) << "it sees the player: the shared map serves";
}

// Cornered at the east end, the player beside it: it turns and fights, unless frightened.
TEST_F(FleeingTest, ACorneredMonsterAttacksUnlessFrightened) {
    setMonsterLocation(&player, 13, 5);
    setMonsterLocation(monst, 14, 5);
    takeTurn(monst);
    EXPECT_EQ(monst->location, (position{14, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, ATTACK_TICKS);

    tavrin.safetyMapUpdatedThisTurn = false;
    monst->status[STATUS_FRIGHTENED] = 5;
    takeTurn(monst);
    EXPECT_EQ(monst->location, (position{14, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks / 3) << "it cowers";
}

// Out of the player's sight a fleeing monster keeps a copy of the safety map from when it lost
// sight: the shared map may change without changing where it runs.
TEST_F(FleeingTest, OutOfSightAMonsterKeepsItsOwnFleeMap) {
    pmap[4][5].cellFlags &= ~CELL_IN_VIEW;
    grid own = fleeMapFor(monst);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, monst->privateFleeMap);
    const int16_t kept = own[8][5];
    safetyMap[8][5] = 12345;
    tavrin.safetyMapUpdatedThisTurn = false;
    EXPECT_EQ(fleeMapFor(monst), own);
    EXPECT_EQ(own[8][5], kept);
    markInView(4, 5);
    EXPECT_EQ(fleeMapFor(monst), safetyMap);
    EXPECT_EQ(monst->privateFleeMap, nullptr) << "seeing the player again frees the copy";
}

TEST_F(FleeingTest, TheSafetyMapIsRebuiltAtMostOncePerTurn) {
    EXPECT_EQ(fleeMapFor(monst), safetyMap);
    safetyMap[9][5] = 12345;
    fleeMapFor(monst);
    EXPECT_EQ(safetyMap[9][5], 12345) << "already current this turn";
    tavrin.safetyMapUpdatedThisTurn = false; // as the turn loop does
    fleeMapFor(monst);
    EXPECT_NE(safetyMap[9][5], 12345);
}

TEST_F(FleeingTest, AnInvisiblePlayerIsKnownOnlyFromTheNextCell) {
    player.status[STATUS_INVISIBLE] = 10;
    EXPECT_TRUE(fleeingMonsterAwareOfPlayer(monst));
    setMonsterLocation(monst, 6, 5);
    EXPECT_FALSE(fleeingMonsterAwareOfPlayer(monst));
    player.status[STATUS_INVISIBLE] = 0;
    EXPECT_TRUE(fleeingMonsterAwareOfPlayer(monst));
}

// ---------------------------------------------------------------------------------------------
// Wandering

// A wall splits the room at column 20: the waypoint east of it is out of reach of a wanderer in
// the west.
class WanderingTest : public MonsterTurnTest {
protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        for (int y = 0; y <= 21; y++) {
            drawMap(20, y, {"#"});
        }
        game.placePlayer(39, 19);
        game.setWaypoints({{30, 10}, {5, 15}, {10, 3}});
        monst = addMonster(8, 8, STATE_WANDERING);
    }
    creature *monst = nullptr;
};

TEST_F(WanderingTest, AnUnreachableWaypointIsNoDestination) {
    EXPECT_FALSE(isValidWanderDestination(monst, 0));
    EXPECT_TRUE(isValidWanderDestination(monst, 1));
    EXPECT_TRUE(isValidWanderDestination(monst, 2));
    EXPECT_FALSE(isValidWanderDestination(monst, 3)) << "no such waypoint";
    EXPECT_FALSE(isValidWanderDestination(monst, -1));
    monst->waypointsVisited[2] = true;
    EXPECT_FALSE(isValidWanderDestination(monst, 2));
    EXPECT_EQ(closestWaypointIndex(monst), 1);
}

// Aiming at the walled-off waypoint it picks another: the two draws that clear visited marks,
// then the nearest valid one, (10, 3), five steps off; the first step down its map is north.
TEST_F(WanderingTest, AWandererWhoseWaypointCannotBeReachedPicksAnother) {
    monst->waypointTarget = 0;
    const uint32_t draws = drawsOf([&] { takeTurn(monst); });
    EXPECT_EQ(monst->waypointTarget, 2);
    EXPECT_TRUE(monst->waypointsVisited[0]) << "the old target counts as visited";
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(monst->location, (position{8, 7}));
}

// Every waypoint visited: the two draws clear the marks of the waypoints they pick; seed it so
// that both pick the walled-off one, and the marking of the current target leaves nothing
// valid. Then every mark is cleared and the nearest valid waypoint is taken.
TEST_F(WanderingTest, WhenEveryWaypointIsVisitedAllAreClearedAndTheNearestTaken) {
    for (uint64_t seed = 1;; seed++) {
        seedRandomGenerator(seed);
        const int32_t first = rand_range(0, 2);
        const int32_t second = rand_range(0, 2);
        if (first == 0 && second == 0) {
            seedRandomGenerator(seed);
            break;
        }
    }
    for (bool &visited : monst->waypointsVisited) {
        visited = true;
    }
    monst->waypointTarget = 1;
    EXPECT_EQ(drawsOf([&] { chooseNewWanderDestination(monst); }), 2u);
    EXPECT_EQ(monst->waypointTarget, 2);
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(monst->waypointsVisited[i]) << i;
    }
}

// chooseNewWanderDestination as plainly stated: the two draws that clear marks, the old target
// marked, the closest waypoint, and with none every mark cleared and the closest sought again;
// true if it was sought again.
bool plainChooseNewWanderDestination(creature *monst) {
    for (int draw = 0; draw < 2; draw++) {
        const int32_t index = rand_range(0, tavrin.waypointCount - 1);
        if (index >= 0 && index < MAX_WAYPOINT_COUNT) {
            monst->waypointsVisited[index] = false;
        }
    }
    if (monst->waypointTarget >= 0 && monst->waypointTarget < MAX_WAYPOINT_COUNT) {
        monst->waypointsVisited[monst->waypointTarget] = true;
    }
    monst->waypointTarget = closestWaypointIndex(monst);
    if (monst->waypointTarget != -1) {
        return false;
    }
    for (bool &visited : monst->waypointsVisited) {
        visited = false;
    }
    monst->waypointTarget = closestWaypointIndex(monst);
    return true;
}

// Walls, water and waypoints scattered over a room, an eel or a kobold among them with marks and
// a target drawn at random: the new destination, the marks and the draws are those of the plain
// statement, which seeks the closest waypoint a second time when every mark is cleared.
TEST(WanderDestinationTest, TheNewDestinationIsThePlainOneOnRandomLevels) {
    std::mt19937 random(20261228);
    const auto pick = [&random](int low, int high) {
        return (int16_t)std::uniform_int_distribution<int>(low, high)(random);
    };
    int foundOnSecondSearch = 0;
    for (int round = 0; round < 300; round++) {
        monsterFixture game;
        for (int y = 1; y <= 20; y++) {
            drawMap(1, y, {std::string(50, '.').c_str()});
        }
        for (int i = pick(0, 12); i > 0; i--) {
            const int16_t x = pick(2, 49);
            for (int16_t y = pick(1, 10), end = pick(10, 20); y <= end; y++) {
                drawMap(x, y, {"#"});
            }
        }
        for (int i = pick(0, 4); i > 0; i--) {
            drawMap(pick(1, 45), pick(1, 17), {"~~~~~", "~~~~~", "~~~~~"});
        }
        game.placePlayer(1, 1);
        std::vector<position> cells;
        for (int i = 0; i < 12; i++) {
            cells.push_back({pick(2, 49), pick(2, 20)});
        }
        game.setWaypoints({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6],
                           cells[7], cells[8], cells[9], cells[10], cells[11]});
        tavrin.waypointCount = pick(1, 12);
        const position at = {pick(2, 49), pick(2, 20)};
        drawMap(at.x, at.y, {pick(0, 2) == 0 ? "~" : "."});
        creature *monst = game.addMonster(at.x, at.y, pick(0, 2) == 0 ? MONSTER_EEL : PLAIN);
        monst->state = STATE_WANDERING;
        for (int i = 0; i < tavrin.waypointCount; i++) {
            monst->waypointsVisited[i] = pick(0, 2) != 0;
        }
        monst->waypointTarget = pick(-1, (int)tavrin.waypointCount - 1);
        const std::vector<bool> marks(std::begin(monst->waypointsVisited),
                                      std::end(monst->waypointsVisited));
        const int16_t target = monst->waypointTarget;
        const uint64_t seed = (uint64_t)round + 1;

        seedRandomGenerator(seed);
        bool soughtAgain = false;
        const uint32_t plainDraws =
            drawsOf([&] { soughtAgain = plainChooseNewWanderDestination(monst); });
        const int32_t plainNext = rand_range(0, 1 << 20);
        const int16_t plainTarget = monst->waypointTarget;
        std::vector<bool> plainMarks(std::begin(monst->waypointsVisited),
                                     std::end(monst->waypointsVisited));

        std::copy(marks.begin(), marks.end(), monst->waypointsVisited);
        monst->waypointTarget = target;
        seedRandomGenerator(seed);
        EXPECT_EQ(drawsOf([&] { chooseNewWanderDestination(monst); }), plainDraws);
        EXPECT_EQ(rand_range(0, 1 << 20), plainNext) << "round " << round;
        EXPECT_EQ(monst->waypointTarget, plainTarget) << "round " << round;
        EXPECT_EQ(std::vector<bool>(std::begin(monst->waypointsVisited),
                                    std::end(monst->waypointsVisited)),
                  plainMarks)
            << "round " << round;
        foundOnSecondSearch += soughtAgain && plainTarget != -1;
    }
    EXPECT_GT(foundOnSecondSearch, 10) << "the second search should often find one";
}

TEST_F(WanderingTest, WithoutWaypointsAWandererStepsAtRandom) {
    tavrin.waypointCount = 0;
    seedRandomGenerator(5);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 1u) << "one direction among eight";
    EXPECT_EQ(distanceBetween(monst->location.x, monst->location.y, 8, 8), 1);
}

TEST_F(WanderingTest, AWandererStepsOutOfHarmfulGround) {
    for (int x = 6; x <= 10; x++) {
        for (int y = 6; y <= 10; y++) {
            setTile(x, y, LAYER_GAS, 168); // caustic gas
        }
    }
    setMonsterLocation(monst, 7, 8);
    takeTurn(monst);
    EXPECT_TRUE(tavrin.safeTerrainMapUpdatedThisTurn);
    EXPECT_EQ(monst->location, (position{6, 9})) << "diagonals first, toward clean air";
    EXPECT_EQ(tavrin.safeTerrainMap[6][9], 1);
}

// ---------------------------------------------------------------------------------------------
// Followers

TEST_F(MonsterTurnTest, AFollowerWalksBackToItsLeaderAndMillsAboutNearIt) {
    game.placePlayer(39, 19);
    creature *leader = addMonster(10, 10, STATE_WANDERING);
    creature *follower = game.addFollower(leader, 16, 10, PLAIN);
    follower->state = STATE_WANDERING;
    EXPECT_EQ(drawsOf([&] { takeTurn(follower); }), 0u);
    EXPECT_EQ(follower->location, (position{15, 10}));

    // Two cells off it mills about: a 30% draw, then a direction.
    setMonsterLocation(follower, 12, 10);
    seedWhereFirstPercent(30, false);
    EXPECT_EQ(drawsOf([&] { takeTurn(follower); }), 1u);
    EXPECT_EQ(follower->location, (position{12, 10}));
    seedWhereFirstPercent(30, true);
    takeTurn(follower);
    EXPECT_EQ(distanceBetween(follower->location.x, follower->location.y, 12, 10), 1);

    // Round a leader that cannot move it never stands still.
    leader->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE;
    for (uint64_t seed = 1; seed <= 5; seed++) {
        setMonsterLocation(follower, 12, 10);
        seedRandomGenerator(seed);
        takeTurn(follower);
        EXPECT_EQ(distanceBetween(follower->location.x, follower->location.y, 12, 10), 1);
    }
}

// A captive leader with health to spare and regeneration: its follower strikes it once a turn,
// then waits its turn. Once the leader could not take another blow, the follower leaves it be.
TEST_F(MonsterTurnTest, AFollowerTormentsItsCaptiveLeaderOnceATurn) {
    game.placePlayer(39, 19);
    creature *leader = addMonster(10, 10, STATE_WANDERING);
    leader->bookkeepingFlags |= MARK_CAPTIVE;
    leader->typeData.regenTurns = 20;
    leader->health = 50;
    creature *follower = game.addFollower(leader, 11, 10, PLAIN);
    follower->state = STATE_WANDERING;
    follower->attackTicks = ATTACK_TICKS;
    takeTurn(follower);
    EXPECT_EQ(follower->ticksToNextTurn, ATTACK_TICKS);

    leader->health = follower->typeData.damage.high;
    takeTurn(follower);
    EXPECT_EQ(follower->ticksToNextTurn, follower->moveTicks / 3);
    EXPECT_EQ(follower->location, (position{11, 10}));

    leader->health = 50;
    setMonsterLocation(follower, 14, 10);
    takeTurn(follower);
    EXPECT_EQ(follower->location, (position{13, 10})) << "it comes back to its captive";
}

// A leader behind a wall with a gap at its south end: the follower cannot walk straight to it
// and walks down the leader's pathToMe map. The map is kept while the leader stays within three
// steps of where it was made.
TEST_F(MonsterTurnTest, APathToMeMapIsReusedUntilItsTargetHasMovedMoreThanThreeSteps) {
    game.placePlayer(39, 19);
    for (int y = 1; y <= 18; y++) {
        drawMap(20, y, {"#"});
    }
    creature *leader = addMonster(25, 5, STATE_WANDERING);
    creature *follower = game.addFollower(leader, 15, 5, PLAIN);
    follower->state = STATE_WANDERING;
    takeTurn(follower);
    ASSERT_NE(leader->pathToMe, nullptr);
    EXPECT_EQ(distanceBetween(follower->location.x, follower->location.y, 15, 5), 1);
    EXPECT_GT(follower->location.y, 5) << "toward the gap";
    grid map = leader->pathToMe;
    map[2][2] = 12345; // a mark that a recalculation would overwrite

    setMonsterLocation(leader, 28, 5);
    takeTurn(follower);
    EXPECT_EQ(leader->pathToMe, map);
    EXPECT_EQ(map[2][2], 12345) << "three steps: kept";

    setMonsterLocation(leader, 29, 5);
    takeTurn(follower);
    EXPECT_EQ(leader->pathToMe, map) << "the same grid, remade";
    EXPECT_NE(map[2][2], 12345) << "four steps: remade";
    EXPECT_EQ(map[29][5], 0);
}

// ---------------------------------------------------------------------------------------------
// Discord

// A discordant monster with two others it would now attack, three and five cells off, and the
// player farther still.
class DiscordTest : public MonsterTurnTest {
protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        game.placePlayer(20, 18);
        monst = addMonster(10, 10);
        monst->status[STATUS_DISCORDANT] = 10;
        scentAge({10, 10}, 4);
        near = addMonster(13, 10, STATE_SLEEPING);
        far = addMonster(10, 5, STATE_SLEEPING);
    }
    creature *monst = nullptr;
    creature *near = nullptr;
    creature *far = nullptr;
};

TEST_F(DiscordTest, ADiscordantMonsterGoesForTheNearestCreatureItWouldAttack) {
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 0u);
    EXPECT_EQ(monst->location, (position{11, 10}));
}

TEST_F(DiscordTest, AnInvisibleCandidateCountsOnlyOnAOneInThreeDraw) {
    near->status[STATUS_INVISIBLE] = 1000;
    seedWhereFirstPercent(33, false);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 1u);
    EXPECT_EQ(monst->location, (position{10, 9})) << "toward the visible one";

    setMonsterLocation(monst, 10, 10);
    seedWhereFirstPercent(33, true);
    EXPECT_EQ(drawsOf([&] { takeTurn(monst); }), 1u);
    EXPECT_EQ(monst->location, (position{11, 10}));
}

// ---------------------------------------------------------------------------------------------
// Scent

class ScentTest : public MonsterTurnTest {
protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                scentMap[x][y] = 10;
            }
        }
        monst = addMonster(10, 10);
        scentMap[10][10] = 50;
    }
    creature *monst = nullptr;
};

TEST_F(ScentTest, AnUphillNeighbourIsFollowedAndTheScentLeftAlone) {
    scentMap[11][11] = 60;
    scentMap[9][10] = 60; // the same scent, found first: west comes before the diagonals
    EXPECT_EQ(scentDirection(monst), 2);
    EXPECT_EQ(scentMap[10][9], 10) << "no smoothing";
}

// Nothing uphill at first: each cardinal neighbour takes one less than its strongest cardinal
// neighbour, so the trail two cells east shows through its neighbour, and the second look finds
// it.
TEST_F(ScentTest, WithNothingUphillTheScentIsSmoothedAndLookedAtAgain) {
    scentMap[12][10] = 80;
    EXPECT_EQ(scentDirection(monst), 3);
    EXPECT_EQ(scentMap[11][10], 79);
    EXPECT_EQ(scentMap[10][9], 49) << "raised by the monster's own cell";
    EXPECT_EQ(scentMap[11][11], 10) << "diagonal neighbours are not smoothed";
}

TEST_F(ScentTest, WithNothingUphillEvenAfterSmoothingThereIsNoDirection) {
    EXPECT_EQ(scentDirection(monst), -1);
    EXPECT_EQ(scentMap[10][11], 49) << "the scent map changed all the same";
    EXPECT_TRUE(isLocalScentMaximum(10, 10));
}

// Uphill is stronger than the monster's own cell, and with no scent of its own any scent will
// do: the first direction of those that tie.
TEST_F(ScentTest, UphillIsStrongerThanTheMonstersOwnCell) {
    scentMap[11][10] = 50;
    EXPECT_EQ(scentDirection(monst), -1) << "as strong as its own cell";
    scentMap[11][10] = 51;
    EXPECT_EQ(scentDirection(monst), 3);
    for (int x = 9; x <= 11; x++) {
        for (int y = 9; y <= 11; y++) {
            scentMap[x][y] = 10;
        }
    }
    scentMap[10][10] = 0;
    EXPECT_EQ(scentDirection(monst), 0) << "every neighbour beats nothing";
}

TEST_F(ScentTest, BlockedAndOccupiedNeighboursAreNotFollowed) {
    scentMap[11][10] = 90;
    drawMap(11, 10, {"#"});
    scentMap[9][10] = 80;
    addMonster(9, 10); // a stranger that will not make way
    scentMap[10][11] = 70;
    EXPECT_EQ(scentDirection(monst), 1) << "south, the best open one";
    EXPECT_FALSE(isLocalScentMaximum(10, 10)) << "the stranger's cell counts for the peak test";
}

TEST_F(ScentTest, APeakBehindACornerThatBlocksDiagonalsIsNoPeak) {
    scentMap[11][11] = 90;
    drawMap(11, 10, {"#"});
    EXPECT_TRUE(isLocalScentMaximum(10, 10));
    drawMap(11, 10, {"."});
    EXPECT_FALSE(isLocalScentMaximum(10, 10));
}

// The scent step as plainly stated: the best neighbour above the monster's own cell that it can
// step to, looked for over all eight neighbours, and again over all eight after the smoothing.
int16_t plainUphillScent(creature *monst) {
    const position at = monst->location;
    const int16_t floor = std::max<int16_t>(0, scentMap[at.x][at.y]);
    int16_t best = floor;
    int16_t bestDir = -1;
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(at.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(at.y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(x, y) || scentMap[x][y] <= best) {
            continue;
        }
        creature *occupant = monsterAtLoc(x, y);
        if (((pmap[x][y].cellFlags & CELL_HAS_MONSTER) &&
             !(occupant && canPass(monst, occupant))) ||
            cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
            diagonalBlocked(at.x, at.y, x, y, false) ||
            monsterAvoidsCellOf(monst, x, y, occupant)) {
            continue;
        }
        best = scentMap[x][y];
        bestDir = dir;
    }
    return bestDir;
}

int16_t plainScentDirection(creature *monst) {
    const int16_t first = plainUphillScent(monst);
    if (first != -1) {
        return first;
    }
    const position at = monst->location;
    for (int i = 0; i < 4; i++) {
        const int16_t nx = (int16_t)(at.x + nbDirs[i][0]);
        const int16_t ny = (int16_t)(at.y + nbDirs[i][1]);
        if (!coordinatesAreInMap(nx, ny)) {
            continue;
        }
        for (int j = 0; j < 4; j++) {
            const int16_t mx = (int16_t)(nx + nbDirs[j][0]);
            const int16_t my = (int16_t)(ny + nbDirs[j][1]);
            if (coordinatesAreInMap(mx, my) && scentMap[nx][ny] < scentMap[mx][my]) {
                scentMap[nx][ny] = (int16_t)(scentMap[mx][my] - 1);
            }
        }
    }
    return plainUphillScent(monst);
}

// Checks scentDirection against the plain one from the same scent map: the same direction, and
// the scent map left as the plain smoothing leaves it. Returns the direction.
int16_t expectPlainScentDirection(creature *hunter, int round) {
    std::vector<int16_t> before(MAP_WIDTH * MAP_HEIGHT);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            before[x * MAP_HEIGHT + y] = scentMap[x][y];
        }
    }
    const int16_t expected = plainScentDirection(hunter);
    std::vector<int16_t> expectedScent(MAP_WIDTH * MAP_HEIGHT);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            expectedScent[x * MAP_HEIGHT + y] = scentMap[x][y];
            scentMap[x][y] = before[x * MAP_HEIGHT + y];
        }
    }
    EXPECT_EQ(scentDirection(hunter), expected) << "round " << round;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (scentMap[x][y] != expectedScent[x * MAP_HEIGHT + y]) {
                ADD_FAILURE() << "round " << round << ": scent " << scentMap[x][y] << " at " << x
                              << ", " << y << " where the plain smoothing leaves "
                              << expectedScent[x * MAP_HEIGHT + y];
                return expected;
            }
        }
    }
    return expected;
}

// Crowds of strangers and allies, walls, water and fire round a hunter, with scents that often
// leave nothing uphill until the smoothing: the second look, which weighs again only the cardinal
// neighbours turned down for their scent alone, finds what a look at all eight finds, and the
// scent map is left the same.
TEST(ScentWalkTest, TheSecondLookFindsWhatALookAtEveryNeighbourFinds) {
    std::mt19937 random(20261228);
    const auto pick = [&random](int low, int high) {
        return (int16_t)std::uniform_int_distribution<int>(low, high)(random);
    };
    int smoothedAndFound = 0;
    for (int round = 0; round < 600; round++) {
        monsterFixture game;
        for (int y = 1; y <= 12; y++) {
            drawMap(1, y, {std::string(20, '.').c_str()});
        }
        const position at = {10, 6};
        for (int i = pick(0, 6); i > 0; i--) {
            setTile(pick(8, 12), pick(4, 8), LAYER_DUNGEON, TILE_GRANITE);
        }
        for (int i = pick(0, 3); i > 0; i--) {
            drawMap(pick(8, 12), pick(4, 8), {"~"});
        }
        setTile(at.x, at.y, LAYER_DUNGEON, TILE_FLOOR);
        setTile(at.x, at.y, LAYER_LIQUID, TILE_NOTHING);
        game.placePlayer(2, 2);
        creature *hunter = game.addMonster(at.x, at.y, PLAIN);
        hunter->state = STATE_HUNTING;
        if (pick(0, 3) == 0) {
            hunter->status[STATUS_LEVITATING] = 10;
        }
        for (int i = pick(0, 7); i > 0; i--) {
            const position cell = {pick(9, 11), pick(5, 7)};
            if (cell == at || (pmap[cell.x][cell.y].cellFlags & CELL_HAS_MONSTER) ||
                cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT)) {
                continue;
            }
            creature *other = game.addMonster(cell.x, cell.y, pick(0, 1) ? PLAIN : MONSTER_GOBLIN);
            other->state = pick(0, 2) == 0 ? STATE_ALLY : STATE_HUNTING;
        }
        tavrin.scentTurnNumber = 1000;
        const int16_t own = pick(0, 3) == 0 ? (int16_t)-5 : pick(40, 60);
        for (int x = at.x - 3; x <= at.x + 3; x++) {
            for (int y = at.y - 3; y <= at.y + 3; y++) {
                scentMap[x][y] = (int16_t)(own + pick(-12, 4));
            }
        }
        scentMap[at.x][at.y] = own;
        const bool smoothed = plainUphillScent(hunter) == -1;
        const int16_t expected = expectPlainScentDirection(hunter, round);
        if (smoothed && expected != -1) {
            smoothedAndFound++;
        }
    }
    EXPECT_GT(smoothedAndFound, 30) << "the smoothing should often open a way";
}

// The same at the map's edges and corners, where some of the cells the smoothing reads and writes
// lie off the map: the scent map is left as the plain smoothing leaves it.
TEST(ScentWalkTest, TheSmoothingAtTheMapsEdgesIsThePlainOne) {
    const position cells[] = {{0, 0},
                              {1, 0},
                              {0, 1},
                              {1, 1},
                              {1, 14},
                              {25, 1},
                              {MAP_WIDTH - 2, 9},
                              {40, MAP_HEIGHT - 2},
                              {MAP_WIDTH - 1, MAP_HEIGHT - 1},
                              {MAP_WIDTH - 2, MAP_HEIGHT - 1},
                              {MAP_WIDTH - 1, 14},
                              {30, 0},
                              {MAP_WIDTH - 2, 1},
                              {2, 2},
                              {MAP_WIDTH - 3, MAP_HEIGHT - 3}};
    std::mt19937 random(20261229);
    const auto pick = [&random](int low, int high) {
        return (int16_t)std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 300; round++) {
        const position at = cells[round % std::size(cells)];
        monsterFixture game;
        for (int x = std::max(0, at.x - 2); x <= std::min(MAP_WIDTH - 1, at.x + 2); x++) {
            for (int y = std::max(0, at.y - 2); y <= std::min(MAP_HEIGHT - 1, at.y + 2); y++) {
                setTile(x, y, LAYER_DUNGEON, pick(0, 4) == 0 ? TILE_GRANITE : TILE_FLOOR);
            }
        }
        setTile(at.x, at.y, LAYER_DUNGEON, TILE_FLOOR);
        game.placePlayer(20, 10);
        creature *hunter = game.addMonster(at.x, at.y, PLAIN);
        hunter->state = STATE_HUNTING;
        tavrin.scentTurnNumber = 1000;
        const int16_t own = pick(40, 60);
        for (int x = std::max(0, at.x - 2); x <= std::min(MAP_WIDTH - 1, at.x + 2); x++) {
            for (int y = std::max(0, at.y - 2); y <= std::min(MAP_HEIGHT - 1, at.y + 2); y++) {
                scentMap[x][y] = (int16_t)(own + pick(-12, 2));
            }
        }
        scentMap[at.x][at.y] = own;
        expectPlainScentDirection(hunter, round);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(MonsterTurnTest, ALineIsTraversibleUntilItCrossesACellTheMonsterAvoids) {
    creature *monst = addMonster(5, 5);
    EXPECT_TRUE(traversiblePathBetween(monst, 12, 8));
    setTile(8, 6, LAYER_GAS, 168);
    EXPECT_FALSE(traversiblePathBetween(monst, 12, 8));
    EXPECT_TRUE(specifiedPathBetween(5, 5, 12, 8, TERRAIN_BLOCKS_MOVEMENT, CELL_HAS_ITEM));
    EXPECT_FALSE(specifiedPathBetween(5, 5, 12, 8, TERRAIN_HARMS, 0));
    pmap[10][7].cellFlags |= CELL_HAS_ITEM;
    EXPECT_FALSE(specifiedPathBetween(5, 5, 12, 8, 0, CELL_HAS_ITEM));
    EXPECT_TRUE(traversiblePathBetween(monst, 5, 5)) << "no line at all";
}

// A projectile flies on past an empty cell: the path is open only to a cell where something
// stops it. Every line from (5, 5) toward (12, 8) enters (6, 5) first.
TEST_F(MonsterTurnTest, AnOpenPathEndsExactlyAtTheSecondCell) {
    EXPECT_FALSE(openPathBetween(5, 5, 12, 8)) << "nothing there: it flies on";
    addMonster(12, 8);
    EXPECT_TRUE(openPathBetween(5, 5, 12, 8));
    addMonster(9, 7);
    EXPECT_TRUE(openPathBetween(5, 5, 12, 8)) << "a line that passes the creature on the way";
    addMonster(6, 5);
    EXPECT_FALSE(openPathBetween(5, 5, 12, 8)) << "a creature in the way of every line";
    addMonster(3, 3);
    EXPECT_TRUE(openPathBetween(5, 5, 3, 3));
    drawMap(4, 4, {"#"});
    EXPECT_FALSE(openPathBetween(5, 5, 3, 3));
}

// Whether the monster would attack a living monster of the list beside it, found by walking the
// whole list.
bool attacksANeighbourByWalk(const creature *monst) {
    for (creatureListNode *node = monsters->head; node; node = node->next) {
        const creature *other = node->monst;
        if (other != monst && !(other->bookkeepingFlags & MARK_DIED) &&
            withinReach(monst->location, other->location, 1) &&
            monsterWillAttackTarget(monst, other)) {
            return true;
        }
    }
    return false;
}

// A crowd round the player is changed at random through the game's own routines: monsters are
// added, unlinked, killed, made allies, made discordant, polymorphed, brought back to the player's
// side by their own turn or by the end of their fear, put back on the monsters' side and
// negated. After each change every creature of the list set apart from the monsters' side is
// among the kept ones, and whether each living monster spares all its neighbours is what the
// walk of the whole list finds.
TEST_F(MonsterTurnTest, TheCreaturesKeptAsSetApartFromTheMonstersFollowEveryChange) {
    game.placePlayer(20, 10);
    for (int x = 1; x <= 40; x++) {
        for (int y = 1; y <= 20; y++) {
            markInView((int16_t)x, (int16_t)y);
        }
    }
    constexpr int32_t kinds[] = {PLAIN, MONSTER_GOBLIN, MONSTER_MONKEY, PLAIN, MONSTER_EEL};
    std::mt19937 random(7);
    const auto pick = [&](size_t count) { return (size_t)random() % count; };
    const auto anyOf = [&](bool living) -> creature * {
        std::vector<creature *> found;
        for (creatureListNode *node = monsters->head; node; node = node->next) {
            if (!living || !(node->monst->bookkeepingFlags & MARK_DIED)) {
                found.push_back(node->monst);
            }
        }
        return found.empty() ? nullptr : found[pick(found.size())];
    };
    int spared = 0;
    int attacking = 0;
    for (int step = 0; step < 3000; step++) {
        creature *monst = anyOf(true);
        const size_t change = pick(11);
        if (change == 10 && monst) {
            // A follower's fear runs out, and it comes back to the player's side.
            monst->state = STATE_FLEEING;
            monst->leader = &player;
            monst->status[STATUS_FRIGHTENED] = 1;
            decrementMonsterStatus(monst);
        } else if (change <= 1) {
            const int16_t x = (int16_t)(17 + pick(7));
            const int16_t y = (int16_t)(7 + pick(7));
            if (!(pmap[x][y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
                game.addMonster(x, y, kinds[pick(std::size(kinds))]);
            }
        } else if (change >= 8 || !monst) {
            if (creature *gone = anyOf(false)) {
                removeCreature(monsters, gone);
                if (!(gone->bookkeepingFlags & MARK_DIED)) {
                    pmap[gone->location.x][gone->location.y].cellFlags &= ~CELL_HAS_MONSTER;
                }
            }
        } else if (change == 2) {
            becomeAllyWith(monst);
        } else if (change == 3) {
            discordBlast("the test", 4);
        } else if (change == 4) {
            polymorph(monst);
        } else if (change == 5 && (monst->typeData.abilityFlags & ABILITY_HIT_STEALS)) {
            monst->mode = MODE_ESCAPING;
            monst->state = STATE_FLEEING;
            monst->leader = &player;
            updateMonsterState(monst);
        } else if (change == 6) {
            unAlly(monst);
            negate(monst);
        } else {
            killCreature(monst, true);
        }
        const std::vector<creature *> &kept = creaturesSetApartFromMonsters();
        for (creatureListNode *node = monsters->head; node; node = node->next) {
            creature *other = node->monst;
            if (!defenderSparedBySide(false, other)) {
                ASSERT_NE(std::find(kept.begin(), kept.end(), other), kept.end())
                    << "step " << step;
            }
            if (!(other->bookkeepingFlags & MARK_DIED)) {
                const bool walked = !attacksANeighbourByWalk(other);
                ASSERT_EQ(attacksNoNeighbour(other), walked) << "step " << step;
                (walked ? spared : attacking)++;
            }
        }
    }
    EXPECT_GT(spared, 0);
    EXPECT_GT(attacking, 0);
}

} // namespace
