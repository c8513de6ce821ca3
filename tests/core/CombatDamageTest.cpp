// Damage and death: shields, easy mode, transference and drain, healing, the dying and the dead,
// carried creatures, theft, knock-back, the victim's reaction, splitting, poison, the victim's
// message colour and each monster's status countdown.
#include <gtest/gtest.h>
#include <string>

#include "Cells.h"
#include "Combat.h"
#include "Combat_local.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnLog.h"

namespace {

// The room drawn at (10, 10) has its floor from (11, 11) to (21, 17), and the player stands in the
// top left corner of it. MonsterStatusTest reuses the same set-up for the countdown tests. Tests
// whose code creates or releases a creature must enter it in extra.
class CombatDamageTest : public ::testing::Test {
protected:
    CombatDamageTest() {
        level.draw(10, 10,
                   {
                       "WWWWWWWWWWWWW",
                       "W...........W",
                       "W...........W",
                       "W...........W",
                       "W...........W",
                       "W...........W",
                       "W...........W",
                       "W...........W",
                       "WWWWWWWWWWWWW",
                   });
        level.placePlayer(11, 11);
        player.typeData.bloodFeature = 0;
    }
    ~CombatDamageTest() override {
        tavrin.equippedWeapon = nullptr;
        tavrin.equippedArmor = nullptr;
        // These creatures leave the monster list before they are freed. In the other order the
        // list would hold dangling pointers, and the loop below would walk into them.
        for (creature *monst : extra) {
            removeCreature(monsters, monst);
            freeCreature(monst);
        }
        // A stolen item has left the pack and does not lie on the floor, so the thief holds the
        // one pointer to it and it is deleted from there.
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst->carriedItem) {
                deleteItem(monst->carriedItem);
                monst->carriedItem = nullptr;
            }
        }
    }

    // A bloodless monster of the kind with the health given as its maximum and current health.
    creature *monster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN, int16_t health = 100) {
        return bloodlessWithHealth(level.addMonster(x, y, kind), health);
    }

    playFixture level;
    itemFixture items;
    std::vector<creature *> extra; // creatures the code under test made, freed at the end
};

TEST_F(CombatDamageTest, AShieldAbsorbsTenthsOfAPointAndBreaksWhenItIsSpent) {
    // The shield of 25 stands for 2.5 points. Damage 5 is 50 tenths, of which 25 get through and
    // round down to 2. Damage 2 uses 20 and leaves 5. Damage 3 overshoots by 5 tenths, which
    // rounds to no loss, but the shield is gone and its maximum with it. Negative damage heals and
    // leaves the shield as it was.
    const struct {
        int16_t damage;
        int16_t healthLost;
        int16_t shieldLeft;
        int16_t shieldMaxLeft;
    } cases[] = {{5, 2, 0, 0}, {2, 0, 5, 25}, {3, 0, 0, 0}, {-3, -3, 25, 25}};
    int16_t x = 12;
    for (const auto &c : cases) {
        // Each case takes the next cell to the right, so a goblin from an earlier case does not
        // occupy it.
        creature *goblin = monster(x++, 12);
        goblin->health = 50;
        goblin->status[STATUS_SHIELDED] = 25;
        goblin->statusMax[STATUS_SHIELDED] = 25;
        EXPECT_FALSE(inflictDamage(nullptr, goblin, c.damage, nullptr, false));
        EXPECT_EQ(50 - goblin->health, c.healthLost) << "damage " << c.damage;
        EXPECT_EQ(goblin->status[STATUS_SHIELDED], c.shieldLeft) << "damage " << c.damage;
        EXPECT_EQ(goblin->statusMax[STATUS_SHIELDED], c.shieldMaxLeft) << "damage " << c.damage;
    }
    creature *goblin = monster(x, 12);
    goblin->health = 50;
    goblin->status[STATUS_SHIELDED] = 25;
    // The last argument bypasses the shield: the same blow of 5 that cost 2 health above now costs
    // all 5.
    inflictDamage(nullptr, goblin, 5, nullptr, true);
    EXPECT_EQ(goblin->health, 45) << "a blow that ignores the shield";
}

TEST_F(CombatDamageTest, EasyModeCutsThePlayersDamageToAFifthAndAtLeastOne) {
    tavrin.easyMode = true;
    // Division by five rounds down: 12 gives 2 and 25 gives 5. For 4 it would give 0, which is
    // raised to 1 so that a blow on the player cannot become free.
    for (const auto &[damage, lost] : {std::pair{4, 1}, {12, 2}, {25, 5}}) {
        player.health = 30;
        inflictDamage(nullptr, &player, (int16_t)damage, nullptr, false);
        EXPECT_EQ(30 - player.health, lost) << damage;
    }
    tavrin.easyMode = false;
}

TEST_F(CombatDamageTest, TransferenceGivesAtLeastOnePointAndACursedRingCanKill) {
    creature *goblin = monster(12, 11);
    player.health = 10;
    // The gain is damage times bonus over 20. A bonus of 8 gives 5 * 8 / 20 = 2, taking the player
    // from 11 to 13, so the single point is a minimum and not an addition to each gain.
    tavrin.transferenceRingBonus = 1;
    inflictDamage(&player, goblin, 5, nullptr, false);
    EXPECT_EQ(player.health, 11) << "5 / 20 rounds to 0, then +1";
    tavrin.transferenceRingBonus = 8;
    inflictDamage(&player, goblin, 5, nullptr, false);
    EXPECT_EQ(player.health, 13);

    turnLog.clear();
    turnCalls.gameOver = loggingTurnCallees().gameOver;
    // With a negative bonus the minimum works the other way: 5 * -1 / 20 rounds to 0, becomes a
    // loss of 1, and takes the last point of health.
    tavrin.transferenceRingBonus = -1;
    player.health = 1;
    // The return value speaks of the goblin, which survives, even though the same call brings
    // about the player's death.
    EXPECT_FALSE(inflictDamage(&player, goblin, 5, nullptr, false));
    EXPECT_EQ(turnLog, (std::vector<std::string>{"gameOver Drained by a cursed ring"}));
    // The bonus sits in the global player record, so it is put back before other code reads it.
    tavrin.transferenceRingBonus = 0;
}

TEST_F(CombatDamageTest, ADrainerGainsNineTenthsOrAsAnAllyFourTenths) {
    // The maximum of 18 leaves room for both gains, so the cap on healing cannot hide a wrong
    // share: 1 + 9 = 10, then 10 + 4 = 14 as an ally.
    creature *bat = monster(12, 11, MONSTER_VAMPIRE_BAT, 18);
    bat->health = 1;
    player.health = 30;
    inflictDamage(bat, &player, 10, nullptr, false);
    EXPECT_EQ(bat->health, 10);
    bat->state = STATE_ALLY;
    creature *goblin = monster(13, 11);
    inflictDamage(bat, goblin, 10, nullptr, false);
    EXPECT_EQ(bat->health, 14);
}

TEST_F(CombatDamageTest, HealingStopsAtTheMaximumAndLeavesAnOverfullCreatureAlone) {
    creature *goblin = monster(12, 11, MONSTER_GOBLIN, 20);
    goblin->health = 15;
    // Healing is negative damage. 15 + 10 would be 25, but it stops at the maximum of 20.
    inflictDamage(nullptr, goblin, -10, nullptr, false);
    EXPECT_EQ(goblin->health, 20);
    // A creature already above its maximum must not be pulled down to it by a healing call, as a
    // plain clamp would do.
    goblin->health = 25;
    inflictDamage(nullptr, goblin, -10, nullptr, false);
    EXPECT_EQ(goblin->health, 25);
}

TEST_F(CombatDamageTest, ABadlyHurtCowardFleesAndTheFlashGrowsWithTheBlow) {
    creature *monkey = monster(12, 11, MONSTER_MONKEY, 20);
    // Setting the flag here makes the test independent of the monkey's own behaviour flags.
    monkey->typeData.behaviorFlags |= BEHAVIOR_FLEES_AT_LOW_HEALTH;
    inflictDamage(nullptr, monkey, 10, &red, false);
    EXPECT_EQ(monkey->state, STATE_HUNTING);
    // The first blow gives 25 + 50 = 75. The second would give 5 * 50 / 20 + 50 = 62 after
    // rounding, so the stronger flash stays. At 10 of 20 health the monkey still fights.
    EXPECT_EQ(monkey->flashStrength, 10 * 50 / 20 + 50);
    EXPECT_TRUE(tavrin.monsterFlashesPending);
    inflictDamage(nullptr, monkey, 5, &red, false);
    EXPECT_EQ(monkey->state, STATE_FLEEING) << "5 of 20 is a quarter";
    EXPECT_EQ(monkey->flashStrength, 75) << "a weaker flash does not replace a stronger one";
}

TEST_F(CombatDamageTest, BloodIsSpilledWhereTheVictimStands) {
    creature *goblin = monster(12, 11);
    // The helper makes its monsters bloodless, so the goblin's own blood is put back for this
    // test. The draws counted below are those that bloodless victims spare the other tests.
    goblin->typeData.bloodFeature = monsterCatalog[MONSTER_GOBLIN].bloodFeature;
    const uint32_t draws = drawsOf([&] { inflictDamage(nullptr, goblin, 3, nullptr, false); });
    EXPECT_GT(draws, 0u);
    EXPECT_EQ(pmap[12][11].terrainLayers[LAYER_SURFACE],
              dungeonFeatureCatalog[goblin->typeData.bloodFeature].tileId);
}

TEST_F(CombatDamageTest, TheDyingAndTheDeadTakeNoMoreDamageAndSpillNoMoreBlood) {
    creature *goblin = monster(12, 11, MONSTER_GOBLIN, 5);
    goblin->typeData.bloodFeature = monsterCatalog[MONSTER_GOBLIN].bloodFeature;
    EXPECT_TRUE(inflictDamage(nullptr, goblin, 9, nullptr, false));
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_DIED);
    // The killing blow has already bled on this cell. Clearing it means that blood found at the
    // end could have come from the later blows alone.
    setTile(12, 11, LAYER_SURFACE, TILE_NOTHING);
    // Both entry points must refuse a dead victim by themselves, since either can be called
    // without the other having checked first. They share a signature, so one loop covers them.
    for (auto blow : {inflictDamage, inflictDamageCore}) {
        EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(blow(nullptr, goblin, 9, &red, false)); }), 0u);
    }
    EXPECT_EQ(pmap[12][11].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
    // A second death of the same creature must change nothing: the health stays at 0 and does not
    // keep the -4 that 5 - 9 would give.
    killCreature(goblin, false);
    EXPECT_EQ(goblin->health, 0);
}

TEST_F(CombatDamageTest, AKillingBlowLeavesThePlayerAtNoHealth) {
    player.health = 5;
    // The return value is true when the blow kills: 5 - 3 leaves 2 and returns false, then 9 more
    // takes the player to 0 or below.
    EXPECT_FALSE(inflictDamage(nullptr, &player, 3, nullptr, false));
    EXPECT_TRUE(inflictDamage(nullptr, &player, 9, nullptr, false));
    EXPECT_LE(player.health, 0);
    EXPECT_FALSE(player.bookkeepingFlags & MARK_DIED) << "the player's record stays for the end";
}

TEST_F(CombatDamageTest, LethalDamagePassesTheShield) {
    creature *goblin = monster(12, 11);
    // This shield would absorb 100 points, as much as the goblin's whole health, so the death
    // shows that the shield was not consulted.
    goblin->status[STATUS_SHIELDED] = 1000;
    EXPECT_TRUE(inflictLethalDamage(&player, goblin));
    goblin = monster(13, 11);
    // Invulnerability is the one protection tested here that holds, and the caller learns of it
    // through the false return.
    goblin->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    EXPECT_FALSE(inflictLethalDamage(&player, goblin));
}

TEST_F(CombatDamageTest, KillingACarrierReleasesTheCarriedCreatureOnItsCell) {
    creature *carrier = monster(14, 12, MONSTER_GOBLIN, 3);
    // The passenger is built by hand because a carried creature is not in the monster list; the
    // carrier's pointer is the sole link to it until the release.
    creature *carried = new creature{};
    carried->typeData = monsterCatalog[MONSTER_RAT];
    carried->typeData.id = MONSTER_RAT;
    carried->health = 6;
    // Starting from 0 makes the 200 below attributable to the release, which delays the
    // passenger's first turn.
    carried->ticksToNextTurn = 0;
    carrier->carriedCreature = carried;
    // Once released, the rat belongs to the monster list but was allocated here, so the destructor
    // is told to unlink and free it.
    extra.push_back(carried);
    killCreature(carrier, false);
    EXPECT_EQ(firstCreature(monsters), carried);
    EXPECT_TRUE(carried->location == (position{14, 12}));
    EXPECT_EQ(carried->ticksToNextTurn, 200);
    EXPECT_TRUE(pmap[14][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(carrier->carriedCreature, nullptr);
    displayCombatText();
    EXPECT_EQ(lastMessage(), "the rat appears");
}

TEST_F(CombatDamageTest, AnAdministrativeDeathLeavesNothing) {
    creature *goblin = monster(14, 12);
    goblin->carriedItem = itemFixture::make(POTION, POTION_TELEPATHY);
    // With true the creature is removed without the effects of a death: the potion is destroyed
    // with it, whereas an ordinary kill drops the load on the floor.
    killCreature(goblin, true);
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_REMOVED_SILENTLY);
    EXPECT_EQ(goblin->carriedItem, nullptr);
    EXPECT_EQ(chainLength(floorItems), 0);
}

TEST_F(CombatDamageTest, AFollowerCarriedInsideAnotherLosesItsDeadLeader) {
    creature *leader = monster(13, 13);
    creature *follower = monster(14, 13);
    // New monsters go to the front of the list, so this one comes before the follower made
    // earlier. That order decides which of them succeeds the leader.
    creature *second = monster(14, 14);
    creature *carrier = monster(15, 13);
    leader->bookkeepingFlags |= MARK_LEADER;
    for (creature *monst : {follower, second}) {
        monst->leader = leader;
        monst->bookkeepingFlags |= MARK_FOLLOWER;
    }
    creature *carried = new creature{};
    carried->typeData = monsterCatalog[MONSTER_RAT];
    // The carried rat points at the leader but cannot be found by walking the monster list, so the
    // search has to look inside carriers too. A missed one would keep a pointer to a dead
    // creature.
    carried->leader = leader;
    carried->bookkeepingFlags |= MARK_FOLLOWER;
    carrier->carriedCreature = carried;
    killCreature(leader, false);
    EXPECT_EQ(carried->leader, nullptr);
    EXPECT_FALSE(carried->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_FALSE(carried->bookkeepingFlags & MARK_LEADER) << "not chosen as the new leader";
    // The first follower in list order leads the other; the carried one has no say.
    EXPECT_TRUE(second->bookkeepingFlags & MARK_LEADER);
    EXPECT_EQ(follower->leader, second);
    // The carrier lets go of the rat before it is deleted, so the teardown finds no pointer to
    // freed memory.
    carrier->carriedCreature = nullptr;
    delete carried;
}

TEST_F(CombatDamageTest, AThiefTakesOneOfAStackAsAFreshItemAndRuns) {
    creature *monkey = monster(12, 11, MONSTER_MONKEY);
    item *potions = items.pack(POTION, POTION_TELEPATHY, 2);
    EXPECT_EQ(hitProbability(monkey, &player), 100);
    // The theft is called directly with a damage of 2, which leaves the hit roll and the loss of
    // health out of the test.
    specialHit(monkey, &player, 2);
    item *stolen = monkey->carriedItem;
    ASSERT_NE(stolen, nullptr);
    EXPECT_NE(stolen, potions);
    // A copied item brings its list pointer along. Left in place, it would tie the thief's loot to
    // the items still in the pack.
    EXPECT_EQ(stolen->next, nullptr) << "the copy keeps no link into the pack";
    EXPECT_EQ(stolen->quantity, 1);
    EXPECT_EQ(potions->quantity, 1);
    EXPECT_EQ(monkey->mode, MODE_ESCAPING);
    EXPECT_EQ(monkey->state, STATE_FLEEING);
    // A match at position 0 means the message begins with this text; the item's name after it is
    // left open.
    EXPECT_EQ(lastMessage().rfind("the monkey stole ", 0), 0u);

    creature *second = monster(13, 11, MONSTER_MONKEY);
    // Both shortcuts name the stack about to leave the pack. The theft has to clear them, or they
    // would refer to an item the player no longer holds.
    tavrin.lastEquipped = potions;
    tavrin.lastUnequipped = potions;
    specialHit(second, &player, 2);
    EXPECT_EQ(second->carriedItem, potions) << "the last of the stack goes whole";
    EXPECT_EQ(chainLength(packItems), 0);
    EXPECT_EQ(tavrin.lastEquipped, nullptr);
    EXPECT_EQ(tavrin.lastUnequipped, nullptr);

    specialHit(monkey, &player, 2);
    EXPECT_EQ(monkey->carriedItem, stolen) << "a thief with loot steals no more";
}

TEST_F(CombatDamageTest, PoisonAndWeaknessNeedDamageAndImmunityArmorStopsEverything) {
    creature *spider = monster(12, 11, MONSTER_SPIDER);
    // The bite with damage 0 comes first, while the player is still free of poison, so a wrongly
    // applied dose would show.
    specialHit(spider, &player, 0);
    EXPECT_EQ(player.status[STATUS_POISONED], 0);
    specialHit(spider, &player, 4);
    // The damage of 4 becomes the duration, at 1 point per turn. The maximum recorded is the
    // player's full health, not the duration.
    EXPECT_EQ(player.status[STATUS_POISONED], 4);
    EXPECT_EQ(player.poisonPerTurn, 1);
    EXPECT_EQ(player.statusMax[STATUS_POISONED], player.typeData.maxHealth);
    displayCombatText();
    EXPECT_EQ(lastMessage(), "scalding poison fills your veins");

    creature *centipede = monster(13, 11, MONSTER_CENTIPEDE);
    specialHit(centipede, &player, 3);
    EXPECT_EQ(player.weakness, 1);
    EXPECT_EQ(player.status[STATUS_WEAKENED], 300);

    item *armor = itemFixture::make(ARMOR, ARMOR_LEATHER);
    armor->flags |= ITEM_RUNIC | ITEM_EQUIPPED;
    armor->auxValue = ARMOR_RUNIC_IMMUNITY;
    armor->runicClass = 2; // animals
    tavrin.equippedArmor = armor;
    EXPECT_TRUE(playerImmuneToMonster(centipede));
    // The same bite weakened the player a moment ago. The count staying at 1 instead of reaching 2
    // shows that the armor stopped the effect despite the damage of 3.
    specialHit(centipede, &player, 3);
    EXPECT_EQ(player.weakness, 1);
    // The armor is in no pack, so the test frees it; the destructor clears the pointer left in
    // equippedArmor.
    deleteItem(armor);
}

TEST_F(CombatDamageTest, AHeavyBlowPushesTheVictimAwayUnlessSomethingIsInTheWay) {
    creature *goblin = monster(12, 12);
    player.location = {11, 11};
    // The push follows the line from attacker to victim: from (11, 11) to (12, 12) is one step
    // right and one down, so the goblin lands on (13, 13). The cell it left must lose its monster
    // flag.
    processStaggerHit(&player, goblin);
    EXPECT_TRUE(goblin->location == (position{13, 13}));
    EXPECT_FALSE(pmap[12][12].cellFlags & CELL_HAS_MONSTER);
    creature *wall = monster(14, 14);
    // The player has not moved and is now two cells away, but the direction is the same, so the
    // push aims at the occupied (14, 14).
    processStaggerHit(&player, goblin);
    EXPECT_TRUE(goblin->location == (position{13, 13})) << "the cell behind is taken";
    (void)wall;
}

TEST_F(CombatDamageTest, TheVictimReacts) {
    creature *ally = monster(12, 11);
    ally->state = STATE_ALLY;
    ally->leader = &player;
    // The confusion is the one difference between the two blows on the ally: with it the ally
    // stays loyal, without it the ally turns hostile.
    player.status[STATUS_CONFUSED] = 3;
    moralAttack(&player, ally);
    EXPECT_EQ(ally->state, STATE_ALLY) << "a confused player's blow is forgiven";
    player.status[STATUS_CONFUSED] = 0;
    moralAttack(&player, ally);
    EXPECT_EQ(ally->state, STATE_HUNTING);

    creature *goblin = monster(13, 11);
    goblin->status[STATUS_PARALYZED] = 10;
    goblin->status[STATUS_FRIGHTENED] = 10;
    goblin->status[STATUS_ENTRANCED] = 10;
    goblin->state = STATE_WANDERING;
    moralAttack(&player, goblin);
    EXPECT_EQ(goblin->status[STATUS_PARALYZED], 0);
    // Losing the paralysis does not let the goblin strike back at once; it still waits 99 ticks.
    EXPECT_EQ(goblin->ticksToNextTurn, 99);
    // Fright is cut to 1 and not to 0, so the next countdown is the one that ends it, with the
    // change of state that goes with reaching zero.
    EXPECT_EQ(goblin->status[STATUS_FRIGHTENED], 1);
    EXPECT_EQ(goblin->status[STATUS_ENTRANCED], 0);
    EXPECT_EQ(goblin->status[STATUS_PROVOKED], 4) << "goblins avoid corridors";
    EXPECT_EQ(goblin->state, STATE_HUNTING);
    EXPECT_FALSE(tavrin.featStatus[FEAT_PACIFIST]);
}

TEST_F(CombatDamageTest, ASplitterSurroundedByItsKindSplitsNextToItsGroup) {
    // A block of three by three jellies that follow the middle one; the only free cells next
    // to the group are two steps from the middle one.
    creature *middle = monster(16, 14, MONSTER_PINK_JELLY, 50);
    for (int dx = -1; dx <= 1; dx++) {
        for (int dy = -1; dy <= 1; dy++) {
            // The middle cell is skipped because the jelly to be split already stands there.
            if (dx || dy) {
                creature *jelly =
                    monster((int16_t)(16 + dx), (int16_t)(14 + dy), MONSTER_PINK_JELLY);
                jelly->leader = middle;
                jelly->bookkeepingFlags |= MARK_FOLLOWER;
            }
        }
    }
    middle->bookkeepingFlags |= MARK_LEADER;
    // The count covers the eight followers and leaves out the jelly itself.
    EXPECT_EQ(alliedCloneCount(middle), 8);
    // The coordinates of -1 name no cell, so no attacker's position is ruled out for the clone.
    splitMonster(middle, -1, -1);
    // The clone is at the front of the list, where new creatures are added.
    creature *clone = firstCreature(monsters);
    // If no clone was made, the first creature is still the middle jelly. Stopping here keeps it
    // out of extra, where the destructor would free a monster that the level made.
    ASSERT_NE(clone, middle);
    extra.push_back(clone);
    EXPECT_EQ(distanceBetween(clone->location.x, clone->location.y, 16, 14), 2);
    EXPECT_TRUE(pmap[clone->location.x][clone->location.y].cellFlags & CELL_HAS_MONSTER);
    // The 50 health are shared out, 25 to each, so splitting adds a body but no health.
    EXPECT_EQ(middle->health, 25);
    EXPECT_EQ(clone->health, 25);
    EXPECT_GE(clone->ticksToNextTurn, 101);
    EXPECT_EQ(lastMessage(), "the pink jelly splits in two!");
}

TEST_F(CombatDamageTest, AJellyStruckBesideTheAttackerSplitsAwayFromItsCell) {
    creature *jelly = monster(12, 11, MONSTER_PINK_JELLY, 50);
    // The split is part of the victim's reaction, so it happens here although no damage was dealt.
    // The attacker's position goes along with it and is excluded as a place for the clone.
    moralAttack(&player, jelly);
    creature *clone = firstCreature(monsters);
    ASSERT_NE(clone, jelly);
    extra.push_back(clone);
    EXPECT_EQ(distanceBetween(clone->location.x, clone->location.y, 12, 11), 1);
    EXPECT_FALSE(clone->location == player.location);
}

TEST_F(CombatDamageTest, TheVictimsColourFollowsItsSideAndTheHallucination) {
    creature *goblin = monster(12, 11);
    creature *ally = monster(13, 11);
    ally->state = STATE_ALLY;
    ally->leader = &player;
    // The colours are compared by address, since the function returns a pointer to one of the
    // shared colour objects.
    EXPECT_EQ(messageColorFromVictim(&player), &badMessageColor);
    EXPECT_EQ(messageColorFromVictim(ally), &badMessageColor);
    EXPECT_EQ(messageColorFromVictim(goblin), &goodMessageColor);
    player.status[STATUS_HALLUCINATING] = 10;
    EXPECT_EQ(messageColorFromVictim(ally), &white);
    EXPECT_EQ(messageColorFromVictim(goblin), &white);
    // The player's own injuries keep the bad colour under hallucination; only the colours of other
    // victims turn neutral.
    EXPECT_EQ(messageColorFromVictim(&player), &badMessageColor);
    // The hallucination is still running here, so the return of the bad colour shows that the
    // omniscient view overrides it.
    tavrin.omniscientView = true;
    EXPECT_EQ(messageColorFromVictim(ally), &badMessageColor);
    tavrin.omniscientView = false;
}

// ---------------------------------------------------------------------------------------------
// Status countdowns

class MonsterStatusTest : public CombatDamageTest {};

// The slots whose only handling is to count down.
constexpr creatureStatus plainSlots[] = {
    STATUS_SEARCHING, STATUS_DONNING_ARMOR, STATUS_TELEPATHIC, STATUS_HALLUCINATING,
    STATUS_CONFUSED,  STATUS_PARALYZED,     STATUS_NAUSEOUS,   STATUS_BLAST_COOLDOWN,
    STATUS_NUTRITION, STATUS_ARRIVAL_DELAY, STATUS_PROVOKED,   STATUS_ENTRANCED,
    STATUS_DARKENED,  STATUS_NOISY};

// Zero means that a slot is not in use. Treating it as just expired would kill every creature
// without a lifespan on its first tick, and counting it down would leave -1, which the loop over
// all slots would catch.
TEST_F(MonsterStatusTest, ASlotAtZeroIsLeftAloneSoNobodyDiesOfALifespanItNeverHad) {
    creature *goblin = monster(12, 11);
    goblin->bookkeepingFlags |= MARK_JUST_SPAWNED;
    decrementMonsterStatus(goblin);
    EXPECT_FALSE(goblin->bookkeepingFlags & (MARK_DYING | MARK_DIED));
    EXPECT_FALSE(goblin->bookkeepingFlags & MARK_JUST_SPAWNED);
    for (int slot = 0; slot < STATUS_COUNT; slot++) {
        EXPECT_EQ(goblin->status[slot], 0) << slot;
    }
}

// Every slot that only counts down does so wherever it lies among the slots, alone or with the
// others held below 0, which are left alone.
TEST_F(MonsterStatusTest, EveryPlainSlotCountsDownAndSlotsBelowZeroAreLeftAlone) {
    creature *goblin = monster(12, 11);
    for (const creatureStatus counted : plainSlots) {
        for (const bool othersBelowZero : {false, true}) {
            for (const creatureStatus other : plainSlots) {
                goblin->status[other] = othersBelowZero ? -5 : 0;
            }
            // The counted slot is set after the loop because the loop overwrites it too. One
            // goblin serves all combinations, since every plain slot is rewritten before each
            // tick.
            goblin->status[counted] = 2;
            decrementMonsterStatus(goblin);
            for (const creatureStatus other : plainSlots) {
                // Three outcomes are told apart: the counting slot goes from 2 to 1, the others
                // stay at -5 in the second round and at 0 in the first.
                EXPECT_EQ(goblin->status[other], other == counted  ? 1
                                                 : othersBelowZero ? -5
                                                                   : 0)
                    << "slot " << other << " with slot " << counted << " counting";
            }
        }
    }
}

// The slots counting at once each count down by one, the walk passing none over and none twice.
TEST_F(MonsterStatusTest, PlainSlotsCountingTogetherEachCountDownOnce) {
    creature *goblin = monster(12, 11);
    // The start of 1 covers a slot that ends on this tick, 2 one that goes on, and 300 a value too
    // large for a single byte.
    for (const int16_t start : {1, 2, 300}) {
        for (const creatureStatus slot : plainSlots) {
            goblin->status[slot] = start;
        }
        decrementMonsterStatus(goblin);
        for (const creatureStatus slot : plainSlots) {
            EXPECT_EQ(goblin->status[slot], start - 1) << "slot " << slot << " from " << start;
        }
    }
}

TEST_F(MonsterStatusTest, ALifespanThatRunsOutDissipatesTheCreature) {
    creature *blade = monster(12, 11, MONSTER_SPECTRAL_BLADE);
    // The first tick takes the lifespan to 1 and changes nothing else; the creature goes on the
    // tick that reaches 0.
    blade->status[STATUS_LIFESPAN] = 2;
    decrementMonsterStatus(blade);
    EXPECT_FALSE(blade->bookkeepingFlags & MARK_DYING);
    decrementMonsterStatus(blade);
    EXPECT_TRUE(blade->bookkeepingFlags & MARK_DIED);
    EXPECT_EQ(lastMessage(), "the spectral blade dissipates into thin air.");
}

TEST_F(MonsterStatusTest, EachSlotEndsItsEffectOnTheTickItReachesZero) {
    creature *goblin = monster(12, 11);
    goblin->status[STATUS_WEAKENED] = 1;
    goblin->weakness = 3;
    goblin->status[STATUS_SLOWED] = 1;
    goblin->moveTicks = 200;
    goblin->attackTicks = 200;
    goblin->status[STATUS_SHIELDED] = 50;
    goblin->statusMax[STATUS_SHIELDED] = 200;
    goblin->status[STATUS_STUCK] = 5;
    goblin->status[STATUS_CONFUSED] = 2;
    goblin->status[STATUS_POISONED] = 1;
    goblin->poisonPerTurn = 3;
    // One tick settles all of this. The slowness ends and both durations halve from 200 to 100.
    // The shield of 50 loses 10, a twentieth of its maximum of 200. The last turn of poison still
    // takes its 3 points, leaving 97, before the rate is cleared.
    decrementMonsterStatus(goblin);
    EXPECT_EQ(goblin->weakness, 0);
    EXPECT_EQ(goblin->moveTicks, 100);
    EXPECT_EQ(goblin->attackTicks, 100);
    EXPECT_EQ(goblin->status[STATUS_SHIELDED], 40);
    EXPECT_EQ(goblin->status[STATUS_STUCK], 0) << "no web holds it";
    EXPECT_EQ(goblin->status[STATUS_CONFUSED], 1);
    EXPECT_EQ(goblin->health, 97);
    EXPECT_EQ(goblin->poisonPerTurn, 0);

    // Fright waits for a second tick because its end changes the state, which is then checked
    // without the other effects in play.
    goblin->status[STATUS_FRIGHTENED] = 1;
    goblin->state = STATE_FLEEING;
    decrementMonsterStatus(goblin);
    EXPECT_EQ(goblin->state, STATE_HUNTING);
}

TEST_F(MonsterStatusTest, AWoundedMonsterRegeneratesWhenItsCountdownRunsOut) {
    creature *goblin = monster(12, 11);
    goblin->health = 50;
    goblin->typeData.regenTurns = 2500;
    // Each tick takes 1000 from the countdown: 1500 falls to 500, then to -500. Now one point is
    // healed and 2500 is added, giving 2000, so the overshoot is carried over and not lost.
    goblin->regenCountdown = 1500;
    decrementMonsterStatus(goblin);
    EXPECT_EQ(goblin->health, 50);
    decrementMonsterStatus(goblin);
    EXPECT_EQ(goblin->health, 51);
    EXPECT_EQ(goblin->regenCountdown, 2000);
    goblin->status[STATUS_POISONED] = 5;
    // A rate of 0 keeps the poison from costing health, so the test sees just its other effect,
    // the halted countdown.
    goblin->poisonPerTurn = 0;
    decrementMonsterStatus(goblin);
    EXPECT_EQ(goblin->regenCountdown, 2000) << "no healing while poisoned";
}

TEST_F(MonsterStatusTest, FireRollsItsDamageEvenForTheImmune) {
    creature *goblin = monster(12, 11);
    goblin->status[STATUS_BURNING] = 2;
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 5;
    // The damage is rolled before immunity discards it, so the number of draws is the same for a
    // burning creature whether or not it is immune.
    EXPECT_EQ(drawsOf([&] { decrementMonsterStatus(goblin); }), 1u);
    EXPECT_EQ(goblin->health, 100);
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 0;
    EXPECT_EQ(drawsOf([&] { decrementMonsterStatus(goblin); }), 1u);
    EXPECT_LT(goblin->health, 100);
    // The fire burned on both ticks, from 2 to 1 to 0, as immunity stops the damage but not the
    // countdown.
    EXPECT_EQ(goblin->status[STATUS_BURNING], 0);
}

// A death by poison or fire ends the tick whether or not the player sees it: the dead make no
// submerging roll.
TEST_F(MonsterStatusTest, ADeathSeenOrUnseenEndsTheTickBeforeTheSubmergingRoll) {
    setTile(16, 14, LAYER_LIQUID, TILE_DEEP_WATER);
    setTile(17, 14, LAYER_LIQUID, TILE_DEEP_WATER);
    creature *eel = monster(16, 14, MONSTER_EEL, 18);
    // The eel must be able to submerge, or the living case would make no roll and the comparison
    // with the dying ones would prove nothing.
    ASSERT_TRUE(monsterCanSubmergeNow(eel));
    eel->status[STATUS_POISONED] = 3;
    eel->poisonPerTurn = 1;
    EXPECT_EQ(drawsOf([&] { decrementMonsterStatus(eel); }), 1u) << "alive: the roll is made";

    for (bool seen : {true, false}) {
        // With 1 health and a rate of 1 the poison kills on this tick. The first eel is dead by
        // the second round, so the same water cell can be used again.
        creature *dying = monster(17, 14, MONSTER_EEL, 1);
        if (!seen) {
            pmap[17][14].cellFlags &= ~CELL_VISIBLE;
        }
        dying->status[STATUS_POISONED] = 3;
        dying->poisonPerTurn = 1;
        // No draw at all means that the tick stopped at the death; going on would have cost the
        // one draw the living eel made.
        EXPECT_EQ(drawsOf([&] { decrementMonsterStatus(dying); }), 0u) << "seen " << seen;
        EXPECT_TRUE(dying->bookkeepingFlags & MARK_DIED);
    }
}

} // namespace
