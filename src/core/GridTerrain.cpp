// Grids over the current level: masks of terrain and mechanism flags and of open arcs, the
// nearest reachable qualifying cell, and a grid shown over the map.
#include <optional>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"

void getTerrainGrid(grid map, int16_t value, uint32_t terrainFlags, uint32_t cellFlags) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] != value &&
                (cellHasTerrainFlag(x, y, terrainFlags) || (pmap[x][y].cellFlags & cellFlags))) {
                map[x][y] = value;
            }
        }
    }
}

void getTMGrid(grid map, int16_t value, uint32_t mechanismFlags) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] != value && cellHasTMFlag(x, y, mechanismFlags)) {
                map[x][y] = value;
            }
        }
    }
}

void getPassableArcGrid(grid map, int16_t minArcs, int16_t maxArcs, int16_t value) {
    const connectivitySnapshot connectivity;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] != value) {
                const int16_t arcs = connectivity.passableArcCount(x, y);
                if (arcs >= minArcs && arcs <= maxArcs) {
                    map[x][y] = value;
                }
            }
        }
    }
}

bool getQualifyingPathLocNear(int16_t *retX, int16_t *retY, int16_t x, int16_t y,
                              bool hallwaysAllowed, uint32_t blockingTerrainFlags,
                              uint32_t blockingCellFlags, uint32_t forbiddenTerrainFlags,
                              uint32_t forbiddenCellFlags, bool deterministic) {
    const uint32_t startTerrainFlags = blockingTerrainFlags | forbiddenTerrainFlags;
    const uint32_t startCellFlags = blockingCellFlags | forbiddenCellFlags;
    const bool startPasses =
        !cellHasTerrainFlag(x, y, startTerrainFlags) && !(pmap[x][y].cellFlags & startCellFlags);
    if (startPasses && (hallwaysAllowed || passableArcCount(x, y) <= 1)) {
        *retX = x;
        *retY = y;
        return true;
    }

    grid distances = allocGrid();
    grid costs = allocGrid();
    fillGrid(distances, UNREACHED);
    fillGrid(costs, 1);
    getTerrainGrid(costs, COST_FORBIDDEN, blockingTerrainFlags, blockingCellFlags);
    if (blockingTerrainFlags & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_DIAGONALS)) {
        getTerrainGrid(costs, COST_OBSTRUCTION, TERRAIN_BLOCKS_DIAGONALS, 0);
    }
    distances[x][y] = 1;
    costs[x][y] = 1;
    dijkstraScan(distances, costs, true);

    std::optional<connectivitySnapshot> connectivity; // only to keep out of hallways
    if (!hallwaysAllowed) {
        connectivity.emplace();
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (distances[i][j] == UNREACHED || cellHasTerrainFlag(i, j, forbiddenTerrainFlags) ||
                (pmap[i][j].cellFlags & forbiddenCellFlags)) {
                distances[i][j] = 0;
            } else if (!hallwaysAllowed) {
                const int16_t arcs = connectivity->passableArcCount(i, j);
                if (arcs >= 2 && arcs <= 10) {
                    distances[i][j] = 0;
                }
            }
        }
    }
    // The walk starts from the start cell whatever it holds, but it is an answer only if it
    // passes the same test as every other cell.
    if (!startPasses) {
        distances[x][y] = 0;
    }
    randomLeastPositiveLocationInGrid(distances, retX, retY, deterministic);
    freeGrid(distances);
    freeGrid(costs);
    if (*retX >= 0) {
        return true;
    }

    position loc;
    if (getQualifyingLocNear(&loc, x, y, hallwaysAllowed, nullptr, startTerrainFlags,
                             startCellFlags, false, deterministic)) {
        *retX = loc.x;
        *retY = loc.y;
        return true;
    }
    *retX = *retY = -1;
    return false;
}

static int8_t clampedComponent(int value) {
    return (int8_t)(value < 0 ? 0 : value > 100 ? 100 : value);
}

void hiliteGrid(grid map, const color *hiliteColor, int16_t strength) {
    displayStreamScope stream; // only what is drawn changes
    color tint = hiliteColor ? *hiliteColor : yellow;
    bakeColor(&tint);
    if (strength == 0) {
        strength = 75;
    }
    const int add[3] = {strength * tint.red / 100, strength * tint.green / 100,
                        strength * tint.blue / 100};
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!map[x][y]) {
                continue;
            }
            screenCell &cell = displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y];
            for (int i = 0; i < 3; i++) {
                cell.backRgb[i] = clampedComponent(cell.backRgb[i] + add[i]);
            }
            for (int i = 0; i < 3; i++) {
                cell.foreRgb[i] = clampedComponent(cell.foreRgb[i] + add[i]);
            }
        }
    }
}
