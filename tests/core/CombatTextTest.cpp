// The examine text of a creature: its threat and the player's chances in numbers, the lines of
// staffs and wands, what it carries, its traits, and the words for special cases.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Each test puts creatures into a small room, changes the state of the goblin, the player or the
// pack, and looks for sentences in the text that monsterDetails writes. The details helper
// supplies the buffer and strips the colour escapes, so expectations can be written as plain text.
// Because tavrin and the item tables are global, equipment pointers are cleared in the destructor,
// and the test that marks kinds as identified resets them itself.
class CombatTextTest : public ::testing::Test {
protected:
    CombatTextTest() {
        level.smallRoom();
        goblin = level.addMonster(13, 12, MONSTER_GOBLIN);
        goblin->typeData.regenTurns = 20000; // as generation stores it: thousandths of a turn
    }
    ~CombatTextTest() override {
        // Runs before the members are destroyed, so tavrin is not left pointing at equipment that
        // is already gone.
        tavrin.equippedWeapon = nullptr;
        tavrin.equippedArmor = nullptr;
    }

    // The examine text as the player reads it, without its colour escapes.
    std::string details(creature *monst) {
        auto buffer = std::make_unique<char[]>(DESCRIPTION_LENGTH);
        monsterDetails(buffer.get(), monst);
        // The length must stay below the buffer's size, because the closing zero needs a place
        // too.
        EXPECT_LT(strlen(buffer.get()), (size_t)DESCRIPTION_LENGTH);
        return withoutEscapes(buffer.get());
    }
    static bool holds(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }

    playFixture level;
    itemFixture items;
    creature *goblin = nullptr;
};

// The whole text is compared, so this also fixes the order of its parts and the line break with
// five spaces before each paragraph. The other tests look only for pieces.
TEST_F(CombatTextTest, AGoblinIsDescribedWithItsThreatThePlayersChancesAndItsTraits) {
    const std::string expected =
        std::string("     ") + monsterText[MONSTER_GOBLIN].flavorText +
        "\n     The goblin has a 70% chance to hit you, typically hits for 10% of your current "
        "health, and at worst, could defeat you in 6 hits.\n     You have a 87% chance to hit "
        "the goblin, typically hit for 6% of its current health, and at best, could defeat it "
        "in 8 hits.\n     The goblin attacks up to two opponents in a line and avoids attacking "
        "in corridors in a group. ";
    EXPECT_EQ(details(goblin), expected);
}

TEST_F(CombatTextTest, TheThreatCountsTheHitsThatWouldDefeatThePlayer) {
    // Damage runs from 3 to 5. The middle value, 4, is 40% of 10 health, and at worst 5 a hit
    // needs 2 hits. At 5 health one hit is enough, and the word must then be singular.
    goblin->typeData.damage = {3, 5, 1};
    player.health = 10;
    EXPECT_TRUE(holds(details(goblin), "typically hits for 40% of your current health, and at "
                                       "worst, could defeat you in 2 hits."));
    player.health = 5;
    EXPECT_TRUE(holds(details(goblin), "could defeat you in 1 hit."));
    goblin->typeData.damage = {0, 0, 0};
    EXPECT_TRUE(holds(details(goblin), "The goblin deals no direct damage."));
}

TEST_F(CombatTextTest, APoisonersThreatCountsTheHitsOfPoisonThatWouldKill) {
    creature *spider = level.addMonster(14, 12, MONSTER_SPIDER);
    // The totals are 4, 16 and 36, so the third hit is the first to pass 30.
    player.health = 30;
    // Each hit adds 4 turns and 1 per turn: 4 x 1, 8 x 2, 12 x 3 reach 30 at the third.
    EXPECT_TRUE(holds(details(spider),
                      "typically poisons for 3 turns, and at worst, could fatally poison you "
                      "in 3 hits."));
    // Thirty turns at 1 a turn equal the player's 30 health. No further hit is needed, so the
    // sentence ends without a worst case.
    player.status[STATUS_POISONED] = 30;
    player.poisonPerTurn = 1;
    EXPECT_TRUE(holds(details(spider), "% chance to poison you and typically poisons for 3 "
                                       "turns.\n"))
        << "the poison already in the veins is fatal";
}

TEST_F(CombatTextTest, AMonsterWithoutTraitsHasNoTraitsSentence) {
    goblin->typeData.abilityFlags = 0;
    const std::string text = details(goblin);
    // The last 13 characters are "8 hits." followed by a line break and the five spaces that open
    // the next paragraph, so nothing has been written after them.
    EXPECT_EQ(text.substr(text.size() - 13), "8 hits.\n     ");
}

TEST_F(CombatTextTest, NoHealthLeftOnEitherSideDividesByNothing) {
    // The percentages and hit counts are shares of current health, which is 0 here for both. The
    // text must still come out, with one hit as the count.
    player.health = 0;
    goblin->health = 0;
    EXPECT_TRUE(holds(details(goblin), "could defeat you in 1 hit."));
    creature *spider = level.addMonster(14, 12, MONSTER_SPIDER);
    spider->health = 0;
    EXPECT_TRUE(holds(details(spider), "chance to poison you and typically poisons for 3 turns."));
}

TEST_F(CombatTextTest, AnEelOnDryLandWrithesAndHasNoFlavour) {
    creature *eel = level.addMonster(14, 12, MONSTER_EEL);
    const std::string text = details(eel);
    EXPECT_FALSE(holds(text, monsterText[MONSTER_EEL].flavorText));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the writhing line.
    EXPECT_EQ(text.rfind("     The eel writhes helplessly on dry land.\n     ", 0), 0u);
    // The water is laid under the eel's own cell, and the same creature then gets its flavour text
    // back.
    setTile(14, 12, LAYER_LIQUID, TILE_DEEP_WATER);
    EXPECT_TRUE(holds(details(eel), monsterText[MONSTER_EEL].flavorText));
}

TEST_F(CombatTextTest, AHallucinatingPlayerReadsNoGameplayDraws) {
    player.status[STATUS_HALLUCINATING] = 20;
    // Reading a description must not move the gameplay stream, or looking at a monster would
    // change the rolls that come after it.
    EXPECT_EQ(drawsOf([&] { details(goblin); }), 0u);
}

TEST_F(CombatTextTest, UnknownArmorCountsAsTheMiddleOfItsKind) {
    item *armor = itemFixture::make(ARMOR, ARMOR_LEATHER);
    armor->flags |= ITEM_EQUIPPED;
    // Removes any strength bonus or penalty, so only the armor's assumed value can alter the
    // chance.
    armor->requiredStrength = tavrin.strength;
    tavrin.equippedArmor = armor;
    player.typeData.defense = 0;
    // The 70 is the goblin's chance against a defence of 0. Unidentified armor is reckoned at 30
    // for its kind instead of at the player's real defence, so the text doesn't give the real
    // value away.
    const int chance = 70 * defenseFraction(30 * FIXED_ONE) / FIXED_ONE;
    EXPECT_TRUE(holds(details(goblin), "has a " + std::to_string(chance) + "% chance to hit you"));
    EXPECT_EQ(player.typeData.defense, 0) << "the defence is put back";
    // Once identified, the real defence of 0 is used and the chance returns to the full 70%.
    armor->flags |= ITEM_IDENTIFIED;
    EXPECT_TRUE(holds(details(goblin), "has a 70% chance to hit you"));
    deleteItem(armor);
}

TEST_F(CombatTextTest, TheSpecialCasesOfThePlayersBlows) {
    goblin->bookkeepingFlags |= MARK_CAPTIVE;
    EXPECT_TRUE(holds(details(goblin), "The goblin is being held captive."));
    goblin->bookkeepingFlags &= ~MARK_CAPTIVE;
    goblin->typeData.behaviorFlags |= BEHAVIOR_IMMUNE_TO_WEAPONS;
    EXPECT_TRUE(holds(details(goblin), "The goblin is immune to your attacks."));
    // The immunity from the step before is still set, so this also shows that dealing no damage is
    // told ahead of the immunity.
    player.typeData.damage = {0, 0, 0};
    EXPECT_TRUE(holds(details(goblin), "You deal no direct damage."));
}

TEST_F(CombatTextTest, AlliesCaptivesAndCarriedItemsAreTold) {
    goblin->state = STATE_ALLY;
    goblin->leader = &player;
    goblin->unspentPowers = 2;
    goblin->carriedItem = itemFixture::make(POTION, POTION_TELEPATHY);
    char carried[ITEM_NAME_SIZE];
    // The expected name comes from itemName, so the test holds whatever the unidentified potion is
    // called.
    itemName(goblin->carriedItem, carried, true, true, nullptr);
    const std::string text = details(goblin);
    EXPECT_TRUE(holds(text, "Your goblin is your ally.\n     It seems ready to learn 2 new "
                            "talents.\n     "));
    EXPECT_TRUE(holds(text, std::string("\n     Your goblin has ") + carried + "."));
    deleteItem(goblin->carriedItem);
    // Cleared after the deletion so that the goblin doesn't keep a pointer to a freed item.
    goblin->carriedItem = nullptr;
}

TEST_F(CombatTextTest, KnownStaffsAndWandsSayWhatTheyWouldDoAndDominationOnlyOnce) {
    item *staff = items.pack(STAFF, STAFF_FIREBOLT);
    staff->enchantment = 2;
    staff->flags |= ITEM_IDENTIFIED;
    items.pack(WAND, WAND_DOMINATION);
    // A second wand of the same kind, to show that its sentence is not repeated.
    items.pack(WAND, WAND_DOMINATION);
    // The table entry is shared by every item of the kind and outlasts the test, so it is set back
    // to false at the end.
    staffTable[STAFF_FIREBOLT].identified = true;
    wandTable[WAND_DOMINATION].identified = true;
    // With 10 health each point of damage is 10%, which is the low * 100 / 10 used below.
    goblin->health = 10;
    char staffName[ITEM_NAME_SIZE];
    itemName(staff, staffName, false, false, nullptr);
    const int low = staffDamageLow(2 * FIXED_ONE);
    const int high = staffDamageHigh(2 * FIXED_ONE);
    const std::string text = details(goblin);
    EXPECT_TRUE(holds(text, std::string("\n     Your ") + staffName + " (" + staff->packLetter +
                                ") will hit the goblin for between " +
                                std::to_string(low * 100 / 10) + "% and " +
                                std::to_string(high * 100 / 10) + "% of its current health."));
    const std::string domination = "\n     A wand of domination will have a 33% chance of "
                                   "success at the goblin's current health level.";
    const size_t first = text.find(domination);
    // Must stop the test on failure: npos + 1 wraps round to 0, and the second search would start
    // over from the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(domination, first + 1), std::string::npos);

    // With 1 health left even the staff's lowest damage kills, and the text says so instead of
    // giving percentages.
    goblin->health = 1;
    EXPECT_TRUE(holds(details(goblin), std::string("Your ") + staffName + " (" + staff->packLetter +
                                           ") will kill the goblin in one hit."));
    // Health is still 1, so this shows that immunity to fire is told ahead of the kill.
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 10;
    EXPECT_TRUE(holds(details(goblin), " will not harm the goblin."));
    staffTable[STAFF_FIREBOLT].identified = false;
    wandTable[WAND_DOMINATION].identified = false;
}

TEST_F(CombatTextTest, TheDominationChanceAndTheBoltOfAnItem) {
    item *wand = itemFixture::make(WAND, WAND_DOMINATION);
    EXPECT_EQ(boltForItem(wand), BOLT_ROW_DOMINATION);
    EXPECT_EQ(boltEffectForItem(wand), BOLT_EFFECT_DOMINATION);
    item *potion = itemFixture::make(POTION, POTION_TELEPATHY);
    // A potion has no bolt, and its effect is given as 0.
    EXPECT_EQ(boltEffectForItem(potion), 0);
    goblin->typeData.maxHealth = 20;
    // The chance is the share of health that is missing: 10 of 20 gives 50, and 4 of 20 gives 80.
    // Below a fifth it becomes certain, so 3 of 20 gives 100 and not 85.
    for (const auto &[health, chance] : {std::pair{20, 0}, {10, 50}, {4, 80}, {3, 100}}) {
        goblin->health = (int16_t)health;
        EXPECT_EQ(wandDominate(goblin), chance) << health;
    }
    deleteItem(wand);
    deleteItem(potion);
}

// The comparison stops at the end of the shorter string, whichever side it is on. "goblet" and
// "goblin" differ at the fifth letter, before either one ends, so they don't match.
TEST(StringsMatchTest, APrefixMatches) {
    EXPECT_TRUE(stringsMatch("gob", "goblin"));
    EXPECT_TRUE(stringsMatch("goblin", "gob"));
    EXPECT_TRUE(stringsMatch("", "goblin"));
    EXPECT_FALSE(stringsMatch("goblet", "goblin"));
}

} // namespace
