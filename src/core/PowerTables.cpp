// Every number that grows with an item's enchantment. Geometric growth is read from the tables
// of precomputed powers or computed with fp_pow, never with floating point.
#include "PowerTables.h"

#include "Math.h"

// Division truncates toward zero, so -1.5 gives -1, where a right shift would give -2.
static inline int64_t wholePart(fixedPoint x) {
    return x / FIXED_ONE;
}

static inline int64_t clampTo(int64_t x, int64_t low, int64_t high) {
    return x < low ? low : (x > high ? high : x);
}

// Clamps before the cast, so an oversized result stops at the int limits instead of wrapping.
static inline int saturatedInt(int64_t x) {
    return (int)clampTo(x, INT32_MIN, INT32_MAX);
}

// fp_pow of a base above 1 overflows 64 bits beyond about 2^31 in value; no enchantment the game
// can reach comes near, and exponents are kept below that bound.
static const int32_t largestSafeExponent = 60;

int staffDamageLow(fixedPoint enchant) {
    return saturatedInt((wholePart(enchant) + 2) * 3 / 4);
}

// 131072 is 2.0 in fixed point, so this is 2.5 per enchantment plus 4, truncated: enchantment 3
// gives 7 + 4 = 11.
int staffDamageHigh(fixedPoint enchant) {
    return saturatedInt(5 * enchant / 131072 + 4);
}

// The third argument rises by one for every 3 enchantment: it is 1 at enchantment 0 and 2 at 3.
int staffDamage(fixedPoint enchant) {
    return randClumpedRange((int16_t)staffDamageLow(enchant), (int16_t)staffDamageHigh(enchant),
                            (int16_t)(enchant / 196608 + 1));
}

int staffBlinkDistance(fixedPoint enchant) {
    return saturatedInt(2 * enchant / FIXED_ONE + 2);
}

int staffHasteDuration(fixedPoint enchant) {
    return saturatedInt(4 * enchant / FIXED_ONE + 2);
}

// Multiplying before dividing keeps the half: enchantment 3 gives 4, from 4.5.
int staffBladeCount(fixedPoint enchant) {
    return saturatedInt(3 * enchant / 2 / FIXED_ONE);
}

int staffDiscordDuration(fixedPoint enchant) {
    return saturatedInt(4 * enchant / FIXED_ONE);
}

int staffEntrancementDuration(fixedPoint enchant) {
    return saturatedInt(3 * enchant / FIXED_ONE);
}

// Enchantment 2 is exponent 0, and each level above it multiplies 130 by about 1.4. Only the upper
// end is capped for overflow; lower enchantments keep a negative exponent.
int staffProtection(fixedPoint enchant) {
    const int32_t exponent =
        (int32_t)clampTo(wholePart(enchant) - 2, INT32_MIN, largestSafeExponent);
    return saturatedInt(130 * fp_pow(91750, exponent) / FIXED_ONE);
}

// Enchantments up to 2 share entry 0, and those from 52 on share the last entry, 50.
int staffPoison(fixedPoint enchant) {
    return saturatedInt(5 * poisonPowers[clampTo(wholePart(enchant) - 2, 0, 50)] / FIXED_ONE);
}

int wandDominateChance(int health, int maxHealth) {
    // Below a fifth of maximum health success is certain; at exactly a fifth the formula takes
    // over, so 19 of 100 gives 100 and 20 of 100 gives 80.
    if (5 * health < maxHealth) {
        return 100;
    }
    // Must come before the division by maxHealth below.
    if (maxHealth <= 0) {
        return 0;
    }
    const int chance = (maxHealth - health) * 100 / maxHealth;
    // Health above the maximum makes the chance negative, hence the floor at 0.
    return chance > 0 ? chance : 0;
}

// The offset of 10 gives negative enchantments entries of their own: -10 reads entry 0, and 27 or
// more reads entry 37.
fixedPoint ringWisdomMultiplier(fixedPoint enchant) {
    return wisdomPowers[clampTo(wholePart(enchant) + 10, 0, 37)];
}

int turnsForFullRegenInThousandths(fixedPoint enchant) {
    return saturatedInt(
        300000 * regenerationPowers[clampTo(wholePart(enchant) + 10, 0, 60)] / FIXED_ONE + 2000);
}

// 20 per enchantment, fractions included (2.5 gives 50), reaching the cap of 100 at 5.
int charmHealing(fixedPoint enchant) {
    return (int)clampTo(20 * enchant / FIXED_ONE, 0, 100);
}

int charmProtection(fixedPoint enchant) {
    return saturatedInt(150 * charmProtectionPowers[clampTo(wholePart(enchant) - 1, 0, 50)] /
                        FIXED_ONE);
}

int charmShattering(fixedPoint enchant) {
    return saturatedInt(wholePart(enchant) + 4);
}

int charmGuardianLifespan(fixedPoint enchant) {
    return saturatedInt(2 * wholePart(enchant) + 4);
}

int charmNegationRadius(fixedPoint enchant) {
    return saturatedInt(3 * wholePart(enchant) + 1);
}

// A duration is effectBase times its growth entry. A recharge delay is that duration plus
// rechargeBaseDelay times rechargeFactor to the power of the level, so a row with effectBase 0 has
// only the recharge part.
struct charmPowerConstants {
    int16_t effectBase;
    int16_t growthRow; // row of charmDurationGrowth: 1.0, 1.2 or 1.25
    int16_t rechargeBaseDelay;
    fixedPoint rechargeFactor;
};

// Per charm kind: health, protection, haste, fire immunity, invisibility, telepathy, levitation,
// shattering, guardian, teleportation, recharging, negation.
static const charmPowerConstants charmConstants[12] = {
    {3, 0, 2500, 36044}, {20, 0, 1000, 39321}, {7, 1, 800, 42598},   {10, 2, 800, 39321},
    {5, 1, 800, 42598},  {25, 2, 800, 42598},  {10, 2, 800, 42598},  {0, 0, 2500, 39321},
    {18, 0, 700, 45875}, {0, 0, 920, 39321},   {0, 0, 10000, 36044}, {0, 0, 2500, 39321},
};

// A kind outside the table uses the nearest end row rather than reading out of bounds.
static const charmPowerConstants &charmConstantsFor(int16_t charmKind) {
    return charmConstants[clampTo(charmKind, 0, 11)];
}

int charmEffectDuration(int16_t charmKind, int16_t enchant) {
    const charmPowerConstants &constants = charmConstantsFor(charmKind);
    const fixedPoint growth = charmDurationGrowth[constants.growthRow][clampTo(enchant - 1, 0, 50)];
    return saturatedInt(constants.effectBase * growth / FIXED_ONE);
}

// The sum is formed in 64 bits and saturated: a 16-bit sum would wrap for strong charms and
// make them recharge at once.
int16_t charmRechargeDelay(int16_t charmKind, int16_t enchant) {
    const charmPowerConstants &constants = charmConstantsFor(charmKind);
    const int16_t level = (int16_t)clampTo(enchant, 1, 50);
    // Shattering at level 1 gives 0 + 2500 * 39321 / 65536, truncated to 1499.
    const int64_t delay =
        (int64_t)charmEffectDuration(charmKind, level) +
        (int64_t)constants.rechargeBaseDelay * fp_pow(constants.rechargeFactor, level) / FIXED_ONE;
    // The recharge factors are below 1, so at high levels the delay can shrink to 0 where
    // effectBase is 0; the lower bound keeps it at 1.
    return (int16_t)clampTo(delay, 1, 32767);
}

int weaponParalysisDuration(fixedPoint enchant) {
    const int64_t duration = enchant / 2 / FIXED_ONE + 2;
    return saturatedInt(duration > 2 ? duration : 2);
}

int weaponConfusionDuration(fixedPoint enchant) {
    const int64_t duration = 3 * enchant / 2 / FIXED_ONE;
    return saturatedInt(duration > 3 ? duration : 3);
}

int weaponForceDistance(fixedPoint enchant) {
    const int64_t distance = 2 * enchant / FIXED_ONE + 2;
    return saturatedInt(distance > 4 ? distance : 4);
}

int weaponSlowDuration(fixedPoint enchant) {
    // In effect (e + 2) * (whole e + 2) / 3, with a minimum of 3. Enchantment 3 gives 25 / 3 = 8;
    // the threshold 589824 is 9.0.
    const fixedPoint c = (enchant + 131072) * (wholePart(enchant) + 2);
    return c < 589824 ? 3 : saturatedInt(c / 196608);
}

int weaponImageCount(fixedPoint enchant) {
    return (int)clampTo(enchant / 3 / FIXED_ONE, 1, 7);
}

int weaponImageDuration(fixedPoint) {
    return 3;
}

// The minimum is 5 but there is no upper cap: enchantment 30 gives 150.
int armorReprisalPercent(fixedPoint enchant) {
    const int64_t percent = 5 * enchant / FIXED_ONE;
    return saturatedInt(percent > 5 ? percent : 5);
}

int armorAbsorptionMax(fixedPoint enchant) {
    const int64_t amount = wholePart(enchant);
    return saturatedInt(amount > 1 ? amount : 1);
}

int armorImageCount(fixedPoint enchant) {
    return (int)clampTo(enchant / 3 / FIXED_ONE, 1, 5);
}

// floor(4e) rounds toward minus infinity: every enchantment below 0.5 uses entry 0.
int reflectionChance(fixedPoint enchant) {
    const int64_t quarters = (4 * enchant) >> 16;
    // Entry 0 is quarter step 1, so enchantment 50, step 200, reads the last entry, 199.
    const int64_t index = clampTo(quarters - 1, 0, 199);
    return (int)clampTo(100 - 100 * reflectionPowers[index] / FIXED_ONE, 1, 100);
}

// The row of runicChancePowers each firing runic uses: bases 0.84, 0.85, 0.86, 0.89, 0.93, 0.94.
static const int runicChanceRow[WEAPON_RUNIC_FORCE + 1] = {0, 5, 4, 1, 2, 3, 1};

int16_t runicWeaponChanceForWeapon(int16_t runicNumber, uint32_t weaponFlags, int16_t damageLow,
                                   int16_t damageHigh, fixedPoint enchantLevel) {
    if (runicNumber == WEAPON_RUNIC_SLAYING) {
        return 0;
    }
    if (runicNumber == WEAPON_RUNIC_MERCY || runicNumber == WEAPON_RUNIC_PLENTY) {
        return 15;
    }
    // Keeps runicNumber within runicChanceRow, which ends at WEAPON_RUNIC_FORCE.
    if (runicNumber < 0 || runicNumber > WEAPON_RUNIC_FORCE) {
        return 0;
    }
    int64_t baseDamage = (damageLow + damageHigh) / 2;
    if (weaponFlags & ITEM_HEAVY_BLOW) {
        baseDamage /= 2;
    }
    // Stronger weapons fire less often: average damage 9 halves the effective enchantment, and
    // from 18 on the cap leaves 656 / 65536, about a hundredth.
    const int64_t modifier =
        FIXED_ONE - (baseDamage * FIXED_ONE / 18 < 64880 ? baseDamage * FIXED_ONE / 18 : 64880);
    int64_t chance;
    if (enchantLevel < 0) {
        chance = 0;
    } else {
        // The product has 32 fractional bits, so shifting by 30 leaves quarter steps: enchantment
        // 4 at modifier 0.5 gives step 8.
        const int16_t quarterSteps = (int16_t)((enchantLevel * modifier) >> 30);
        const int64_t index = clampTo(quarterSteps, 0, 200);
        chance = 100 - 100 * runicChancePowers[runicChanceRow[runicNumber]][index] / FIXED_ONE;
    }
    if (weaponFlags & ITEM_HEAVY_BLOW) {
        // The chance that at least one of two independent tries succeeds: 30 becomes 51.
        chance = 100 - (100 - chance) * (100 - chance) / 100;
    }
    if (weaponFlags & ITEM_QUICK_ATTACKS) {
        // The reverse of the heavy-blow step: the chance per hit that two hits combine to the
        // original, so 75 becomes 50.
        const fixedPoint q = FIXED_ONE - chance * FIXED_ONE / 100;
        chance = 100 * (FIXED_ONE - fp_sqrt(q)) / FIXED_ONE;
    }
    // The result is at least the whole enchantment in percent, and at least 1 even when a negative
    // enchantment set chance to 0.
    int64_t floorChance = wholePart(enchantLevel);
    if (floorChance <= 0) {
        floorChance = 1;
    }
    return (int16_t)(chance > floorChance ? (chance < 100 ? chance : 100)
                                          : (floorChance < 100 ? floorChance : 100));
}

fixedPoint damageFraction(fixedPoint enchant) {
    // Entry 80 is enchantment 0 and each entry is a quarter step, so the table spans -20 to 50.
    return damagePowers[clampTo(4 * enchant / FIXED_ONE + 80, 0, 280)];
}

fixedPoint accuracyFraction(fixedPoint enchant) {
    return damageFraction(enchant);
}

// trunc(d / 2.5) = trunc(2 D / (5 * 65536)).
fixedPoint defenseFraction(fixedPoint netDefense) {
    // One entry per 2.5 defence, with 0 at entry 80: a net defence of 10 reads entry 84.
    return defensePowers[clampTo(2 * netDefense / (5 * FIXED_ONE) + 80, 0, 280)];
}
