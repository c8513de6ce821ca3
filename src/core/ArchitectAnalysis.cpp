// Map analysis: loops, chokepoints, the choke map, open arcs around a cell and whether blocking
// a set of cells would split the level.
#include "Architect.h"

#include "Cells.h"
#include "Dijkstra.h"

// Open for connectivity: no path-blocking terrain, or a movement-blocking cell that opens later
// (secret doors, locked doors, movable obstacles). A path-blocking cell with such a mechanism
// that does not block movement, like a hidden trap, is not open. Off the map is never open.
static bool cellIsOpenForConnectivity(int x, int y) {
    if (!coordinatesAreInMap(x, y)) {
        return false;
    }
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    if (!(terrain & TERRAIN_PATH_BLOCKING)) {
        return true;
    }
    return (terrain & TERRAIN_BLOCKS_MOVEMENT) && cellHasTMFlag(x, y, MECH_CONNECTIVITY_MASK);
}

static bool cellIsOnLoop(int x, int y) {
    return coordinatesAreInMap(x, y) && (pmap[x][y].cellFlags & CELL_ON_LOOP);
}

void zeroOutGrid(charGrid map) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = 0;
        }
    }
}

int16_t passableArcCount(int16_t x, int16_t y) {
    bool open[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        open[dir] = cellIsOpenForConnectivity(x + cDirs[dir][0], y + cDirs[dir][1]);
    }
    // Each arc begins and ends with a change between neighbours next to each other.
    int16_t changes = 0;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        changes += open[(dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT] != open[dir];
    }
    return changes / 2;
}

// Whether a loop cell with these neighbours on the loop (in cDirs order) leaves it: its loop
// neighbours form one run of fewer than five going round, so it joins nothing the loop needs.
static bool leavesTheLoop(const bool neighbourOnLoop[DIRECTION_COUNT]) {
    int startDir = 0;
    while (startDir < DIRECTION_COUNT && neighbourOnLoop[startDir]) {
        startDir++;
    }
    if (startDir == DIRECTION_COUNT) {
        return false; // surrounded by the loop
    }
    // Runs of neighbours on the loop, going round from one that is off it.
    int runCount = 0, runLength = 0, longestRun = 0;
    for (int step = 0; step < DIRECTION_COUNT; step++) {
        if (neighbourOnLoop[(startDir + step) % DIRECTION_COUNT]) {
            if (runLength == 0 && ++runCount > 1) {
                return false; // a second run: the cell joins two parts of the loop
            }
            runLength++;
            longestRun = runLength > longestRun ? runLength : longestRun;
        } else {
            runLength = 0;
        }
    }
    return runCount == 1 && longestRun < 5;
}

bool checkLoopiness(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_ON_LOOP)) {
        return false;
    }
    bool neighbourOnLoop[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        neighbourOnLoop[dir] = cellIsOnLoop(x + cDirs[dir][0], y + cDirs[dir][1]);
    }
    if (!leavesTheLoop(neighbourOnLoop)) {
        return false;
    }
    pmap[x][y].cellFlags &= ~CELL_ON_LOOP;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int newX = x + cDirs[dir][0];
        const int newY = y + cDirs[dir][1];
        if (coordinatesAreInMap(newX, newY)) {
            checkLoopiness(newX, newY);
        }
    }
    return true;
}

void auditLoop(int16_t x, int16_t y, charGrid auditGrid) {
    if (!coordinatesAreInMap(x, y) || auditGrid[x][y] || (pmap[x][y].cellFlags & CELL_ON_LOOP)) {
        return;
    }
    auditGrid[x][y] = 1;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        auditLoop(x + nbDirs[dir][0], y + nbDirs[dir][1], auditGrid);
    }
}

int16_t floodFillCount(charGrid results, charGrid passMap, int16_t x, int16_t y) {
    // Summed in 32 bits before the cap: two area-machine cells would overflow 16 bits.
    int32_t count = (pmap[x][y].cellFlags & CELL_IN_AREA_MACHINE) ? 10000 : 1;
    results[x][y] = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (coordinatesAreInMap(newX, newY) && passMap[newX][newY] && !results[newX][newY]) {
            count += floodFillCount(results, passMap, newX, newY);
        }
    }
    return (int16_t)(count < 10000 ? count : 10000);
}

// The map analysis runs on compact maps with a border round the level (never passable, never on
// the loop), stored column by column, so that a neighbour lies at a fixed offset and no step
// leaves the map.
static constexpr int PADDED_HEIGHT = MAP_HEIGHT + 2;
static constexpr int PADDED_CELLS = (MAP_WIDTH + 2) * PADDED_HEIGHT;

static constexpr int paddedIndex(int x, int y) {
    return (x + 1) * PADDED_HEIGHT + (y + 1);
}

static bool paddedCellIsInMap(int cell) {
    const int x = cell / PADDED_HEIGHT - 1;
    const int y = cell % PADDED_HEIGHT - 1;
    return coordinatesAreInMap(x, y);
}

// Offsets of the four cardinal steps, in nbDirs order.
static constexpr int CARDINAL_STEPS[4] = {-1, 1, -PADDED_HEIGHT, PADDED_HEIGHT};

// Offsets of the eight neighbours in a given order of directions.
struct paddedSteps {
    int offset[DIRECTION_COUNT];
    explicit paddedSteps(const int (*dirs)[2]) {
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            offset[dir] = dirs[dir][0] * PADDED_HEIGHT + dirs[dir][1];
        }
    }
};

// checkLoopiness over the compact map of loop cells: the same cells leave the loop, in the same
// order.
static bool peelLoop(uint8_t *onLoop, const paddedSteps &round, int cell) {
    if (!onLoop[cell]) {
        return false;
    }
    bool neighbourOnLoop[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        neighbourOnLoop[dir] = onLoop[cell + round.offset[dir]] != 0;
    }
    if (!leavesTheLoop(neighbourOnLoop)) {
        return false;
    }
    onLoop[cell] = 0;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        peelLoop(onLoop, round, cell + round.offset[dir]); // the border is off the loop
    }
    return true;
}

// Lists in cells (as compact indices) the cells chained to the cell through the four cardinal
// steps over the open ones, shutting each as it is listed; their count as floodFillCount gives
// it, from each cell's weight (10000 in an area machine, else 1).
static int16_t floodArea(uint8_t *open, const int16_t *weight, int start, uint16_t *cells,
                         int *cellCount) {
    int32_t count = 0;
    int listed = 0;
    int next = 0;
    open[start] = 0;
    cells[listed++] = (uint16_t)start;
    while (next < listed) {
        const int cell = cells[next++];
        count += weight[cell];
        for (const int step : CARDINAL_STEPS) {
            const int neighbour = cell + step;
            if (open[neighbour]) {
                open[neighbour] = 0;
                cells[listed++] = (uint16_t)neighbour;
            }
        }
    }
    *cellCount = listed;
    return (int16_t)(count < 10000 ? count : 10000);
}

void analyzeMap(bool calculateChokeMap) {
    charGrid passMap;

    tavrin.loopMapOutdated = false;

    // The loop cells on a compact map, written back to the cells' flags once they are known.
    uint8_t onLoop[PADDED_CELLS] = {};
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const bool passable = !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                                  cellHasTMFlag(x, y, MECH_SECRET);
            passMap[x][y] = passable;
            onLoop[paddedIndex(x, y)] = passable;
        }
    }

    const paddedSteps round(cDirs);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            peelLoop(onLoop, round, paddedIndex(x, y));
        }
    }

    // The cells off the loop joined to the corner (0, 0) in eight directions, as auditLoop marks
    // them; the border counts as marked, so that no walk leaves the map.
    uint8_t audited[PADDED_CELLS];
    for (int cell = 0; cell < PADDED_CELLS; cell++) {
        audited[cell] = !paddedCellIsInMap(cell);
    }
    const paddedSteps around(nbDirs);
    {
        uint16_t stack[MAP_WIDTH * MAP_HEIGHT]; // left uninitialised, filled before it is read
        int top = 0;
        const int corner = paddedIndex(0, 0);
        if (!onLoop[corner]) {
            audited[corner] = 1;
            stack[top++] = (uint16_t)corner;
        }
        while (top > 0) {
            const int cell = stack[--top];
            for (const int offset : around.offset) {
                const int next = cell + offset;
                if (!audited[next] && !onLoop[next]) {
                    audited[next] = 1;
                    stack[top++] = (uint16_t)next;
                }
            }
        }
    }

    // A loop cell none of whose neighbours is an unmarked cell off the loop encloses nothing.
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int cell = paddedIndex(x, y);
            if (!onLoop[cell]) {
                continue;
            }
            bool enclosesSomething = false;
            for (int dir = 0; dir < DIRECTION_COUNT && !enclosesSomething; dir++) {
                const int next = cell + around.offset[dir];
                enclosesSomething = !audited[next] && !onLoop[next];
            }
            if (!enclosesSomething) {
                audited[cell] = 1;
                onLoop[cell] = 0;
            }
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (onLoop[paddedIndex(x, y)]) {
                pmap[x][y].cellFlags |= CELL_ON_LOOP;
            } else {
                pmap[x][y].cellFlags &= ~CELL_ON_LOOP;
            }
        }
    }

    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            pmap[x][y].cellFlags &= ~CELL_CHOKEPOINT;
            if (!passMap[x][y] || onLoop[paddedIndex(x, y)]) {
                continue;
            }
            int changes = 0;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int previous = (dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT;
                if (passMap[x + cDirs[previous][0]][y + cDirs[previous][1]] !=
                        passMap[x + cDirs[dir][0]][y + cDirs[dir][1]] &&
                    ++changes == 3) {
                    if ((!passMap[x - 1][y] && !passMap[x + 1][y]) ||
                        (!passMap[x][y - 1] && !passMap[x][y + 1])) {
                        pmap[x][y].cellFlags |= CELL_CHOKEPOINT;
                    }
                    break;
                }
            }
        }
    }

    if (!calculateChokeMap) {
        return;
    }

    // The choke map and the entrance marks are worked out on compact maps and written back at
    // the end: only the last change of a cell's mark counts.
    enum entranceChange : uint8_t { ENTRANCE_KEPT, ENTRANCE_SET, ENTRANCE_CLEARED };
    uint8_t passable[PADDED_CELLS] = {};
    uint8_t chokepoint[PADDED_CELLS] = {};
    int16_t weight[PADDED_CELLS] = {};
    int16_t choke[PADDED_CELLS];
    uint8_t entrance[PADDED_CELLS] = {};
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int cell = paddedIndex(x, y);
            const uint32_t flags = pmap[x][y].cellFlags;
            if (flags & CELL_IN_ROOM_MACHINE) {
                passMap[x][y] = 0;
            }
            passable[cell] = passMap[x][y] != 0;
            chokepoint[cell] = (flags & CELL_CHOKEPOINT) != 0;
            weight[cell] = (flags & CELL_IN_AREA_MACHINE) ? 10000 : 1;
            choke[cell] = UNREACHED;
        }
    }

    // Each flood lists its cells, so that only they are looked at and opened again.
    uint16_t areaCells[MAP_WIDTH * MAP_HEIGHT]; // compact indices; left uninitialised
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int here = paddedIndex(x, y);
            if (!chokepoint[here] || !passable[here]) {
                continue;
            }
            for (const int step : CARDINAL_STEPS) {
                const int start = here + step;
                if (!passable[start] || chokepoint[start]) {
                    continue; // a cell off the map is never passable
                }
                passable[here] = 0;
                int areaSize = 0;
                const int16_t cellCount = floodArea(passable, weight, start, areaCells, &areaSize);
                passable[here] = 1;
                for (int k = 0; k < areaSize; k++) {
                    const int cell = areaCells[k];
                    passable[cell] = 1;
                    if (cellCount > 3 && choke[cell] > cellCount) {
                        choke[cell] = cellCount;
                        entrance[cell] = ENTRANCE_CLEARED;
                    }
                }
                if (cellCount <= 3) {
                    continue; // too small to be a room behind a door
                }
                if (choke[here] > cellCount) {
                    choke[here] = cellCount;
                    entrance[here] = ENTRANCE_SET;
                }
            }
        }
    }

    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int cell = paddedIndex(x, y);
            chokeMap[x][y] = choke[cell];
            if (entrance[cell] == ENTRANCE_SET) {
                pmap[x][y].cellFlags |= CELL_ENTRANCE_SITE;
            } else if (entrance[cell] == ENTRANCE_CLEARED) {
                pmap[x][y].cellFlags &= ~CELL_ENTRANCE_SITE;
            }
        }
    }
}

// Gives the zone to (x, y) and to every cell chained to it through the four cardinal steps that
// is open, has no zone yet and, with a blocking map, is not blocked; their number. The same
// cells whatever the order of the walk, which keeps its own stack instead of recursing.
template <typename openTest>
static int16_t floodZone(int16_t x, int16_t y, int16_t zone, charGrid blockingMap, charGrid zoneMap,
                         const openTest &isOpen) {
    // Cells waiting to be looked at, as x * MAP_HEIGHT + y; left uninitialised on purpose.
    uint16_t stack[MAP_WIDTH * MAP_HEIGHT];
    int stackSize = 0;
    zoneMap[x][y] = (char)zone;
    stack[stackSize++] = (uint16_t)(x * MAP_HEIGHT + y);
    int16_t size = 0;
    while (stackSize > 0) {
        const int cell = stack[--stackSize];
        const int cellX = cell / MAP_HEIGHT;
        const int cellY = cell % MAP_HEIGHT;
        size++;
        for (int dir = 0; dir < 4; dir++) {
            const int newX = cellX + nbDirs[dir][0];
            const int newY = cellY + nbDirs[dir][1];
            if (coordinatesAreInMap(newX, newY) && !zoneMap[newX][newY] &&
                (!blockingMap || !blockingMap[newX][newY]) && isOpen(newX, newY)) {
                zoneMap[newX][newY] = (char)zone;
                stack[stackSize++] = (uint16_t)(newX * MAP_HEIGHT + newY);
            }
        }
    }
    return size;
}

int16_t connectCell(int16_t x, int16_t y, int16_t zone, charGrid blockingMap, charGrid zoneMap) {
    return floodZone(x, y, zone, blockingMap, zoneMap, cellIsOpenForConnectivity);
}

// Zone numbers run up to 200: read them as unsigned bytes.
static int zoneNumber(charGrid zoneMap, int x, int y) {
    return (unsigned char)zoneMap[x][y];
}

int16_t levelIsDisconnectedWithBlockingMap(charGrid blockingMap, bool countRegionSize) {
    charGrid zoneMap;
    int16_t zoneSizes[MAX_ZONE_COUNT];
    int16_t zoneCount = 0;
    int16_t smallestSplitSize = 10000;

    // Which cells are open is read once: the walks below ask again and again.
    charGrid open;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            open[x][y] = cellIsOpenForConnectivity(x, y);
        }
    }
    const auto isOpen = [&open](int x, int y) { return open[x][y] != 0; };

    zeroOutGrid(zoneMap);
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            if (!open[x][y] || zoneMap[x][y] || blockingMap[x][y]) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                if (!blockingMap[x + nbDirs[dir][0]][y + nbDirs[dir][1]]) {
                    continue;
                }
                if (zoneCount == MAX_ZONE_COUNT) {
                    // More zones than the table holds: so many separate areas touch the
                    // blocking map that it splits the level.
                    if (!countRegionSize) {
                        return 1;
                    }
                    int16_t smallest = zoneSizes[0];
                    for (int zone = 1; zone < zoneCount; zone++) {
                        smallest = zoneSizes[zone] < smallest ? zoneSizes[zone] : smallest;
                    }
                    return smallest;
                }
                zoneCount++;
                zoneSizes[zoneCount - 1] =
                    floodZone((int16_t)x, (int16_t)y, zoneCount, blockingMap, zoneMap, isOpen);
                break;
            }
        }
    }

    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            if (!open[x][y] || !blockingMap[x][y] || zoneMap[x][y]) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                const int zone = zoneNumber(zoneMap, x + nbDirs[dir][0], y + nbDirs[dir][1]);
                if (zone) {
                    floodZone((int16_t)x, (int16_t)y, (int16_t)zone, nullptr, zoneMap, isOpen);
                    break;
                }
            }
        }
    }

    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            const int zone = zoneNumber(zoneMap, x, y);
            if (!zone) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                const int otherZone = zoneNumber(zoneMap, x + nbDirs[dir][0], y + nbDirs[dir][1]);
                if (otherZone && otherZone != zone) {
                    if (!countRegionSize) {
                        return 1;
                    }
                    const int16_t smaller = zoneSizes[zone - 1] < zoneSizes[otherZone - 1]
                                                ? zoneSizes[zone - 1]
                                                : zoneSizes[otherZone - 1];
                    smallestSplitSize = smaller < smallestSplitSize ? smaller : smallestSplitSize;
                    break;
                }
            }
        }
    }
    if (countRegionSize && smallestSplitSize < 10000) {
        return smallestSplitSize;
    }
    return 0;
}
