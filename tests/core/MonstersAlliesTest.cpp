// Allies: who absorbs a corpse and what it learns, the reach of a corpse, the absorption's
// countdown and its end, flight at low health, the leash, images that never come back, blinks
// toward enemies, empowerment and resurrection.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/DrawTrace.h"
#include "support/MagicFixture.h"

namespace {

// The corpses here are of this kind because it brings nothing to learn of its own: with the flying
// bit taken away, its corpse is refused. What a test adds to it is therefore all that an ally can
// be offered.
constexpr int32_t PLAIN = MONSTER_KOBOLD;

class AllyTest : public ::testing::Test {
protected:
    // An ally with a power to spend.
    creature *addLearner(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN) {
        // An ally without an unspent power is refused as an absorber, so one power is what makes
        // this goblin eligible at all.
        creature *ally = game.addAlly(x, y, kind);
        ally->unspentPowers = 1;
        return ally;
    }

    // A creature of the plain kind with these behaviour bits that has just died at (x, y).
    creature *addDecedent(int16_t x, int16_t y, uint32_t behaviors) {
        // The dead creature keeps its location, which becomes the absorber's corpseLocation. Only
        // the cell's monster flag is cleared, so the map shows the cell as free while the creature
        // can still be passed to anyoneWantABite.
        creature *decedent = game.add(x, y, PLAIN);
        decedent->typeData.behaviorFlags |= behaviors;
        decedent->bookkeepingFlags |= MARK_DIED;
        pmap[x][y].cellFlags &= ~CELL_HAS_MONSTER;
        return decedent;
    }

    // Being a member, the level is built anew for every test and is ready before a derived SetUp
    // runs, which AbsorptionTest relies on when it adds its ally.
    magicFixture game;
};

// ---------------------------------------------------------------------------------------------
// Who absorbs a corpse, and what it learns

TEST_F(AllyTest, OneDrawChoosesBetweenTwoAbsorbersAndNoneIsMadeForOne) {
    creature *first = addLearner(12, 10);
    creature *second = addLearner(14, 10); // ahead of the first in the list
    creature *decedent = addDecedent(10, 10, BEHAVIOR_FLIES);
    for (uint64_t seed = 1; seed <= 8; seed++) {
        // An ally that has a corpse already cannot take another, and {0, 0} stands for having
        // none. Without this reset the absorber chosen for one seed would be out of the running
        // for the next.
        first->corpseLocation = second->corpseLocation = {0, 0};
        // The expected roll is worked out first and then compared with what the call does: a 1
        // picks the head of the list, which is the second ally, and a 2 picks the first ally.
        const int32_t r = firstRandRangeAfterSeeding(seed, 1, 2);
        bool chose = false;
        EXPECT_EQ(drawsOf([&] { chose = anyoneWantABite(decedent); }), 1u);
        EXPECT_TRUE(chose);
        creature *absorber = r == 1 ? second : first;
        creature *other = r == 1 ? first : second;
        EXPECT_EQ(absorber->corpseLocation, (position{10, 10})) << "seed " << seed;
        EXPECT_EQ(other->corpseLocation, (position{0, 0})) << "seed " << seed;
        EXPECT_STREQ(absorber->corpseName, "kobold");
        EXPECT_EQ(absorber->learningCountdown, ABSORPTION_TURNS);
        EXPECT_EQ(absorber->learningTrait, (uint32_t)BEHAVIOR_FLIES);
        EXPECT_TRUE(absorber->learningBehaviorTrait);
    }
    // With its power gone the second ally is no candidate. One absorber and one trait leave
    // nothing to choose between, so the corpse is claimed without touching the random generator.
    first->corpseLocation = second->corpseLocation = {0, 0};
    second->unspentPowers = 0;
    EXPECT_EQ(drawsOf([&] { EXPECT_TRUE(anyoneWantABite(decedent)); }), 0u);
    EXPECT_EQ(first->corpseLocation, (position{10, 10}));
}

// Flying (0x400) and fire immunity (0x1000) are two behaviour bits: one draw, the lower first.
TEST_F(AllyTest, AFlyingFireImmuneCorpseOffersTwoTraitsForOneDraw) {
    // There is a single absorber, so the one draw counted below can only be the choice of the
    // trait. A roll of 1 gives flying, a 2 gives fire immunity.
    creature *ally = addLearner(12, 10);
    creature *decedent = addDecedent(10, 10, BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE);
    for (uint64_t seed = 1; seed <= 8; seed++) {
        ally->corpseLocation = {0, 0};
        const int32_t r = firstRandRangeAfterSeeding(seed, 1, 2);
        EXPECT_EQ(drawsOf([&] { anyoneWantABite(decedent); }), 1u);
        EXPECT_EQ(ally->learningTrait,
                  (uint32_t)(r == 1 ? BEHAVIOR_FLIES : BEHAVIOR_IMMUNE_TO_FIRE));
        EXPECT_TRUE(ally->learningBehaviorTrait);
    }
    // A trait the ally has is not offered; ability bits come before behaviour bits.
    ally->corpseLocation = {0, 0};
    // Flying drops out because the ally now has it, and weakening hits come in as an ability bit.
    // Two candidates remain, so a roll of 1 must give the ability, with fire immunity second.
    ally->typeData.behaviorFlags |= BEHAVIOR_FLIES;
    decedent->typeData.abilityFlags |= ABILITY_HIT_WEAKENS;
    const uint64_t seed = seedWhere([] { return rand_range(1, 2) == 1; });
    seedRandomGenerator(seed);
    anyoneWantABite(decedent);
    EXPECT_EQ(ally->learningTrait, (uint32_t)ABILITY_HIT_WEAKENS);
    // learningTrait holds a bare bit from either set of flags, so this boolean is what tells an
    // ability bit from a behaviour bit. It must be false here, though the earlier rounds left it
    // true.
    EXPECT_FALSE(ally->learningBehaviorTrait);
}

// Without a trait to learn, a bolt the ally does not know; one allies cannot learn is never
// offered.
TEST_F(AllyTest, ABoltIsLearnedWhenNoTraitIs) {
    // Of the corpse's three bolts, the ally knows slowness and plenty is not for allies. Negation
    // is the only one left, so it is taken without a draw, and learningTrait stays 0 to show that
    // a bolt is being learned.
    creature *ally = addLearner(12, 10);
    setBolts(ally, {BOLT_ROW_SLOW});
    creature *decedent = addDecedent(10, 10, 0);
    setBolts(decedent, {BOLT_ROW_SLOW, BOLT_ROW_PLENTY, BOLT_ROW_NEGATION});
    EXPECT_EQ(drawsOf([&] { EXPECT_TRUE(anyoneWantABite(decedent)); }), 0u);
    EXPECT_EQ(ally->learningBolt, BOLT_ROW_NEGATION);
    EXPECT_EQ(ally->learningTrait, 0u);

    // Both the claim and the bolt of the first round are cleared, so that the refusal comes from
    // the corpse's bolts and not from the ally being busy.
    ally->corpseLocation = {0, 0};
    ally->learningBolt = 0;
    setBolts(decedent, {BOLT_ROW_SLOW, BOLT_ROW_PLENTY});
    EXPECT_FALSE(anyoneWantABite(decedent));
    EXPECT_EQ(ally->corpseLocation, (position{0, 0}));
}

// Every case starts from a flying corpse two cells from a willing ally, a pair that would
// otherwise match. The arrange step then spoils one thing about the corpse or its cell, so a
// refusal can be put down to that alone.
TEST_F(AllyTest, CorpsesThatOfferNothing) {
    const struct {
        const char *name;
        std::function<void(creature *)> arrange;
    } cases[] = {
        {"nothing learnable", [](creature *d) { d->typeData.behaviorFlags &= ~BEHAVIOR_FLIES; }},
        {"in a wall", [](creature *) { setTile(10, 10, LAYER_DUNGEON, TILE_GRANITE); }},
        {"a spectral image", [](creature *d) { d->typeData.id = MONSTER_SPECTRAL_IMAGE; }},
        {"inanimate", [](creature *d) { d->typeData.behaviorFlags |= BEHAVIOR_INANIMATE; }},
        {"immobile", [](creature *d) { d->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE; }},
    };
    for (const auto &c : cases) {
        // A new level for each case keeps the granite of one from reaching the next.
        magicFixture level;
        creature *ally = level.addAlly(12, 10, MONSTER_GOBLIN);
        ally->unspentPowers = 1;
        creature *decedent = level.add(10, 10, PLAIN);
        decedent->typeData.behaviorFlags |= BEHAVIOR_FLIES;
        decedent->bookkeepingFlags |= MARK_DIED;
        // This has to come after the setup above, since the first case takes away the flying bit
        // that was just given.
        c.arrange(decedent);
        // A refused corpse must also leave the random sequence alone, because an extra draw would
        // change all the rolls that follow it.
        EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(anyoneWantABite(decedent)) << c.name; }), 0u)
            << c.name;
        EXPECT_EQ(ally->corpseLocation, (position{0, 0})) << c.name;
    }
}

// These cases ask canAbsorb about one ally directly, so no choice between allies is involved. The
// corpse offers flying only, which is why an ally that flies already has nothing to gain. The
// reach is inclusive: from x = 20 to x = 10 is ten steps and allowed, from x = 21 it is eleven and
// refused.
TEST_F(AllyTest, WhoCanAbsorbACorpse) {
    const struct {
        const char *name;
        int16_t allyX; // the corpse lies at (10, 10), the ally on the same row
        std::function<void(creature *ally, creature *decedent)> arrange;
        bool can;
    } cases[] = {
        {"ten steps away", 20, [](creature *, creature *) {}, true},
        {"eleven steps away", 21, [](creature *, creature *) {}, false},
        {"without a power to spend", 12, [](creature *a, creature *) { a->unspentPowers = 0; },
         false},
        {"with a corpse already", 12,
         [](creature *a, creature *) {
             a->corpseLocation = {5, 5};
         },
         false},
        {"not an ally", 12, [](creature *a, creature *) { a->state = STATE_HUNTING; }, false},
        {"inanimate", 12,
         [](creature *a, creature *) { a->typeData.behaviorFlags |= BEHAVIOR_INANIMATE; }, false},
        {"of an immobile corpse", 12,
         [](creature *, creature *d) { d->typeData.behaviorFlags |= BEHAVIOR_CANNOT_MOVE; }, false},
        {"that avoids the corpse's cell", 12,
         [](creature *, creature *) { setTile(10, 10, LAYER_LIQUID, TILE_LAVA); }, false},
        {"that flies already", 12,
         [](creature *a, creature *) { a->typeData.behaviorFlags |= BEHAVIOR_FLIES; }, false},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *ally = level.addAlly(c.allyX, 10, MONSTER_GOBLIN);
        ally->unspentPowers = 1;
        creature *decedent = level.add(10, 10, PLAIN);
        decedent->typeData.behaviorFlags |= BEHAVIOR_FLIES;
        c.arrange(ally, decedent);
        ownedGrid distances;
        // The map is measured outward from the corpse, so an ally's distance is read at its own
        // cell. It is made after the arrange step, which may have put lava on the corpse's cell.
        calculateDistances(distances, 10, 10, TERRAIN_PATH_BLOCKING, nullptr, true, true);
        bool ownBolts[NUMBER_BOLT_KINDS] = {};
        EXPECT_EQ(canAbsorb(ally, ownBolts, decedent, distances), c.can) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Absorbing

class AbsorptionTest : public AllyTest {
protected:
    // The ally stands on its corpse with two turns to go. No dead creature is added: absorption
    // works from the name, location and trait stored on the ally, so it does not need the corpse's
    // creature. The submerging bit is there to be lost when the ally learns to fly.
    void SetUp() override {
        ally = addLearner(12, 10);
        ally->corpseLocation = {12, 10};
        snprintf(ally->corpseName, sizeof(ally->corpseName), "%s", "vampire bat");
        ally->learningTrait = BEHAVIOR_FLIES;
        ally->learningBehaviorTrait = true;
        ally->bookkeepingFlags |= MARK_ABSORBING;
        ally->learningCountdown = 2;
        ally->typeData.behaviorFlags |= BEHAVIOR_SUBMERGES;
    }
    creature *ally = nullptr;
};

// The countdown is lowered first and the lesson learned when it reaches 0. From 2, the first call
// leaves 1 and only spends the turn, and the second leaves 0 and grants flying. The return value
// tells the caller whether the turn has been used up.
TEST_F(AbsorptionTest, EachTurnOnTheCorpseIsSpentAbsorbingAndTheLastLearns) {
    ally->ticksToNextTurn = 0;
    EXPECT_TRUE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->ticksToNextTurn, 100);
    EXPECT_EQ(ally->learningCountdown, 1);
    EXPECT_FALSE(ally->typeData.behaviorFlags & BEHAVIOR_FLIES);

    // Finishing does several things together: it sets the trait, starts levitation, spends the
    // power and clears the corpse, the trait being learned and the absorbing mark. If the mark or
    // the corpse were left, the ally would go on absorbing.
    EXPECT_TRUE(updateMonsterCorpseAbsorption(ally));
    EXPECT_TRUE(ally->typeData.behaviorFlags & BEHAVIOR_FLIES);
    EXPECT_FALSE(ally->typeData.behaviorFlags & BEHAVIOR_SUBMERGES) << "a flier does not dive";
    EXPECT_EQ(ally->status[STATUS_LEVITATING], 1000);
    EXPECT_EQ(ally->statusMax[STATUS_LEVITATING], 1000);
    EXPECT_EQ(ally->unspentPowers, 0);
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_ABSORBING);
    EXPECT_EQ(ally->corpseLocation, (position{0, 0}));
    EXPECT_EQ(ally->learningTrait, 0u);
    const std::vector<std::string> messages = allMessages();
    // This must be an assertion that stops the test, since the next line subtracts 2 from an
    // unsigned size, and a shorter list would make the index wrap round.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "your goblin finished chanting over the vampire bat.");
    EXPECT_EQ(messages.back(), "your goblin now flies!");

    // The countdown runs out on the next turn and leaves nothing behind.
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->learningCountdown, -1);
}

TEST_F(AbsorptionTest, ALearnedBoltIsAnnouncedWithItsAbilityText) {
    // The fixture prepares a trait, so it has to be cleared for the bolt to be the thing learned.
    // A countdown of 1 makes the very next call the last one.
    ally->learningTrait = 0;
    ally->learningBehaviorTrait = false;
    ally->learningBolt = BOLT_ROW_HASTE;
    ally->learningCountdown = 1;
    EXPECT_TRUE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->typeData.bolts[0], BOLT_ROW_HASTE);
    EXPECT_EQ(lastMessage(), "your goblin can haste its allies!");
}

// A creature's bolt list holds 20 rows. A bolt that does not fit is not learned: the corpse is
// used up and the absorbing mark cleared all the same, but the power stays unspent, and only the
// end of the absorption is announced.
TEST_F(AbsorptionTest, AFullBoltListRefusesTheLearnedBoltAndKeepsThePower) {
    // Every slot is filled, as a single free one would take the new bolt. Filling them with a
    // different bolt lets the loop below show that no slot was overwritten either.
    for (int i = 0; i < MONSTER_BOLT_SLOTS; i++) {
        ally->typeData.bolts[i] = BOLT_ROW_SLOW;
    }
    ally->learningTrait = 0;
    ally->learningBehaviorTrait = false;
    ally->learningBolt = BOLT_ROW_HASTE;
    ally->learningCountdown = 1;
    EXPECT_TRUE(updateMonsterCorpseAbsorption(ally));
    for (int i = 0; i < MONSTER_BOLT_SLOTS; i++) {
        EXPECT_EQ(ally->typeData.bolts[i], BOLT_ROW_SLOW);
    }
    EXPECT_EQ(ally->unspentPowers, 1);
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_ABSORBING);
    EXPECT_EQ(ally->corpseLocation, (position{0, 0}));
    EXPECT_EQ(ally->learningBolt, 0);
    EXPECT_EQ(lastMessage(), "your goblin finished chanting over the vampire bat.");
}

// The countdown is lowered before it is judged. From 17 it falls to 16 and the corpse is kept;
// from 16 it falls to 15 and the corpse and its trait are forgotten. The absorbing mark is lost in
// both cases, because the ally is no longer on the corpse.
TEST_F(AbsorptionTest, AnAbsorberPushedOffItsCorpseMayComeBackWhileTimeIsLeft) {
    setMonsterLocation(ally, 13, 10);
    ally->learningCountdown = 17;
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_ABSORBING);
    EXPECT_EQ(ally->corpseLocation, (position{12, 10})) << "16 turns left";

    // The first call cleared the mark, and it is the mark that brings in the 16-turn limit.
    // Without it the ally would count as still on its way and keep its corpse.
    ally->bookkeepingFlags |= MARK_ABSORBING;
    ally->learningCountdown = 16;
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_ABSORBING);
    EXPECT_EQ(ally->corpseLocation, (position{0, 0})) << "15 turns left";
    EXPECT_EQ(ally->learningTrait, 0u);
}

// Without the absorbing mark the 16-turn limit does not apply, and the corpse is kept until the
// countdown reaches 0. From 3 the calls leave 2, 1 and 0, and the third gives the corpse up.
TEST_F(AbsorptionTest, AnAllyOnItsWayHasTwentyTurnsToGetThere) {
    setMonsterLocation(ally, 13, 10);
    ally->bookkeepingFlags &= ~MARK_ABSORBING;
    ally->learningCountdown = 3;
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->corpseLocation, (position{12, 10})) << "on its way it keeps the corpse";
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->corpseLocation, (position{12, 10}));
    EXPECT_FALSE(updateMonsterCorpseAbsorption(ally));
    EXPECT_EQ(ally->corpseLocation, (position{0, 0})) << "out of time";
}

// It walks to its corpse, and on arrival begins; a poisoned ally does not go.
TEST_F(AbsorptionTest, AnAllyWalksToItsCorpseAndBeginsToAbsorbIt) {
    ally->bookkeepingFlags &= ~MARK_ABSORBING;
    // The corpse lies to the west and the player to the east, so the direction of one step shows
    // which of them the ally went for.
    ally->corpseLocation = {10, 10};
    ally->learningCountdown = 12;
    ally->status[STATUS_POISONED] = 3;
    moveAlly(ally);
    EXPECT_GT(ally->location.x, 12) << "poisoned, it heads for the player instead";

    setMonsterLocation(ally, 12, 10);
    ally->status[STATUS_POISONED] = 0;
    moveAlly(ally);
    EXPECT_EQ(ally->location, (position{11, 10}));
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_ABSORBING);
    // Arriving is what starts the absorption: this step sets the mark and puts the countdown, 12
    // until now, back to the full ABSORPTION_TURNS. The time allowed for the walk is thus separate
    // from the time on the corpse.
    moveAlly(ally);
    EXPECT_EQ(ally->location, (position{10, 10}));
    EXPECT_TRUE(ally->bookkeepingFlags & MARK_ABSORBING);
    EXPECT_EQ(ally->learningCountdown, ABSORPTION_TURNS);
    EXPECT_EQ(lastMessage(), "your goblin begins chanting over the fallen vampire bat.");

    ally->ticksToNextTurn = 0;
    // A whole turn goes through the absorption before any movement. The ally stays on its cell and
    // pays 100 ticks.
    takeTurn(ally);
    EXPECT_EQ(ally->ticksToNextTurn, 100) << "the turn goes on the corpse";
    EXPECT_EQ(ally->location, (position{10, 10}));
}

// ---------------------------------------------------------------------------------------------
// Flight, leash and following

// A quarter of its health, an enemy beside it: the low-health rule compares twice its 25% with
// the player's health.
TEST_F(AllyTest, AnAllyLowOnHealthFleesWhenThePlayerIsFarHealthier) {
    // At 25% health, doubled to 50, the ally flees from a player at 60% but not from one at 40%.
    // The third case flees at 40% because its kind does so when hurt, whatever the player's
    // health. The cases after it keep the player at 60% and take away one other condition each.
    const struct {
        const char *name;
        int playerPercent;
        std::function<void(creature *ally, creature *enemy)> arrange;
        bool flees;
    } cases[] = {
        {"the player at 60%", 60, [](creature *, creature *) {}, true},
        {"the player at 40%", 40, [](creature *, creature *) {}, false},
        {"the player at 40%, a kind that flees when hurt", 40,
         [](creature *a, creature *) { a->typeData.behaviorFlags |= BEHAVIOR_FLEES_AT_LOW_HEALTH; },
         true},
        {"the enemy ten cells off", 60,
         [](creature *, creature *e) { setMonsterLocation(e, 20, 10); }, false},
        {"a kind that does not regenerate", 60,
         [](creature *a, creature *) { a->typeData.regenTurns = 0; }, false},
        {"carrying a creature", 60, [](creature *a, creature *) { a->carriedCreature = a; }, false},
        {"with a lifespan", 60, [](creature *a, creature *) { a->status[STATUS_LIFESPAN] = 5; },
         false},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *ally = level.addAlly(10, 10, MONSTER_GOBLIN);
        // With both maximums at 100, the health values can be read directly as percentages.
        ally->typeData.maxHealth = 100;
        ally->health = 25;
        creature *enemy = level.add(11, 10, MONSTER_GOBLIN);
        player.typeData.maxHealth = 100;
        player.health = (int16_t)c.playerPercent;
        c.arrange(ally, enemy);
        EXPECT_EQ(allyFlees(ally, enemy), c.flees) << c.name;
        // A missing enemy is allowed and means no flight, even in the cases where the ally would
        // otherwise flee.
        EXPECT_FALSE(allyFlees(ally, nullptr));
        // One case makes the ally carry itself, where any non-null pointer would do. The link is
        // broken before the level goes out of scope, so that its cleanup does not meet a creature
        // that contains itself.
        ally->carriedCreature = nullptr;
    }
}

TEST_F(AllyTest, AFleeingAllyRunsDownTheAllySafetyMap) {
    creature *ally = game.addAlly(10, 10, MONSTER_GOBLIN);
    ally->typeData.maxHealth = 100;
    ally->health = 25;
    ally->typeData.behaviorFlags |= BEHAVIOR_FLEES_AT_LOW_HEALTH;
    game.add(9, 10, MONSTER_GOBLIN);
    // Marking the map as current keeps the game from recomputing it over the values written below.
    // Those fall from west to east, so from x = 10 the lowest neighbours are at x = 11, away from
    // the enemy at x = 9. The three cells there tie, hence only x is checked.
    tavrin.allySafetyMapUpdatedThisTurn = true;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            allySafetyMap[x][y] = (int16_t)(50 - x);
        }
    }
    moveAlly(ally);
    EXPECT_EQ(ally->location.x, 11);
}

// The player stands at (30, 15); the enemy is three cells from the ally.
TEST_F(AllyTest, AlliesChaseEnemiesFartherFromAPlayerWhoRests) {
    // The enemy is to the west and the player to the east, so a step west means a fight and a step
    // east a return to the player. Normally the ally fights up to three cells from the player and
    // turns back at four. While the player rests or searches, nine cells are still allowed and ten
    // are not.
    const struct {
        const char *name;
        int16_t allyX; // on row 15
        bool rested, searched;
        bool fights;
    } cases[] = {
        {"five cells from the player", 25, false, false, false},
        {"three cells from the player", 27, false, false, true},
        {"four cells from the player", 26, false, false, false},
        {"five cells from a resting player", 25, true, false, true},
        {"five cells from a searching player", 25, false, true, true},
        {"nine cells from a resting player", 21, true, false, true},
        {"ten cells from a resting player", 20, true, false, false},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *ally = level.addAlly(c.allyX, 15, MONSTER_GOBLIN);
        level.add((int16_t)(c.allyX - 3), 15, MONSTER_GOBLIN);
        tavrin.restedThisTurn = c.rested;
        tavrin.searchedThisTurn = c.searched;
        moveAlly(ally);
        EXPECT_EQ(ally->location.x, c.fights ? c.allyX - 1 : c.allyX + 1) << c.name;
    }
    tavrin.restedThisTurn = tavrin.searchedThisTurn = false;
}

// A faster hunter beside the ally is fought however far the player is.
TEST_F(AllyTest, AFasterHunterBesideTheAllyIsFoughtAnywhere) {
    // At x = 10 the ally is twenty cells from the player, beyond even the longer leash. Staying
    // put means it attacked its neighbour, and x = 11 means it left for the player. The enemy must
    // be both hunting and faster: 50 ticks a move passes, 100 does not.
    const struct {
        const char *name;
        int32_t enemyState;
        int16_t enemyMoveTicks;
        bool fights;
    } cases[] = {
        {"a faster hunter", STATE_HUNTING, 50, true},
        {"a hunter as fast", STATE_HUNTING, 100, false},
        {"a faster wanderer", STATE_WANDERING, 50, false},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *ally = level.addAlly(10, 15, MONSTER_GOBLIN);
        creature *enemy = level.add(9, 15, MONSTER_GOBLIN);
        enemy->state = c.enemyState;
        enemy->moveTicks = c.enemyMoveTicks;
        moveAlly(ally);
        EXPECT_EQ(ally->location.x, c.fights ? 10 : 11) << c.name;
    }
}

TEST_F(AllyTest, AnAllyWithoutALeaderFollowsThePlayer) {
    creature *ally = game.addAlly(20, 15, MONSTER_GOBLIN);
    // An ally can lose its leader and its follower mark. moveAlly restores both itself and still
    // makes its move in the same call.
    ally->leader = nullptr;
    ally->bookkeepingFlags &= ~MARK_FOLLOWER;
    moveAlly(ally);
    EXPECT_EQ(ally->leader, &player);
    EXPECT_TRUE(ally->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_EQ(ally->location.x, 21) << "toward the player";
}

// Near the player on a cell in view it mills about; far off it follows the scent.
TEST_F(AllyTest, AnAllyNearThePlayerMillsAbout) {
    creature *ally = game.addAlly(28, 15, MONSTER_GOBLIN);
    // Milling is recorded on its own first, then the ally is put back and moveAlly run from the
    // same seed. Equal draws and an equal final cell show that moveAlly did nothing but mill
    // about, with the same chance of 30.
    const drawTrace milling = traceDraws(3, [&] { monsterMillAbout(ally, 30); });
    const position milled = ally->location;
    setMonsterLocation(ally, 28, 15);
    EXPECT_EQ(traceDraws(3, [&] { moveAlly(ally); }), milling);
    EXPECT_EQ(ally->location, milled);
}

// Spectral images and blades fight what is near and otherwise mill about wherever they are.
TEST_F(AllyTest, SpectralImagesAndBladesNeverWalkBackToThePlayer) {
    for (int32_t kind : {MONSTER_SPECTRAL_IMAGE, MONSTER_SPECTRAL_BLADE}) {
        for (uint64_t seed = 1; seed <= 6; seed++) {
            magicFixture level;
            creature *image = level.addAlly(5, 5, kind);
            // An ordinary ally this far away would walk back to the player. The lost-scent mark is
            // set so that the test can see moveAlly clear it, even for a creature that does not
            // follow.
            image->bookkeepingFlags |= MARK_DOES_NOT_FOLLOW | MARK_LOST_SCENT;
            const drawTrace milling = traceDraws(seed, [&] { monsterMillAbout(image, 30); });
            const position milled = image->location;
            setMonsterLocation(image, 5, 5);
            EXPECT_EQ(traceDraws(seed, [&] { moveAlly(image); }), milling) << kind;
            EXPECT_EQ(image->location, milled) << kind;
            EXPECT_FALSE(image->bookkeepingFlags & MARK_LOST_SCENT);
        }
    }
}

TEST_F(AllyTest, AnImageFightsAnEnemyFarFromThePlayer) {
    creature *image = game.addAlly(5, 5, MONSTER_SPECTRAL_IMAGE);
    image->bookkeepingFlags |= MARK_DOES_NOT_FOLLOW;
    // The enemy is three cells to the south, so a single step toward it ends at (5, 6). The image
    // is far outside the leash that holds other allies.
    game.add(5, 8, MONSTER_GOBLIN);
    moveAlly(image);
    EXPECT_EQ(image->location, (position{5, 6}));
}

TEST_F(AllyTest, AnAllyStepsOutOfHarm) {
    creature *ally = game.addAlly(10, 10, MONSTER_GOBLIN);
    setTile(10, 10, LAYER_SURFACE, 121); // lichen: it poisons
    // The tile is given by number, so this confirms that it really poisons before the test relies
    // on it.
    ASSERT_TRUE(cellHasTerrainFlag(10, 10, TERRAIN_POISONS));
    // Clearing this flag has the map of harmful terrain made again with the lichen in it. A map
    // kept from before would not show the danger.
    tavrin.safeTerrainMapUpdatedThisTurn = false;
    moveAlly(ally);
    EXPECT_NE(ally->location, (position{10, 10}));
}

// ---------------------------------------------------------------------------------------------
// Casting and blinking

TEST_F(AllyTest, AnAllysSpellTakesItsTurn) {
    creature *mystic = game.addAlly(26, 15, MONSTER_GOBLIN_MYSTIC);
    // The odd value of 90 is there to be found again in ticksToNextTurn, which shows that a spell
    // is charged at the attack duration.
    mystic->attackTicks = 90;
    game.add(10, 5, MONSTER_GOBLIN); // an enemy in view, too far to chase
    // A roll below 30 is the one on which the ally uses its spell, so the seed is chosen to make
    // the first draw succeed.
    seedWhere([] { return rand_range(0, 99) < 30; });
    moveAlly(mystic);
    EXPECT_EQ(mystic->ticksToNextTurn, 90);
    // Combat text is held back until it is flushed, so lastMessage would not yet show the spell
    // without this call.
    postCombatText();
    EXPECT_EQ(lastMessage(), "your goblin mystic casts protection");
}

// The ally, always using its blink, eight cells from a resting player, would go for an invisible
// enemy twelve cells off by the room's far wall, and sees a goblin thirteen cells off. The search
// weighs the invisible one with a 33% draw; when it is missed there, it is the one goal of the
// blink, which is made with no further draw. When it is found, nothing is nearer than the enemy
// chosen, so there is no goal and the ally steps toward it.
TEST_F(AllyTest, AnAllyBlinksTowardANearerEnemyTheSearchMissed) {
    creature *ally = game.addAlly(22, 8, PLAIN);
    setBolts(ally, {BOLT_ROW_BLINKING});
    ally->typeData.behaviorFlags |= BEHAVIOR_ALWAYS_USES_ABILITY;
    ally->attackTicks = 80;
    game.add(35, 8, MONSTER_GOBLIN);
    creature *unseen = game.add(23, 20, MONSTER_GOBLIN);
    unseen->status[STATUS_INVISIBLE] = 1000;
    tavrin.restedThisTurn = true;

    // A roll of 33 or more makes the search miss the invisible goblin, so the farther, visible one
    // is chosen. The missed one, at twelve cells against thirteen, is then nearer than the chosen
    // enemy and can serve as the blink's goal.
    seedWhere([] { return rand_range(0, 99) >= 33; });
    EXPECT_EQ(drawsOf([&] { moveAlly(ally); }), 1u);
    EXPECT_EQ(ally->ticksToNextTurn, 80);
    EXPECT_LE(distanceBetween(ally->location.x, ally->location.y, 23, 20), 1)
        << "it lands beside the invisible enemy";
    EXPECT_EQ(allMessages().back(), "your kobold blinks");

    // The second half repeats the scene with the opposite roll, so the place, the ticks and the
    // messages are all put back. The empty archive is what lets the last check show that no blink
    // was announced.
    clearMessageArchive();
    setMonsterLocation(ally, 22, 8);
    ally->ticksToNextTurn = 0;
    seedWhere([] { return rand_range(0, 99) < 33; });
    EXPECT_EQ(drawsOf([&] { moveAlly(ally); }), 2u) << "the search, and the step off the diagonal";
    EXPECT_EQ(ally->location.y, 9) << "a step toward the invisible enemy";
    postCombatText();
    EXPECT_EQ(lastMessage(), "");
    tavrin.restedThisTurn = false;
}

// Without a nearer invisible enemy the goal set is empty: nothing to blink to.
TEST_F(AllyTest, WithNoNearerEnemyThereIsNothingToBlinkTo) {
    creature *ally = game.addAlly(22, 8, PLAIN);
    setBolts(ally, {BOLT_ROW_BLINKING});
    ally->typeData.behaviorFlags |= BEHAVIOR_ALWAYS_USES_ABILITY;
    game.add(35, 8, MONSTER_GOBLIN);
    tavrin.restedThisTurn = true;
    // No draw at all is expected: no enemy is invisible, and the always-use flag spares the 30%
    // roll. The visible goblin is the chosen enemy itself and so not nearer than it, which leaves
    // an ordinary step from x = 22 to 23.
    EXPECT_EQ(drawsOf([&] { moveAlly(ally); }), 0u);
    EXPECT_EQ(ally->location, (position{23, 8}));
    tavrin.restedThisTurn = false;
}

// Without the always-use flag the blink costs a 30% draw, and the invisible goal its own 33%.
TEST_F(AllyTest, ABlinkTowardEnemiesDrawsForTheBlinkAndForAnInvisibleGoal) {
    creature *ally = game.addAlly(22, 8, PLAIN);
    setBolts(ally, {BOLT_ROW_BLINKING});
    ally->attackTicks = 80;
    game.add(35, 8, MONSTER_GOBLIN);
    creature *unseen = game.add(23, 20, MONSTER_GOBLIN);
    unseen->status[STATUS_INVISIBLE] = 1000;
    tavrin.restedThisTurn = true;
    // The three rolls stand in the order in which the move makes them: the search misses, the
    // blink is used, and the invisible goblin is accepted as a goal. Because && works from left to
    // right, the predicate draws in that same order.
    seedWhere(
        [] { return rand_range(0, 99) >= 33 && rand_range(0, 99) < 30 && rand_range(0, 99) < 33; });
    EXPECT_EQ(drawsOf([&] { moveAlly(ally); }), 3u);
    EXPECT_EQ(ally->ticksToNextTurn, 80);
    tavrin.restedThisTurn = false;
}

// ---------------------------------------------------------------------------------------------
// Empowerment and resurrection

TEST_F(AllyTest, EmpowermentRaisesTheNumbersAndHeals) {
    creature *ally = game.addAlly(12, 10, MONSTER_GOBLIN);
    // The two ends of the range show both sides of the rounding. A tenth of 2 is 0, so the minimum
    // of one applies and gives 3; a tenth of 25 is 2 in whole numbers, which gives 27.
    ally->typeData.damage = {2, 25, 1};
    ally->health = 1;
    // This is a copy and not a reference, since empowerMonster changes the ally's own numbers in
    // place.
    const monsterKind before = ally->typeData;
    empowerMonster(ally);
    EXPECT_EQ(ally->typeData.maxHealth, before.maxHealth + 12);
    EXPECT_EQ(ally->typeData.defense, before.defense + 10);
    EXPECT_EQ(ally->typeData.accuracy, before.accuracy + 10);
    EXPECT_EQ(ally->typeData.damage.low, 3) << "at least one more";
    EXPECT_EQ(ally->typeData.damage.high, 27) << "a tenth more";
    EXPECT_EQ(ally->unspentPowers, 1);
    EXPECT_EQ(ally->powersGained, 1);
    EXPECT_EQ(ally->health, ally->typeData.maxHealth);
    postCombatText();
    EXPECT_EQ(lastMessage(), "your goblin looks stronger");
}

TEST_F(AllyTest, TheMostEmpoweredFallenAllyComesBackWhole) {
    // The goblin has one power against two for the others, so it is passed over in both rounds.
    // Between equals the higher kind wins, and between equal kinds the one nearer the head of the
    // list.
    game.addToPurgatory(MONSTER_GOBLIN, 1);
    creature *kobold = game.addToPurgatory(MONSTER_KOBOLD, 2);
    creature *jackal = game.addToPurgatory(MONSTER_JACKAL, 2);
    creature *later = game.addToPurgatory(MONSTER_JACKAL, 2); // at the list's head
    (void)kobold;
    (void)later;
    // These marks and statuses go on the jackal expected in the second round, where they must all
    // be gone. A revived creature that kept its dying mark would still count as dying.
    jackal->bookkeepingFlags |= MARK_DYING | MARK_FALLING | MARK_REMOVED_SILENTLY;
    jackal->status[STATUS_DISCORDANT] = 7;
    jackal->status[STATUS_BURNING] = 4;
    EXPECT_TRUE(resurrectAlly(15, 12));
    // The jackals tie on powers and kind: the first of the list (the one added last) wins.
    creature *back = firstCreature(monsters);
    EXPECT_EQ(back, later);
    EXPECT_EQ(back->location, (position{15, 12}));
    EXPECT_TRUE(pmap[15][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(back->health, back->typeData.maxHealth);

    // The cell asked for is now taken by the first one back, so the second is placed on a
    // neighbouring cell instead of the call failing.
    EXPECT_TRUE(resurrectAlly(15, 12));
    back = firstCreature(monsters);
    EXPECT_EQ(back, jackal) << "the higher kind beats the kobold";
    EXPECT_NE(back->location, (position{15, 12})) << "beside the one already there";
    EXPECT_EQ(distanceBetween(back->location.x, back->location.y, 15, 12), 1);
    EXPECT_EQ(back->health, back->typeData.maxHealth);
    EXPECT_EQ(back->status[STATUS_DISCORDANT], 0);
    EXPECT_EQ(back->status[STATUS_BURNING], 0);
    EXPECT_FALSE(back->bookkeepingFlags &
                 (MARK_DYING | MARK_FALLING | MARK_REMOVED_SILENTLY | MARK_DIED));
}

TEST_F(AllyTest, ABurningKindComesBackBurning) {
    // Burning is part of this kind, so its 1000 turns must survive, whereas the jackal's 4 turns
    // of fire were put out. The same pointer is checked afterwards because the fallen creature
    // itself comes back, not a copy.
    creature *wisp = game.addToPurgatory(MONSTER_WISP, 0);
    EXPECT_EQ(wisp->status[STATUS_BURNING], 1000);
    EXPECT_TRUE(resurrectAlly(15, 12));
    EXPECT_EQ(wisp->status[STATUS_BURNING], 1000);
}

// With no cell to stand on, nobody comes back and nobody leaves purgatory.
TEST_F(AllyTest, ResurrectionWithoutRoomBringsNobodyBack) {
    EXPECT_FALSE(resurrectAlly(15, 12)) << "purgatory is empty";
    creature *fallen = game.addToPurgatory(MONSTER_GOBLIN, 1);
    // Solid granite everywhere leaves no cell for the fallen goblin. A failed attempt must leave
    // both lists as they were, so that the ally can still be brought back later.
    clearMapToGranite();
    EXPECT_FALSE(resurrectAlly(15, 12));
    EXPECT_EQ(firstCreature(&purgatory), fallen);
    EXPECT_EQ(firstCreature(monsters), nullptr);
}

} // namespace
