// Melee attacks: the chance to hit, surprised and sleeping victims, lunges, weapon immunity,
// seizing, the verbs, acid on the weapon, misses, kills and the player's death, with their draws.
#include <gtest/gtest.h>
#include <string>

#include "Combat.h"
#include "Combat_local.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/DrawTrace.h"
#include "support/GameFixture.h"
#include "support/ItemFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnLog.h"

namespace {

// Each test gets its own instance with one small room, so the tests place monsters by fixed
// coordinates. The players of a fight are then tuned by hand (health, state, defence, damage
// range), which lets a test predict the health lost exactly.
class CombatAttackTest : public ::testing::Test {
protected:
    CombatAttackTest() {
        level.smallRoom();
        player.typeData.bloodFeature = 0; // bloodless: only the blows' own draws are counted
    }
    // The destructor body runs before the members are destroyed, so both equipment pointers are
    // cleared while level and items still exist. The tests delete their weapons themselves and
    // leave equippedWeapon pointing at the freed item until this point.
    ~CombatAttackTest() override {
        tavrin.equippedWeapon = nullptr;
        tavrin.equippedArmor = nullptr;
    }

    // A bloodless monster of the kind with health to spare.
    creature *target(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN, int16_t health = 100) {
        // With the default of 100 health a tripled or quintupled blow leaves the target alive, and
        // the damage can be read as 100 minus the health left.
        return bloodlessWithHealth(level.addMonster(x, y, kind), health);
    }

    // The combat text of the turn as messages; the newest one.
    std::string said() {
        // Blow descriptions are gathered during the turn and reach the message list when they are
        // displayed, so reading the newest message without this flush would return an older one.
        displayCombatText();
        return lastMessage();
    }

    playFixture level;
    itemFixture items;
};

TEST_F(CombatAttackTest, TheChanceToHitCombinesAccuracyAndDefence) {
    creature *goblin = target(12, 12);
    EXPECT_EQ(hitProbability(goblin, &player), 70) << "no armor: the goblin's accuracy";
    // The factor is a fixed-point fraction over 65536: 57497 / 65536 is about 0.877, and
    // whole-number division turns 100 * 57497 / 65536 into 87.
    EXPECT_EQ(hitProbability(&player, goblin), 100 * 57497 / 65536) << "defence 10";
    goblin->weakness = 1;
    // The defence falls from 10 to -15, yet the result stops at 100 instead of rising above it.
    EXPECT_EQ(hitProbability(&player, goblin), 100) << "weakness takes 25 from the defence";

    // Each cause of a certain hit is undone before the next is set, so every 100 below is owed to
    // one cause alone.
    goblin->weakness = 0;
    goblin->status[STATUS_STUCK] = 3;
    EXPECT_EQ(hitProbability(&player, goblin), 100);
    goblin->status[STATUS_STUCK] = 0;
    goblin->bookkeepingFlags |= MARK_CAPTIVE;
    EXPECT_EQ(hitProbability(&player, goblin), 100);
    goblin->bookkeepingFlags &= ~MARK_CAPTIVE;

    item *sword = itemFixture::make(WEAPON, WEAPON_SWORD);
    // Matching the required strength to the player's keeps a strength surplus or shortfall out of
    // the expected number.
    sword->requiredStrength = tavrin.strength;
    sword->enchantment = 1;
    tavrin.equippedWeapon = sword;
    // The order of the divisions matters because each one drops its fraction: 100 * 69795 / 65536
    // gives 106, and 106 * 57497 / 65536 gives 92. Multiplying both factors first would give 93.
    EXPECT_EQ(hitProbability(&player, goblin), 100 * 69795 / 65536 * 57497 / 65536)
        << "the weapon's enchantment raises the player's accuracy";
    // The same sword gave 92 a moment ago, so the rise to 100 comes from the slaying rune matching
    // the goblin's class.
    sword->flags |= ITEM_RUNIC;
    sword->auxValue = WEAPON_RUNIC_SLAYING;
    sword->runicClass = 3; // goblins
    EXPECT_EQ(hitProbability(&player, goblin), 100);
    // The sword was assigned straight to equippedWeapon and lies in no pack, so the test has to
    // free it.
    deleteItem(sword);
}

TEST_F(CombatAttackTest, AHelplessDefenderIsHitWithoutADraw) {
    creature *goblin = target(12, 12);
    // The ordinary case sets the baseline of one draw for the hit roll. At a chance of 87 that
    // roll can fail, so an extra draw made earlier can change the expected result.
    EXPECT_EQ(drawsOf([&] { EXPECT_TRUE(attackHit(&player, goblin)); }), 1u);
    for (int slot : {STATUS_STUCK, STATUS_PARALYZED}) {
        goblin->status[slot] = 2;
        EXPECT_EQ(drawsOf([&] { EXPECT_TRUE(attackHit(&player, goblin)); }), 0u);
        goblin->status[slot] = 0;
    }
}

TEST_F(CombatAttackTest, ASleepingMonsterIsAlwaysHitForTripleDamageAndWakesLate) {
    creature *goblin = target(12, 12);
    goblin->state = STATE_SLEEPING;
    // A defence this high brings the chance to 0, so a hit shows that the roll was skipped and not
    // that it was lucky.
    goblin->typeData.defense = 10000; // out of reach of any roll
    // The predicate accepts whatever seed it is given; what counts is having a seed to replay. The
    // damage is rolled once to learn its value, then the generator is reseeded so that the attack
    // rolls the same number. An added draw before the damage would break the match.
    const uint64_t seed = seedWhere([] { return true; });
    const int16_t blow = randClump(player.typeData.damage);
    seedRandomGenerator(seed);
    uint32_t draws = drawsOf([&] { EXPECT_TRUE(attack(&player, goblin, false)); });
    EXPECT_EQ(draws, 1u) << "the damage alone: no hit roll";
    // A roll of 2, for instance, has to cost the goblin 6 health.
    EXPECT_EQ(100 - goblin->health, 3 * blow);
    EXPECT_EQ(goblin->ticksToNextTurn, 200) << "a full period lost";
    EXPECT_EQ(goblin->state, STATE_HUNTING);
    EXPECT_EQ(said(), "you punch the goblin in its sleep");
}

TEST_F(CombatAttackTest, AWanderingMonsterIsCaughtUnawareAndTheDaggerQuintuples) {
    creature *goblin = target(12, 12);
    goblin->state = STATE_WANDERING;
    item *dagger = itemFixture::make(WEAPON, WEAPON_DAGGER);
    // The sneak bonus flag is what lifts the multiplier from the three of the sleeping test to
    // five.
    dagger->flags |= ITEM_SNEAK_BONUS | ITEM_EQUIPPED;
    tavrin.equippedWeapon = dagger;
    // The range from 2 to 2 fixes the roll, so the blow costs 5 * 2 = 10 and leaves 90. It is set
    // on the player because the blow reads its damage there.
    player.typeData.damage = {2, 2, 1};
    EXPECT_TRUE(attack(&player, goblin, false));
    EXPECT_EQ(goblin->health, 90);
    EXPECT_EQ(said(), "you hit the goblin, catching it unaware");
    EXPECT_FALSE(tavrin.featStatus[FEAT_PALADIN]);
    deleteItem(dagger);
}

TEST_F(CombatAttackTest, ALungeNeverMissesAndTriples) {
    creature *goblin = target(13, 12);
    goblin->typeData.defense = 10000;
    EXPECT_EQ(hitProbability(&player, goblin), 0);
    player.typeData.damage = {2, 2, 1};
    // The third argument marks the blow as a lunge. It hits despite the chance of 0 checked above,
    // and 3 * 2 = 6 leaves 94. Other tests pass true just to make sure of a hit.
    EXPECT_TRUE(attack(&player, goblin, true));
    EXPECT_EQ(goblin->health, 94);
    EXPECT_EQ(said(), "you punch the goblin with a vicious lunge attack");
}

TEST_F(CombatAttackTest, AWeaponImmuneMonsterTakesNothingAndIsNotPoisoned) {
    creature *revenant = target(12, 12, MONSTER_REVENANT);
    // The return value tells whether the blow landed, not whether it hurt, so it is true here
    // although no health is lost.
    EXPECT_TRUE(attack(&player, revenant, true));
    EXPECT_EQ(revenant->health, 100);
    EXPECT_EQ(said(), "you punch the revenant but do no damage");

    creature *spider = target(13, 12, MONSTER_SPIDER);
    spider->state = STATE_HUNTING;
    // The same rule is checked between two monsters: the bite lands, but with its damage reduced
    // to nothing it must not carry the spider's poison along.
    EXPECT_TRUE(attack(spider, revenant, true));
    EXPECT_EQ(said(), "the spider bites the revenant but does no damage");
    EXPECT_EQ(revenant->status[STATUS_POISONED], 0);
    EXPECT_EQ(revenant->health, 100);
}

TEST_F(CombatAttackTest, ASeizingAttackerGrabsFirstAndThenAlwaysHitsWithTheDrawStillMade) {
    creature *bog = target(12, 12, MONSTER_BOG_MONSTER);
    player.health = 30;
    // The first attack spends itself on taking hold: it returns false, rolls nothing and marks
    // both creatures. Those marks are what the second attack depends on.
    uint32_t draws = drawsOf([&] { EXPECT_FALSE(attack(bog, &player, false)); });
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(player.health, 30);
    EXPECT_TRUE(bog->bookkeepingFlags & MARK_SEIZING);
    EXPECT_TRUE(player.bookkeepingFlags & MARK_SEIZED);
    EXPECT_EQ(lastMessage(), "the bog monster seizes your legs!");

    EXPECT_EQ(hitProbability(bog, &player), 100);
    // Unlike the blow on a stuck or paralyzed victim, this certain hit still consumes its roll.
    // Dropping it would shift every later number in the random sequence.
    draws = drawsOf([&] { EXPECT_TRUE(attack(bog, &player, false)); });
    EXPECT_EQ(draws, 2u) << "the hit roll at 100, then the damage";
    EXPECT_GE(30 - player.health, 3);
    EXPECT_LE(30 - player.health, 4);
}

TEST_F(CombatAttackTest, TheVerbFollowsThePercentileOfTheDamage) {
    // The expected values fit bands of 100 / verbCount percentiles, rounded down. Three verbs give
    // a width of 33, so 32 is still the first verb and 33 the second, while 99 / 33 = 3 is held to
    // the last index, 2. Percentiles below 0 or above 99 end at the first or last verb.
    const struct {
        int16_t verbCount;
        int16_t percentile;
        int16_t verb;
    } cases[] = {
        {5, 0, 0},  {5, 79, 3},  {5, 80, 4}, {5, 99, 4}, {5, 250, 4}, {5, -3, 0},
        {3, 32, 0}, {3, 33, 1},  {3, 98, 2}, {3, 99, 2}, {4, 74, 2},  {4, 75, 3},
        {1, 0, 0},  {1, 100, 0}, {2, 49, 0}, {2, 50, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(attackVerbIndex(c.verbCount, c.percentile), c.verb)
            << c.verbCount << " verbs at " << c.percentile;
    }

    char verb[30];
    creature *goblin = target(12, 12);
    attackVerb(verb, goblin, 66);
    EXPECT_STREQ(verb, "skewers");
    attackVerb(verb, &player, 99);
    EXPECT_STREQ(verb, "punch") << "no weapon";
    player.status[STATUS_HALLUCINATING] = 10;
    attackVerb(verb, goblin, 0);
    EXPECT_STREQ(verb, "hits");
    // The hallucination is lifted before the cell is hidden, so the second neutral verb can come
    // from the lack of sight alone.
    player.status[STATUS_HALLUCINATING] = 0;
    pmap[12][12].cellFlags &= ~CELL_VISIBLE;
    attackVerb(verb, goblin, 0);
    EXPECT_STREQ(verb, "hits") << "unseen";
}

TEST_F(CombatAttackTest, AcidWearsTheWeaponDownToMinusElevenAndNoFurther) {
    creature *mound = target(12, 12, MONSTER_ACID_MOUND);
    item *sword = itemFixture::make(WEAPON, WEAPON_SWORD);
    sword->flags |= ITEM_EQUIPPED;
    // One step above the limit, so the first blow shows the last permitted loss and the second
    // shows that the value stays put.
    sword->enchantment = -10;
    tavrin.equippedWeapon = sword;
    char name[ITEM_NAME_SIZE];
    itemName(sword, name, false, false, nullptr);

    EXPECT_TRUE(attack(&player, mound, true));
    EXPECT_EQ(sword->enchantment, -11);
    EXPECT_EQ(lastMessage(), std::string("your ") + name + " weakens!");
    EXPECT_TRUE(attack(&player, mound, true));
    EXPECT_EQ(sword->enchantment, -11);

    // An enchantment of 0 is far from the limit, so its staying at 0 is due to the protection
    // flag.
    sword->enchantment = 0;
    sword->flags |= ITEM_PROTECTED;
    EXPECT_TRUE(attack(&player, mound, true));
    EXPECT_EQ(sword->enchantment, 0);
    deleteItem(sword);
}

TEST_F(CombatAttackTest, AMissIsToldAndAFightOutOfSightIsHeardOncePerTurn) {
    creature *goblin = target(12, 12);
    // The predicate makes the same roll that the attack will make first. The seed found is one
    // where that roll fails, which turns the miss into a certainty.
    seedWhere([&] { return !rand_percent(hitProbability(&player, goblin)); });
    EXPECT_FALSE(attack(&player, goblin, false));
    EXPECT_EQ(said(), "you missed the goblin");

    creature *a = target(15, 12);
    creature *b = target(16, 12);
    // The defence brings the chance down to 0, so both blows miss without a searched seed.
    b->typeData.defense = 10000;
    pmap[15][12].cellFlags &= ~CELL_VISIBLE;
    pmap[16][12].cellFlags &= ~CELL_VISIBLE;
    // The first unseen fight may be reported because the flag is down; the second attack in the
    // same turn must add no further message.
    tavrin.distantCombatHeard = false;
    EXPECT_FALSE(attack(a, b, false));
    EXPECT_FALSE(attack(a, b, false));
    displayCombatText();
    EXPECT_EQ(messagesContaining("you hear combat in the distance"), 1);
}

TEST_F(CombatAttackTest, AKillIsToldAndTheVictimDropsWhatItCarried) {
    creature *goblin = target(12, 12, MONSTER_GOBLIN, 1);
    // Ownership of the potion passes from the goblin to the floor when it dies, so the test does
    // not delete it.
    goblin->carriedItem = itemFixture::make(POTION, POTION_TELEPATHY);
    seedWhere([&] { return rand_percent(hitProbability(&player, goblin)); });
    EXPECT_TRUE(attack(&player, goblin, false));
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_DIED);
    EXPECT_EQ(said(), "you defeated the goblin");
    EXPECT_EQ(goblin->carriedItem, nullptr);
    EXPECT_EQ(chainLength(floorItems), 1) << "the potion lies on the floor";
    EXPECT_FALSE(tavrin.featStatus[FEAT_PACIFIST]);
}

TEST_F(CombatAttackTest, AKillingBlowOnThePlayerEndsTheGameWithTheKillersName) {
    turnLog.clear();
    turnCalls.gameOver = loggingTurnCallees().gameOver;
    creature *ogre = target(12, 12, MONSTER_OGRE);
    player.health = 1;
    seedWhere([&] { return rand_percent(hitProbability(ogre, &player)); });
    EXPECT_TRUE(attack(ogre, &player, false));
    EXPECT_LE(player.health, 0) << "what bolts and monster magic read before the game ends";
    EXPECT_EQ(turnLog, (std::vector<std::string>{"gameOver ogre"}));
    EXPECT_EQ(said(), "the ogre defeated you");
}

TEST_F(CombatAttackTest, AWeaponCountsSouledKillsTowardItsIdentification) {
    item *sword = itemFixture::make(WEAPON, WEAPON_SWORD);
    sword->flags |= ITEM_EQUIPPED;
    // The count is the number of kills still needed: two goblins with souls use it up, and the
    // second kill identifies the sword.
    sword->charges = 2;
    tavrin.equippedWeapon = sword;
    for (int16_t x : {12, 13}) {
        creature *goblin = target(x, 12, MONSTER_GOBLIN, 1);
        goblin->bookkeepingFlags |= MARK_HAS_SOUL;
        EXPECT_TRUE(attack(&player, goblin, true));
    }
    EXPECT_TRUE(sword->flags & ITEM_IDENTIFIED);
    const std::vector<std::string> messages = allMessages();
    // The assertion ends the test before the unsigned subtraction below could wrap on a short
    // list. The wanted message is the last but one because another follows it.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2],
              "you are now familiar enough with your weapon to identify it.");
    deleteItem(sword);
}

} // namespace
