// Searching for secret doors, levers and traps near the player, and revealing them.
#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TerrainLog.h"
#include "Time.h"

// One draw for each visible secret cell in range, in the order x then y: recordings depend on
// it. Other cells draw nothing.
bool search(int16_t searchStrength) {
    const int radius = searchStrength / 10;
    const int px = player.location.x;
    const int py = player.location.y;
    bool found = false;
    for (int x = px - radius; x <= px + radius; x++) {
        for (int y = py - radius; y <= py + radius; y++) {
            if (!coordinatesAreInMap(x, y) || !(pmap[x][y].cellFlags & CELL_VISIBLE)) {
                continue;
            }
            int percent = searchStrength - 10 * distanceBetween(px, py, x, y);
            if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
                percent = percent * 2 / 3;
            }
            if (percent >= 100) {
                pmap[x][y].cellFlags |= CELL_NO_HIDDEN_TRAP;
            }
            if (cellHasTMFlag(x, y, MECH_SECRET) &&
                rand_percent((int16_t)(percent < 100 ? percent : 100))) {
                discover((int16_t)x, (int16_t)y);
                found = true;
            }
        }
    }
    return found;
}

void discover(int16_t x, int16_t y) {
    if (!cellHasTMFlag(x, y, MECH_SECRET)) {
        return;
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const int32_t tile = pmap[x][y].terrainLayers[layer];
        if (tileCatalog[tile].mechanismFlags & MECH_SECRET) {
            pmap[x][y].terrainLayers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
            noteTerrainWrite(x, y);
            turnCalls.spawnDungeonFeature(
                x, y, &dungeonFeatureCatalog[tileCatalog[tile].discoverFeature], true, false);
        }
    }
    refreshDungeonCell(x, y);
    if (pmap[x][y].cellFlags & CELL_SEEN_MASK) {
        tavrin.disturbed = true;
    }
}
