// Placeholders for what the map display and the sidebar read from modules still to come. Each
// follows the owner's rule, which is a line or two, and goes away when the module that owns it
// lands.
#include "IODisplaySeams.h"

#include "Combat.h"

// ---------------------------------------------------------------------------------------------
// Equipment

int16_t displayedArmorValue() {
    const item *armor = tavrin.equippedArmor;
    if (!armor || (armor->flags & ITEM_IDENTIFIED)) {
        return (int16_t)(player.typeData.defense / 10);
    }
    const clumpedRange &range = armorTable[armor->kind].range;
    const fixedPoint value =
        (fixedPoint)(range.low + range.high) * FIXED_ONE / 2 / 10 + strengthModifier(armor);
    return (int16_t)(value / FIXED_ONE);
}
