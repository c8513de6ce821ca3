// Queries over one map cell that are too long to live in the header.
#include "Cells.h"

int8_t layerWithFlag(int x, int y, uint32_t terrainFlag) {
    for (int8_t layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].terrainFlags & terrainFlag) {
            return layer;
        }
    }
    return NO_LAYER;
}

int8_t layerWithTMFlag(int x, int y, uint32_t mechanismFlag) {
    for (int8_t layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & mechanismFlag) {
            return layer;
        }
    }
    return NO_LAYER;
}

void getLocationFlags(int x, int y, uint32_t *terrainFlags, uint32_t *mechanismFlags,
                      uint32_t *cellFlags, bool limitToPlayerKnowledge) {
    const mapCell &cell = pmap[x][y];
    const bool remembered = limitToPlayerKnowledge &&
                            (cell.cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED)) &&
                            !(cell.cellFlags & CELL_SEEN_MASK);
    if (remembered) {
        if (terrainFlags) {
            *terrainFlags = cell.memoryTerrainFlags;
        }
        if (mechanismFlags) {
            *mechanismFlags = cell.memoryMechanismFlags;
        }
        if (cellFlags) {
            *cellFlags = cell.memoryCellFlags;
        }
        return;
    }
    if (terrainFlags) {
        *terrainFlags = terrainFlagsAtLoc(x, y);
    }
    if (mechanismFlags) {
        *mechanismFlags = mechanismFlagsAtLoc(x, y);
    }
    if (cellFlags) {
        *cellFlags = cell.cellFlags;
    }
}
