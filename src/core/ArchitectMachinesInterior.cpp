// Machine interiors: the area behind a door, door guards' doorways, growing into walls, preparing
// and redesigning the interior before the features are built, and whether closing one cell
// splits the level.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Architect.h"
#include "ArchitectMachines_local.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"
#include "Movement.h"
#include "TerrainLog.h"

namespace {

// The map as the last analysis left it, for room machines that look for doors again and again
// on a map that a failed machine put back as it was.
// Every layer holds a tile type, so its byte tells it apart from every other layer value.
struct analyzedMap {
    bool valid = false;
    uint8_t terrainLayers[MAP_WIDTH][MAP_HEIGHT][NUMBER_TERRAIN_LAYERS];
    uint32_t cellFlags[MAP_WIDTH][MAP_HEIGHT];
    int16_t chokeMap[MAP_WIDTH][MAP_HEIGHT];
};
static_assert(NUMBER_TILETYPES <= 256, "a tile type is kept in a byte");
analyzedMap lastAnalysis;

bool layersAsKept(const mapCell &cell, const uint8_t kept[NUMBER_TERRAIN_LAYERS]) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (cell.terrainLayers[layer] != kept[layer]) {
            return false;
        }
    }
    return true;
}

bool mapIsAsLastAnalyzed() {
    if (!lastAnalysis.valid) {
        return false;
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const mapCell &cell = pmap[i][j];
            if (cell.cellFlags != lastAnalysis.cellFlags[i][j] ||
                chokeMap[i][j] != lastAnalysis.chokeMap[i][j] ||
                !layersAsKept(cell, lastAnalysis.terrainLayers[i][j])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void analyzeMapUnlessUnchanged() {
    if (mapIsAsLastAnalyzed()) {
        tavrin.loopMapOutdated = false;
        return;
    }
    analyzeMap(true);
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                lastAnalysis.terrainLayers[i][j][layer] = (uint8_t)pmap[i][j].terrainLayers[layer];
            }
            lastAnalysis.cellFlags[i][j] = pmap[i][j].cellFlags;
            lastAnalysis.chokeMap[i][j] = chokeMap[i][j];
        }
    }
    lastAnalysis.valid = true;
}

bool growInteriorByDistance(charGrid interior, grid distances, const int16_t *columnOrder,
                            const int16_t *rowOrder, int16_t size, uint32_t failFlags) {
    // The cells are taken distance by distance, each distance in the shuffled order. One pass in
    // that order sorts them into buckets by distance, in the same order within each bucket, so
    // that the map need not be swept once for every distance. The buckets run to the farthest
    // distance met.
    constexpr int DISTANCE_LIMIT = 1000;
    int16_t firstOfDistance[DISTANCE_LIMIT + 1];
    int16_t perDistance[DISTANCE_LIMIT]; // zeroed up to the farthest distance as it is met
    // The sorted cells as x * MAP_HEIGHT + y; left uninitialised, filled before it is read.
    uint16_t sorted[MAP_WIDTH * MAP_HEIGHT];
    // The rows of each column that hold a cell to sort: the pass in the shuffled order looks
    // at those alone.
    uint32_t sortedRows[MAP_WIDTH];
    // A cell's distance lies in 0..DISTANCE_LIMIT - 1 when its top bit is clear and adding
    // 0x8000 - DISTANCE_LIMIT to the rest leaves the top bit clear too: four cells at a time.
    constexpr uint64_t BELOW_LIMIT = (0x8000 - DISTANCE_LIMIT) * 0x0001000100010001ull;
    const auto lanesBelowLimit = [](uint64_t word) {
        return ~(word | ((word & 0x7fff7fff7fff7fffull) + BELOW_LIMIT));
    };
    const auto cellBelowLimit = [](int16_t d) { return d >= 0 && d < DISTANCE_LIMIT; };
    int farthest = -1;
    for (int x = 0; x < MAP_WIDTH; x++) {
        sortedRows[x] = columnCells<false>(distances[x], lanesBelowLimit, cellBelowLimit);
        for (uint32_t rows = sortedRows[x]; rows; rows &= rows - 1) {
            const int16_t d = distances[x][std::countr_zero(rows)];
            for (; farthest < d; farthest++) {
                perDistance[farthest + 1] = 0;
            }
            perDistance[d]++;
        }
    }
    firstOfDistance[0] = 0;
    for (int k = 0; k <= farthest; k++) {
        firstOfDistance[k + 1] = (int16_t)(firstOfDistance[k] + perDistance[k]);
        perDistance[k] = firstOfDistance[k];
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        const int16_t x = columnOrder[i];
        if (!sortedRows[x]) {
            continue;
        }
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const int16_t y = rowOrder[j];
            if ((sortedRows[x] >> y) & 1) {
                sorted[perDistance[distances[x][y]]++] = (uint16_t)(x * MAP_HEIGHT + y);
            }
        }
    }
    const int16_t total = firstOfDistance[farthest + 1];
    for (int16_t n = 0; n < total && n < size; n++) {
        const int x = sorted[n] / MAP_HEIGHT;
        const int y = sorted[n] % MAP_HEIGHT;
        interior[x][y] = true;
        if (pmap[x][y].cellFlags & failFlags) {
            return false;
        }
    }
    return true;
}

// The interior blocks the level as the blueprint asks.
bool interiorMeetsBlockingRules(charGrid interior, uint32_t flags) {
    if (flags & BLUEPRINT_MUST_NOT_DISCONNECT) {
        return !levelIsDisconnectedWithBlockingMap(interior, false);
    }
    if (flags & BLUEPRINT_MUST_CUT_OFF) {
        return levelIsDisconnectedWithBlockingMap(interior, true) >= 100;
    }
    return true;
}

namespace {

// The same test as the map analysis makes for cells that floods pass through, read from the
// open cells as openCellColumns gives them.
bool openForConnectivity(const cellColumns &open, int x, int y) {
    return coordinatesAreInMap(x, y) && ((open.column[x] >> y) & 1);
}

// The cells the walks below have taken.
int cellsTakenBy(const int *tail, int walkCount) {
    int taken = 0;
    for (int walk = 0; walk < walkCount; walk++) {
        taken += tail[walk];
    }
    return taken;
}

// For a cell at least two cells inside the map's edge: whether its open cardinal neighbours
// fall apart into more than one area once it is closed. levelIsDisconnectedWithBlockingMap
// gives the same answer for that one cell (its zones are then the areas of those neighbours).
// A walk starts from each of those neighbours and they take a step each in turn; walks that
// meet join. The answer is known as soon as all have joined (no split) or one has run out of
// cells while another is apart from it (a split): closing off a small pocket costs the walk of
// the pocket, not of the rest of the level. The number of cells the walks took is added to
// *cellsTaken.
bool closingSplitsNeighbours(const cellColumns &open, int16_t x, int16_t y, int *cellsTaken) {
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    constexpr uint8_t CLOSED = 0xFF;
    // Marks of the walks: a cell is seen (tested, and taken if open) when its mark equals the
    // walks' number, so that no walk clears the map; a seen cell notes the walk that took it,
    // or that it is closed.
    static uint16_t seen[MAP_WIDTH][MAP_HEIGHT];
    static uint8_t takenBy[MAP_WIDTH][MAP_HEIGHT];
    static uint16_t walks = 0;
    if (++walks == 0) {
        memset(seen, 0, sizeof(seen));
        walks = 1;
    }
    // Each walk's cells still to step from (x * MAP_HEIGHT + y), and the walk it has joined.
    static uint16_t queue[4][CELLS]; // filled before it is read
    int head[4] = {}, tail[4] = {};
    int joinedTo[4] = {};
    int walkCount = 0;
    seen[x][y] = walks;
    takenBy[x][y] = CLOSED;
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (openForConnectivity(open, nx, ny)) {
            seen[nx][ny] = walks;
            takenBy[nx][ny] = (uint8_t)walkCount;
            joinedTo[walkCount] = walkCount;
            queue[walkCount][tail[walkCount]++] = (uint16_t)(nx * MAP_HEIGHT + ny);
            walkCount++;
        }
    }
    if (walkCount <= 1) {
        return false;
    }
    const auto rootOf = [&joinedTo](int walk) {
        while (joinedTo[walk] != walk) {
            walk = joinedTo[walk];
        }
        return walk;
    };
    int apart = walkCount; // the walks not joined to another
    for (;;) {
        for (int walk = 0; walk < walkCount; walk++) {
            if (joinedTo[walk] != walk) {
                continue; // its cells went to the walk it joined
            }
            if (head[walk] == tail[walk]) {
                *cellsTaken += cellsTakenBy(tail, walkCount);
                return true; // all it reaches is walked, and another walk is apart from it
            }
            const int cellX = queue[walk][head[walk]] / MAP_HEIGHT;
            const int cellY = queue[walk][head[walk]] % MAP_HEIGHT;
            head[walk]++;
            for (int dir = 0; dir < 4; dir++) {
                const int nx = cellX + nbDirs[dir][0];
                const int ny = cellY + nbDirs[dir][1];
                if (!coordinatesAreInMap(nx, ny)) {
                    continue;
                }
                if (seen[nx][ny] != walks) {
                    seen[nx][ny] = walks; // a closed cell too, so that it is tested once
                    if (openForConnectivity(open, nx, ny)) {
                        takenBy[nx][ny] = (uint8_t)walk;
                        queue[walk][tail[walk]++] = (uint16_t)(nx * MAP_HEIGHT + ny);
                    } else {
                        takenBy[nx][ny] = CLOSED;
                    }
                    continue;
                }
                if (takenBy[nx][ny] == CLOSED) {
                    continue;
                }
                const int other = rootOf(takenBy[nx][ny]);
                if (other == walk) {
                    continue;
                }
                // The walks meet: the other's cells still to step from become this one's.
                joinedTo[other] = walk;
                for (int n = head[other]; n < tail[other]; n++) {
                    queue[walk][tail[walk]++] = queue[other][n];
                }
                if (--apart == 1) {
                    *cellsTaken += cellsTakenBy(tail, walkCount);
                    return false;
                }
            }
        }
    }
}

// The walk of the open cells kept while an openMapHold is alive: the cells the walks from
// neighbours have taken since the map last changed, and whether the walk was made of the map as
// it stands. Questions are answered by the walks from the cell's neighbours, often cheap, until
// they have taken about as many cells as a walk of the whole map costs; the kept walk answers
// from then on.
constexpr int CELLS_TAKEN_BEFORE_WALK = 500;
struct keptOpenMapWalk {
    int holds = 0;
    int cellsTaken = 0;
    bool walked = false;
    cardinalWalk walk;
};
keptOpenMapWalk keptWalk;

bool closingSplitsNeighboursOfHeldMap(const cellColumns &open, int16_t x, int16_t y) {
    if (!keptWalk.walked && keptWalk.cellsTaken < CELLS_TAKEN_BEFORE_WALK) {
        return closingSplitsNeighbours(open, x, y, &keptWalk.cellsTaken);
    }
    if (!keptWalk.walked) {
        walkOpenCells(&keptWalk.walk);
        keptWalk.walked = true;
    }
    return keptWalk.walk.shuttingSplitsNeighbours(cardinalWalk::cellAt(x, y));
}

} // namespace

// A hold inside another (a child machine's features) starts and leaves the map changed.
openMapHold::openMapHold() {
    keptWalk.holds++;
    openMapChanged();
}

openMapHold::~openMapHold() {
    keptWalk.holds--;
    openMapChanged();
}

void openMapChanged() {
    keptWalk.cellsTaken = 0;
    keptWalk.walked = false;
}

bool cellBlockingDisconnectsLevel(int16_t x, int16_t y) {
    const cellColumns &open = openCellColumns();
    if (!openForConnectivity(open, x, y)) {
        return false; // a cell closed already splits nothing
    }
    // Walk the eight neighbours in circular order: neighbours next to each other in that order
    // touch. When every open side neighbour lies on one run of open neighbours, they stay joined
    // around the cell and closing it splits nothing.
    bool openAround[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        openAround[dir] = openForConnectivity(open, x + cDirs[dir][0], y + cDirs[dir][1]);
    }
    int runsWithSides = 0;
    for (int start = 0; start < DIRECTION_COUNT; start++) {
        if (!openAround[start] || openAround[(start + DIRECTION_COUNT - 1) % DIRECTION_COUNT]) {
            continue; // not the first cell of a run
        }
        bool hasSide = false;
        for (int dir = start; openAround[dir % DIRECTION_COUNT] && dir < start + DIRECTION_COUNT;
             dir++) {
            hasSide = hasSide || (cDirs[dir % DIRECTION_COUNT][0] == 0 ||
                                  cDirs[dir % DIRECTION_COUNT][1] == 0);
        }
        runsWithSides += hasSide;
    }
    bool allOpen = true;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        allOpen = allOpen && openAround[dir];
    }
    if (allOpen || runsWithSides <= 1) {
        return false;
    }
    if (x >= 2 && y >= 2 && x < MAP_WIDTH - 2 && y < MAP_HEIGHT - 2) {
        if (keptWalk.holds > 0) {
            return closingSplitsNeighboursOfHeldMap(open, x, y);
        }
        int cellsTaken = 0;
        return closingSplitsNeighbours(open, x, y, &cellsTaken);
    }
    charGrid blockingMap = {};
    blockingMap[x][y] = 1;
    return levelIsDisconnectedWithBlockingMap(blockingMap, false) != 0;
}

bool addTileToMachineInteriorAndIterate(charGrid interior, int16_t x, int16_t y) {
    interior[x][y] = true;
    for (int dir = 0; dir < 4; dir++) {
        const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
        const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(nx, ny)) {
            continue;
        }
        const uint32_t flags = pmap[nx][ny].cellFlags;
        if ((flags & CELL_HAS_ITEM) ||
            ((flags & CELL_MACHINE_MASK) && !(flags & CELL_ENTRANCE_SITE))) {
            return false;
        }
        if (!interior[nx][ny] && !(flags & CELL_MACHINE_MASK) &&
            chokeMap[nx][ny] <= chokeMap[x][y] &&
            !addTileToMachineInteriorAndIterate(interior, nx, ny)) {
            return false;
        }
    }
    return true;
}

void expandMachineInterior(charGrid interior, int16_t minimumInteriorNeighbors) {
    // A cell grows into the interior only beside it: those more than one cell outside the box
    // round the interior as it stands are passed over, the box growing with the interior.
    int lowX = MAP_WIDTH;
    int highX = -1;
    int lowY = MAP_HEIGHT;
    int highY = -1;
    const auto enclose = [&](int x, int y) {
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    };
    if (minimumInteriorNeighbors < 1) { // any cell may grow in: the box is the whole map
        enclose(0, 0);
        enclose(MAP_WIDTH - 1, MAP_HEIGHT - 1);
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (uint32_t cells = maskColumnCells(interior[i]); cells; cells &= cells - 1) {
            enclose(i, std::countr_zero(cells));
        }
    }
    bool madeChange;
    do {
        madeChange = false;
        for (int i = std::max(1, lowX - 1); i < MAP_WIDTH - 1 && i <= highX + 1; i++) {
            for (int j = std::max(1, lowY - 1); j < MAP_HEIGHT - 1 && j <= highY + 1; j++) {
                if (!cellBlocksPaths(i, j) || pmap[i][j].machineId != 0) {
                    continue;
                }
                // The open interior neighbours are counted first: most cells have too few, and
                // the neighbours outside need not be asked.
                int16_t openInterior = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = i + nbDirs[dir][0];
                    const int ny = j + nbDirs[dir][1];
                    openInterior += interior[nx][ny] && !cellBlocksPaths(nx, ny);
                }
                if (openInterior < minimumInteriorNeighbors) {
                    continue;
                }
                bool openOutside = false;
                for (int dir = 0; dir < DIRECTION_COUNT && !openOutside; dir++) {
                    const int nx = i + nbDirs[dir][0];
                    const int ny = j + nbDirs[dir][1];
                    openOutside = !interior[nx][ny] &&
                                  (!cellBlocksMovement(nx, ny) || pmap[nx][ny].machineId != 0);
                }
                if (openOutside) {
                    continue;
                }
                madeChange = true;
                interior[i][j] = true;
                enclose(i, j);
                noteTerrainWrite(i, j);
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (tileCatalog[pmap[i][j].terrainLayers[layer]].terrainFlags &
                        TERRAIN_PATH_BLOCKING) {
                        pmap[i][j].terrainLayers[layer] =
                            layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
                    }
                }
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    int32_t &dungeon =
                        pmap[i + nbDirs[dir][0]][j + nbDirs[dir][1]].terrainLayers[LAYER_DUNGEON];
                    if (dungeon == TILE_GRANITE) {
                        dungeon = TILE_WALL;
                        noteTerrainWrite(i + nbDirs[dir][0], j + nbDirs[dir][1]);
                    }
                }
            }
        }
    } while (madeChange);

    for (int i = 0; i < MAP_WIDTH; i++) {
        for (uint32_t cells = maskColumnCells(interior[i]); cells; cells &= cells - 1) {
            const int j = std::countr_zero(cells);
            int32_t &dungeon = pmap[i][j].terrainLayers[LAYER_DUNGEON];
            if (dungeon == TILE_DOOR || dungeon == TILE_SECRET_DOOR) {
                dungeon = TILE_FLOOR;
                noteTerrainWrite(i, j);
            }
        }
    }
}

bool fillInteriorForVestibuleMachine(charGrid interior, const blueprint *bp, int16_t x, int16_t y) {
    zeroOutGrid(interior);
    grid distances = allocGrid();
    grid costs = allocGrid();
    fillGrid(distances, UNREACHED);
    distances[x][y] = 0;
    populateGenericCostMap(costs);
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (costs[i][j] == 1 && (pmap[i][j].cellFlags & CELL_MACHINE_MASK)) {
                costs[i][j] = COST_FORBIDDEN;
            }
        }
    }
    costs[x][y] = 1;
    dijkstraScan(distances, costs, false);

    const int16_t size = (int16_t)rand_range(bp->sizeRange[0], bp->sizeRange[1]);
    int16_t columnOrder[MAP_WIDTH];
    int16_t rowOrder[MAP_HEIGHT];
    fillSequentialList(columnOrder, MAP_WIDTH);
    shuffleList(columnOrder, MAP_WIDTH);
    fillSequentialList(rowOrder, MAP_HEIGHT);
    shuffleList(rowOrder, MAP_HEIGHT);
    const bool grown =
        growInteriorByDistance(interior, distances, columnOrder, rowOrder, size, CELL_HAS_ITEM);
    freeGrid(distances);
    freeGrid(costs);
    return grown && interiorMeetsBlockingRules(interior, bp->blueprintFlags);
}

void prepareInteriorWithMachineFlags(charGrid interior, int16_t originX, int16_t originY,
                                     uint32_t flags, int16_t profile) {
    if (flags & BLUEPRINT_EXPAND_INTERIOR_MORE) {
        expandMachineInterior(interior, 1);
    } else if (flags & BLUEPRINT_EXPAND_INTERIOR) {
        expandMachineInterior(interior, 4);
    }
    // The interior's cells are visited in scan order, each column's read as a word.
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (uint32_t cells = maskColumnCells(interior[i]); cells; cells &= cells - 1) {
            const int j = std::countr_zero(cells);
            int32_t *layers = pmap[i][j].terrainLayers;
            noteTerrainWrite(i, j);
            if (flags & BLUEPRINT_CLEAR_INTERIOR) {
                layers[LAYER_DUNGEON] = TILE_FLOOR;
                layers[LAYER_LIQUID] = TILE_NOTHING;
                layers[LAYER_GAS] = TILE_NOTHING;
                layers[LAYER_SURFACE] = TILE_NOTHING;
            }
            if (flags & BLUEPRINT_PASSABLE_INTERIOR) {
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (tileCatalog[layers[layer]].terrainFlags & TERRAIN_PATH_BLOCKING) {
                        layers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
                    }
                }
            }
            if (flags & BLUEPRINT_DRAIN_INTERIOR) {
                layers[LAYER_LIQUID] = TILE_NOTHING;
            }
        }
    }
    if (flags & BLUEPRINT_WALL_OFF_HAZARDS) {
        for (int i = 0; i < MAP_WIDTH; i++) {
            for (uint32_t cells = maskColumnCells(interior[i]); cells; cells &= cells - 1) {
                const int j = std::countr_zero(cells);
                if (pmap[i][j].cellFlags & CELL_ENTRANCE_SITE) {
                    continue;
                }
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = i + nbDirs[dir][0];
                    const int ny = j + nbDirs[dir][1];
                    if (coordinatesAreInMap(nx, ny) && !interior[nx][ny] &&
                        !cellBlocksMovement(nx, ny) &&
                        !(pmap[nx][ny].cellFlags & CELL_ENTRANCE_SITE) &&
                        pmap[nx][ny].machineId == 0 && cellBlocksPaths(nx, ny)) {
                        int32_t *layers = pmap[nx][ny].terrainLayers;
                        noteTerrainWrite(nx, ny);
                        layers[LAYER_DUNGEON] = TILE_WALL;
                        layers[LAYER_LIQUID] = TILE_NOTHING;
                        layers[LAYER_GAS] = TILE_NOTHING;
                        layers[LAYER_SURFACE] = TILE_NOTHING;
                    }
                }
            }
        }
    }
    if (flags & BLUEPRINT_REDESIGN_INTERIOR) {
        redesignInterior(interior, originX, originY, profile);
    }
    if (flags & BLUEPRINT_INDESTRUCTIBLE) {
        for (int i = 0; i < MAP_WIDTH; i++) {
            for (uint32_t cells = maskColumnCells(interior[i]); cells; cells &= cells - 1) {
                const int j = std::countr_zero(cells);
                if (pmap[i][j].cellFlags & CELL_ENTRANCE_SITE) {
                    continue;
                }
                pmap[i][j].cellFlags |= CELL_INDESTRUCTIBLE;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = i + nbDirs[dir][0];
                    const int ny = j + nbDirs[dir][1];
                    if (coordinatesAreInMap(nx, ny) && !interior[nx][ny] &&
                        !(pmap[nx][ny].cellFlags & CELL_ENTRANCE_SITE)) {
                        pmap[nx][ny].cellFlags |= CELL_INDESTRUCTIBLE;
                    }
                }
            }
        }
    }
}

void redesignInterior(charGrid interior, int16_t originX, int16_t originY, int16_t profile) {
    grid roomGrid = allocGrid();
    std::vector<position> orphans;
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (interior[i][j]) {
                roomGrid[i][j] = (i == originX && j == originY) ? 1 : 0;
                continue;
            }
            if (cellBlocksPaths(i, j) &&
                !(cellBlocksMovement(i, j) && cellHasTMFlag(i, j, MECH_CONNECTIVITY_MASK))) {
                roomGrid[i][j] = -1;
                continue;
            }
            roomGrid[i][j] = 1;
            for (int dir = 0; dir < 4; dir++) {
                const int16_t nx = (int16_t)(i + nbDirs[dir][0]);
                const int16_t ny = (int16_t)(j + nbDirs[dir][1]);
                if (coordinatesAreInMap(nx, ny) && interior[nx][ny] &&
                    !(nx == originX && ny == originY)) {
                    orphans.push_back({nx, ny});
                    roomGrid[i][j] = -1;
                    break;
                }
            }
        }
    }

    attachRooms(roomGrid, &dungeonProfileCatalog[profile], 40, 40);

    grid pathing = allocGrid();
    grid costs = allocGrid();
    for (const position orphan : orphans) {
        for (int i = 0; i < MAP_WIDTH; i++) {
            for (int j = 0; j < MAP_HEIGHT; j++) {
                pathing[i][j] = (interior[i][j] && roomGrid[i][j] > 0) ? 0 : UNREACHED;
                costs[i][j] = interior[i][j] ? 1 : COST_OBSTRUCTION;
            }
        }
        dijkstraScan(pathing, costs, false);
        int x = orphan.x;
        int y = orphan.y;
        while (pathing[x][y] > 0) {
            int dir = 0;
            for (; dir < 4; dir++) {
                const int nx = x + nbDirs[dir][0];
                const int ny = y + nbDirs[dir][1];
                if (coordinatesAreInMap(nx, ny) && pathing[nx][ny] < pathing[x][y]) {
                    roomGrid[x][y] = 1;
                    x = nx;
                    y = ny;
                    break;
                }
            }
            if (dir == 4) {
                break; // cut off from every new room: nothing leads downhill
            }
        }
    }
    freeGrid(pathing);
    freeGrid(costs);

    addLoops(roomGrid, 10);

    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (!interior[i][j] || roomGrid[i][j] < 0) {
                continue;
            }
            int32_t *layers = pmap[i][j].terrainLayers;
            noteTerrainWrite(i, j);
            layers[LAYER_GAS] = TILE_NOTHING;
            layers[LAYER_SURFACE] = TILE_NOTHING;
            if (roomGrid[i][j] == 0) {
                layers[LAYER_DUNGEON] = TILE_GRANITE;
                interior[i][j] = false;
            } else {
                layers[LAYER_DUNGEON] = TILE_FLOOR;
            }
        }
    }
    freeGrid(roomGrid);
}
