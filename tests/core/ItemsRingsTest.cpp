// The worn rings' totals, the light factor's skip past 0 and the player's regeneration.
#include <gtest/gtest.h>

#include "ItemsRings.h"
#include "support/ItemFixture.h"

namespace {

// Tests here write the two global objects tavrin and player directly, so the fixture replaces both
// before and after each test and no ring total leaks into the next one.
class RingsTest : public ::testing::Test {
protected:
    RingsTest() {
        tavrin = gameState{};
        player = creature{};
        player.typeData.maxHealth = 40;
        tavrin.minersLightRadius = 10 * FIXED_ONE;
    }
    ~RingsTest() override {
        // This body runs before the member items is destroyed, so both slots are emptied before
        // the fixture that supplied the rings goes away.
        tavrin.equippedRing1 = nullptr;
        tavrin.equippedRing2 = nullptr;
        tavrin = gameState{};
        player = creature{};
    }

    // Fills the first free slot directly, and a third call would replace the second ring. No total
    // changes here: a test calls updateRingBonuses() once everything is worn.
    item *wear(int16_t kind, int16_t enchantment, bool identified = true) {
        item *ring = items.pack(RING, kind);
        ring->enchantment = enchantment;
        ring->flags = identified ? (uint32_t)ITEM_IDENTIFIED : 0u;
        (tavrin.equippedRing1 ? tavrin.equippedRing2 : tavrin.equippedRing1) = ring;
        return ring;
    }

    itemFixture items;
};

// With one enchanting done, the unidentified +3 ring counts as 1 + 1 = 2. Identification reveals
// the full 3, a negative ring counts in full even while unknown, and an item that is no ring gives
// 0.
TEST_F(RingsTest, AnUnknownGoodRingWorksAsTheEnchantingTheFirstHasDoneItPlusOne) {
    item *ring = wear(RING_CLAIRVOYANCE, 3, false);
    ring->enchantCount = 1;
    EXPECT_EQ(effectiveRingEnchant(ring), 2);
    ring->flags |= ITEM_IDENTIFIED;
    EXPECT_EQ(effectiveRingEnchant(ring), 3);
    ring->flags = 0;
    ring->enchantment = -2;
    EXPECT_EQ(effectiveRingEnchant(ring), -2);
    EXPECT_EQ(effectiveRingEnchant(items.pack(WEAPON, 0)), 0);
}

struct lightCase {
    const char *name;
    int16_t first;
    int16_t second; // 0: one ring only
    int16_t factor;
};

class LightFactorTest : public RingsTest, public ::testing::WithParamInterface<lightCase> {};

// The factor is 1 plus the enchantments, and a sum of 0 or less moves down by one. So -1 gives 0
// and then -1, two rings of -1 give -1 and then -2, and 1 with -2 gives 0 and then -1.
TEST_P(LightFactorTest, TheFactorStartsAtOneAndSkipsZero) {
    if (GetParam().first != 0) {
        wear(RING_LIGHT, GetParam().first);
    }
    if (GetParam().second != 0) {
        wear(RING_LIGHT, GetParam().second);
    }
    updateRingBonuses();
    EXPECT_EQ(tavrin.lightRingFactor, GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Rings, LightFactorTest,
                         ::testing::Values(lightCase{"none", 0, 0, 1},
                                           lightCase{"plusTwo", 2, 0, 3},
                                           lightCase{"minusOne", -1, 0, -1},
                                           lightCase{"twoMinusOne", -1, -1, -2},
                                           lightCase{"cancelling", 1, -2, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RingsTest, WithoutRingsTheMinersLightHasItsFullRadius) {
    tavrin.lightRingFactor = 0; // as if never counted
    updateRingBonuses();
    EXPECT_EQ(tavrin.minersLight.radiusRange.low, 1000); // 10 cells in hundredths
    EXPECT_EQ(tavrin.minersLight.radiusRange.high, 1000);
}

TEST_F(RingsTest, EachKindAddsToItsOwnTotal) {
    wear(RING_AWARENESS, 2);
    wear(RING_STEALTH, -1);
    updateRingBonuses();
    EXPECT_EQ(tavrin.awarenessRingBonus, 40);
    EXPECT_EQ(tavrin.stealthRingBonus, -4); // a negative stealth total counts four times
    EXPECT_EQ(tavrin.clairvoyanceRingBonus, 0);
    EXPECT_EQ(tavrin.lightRingFactor, 1);
}

TEST_F(RingsTest, RegenerationSpreadsFullHealthOverItsTurns) {
    updateRingBonuses();
    // 302 turns for 40 hit points: none extra per turn, 7550 thousandths per hit point.
    EXPECT_EQ(player.bonusRegenPerTurn, 0);
    EXPECT_EQ(player.typeData.regenTurns, 302000 / 40);

    // Regaining 40 hit points in 2 turns takes 20 a turn. The bonus supplies 19 of them, 38 in
    // all, and the 2 left over spread across 2000 thousandths, one per 1000.
    wear(RING_REGENERATION, 50); // 2 turns for full health
    updateRingBonuses();
    EXPECT_EQ(tavrin.regenerationRingBonus, 50);
    EXPECT_EQ(player.bonusRegenPerTurn, 19);
    EXPECT_EQ(player.typeData.regenTurns, 2000 / 2);
}

} // namespace
