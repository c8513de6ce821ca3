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

namespace {

// A diagonal step past a corner that blocks diagonal steps.
bool diagonalStepBlocked(int x1, int y1, int x2, int y2, bool limitToPlayerKnowledge) {
    if (x1 == x2 || y1 == y2) {
        return false;
    }
    uint32_t terrain = 0;
    getLocationFlags(x1, y2, &terrain, nullptr, nullptr, limitToPlayerKnowledge);
    if (terrain & TERRAIN_BLOCKS_DIAGONALS) {
        return true;
    }
    getLocationFlags(x2, y1, &terrain, nullptr, nullptr, limitToPlayerKnowledge);
    return (terrain & TERRAIN_BLOCKS_DIAGONALS) != 0;
}

} // namespace

// The rule for a step with no creature taking it; creatures' own avoidance comes with travel.
int16_t nextStep(grid distanceMap, int16_t x, int16_t y, creature *monst, bool preferDiagonals) {
    int16_t bestDirection = -1;
    int bestGain = 0;
    for (int i = 0; i < DIRECTION_COUNT; i++) {
        const int dir = preferDiagonals ? DIRECTION_COUNT - 1 - i : i;
        const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
        const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(nx, ny)) {
            continue;
        }
        const int gain = distanceMap[x][y] - distanceMap[nx][ny];
        if (gain > bestGain && !diagonalStepBlocked(x, y, nx, ny, monst == &player) &&
            knownToPlayerAsPassableOrSecretDoor(nx, ny)) {
            bestGain = gain;
            bestDirection = (int16_t)dir;
        }
    }
    return bestDirection;
}

bool resurrectAlly(int16_t, int16_t) {
    return false;
}

void aggravateMonsters(int16_t, int16_t, int16_t, const color *) {}
