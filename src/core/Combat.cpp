// The factors of combat: strength against an item's requirement, net enchantment and weakness.
#include "Combat.h"

#include "PowerTables.h"

fixedPoint strengthModifier(const item *theItem) {
    // Weakness is taken off the player's strength here. With strength 15, weakness 2 and a
    // requirement of 16 the difference is -3.
    const int difference = tavrin.strength - player.weakness - theItem->requiredStrength;
    // A difference of 4 gives 1.0 and one of -3 gives -7.5; 0 takes the second arm and gives 0.
    return difference > 0 ? (fixedPoint)difference * FIXED_ONE / 4
                          : (fixedPoint)difference * FIXED_ONE * 5 / 2;
}

fixedPoint netEnchant(const item *theItem) {
    fixedPoint enchant = (fixedPoint)theItem->enchantment * FIXED_ONE;
    if (theItem->category & (WEAPON | ARMOR)) {
        enchant += strengthModifier(theItem);
    }
    // The clamp comes after the strength modifier, so a heavy weapon cannot push the result below
    // -20.
    const fixedPoint lowest = -20 * FIXED_ONE;
    const fixedPoint highest = 50 * FIXED_ONE;
    return enchant < lowest ? lowest : (enchant > highest ? highest : enchant);
}

// Each point of weakness counts as an enchantment of -1.5.
static fixedPoint weaknessEnchant(const creature *monst) {
    // Multiplying before halving keeps the half: weakness 1 gives -1.5, weakness 2 gives -3.
    return -(fixedPoint)monst->weakness * FIXED_ONE * 3 / 2;
}

fixedPoint monsterDamageAdjustmentAmount(const creature *monst) {
    // The player's weakness enters through strengthModifier instead.
    if (monst == &player) {
        return FIXED_ONE;
    }
    return damageFraction(weaknessEnchant(monst));
}

int16_t monsterAccuracyAdjusted(const creature *monst) {
    const fixedPoint accuracy =
        (fixedPoint)monst->typeData.accuracy * accuracyFraction(weaknessEnchant(monst)) / FIXED_ONE;
    return (int16_t)(accuracy > 0 ? accuracy : 0);
}

int16_t monsterDefenseAdjusted(const creature *monst) {
    const int defense =
        monst == &player ? monst->typeData.defense : monst->typeData.defense - 25 * monst->weakness;
    return (int16_t)(defense > 0 ? defense : 0);
}
