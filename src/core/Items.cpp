// Item records, the item chains and keys.
#include "Items.h"

#include "Cells.h"
#include "IO.h"
#include "Monsters.h"
#include "Time.h"

// Each chain is reached through a head record that is no item itself: the first item is at next.
// The functions below allow for a head that is still null.
item *packItems = nullptr;
item *floorItems = nullptr;
item *monsterItemsHopper = nullptr;

item *initializeItem() {
    // The braces zero every field without a default, so next starts as null. The caller owns the
    // item until deleteItem.
    item *theItem = new item{};
    theItem->glyph = '&';
    theItem->foreColor = &itemColor;
    theItem->inventoryColor = &white;
    theItem->quantity = 1;
    return theItem;
}

// Puts the item first in the chain. Its next is overwritten, so it must already be out of any
// other chain.
void addItemToChain(item *theItem, item *chainHead) {
    theItem->next = chainHead->next;
    chainHead->next = theItem;
}

// Unlinks without deleting, and returns false if the item is not in the chain. Starting at the
// head lets the first item be unlinked like the rest. The item's own next is left as it was.
bool removeItemFromChain(item *theItem, item *chainHead) {
    for (item *previous = chainHead; previous->next; previous = previous->next) {
        if (previous->next == theItem) {
            previous->next = theItem->next;
            return true;
        }
    }
    return false;
}

void deleteItem(item *theItem) {
    delete theItem;
}

// Compares addresses, so an equal item that is not this very record does not count.
bool itemIsCarried(const item *theItem) {
    if (!packItems) {
        return false;
    }
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        if (entry == theItem) {
            return true;
        }
    }
    return false;
}

// The category must be a single bit; a combination of bits, a gem or the amulet gives null.
const itemKind *tableForItemCategory(uint16_t category) {
    switch (category) {
    case FOOD:
        return foodTable;
    case WEAPON:
        return weaponTable;
    case ARMOR:
        return armorTable;
    case POTION:
        return potionTable;
    case SCROLL:
        return scrollTable;
    case STAFF:
        return staffTable;
    case WAND:
        return wandTable;
    case RING:
        return ringTable;
    case CHARM:
        return charmTable;
    default:
        return nullptr;
    }
}

bool isThrowingWeapon(const item *theItem) {
    return (theItem->category & WEAPON) && theItem->kind >= WEAPON_DART &&
           theItem->kind <= WEAPON_JAVELIN;
}

item *itemAtLoc(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
        return nullptr;
    }
    for (item *theItem = floorItems ? floorItems->next : nullptr; theItem;
         theItem = theItem->next) {
        if (theItem->location.x == x && theItem->location.y == y) {
            return theItem;
        }
    }
    // The flag promised an item that the chain does not hold. Clearing it first means a later call
    // for this cell returns null quietly instead of reporting again.
    pmap[x][y].cellFlags &= ~CELL_HAS_ITEM;
    hiliteCell(x, y, &white, 75, true);
    tavrin.automatedActionRunning = false;
    message("ERROR: An item was supposed to be here, but I couldn't find it.", MSG_ACKNOWLEDGE);
    refreshDungeonCell(x, y);
    return nullptr;
}

void destroyFloorItem(item *theItem, const char *text) {
    // The location is read before deleteItem, since the record is gone afterwards.
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    if (floorItems != nullptr) {
        removeItemFromChain(theItem, floorItems);
    }
    deleteItem(theItem);
    uint32_t &flags = pmap[x][y].cellFlags;
    flags &= ~(CELL_HAS_ITEM | CELL_ITEM_DETECTED);
    if (flags & (CELL_DISCOVERED | CELL_SEEN_MASK)) {
        refreshDungeonCell(x, y);
        if (flags & CELL_SEEN_MASK) {
            messageWithColor(text, &itemMessageColor, 0);
        }
    }
}

// Clears the cell's flag and sets off terrain that reacts to a pickup; the item itself stays in
// its chain.
void removeItemFrom(int16_t x, int16_t y) {
    pmap[x][y].cellFlags &= ~CELL_HAS_ITEM;
    if (!cellHasTMFlag(x, y, MECH_PROMOTES_ON_PICKUP)) {
        return;
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_PROMOTES_ON_PICKUP) {
            promoteTile(x, y, layer, false);
        }
    }
}

bool keyMatchesLocation(const item *theItem, int16_t x, int16_t y) {
    if (!(theItem->flags & ITEM_IS_KEY) || theItem->depthOfOrigin != tavrin.currentDepth) {
        return false;
    }
    for (const keyLocation &entry : theItem->keyLocations) {
        // An entry with x 0 and machine 0 ends the list, while one with x 0 and machine 5 is valid
        // and fits every cell of machine 5.
        if (entry.x == 0 && entry.machine == 0) {
            break;
        }
        // An entry made for a cell has machine number 0, so it also matches every cell outside
        // machines; only cells whose terrain reacts to keys are ever asked about.
        if ((entry.x == x && entry.y == y) || entry.machine == pmap[x][y].machineId) {
            return true;
        }
    }
    return false;
}

item *keyInPackFor(int16_t x, int16_t y) {
    if (!packItems) {
        return nullptr;
    }
    for (item *entry = packItems->next; entry; entry = entry->next) {
        if (keyMatchesLocation(entry, x, y)) {
            return entry;
        }
    }
    return nullptr;
}

// Looks in the pack first, but only if the player stands on the cell, then on the floor, then at
// what a monster there carries.
item *keyOnTileAt(int16_t x, int16_t y) {
    if (player.location.x == x && player.location.y == y) {
        if (item *key = keyInPackFor(x, y)) {
            return key;
        }
    }
    if (pmap[x][y].cellFlags & CELL_HAS_ITEM) {
        // A missing floor item is reported by itemAtLoc and is no key.
        item *floorItem = itemAtLoc(x, y);
        if (floorItem && keyMatchesLocation(floorItem, x, y)) {
            return floorItem;
        }
    }
    if (pmap[x][y].cellFlags & CELL_HAS_MONSTER) {
        creature *monst = monsterAtLoc(x, y);
        if (monst && monst->carriedItem && keyMatchesLocation(monst->carriedItem, x, y)) {
            return monst->carriedItem;
        }
    }
    return nullptr;
}

void checkForMissingKeys(int16_t x, int16_t y) {
    if (!cellHasTMFlag(x, y, MECH_CLOSES_WITHOUT_KEY) || keyOnTileAt(x, y)) {
        return;
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        // The layer is read again at each turn, so a change made by an earlier promotion is taken
        // into account.
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_CLOSES_WITHOUT_KEY) {
            promoteTile(x, y, layer, false);
        }
    }
}

int32_t itemValue(const item *theItem) {
    // Three gems are worth 15000; the amulet's value ignores its quantity.
    switch (theItem->category) {
    case AMULET:
        return 35000;
    case GEM:
        return 5000 * theItem->quantity;
    default:
        return 0;
    }
}
