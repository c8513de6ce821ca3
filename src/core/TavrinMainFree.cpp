// Releasing a game: its creatures, items, level records and grids.
#include <cstdlib>

#include "Grid.h"
#include "Monsters.h"
#include "TavrinMain.h"
#include "TavrinMainSeams.h"

// Releases the heap state of a game and clears the pointers to it, so the next setup starts from
// null. The level records are emptied first, then the item chains and the list that belong to no
// single level. The record array goes last, because the current creature lists point into it.
static void deleteItemChain(item *first) {
    while (first != nullptr) {
        item *next = first->next;
        deleteItem(first);
        first = next;
    }
}

// The chain with its dummy head.
static void deleteChainWithHead(item **head) {
    // Null when setup stopped before making the chains, as it does for a refused playback file.
    if (*head != nullptr) {
        deleteItemChain(*head);
        *head = nullptr;
    }
}

void freeEverything() {
    freeGlobalDynamicGrid(&safetyMap);
    freeGlobalDynamicGrid(&allySafetyMap);
    freeGlobalDynamicGrid(&chokeMap);
    freeGlobalDynamicGrid(&tavrin.mapToShore);
    freeGlobalDynamicGrid(&tavrin.safeTerrainMap);
    // The map that monsters path to the player by.
    freeGlobalDynamicGrid(&player.pathToMe);
    if (levels != nullptr) {
        for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
            levelRecord &record = levels[i];
            freeCreatureList(&record.storedMonsters);
            freeCreatureList(&record.storedDormantMonsters);
            // The current level's items hang from floorItems instead: arrival moves them there and
            // nulls storedItems, so no item is deleted twice.
            deleteItemChain(record.storedItems);
            record.storedItems = nullptr;
            freeGlobalDynamicGrid(&record.savedScentMap);
            delete[] record.savedCells;
            record.savedCells = nullptr;
        }
    }
    // Only an alias of the current record's savedScentMap, which the loop has already freed.
    scentMap = nullptr;
    freeCreatureList(&purgatory);
    deleteChainWithHead(&floorItems);
    deleteChainWithHead(&packItems);
    deleteChainWithHead(&monsterItemsHopper);
    // Equipped items stay linked in the pack chain, so these pointers dangle once it is deleted.
    tavrin.equippedWeapon = nullptr;
    tavrin.equippedArmor = nullptr;
    tavrin.equippedRing1 = nullptr;
    tavrin.equippedRing2 = nullptr;
    tavrin.lastEquipped = nullptr;
    tavrin.lastUnequipped = nullptr;
    tavrin.lastThrownItem = nullptr;
    for (grid &map : tavrin.waypointDistanceMaps) {
        freeGlobalDynamicGrid(&map);
    }
    deleteAllFlares();
    // The flare array grows with realloc.
    free(tavrin.flares);
    tavrin.flares = nullptr;
    tavrin.flareCapacity = 0;
    delete[] levels;
    levels = nullptr;
    monsters = nullptr;
    dormantMonsters = nullptr;
}
