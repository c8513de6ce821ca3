// The enchantment power functions against their check values, and the power tables against an
// exact recomputation.
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

#include "Math.h"
#include "PowerTables.h"

namespace {

// Converts to fixed point with 16 fraction bits, so 0.5 becomes 32768 and 1 becomes 65536. The
// cast drops any remainder toward zero. The enchantments used below are whole or end in .5, so
// each converts exactly.
constexpr fixedPoint fp(double value) {
    return (fixedPoint)(value * 65536);
}

// The pointer type admits just functions that take one fixedPoint and return int, so functions
// with more arguments get tests of their own. The enchantment stays in plain units and is
// converted at the call.
struct functionCase {
    const char *name;
    int (*function)(fixedPoint);
    double enchant;
    int expected;
};

TEST(PowerTablesTest, EnchantmentFunctionsMatchTheirCheckValues) {
    // Pairs of rows with one result pin down the ends of a function's range: reflectionChance
    // gives 4 at both -3 and 0, and turnsForFullRegenInThousandths gives 2000 at both 50 and 90.
    // Fractions are cut, not rounded: 5 * 1.3^8 is 40.78, and staffPoison at 10 is expected to be
    // 40.
    const functionCase cases[] = {
        {"staffProtection", staffProtection, 0, 66},
        {"staffProtection", staffProtection, 1, 92},
        {"staffProtection", staffProtection, 2, 130},
        {"staffProtection", staffProtection, 3, 181},
        {"staffProtection", staffProtection, 4, 254},
        {"staffProtection", staffProtection, 10, 1918},
        {"staffPoison", staffPoison, 0, 5},
        {"staffPoison", staffPoison, 2, 5},
        {"staffPoison", staffPoison, 3, 6},
        {"staffPoison", staffPoison, 4, 8},
        {"staffPoison", staffPoison, 10, 40},
        {"charmProtection", charmProtection, 1, 150},
        {"charmProtection", charmProtection, 2, 202},
        {"charmProtection", charmProtection, 3, 273},
        {"charmProtection", charmProtection, 10, 2234},
        {"reflectionChance", reflectionChance, -3, 4},
        {"reflectionChance", reflectionChance, 0, 4},
        {"reflectionChance", reflectionChance, 0.5, 8},
        {"reflectionChance", reflectionChance, 1, 16},
        {"reflectionChance", reflectionChance, 2, 28},
        {"reflectionChance", reflectionChance, 5, 56},
        {"reflectionChance", reflectionChance, 10, 81},
        {"reflectionChance", reflectionChance, 50, 100},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, -10, 5329316},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, -1, 401998},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, 0, 302000},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, 1, 227000},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, 5, 73191},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, 50, 2000},
        {"turnsForFullRegenInThousandths", turnsForFullRegenInThousandths, 90, 2000},
        {"staffDamageLow", staffDamageLow, 2, 3},
        {"staffDamageHigh", staffDamageHigh, 2, 9},
        {"staffDamageHigh", staffDamageHigh, 3, 11},
        {"staffBlinkDistance", staffBlinkDistance, 2.5, 7},
        {"staffHasteDuration", staffHasteDuration, 3, 14},
        {"staffBladeCount", staffBladeCount, 3, 4},
        {"weaponImageDuration", weaponImageDuration, -5, 3},
        {"weaponImageDuration", weaponImageDuration, 40, 3},
        {"weaponForceDistance", weaponForceDistance, -4, 4},
        {"weaponForceDistance", weaponForceDistance, 5, 12},
        {"weaponParalysisDuration", weaponParalysisDuration, -10, 2},
        {"weaponParalysisDuration", weaponParalysisDuration, 6, 5},
        {"weaponConfusionDuration", weaponConfusionDuration, 1, 3},
        {"weaponConfusionDuration", weaponConfusionDuration, 6, 9},
        {"weaponSlowDuration", weaponSlowDuration, 0, 3},
        {"weaponSlowDuration", weaponSlowDuration, 4, 12},
        {"weaponImageCount", weaponImageCount, 30, 7},
        {"armorImageCount", armorImageCount, 30, 5},
        {"armorReprisalPercent", armorReprisalPercent, 3, 15},
        {"armorAbsorptionMax", armorAbsorptionMax, 0, 1},
        {"charmHealing", charmHealing, 7, 100},
        {"charmHealing", charmHealing, -2, 0},
    };
    for (const functionCase &c : cases) {
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The name
        // and enchantment are printed because the failing expression itself reads the same for
        // every row.
        EXPECT_EQ(c.function(fp(c.enchant)), c.expected) << c.name << "(" << c.enchant << ")";
    }
}

TEST(PowerTablesTest, CharmDurationsAndRecharges) {
    const struct {
        int16_t kind;
        int16_t enchant;
        int duration;
        int16_t recharge;
    } cases[] = {
        {5, 1, 31, -1},  {5, 2, 39, -1}, {5, 3, 48, -1},   {5, 10, 232, -1},
        {0, 1, 3, 1377}, {0, 2, 3, 759}, {0, 3, 3, 418},   {0, 10, 3, 9},
        {7, 1, 0, -1},   {7, 20, 0, -1}, {10, 1, 0, 5499},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(charmEffectDuration(c.kind, c.enchant), c.duration)
            << "kind " << c.kind << " at " << c.enchant;
        // A recharge of -1 marks a row that checks the duration alone.
        if (c.recharge >= 0) {
            EXPECT_EQ(charmRechargeDelay(c.kind, c.enchant), c.recharge)
                << "kind " << c.kind << " at " << c.enchant;
        }
    }
    // Enchantments outside the supported range behave as its nearest end: 0 counts as 1, and 60
    // counts as 50.
    EXPECT_EQ(charmRechargeDelay(0, 0), charmRechargeDelay(0, 1));
    EXPECT_EQ(charmRechargeDelay(0, 60), charmRechargeDelay(0, 50));
}

// A 16-bit sum wrapped here once, so a strong telepathy charm recharged in one turn.
TEST(PowerTablesTest, RechargeDelaysNeverWrap) {
    for (int16_t kind = 0; kind < 12; kind++) {
        for (int16_t enchant = 0; enchant <= 60; enchant++) {
            // The delay is a 16-bit value, so 32767 is the largest it can hold. A wrapped sum
            // would show up as a delay below 1 or as a small positive one, and the two checks
            // below catch both when the duration alone is past that limit.
            const int16_t delay = charmRechargeDelay(kind, enchant);
            EXPECT_GE(delay, 1);
            if (charmEffectDuration(kind, enchant) > 32767) {
                EXPECT_EQ(delay, 32767) << kind << " at " << enchant;
            }
        }
    }
    // Kind 5 lasts 31, 39 and 48 turns at 1, 2 and 3, which fits 25 * 1.25^n. At 32 that is about
    // 31554 and still fits 16 bits; at 33 it is about 39443, so the delay has to stop at 32767.
    EXPECT_EQ(charmRechargeDelay(5, 33), 32767);
}

TEST(PowerTablesTest, LargeEnchantmentsDoNotOverflow) {
    // The result is an int, which ends at 2147483647. Growth by 1.4 a level brings 52 close to
    // that end, and a wrapped result would be negative or smaller than the one at 51.
    EXPECT_GT(staffProtection(fp(52)), staffProtection(fp(51)));
    EXPECT_GT(staffProtection(fp(52)), 2000000000);
    EXPECT_GT(charmProtection(fp(52)), charmProtection(fp(40)));
    // Past the end of its range the poison stays level instead of growing on.
    EXPECT_EQ(staffPoison(fp(200)), staffPoison(fp(52)));
}

TEST(PowerTablesTest, StaffDamageDrawsOneClumpedRange) {
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    for (const auto &[enchant, low, high] : {std::tuple{2, 3, 9}, std::tuple{3, 3, 11}}) {
        // The seed and the counter are set again for each enchantment. Without the reset the
        // second round would also count the 500 draws of the first.
        seedRandomGenerator(77);
        randomNumbersGenerated = 0;
        // Staying within the bounds would also hold for a range that is too narrow, so both ends
        // must turn up at least once in the 500 draws.
        bool seenLow = false;
        bool seenHigh = false;
        for (int i = 0; i < 500; i++) {
            const int damage = staffDamage(fp(enchant));
            ASSERT_GE(damage, low);
            ASSERT_LE(damage, high);
            seenLow |= damage == low;
            seenHigh |= damage == high;
        }
        EXPECT_TRUE(seenLow && seenHigh);
        // One random number per call at enchantment 2 and two at 3, so 500 and 1000 in total.
        // Drawing a different number would shift every later draw from the same stream, even if
        // the damage still fell within its bounds.
        EXPECT_EQ(randomNumbersGenerated, 500u * (enchant == 2 ? 1 : 2)) << "dice per call";
    }
}

TEST(PowerTablesTest, RunicWeaponChances) {
    // The three arrays are read with the same index and must stay the same length as the loop. The
    // base damage is the middle of the range: (2 + 10) / 2 = 6 and (10 + 18) / 2 = 14, and the
    // harder hitter gets the lower chance.
    const int expectedLight[] = {1, 9, 30, 44, 68}; // range 2 to 10: base damage 6
    const int expectedHeavy[] = {1, 1, 9, 17, 30};  // base damage 14
    const int enchants[] = {0, 1, 3, 5, 10};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(runicWeaponChanceForWeapon(0, 0, 2, 10, fp(enchants[i])), expectedLight[i])
            << enchants[i];
        EXPECT_EQ(runicWeaponChanceForWeapon(0, 0, 10, 18, fp(enchants[i])), expectedHeavy[i])
            << enchants[i];
    }
    // Kind 0 reaches 68 with this same range and enchantment, so the 0 and the two 15s below come
    // from the kind alone.
    EXPECT_EQ(runicWeaponChanceForWeapon(7, 0, 2, 10, fp(10)), 0) << "slaying never fires";
    EXPECT_EQ(runicWeaponChanceForWeapon(8, 0, 2, 10, fp(10)), 15) << "mercy";
    EXPECT_EQ(runicWeaponChanceForWeapon(9, 0, 2, 10, fp(10)), 15) << "plenty";
    EXPECT_EQ(runicWeaponChanceForWeapon(0, 0, 2, 10, fp(-3)), 1) << "negative: the floor of 1";
    // Both flags are compared with 44, the chance of the same weapon at enchantment 5 without a
    // flag, which is expectedLight[3].
    const int16_t heavy = runicWeaponChanceForWeapon(0, ITEM_HEAVY_BLOW, 2, 10, fp(5));
    const int16_t quick = runicWeaponChanceForWeapon(0, ITEM_QUICK_ATTACKS, 2, 10, fp(5));
    EXPECT_GT(heavy, 44) << "a heavy blow fires more often per hit";
    EXPECT_LT(quick, 44) << "quick attacks fire less often per hit";
}

TEST(PowerTablesTest, CombatFactors) {
    EXPECT_EQ(damageFraction(0), 65536);
    EXPECT_EQ(accuracyFraction(0), 65536);
    EXPECT_EQ(defenseFraction(0), 65536);
    // 1.065 * 65536 is 69795.84, cut to 69795. The defense factor falls by 0.987 per point, and
    // 0.987^10 * 65536 gives 57497.
    EXPECT_EQ(damageFraction(fp(1)), 69795);
    EXPECT_EQ(defenseFraction(fp(10)), 57497);
    // Entry i of damagePowers has the exponent (i - 80) / 4, so entry 0 stands for -20 and entry
    // 280 for +50. Anything beyond is held at those ends, which keeps the index inside the table.
    EXPECT_EQ(damageFraction(fp(-100)), damagePowers[0]);
    EXPECT_EQ(damageFraction(fp(100)), damagePowers[280]);
    EXPECT_EQ(ringWisdomMultiplier(0), 65536);
    // Entry 37 has the exponent 37 - 10 = 27, so an enchantment of 40 is held at 27.
    EXPECT_EQ(ringWisdomMultiplier(fp(40)), wisdomPowers[37]);
    EXPECT_EQ(wandDominateChance(10, 100), 100);
    EXPECT_EQ(wandDominateChance(50, 100), 50);
    EXPECT_EQ(wandDominateChance(100, 100), 0);
}

// floor(b^(p/q) * 65536) recomputed exactly: the largest n with n^q <= b^p * 65536^q, with b a
// ratio of small integers and the products kept within 128 bits.
int64_t exactPower(int64_t baseNumerator, int64_t baseDenominator, int p, int q) {
    // A negative exponent becomes a positive one of the inverted ratio: 13/10 to the -8 is worked
    // out as 10/13 to the 8. The loops below then need to handle p >= 0 alone.
    if (p < 0) {
        std::swap(baseNumerator, baseDenominator);
        p = -p;
    }
    __int128 numerator = 1;
    __int128 denominator = 1;
    for (int i = 0; i < p; i++) {
        numerator *= baseNumerator;
        denominator *= baseDenominator;
    }
    // One factor of 65536 for each q, because the scaled result n is itself raised to the q. With
    // q = 4 this takes 64 of the 128 bits and limits how large p may be.
    for (int i = 0; i < q; i++) {
        numerator *= 65536;
    }
    // Multiplying the denominator across keeps the comparison in whole numbers, so no division can
    // round the answer.
    auto fits = [&](int64_t n) {
        __int128 power = 1;
        for (int i = 0; i < q; i++) {
            power *= n;
        }
        return power * denominator <= numerator;
    };
    int64_t low = 0;
    int64_t high = 1;
    // Doubling finds an upper bound that does not fit. From here on low fits and high does not,
    // and the bisection keeps it so until they are neighbours and low is the floor. For 0.75^6 the
    // bound is 16384, the first middle 8192 fits, 12288 does not, and the search closes in on
    // 11664.
    while (fits(high)) {
        high *= 2;
    }
    while (high - low > 1) {
        const int64_t mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

TEST(PowerTablesTest, TablesAgreeWithExactPowers) {
    // The helper is checked first on two powers that come out whole: 1.25^8 * 4^8 is 5^8 = 390625,
    // and 0.75^6 * 65536 is 729 * 16 = 11664.
    EXPECT_EQ(exactPower(125, 100, 8, 1), 390625);
    EXPECT_EQ(exactPower(75, 100, 6, 1), 11664);
    for (int i = 0; i <= 8; i++) {
        EXPECT_EQ(poisonPowers[i], exactPower(13, 10, i, 1)) << i;
        EXPECT_EQ(charmProtectionPowers[i], exactPower(135, 100, i, 1)) << i;
    }
    // Entry 10 is the power 0. The entries before it have negative exponents, so this loop also
    // exercises the inverted ratio.
    for (int i = 0; i <= 20; i++) {
        EXPECT_EQ(wisdomPowers[i], exactPower(13, 10, i - 10, 1)) << i;
        EXPECT_EQ(regenerationPowers[i], exactPower(75, 100, i - 10, 1)) << i;
    }
    for (int i = 0; i < 8; i++) {
        // The reflection table starts at the exponent 1/4, while the runic rows start at 0. Both
        // advance by a quarter per entry.
        EXPECT_EQ(reflectionPowers[i], exactPower(85, 100, i + 1, 4)) << i;
        EXPECT_EQ(runicChancePowers[0][i], exactPower(84, 100, i, 4)) << i;
        EXPECT_EQ(runicChancePowers[5][i], exactPower(94, 100, i, 4)) << i;
    }
    for (int i = 78; i <= 82; i++) {
        EXPECT_EQ(damagePowers[i], exactPower(1065, 1000, i - 80, 4)) << i;
    }
    // Each entry moves the exponent by 2.5, and three entries are as far as the helper reaches:
    // entry 82 would need 1000^10, about 100 bits, times 65536^2, which no longer fits in 128.
    for (int i = 79; i <= 81; i++) {
        EXPECT_EQ(defensePowers[i], exactPower(987, 1000, 5 * (i - 80), 2)) << i;
    }
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(charmDurationGrowth[1][i], exactPower(12, 10, i + 1, 1)) << i;
        EXPECT_EQ(charmDurationGrowth[2][i], exactPower(125, 100, i + 1, 1)) << i;
        EXPECT_EQ(charmDurationGrowth[0][i], 65536);
    }
}

TEST(PowerTablesTest, TablesMatchTheirPublishedEntries) {
    EXPECT_EQ(poisonPowers[3], 143982);
    EXPECT_EQ(wisdomPowers[2], 8034);
    EXPECT_EQ(charmProtectionPowers[3], 161243);
    EXPECT_EQ(reflectionPowers[3], 55705);
    EXPECT_EQ(regenerationPowers[2], 654620);
    // 0.75^50 * 65536 is about 0.04, so the floor is 0. Code that divides by this entry would
    // divide by zero.
    EXPECT_EQ(regenerationPowers[60], 0);
    EXPECT_EQ(damagePowers[2], 19193);
    EXPECT_EQ(damagePowers[84], 69795);
    EXPECT_EQ(damagePowers[280], 1527426);
    EXPECT_EQ(defensePowers[2], 840688);
    EXPECT_EQ(defensePowers[280], 94);
    EXPECT_EQ(charmDurationGrowth[1][2], 113246);
    EXPECT_EQ(charmDurationGrowth[2][2], 128000);
    // Entry 200 has the exponent 50. In row 0 that is 0.84^50 * 65536, about 10.7 and cut to 10.
    const fixedPoint lastRunic[6] = {10, 19, 34, 193, 1740, 2970};
    for (int row = 0; row < 6; row++) {
        EXPECT_EQ(runicChancePowers[row][0], 65536);
        EXPECT_EQ(runicChancePowers[row][200], lastRunic[row]) << row;
    }
    // Both are 0.85 to the power 2/4; the index differs by one because the reflection table has no
    // entry for the exponent 0.
    EXPECT_EQ(runicChancePowers[1][2], reflectionPowers[1]);
}

} // namespace
