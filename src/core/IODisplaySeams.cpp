// Placeholders for what the map display and the sidebar read from modules still to come. Those
// whose rule is a line or two follow it exactly; an item's name says only what its kind is. Each
// goes away when the module that owns it lands.
#include "IODisplaySeams.h"

#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Items

item *itemAtLoc(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_ITEM) || !floorItems) {
        return nullptr;
    }
    for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        if (theItem->location.x == x && theItem->location.y == y) {
            return theItem;
        }
    }
    return nullptr;
}

static const itemKind *kindRow(const item *theItem) {
    struct categoryTable {
        uint16_t category;
        const itemKind *table;
        int16_t count;
    };
    static const categoryTable tables[] = {
        {FOOD, foodTable, NUMBER_FOOD_KINDS},       {WEAPON, weaponTable, NUMBER_WEAPON_KINDS},
        {ARMOR, armorTable, NUMBER_ARMOR_KINDS},    {POTION, potionTable, NUMBER_POTION_KINDS},
        {SCROLL, scrollTable, NUMBER_SCROLL_KINDS}, {STAFF, staffTable, NUMBER_STAFF_KINDS},
        {WAND, wandTable, NUMBER_WAND_KINDS},       {RING, ringTable, NUMBER_RING_KINDS},
        {CHARM, charmTable, NUMBER_CHARM_KINDS},    {KEY, keyTable, NUMBER_KEY_KINDS},
    };
    for (const categoryTable &row : tables) {
        if (row.category == theItem->category) {
            return theItem->kind >= 0 && theItem->kind < row.count ? &row.table[theItem->kind]
                                                                   : nullptr;
        }
    }
    return nullptr;
}

// The kind's name, or the category's: flavours, counts and details come with item names.
void itemName(const item *theItem, char *out, bool, bool includeArticle, const color *) {
    const itemKind *kind = kindRow(theItem);
    const char *name = kind ? kind->name : "";
    if (!kind) {
        for (int bit = 0; bit < NUMBER_ITEM_CATEGORIES; bit++) {
            if (theItem->category == (1u << bit)) {
                name = itemCategoryNames[bit];
            }
        }
    }
    snprintf(out, 300, "%s%s", includeArticle ? "a " : "", name);
}

int16_t itemMagicPolarity(const item *theItem) {
    const itemKind *kind = kindRow(theItem);
    switch (theItem->category) {
    case WEAPON:
    case ARMOR:
    case RING:
        if ((theItem->flags & ITEM_CURSED) || theItem->enchantment < 0) {
            return -1;
        }
        return theItem->enchantment > 0 ? 1 : 0;
    case POTION:
    case SCROLL:
    case STAFF:
    case CHARM:
        return kind ? (int16_t)kind->magicPolarity : 0;
    case WAND:
        return theItem->charges == 0 || !kind ? 0 : (int16_t)kind->magicPolarity;
    case AMULET:
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Light, vision and scent

charGrid displayDetail;
grid scentMap = nullptr;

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
