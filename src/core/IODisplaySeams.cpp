// Placeholders for what the map display and the sidebar read from modules still to come. Each
// follows the owner's rule, which is a line or two, and goes away when the module that owns it
// lands.
#include "IODisplaySeams.h"

// ---------------------------------------------------------------------------------------------
// Light, vision and scent

bool playerInDarkness() {
    const int16_t *light = tmap[player.location.x][player.location.y].currentLight;
    return light[0] + 10 < minersLightColor.red && light[1] + 10 < minersLightColor.green &&
           light[2] + 10 < minersLightColor.blue;
}

int16_t scentDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    return (int16_t)(dx > dy ? 2 * dx + dy : 2 * dy + dx);
}

// ---------------------------------------------------------------------------------------------
// Equipment and combat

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

fixedPoint strengthModifier(const item *theItem) {
    const int difference = tavrin.strength - player.weakness - theItem->requiredStrength;
    return difference > 0 ? (fixedPoint)difference * FIXED_ONE / 4
                          : (fixedPoint)difference * FIXED_ONE * 5 / 2;
}
