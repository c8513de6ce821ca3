// Placement near a cell: the ring searches.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

#include "Architect.h"
#include "Cells.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/CreatureFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

// The searches run in a five by five room cut into granite, with the gameplay stream seeded and
// its draw counter at zero. A test can thus check both the cell a search returns and how many
// random numbers it used up, which matters because an extra draw would shift every later result of
// the same seed.
class RingSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes first: it fills the whole map with granite and would wipe out a room
        // drawn before it.
        clearMapToGranite();
        drawMap(10, 5, {".....", ".....", ".....", ".....", "....."}); // (10..14, 5..9)
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        seedRandomGenerator(5);
        // Zeroed after seeding, so that the counts checked by the tests start with the search
        // itself.
        randomNumbersGenerated = 0;
    }
};

// The search begins with the start cell, as a ring of distance 0. (12, 7) is open floor in the
// middle of the room, so no wider ring is looked at, although the last argument asks for a random
// pick.
TEST_F(RingSearchTest, StartCellWhenItQualifies) {
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 12, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, false));
    EXPECT_EQ(loc, (position{12, 7}));
    EXPECT_EQ(randomNumbersGenerated, 0u) << "one candidate: rand_range(1, 1) draws nothing";
}

// From the wall at (15, 7) the first ring holds the five room cells (14, 6..8) and, in scan
// order, nothing else: the middle one is (14, 7), the third.
TEST_F(RingSearchTest, DeterministicPicksTheMiddleOfTheNearestRingWithoutADraw) {
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 15, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    // Three cells of the room touch (15, 7): (14, 6), (14, 7) and (14, 8). The deterministic mode
    // takes the second of them instead of drawing.
    EXPECT_EQ(loc, (position{14, 7}));
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(RingSearchTest, RandomPickIsTheDrawnCandidateInScanOrder) {
    // The ring in scan order, which runs down a column by rising y before going on to the next x.
    // The order is part of the contract: another order would give other cells for the same seed.
    const position ring[] = {{14, 6}, {14, 7}, {14, 8}};
    for (uint64_t seed = 1; seed <= 12; seed++) {
        seedRandomGenerator(seed);
        // Foretells the draw of the search: the test draws from 1 to 3 itself, then seeds again to
        // rewind the generator, so the search meets the same number. This holds only while the
        // search makes that one draw over the count of candidates, with nothing drawn ahead of it.
        const int32_t m = rand_range(1, 3);
        seedRandomGenerator(seed);
        position loc;
        ASSERT_TRUE(getQualifyingLocNear(&loc, 15, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0,
                                         false, false));
        // The draw counts from 1 and the array from 0: a draw of 2 must give ring[1], which is
        // (14, 7).
        EXPECT_EQ(loc, ring[m - 1]) << "seed " << seed;
    }
}

// Rules out the three cells of the first ring by three different means: the blocking grid, a
// forbidden cell flag and the ban on liquid. If one of these tests stopped working, its cell would
// be returned at distance 1.
TEST_F(RingSearchTest, EveryTestRulesCellsOut) {
    charGrid blocking;
    zeroOutGrid(blocking);
    blocking[14][6] = 1;
    pmap[14][7].cellFlags |= CELL_HAS_ITEM;
    // Deep water does not count as blocking movement, so the forbidden terrain flags would let
    // this cell through. Only the argument that bans liquid rules it out.
    setTile(14, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    position loc;
    ASSERT_TRUE(getQualifyingLocNear(&loc, 15, 7, true, blocking, TERRAIN_BLOCKS_MOVEMENT,
                                     CELL_HAS_ITEM, true, true));
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 15, 7), 2) << "the whole first ring is ruled out";
    // Ring 2 holds seven room cells: (13, 5..9), then (14, 5) and (14, 9). The middle of seven in
    // scan order is (13, 8), well inside column 13.
    EXPECT_EQ(loc.x, 13);
}

TEST_F(RingSearchTest, LiquidIsRuledOutOnlyWhenAsked) {
    setTile(14, 7, LAYER_LIQUID, TILE_DEEP_WATER);
    drawMap(15, 7, {"#"});
    position loc;
    // With no forbidden terrain and liquid allowed, the water cell itself qualifies as the start
    // cell.
    ASSERT_TRUE(getQualifyingLocNear(&loc, 14, 7, true, nullptr, 0, 0, false, true));
    EXPECT_EQ(loc, (position{14, 7}));
    // The same start with liquid banned: the water cell fails and the search has to go out to its
    // dry neighbours.
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 14, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, true, true));
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 14, 7), 1);
}

// A corridor along row 7 from the room to a second room at (20..22, 6..8).
TEST_F(RingSearchTest, CorridorsAreRuledOutUnlessAllowed) {
    drawMap(15, 7, {"....."});
    drawMap(20, 6, {"...", "...", "..."});
    position loc;
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 17, 7, false, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    // The corridor covers (15..19, 7), which uses up rings 0 to 2. Ring 3 reaches column 14 of the
    // first room and column 20 of the second.
    EXPECT_EQ(distanceBetween(loc.x, loc.y, 17, 7), 3) << "the corridor cells are passed over";
    // A cell with two or more passable arcs around it counts as a corridor. That also rules out
    // the room cells at the corridor's mouths, (14, 7) and (20, 7), so the pick is another cell of
    // those columns.
    EXPECT_LT(passableArcCount(loc.x, loc.y), 2);
    ASSERT_TRUE(
        getQualifyingLocNear(&loc, 17, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, true));
    EXPECT_EQ(loc, (position{17, 7}));
}

// With solid granite everywhere the search runs out of rings. It then returns false, writes
// NO_POSITION to the result, and draws nothing even in random mode, since there is no candidate to
// choose from.
TEST_F(RingSearchTest, NothingQualifies) {
    clearMapToGranite();
    position loc;
    EXPECT_FALSE(
        getQualifyingLocNear(&loc, 12, 7, true, nullptr, TERRAIN_BLOCKS_MOVEMENT, 0, false, false));
    EXPECT_EQ(loc, NO_POSITION);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(RingSearchTest, GridSearchTakesNonZeroCells) {
    charGrid candidates;
    zeroOutGrid(candidates);
    candidates[40][20] = 1;
    candidates[44][20] = 1;
    candidates[44][16] = 1;
    position loc;
    ASSERT_TRUE(getQualifyingGridLocNear(&loc, 42, 18, candidates, true));
    // Scan order goes by x before y: (40, 20), (44, 16), (44, 20). The order in which the cells
    // were marked above plays no part.
    EXPECT_EQ(loc, (position{44, 16})) << "ring 2 holds all three; the second in scan order";
    // This cell is at distance 1 and beats the three at distance 2. As the only candidate of its
    // ring it makes the random mode used next predictable.
    candidates[42][19] = 1;
    ASSERT_TRUE(getQualifyingGridLocNear(&loc, 42, 18, candidates, false));
    EXPECT_EQ(loc, (position{42, 19}));
    zeroOutGrid(candidates);
    EXPECT_FALSE(getQualifyingGridLocNear(&loc, 42, 18, candidates, false));
    // A failed search overwrites the result of the one before, so a caller cannot mistake the old
    // (42, 19) for a new find.
    EXPECT_EQ(loc, NO_POSITION);
}

} // namespace

namespace {

// A room (10..29, 5..12) with the player out of the way at (28, 12) and a goblin at (15, 8).
class TerrainJudgementTest : public ::testing::Test {
protected:
    // Most tests put one hazard at (16, 8), next to the goblin at (15, 8), and ask whether it
    // would step there. Tests that set no state count on the goblin being a hunting enemy of the
    // player.
    void SetUp() override {
        clearMapToGranite();
        for (int y = 5; y <= 12; y++) {
            drawMap(10, y, {"...................."});
        }
        tavrin = gameState{};
        // The stairs are kept off the map because monsterAvoids compares cells with these
        // locations. A test that wants stairs sets them itself.
        tavrin.upStairsLocation = NO_POSITION;
        tavrin.downStairsLocation = NO_POSITION;
        creatures.placePlayer(28, 12);
        goblin = creatures.addMonster(15, 8);
    }

    // A creature at the goblin's place with just these behaviour flags.
    creature *withBehavior(uint32_t behaviorFlags) {
        // Assigned, not added: the flags the goblin had from its kind are gone afterwards, and so
        // are those of an earlier call. Only the behaviour passed in can then explain the result.
        goblin->typeData.behaviorFlags = behaviorFlags;
        return goblin;
    }

    creatureFixture creatures;
    creature *goblin = nullptr;
};

// Forbidden terrain is what a monster cannot enter, avoided terrain what it will not choose. The
// avoided set is mostly the forbidden one plus the harmful kinds, but not in every row: an
// invulnerable monster has TERRAIN_TRAP among its forbidden flags and not among its avoided ones.
TEST_F(TerrainJudgementTest, ForbiddenAndAvoidedFlags) {
    const uint32_t walls =
        TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    const uint32_t fire = TERRAIN_FIRE_HAZARD | TERRAIN_LAVA | TERRAIN_FIRE;
    // TERRAIN_FIRE is in this set as well as in the one above. A row that must be free of fire,
    // like the fire-immune one, therefore has to leave out the fire set and also mask the flag
    // here, while the inanimate row keeps it through the fire set alone.
    const uint32_t harm = TERRAIN_SACRED | TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES |
                          TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_FIRE | TERRAIN_POISONS;
    const struct {
        const char *what;
        uint32_t behavior, forbidden, avoided;
    } cases[] = {
        {"ordinary", 0, walls | fire, walls | fire | harm},
        {"flier", BEHAVIOR_FLIES, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | TERRAIN_FIRE,
         TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | (harm & ~TERRAIN_POISONS)},
        {"fire-immune", BEHAVIOR_IMMUNE_TO_FIRE, walls, walls | (harm & ~TERRAIN_FIRE)},
        {"at home in water", BEHAVIOR_AT_HOME_IN_WATER, (walls & ~TERRAIN_DEEP_WATER) | fire,
         (walls & ~TERRAIN_DEEP_WATER) | fire | harm},
        {"invulnerable", BEHAVIOR_INVULNERABLE, walls, (walls & ~TERRAIN_TRAP) | TERRAIN_SACRED},
        {"inanimate", BEHAVIOR_INANIMATE, walls | fire,
         walls | fire | TERRAIN_SACRED | TERRAIN_EXPLOSIVE},
    };
    for (const auto &c : cases) {
        const creature *monst = withBehavior(c.behavior);
        EXPECT_EQ(forbiddenFlagsForMonster(monst), c.forbidden) << c.what;
        EXPECT_EQ(avoidedFlagsForMonster(monst), c.avoided) << c.what;
    }
}

TEST_F(TerrainJudgementTest, MonstersNeverChooseTheStairsButThePlayerMay) {
    // Only the recorded location changes; the tile at (16, 8) stays plain floor. The refusal
    // therefore comes from the location, and (16, 9) shows that it does not spread to neighbouring
    // cells.
    tavrin.downStairsLocation = {16, 8};
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_FALSE(monsterAvoids(&player, 16, 8));
    EXPECT_FALSE(monsterAvoids(goblin, 16, 9));
}

TEST_F(TerrainJudgementTest, LiquidDwellersKeepToTheirLiquid) {
    setTile(16, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    // Both flags are needed. The first makes the dry floor at (14, 8) avoided; without the second
    // the deep water at (16, 8) would be avoided as well.
    withBehavior(BEHAVIOR_LIQUID_ONLY | BEHAVIOR_AT_HOME_IN_WATER);
    EXPECT_TRUE(monsterAvoids(goblin, 14, 8));
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
}

TEST_F(TerrainJudgementTest, AHuntingMonsterNeverShiesFromThePlayersCell) {
    creatures.placePlayer(16, 8);
    setTile(16, 8, LAYER_LIQUID, TILE_LAVA);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "it goes for the player, lava or not";
    // As an ally the goblin no longer hunts the player, so the exception for the player's cell
    // falls away and the lava beneath decides.
    goblin->state = STATE_ALLY;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "an ally judges the lava";
}

TEST_F(TerrainJudgementTest, WallsAreAvoidedUnlessSomethingHittableIsInThem) {
    drawMap(16, 8, {"W"});
    drawMap(17, 8, {"W"});
    // An empty wall is avoided. This is the control for the turret added next, which changes the
    // answer for the very same cell.
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    creature *turret = creatures.addMonster(16, 8, MONSTER_ARROW_TURRET);
    turret->typeData.behaviorFlags |= BEHAVIOR_HITTABLE_IN_WALLS;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "next to it, with a turret in the wall";
    // The second turret is just as hittable but stands at (17, 8), two cells from the goblin. The
    // exception for occupied walls holds only for a cell next to the monster.
    creatures.addMonster(17, 8, MONSTER_ARROW_TURRET)->typeData.behaviorFlags |=
        BEHAVIOR_HITTABLE_IN_WALLS;
    EXPECT_TRUE(monsterAvoids(goblin, 17, 8)) << "two cells off";
}

TEST_F(TerrainJudgementTest, MonstersKnowSecretDoorsForWhatTheyAre) {
    drawMap(16, 8, {"S"});
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    // monsterAvoids judges by what the player knows when asked about the player, while the two
    // queries below count a secret door as a way through. A path that must not reveal the door
    // should not rely on those queries.
    EXPECT_TRUE(monsterAvoids(&player, 16, 8)) << "to the player it is a wall";
    EXPECT_TRUE(isPassableOrSecretDoor(16, 8));
    EXPECT_TRUE(knownToPlayerAsPassableOrSecretDoor(16, 8));
    drawMap(16, 8, {"W"});
    EXPECT_FALSE(isPassableOrSecretDoor(16, 8));
    drawMap(16, 8, {"L"});
    EXPECT_FALSE(isPassableOrSecretDoor(16, 8));
}

TEST_F(TerrainJudgementTest, ThePlayerJudgesARememberedCellByItsMemory) {
    drawMap(16, 8, {"W"});
    // Discovered but not visible: in this state the player's knowledge is read from the memory
    // fields and not from the tiles. isPassableOrSecretDoor looks at the tiles in either case, so
    // the two functions disagree here.
    pmap[16][8].cellFlags |= CELL_DISCOVERED;
    pmap[16][8].memoryTerrainFlags = 0; // remembered as open floor
    EXPECT_TRUE(knownToPlayerAsPassableOrSecretDoor(16, 8));
    EXPECT_FALSE(isPassableOrSecretDoor(16, 8));
    // Visibility outranks memory. The remembered flags still say open floor, yet the wall is now
    // judged from the tiles.
    pmap[16][8].cellFlags |= CELL_VISIBLE;
    EXPECT_FALSE(knownToPlayerAsPassableOrSecretDoor(16, 8)) << "seen now, seen as it is";
}

TEST_F(TerrainJudgementTest, FutileAttacksMakeCellsAvoided) {
    // The goblin's enemy stands on plain floor, so each answer below comes from the occupant and
    // none from the ground.
    creature *ally = creatures.addMonster(16, 8);
    ally->state = STATE_ALLY;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "an enemy it can hurt: it attacks";
    ally->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "an enemy it cannot hurt";
    // The ally is still invulnerable at this point. The mark of dying takes it out of the
    // judgement altogether, before the question of a futile attack can count.
    ally->bookkeepingFlags |= MARK_DYING;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "the dying are no obstacle";
}

TEST_F(TerrainJudgementTest, AttackWouldBeFutile) {
    creature *defender = creatures.addMonster(16, 8);
    EXPECT_FALSE(attackWouldBeFutile(goblin, defender));
    defender->typeData.behaviorFlags = BEHAVIOR_IMMUNE_TO_WEAPONS;
    EXPECT_TRUE(attackWouldBeFutile(goblin, defender));
    // The defender keeps its immunity to weapons; what changes is that the goblin's hits now
    // poison, and this gives the attack an effect.
    goblin->typeData.abilityFlags |= ABILITY_HIT_POISONS;
    EXPECT_FALSE(attackWouldBeFutile(goblin, defender)) << "poison still works";
    EXPECT_FALSE(attackWouldBeFutile(&player, defender)) << "the player may always try";

    // Clears the weapon immunity, so that only the levitation can make the next attack futile. The
    // goblin still has its poisonous hit from above, which shows that poison does not help against
    // a target out of reach.
    defender->typeData.behaviorFlags = 0;
    defender->status[STATUS_LEVITATING] = 10;
    goblin->typeData.behaviorFlags = BEHAVIOR_LIQUID_ONLY;
    EXPECT_TRUE(attackWouldBeFutile(goblin, defender)) << "out of reach of a swimmer";

    drawMap(16, 8, {"W"});
    // The wall outranks the exemption the player had a few lines up. The defender's behaviour
    // flags are 0 here, so BEHAVIOR_HITTABLE_IN_WALLS does not apply to it.
    EXPECT_TRUE(attackWouldBeFutile(&player, defender)) << "inside a wall";
}

TEST_F(TerrainJudgementTest, ThePlayerNeverAvoidsAHiddenTrap) {
    setTile(16, 8, LAYER_DUNGEON, 53); // a hidden trap: TERRAIN_TRAP with MECH_SECRET
    EXPECT_FALSE(monsterAvoids(&player, 16, 8));
    // The same trap is judged by state: a wandering monster goes round it, while an ally and a
    // hunter walk over it. The tile stays unchanged throughout.
    goblin->state = STATE_WANDERING;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "monsters know where their traps are";
    goblin->state = STATE_ALLY;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "an ally does not give a hidden trap away";
    goblin->state = STATE_HUNTING;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "a hunter runs on";
}

TEST_F(TerrainJudgementTest, TrapsOnceSetOffAreNoLongerAvoided) {
    setTile(16, 8, LAYER_SURFACE, 54); // a known caustic trap
    goblin->state = STATE_WANDERING;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // Unlike the hidden trap of the test above, this one can be seen, and the player avoids it
    // too.
    EXPECT_TRUE(monsterAvoids(&player, 16, 8));
    pmap[16][8].cellFlags |= CELL_PLATE_DEPRESSED;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    // The plate is raised again, because a pressed one would already explain the answer expected
    // of the entranced goblin.
    pmap[16][8].cellFlags &= ~CELL_PLATE_DEPRESSED;
    goblin->status[STATUS_ENTRANCED] = 3;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "the entranced walk where they are led";
}

TEST_F(TerrainJudgementTest, HarmfulGasIsAvoidedUnlessAlreadyInIt) {
    setTile(16, 8, LAYER_GAS, 168); // caustic gas
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // The gas now also lies on the goblin's own cell. Stepping from gas into the same gas makes
    // nothing worse, and refusing would pin a monster inside a cloud.
    setTile(15, 8, LAYER_GAS, 168);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "standing in it already";
    // The goblin's own cell is cleared again, so that the last answer rests on being inanimate and
    // not on already standing in gas.
    setTile(15, 8, LAYER_GAS, TILE_NOTHING);
    withBehavior(BEHAVIOR_INANIMATE);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "nothing to breathe";
}

TEST_F(TerrainJudgementTest, BrimstoneIsAvoidedByTheIdleAndThePlayer) {
    setTile(16, 8, LAYER_LIQUID, TILE_BRIMSTONE);
    goblin->state = STATE_WANDERING;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // A hunter accepts the brimstone that it went round while wandering. The player has no such
    // exception and needs immunity to fire.
    goblin->state = STATE_HUNTING;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    EXPECT_TRUE(monsterAvoids(&player, 16, 8));
    player.status[STATUS_IMMUNE_TO_FIRE] = 10;
    EXPECT_FALSE(monsterAvoids(&player, 16, 8));
}

TEST_F(TerrainJudgementTest, LavaAndTheShore) {
    setTile(16, 8, LAYER_LIQUID, TILE_LAVA);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    goblin->status[STATUS_LEVITATING] = 10;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "flying over it";
    // Levitation ends before the immunity begins, so each of the two is shown to be enough by
    // itself.
    goblin->status[STATUS_LEVITATING] = 0;
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 10;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));

    // A null mapToShore is allowed: the distance to the shore then counts as the largest possible.
    EXPECT_TRUE(monsterAvoids(&player, 16, 8)) << "no map to the shore yet: as far as can be";
    ownedGrid shore(0);
    tavrin.mapToShore = shore;
    shore[16][8] = 3;
    EXPECT_TRUE(monsterAvoids(&player, 16, 8)) << "3 steps from shore, no protection";
    // The game state only borrowed the grid, which is destroyed at the end of this test. A pointer
    // left behind would dangle, and not every fixture here resets tavrin.
    tavrin.mapToShore = nullptr;
}

TEST_F(TerrainJudgementTest, DeepWaterIsAvoidedUntilOneIsInIt) {
    setTile(16, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // Water under the goblin itself lifts the objection: a monster already swimming may go on
    // swimming, or it could not cross to the shore.
    setTile(15, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    // Dry ground again, so that the last check depends on the behaviour flag alone.
    setTile(15, 8, LAYER_LIQUID, TILE_NOTHING);
    withBehavior(BEHAVIOR_AT_HOME_IN_WATER);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
}

TEST_F(TerrainJudgementTest, ChasmsAreAvoidedByAllButFliers) {
    setTile(16, 8, LAYER_LIQUID, TILE_CHASM);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_TRUE(monsterAvoids(&player, 16, 8));
    // The status alone is enough; the goblin does not have BEHAVIOR_FLIES.
    goblin->status[STATUS_LEVITATING] = 1000;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
}

// Tile rows without a name of their own.
constexpr int32_t TILE_LICHEN = 121;       // poisons; flammable
constexpr int32_t TILE_SPIDERWEB = 140;    // entangles; flammable
constexpr int32_t TILE_SACRED_GLYPH = 149; // sacred
constexpr int32_t TILE_FLAMES = 160;       // fire

TEST_F(TerrainJudgementTest, OnlyAHealthyHunterWalksThroughLichen) {
    setTile(16, 8, LAYER_SURFACE, TILE_LICHEN);
    // 10 is the lowest health at which a hunter still walks through lichen; at 9 it refuses.
    goblin->health = 10;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    goblin->health = 9;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // Health goes back to 10, so the refusal that follows comes from wandering and not from
    // weakness.
    goblin->health = 10;
    goblin->state = STATE_WANDERING;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_TRUE(monsterAvoids(&player, 16, 8));
    goblin->state = STATE_HUNTING;
    goblin->status[STATUS_LEVITATING] = 5;
    // With 1 point of health a hunter on foot would refuse the lichen, so only the levitation can
    // explain the answer.
    goblin->health = 1;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "flying over it";
}

TEST_F(TerrainJudgementTest, SacredGlyphsKeepMonstersOutButNotThePlayer) {
    setTile(16, 8, LAYER_SURFACE, TILE_SACRED_GLYPH);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_FALSE(monsterAvoids(&player, 16, 8));
    // Taking the player's side does not bring the player's exemption with it: the glyph is judged
    // by who is a monster.
    goblin->state = STATE_ALLY;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "allies too";
}

TEST_F(TerrainJudgementTest, FireIsAvoidedUnlessImmuneOrAlreadyBurning) {
    setTile(16, 8, LAYER_SURFACE, TILE_FLAMES);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_TRUE(monsterAvoids(&player, 16, 8));
    setTile(15, 8, LAYER_SURFACE, TILE_FLAMES);
    // The exemption comes from the terrain under the goblin. STATUS_BURNING is not set here, and
    // the next line takes the fire away before immunity is tried.
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "it stands in fire already";
    setTile(15, 8, LAYER_SURFACE, TILE_NOTHING);
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 1000;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
}

TEST_F(TerrainJudgementTest, AnUnceasingBurnerKeepsOffWhatBurnsWhileItWanders) {
    setTile(16, 8, LAYER_SURFACE, TILE_SPIDERWEB);
    // The flags are replaced as a whole, leaving a plain monster that sets fire to things. Tile
    // and flags are the same for both checks; only the state turns the answer, as a hunter does
    // not mind setting the web alight.
    goblin->typeData.behaviorFlags = BEHAVIOR_BURNS_UNCEASINGLY;
    goblin->state = STATE_WANDERING;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    goblin->state = STATE_HUNTING;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
}

TEST_F(TerrainJudgementTest, AWebWalkerCrossesWebbedWaterButStillFearsPoison) {
    setTile(16, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    setTile(16, 8, LAYER_SURFACE, TILE_SPIDERWEB);
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "deep water for anyone else";
    // The goblin gets no flag for being at home in water. Being free to move in webs is what
    // carries it over this cell, because a web lies above the water.
    withBehavior(BEHAVIOR_CANNOT_BE_ENTANGLED);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8));
    // The exemption for webs covers the water only. Gas in another layer of the same cell is still
    // judged on its own.
    setTile(16, 8, LAYER_GAS, 168); // caustic gas harms even a web-walker
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
}

constexpr int32_t TILE_METHANE = 173; // explosive gas: burns into fire, explodes into more

TEST_F(TerrainJudgementTest, ABurningMonsterKeepsOffWhatWouldExplode) {
    setTile(16, 8, LAYER_GAS, TILE_METHANE);
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "harmless until it burns";
    goblin->status[STATUS_BURNING] = 3;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    // Masked before the comparison because the burned cell may carry other flags too. The check
    // looks at what the gas turns into, which is what a burning monster would set off by stepping
    // in.
    EXPECT_EQ(burnedTerrainFlagsAtLoc(16, 8) & TERRAIN_EXPLOSIVE, (uint32_t)TERRAIN_EXPLOSIVE);
}

TEST_F(TerrainJudgementTest, SuccessorTerrain) {
    // Each row names a tile, a kind of change and the flags expected of the tile it changes into.
    // Two rows expect 0: floor has nothing to discover, and kind 7 finds no successor even for the
    // secret door, which has one to discover.
    const struct {
        int32_t tile;
        int16_t kind;
        uint32_t flags;
    } cases[] = {
        {TILE_SECRET_DOOR, SUCCESSOR_DISCOVER, tileCatalog[TILE_DOOR].terrainFlags},
        {TILE_METHANE, SUCCESSOR_PROMOTE, tileCatalog[164].terrainFlags},
        {TILE_METHANE, SUCCESSOR_BURN, tileCatalog[163].terrainFlags},
        {TILE_FLOOR, SUCCESSOR_DISCOVER, 0},
        {TILE_SECRET_DOOR, 7, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(successorTerrainFlags(c.tile, c.kind), c.flags) << c.tile << " " << c.kind;
    }
    drawMap(16, 8, {"S"});
    EXPECT_EQ(discoveredTerrainFlagsAtLoc(16, 8), tileCatalog[TILE_DOOR].terrainFlags);
    // Plain floor next to the door: where no layer has something to discover, the flags for the
    // cell are 0.
    EXPECT_EQ(discoveredTerrainFlagsAtLoc(17, 8), 0u);
}

TEST_F(TerrainJudgementTest, SpidersShootWebs) {
    EXPECT_TRUE(monsterCanShootWebs(creatures.addMonster(20, 8, MONSTER_SPIDER)));
    EXPECT_FALSE(monsterCanShootWebs(goblin));
    EXPECT_FALSE(monsterCanShootWebs(creatures.addMonster(21, 8, MONSTER_GOBLIN_CONJURER)));
}

// A corridor leads east out of the room (10..15, 5..12) at row 8; the room cell at its mouth,
// (15, 8), has two open arcs like the corridor itself.
TEST_F(TerrainJudgementTest, PackHuntersKeepOutOfCorridors) {
    // The room from SetUp is replaced by a narrower one, so the goblin has to be given a new place
    // at (13, 8), away from the mouth.
    clearMapToGranite();
    for (int y = 5; y <= 12; y++) {
        drawMap(10, y, {"......"});
    }
    drawMap(16, 8, {"......"});
    goblin->location = {13, 8};
    goblin->typeData.abilityFlags |= ABILITY_AVOIDS_CORRIDORS;
    // The ability alone is not enough for what is tested here: the goblin is also made the leader
    // of a pack.
    goblin->bookkeepingFlags |= MARK_LEADER;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8));
    EXPECT_TRUE(monsterAvoids(goblin, 15, 8));
    EXPECT_FALSE(monsterAvoids(goblin, 12, 8)) << "the open room is fine";
    goblin->status[STATUS_PROVOKED] = 4;
    // Being provoked lifts the rule only together with lost health. At half its health the goblin
    // follows into the corridor; with health restored and the status still set, it refuses again.
    goblin->health = goblin->typeData.maxHealth / 2;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "provoked and hurt, it follows";
    goblin->health = goblin->typeData.maxHealth;
    EXPECT_TRUE(monsterAvoids(goblin, 16, 8)) << "provoked but healthy";
    goblin->state = STATE_WANDERING;
    EXPECT_FALSE(monsterAvoids(goblin, 16, 8)) << "only while hunting";
    goblin->state = STATE_HUNTING;
    // Once inside, the rule no longer applies. Otherwise a pack hunter standing in a corridor
    // would avoid the cells on both sides of it and be stuck.
    goblin->location = {16, 8};
    EXPECT_FALSE(monsterAvoids(goblin, 17, 8)) << "already in the corridor";
}

TEST_F(TerrainJudgementTest, SubmergingNeedsTheRightLiquid) {
    withBehavior(BEHAVIOR_SUBMERGES);
    // The function judges the cell the monster stands on, (15, 8), which is still dry floor.
    EXPECT_FALSE(monsterCanSubmergeNow(goblin));
    setTile(15, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    EXPECT_TRUE(monsterCanSubmergeNow(goblin));
    goblin->bookkeepingFlags |= MARK_SEIZED;
    EXPECT_FALSE(monsterCanSubmergeNow(goblin));
    // Released before the lava is tried, since being seized would refuse submerging by itself and
    // hide the reason being tested.
    goblin->bookkeepingFlags &= ~MARK_SEIZED;
    setTile(15, 8, LAYER_LIQUID, TILE_LAVA);
    EXPECT_FALSE(monsterCanSubmergeNow(goblin)) << "not into lava";
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 1000;
    EXPECT_TRUE(monsterCanSubmergeNow(goblin));
}

TEST_F(TerrainJudgementTest, AlternativeHomeIsTheNearestFreeCell) {
    int16_t x, y;
    findAlternativeHomeFor(goblin, &x, &y, false);
    // Four cells lie one step away: (14, 8), (15, 7), (15, 9) and (16, 8). Distance is counted as
    // the sum of both axes, and among equals the lowest x wins, then the lowest y.
    EXPECT_EQ(x, 14) << "distance 1, first in column order";
    EXPECT_EQ(y, 8);
    EXPECT_EQ(randomNumbersGenerated, 0u);

    // With the first choice occupied, the next in that order is (15, 7).
    creatures.addMonster(14, 8);
    findAlternativeHomeFor(goblin, &x, &y, false);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 7);
}

TEST_F(TerrainJudgementTest, AlternativeHomeDrawsItsOrdersAndKeepsTheNearest) {
    seedRandomGenerator(77);
    randomNumbersGenerated = 0;
    int16_t x, y;
    findAlternativeHomeFor(goblin, &x, &y, true);
    // The shuffled orders only decide between cells equally near. The result must still be one
    // step from (15, 8), whichever of the four it is.
    EXPECT_EQ(std::abs(x - 15) + std::abs(y - 8), 1);
    // Columns and rows are each put in a random order, and shuffling a list of n entries takes n -
    // 1 draws. The count is fixed however early a good cell turns up, which keeps later draws of
    // the same seed in step.
    EXPECT_EQ(randomNumbersGenerated, (uint32_t)(MAP_WIDTH - 1 + MAP_HEIGHT - 1));
}

TEST_F(TerrainJudgementTest, NoAlternativeHomeWithinReach) {
    clearMapToGranite();
    drawMap(1, 1, {"."});
    goblin->location = {1, 1};
    drawMap(77, 27, {"."}); // 76 + 26 = 102 steps away
    player.location = NO_POSITION;
    int16_t x, y;
    findAlternativeHomeFor(goblin, &x, &y, false);
    // The pair (-1, -1) reports failure, and a caller has to check for it before using it as a map
    // index. The goblin's own cell is floor, yet it is not offered as an alternative.
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

} // namespace

namespace {

class DropItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        seedRandomGenerator(5);
        clearMapToGranite();
    }
    // Members are destroyed in reverse order of declaration, so the creatures go before the items.
    itemFixture items;
    creatureFixture creatures;
};

// A carried item goes to the nearest free cell the creature can walk to: the cell with an item,
// the stairs and the water across the room are passed over.
TEST_F(DropItemTest, TheItemGoesToTheNearestFreeCell) {
    drawMap(10, 10,
            {"WWWWWW", //
             "W.>..W", //
             "W....W", //
             "WWWWWW"});
    items.floor(GEM, 0, 12, 11);
    creature *goblin = creatures.addMonster(11, 11);
    // Without this flag the goblin's own cell would be the nearest free one. With it and the gem
    // at (12, 11), the free neighbours are (11, 12) and (12, 12).
    pmap[11][11].cellFlags |= CELL_HAS_ITEM; // the goblin stands on an item too
    item *carried = itemFixture::make(POTION, 0);
    goblin->carriedItem = carried;

    makeMonsterDropItem(goblin);

    EXPECT_EQ(goblin->carriedItem, nullptr);
    // The item records where it landed, and the cell flag checked below has to agree with it: both
    // must be updated together.
    const position at = carried->location;
    EXPECT_EQ(std::max(abs(at.x - 11), abs(at.y - 11)), 1) << "a neighbouring cell";
    EXPECT_FALSE(at.x == 12 && at.y == 11) << "not onto the other item";
    EXPECT_FALSE(at.x == 12 && at.y == 10) << "not onto the stairs";
    EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_HAS_ITEM);
    // The drop hands the item from the creature to the floor list, where it becomes the first
    // entry after the head.
    EXPECT_EQ(floorItems->next, carried);
}

// With nowhere to put it, the creature keeps its item.
TEST_F(DropItemTest, NoFreeCellKeepsTheItem) {
    drawMap(10, 10,
            {"WWW", //
             "W.W", //
             "WWW"});
    creature *goblin = creatures.addMonster(11, 11);
    // The single floor cell already counts as holding an item, so even the spot underfoot is
    // refused.
    pmap[11][11].cellFlags |= CELL_HAS_ITEM;
    item *carried = itemFixture::make(POTION, 0);
    goblin->carriedItem = carried;

    makeMonsterDropItem(goblin);

    EXPECT_EQ(goblin->carriedItem, carried);
    // The item is detached before it is deleted, so the goblin does not point to freed memory when
    // the fixtures are torn down.
    goblin->carriedItem = nullptr;
    deleteItem(carried);
}

} // namespace

namespace {

// avoidanceScreenFor tells the cells where monsterAvoids may answer true: on random maps (any
// tile in any layer, remembered and seen cells, pressed plates, stairs), for the player and for
// monsters of random kinds, behaviours, states and statuses standing about, monsterAvoids is
// true at no cell that the screen passes over; and for a monster, where the screen passes over
// the ground alone, what the occupant makes of the cell is monsterAvoids' whole answer.
TEST(AvoidanceScreenTest, MonsterAvoidsIsFalseWhereverTheScreenPassesOver) {
    // A generator of the test's own with a fixed seed: a failure can be repeated, and the draws do
    // not depend on the game's random streams.
    std::mt19937 random(4021);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Draws from 1 to 100, so chance(15) is true for 15 of the 100 values.
    const auto chance = [&pick](int percent) { return pick(1, 100) <= percent; };
    const uint32_t behaviors[] = {BEHAVIOR_LIQUID_ONLY,       BEHAVIOR_FLIES,
                                  BEHAVIOR_IMMUNE_TO_FIRE,    BEHAVIOR_INVULNERABLE,
                                  BEHAVIOR_INANIMATE,         BEHAVIOR_CANNOT_BE_ENTANGLED,
                                  BEHAVIOR_AT_HOME_IN_WATER,  BEHAVIOR_BURNS_UNCEASINGLY,
                                  BEHAVIOR_HITTABLE_IN_WALLS, BEHAVIOR_SUBMERGES};
    const creatureStates states[] = {STATE_SLEEPING, STATE_HUNTING, STATE_WANDERING, STATE_FLEEING,
                                     STATE_ALLY};
    int passedOver = 0;
    int occupiedPassedOver = 0;
    for (int round = 0; round < 12; round++) {
        clearMapToGranite();
        tavrin = gameState{};
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                mapCell &cell = pmap[x][y];
                // Sets the ground first. The loop that follows may replace any layer, this one
                // included, with an arbitrary tile in 12 of 100 cases, which gives mixtures a
                // built level would hardly contain.
                cell.terrainLayers[LAYER_DUNGEON] = chance(70) ? TILE_FLOOR : TILE_GRANITE;
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (chance(12)) {
                        cell.terrainLayers[layer] = pick(1, NUMBER_TILETYPES - 1);
                    }
                }
                // This assignment replaces the whole flag word, so it has to come before the
                // creatures are placed: their CELL_HAS_PLAYER and CELL_HAS_MONSTER flags are read
                // further down and would be lost.
                cell.cellFlags = (chance(60) ? (uint32_t)CELL_DISCOVERED : 0u) |
                                 (chance(10) ? (uint32_t)CELL_MAGIC_MAPPED : 0u) |
                                 (chance(40) ? (uint32_t)CELL_VISIBLE : 0u) |
                                 (chance(5) ? (uint32_t)CELL_PLATE_DEPRESSED : 0u);
                // The remembered flags are drawn without regard to the real tiles, so memory and
                // truth often differ. This matters for the player, who is judged by knowledge.
                cell.memoryTerrainFlags =
                    chance(50) ? 0 : tileCatalog[pick(1, NUMBER_TILETYPES - 1)].terrainFlags;
                cell.memoryCellFlags = chance(10) ? (uint32_t)CELL_HAS_MONSTER : 0u;
            }
        }
        tavrin.upStairsLocation = {(int16_t)pick(1, MAP_WIDTH - 2),
                                   (int16_t)pick(1, MAP_HEIGHT - 2)};
        tavrin.downStairsLocation = {(int16_t)pick(1, MAP_WIDTH - 2),
                                     (int16_t)pick(1, MAP_HEIGHT - 2)};
        // Lives for one round. The pointers collected in movers are good only until the round
        // ends, which is why that list is rebuilt each time.
        creatureFixture creatures;
        creatures.placePlayer((int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2));
        player.status[STATUS_LEVITATING] = chance(20) ? (int16_t)pick(1, 20) : 0;
        player.status[STATUS_IMMUNE_TO_FIRE] = chance(20) ? (int16_t)pick(1, 20) : 0;
        std::vector<creature *> movers = {&player};
        for (int n = 0; n < 30; n++) {
            const int16_t x = (int16_t)pick(1, MAP_WIDTH - 2);
            const int16_t y = (int16_t)pick(1, MAP_HEIGHT - 2);
            // Keeps to one creature per cell. A round may therefore have fewer than 30 monsters.
            if (pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
                continue;
            }
            creature *monst = creatures.addMonster(x, y, pick(1, NUMBER_MONSTER_KINDS - 1));
            for (const uint32_t behavior : behaviors) {
                if (chance(15)) {
                    // Toggled, not set: a kind that has the behaviour by nature loses it and
                    // others gain it, so both cases occur.
                    monst->typeData.behaviorFlags ^= behavior;
                }
            }
            // The ability and the leader mark come together because the corridor rule needs both.
            if (chance(30)) {
                monst->typeData.abilityFlags ^= ABILITY_AVOIDS_CORRIDORS;
                monst->bookkeepingFlags |= MARK_LEADER;
            }
            monst->state = states[pick(0, 4)];
            monst->status[STATUS_BURNING] = chance(15) ? 3 : 0;
            monst->status[STATUS_LEVITATING] = chance(15) ? 5 : 0;
            monst->status[STATUS_IMMUNE_TO_FIRE] = chance(15) ? 5 : 0;
            monst->status[STATUS_ENTRANCED] = chance(5) ? 5 : 0;
            // 5 is below the 10 that a hunter needs to walk through lichen, so the rule on health
            // is met as well.
            monst->health = chance(20) ? 5 : monst->health;
            movers.push_back(monst);
        }
        for (const creature *monst : movers) {
            // Built once for the creature and then asked about every cell. This is valid because
            // neither the creatures nor the map change during the scan.
            const avoidanceScreen screen = avoidanceScreenFor(monst);
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    uint32_t terrain = 0;
                    uint32_t cellFlags = 0;
                    // For the player the flags are limited to what the player knows, for monsters
                    // they are the real ones. The screen has to be given the same view that
                    // monsterAvoids takes, or the two would judge different cells.
                    getLocationFlags(x, y, &terrain, nullptr, &cellFlags, monst == &player);
                    // The promise goes one way only. A screen that says no must be right, while
                    // one that says maybe may still meet a false from monsterAvoids, which costs
                    // time but is no error.
                    if (!screen.mayAvoid(x, y, terrain, cellFlags)) {
                        passedOver++;
                        ASSERT_FALSE(monsterAvoids(monst, x, y))
                            << "round " << round << " at " << x << ", " << y
                            << (monst == &player ? " for the player" : " for a monster");
                    }
                    if (monst != &player) {
                        const bool avoided = monsterAvoids(monst, x, y);
                        // This second screen leaves the occupant out of account. When it clears
                        // the ground, the answer may still be true, as for an enemy that cannot be
                        // hurt standing on plain floor, so the check is for equality and not for
                        // false.
                        if (!screen.mayAvoidGround(x, y, terrain)) {
                            const creature *occupant = monsterAtLoc(x, y);
                            occupiedPassedOver += occupant != nullptr;
                            ASSERT_EQ(monsterAvoidsOccupantOf(monst, x, y, occupant, -1), avoided)
                                << "round " << round << " at " << x << ", " << y;
                            if (occupant) {
                                // Repeats the check with the attack decision worked out beforehand
                                // instead of -1. A caller that already knows the decision may pass
                                // it in and must get the same answer.
                                const int attack = monsterWillAttackTarget(monst, occupant);
                                ASSERT_EQ(monsterAvoidsOccupantOf(monst, x, y, occupant, attack),
                                          avoided)
                                    << "round " << round << " at " << x << ", " << y;
                            }
                        }
                    }
                }
            }
        }
    }
    // Guards against an empty success: a screen that always said maybe would never reach the
    // assertions above.
    EXPECT_GT(passedOver, 0) << "the screen passed over no cell: nothing was tried";
    EXPECT_GT(occupiedPassedOver, 0) << "no occupied cell had ground the screen passed over";
}

} // namespace
