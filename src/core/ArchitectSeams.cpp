// Placeholders for what machines, dungeon features and arrivals call in modules still to come.
// Each gives the plainest answer that keeps the architect working and goes away when the module
// that owns it lands; none of them draws a random number unless its owner's rule does.
#include "ArchitectSeams.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"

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

void burnItem(item *) {}

bool resurrectAlly(int16_t, int16_t) {
    return false;
}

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
