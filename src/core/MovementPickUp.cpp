// What happens where the player steps: captives become allies, keys open their locks, and what
// lies on the floor goes into the pack or the purse.
#include "Movement.h"

#include <cstdio>
#include <cstring>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "Time.h"
#include "Utilities.h"

namespace {

constexpr int FEAT_UNTEMPTED = 11;     // ascend without picking up gold
constexpr int TERRAIN_NAME_SIZE = 100; // "the " and a tile's description

void itemMessage(const char *text) {
    messageWithColor(text, &itemMessageColor, 0);
}

// The key is used up at the cell: one of its locations names the cell or the cell's machine
// and says so.
bool keyConsumedAt(const item *key, int16_t x, int16_t y) {
    for (const keyLocation &entry : key->keyLocations) {
        if (entry.x == 0 && entry.machine == 0) {
            break;
        }
        if (((entry.x == x && entry.y == y) || entry.machine == pmap[x][y].machineId) &&
            entry.consumedHere) {
            return true;
        }
    }
    return false;
}

// Takes the key away from wherever it is: the pack (with the message), the floor of the cell or
// the monster standing there.
void consumeKey(item *key, int16_t x, int16_t y, const char *preposition, const char *terrainName) {
    if (removeItemFromChain(key, packItems)) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + TERRAIN_NAME_SIZE + 30];
        itemName(key, name, false, false, nullptr);
        snprintf(text, sizeof(text), "you use your %s %s %s.", name, preposition, terrainName);
        itemMessage(text);
        deleteItem(key);
    } else if (removeItemFromChain(key, floorItems)) {
        deleteItem(key);
        pmap[x][y].cellFlags &= ~CELL_HAS_ITEM;
    } else if (pmap[x][y].cellFlags & CELL_HAS_MONSTER) {
        creature *monst = monsterAtLoc(x, y);
        if (monst && monst->carriedItem == key) {
            monst->carriedItem = nullptr;
            deleteItem(key);
        }
    }
}

// The amulet's guardian: the first one on the level, or a new one at a spawn cell. With no spawn
// cell to be found the new guardian is taken back, and the next pick-up of the amulet tries
// again.
void findAmuletWarden() {
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->typeData.id == MONSTER_WARDEN_OF_ILDRIM) {
            tavrin.amuletWarden = monst;
            return;
        }
    }
    creature *warden = generateMonster(MONSTER_WARDEN_OF_ILDRIM, false, false);
    int16_t x = -1, y = -1;
    if (!getRandomMonsterSpawnLocation(&x, &y) || !coordinatesAreInMap(x, y)) {
        removeCreature(monsters, warden);
        freeCreature(warden);
        return;
    }
    warden->location = position{x, y};
    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    tavrin.amuletWarden = warden;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Captives

void becomeAllyWith(creature *monst) {
    demoteMonsterFromLeadership(monst);
    if (monst->carriedItem) {
        makeMonsterDropItem(monst);
    }
    if (monst->carriedCreature) {
        becomeAllyWith(monst->carriedCreature);
    }
    monst->state = STATE_ALLY;
    noteCreatureSideChanged();
    monst->leader = &player;
    monst->bookkeepingFlags &= ~(MARK_CAPTIVE | MARK_SEIZED);
    monst->bookkeepingFlags |= MARK_FOLLOWER;
    refreshDungeonCell(monst->location.x, monst->location.y);
}

void freeCaptive(creature *monst) {
    becomeAllyWith(monst);
    char name[MONSTER_NAME_LENGTH];
    char text[MONSTER_NAME_LENGTH + 60];
    monsterName(name, monst, false);
    snprintf(text, sizeof(text), "you free the grateful %s and gain a faithful ally.", name);
    message(text, 0);
}

bool freeCaptivesEmbeddedAt(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
        return false;
    }
    creature *monst = monsterAtLoc(x, y);
    if (!monst || !(monst->bookkeepingFlags & MARK_CAPTIVE) ||
        (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) ||
        !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return false;
    }
    freeCaptive(monst);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Keys

void useKeyAt(item *theItem, int16_t x, int16_t y) {
    char terrainName[TERRAIN_NAME_SIZE] = "unknown terrain";
    const char *preposition = "";
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const tileType &tile = tileCatalog[pmap[x][y].terrainLayers[layer]];
        if (!(tile.mechanismFlags & MECH_OPENS_WITH_KEY)) {
            continue;
        }
        if (strncmp(tile.description, "a ", 2) == 0) {
            snprintf(terrainName, sizeof(terrainName), "the %s", tile.description + 2);
        } else {
            copyText(terrainName, tile.description, sizeof(terrainName));
        }
        preposition = (tile.mechanismFlags & MECH_OCCUPANT_IN_TILE) ? "in" : "on";
        promoteTile(x, y, layer, false);
    }
    if (keyConsumedAt(theItem, x, y)) {
        consumeKey(theItem, x, y, preposition, terrainName);
    }
}

// ---------------------------------------------------------------------------------------------
// Picking up

void pickUpItemAt(int16_t x, int16_t y) {
    tavrin.disturbed = true;
    item *theItem = itemAtLoc(x, y);
    if (!theItem) {
        // The map and the item chain agree again: nothing lies here.
        pmap[x][y].cellFlags &= ~CELL_HAS_ITEM;
        message("Error: Expected item; item not found.", MSG_ACKNOWLEDGE);
        return;
    }
    if ((theItem->flags & ITEM_KIND_ID_ON_PICKUP) && tableForItemCategory(theItem->category) &&
        !kindIsIdentified(theItem)) {
        identifyItemKind(theItem);
    }
    if ((theItem->category & WAND) && kindIsIdentified(theItem) &&
        wandTable[theItem->kind].range.low == wandTable[theItem->kind].range.high) {
        theItem->flags |= ITEM_IDENTIFIED;
    }

    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 60];
    if (numberOfItemsInPack() >= MAX_PACK_ITEMS && !(theItem->category & GOLD) &&
        !itemWillStackWithPack(theItem)) {
        theItem->flags |= ITEM_EXPLORE_IGNORES;
        itemName(theItem, name, false, true, nullptr);
        snprintf(text, sizeof(text), "Your pack is too full to pick up %s.", name);
        message(text, 0);
        return;
    }

    pmap[x][y].cellFlags &= ~CELL_ITEM_DETECTED;
    removeItemFromChain(theItem, floorItems);

    if (theItem->category & GOLD) {
        tavrin.gold += theItem->quantity;
        tavrin.featStatus[FEAT_UNTEMPTED] = false;
        snprintf(text, sizeof(text), "you found %i pieces of gold.", theItem->quantity);
        itemMessage(text);
        deleteItem(theItem);
        removeItemFrom(x, y);
        return;
    }
    if ((theItem->category & AMULET) && numberOfMatchingPackItems(AMULET, 0, 0, false)) {
        message("you already have the Amulet of Ildrim.", 0);
        deleteItem(theItem);
        removeItemFrom(x, y);
        return;
    }

    item *entry = addItemToPack(theItem);
    if (!entry) {
        // No letter was left for it (the pack said so): it stays where it lay.
        addItemToChain(theItem, floorItems);
        theItem->flags |= ITEM_EXPLORE_IGNORES;
        return;
    }
    itemName(entry, name, true, true, nullptr);
    snprintf(text, sizeof(text), "you now have %s (%c).", name, entry->packLetter);
    itemMessage(text);
    removeItemFrom(x, y);

    if ((entry->category & AMULET) && !tavrin.amuletWarden) {
        findAmuletWarden();
    }
}
