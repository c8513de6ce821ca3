// Grids over the current level: masks of terrain and mechanism flags and of open arcs, the
// nearest reachable qualifying cell, and a grid shown over the map.
#include <algorithm>
#include <cstring>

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

namespace {

// The nearest qualifying cells by walking from a start: the walk of a Dijkstra scan over a cost
// map of 1 for open cells, COST_FORBIDDEN for blocking ones and COST_OBSTRUCTION for those that
// also block diagonals (and for the map's edge), taken breadth first one distance at a time and
// stopped at the first distance that holds a qualifying cell. Every step costs 1, so the cells
// of each distance are all known before any of them is looked at, and the cells it holds are
// those the whole scan gives the least qualifying distance.
class nearestWalk {
public:
    nearestWalk(int16_t x, int16_t y, uint32_t blockingTerrainFlags, uint32_t blockingCellFlags)
        : startX(x), startY(y), blockingTerrain(blockingTerrainFlags),
          blockingCells(blockingCellFlags),
          diagonalsBlocked(
              (blockingTerrainFlags & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_DIAGONALS)) != 0) {
        memset(cost, COST_UNKNOWN, sizeof(cost));
        memset(reached, 0, sizeof(reached));
    }

    // Fills cells with the qualifying cells of the least distance that holds any, as cell numbers
    // x * MAP_HEIGHT + y in ascending order (the scan order), and returns how many there are: 0
    // when the walk reaches none.
    template <typename qualifies>
    int nearest(int16_t *cells, const qualifies &isAnswer) {
        int16_t queue[CELL_COUNT]; // x * MAP_HEIGHT + y; left uninitialised
        int head = 0, tail = 0;
        queue[tail++] = (int16_t)(startX * MAP_HEIGHT + startY);
        reached[queue[0]] = true;
        while (head < tail) {
            const int layerEnd = tail;
            int count = 0;
            for (int n = head; n < layerEnd; n++) {
                const int x = queue[n] / MAP_HEIGHT, y = queue[n] % MAP_HEIGHT;
                if (isAnswer(x, y)) {
                    cells[count++] = queue[n];
                }
            }
            if (count > 0) {
                std::sort(cells, cells + count);
                return count;
            }
            for (; head < layerEnd; head++) {
                const int x = queue[head] / MAP_HEIGHT, y = queue[head] % MAP_HEIGHT;
                if (onEdge(x, y)) {
                    continue; // only the start can be here: the scan starts nothing there
                }
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                    if (reached[nx * MAP_HEIGHT + ny] || stepCost(nx, ny) < 0 ||
                        (dir >= 4 && (stepCost(nx, y) == COST_OBSTRUCTION ||
                                      stepCost(x, ny) == COST_OBSTRUCTION))) {
                        continue;
                    }
                    reached[nx * MAP_HEIGHT + ny] = true;
                    queue[tail++] = (int16_t)(nx * MAP_HEIGHT + ny);
                }
            }
        }
        return 0;
    }

private:
    static constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;
    static constexpr int8_t COST_UNKNOWN = 2;

    static bool onEdge(int x, int y) {
        return x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
    }

    // The cost map's value at a cell, worked out the first time it is asked for.
    int8_t stepCost(int x, int y) {
        int8_t &known = cost[x * MAP_HEIGHT + y];
        if (known == COST_UNKNOWN) {
            if (onEdge(x, y)) {
                known = (int8_t)COST_OBSTRUCTION;
            } else if (x == startX && y == startY) {
                known = 1;
            } else if (diagonalsBlocked && cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_DIAGONALS)) {
                known = (int8_t)COST_OBSTRUCTION;
            } else if (cellHasTerrainFlag(x, y, blockingTerrain) ||
                       (pmap[x][y].cellFlags & blockingCells)) {
                known = (int8_t)COST_FORBIDDEN;
            } else {
                known = 1;
            }
        }
        return known;
    }

    int startX, startY;
    uint32_t blockingTerrain, blockingCells;
    bool diagonalsBlocked;
    int8_t cost[CELL_COUNT];
    bool reached[CELL_COUNT];
};

} // namespace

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

    // The walk starts from the start cell whatever it holds, but it is an answer only if it
    // passes the same test as every other cell.
    nearestWalk walk(x, y, blockingTerrainFlags, blockingCellFlags);
    int16_t nearest[MAP_WIDTH * MAP_HEIGHT]; // cell numbers; left uninitialised
    const int count = walk.nearest(nearest, [&](int i, int j) {
        if ((i == x && j == y && !startPasses) || cellHasTerrainFlag(i, j, forbiddenTerrainFlags) ||
            (pmap[i][j].cellFlags & forbiddenCellFlags)) {
            return false;
        }
        if (!hallwaysAllowed) {
            const int16_t arcs = passableArcCount((int16_t)i, (int16_t)j);
            return arcs < 2 || arcs > 10;
        }
        return true;
    });
    if (count > 0) {
        const int16_t chosen = nearest[deterministic ? count / 2 : rand_range(0, count - 1)];
        *retX = (int16_t)(chosen / MAP_HEIGHT);
        *retY = (int16_t)(chosen % MAP_HEIGHT);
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
            noteScreenCellWritten(x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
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
