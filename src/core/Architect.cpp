// The level generation pipeline: the stages that build a new level's terrain, then its stairs,
// its first population and the arrivals from other depths.
#include "Architect.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"

int16_t topBlobMinX = 0;
int16_t topBlobMinY = 0;
int16_t blobWidth = 0;
int16_t blobHeight = 0;

// The stages run in this order and each draws from the gameplay stream: their order is part of
// what a level's seed produces.
void digDungeon() {
    carveRoomsAndCorridors();
    designAndFillLakes();
    // Carving and the lakes write the map without noting each cell, and the autogenerators' tests
    // of whether a feature splits the level read the open cells kept from the log.
    noteWholeMapWrite();
    runAutogenerators(false);
    removeDiagonalOpenings();
    // The stages before the machines and after them write the map without noting each cell.
    noteWholeMapWrite();
    addMachines();
    runAutogenerators(true);
    finishLevelTerrain();
    noteWholeMapWrite();
}

void carveRoomsAndCorridors() {
    tavrin.lastMachineNumber = 0;
    topBlobMinX = topBlobMinY = blobWidth = blobHeight = 0;

    clearLevel();

    grid map = allocGrid();
    fillGrid(map, 0);
    carveDungeon(map);
    addLoops(map, 20);
    copyDungeonGridToMap(map);
    freeGrid(map);

    finishWalls(false);
}

void designAndFillLakes() {
    grid lakeMap = allocGrid();
    designLakes(lakeMap);
    fillLakes(lakeMap);
    freeGrid(lakeMap);
}

void finishLevelTerrain() {
    cleanUpLakeBoundaries();
    while (buildABridge()) {
    }
    finishDoors();
    finishWalls(true);
}

grid arrivalDistanceMap(creatureList *list, bool byPit, position target, uint32_t blocking) {
    if (list == nullptr) {
        return nullptr;
    }
    bool walked = false;
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it) && !walked;) {
        const creature *monst = nextCreature(&it);
        walked = monst->status[STATUS_ARRIVAL_DELAY] > 0 &&
                 ((monst->bookkeepingFlags & MARK_TAKES_PIT) != 0) == byPit;
    }
    if (!walked) {
        return nullptr;
    }
    grid map = allocGrid();
    calculateDistances(map, target.x, target.y, blocking, nullptr, true, true);
    return map;
}

void initializeLevel() {
    levelRecord &level = levels[tavrin.currentDepth - 1];
    placeStairs();

    if (!level.wasVisited) {
        const position upLoc = tavrin.upStairsLocation;
        position arrival = upLoc;
        for (int dir = 0; dir < 4; dir++) {
            const int x = upLoc.x + nbDirs[dir][0];
            const int y = upLoc.y + nbDirs[dir][1];
            if (coordinatesAreInMap(x, y) && !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
                arrival = {(int16_t)x, (int16_t)y};
                break;
            }
        }
        // What the player sees on arriving stays free of items and creatures.
        charGrid inView;
        zeroOutGrid(inView);
        getFOVMask(inView, arrival.x, arrival.y, MAP_WIDTH * FIXED_ONE, TERRAIN_BLOCKS_VISION, 0,
                   false);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (inView[x][y]) {
                    pmap[x][y].cellFlags |= CELL_IN_VIEW;
                }
            }
        }
        populateItems(arrival.x, arrival.y);
        populateMonsters();
    }

    for (item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        restoreItem(theItem);
    }

    // The player has not been placed yet: its coordinates are where it left the last depth.
    grid stairsMap = arrivalDistanceMap(monsters, false, player.location, TERRAIN_PATH_BLOCKING);
    grid pitMap = arrivalDistanceMap(monsters, true, level.exitLocation, TERRAIN_PATH_BLOCKING);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        restoreMonster(nextCreature(&it), stairsMap, pitMap);
    }
    freeGrid(stairsMap);
    freeGrid(pitMap);
}
