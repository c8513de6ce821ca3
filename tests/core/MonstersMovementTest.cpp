// Monster movement: a step with every way it can fail and the draws each makes, the best step
// toward a goal, swapping places, stepping aside for a teammate, the creatures one blow strikes,
// and teleporting.
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "FieldOfView.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "support/MonsterFixture.h"

namespace {

// A kind with no ability or behaviour of its own.
constexpr int32_t PLAIN = MONSTER_KOBOLD;
constexpr int32_t TILE_SPIDERWEB = 140;
constexpr int32_t TILE_CAUSTIC_GAS = 168;

// Times that tell a step (100), an attack (77) and the turn left untouched (1) apart.
constexpr int16_t ATTACK_TICKS = 77;
constexpr int16_t UNTOUCHED = 1;

// The first seed from 1 on whose first rand_percent(percent) gives the outcome; the streams are
// left seeded with it.
uint64_t seedWhereFirstPercent(int16_t percent, bool succeeds) {
    for (uint64_t seed = 1;; seed++) {
        if ((firstRandRangeAfterSeeding(seed, 0, 99) < percent) == succeeds) {
            return seed;
        }
    }
}

class MoveMonsterTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(5, 3, {".........", ".........", ".........", ".........", "........."});
        // (5..13, 3..7): monsters stand at (9, 5) unless a test says otherwise.
        monst = game.addMonster(9, 5, PLAIN);
        monst->attackTicks = ATTACK_TICKS;
        monst->ticksToNextTurn = UNTOUCHED;
    }

    // moveMonster from seed on: its result and the draws it made.
    bool moveFrom(uint64_t seed, int16_t dx, int16_t dy, uint32_t *draws) {
        seedRandomGenerator(seed);
        bool moved = false;
        *draws = drawsOf([&] { moved = moveMonster(monst, dx, dy); });
        return moved;
    }

    // An ally of the player at (x, y) holds the monster.
    creature *seizeWith(int16_t x, int16_t y) {
        creature *captor = game.addMonster(x, y, PLAIN);
        captor->state = STATE_ALLY;
        captor->bookkeepingFlags |= MARK_SEIZING;
        monst->bookkeepingFlags |= MARK_SEIZED;
        return captor;
    }

    monsterFixture game;
    creature *monst = nullptr;
};

TEST_F(MoveMonsterTest, NoOffsetOrATargetOffTheMapIsRefused) {
    EXPECT_FALSE(moveMonster(monst, 0, 0));
    monst->location = {0, 5};
    EXPECT_FALSE(moveMonster(monst, -1, 0));
    EXPECT_EQ(monst->ticksToNextTurn, UNTOUCHED);
}

TEST_F(MoveMonsterTest, AStepOntoOpenGroundMovesTheFlagAndTakesTheStepTime) {
    uint32_t draws = 0;
    EXPECT_TRUE(moveFrom(3, 1, 1, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{10, 6}));
    EXPECT_FALSE(pmap[9][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[10][6].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
    EXPECT_EQ(monst->turnsStationary, 0);
}

// A wall north of the monster: the step is impossible, but a nauseous monster that vomits has
// spent its turn all the same.
TEST_F(MoveMonsterTest, ANauseousMonsterVomitsOnOneInFourAndSpendsTheTurn) {
    drawMap(9, 4, {"#"});
    monst->status[STATUS_NAUSEOUS] = 5;
    const uint64_t vomits = seedWhereFirstPercent(25, true);
    // The roll, then the draws of the puddle spreading from the monster's cell.
    seedRandomGenerator(vomits);
    rand_percent(25);
    const uint32_t puddle =
        drawsOf([] { spawnDungeonFeature(9, 5, &dungeonFeatureCatalog[DF_VOMIT], true, false); });
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
        }
    }
    uint32_t draws = 0;
    EXPECT_TRUE(moveFrom(vomits, 0, -1, &draws));
    EXPECT_EQ(draws, 1u + puddle);
    EXPECT_EQ(pmap[9][5].terrainLayers[LAYER_SURFACE], dungeonFeatureCatalog[DF_VOMIT].tileId);
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);

    monst->ticksToNextTurn = UNTOUCHED;
    EXPECT_FALSE(moveFrom(seedWhereFirstPercent(25, false), 0, -1, &draws));
    EXPECT_EQ(draws, 1u);
    EXPECT_EQ(monst->ticksToNextTurn, UNTOUCHED);
}

// In a corridor of three cells with caustic gas to the east, the monster asks to go west.
class StrayingStepTest : public MoveMonsterTest {
protected:
    void SetUp() override {
        MoveMonsterTest::SetUp();
        clearMapToGranite();
        drawMap(8, 5, {"..."});
        pmap[9][5].cellFlags |= CELL_HAS_MONSTER;
        setTile(10, 5, LAYER_GAS, TILE_CAUSTIC_GAS);
    }
};

// Confusion picks among every open neighbour, the gas included: one draw between the two.
TEST_F(StrayingStepTest, ConfusionIgnoresWhatTheMonsterAvoids) {
    monst->status[STATUS_CONFUSED] = 5;
    std::set<int16_t> reached;
    for (uint64_t seed = 1; seed <= 16; seed++) {
        const int32_t pick = firstRandRangeAfterSeeding(seed, 0, 1);
        monst->location = {9, 5};
        clearMapToGranite();
        drawMap(8, 5, {"..."});
        setTile(10, 5, LAYER_GAS, TILE_CAUSTIC_GAS);
        pmap[9][5].cellFlags |= CELL_HAS_MONSTER;
        uint32_t draws = 0;
        EXPECT_TRUE(moveFrom(seed, -1, 0, &draws));
        EXPECT_EQ(draws, 1u);
        // The open neighbours in direction order: west (2), east (3).
        EXPECT_EQ(monst->location.x, pick == 0 ? 8 : 10) << "seed " << seed;
        reached.insert(monst->location.x);
    }
    EXPECT_EQ(reached.size(), 2u) << "the gas is stepped into too";
}

// An erratic flier strays on one in three and then respects what it avoids: west is its only
// choice, so the second draw is a range of one, which draws nothing.
TEST_F(StrayingStepTest, AnErraticMonsterStraysOnOneInThreeAndAvoidsTheGas) {
    monst->typeData.behaviorFlags |= BEHAVIOR_MOVES_ERRATICALLY;
    uint32_t draws = 0;
    EXPECT_TRUE(moveFrom(seedWhereFirstPercent(33, true), 1, 0, &draws));
    EXPECT_EQ(draws, 1u);
    EXPECT_EQ(monst->location, (position{8, 5})) << "it asked for the gas and strayed from it";

    monst->location = {9, 5};
    pmap[8][5].cellFlags &= ~CELL_HAS_MONSTER;
    EXPECT_TRUE(moveFrom(seedWhereFirstPercent(33, false), 1, 0, &draws));
    EXPECT_EQ(draws, 1u);
    EXPECT_EQ(monst->location, (position{10, 5})) << "on a failed draw it goes where it meant";
}

TEST_F(StrayingStepTest, NeitherASeizingNorAnEntrancedMonsterStrays) {
    monst->typeData.behaviorFlags |= BEHAVIOR_MOVES_ERRATICALLY;
    monst->bookkeepingFlags |= MARK_SEIZING;
    uint32_t draws = 0;
    EXPECT_TRUE(moveFrom(seedWhereFirstPercent(33, true), -1, 0, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{8, 5}));
    EXPECT_FALSE(monst->bookkeepingFlags & MARK_SEIZING) << "stepping away lets go";

    monst->status[STATUS_CONFUSED] = 5;
    monst->status[STATUS_ENTRANCED] = 5;
    EXPECT_TRUE(moveFrom(1, 1, 0, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{9, 5}));
}

TEST_F(MoveMonsterTest, ALiquidDwellerRefusesDryGround) {
    setTile(9, 5, LAYER_LIQUID, TILE_DEEP_WATER);
    setTile(10, 5, LAYER_LIQUID, TILE_DEEP_WATER);
    monst->typeData.behaviorFlags |= BEHAVIOR_LIQUID_ONLY;
    EXPECT_FALSE(moveMonster(monst, 0, 1));
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{10, 5}));
}

TEST_F(MoveMonsterTest, WallsAndCornersThatBlockDiagonalsRefuseTheStep) {
    drawMap(10, 4, {"#"});
    EXPECT_FALSE(moveMonster(monst, 1, -1)) << "into the wall";
    drawMap(10, 4, {"."});
    drawMap(10, 5, {"#"});
    ASSERT_TRUE(cellHasTerrainFlag(10, 5, TERRAIN_BLOCKS_DIAGONALS));
    EXPECT_FALSE(moveMonster(monst, 1, -1)) << "past the corner at (10, 5)";
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, UNTOUCHED);
}

// A web on the monster's cell: each step into an empty cell costs a struggle until the web
// gives; an attack on an occupied cell is made as usual.
TEST_F(MoveMonsterTest, AStuckMonsterStrugglesUntilTheWebGives) {
    setTile(9, 5, LAYER_SURFACE, TILE_SPIDERWEB);
    monst->status[STATUS_STUCK] = 3;
    for (int16_t left = 2; left >= 1; left--) {
        monst->ticksToNextTurn = UNTOUCHED;
        EXPECT_TRUE(moveMonster(monst, 1, 0));
        EXPECT_EQ(monst->status[STATUS_STUCK], left);
        EXPECT_EQ(monst->location, (position{9, 5}));
        EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
    }
    game.placePlayer(9, 6);
    monst->ticksToNextTurn = UNTOUCHED;
    EXPECT_TRUE(moveMonster(monst, 0, 1));
    EXPECT_EQ(monst->ticksToNextTurn, ATTACK_TICKS) << "an attack, not a struggle";
    EXPECT_EQ(monst->status[STATUS_STUCK], 1);

    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{10, 5})) << "the web gave and the step went on";
    EXPECT_EQ(pmap[9][5].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
}

TEST_F(MoveMonsterTest, AnInvulnerableOrWebProofMonsterIsNotHeldByWebs) {
    for (uint32_t flag : {BEHAVIOR_INVULNERABLE, BEHAVIOR_CANNOT_BE_ENTANGLED}) {
        setMonsterLocation(monst, 9, 5);
        setTile(9, 5, LAYER_SURFACE, TILE_SPIDERWEB);
        monst->typeData.behaviorFlags = flag;
        monst->status[STATUS_STUCK] = 3;
        EXPECT_TRUE(moveMonster(monst, 1, 0));
        EXPECT_EQ(monst->location, (position{10, 5})) << flag;
        EXPECT_EQ(monst->status[STATUS_STUCK], 3) << flag;
    }
}

// A seized monster struggles while an enemy that holds it stands beside it; with no captor in
// reach it is free and steps.
TEST_F(MoveMonsterTest, ASeizedMonsterStrugglesWhileItsCaptorHoldsIt) {
    creature *captor = seizeWith(8, 5);
    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);

    captor->bookkeepingFlags &= ~MARK_SEIZING;
    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{10, 5}));
    EXPECT_FALSE(monst->bookkeepingFlags & MARK_SEIZED);
}

TEST_F(MoveMonsterTest, ACaptorAcrossACornerThatBlocksDiagonalsHoldsNothing) {
    drawMap(8, 5, {"#"});
    seizeWith(8, 4);
    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{10, 5}));
}

class CanPassTest : public MoveMonsterTest {};

TEST_F(CanPassTest, AMonsterSwapsWithFollowersAndWeakerTeammatesOnly) {
    creature *leader = game.addMonster(9, 6, PLAIN);
    creature *follower = game.addFollower(leader, 9, 7, PLAIN);
    creature *fellow = game.addFollower(leader, 10, 7, PLAIN);
    leader->health = 10;
    follower->health = 15;
    fellow->health = 5;
    EXPECT_TRUE(canPass(leader, follower)) << "its own follower, however strong";
    EXPECT_FALSE(canPass(follower, leader)) << "never its own leader";
    EXPECT_TRUE(canPass(follower, fellow)) << "a weaker teammate";
    EXPECT_FALSE(canPass(fellow, follower)) << "a stronger teammate";
    EXPECT_FALSE(canPass(monst, follower)) << "not a teammate";

    const struct {
        const char *name;
        void (*apply)(creature *);
    } refusals[] = {
        {"captive", [](creature *c) { c->bookkeepingFlags |= MARK_CAPTIVE; }},
        {"absorbing", [](creature *c) { c->bookkeepingFlags |= MARK_ABSORBING; }},
        {"immobile", [](creature *c) { c->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE; }},
        {"confused", [](creature *c) { c->status[STATUS_CONFUSED] = 3; }},
        {"stuck", [](creature *c) { c->status[STATUS_STUCK] = 3; }},
        {"paralysed", [](creature *c) { c->status[STATUS_PARALYZED] = 3; }},
        {"entranced", [](creature *c) { c->status[STATUS_ENTRANCED] = 3; }},
        {"discordant", [](creature *c) { c->status[STATUS_DISCORDANT] = 3; }},
    };
    for (const auto &refusal : refusals) {
        creature saved = *follower;
        refusal.apply(follower);
        EXPECT_FALSE(canPass(leader, follower)) << refusal.name;
        *follower = saved;
    }
    leader->status[STATUS_ENTRANCED] = 3;
    EXPECT_FALSE(canPass(leader, follower)) << "an entranced mover";
    leader->status[STATUS_ENTRANCED] = 0;
    game.placePlayer(11, 5);
    EXPECT_FALSE(canPass(leader, &player));
}

// A leader at (9, 5) steps east onto its follower at (10, 5).
class SwapTest : public MoveMonsterTest {
protected:
    void SetUp() override {
        MoveMonsterTest::SetUp();
        follower = game.addFollower(monst, 10, 5, PLAIN);
    }
    creature *follower = nullptr;
};

TEST_F(SwapTest, TheTwoTradeCells) {
    uint32_t draws = 0;
    EXPECT_TRUE(moveFrom(1, 1, 0, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{10, 5}));
    EXPECT_EQ(follower->location, (position{9, 5}));
    EXPECT_TRUE(pmap[9][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[10][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(monst->ticksToNextTurn, monst->moveTicks);
}

// The leader hovers over deep water, which the follower will not enter: the follower goes to
// the nearest free cell it may stand on.
TEST_F(SwapTest, APartnerThatCannotTakeTheOldCellGoesToTheNearestFreeOne) {
    setTile(9, 5, LAYER_LIQUID, TILE_DEEP_WATER);
    monst->status[STATUS_LEVITATING] = 20;
    EXPECT_TRUE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{10, 5}));
    const position at = follower->location;
    EXPECT_EQ(distanceBetween(at.x, at.y, 9, 5), 1);
    EXPECT_FALSE(at == monst->location);
    EXPECT_FALSE(cellHasTerrainFlag(at.x, at.y, TERRAIN_DEEP_WATER));
    EXPECT_EQ(monsterAtLoc(at.x, at.y), follower);
    EXPECT_FALSE(pmap[9][5].cellFlags & CELL_HAS_MONSTER);
}

// Two cells in all: the leader hovers over deep water at (9, 5), the follower stands on the floor
// at (10, 5). The follower cannot take the water and no other cell is free: the swap is undone,
// the step refused, and each stands where it stood, alone on its cell.
TEST_F(SwapTest, WithNowhereForThePartnerTheSwapIsUndone) {
    clearMapToGranite();
    drawMap(9, 5, {"~."});
    pmap[9][5].cellFlags |= CELL_HAS_MONSTER;
    pmap[10][5].cellFlags |= CELL_HAS_MONSTER;
    monst->status[STATUS_LEVITATING] = 20;
    EXPECT_FALSE(moveMonster(monst, 1, 0));
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_EQ(follower->location, (position{10, 5}));
    EXPECT_TRUE(pmap[9][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[10][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(monsterAtLoc(9, 5), monst);
    EXPECT_EQ(monsterAtLoc(10, 5), follower);
    EXPECT_EQ(monst->ticksToNextTurn, UNTOUCHED);

    drawMap(11, 5, {"."});
    EXPECT_TRUE(moveMonster(monst, 1, 0)) << "with a cell to spare the swap goes through";
    EXPECT_EQ(monst->location, (position{10, 5}));
    EXPECT_EQ(follower->location, (position{11, 5}));
}

// The player at (12, 5) with the leader A at (11, 5) in front of it; two followers flank the
// player at (11, 4) and (11, 6), and a third, B, waits behind A at (10, 5) with no cell of its
// own next to the player. A steps to (12, 4) or (12, 6) so that B can come.
class SwarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(8, 2, {".......", ".......", ".......", ".......", ".......", "......."});
        game.placePlayer(12, 5);
        leader = game.addMonster(11, 5, PLAIN);
        leader->attackTicks = ATTACK_TICKS;
        game.addFollower(leader, 11, 4, PLAIN);
        game.addFollower(leader, 11, 6, PLAIN);
    }
    monsterFixture game;
    creature *leader = nullptr;
};

TEST_F(SwarmTest, AMonsterStepsAsideForATeammateThatCannotReachTheEnemy) {
    game.addFollower(leader, 10, 5, PLAIN);
    seedRandomGenerator(4);
    const uint32_t draws = drawsOf([&] { EXPECT_TRUE(moveMonster(leader, 1, 0)); });
    EXPECT_EQ(draws, 6u) << "two shuffles of four";
    EXPECT_TRUE(leader->location == (position{12, 4}) || leader->location == (position{12, 6}))
        << leader->location.x << ", " << leader->location.y;
    EXPECT_EQ(leader->ticksToNextTurn, leader->moveTicks);
}

TEST_F(SwarmTest, WithNoTeammateInNeedItAttacks) {
    // A bloodless player and a blow of fixed damage: the blow draws only its hit roll.
    player.typeData.bloodFeature = 0;
    leader->typeData.damage = {2, 2, 1};
    seedRandomGenerator(4);
    const uint32_t draws = drawsOf([&] { EXPECT_TRUE(moveMonster(leader, 1, 0)); });
    EXPECT_EQ(draws, 7u) << "two shuffles of four, then the hit roll";
    EXPECT_EQ(leader->location, (position{11, 5}));
    EXPECT_EQ(leader->ticksToNextTurn, ATTACK_TICKS);
}

TEST_F(SwarmTest, OnlyAHunterOrAnAllyThatIsFreeToActSwarms) {
    creature *monst = game.addMonster(20, 20, PLAIN);
    EXPECT_TRUE(creatureEligibleForSwarming(monst));
    EXPECT_TRUE(creatureEligibleForSwarming(&player));
    const struct {
        const char *name;
        void (*apply)(creature *);
    } refusals[] = {
        {"wandering", [](creature *c) { c->state = STATE_WANDERING; }},
        {"fleeing", [](creature *c) { c->state = STATE_FLEEING; }},
        {"keeps distance",
         [](creature *c) { c->typeData.behaviorFlags |= BEHAVIOR_KEEPS_DISTANCE; }},
        {"frightened", [](creature *c) { c->status[STATUS_FRIGHTENED] = 2; }},
        {"lifespan 1", [](creature *c) { c->status[STATUS_LIFESPAN] = 1; }},
        {"seized", [](creature *c) { c->bookkeepingFlags |= MARK_SEIZED; }},
    };
    for (const auto &refusal : refusals) {
        creature saved = *monst;
        refusal.apply(monst);
        EXPECT_FALSE(creatureEligibleForSwarming(monst)) << refusal.name;
        *monst = saved;
    }
    monst->status[STATUS_LIFESPAN] = 2;
    EXPECT_TRUE(creatureEligibleForSwarming(monst));
}

// A sweeping attacker at (10, 10) with a creature it will attack on every side: entry k of the
// list holds the neighbour in cDirs entry (i + k) mod 8, where i is the defender's direction in
// nbDirs.
TEST(HitListTest, ASweepListsEveryAdjacentFoeInCircularOrderFromTheDefendersIndex) {
    monsterFixture game;
    drawMap(8, 8, {".....", ".....", ".....", ".....", "....."});
    creature *attacker = game.addMonster(10, 10, PLAIN);
    creature *around[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        around[dir] =
            game.addMonster((int16_t)(10 + cDirs[dir][0]), (int16_t)(10 + cDirs[dir][1]), PLAIN);
        around[dir]->state = STATE_ALLY;
    }
    // The defender to the east: nbDirs index 3, which in cDirs is (1, -1), up-right.
    creature *defender = monsterAtLoc(11, 10);
    creature *list[8];
    buildHitList(list, attacker, defender, true);
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(list[k], around[(3 + k) % 8]) << "entry " << k;
    }
    buildHitList(list, attacker, defender, false);
    EXPECT_EQ(list[0], defender);
    for (int k = 1; k < 8; k++) {
        EXPECT_EQ(list[k], nullptr);
    }
    around[5]->state = STATE_HUNTING; // no enemy now: not struck
    drawMap(9, 10, {"#"});            // the west neighbour inside a wall
    buildHitList(list, attacker, defender, true);
    int listed = 0;
    for (creature *c : list) {
        listed += c != nullptr;
        EXPECT_NE(c, around[5]);
        EXPECT_NE(c, around[6]);
    }
    EXPECT_EQ(listed, 6);
}

// A creature in the west room teleports: everywhere it lands lies out of its sight, on ground it
// may stand on, with no one and no stairs or machine there.
class TeleportTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(2, 2, {".....", ".....", "....."});                    // (2..6, 2..4)
        drawMap(7, 3, {std::string(40, '.').c_str()});                 // a corridor east
        drawMap(46, 4, {".", ".", ".", ".", ".", ".", ".", ".", "."}); // then south
        drawMap(40, 13, {"............", "..~~~~......", "............", "......>....."});
        monst = game.addMonster(3, 3, PLAIN);
        other = game.addMonster(41, 13, PLAIN);
        pmap[48][14].cellFlags |= CELL_IN_ROOM_MACHINE;
        pmap[46][16].cellFlags |= CELL_HAS_STAIRS;
        getFOVMask(sight, 3, 3, MAP_WIDTH * FIXED_ONE, TERRAIN_BLOCKS_VISION, 0, false);
    }
    monsterFixture game;
    creature *monst = nullptr;
    creature *other = nullptr;
    charGrid sight = {};
};

TEST_F(TeleportTest, ARandomDestinationIsNeverOccupiedForbiddenOrInSight) {
    std::set<std::pair<int, int>> landed;
    for (uint64_t seed = 1; seed <= 40; seed++) {
        seedRandomGenerator(seed);
        setMonsterLocation(monst, 3, 3);
        monst->status[STATUS_STUCK] = 2;
        teleport(monst, -1, -1, true);
        const position at = monst->location;
        ASSERT_FALSE(at == (position{3, 3})) << "seed " << seed;
        EXPECT_FALSE(sight[at.x][at.y]) << "seed " << seed;
        EXPECT_FALSE(cellHasTerrainFlag(at.x, at.y, avoidedFlagsForMonster(monst)));
        EXPECT_FALSE(at == other->location);
        EXPECT_FALSE(at == (position{48, 14})) << "machine";
        EXPECT_FALSE(at == (position{46, 16})) << "stairs";
        EXPECT_EQ(monsterAtLoc(at.x, at.y), monst);
        EXPECT_EQ(monst->status[STATUS_STUCK], 0);
        landed.insert({at.x, at.y});
    }
    EXPECT_GT(landed.size(), 5u);
}

TEST_F(TeleportTest, WithoutAvoidanceOnlyForbiddenGroundIsRuledOut) {
    setTile(44, 15, LAYER_GAS, TILE_CAUSTIC_GAS);
    bool gas = false;
    for (uint64_t seed = 1; seed <= 200 && !gas; seed++) {
        seedRandomGenerator(seed);
        setMonsterLocation(monst, 3, 3);
        teleport(monst, -1, -1, false);
        EXPECT_FALSE(cellHasTerrainFlag(monst->location.x, monst->location.y,
                                        forbiddenFlagsForMonster(monst)));
        gas = monst->location == (position{44, 15});
    }
    EXPECT_TRUE(gas) << "gas is avoided, not forbidden";
}

TEST_F(TeleportTest, WhenEveryCellIsInSightNothingHappens) {
    clearMapToGranite();
    drawMap(2, 2, {".....", ".....", "....."});
    pmap[3][3].cellFlags |= CELL_HAS_MONSTER;
    teleport(monst, -1, -1, true);
    EXPECT_EQ(monst->location, (position{3, 3}));
}

TEST_F(TeleportTest, AGivenCellIsTheDestinationAndThePlayerBreaksFree) {
    teleport(monst, 45, 15, true);
    EXPECT_EQ(monst->location, (position{45, 15}));
    EXPECT_TRUE(pmap[45][15].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(pmap[3][3].cellFlags & CELL_HAS_MONSTER);

    game.placePlayer(4, 3);
    player.status[STATUS_STUCK] = 4;
    teleport(&player, 50, 13, true);
    EXPECT_EQ(player.location, (position{50, 13}));
    EXPECT_EQ(player.status[STATUS_STUCK], 0);
    EXPECT_EQ(lastMessage(), "you break free!");
}

// The best step toward a goal.
class PassiveStepTest : public MoveMonsterTest {
protected:
    bool stepToward(uint64_t seed, position goal, bool willing, uint32_t *draws) {
        seedRandomGenerator(seed);
        bool moved = false;
        *draws = drawsOf([&] { moved = moveMonsterPassivelyTowards(monst, goal, willing); });
        return moved;
    }
};

TEST_F(PassiveStepTest, AHunterStepsStraightAtTheGoalWithoutADraw) {
    uint32_t draws = 0;
    EXPECT_FALSE(stepToward(1, monst->location, true, &draws)) << "the goal is its own cell";
    EXPECT_TRUE(stepToward(1, {13, 7}, true, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{10, 6}));
}

// Off the diagonal a monster that is not hunting first tries the straight step along the longer
// axis with chance (ax - ay) / (ax + 1): rand_range(0, ax) above ay.
TEST_F(PassiveStepTest, AWandererMayTryTheLongerAxisFirst) {
    monst->state = STATE_WANDERING;
    const position goal = {13, 6}; // ax 4, ay 1
    for (uint64_t seed = 1; seed <= 12; seed++) {
        const bool straight = firstRandRangeAfterSeeding(seed, 0, 4) > 1;
        setMonsterLocation(monst, 9, 5);
        uint32_t draws = 0;
        EXPECT_TRUE(stepToward(seed, goal, true, &draws));
        EXPECT_EQ(draws, 1u);
        EXPECT_EQ(monst->location, straight ? (position{10, 5}) : (position{10, 6}))
            << "seed " << seed;
    }
    setMonsterLocation(monst, 9, 5);
    uint32_t draws = 0;
    EXPECT_TRUE(stepToward(1, {11, 7}, true, &draws));
    EXPECT_EQ(draws, 0u) << "on the diagonal there is nothing to choose";
}

// A goblin that is neither friend nor foe stands straight east and will not make way: the side
// steps (1, -1) and then (1, 1) are tried.
TEST_F(PassiveStepTest, ARefusedStepTriesTheSideSteps) {
    game.addMonster(10, 5, PLAIN);
    uint32_t draws = 0;
    EXPECT_TRUE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(monst->location, (position{10, 4}));

    setMonsterLocation(monst, 9, 5);
    game.addMonster(10, 4, PLAIN);
    EXPECT_TRUE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(monst->location, (position{10, 6}));

    setMonsterLocation(monst, 9, 5);
    game.addMonster(10, 6, PLAIN);
    monst->ticksToNextTurn = UNTOUCHED;
    EXPECT_FALSE(stepToward(1, {13, 5}, true, &draws)) << "every side step refused";
    EXPECT_EQ(monst->location, (position{9, 5}));
    EXPECT_EQ(monst->ticksToNextTurn, UNTOUCHED);
}

// Hemmed in by goblins that are neither friend nor foe, the monster refuses every step without
// a draw; but each step is still weighed when it could draw or act: a nauseous monster rolls for
// its vomit, an erratic one for its straying, and a follower standing ahead makes way.
TEST_F(PassiveStepTest, AHemmedInMonsterStillWeighsEveryStepThatCouldDrawOrAct) {
    creature *ahead = game.addMonster(10, 5, PLAIN);
    game.addMonster(10, 4, PLAIN);
    game.addMonster(10, 6, PLAIN);
    uint32_t draws = 0;
    EXPECT_FALSE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(draws, 0u);

    monst->status[STATUS_NAUSEOUS] = 5;
    stepToward(seedWhereFirstPercent(25, false), {13, 5}, true, &draws);
    EXPECT_GE(draws, 2u) << "a roll for each step until one vomits";
    monst->status[STATUS_NAUSEOUS] = 0;

    monst->typeData.behaviorFlags |= BEHAVIOR_MOVES_ERRATICALLY;
    setMonsterLocation(monst, 9, 5);
    stepToward(seedWhereFirstPercent(33, false), {13, 5}, true, &draws);
    EXPECT_GE(draws, 1u) << "a roll for straying";
    monst->typeData.behaviorFlags &= ~BEHAVIOR_MOVES_ERRATICALLY;

    setMonsterLocation(monst, 9, 5);
    ahead->bookkeepingFlags |= MARK_FOLLOWER;
    ahead->leader = monst;
    monst->bookkeepingFlags |= MARK_LEADER;
    EXPECT_TRUE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(monst->location, (position{10, 5}));
    EXPECT_EQ(ahead->location, (position{9, 5}));
}

TEST_F(PassiveStepTest, AnAdjacentGoalStraightAheadHasNoSideSteps) {
    drawMap(10, 5, {"#"});
    uint32_t draws = 0;
    EXPECT_FALSE(stepToward(1, {10, 5}, true, &draws));
    EXPECT_EQ(monst->location, (position{9, 5}));
}

TEST_F(PassiveStepTest, ThePlayersCellIsSkippedUnlessTheMonsterIsWilling) {
    game.placePlayer(10, 5);
    uint32_t draws = 0;
    EXPECT_TRUE(stepToward(1, {13, 5}, false, &draws));
    EXPECT_EQ(monst->location, (position{10, 4})) << "round the player";
    setMonsterLocation(monst, 9, 5);
    EXPECT_TRUE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(monst->location, (position{9, 5})) << "an attack";
    EXPECT_EQ(monst->ticksToNextTurn, ATTACK_TICKS);
}

TEST_F(PassiveStepTest, AvoidedCellsAreSkipped) {
    setTile(10, 5, LAYER_GAS, TILE_CAUSTIC_GAS);
    uint32_t draws = 0;
    EXPECT_TRUE(stepToward(1, {13, 5}, true, &draws));
    EXPECT_EQ(monst->location, (position{10, 4}));
}

// A step toward a goal as plainly stated: skipped off the map, into a cell the monster avoids or,
// unless it is willing, onto the player; otherwise moveMonster's.
bool plainStepToward(creature *monst, int16_t dx, int16_t dy, bool willing) {
    const int16_t x = (int16_t)(monst->location.x + dx);
    const int16_t y = (int16_t)(monst->location.y + dy);
    if (!coordinatesAreInMap(x, y) || monsterAvoids(monst, x, y) ||
        ((pmap[x][y].cellFlags & CELL_HAS_PLAYER) && !willing)) {
        return false;
    }
    return moveMonster(monst, dx, dy);
}

// moveMonsterPassivelyTowards as plainly stated: every step in the list is tried, repeats and
// the step of no length included.
bool plainPassiveStep(creature *monst, position goal, bool willing) {
    const position at = monst->location;
    if (goal == at) {
        return false;
    }
    const int16_t sx = (int16_t)((goal.x > at.x) - (goal.x < at.x));
    const int16_t sy = (int16_t)((goal.y > at.y) - (goal.y < at.y));
    if (!coordinatesAreInMap(at.x + sx, at.y + sy)) {
        return false;
    }
    const int ax = std::abs(goal.x - at.x);
    const int ay = std::abs(goal.y - at.y);
    if (sx && sy && monst->state != STATE_HUNTING) {
        if (ax > ay) {
            if (rand_range(0, ax) > ay && plainStepToward(monst, sx, 0, willing)) {
                return true;
            }
        } else if (ax < ay) {
            if (rand_range(0, ay) > ax && plainStepToward(monst, 0, sy, willing)) {
                return true;
            }
        }
    }
    if (plainStepToward(monst, sx, sy, willing)) {
        return true;
    }
    if (distanceBetween(at.x, at.y, goal.x, goal.y) <= 1 && (sx == 0 || sy == 0)) {
        return false;
    }
    const int16_t verticalFirst[4][2] = {{0, sy}, {sx, 0}, {-1, sy}, {1, sy}};
    const int16_t horizontalFirst[4][2] = {{sx, 0}, {0, sy}, {sx, -1}, {sx, 1}};
    for (const auto &step : ax < ay ? verticalFirst : horizontalFirst) {
        if (plainStepToward(monst, step[0], step[1], willing)) {
            return true;
        }
    }
    return false;
}

// What one passive step left behind: whether it moved, the draws it made and the next draw after
// them, where every creature stands, and the mover's countdown, web, grip and the web under it.
struct passiveStepOutcome {
    bool moved = false;
    uint32_t draws = 0;
    int32_t nextDraw = 0;
    std::vector<position> cells;
    int16_t ticks = 0;
    int16_t stuck = 0;
    uint32_t grip = 0;
    int32_t surface = 0;

    bool operator==(const passiveStepOutcome &) const = default;
};

// A monster in a crowd of allies, strangers, followers, captives and enemies, among walls, water
// and webs, nauseous, confused, erratic, stuck or held now and then, steps toward a cell near it;
// the scene is drawn from the round alone, so that it can be built twice.
passiveStepOutcome passiveStepInACrowd(uint32_t round, bool plainly) {
    std::mt19937 random(round);
    const auto pick = [&random](int low, int high) {
        return (int16_t)std::uniform_int_distribution<int>(low, high)(random);
    };
    monsterFixture game;
    for (int y = 1; y <= 10; y++) {
        drawMap(1, y, {std::string(16, '.').c_str()});
    }
    const position at = {8, 5};
    for (int i = pick(0, 5); i > 0; i--) {
        setTile(pick(6, 10), pick(3, 7), LAYER_DUNGEON, TILE_GRANITE);
    }
    for (int i = pick(0, 2); i > 0; i--) {
        setTile(pick(6, 10), pick(3, 7), LAYER_LIQUID, TILE_DEEP_WATER);
    }
    for (int i = pick(0, 2); i > 0; i--) {
        setTile(pick(6, 10), pick(3, 7), LAYER_SURFACE, TILE_SPIDERWEB);
    }
    setTile(at.x, at.y, LAYER_DUNGEON, TILE_FLOOR);
    setTile(at.x, at.y, LAYER_LIQUID, TILE_NOTHING);
    game.placePlayer(pick(6, 10), pick(3, 7));
    if (player.location == at) {
        setMonsterLocation(&player, 2, 2);
    }
    std::vector<creature *> everyone = {&player};
    creature *monst = game.addMonster(at.x, at.y, pick(0, 1) ? PLAIN : MONSTER_GOBLIN);
    everyone.push_back(monst);
    monst->state = pick(0, 3) == 0 ? STATE_WANDERING : pick(0, 4) == 0 ? STATE_ALLY : STATE_HUNTING;
    monst->health = pick(1, 15);
    monst->status[STATUS_NAUSEOUS] = pick(0, 5) == 0 ? 5 : 0;
    monst->status[STATUS_CONFUSED] = pick(0, 7) == 0 ? 5 : 0;
    if (pick(0, 5) == 0) {
        monst->typeData.behaviorFlags |= BEHAVIOR_MOVES_ERRATICALLY;
    }
    if (pick(0, 5) == 0) {
        setTile(at.x, at.y, LAYER_SURFACE, TILE_SPIDERWEB);
        monst->status[STATUS_STUCK] = pick(1, 2);
    }
    for (int i = pick(2, 14); i > 0; i--) {
        // Most stand right round the monster.
        const int16_t reach = pick(0, 3) == 0 ? 2 : 1;
        const position cell = {pick(at.x - reach, at.x + reach), pick(at.y - reach, at.y + reach)};
        if ((pmap[cell.x][cell.y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER)) ||
            cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT)) {
            continue;
        }
        creature *other = game.addMonster(cell.x, cell.y, pick(0, 1) ? PLAIN : MONSTER_GOBLIN);
        other->state = pick(0, 3) == 0 ? STATE_ALLY : STATE_HUNTING;
        other->health = pick(1, 15);
        if (pick(0, 4) == 0) {
            other->leader = monst;
            other->bookkeepingFlags |= MARK_FOLLOWER;
            monst->bookkeepingFlags |= MARK_LEADER;
        }
        if (pick(0, 9) == 0) {
            other->bookkeepingFlags |= MARK_CAPTIVE;
        }
        if (pick(0, 6) == 0 && !(monst->bookkeepingFlags & MARK_SEIZED)) {
            other->bookkeepingFlags |= MARK_SEIZING;
            monst->bookkeepingFlags |= MARK_SEIZED;
        }
        everyone.push_back(other);
    }
    const position goal = {pick(5, 11), pick(2, 8)};
    const bool willing = pick(0, 2) != 0;
    seedRandomGenerator(round);

    passiveStepOutcome outcome;
    outcome.draws = drawsOf([&] {
        if (plainly) {
            outcome.moved = plainPassiveStep(monst, goal, willing);
            return;
        }
        // As a hunter's turn knows it after looking for an adjacent foe, and as often not.
        const bool neighboursSpared =
            pick(0, 1) && !anyMonsterAround(monst->location, 1, [monst](const creature *other) {
                return monsterWillAttackTarget(monst, other);
            });
        outcome.moved = stepPassivelyTowards(monst, goal, willing, neighboursSpared);
    });
    outcome.nextDraw = rand_range(0, 1 << 20);
    for (const creature *c : everyone) {
        outcome.cells.push_back(c->location);
    }
    outcome.ticks = monst->ticksToNextTurn;
    outcome.stuck = monst->status[STATUS_STUCK];
    outcome.grip = monst->bookkeepingFlags & (MARK_SEIZED | MARK_SEIZING);
    outcome.surface = pmap[at.x][at.y].terrainLayers[LAYER_SURFACE];
    return outcome;
}

// The passive step weighs a step turned down before moveMonster once, and none of no length, and
// asks whether it attacks a monster beside it only when that is not known: in crowds of every
// kind it moves, strikes, draws and changes exactly what trying every step in the list does.
TEST(PassiveStepCrowdTest, EveryStepOnceDoesWhatEveryStepInTheListDoes) {
    int moved = 0;
    int hemmedIn = 0;
    for (uint32_t round = 1; round <= 1500; round++) {
        const passiveStepOutcome plain = passiveStepInACrowd(round, true);
        const passiveStepOutcome kept = passiveStepInACrowd(round, false);
        EXPECT_TRUE(kept == plain) << "round " << round;
        moved += plain.moved;
        hemmedIn += !plain.moved;
    }
    EXPECT_GT(moved, 300) << "the crowds should often let the monster through";
    EXPECT_GT(hemmedIn, 100) << "and often hem it in";
}

} // namespace
