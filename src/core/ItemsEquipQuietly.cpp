// Putting on a weapon or armour without a word, for the starting pack.
#include "ItemsEquipQuietly.h"

void equipItemQuietly(item *theItem) {
    if (theItem->category == WEAPON) {
        tavrin.equippedWeapon = theItem;
    } else if (theItem->category == ARMOR) {
        tavrin.equippedArmor = theItem;
    } else {
        return;
    }
    theItem->flags |= ITEM_EQUIPPED;
}
