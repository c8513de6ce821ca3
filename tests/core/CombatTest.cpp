// The factors of combat: the strength modifier, net enchantment and what weakness takes away.
#include <gtest/gtest.h>

#include <vector>

#include "Combat.h"
#include "Items.h"
#include "PowerTables.h"
#include "support/CreatureFixture.h"
#include "support/ItemFixture.h"

namespace {

// The tests set enchantment, required strength and weakness by hand and compare the results with
// exact fixed point values, in which FIXED_ONE is 65536. The player's strength stays at 12, so the
// required strength in a row decides the surplus or the shortfall. Items from make are collected
// and deleted after each test, and tavrin is reset both before and after, because it is global and
// would carry over.
class CombatFactorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin = gameState{};
        tavrin.strength = 12;
    }
    void TearDown() override {
        for (item *made : items) {
            deleteItem(made);
        }
        tavrin = gameState{};
    }
    item *make(uint16_t category, int16_t enchantment, int16_t requiredStrength) {
        item *theItem = itemFixture::make(category, 0);
        theItem->enchantment = enchantment;
        theItem->requiredStrength = requiredStrength;
        items.push_back(theItem);
        return theItem;
    }
    creatureFixture creatures;
    std::vector<item *> items;
};

TEST_F(CombatFactorsTest, StrengthModifierAndNetEnchantment) {
    struct enchantCase {
        uint16_t category;
        int16_t enchantment;
        int16_t requiredStrength;
        int16_t weakness;
        fixedPoint modifier;
        fixedPoint net;
    };
    // With strength 12, a requirement of 9 leaves 3 spare points, worth 0.75, and one of 14 is 2
    // short, costing 5. The net value is clamped to -20 and 50: armor of +48 with 11 spare points
    // comes to 50.75 and gives 50, while -10 less 12.5 is -22.5 and gives -20.
    const enchantCase cases[] = {
        {WEAPON, 0, 12, 0, 0, 0},
        {WEAPON, 2, 9, 0, 3 * FIXED_ONE / 4, 2 * FIXED_ONE + 3 * FIXED_ONE / 4}, // +0.25 a point
        {ARMOR, 2, 14, 0, -5 * FIXED_ONE, -3 * FIXED_ONE},                       // -2.5 a point
        {ARMOR, 1, 12, 1, -5 * FIXED_ONE / 2, -3 * FIXED_ONE / 2},               // weakness counts
        {RING, 3, 14, 0, -5 * FIXED_ONE, 3 * FIXED_ONE}, // strength only for weapons and armor
        {WEAPON, 60, 12, 0, 0, 50 * FIXED_ONE},          // clamped above
        {ARMOR, 48, 1, 0, 11 * FIXED_ONE / 4, 50 * FIXED_ONE},
        {WEAPON, -10, 17, 0, -25 * FIXED_ONE / 2, -20 * FIXED_ONE}, // clamped below
        {CHARM, -25, 12, 0, 0, -20 * FIXED_ONE},
    };
    for (const enchantCase &c : cases) {
        player.weakness = c.weakness;
        const item *theItem = make(c.category, c.enchantment, c.requiredStrength);
        EXPECT_EQ(strengthModifier(theItem), c.modifier) << c.category << " " << c.enchantment;
        EXPECT_EQ(netEnchant(theItem), c.net) << c.category << " " << c.enchantment;
    }
}

TEST_F(CombatFactorsTest, WeaknessLowersAMonstersDamageAccuracyAndDefence) {
    creature *monst = creatures.addMonster(5, 5);
    monst->typeData.accuracy = 80;
    monst->typeData.defense = 70;
    struct weaknessCase {
        int16_t weakness;
        fixedPoint damage; // damageFraction(-1.5 x weakness)
        int16_t accuracy;
        int16_t defense;
    };
    // Defence drops by 25 a point: 70, 45, 20, then 0 in place of -5. Accuracy is scaled by the
    // damage fraction and cut to a whole number: 80 x 59628 / 65536 is 72.8, so 72.
    const weaknessCase cases[] = {
        {0, 65536, 80, 70}, {1, 59628, 72, 45}, // -1.5: entry 74
        {2, 54253, 66, 20},                     // -3.0: entry 68
        {3, 49363, 60, 0},                      // -4.5: entry 62; defence at least 0
        {60, 18598, 22, 0},                     // the table's first entry
    };
    for (const weaknessCase &c : cases) {
        monst->weakness = c.weakness;
        EXPECT_EQ(monsterDamageAdjustmentAmount(monst), c.damage) << c.weakness;
        EXPECT_EQ(monsterAccuracyAdjusted(monst), c.accuracy) << c.weakness;
        EXPECT_EQ(monsterDefenseAdjusted(monst), c.defense) << c.weakness;
    }
}

TEST_F(CombatFactorsTest, ThePlayersDamageAndDefenceIgnoreWeakness) {
    player.weakness = 3;
    player.typeData.defense = 70;
    player.typeData.accuracy = 100;
    EXPECT_EQ(monsterDamageAdjustmentAmount(&player), FIXED_ONE);
    EXPECT_EQ(monsterDefenseAdjusted(&player), 70);
    // Accuracy is the one factor that does fall for the player: 100 x 49363 / 65536 gives 75 at
    // weakness 3.
    EXPECT_EQ(monsterAccuracyAdjusted(&player), 100 * 49363 / 65536);
}

} // namespace
