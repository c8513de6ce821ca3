// Items lying on the floor react to their cells once per environment update: they fall through
// holes, burn, drift in deep water and lava, press on tiles, are identified by the vault the
// player stands in and trade enchantments on commutation altars.
#include <cstdio>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"

namespace {

// The cell is seen or sensed, or the omniscient view of a playback shows it.
bool cellSeenOrSensed(int16_t x, int16_t y) {
    const mapCell &cell = pmap[x][y];
    if (cell.cellFlags & CELL_SEEN_MASK) {
        return true;
    }
    return tavrin.omniscientView && (cell.terrainLayers[LAYER_DUNGEON] != TILE_GRANITE ||
                                     (cell.cellFlags & CELL_DISCOVERED));
}

bool chainHolds(const item *chainHead, const item *theItem) {
    for (const item *entry = chainHead->next; entry != nullptr; entry = entry->next) {
        if (entry == theItem) {
            return true;
        }
    }
    return false;
}

// The item plunges to the level below, or is lost: a potion always, and everything on the
// deepest depth.
void itemFalls(item *theItem) {
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    if (cellSeenOrSensed(x, y)) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 40];
        itemName(theItem, name, false, false, nullptr);
        snprintf(text, sizeof(text), "The %s plunge%s out of sight!", name,
                 theItem->quantity > 1 ? "" : "s");
        messageWithColor(text, &itemMessageColor, 0);
        if (pmap[x][y].cellFlags & CELL_SEEN_MASK) {
            discover(x, y);
        }
    }
    theItem->flags |= ITEM_RELOCATE_ON_ARRIVAL;
    removeItemFromChain(theItem, floorItems);
    pmap[x][y].cellFlags &= ~(CELL_HAS_ITEM | CELL_ITEM_DETECTED);

    const bool lost = (theItem->category & POTION) || tavrin.currentDepth >= DEEPEST_LEVEL ||
                      levels == nullptr || tavrin.currentDepth < 1;
    if (lost) {
        deleteItem(theItem);
    } else {
        theItem->activeFromTurn = tavrin.totalTurnCount;
        levelRecord &below = levels[tavrin.currentDepth];
        theItem->next = below.storedItems;
        below.storedItems = theItem;
    }
    refreshDungeonCell(x, y);
}

// The item moves to the nearest cell that takes it. With no such cell it stays where it is.
void itemDrifts(item *theItem) {
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    position loc;
    if (!getQualifyingLocNear(&loc, x, y, true, nullptr,
                              TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS, CELL_HAS_ITEM, false,
                              false)) {
        return;
    }
    removeItemFrom(x, y);
    pmap[loc.x][loc.y].cellFlags |= CELL_HAS_ITEM;
    if (pmap[x][y].cellFlags & CELL_ITEM_DETECTED) {
        pmap[x][y].cellFlags &= ~CELL_ITEM_DETECTED;
        pmap[loc.x][loc.y].cellFlags |= CELL_ITEM_DETECTED;
    }
    theItem->location = loc;
    refreshDungeonCell(x, y);
    refreshDungeonCell(loc.x, loc.y);
}

void promoteLayersUnderItem(int16_t x, int16_t y) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_PROMOTES_ON_ITEM) {
            promoteTile(x, y, layer, false);
        }
    }
}

// The item lies on a commutation cell of the machine.
bool onSwapCellOf(const item *theItem, uint16_t machine) {
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    return pmap[x][y].machineId == machine && cellHasTMFlag(x, y, MECH_SWAPS_ENCHANTS);
}

} // namespace

// Walks the chain as it was when the pass began. A promotion or a machine's activation may
// burn or shatter any item of the chain, so once an item has acted on its cell each item is
// looked for in the chain before it is handled; the survivors keep their order, since items
// only leave the chain or join its head.
void updateFloorItems() {
    size_t count = 0;
    for (const item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        count++;
    }
    std::vector<item *> order;
    order.reserve(count);
    for (item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        order.push_back(theItem);
    }
    bool chainMayHaveChanged = false;
    for (size_t k = 0; k < order.size(); k++) {
        item *theItem = order[k];
        if ((chainMayHaveChanged && !chainHolds(floorItems, theItem)) ||
            theItem->activeFromTurn > tavrin.totalTurnCount) {
            continue;
        }
        const int16_t x = theItem->location.x;
        const int16_t y = theItem->location.y;
        const uint32_t terrain = terrainFlagsAtLoc(x, y);
        // The amulet never leaves the deepest depth: the game stays winnable.
        const bool amuletKeptHere =
            (theItem->category & AMULET) && tavrin.currentDepth >= DEEPEST_LEVEL;

        if ((terrain & TERRAIN_FALLS_THROUGH) && !amuletKeptHere) {
            chainMayHaveChanged = true;
            itemFalls(theItem);
        } else if (((terrain & TERRAIN_FIRE) && (theItem->flags & ITEM_FLAMMABLE)) ||
                   ((terrain & TERRAIN_LAVA) && !(theItem->category & AMULET))) {
            chainMayHaveChanged = true;
            burnItem(theItem);
        } else if (terrain & (TERRAIN_DEEP_WATER | TERRAIN_LAVA)) {
            chainMayHaveChanged = true;
            itemDrifts(theItem);
        } else if (cellHasTMFlag(x, y, MECH_PROMOTES_ON_ITEM)) {
            chainMayHaveChanged = true;
            promoteLayersUnderItem(x, y);
        } else if (pmap[x][y].machineId != 0) {
            const uint16_t machine = pmap[x][y].machineId;
            if (pmap[player.location.x][player.location.y].machineId == machine &&
                (theItem->flags & ITEM_KIND_ID_ON_PICKUP)) {
                chainMayHaveChanged = true;
                identifyItemKind(theItem);
            }
            if (cellHasTMFlag(x, y, MECH_SWAPS_ENCHANTS)) {
                chainMayHaveChanged = true;
                // The items right behind this one on the same altars are not handled this pass.
                const item *after = theItem->next;
                while (after != nullptr && onSwapCellOf(after, machine)) {
                    after = after->next;
                }
                while (k + 1 < order.size() && order[k + 1] != after) {
                    k++;
                }
                if (!circuitBreakersPreventActivation((int16_t)machine) &&
                    swapItemEnchants(machine)) {
                    activateMachine((int16_t)machine);
                }
            }
        }
    }
}

bool itemIsSwappable(const item *theItem) {
    return (theItem->category & (WEAPON | ARMOR | STAFF | RING | CHARM)) && theItem->stackId == 0;
}

bool swapItemEnchants(uint16_t machineNumber) {
    item *first = nullptr;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].machineId != machineNumber ||
                !cellHasTMFlag(x, y, MECH_SWAPS_ENCHANTS) ||
                !(pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
                continue;
            }
            item *theItem = itemAtLoc(x, y);
            if (theItem == nullptr || !itemIsSwappable(theItem)) {
                continue;
            }
            if (first == nullptr) {
                first = theItem;
                continue;
            }
            const int16_t levelA = effectiveEnchantLevel(first);
            const int16_t levelB = effectiveEnchantLevel(theItem);
            if (levelA == levelB) {
                continue;
            }
            const bool knownA = enchantLevelKnown(first);
            const bool knownB = enchantLevelKnown(theItem);
            swapItemToEnchantLevel(first, levelB, knownB);
            swapItemToEnchantLevel(theItem, levelA, knownA);
            return true;
        }
    }
    return false;
}

void swapItemToEnchantLevel(item *theItem, int16_t newLevel, bool levelKnown) {
    const bool tooWeak = ((theItem->category & STAFF) && newLevel < 2) ||
                         ((theItem->category & CHARM) && newLevel < 1) ||
                         ((theItem->category & WAND) && newLevel < 0);
    if (tooWeak) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 40];
        itemName(theItem, name, false, true, nullptr);
        snprintf(text, sizeof(text), "%s shatter%s from the strain!", name,
                 theItem->quantity == 1 ? "s" : "");
        destroyFloorItem(theItem, text);
        return;
    }

    if ((theItem->category & STAFF) && theItem->charges > newLevel) {
        theItem->charges = newLevel;
    }
    if (theItem->category & CHARM) {
        // The charm keeps the same share of its wait; each division truncates.
        const int32_t oldDelay = charmRechargeDelay(theItem->kind, theItem->enchantment);
        const int16_t percentLeft = (int16_t)(theItem->charges * 100 / oldDelay);
        theItem->charges =
            (int16_t)(charmRechargeDelay(theItem->kind, newLevel) * (int32_t)percentLeft / 100);
    }
    if (levelKnown) {
        theItem->flags |= ITEM_IDENTIFIED;
        if (theItem->category & STAFF) {
            theItem->flags |= ITEM_MAX_CHARGES_KNOWN;
        }
    } else {
        theItem->flags &= ~(ITEM_IDENTIFIED | ITEM_MAX_CHARGES_KNOWN);
        theItem->flags |= ITEM_IDENTIFIABLE;
        if (theItem->category & WEAPON) {
            theItem->charges = WEAPON_KILLS_TO_AUTO_ID;
        } else if (theItem->category & ARMOR) {
            theItem->charges = ARMOR_DELAY_TO_AUTO_ID;
        } else if (theItem->category & RING) {
            theItem->charges = RING_DELAY_TO_AUTO_ID;
        }
    }
    if (theItem->category & WAND) {
        theItem->charges = newLevel;
    } else {
        theItem->enchantment = newLevel;
    }
    checkForDisenchantment(theItem);
}
