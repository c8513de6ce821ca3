// Placeholders for what machines, dungeon features and arrivals call in modules still to come.
// Each gives the plainest answer that keeps the architect working and goes away when the module
// that owns it lands; none of them draws a random number unless its owner's rule does.
#include "ArchitectSeams.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"

// The item chains: empty dummy heads until the item module defines them.
namespace {
item floorHead;
item packHead;
item hopperHead;
} // namespace
item *floorItems = &floorHead;
item *packItems = &packHead;
item *monsterItemsHopper = &hopperHead;

bool randomMatchingLocation(int16_t *x, int16_t *y, int16_t dungeonTile, int16_t liquidTile,
                            int16_t anyLayerTile) {
    constexpr uint32_t occupied =
        CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS | CELL_MACHINE_MASK;
    int16_t tries = 0;
    do {
        *x = (int16_t)rand_range(0, MAP_WIDTH - 1);
        *y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
        tries++;
        if (tries >= 500) {
            return false;
        }
        const mapCell &cell = pmap[*x][*y];
        if (cell.cellFlags & occupied) {
            continue;
        }
        if (anyLayerTile >= 0) {
            if (cellHasTerrainType(*x, *y, anyLayerTile)) {
                return true;
            }
            continue;
        }
        if ((dungeonTile < 0 || cell.terrainLayers[LAYER_DUNGEON] == dungeonTile) &&
            (liquidTile < 0 || cell.terrainLayers[LAYER_LIQUID] == liquidTile) &&
            ((dungeonTile >= 0 && (tileCatalog[dungeonTile].terrainFlags & TERRAIN_BLOCKS_ITEMS)) ||
             !cellHasTerrainFlag(*x, *y, TERRAIN_BLOCKS_ITEMS))) {
            return true;
        }
    } while (true);
}

// Room building is not here yet: a redesigned interior keeps no new rooms.
void attachRooms(grid, const dungeonProfile *, int16_t, int16_t) {}

void addLoops(grid, int16_t) {}

void populateGenericCostMap(grid costMap) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_MOVEMENT) &&
                !cellHasTMFlag(i, j, MECH_SECRET)) {
                costMap[i][j] = cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_DIAGONALS)
                                    ? COST_OBSTRUCTION
                                    : COST_FORBIDDEN;
            } else if (cellHasTerrainFlag(i, j, TERRAIN_PATH_BLOCKING & ~TERRAIN_BLOCKS_MOVEMENT)) {
                costMap[i][j] = COST_FORBIDDEN;
            } else {
                costMap[i][j] = 1;
            }
        }
    }
}

int16_t nextStep(grid distanceMap, int16_t x, int16_t y, creature *, bool preferDiagonals) {
    int16_t bestDirection = -1;
    int bestGain = 0;
    for (int i = 0; i < DIRECTION_COUNT; i++) {
        const int dir = preferDiagonals ? DIRECTION_COUNT - 1 - i : i;
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(nx, ny) || cellHasTerrainFlag(nx, ny, TERRAIN_BLOCKS_MOVEMENT)) {
            continue;
        }
        if (dir >= 4 && (cellHasTerrainFlag(x, ny, TERRAIN_BLOCKS_DIAGONALS) ||
                         cellHasTerrainFlag(nx, y, TERRAIN_BLOCKS_DIAGONALS))) {
            continue;
        }
        const int gain = distanceMap[x][y] - distanceMap[nx][ny];
        if (gain > bestGain) {
            bestGain = gain;
            bestDirection = (int16_t)dir;
        }
    }
    return bestDirection;
}

// An unrandomised item of the lowest category asked for, until item generation lands.
item *generateItem(uint16_t categoryMask, int16_t kind) {
    item *theItem = new item{};
    uint16_t category = 1;
    while (category && !(category & categoryMask)) {
        category = (uint16_t)(category << 1);
    }
    theItem->category = category ? category : (uint16_t)FOOD;
    theItem->kind = kind < 0 ? 0 : kind;
    theItem->quantity = 1;
    return theItem;
}

item *placeItem(item *theItem, int16_t x, int16_t y) {
    theItem->location = {x, y};
    theItem->next = floorItems->next;
    floorItems->next = theItem;
    pmap[x][y].cellFlags |= CELL_HAS_ITEM;
    return theItem;
}

bool removeItemFromChain(item *theItem, item *chainHead) {
    for (item *previous = chainHead; previous->next; previous = previous->next) {
        if (previous->next == theItem) {
            previous->next = theItem->next;
            theItem->next = nullptr;
            return true;
        }
    }
    return false;
}

void deleteItem(item *theItem) {
    delete theItem;
}

item *itemAtLoc(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
        return nullptr;
    }
    for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        if (theItem->location.x == x && theItem->location.y == y) {
            return theItem;
        }
    }
    return nullptr;
}

int16_t itemMagicPolarity(const item *) {
    return 0;
}

void burnItem(item *) {}

// A creature of the kind with its full health at (0, 0), at the head of `monsters`, made without
// a draw until creature generation lands.
creature *generateMonster(int32_t kindId, bool, bool) {
    creature *monst = new creature{};
    monst->typeData = monsterCatalog[kindId];
    monst->health = monst->typeData.maxHealth;
    monst->depth = tavrin.currentDepth;
    monst->spawnDepth = tavrin.currentDepth;
    prependCreature(monsters, monst);
    return monst;
}

creature *spawnHorde(int16_t, int16_t, int16_t, uint32_t, uint32_t) {
    return nullptr;
}

void toggleMonsterDormancy(creature *) {}

// Marks the creature dead and takes it off its cell; the end of the turn unlinks it.
void killCreature(creature *monst, bool) {
    monst->bookkeepingFlags |= MARK_DIED;
    if (coordinatesAreInMap(monst->location.x, monst->location.y)) {
        pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
}

bool resurrectAlly(int16_t, int16_t) {
    return false;
}

void applyInstantTileEffectsToCreature(creature *) {}

void aggravateMonsters(int16_t, int16_t, int16_t, const color *) {}

int8_t highestPriorityLayer(int16_t x, int16_t y, bool skipGas) {
    int8_t best = LAYER_DUNGEON;
    int16_t bestPriority = 10000;
    for (int8_t layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const int32_t tile = pmap[x][y].terrainLayers[layer];
        if (tile == TILE_NOTHING || (skipGas && layer == LAYER_GAS)) {
            continue;
        }
        if (tileCatalog[tile].layerPriority < bestPriority) {
            bestPriority = tileCatalog[tile].layerPriority;
            best = layer;
        }
    }
    return best;
}

const char *tileFlavor(int16_t x, int16_t y) {
    return tileCatalog[pmap[x][y].terrainLayers[highestPriorityLayer(x, y, false)]].flavorText;
}

void createFlare(int16_t, int16_t, int16_t) {}

void colorFlash(const color *, uint32_t, uint32_t, int16_t, int16_t, int16_t, int16_t) {}
