// Parts of the machine builder that its files share: finding and preparing interiors. Included
// by ArchitectMachines*.cpp only.
#pragma once

#include "Cells.h"
#include "Varnok.h"

inline bool cellBlocksMovement(int x, int y) {
    return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT);
}

inline bool cellBlocksPaths(int x, int y) {
    return cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING);
}

// analyzeMap(true), which draws nothing and reads only the terrain and the cell flags: on a map
// that is just as it left it, running it again would change nothing, so it is not run.
void analyzeMapUnlessUnchanged();
// Grows an interior by walking distance from its start: distance k = 0..999, the columns and
// rows in the shuffled orders, until `size` cells have joined. Returns false at once when a cell
// that joins holds one of the failFlags.
bool growInteriorByDistance(charGrid interior, grid distances, const int16_t *columnOrder,
                            const int16_t *rowOrder, int16_t size, uint32_t failFlags);
// The interior blocks the level as the blueprint asks.
bool interiorMeetsBlockingRules(charGrid interior, uint32_t flags);
