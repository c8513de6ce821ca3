// Placeholders for what machines, dungeon features and arrivals call in modules still to come.
// Each gives the plainest answer that keeps the architect working and goes away when the module
// that owns it lands; none of them draws a random number unless its owner's rule does.
#include "ArchitectSeams.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"

void populateGenericCostMap(grid costMap) {
    constexpr uint32_t hazards = TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                 TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            const uint32_t terrain = terrainFlagsAtLoc(i, j);
            if (!(terrain & TERRAIN_BLOCKS_MOVEMENT) ||
                (cellHasTMFlag(i, j, MECH_SECRET) &&
                 !(discoveredTerrainFlagsAtLoc(i, j) & TERRAIN_BLOCKS_MOVEMENT))) {
                costMap[i][j] = (terrain & hazards) ? COST_FORBIDDEN : 1;
            } else {
                costMap[i][j] =
                    (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
            }
        }
    }
}
