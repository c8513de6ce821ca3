// Queries over one map cell that are too long to live in the header.
#include "Cells.h"

// Answers questions about one map cell from the tiles on its layers, and keeps what the player
// remembers of it. The flag searches go upward from layer 0, while the lowest layerPriority
// decides which tile stands for the cell in tileText, tileFlavor and storeMemories. The flags that
// storeMemories writes are those getLocationFlags gives back for a cell that is known but not
// perceived now. Coordinates index the map unchecked, so callers must keep them inside it.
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
    if (limitToPlayerKnowledge && flagsAreRemembered(cell)) {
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

// The table is filled on the first call and kept for the rest of the run, so a change to
// tileCatalog after that does not reach it.
const tileTraits *tileTraitsTable() {
    static const struct packedTraits {
        tileTraits rows[NUMBER_TILETYPES];
        packedTraits() {
            for (int tile = 0; tile < NUMBER_TILETYPES; tile++) {
                const tileType &type = tileCatalog[tile];
                rows[tile] = tileTraits{
                    .terrainFlags = type.terrainFlags,
                    .mechanismFlags = type.mechanismFlags,
                    .promotionChance = type.promotionChance,
                    .glowLightId = type.glowLightId,
                    .colorsDance = (type.foreColor && type.foreColor->dances) ||
                                   (type.backColor && type.backColor->dances),
                };
            }
        }
    } table;
    return table.rows;
}

int8_t highestPriorityLayer(int x, int y, bool skipGas) {
    int8_t best = LAYER_DUNGEON;
    int16_t bestPriority = INT16_MAX;
    for (int8_t layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const int32_t tile = pmap[x][y].terrainLayers[layer];
        if (tile == TILE_NOTHING || (skipGas && layer == LAYER_GAS)) {
            continue;
        }
        // The strict comparison keeps the lower layer on a tie: priorities 40, 20 and 20 on layers
        // 0 to 2 give layer 1.
        if (tileCatalog[tile].layerPriority < bestPriority) {
            best = layer;
            bestPriority = tileCatalog[tile].layerPriority;
        }
    }
    return best;
}

// Gas takes part in the choice. When all layers are empty, this is the description in the catalog
// row of TILE_NOTHING.
const char *tileText(int x, int y) {
    return tileCatalog[pmap[x][y].terrainLayers[highestPriorityLayer(x, y, false)]].description;
}

const char *tileFlavor(int x, int y) {
    return tileCatalog[pmap[x][y].terrainLayers[highestPriorityLayer(x, y, false)]].flavorText;
}

void storeMemories(int16_t x, int16_t y) {
    mapCell &cell = pmap[x][y];
    cell.memoryTerrainFlags = terrainFlagsAtLoc(x, y);
    cell.memoryMechanismFlags = mechanismFlagsAtLoc(x, y);
    cell.memoryCellFlags = cell.cellFlags;
    cell.memoryTerrain = cell.terrainLayers[highestPriorityLayer(x, y, false)];
}

void addScentToCell(int16_t x, int16_t y, int16_t distance) {
    if (scentMap == nullptr || cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return;
    }
    // With the scent clock at 1000 and a distance of 3 the value is 997; a cell already at 998
    // keeps its own, so a weaker trace does not overwrite a stronger one.
    raiseScent(scentMap[x][y], tavrin.scentTurnNumber, distance);
}
