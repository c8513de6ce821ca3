// Placeholders for what the sidebar, the equipment and the item texts read from modules still to
// come. Each follows the owner's rule, which is a line or two, and goes away when the module that
// owns it lands.
#include "IODisplaySeams.h"

// ---------------------------------------------------------------------------------------------
// Combat

fixedPoint strengthModifier(const item *theItem) {
    const int difference = tavrin.strength - player.weakness - theItem->requiredStrength;
    return difference > 0 ? (fixedPoint)difference * FIXED_ONE / 4
                          : (fixedPoint)difference * FIXED_ONE * 5 / 2;
}

fixedPoint netEnchant(const item *theItem) {
    fixedPoint enchant = (fixedPoint)theItem->enchantment * FIXED_ONE;
    if (theItem->category & (WEAPON | ARMOR)) {
        enchant += strengthModifier(theItem);
    }
    return enchant < -20 * FIXED_ONE ? -20 * FIXED_ONE
                                     : (enchant > 50 * FIXED_ONE ? 50 * FIXED_ONE : enchant);
}
