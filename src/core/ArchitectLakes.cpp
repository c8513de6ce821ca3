// Lakes, bridges, walls and doors: the stages that turn carved rooms into a finished map.
#include "Architect.h"

#include <algorithm>

#include <bit>
#include <cstring>
#include <memory>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Math.h"

// Every random choice here comes from the gameplay stream in the order written; recordings
// depend on it.

namespace {

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

uint32_t dungeonTileFlags(int x, int y) {
    return tileCatalog[pmap[x][y].terrainLayers[LAYER_DUNGEON]].terrainFlags;
}

void copyLayers(int toX, int toY, int fromX, int fromY) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        pmap[toX][toY].terrainLayers[layer] = pmap[fromX][fromY].terrainLayers[layer];
    }
}

// The walking distance from one cell to another over the cost grid, without diagonal steps, as
// dijkstraScan gives it, but searched only up to limit steps: UNREACHED when the distance
// exceeds limit. Every step costs 1 (addLoops's cost grid has no other positive cost) and, as
// in dijkstraScan, cells on the map's edge are never entered nor spread from. The walk reads the
// cells it may enter, one byte per cell in the grid's scan order (x * MAP_HEIGHT + y): a
// positive cost off the map's edge.
class boundedWalk {
public:
    static bool onEdge(int x, int y) {
        return x <= 0 || y <= 0 || x >= MAP_WIDTH - 1 || y >= MAP_HEIGHT - 1;
    }

    int16_t distance(const uint8_t *enterable, int fromX, int fromY, int toX, int toY, int limit) {
        const int from = fromX * MAP_HEIGHT + fromY;
        const int to = toX * MAP_HEIGHT + toY;
        if (!enterable[from]) {
            return UNREACHED; // dijkstraScan never lists such a start
        }
        if (from == to) {
            return 0;
        }
        if (++stamp == 0) { // the stamps have wrapped round: forget them all
            memset(seen, 0, sizeof(seen));
            stamp = 1;
        }
        // An entered cell lies off the map's edge, so its four neighbours lie on the map.
        const int offsets[4] = {-1, 1, -MAP_HEIGHT, MAP_HEIGHT};
        int head = 0, tail = 0;
        queue[tail++] = (uint16_t)from;
        seen[from] = stamp;
        for (int steps = 1; steps <= limit && head < tail; steps++) {
            const int layerEnd = tail;
            while (head < layerEnd) {
                const int cell = queue[head++];
                for (const int offset : offsets) {
                    const int next = cell + offset;
                    if (seen[next] == stamp || !enterable[next]) {
                        continue;
                    }
                    if (next == to) {
                        return (int16_t)steps;
                    }
                    seen[next] = stamp;
                    queue[tail++] = (uint16_t)next;
                }
            }
        }
        return UNREACHED;
    }

private:
    uint16_t seen[CELL_COUNT] = {};
    uint16_t stamp = 0;
    uint16_t queue[CELL_COUNT];
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Loops and walls

void addLoops(grid map, int16_t minimumPathingDistance) {
    int16_t cells[CELL_COUNT];
    fillSequentialList(cells, CELL_COUNT);
    shuffleList(cells, CELL_COUNT);

    // The cells that can become doorways: rock between two floors (cells equal to 1) across or
    // along. A doorway made writes 2 to its own cell only, which no other cell's test reads, so
    // the cells are known before the first is tried.
    bool mayJoin[CELL_COUNT] = {};
    {
        cellColumns floors;
        for (int x = 0; x < MAP_WIDTH; x++) {
            floors.column[x] = cellsEqualTo(map[x], 1);
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            uint32_t between = (floors.column[x] << 1) & (floors.column[x] >> 1);
            if (x > 0 && x < MAP_WIDTH - 1) {
                between |= floors.column[x - 1] & floors.column[x + 1];
            }
            for (uint32_t bits = between & ~nonZeroCells(map[x]); bits; bits &= bits - 1) {
                mayJoin[x * MAP_HEIGHT + std::countr_zero(bits)] = true;
            }
        }
    }

    // The cells the walks may enter: a full distance scan's cost grid holds 1 on every positive
    // cell and obstructs the rest, and a doorway made costs 1.
    uint8_t enterable[CELL_COUNT];
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            enterable[x * MAP_HEIGHT + y] = map[x][y] > 0 && !boundedWalk::onEdge(x, y);
        }
    }

    // Only whether the walk round is longer than the minimum matters, so each walk is searched
    // no further than that: the doorways made are those of a full distance scan.
    boundedWalk *walk = new boundedWalk;
    for (int i = 0; i < CELL_COUNT; i++) {
        if (!mayJoin[cells[i]]) {
            continue;
        }
        const int x = cells[i] / MAP_HEIGHT;
        const int y = cells[i] % MAP_HEIGHT;
        // The horizontal pair first, then the vertical one.
        const int pairs[2][4] = {{x + 1, y, x - 1, y}, {x, y + 1, x, y - 1}};
        for (const auto &pair : pairs) {
            if (!coordinatesAreInMap(pair[0], pair[1]) || !coordinatesAreInMap(pair[2], pair[3]) ||
                map[pair[0]][pair[1]] != 1 || map[pair[2]][pair[3]] != 1) {
                continue;
            }
            const int16_t distance = walk->distance(enterable, pair[0], pair[1], pair[2], pair[3],
                                                    minimumPathingDistance);
            if (distance > minimumPathingDistance) {
                map[x][y] = 2;
                enterable[x * MAP_HEIGHT + y] = !boundedWalk::onEdge(x, y);
                break;
            }
        }
    }
    delete walk;
}

void finishWalls(bool includeDiagonals) {
    // Granite and wall both block movement and vision, so turning one into the other changes no
    // cell's openness: every cell is judged by the openness the map has before the pass.
    cellColumns open;
    for (int x = 0; x < MAP_WIDTH; x++) {
        uint32_t bits = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const uint32_t flags = terrainFlagsAtLoc(x, y);
            const bool isOpen =
                !(flags & TERRAIN_BLOCKS_MOVEMENT) || !(flags & TERRAIN_BLOCKS_VISION);
            bits |= (uint32_t)isOpen << y;
        }
        open.column[x] = bits;
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        const uint32_t left = i > 0 ? open.column[i - 1] : 0;
        const uint32_t right = i < MAP_WIDTH - 1 ? open.column[i + 1] : 0;
        uint32_t nearOpen = left | right | (open.column[i] << 1) | (open.column[i] >> 1);
        if (includeDiagonals) {
            nearOpen |= ((left | right) << 1) | ((left | right) >> 1);
        }
        for (int j = 0; j < MAP_HEIGHT; j++) {
            int32_t &tile = pmap[i][j].terrainLayers[LAYER_DUNGEON];
            if (tile != TILE_GRANITE && tile != TILE_WALL) {
                continue;
            }
            const bool openNeighbour = nearOpen >> j & 1;
            if (tile == TILE_GRANITE && openNeighbour) {
                tile = TILE_WALL;
            } else if (tile == TILE_WALL && !openNeighbour) {
                tile = TILE_GRANITE;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lakes

namespace {

// The map cell lies under the blob shifted onto the map.
bool underBlob(grid blob, int x, int y, int dungeonToGridX, int dungeonToGridY) {
    const int blobX = x + dungeonToGridX;
    const int blobY = y + dungeonToGridY;
    return coordinatesAreInMap(blobX, blobY) && blob[blobX][blobY];
}

// What each cell is to a lake being tried: the flood passes cells that are passable (no
// path-blocking terrain, or open for connectivity), and the cells that must stay joined are the
// open ones; lake cells and cells under the blob are neither.
enum drynessKinds : int8_t {
    CELL_SHUT = 0,
    CELL_PASSABLE = 1, // the flood may pass it, but it need not be reached
    CELL_OPEN = 2,     // no path-blocking terrain: it must be reached
};

using drynessGrid = int8_t[MAP_WIDTH][MAP_HEIGHT];

// The kinds by terrain alone. designLakes changes the terrain only of cells that become lake,
// so it works them out once for all its tries.
void terrainDryness(drynessGrid kind) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING)) {
                kind[x][y] = CELL_OPEN;
            } else {
                kind[x][y] =
                    cellHasTMFlag(x, y, MECH_PASSABLE_FOR_CONNECTIVITY) ? CELL_PASSABLE : CELL_SHUT;
            }
        }
    }
}

// The kinds for one placement of the blob.
void lakeDryness(drynessGrid kind, const drynessGrid byTerrain, grid blob, grid lakeMap,
                 int dungeonToGridX, int dungeonToGridY) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const bool shut =
                lakeMap[x][y] || underBlob(blob, x, y, dungeonToGridX, dungeonToGridY);
            kind[x][y] = shut ? (int8_t)CELL_SHUT : byTerrain[x][y];
        }
    }
}

// Marks (x, y) and every unmarked cell that is not shut joined to it in four directions. The
// marks do not depend on the order of the flood.
void floodDry(const drynessGrid kind, int x, int y, grid floodMap) {
    // Cells as x * MAP_HEIGHT + y; left uninitialised, as the walk fills what it reads.
    uint16_t stack[CELL_COUNT];
    int top = 0;
    floodMap[x][y] = 1;
    stack[top++] = (uint16_t)(x * MAP_HEIGHT + y);
    while (top > 0) {
        const int cell = stack[--top];
        const int cellX = cell / MAP_HEIGHT;
        const int cellY = cell % MAP_HEIGHT;
        for (int dir = 0; dir < 4; dir++) {
            const int newX = cellX + nbDirs[dir][0];
            const int newY = cellY + nbDirs[dir][1];
            if (coordinatesAreInMap(newX, newY) && !floodMap[newX][newY] &&
                kind[newX][newY] != CELL_SHUT) {
                floodMap[newX][newY] = 1;
                stack[top++] = (uint16_t)(newX * MAP_HEIGHT + newY);
            }
        }
    }
}

bool lakeDisrupts(const drynessGrid byTerrain, grid blob, grid lakeMap, int dungeonToGridX,
                  int dungeonToGridY) {
    drynessGrid kind;
    lakeDryness(kind, byTerrain, blob, lakeMap, dungeonToGridX, dungeonToGridY);
    int startX = -1, startY = -1;
    for (int i = 0; i < MAP_WIDTH && startX == -1; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (kind[i][j] == CELL_OPEN) {
                startX = i;
                startY = j;
                break;
            }
        }
    }
    if (startX == -1) {
        return false; // with nothing open there is nothing to cut off
    }
    bool disrupts = false;
    grid floodMap = allocGrid();
    fillGrid(floodMap, 0);
    floodDry(kind, startX, startY, floodMap);
    for (int i = 0; i < MAP_WIDTH && !disrupts; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (!floodMap[i][j] && kind[i][j] == CELL_OPEN) {
                disrupts = true;
                break;
            }
        }
    }
    freeGrid(floodMap);
    return disrupts;
}

// The kinds of designLakes's tries as columns of bits: the cells a flood may pass and the open
// ones among them.
struct drynessColumns {
    cellColumns passable;
    cellColumns open;
};

// The kinds by terrain.
void terrainDrynessColumns(drynessColumns *dryness) {
    drynessGrid byTerrain;
    terrainDryness(byTerrain);
    for (int x = 0; x < MAP_WIDTH; x++) {
        uint32_t passable = 0, open = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            passable |= (uint32_t)(byTerrain[x][y] != CELL_SHUT) << y;
            open |= (uint32_t)(byTerrain[x][y] == CELL_OPEN) << y;
        }
        dryness->passable.column[x] = passable;
        dryness->open.column[x] = open;
    }
}

// The cells of the blob's column `column` (its grid's columns as bits) on map column x, with the
// blob shifted by (locX, locY); none off the map.
uint32_t shiftedBlobColumn(const cellColumns &blob, int x, int locX, int locY) {
    const int column = x - locX;
    if (column < 0 || column >= MAP_WIDTH) {
        return 0;
    }
    const uint32_t bits = blob.column[column];
    return (locY >= 0 ? bits << locY : bits >> -locY) & COLUMN_BITS;
}

// The piece of the kinds the open cells lie in, when they all lie in one: the flood's cells from
// one of them. With nothing open it is empty.
struct openPiece {
    bool known = false;
    cellColumns cells;
};

// The plain answer of lakeTryDisrupts: a flood from the first open cell over every cell it
// reaches. When nothing is cut off, *piece becomes the flood's cells.
bool openCellsApart(const drynessColumns &kind, openPiece *piece) {
    int start = -1;
    for (int x = 0; x < MAP_WIDTH && start < 0; x++) {
        if (kind.open.column[x]) {
            start = x;
        }
    }
    cellColumns reached;
    if (start >= 0) {
        reached.column[start] = kind.open.column[start] & -kind.open.column[start];
        floodCellColumns(kind.passable, &reached);
        for (int x = 0; x < MAP_WIDTH; x++) {
            if (kind.open.column[x] & ~reached.column[x]) {
                return true;
            }
        }
    }
    piece->known = true;
    piece->cells = reached;
    return false;
}

// lakeTryDisrupts once a whole piece left of the open cells' piece is flooded: whether open
// cells lie in it and elsewhere too. A piece without an open cell leaves it to the plain flood.
bool pieceCutsOffOpen(const drynessColumns &kind, const cellColumns &flooded, openPiece *piece) {
    uint32_t openInside = 0, openElsewhere = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        openInside |= kind.open.column[x] & flooded.column[x];
        openElsewhere |= kind.open.column[x] & ~flooded.column[x];
    }
    if (!openInside) {
        return openCellsApart(kind, piece);
    }
    if (openElsewhere) {
        return true;
    }
    piece->cells = flooded;
    return false;
}

// lakeDisrupts for one try of designLakes, from the kinds with the lakes so far already shut
// and the blob shifted by (locX, locY): the same answer, with only the blob's cells shut. Whether
// the open cells all lie in one region does not depend on the open cell the flood starts from.
// *piece is the piece of the kinds before the try that holds every open cell, if known; only when
// nothing is cut off does it change, to the piece after the try.
//
// With the piece known, the blob's cells in it are shut out of a connected piece, so every piece
// left of it touches one of them: the cells beside them, once all joined, leave it in one piece,
// and a flood that joins them can stop there. A flood that ends first has flooded one piece
// whole: if it holds an open cell, the answer is whether another piece does.
bool lakeTryDisrupts(const drynessColumns &withLakes, const cellColumns &blob, int firstColumn,
                     int lastColumn, int locX, int locY, openPiece *piece) {
    // Only the map columns under the blob's columns change, and only those beside them hold
    // cells beside the blob.
    const int from = std::max(firstColumn + locX, 0);
    const int to = std::min(lastColumn + locX, MAP_WIDTH - 1);
    drynessColumns kind = withLakes;
    cellColumns restOfPiece = piece->cells;
    uint32_t shutInPiece[MAP_WIDTH + 2] = {}; // by map column + 1
    bool shutsPiece = false;
    for (int x = from; x <= to; x++) {
        const uint32_t shut = shiftedBlobColumn(blob, x, locX, locY);
        kind.passable.column[x] &= ~shut;
        kind.open.column[x] &= ~shut;
        shutInPiece[x + 1] = piece->cells.column[x] & shut;
        restOfPiece.column[x] &= ~shut;
        shutsPiece = shutsPiece || shutInPiece[x + 1] != 0;
    }
    if (!piece->known) {
        return openCellsApart(kind, piece);
    }
    if (!shutsPiece) {
        return false; // the piece stays as it was
    }
    const int besideFrom = std::max(from - 1, 0);
    const int besideTo = std::min(to + 1, MAP_WIDTH - 1);
    cellColumns beside;
    bool anyBeside = false;
    for (int x = besideFrom; x <= besideTo; x++) {
        const uint32_t near = (shutInPiece[x + 1] << 1) | (shutInPiece[x + 1] >> 1) |
                              shutInPiece[x] | shutInPiece[x + 2];
        beside.column[x] = near & restOfPiece.column[x];
        anyBeside = anyBeside || beside.column[x] != 0;
    }
    if (!anyBeside) {
        piece->cells = restOfPiece; // the blob covers the whole piece: nothing open is left
        return false;
    }
    // Floods from the cells beside the blob, each stopped after a number of steps that grows
    // round by round, until one finds them all joined or floods a piece whole: a piece cut off
    // is most often small, and found in the first rounds. A round tries a cell beside the blob
    // only if no flood of the round has reached it.
    for (int steps = 8;; steps *= 4) {
        uint32_t tried[MAP_WIDTH] = {};
        for (int x = besideFrom; x <= besideTo; x++) {
            for (uint32_t left = beside.column[x] & ~tried[x]; left;
                 left = beside.column[x] & ~tried[x]) {
                cellColumns reached;
                const floodEnd end =
                    floodCellColumnsUntil(kind.passable, x, __builtin_ctz(left), beside,
                                          steps >= CELL_COUNT ? 0 : steps, &reached);
                if (end == FLOOD_REACHED_TARGETS) {
                    piece->cells = restOfPiece; // the piece is left whole
                    return false;
                }
                if (end == FLOOD_COMPLETE) {
                    return pieceCutsOffOpen(kind, reached, piece);
                }
                for (int i = besideFrom; i <= besideTo; i++) {
                    tried[i] |= reached.column[i];
                }
            }
        }
    }
}

} // namespace

void lakeFloodFill(int16_t x, int16_t y, grid floodMap, grid blob, grid lakeMap,
                   int16_t dungeonToGridX, int16_t dungeonToGridY) {
    drynessGrid byTerrain, kind;
    terrainDryness(byTerrain);
    lakeDryness(kind, byTerrain, blob, lakeMap, dungeonToGridX, dungeonToGridY);
    floodDry(kind, x, y, floodMap);
}

bool lakeDisruptsPassability(grid blob, grid lakeMap, int16_t dungeonToGridX,
                             int16_t dungeonToGridY) {
    drynessGrid byTerrain;
    terrainDryness(byTerrain);
    return lakeDisrupts(byTerrain, blob, lakeMap, dungeonToGridX, dungeonToGridY);
}

void designLakes(grid lakeMap) {
    fillGrid(lakeMap, 0);
    // The kinds by terrain, with the lake cells placed so far shut.
    drynessColumns withLakes;
    terrainDrynessColumns(&withLakes);
    // Unknown while the open cells lie apart, until a lake's try finds them in one piece.
    openPiece piece;
    openCellsApart(withLakes, &piece);
    grid blob = allocGrid();
    for (int16_t maxHeight = 15; maxHeight >= 10; maxHeight--) {
        fillGrid(blob, 0);
        int16_t blobX, blobY, blobWide, blobHigh;
        createBlobOnGrid(blob, &blobX, &blobY, &blobWide, &blobHigh, 5, 4, 4,
                         (int16_t)(maxHeight * 2), maxHeight, 55, "ffffftttt", "ffffttttt");
        cellColumns blobCells;
        int firstColumn = MAP_WIDTH, lastColumn = -1; // of the blob's grid holding its cells
        for (int i = 0; i < MAP_WIDTH; i++) {
            blobCells.column[i] = nonZeroCells(blob[i]);
            if (blobCells.column[i]) {
                firstColumn = std::min(firstColumn, i);
                lastColumn = i;
            }
        }

        for (int tries = 0; tries < 20; tries++) {
            const int16_t locX = (int16_t)rand_range(1 - blobX, MAP_WIDTH - 2 - blobX - blobWide);
            const int16_t locY = (int16_t)rand_range(1 - blobY, MAP_HEIGHT - 2 - blobY - blobHigh);
            if (lakeTryDisrupts(withLakes, blobCells, firstColumn, lastColumn, locX, locY,
                                &piece)) {
                continue;
            }
            for (int i = 0; i < blobWide; i++) {
                for (int j = 0; j < blobHigh; j++) {
                    if (!blob[i + blobX][j + blobY]) {
                        continue;
                    }
                    const int x = i + blobX + locX;
                    const int y = j + blobY + locY;
                    if (coordinatesAreInMap(x, y)) {
                        lakeMap[x][y] = 1;
                        pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                    }
                }
            }
            for (int x = 0; x < MAP_WIDTH; x++) {
                const uint32_t shut = shiftedBlobColumn(blobCells, x, locX, locY);
                withLakes.passable.column[x] &= ~shut;
                withLakes.open.column[x] &= ~shut;
            }
            break;
        }
    }
    freeGrid(blob);
}

void liquidType(int16_t *deep, int16_t *shallow, int16_t *wreathWidth) {
    const int lowest = tavrin.currentDepth < 4 ? 1 : 0;
    const int highest = tavrin.currentDepth >= 17 ? 3 : 2;
    int choice = rand_range(lowest, highest);
    if (tavrin.currentDepth == DEEPEST_LEVEL) {
        choice = 1; // drawn all the same: the portal's depth has only water
    }
    switch (choice) {
    case 0:
        *deep = TILE_LAVA;
        *shallow = TILE_NOTHING;
        *wreathWidth = 0;
        break;
    case 1:
        *deep = TILE_DEEP_WATER;
        *shallow = TILE_SHALLOW_WATER;
        *wreathWidth = 2;
        break;
    case 2:
        *deep = TILE_CHASM;
        *shallow = TILE_CHASM_EDGE;
        *wreathWidth = 1;
        break;
    default:
        *deep = TILE_BRIMSTONE;
        *shallow = TILE_OBSIDIAN;
        *wreathWidth = 2;
        break;
    }
}

namespace {

// The column's bits spread up and down by `reach` rows, kept on the map.
uint32_t spreadRows(uint32_t bits, int reach) {
    uint32_t spread = bits;
    for (int k = 1; k <= reach && k < MAP_HEIGHT; k++) {
        spread |= (bits << k) | (bits >> k);
    }
    return spread & COLUMN_BITS;
}

} // namespace

void fillLake(int16_t x, int16_t y, int16_t liquid, int16_t scanWidth, charGrid wreathMap,
              grid lakeMap) {
    if (scanWidth < 0) {
        return; // an empty square: nothing is scanned
    }
    // The lake cells joined to the square round (x, y) by steps of at most scanWidth cells
    // along each axis: each is filled once, and which are filled does not depend on the order.
    cellColumns lake, filled;
    for (int i = 0; i < MAP_WIDTH; i++) {
        lake.column[i] = nonZeroCells(lakeMap[i]);
    }
    // The columns whose new cells have not yet reached their squares, each once.
    int8_t pending[MAP_WIDTH];
    bool isPending[MAP_WIDTH] = {};
    int pendingCount = 0;
    const auto reach = [&](int fromColumn, uint32_t rows) {
        const int first = fromColumn - scanWidth > 0 ? fromColumn - scanWidth : 0;
        const int last =
            fromColumn + scanWidth < MAP_WIDTH - 1 ? fromColumn + scanWidth : MAP_WIDTH - 1;
        for (int i = first; i <= last; i++) {
            const uint32_t entered = rows & lake.column[i] & ~filled.column[i];
            if (entered) {
                filled.column[i] |= entered;
                if (!isPending[i]) {
                    isPending[i] = true;
                    pending[pendingCount++] = (int8_t)i;
                }
            }
        }
    };
    // The square's rows and columns on the map.
    const int top = y - scanWidth > 0 ? y - scanWidth : 0;
    const int bottom = y + scanWidth < MAP_HEIGHT - 1 ? y + scanWidth : MAP_HEIGHT - 1;
    if (top <= bottom) {
        reach(x, columnRows(top, bottom));
    }
    uint32_t reached[MAP_WIDTH] = {}; // the cells of each column whose squares were reached
    while (pendingCount > 0) {
        const int i = pending[--pendingCount];
        isPending[i] = false;
        const uint32_t fresh = filled.column[i] & ~reached[i];
        reached[i] |= fresh;
        reach(i, spreadRows(fresh, scanWidth));
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (uint32_t bits = filled.column[i]; bits; bits &= bits - 1) {
            const int j = std::countr_zero(bits);
            lakeMap[i][j] = 0;
            pmap[i][j].terrainLayers[LAYER_LIQUID] = liquid;
            wreathMap[i][j] = 1;
        }
    }
}

void createWreath(int16_t shallow, int16_t wreathWidth, charGrid wreathMap) {
    if (shallow == TILE_NOTHING) {
        return; // lava has no rim
    }
    if (wreathWidth < 0) {
        return; // an empty disc
    }
    // The cells within the disc of some wreath cell: each dry one takes the shallows once, in
    // whatever order they are found.
    cellColumns wreath, rim;
    for (int i = 0; i < MAP_WIDTH; i++) {
        wreath.column[i] = maskColumnCells(wreathMap[i]);
    }
    for (int dx = -wreathWidth; dx <= wreathWidth; dx++) {
        int dy = 0; // the disc's half height at this column offset
        while ((dy + 1) * (dy + 1) + dx * dx <= wreathWidth * wreathWidth) {
            dy++;
        }
        for (int i = 0; i < MAP_WIDTH; i++) {
            const int from = i - dx;
            if (from >= 0 && from < MAP_WIDTH && wreath.column[from]) {
                rim.column[i] |= spreadRows(wreath.column[from], dy);
            }
        }
    }
    for (int k = 0; k < MAP_WIDTH; k++) {
        for (uint32_t bits = rim.column[k]; bits; bits &= bits - 1) {
            const int l = std::countr_zero(bits);
            if (pmap[k][l].terrainLayers[LAYER_LIQUID] == 0) {
                pmap[k][l].terrainLayers[LAYER_LIQUID] = shallow;
                if (pmap[k][l].terrainLayers[LAYER_DUNGEON] == TILE_DOOR) {
                    pmap[k][l].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                }
            }
        }
    }
}

void fillLakes(grid lakeMap) {
    charGrid wreathMap;
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (!lakeMap[i][j]) {
                continue;
            }
            int16_t deep, shallow, wreathWidth;
            liquidType(&deep, &shallow, &wreathWidth);
            zeroOutGrid(wreathMap);
            fillLake((int16_t)i, (int16_t)j, deep, 4, wreathMap, lakeMap);
            createWreath(shallow, wreathWidth, wreathMap);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Openings and shores

void removeDiagonalOpenings() {
    const uint32_t solidCorner = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_DIAGONALS;
    // The dungeon layer's cells that block movement and the solid corners, as columns of bits.
    // Only a copy of layers changes them, and it changes the target cell alone, which is read
    // again at once.
    cellColumns blocking, solid;
    const auto readCell = [&](int x, int y) {
        const uint32_t flags = dungeonTileFlags(x, y);
        const uint32_t bit = 1u << y;
        blocking.column[x] =
            (blocking.column[x] & ~bit) | ((flags & TERRAIN_BLOCKS_MOVEMENT) ? bit : 0);
        solid.column[x] =
            (solid.column[x] & ~bit) | ((flags & solidCorner) == solidCorner ? bit : 0);
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            readCell(x, y);
        }
    }
    // The rows j of the diagonal openings in columns i and i + 1, rows j and j + 1: open at
    // (i + k, j) and (i + 1 - k, j + 1), with solid corners at the other two cells.
    const auto openings = [&](int i, int k) {
        const int kx = i + k, lx = i + 1 - k; // K and M share a column, L and N
        return ~blocking.column[kx] & ~(blocking.column[lx] >> 1) & solid.column[lx] &
               (solid.column[kx] >> 1) & columnRows(0, MAP_HEIGHT - 2);
    };
    bool changed;
    do {
        changed = false;
        for (int i = 0; i < MAP_WIDTH - 1; i++) {
            // Row by row, each row's openings worked out again after the rows before it.
            for (uint32_t rows = openings(i, 0) | openings(i, 1); rows;) {
                const int j = std::countr_zero(rows);
                for (int k = 0; k <= 1; k++) {
                    if (!(openings(i, k) >> j & 1)) {
                        continue;
                    }
                    const int kx = i + k, lx = i + 1 - k;
                    // The draw is made even when the target is refused.
                    int targetX, targetY, sourceX, sourceY;
                    if (rand_percent(50)) {
                        targetX = lx, targetY = j, sourceX = kx, sourceY = j;
                    } else {
                        targetX = kx, targetY = j + 1, sourceX = lx, sourceY = j + 1;
                    }
                    if (!(pmap[targetX][targetY].cellFlags & CELL_HAS_MONSTER) &&
                        pmap[targetX][targetY].machineId == 0) {
                        copyLayers(targetX, targetY, sourceX, sourceY);
                        readCell(targetX, targetY);
                        changed = true;
                    }
                }
                rows = (openings(i, 0) | openings(i, 1)) & ~columnRows(0, j);
            }
        }
    } while (changed);
}

void cleanUpLakeBoundaries() {
    const uint32_t lakeOrSolid = TERRAIN_LAKE_BLOCKING | TERRAIN_BLOCKS_MOVEMENT;
    // Each cell's terrain flags and whether it is secret, as its layers give them. Only a copy of
    // layers changes them, and it changes the target cell alone, which is read again at once.
    uint32_t flags[MAP_WIDTH][MAP_HEIGHT];
    bool secret[MAP_WIDTH][MAP_HEIGHT];
    const auto readCell = [&](int x, int y) {
        flags[x][y] = terrainFlagsAtLoc(x, y);
        secret[x][y] = cellHasTMFlag(x, y, MECH_SECRET);
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            readCell(x, y);
        }
    }
    bool reverse = true;
    bool changed;
    int passesLeft = 100;
    do {
        changed = false;
        reverse = !reverse;
        for (int step = 0; step < MAP_WIDTH - 2; step++) {
            const int i = reverse ? MAP_WIDTH - 2 - step : 1 + step;
            for (int rowStep = 0; rowStep < MAP_HEIGHT - 2; rowStep++) {
                const int j = reverse ? MAP_HEIGHT - 2 - rowStep : 1 + rowStep;
                const uint32_t own = flags[i][j] & lakeOrSolid;
                if (!own || secret[i][j] || (pmap[i][j].cellFlags & CELL_INDESTRUCTIBLE)) {
                    continue;
                }
                // A neighbour's new bits: its lake bits that the cell lacks.
                const auto newBits = [&flags, own](int x, int y) {
                    return flags[x][y] & TERRAIN_LAKE_BLOCKING & ~own;
                };
                const uint32_t left = newBits(i - 1, j);
                const uint32_t up = newBits(i, j - 1);
                if (left && !secret[i - 1][j] && !secret[i + 1][j] && left == newBits(i + 1, j)) {
                    copyLayers(i, j, i + 1, j);
                    readCell(i, j);
                    changed = true;
                } else if (up && !secret[i][j - 1] && !secret[i][j + 1] &&
                           up == newBits(i, j + 1)) {
                    copyLayers(i, j, i, j + 1);
                    readCell(i, j);
                    changed = true;
                }
            }
        }
    } while (changed && --passesLeft > 0);
}

// ---------------------------------------------------------------------------------------------
// Bridges and doors

namespace {

// Off the map counts as solid rock: no scan reads past the edge.
uint32_t flagsOrSolid(int x, int y) {
    return coordinatesAreInMap(x, y) ? terrainFlagsAtLoc(x, y) : TERRAIN_BLOCKS_ALL;
}

// The far end of a span of chasm from (x, y) stepping by (dx, dy), and whether the span lies
// open to the chasm on some cell (both of its side neighbours do not block movement).
int chasmSpanEnd(int x, int y, int dx, int dy, bool *open) {
    const int limit = dx ? MAP_WIDTH : MAP_HEIGHT;
    const uint32_t sideFlags = TERRAIN_FALLS_THROUGH | TERRAIN_BLOCKS_MOVEMENT;
    *open = false;
    int k = (dx ? x : y) + 1;
    for (; k < limit; k++) {
        const int cx = dx ? k : x;
        const int cy = dx ? y : k;
        // The side neighbours are above and below a row, left and right of a column.
        const uint32_t sideA = flagsOrSolid(cx - dy, cy - dx);
        const uint32_t sideB = flagsOrSolid(cx + dy, cy + dx);
        if (pmap[cx][cy].machineId != 0 || !cellHasTerrainFlag(cx, cy, TERRAIN_FALLS_THROUGH) ||
            cellHasTerrainFlag(cx, cy, TERRAIN_BLOCKS_MOVEMENT) ||
            cellHasTMFlag(cx, cy, MECH_SECRET) || !(sideA & sideFlags) || !(sideB & sideFlags)) {
            break;
        }
        if (!(sideA & TERRAIN_BLOCKS_MOVEMENT) && !(sideB & TERRAIN_BLOCKS_MOVEMENT)) {
            *open = true;
        }
    }
    return k;
}

// A cell that every distance map of the level enters at a cost of 1: inside the map's edge, with
// no path-blocking terrain and nobody in it.
bool entersAtOneStep(int x, int y) {
    return x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1 &&
           !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) &&
           !(pmap[x][y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER));
}

// The cells entersAtOneStep accepts, one byte per cell in the grid's scan order (x * MAP_HEIGHT
// + y), read from the map as it stands: a scan for bridges reads them only while the map is
// unchanged.
struct oneStepCells {
    uint8_t enters[CELL_COUNT];
    oneStepCells() {
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                enters[x * MAP_HEIGHT + y] = entersAtOneStep(x, y);
            }
        }
    }
};

// Whether a walk of at most maxSteps steps joins the two cells through such cells, stepping
// diagonally only between two of them: every step of it is one the pathing distance may take
// at a cost of 1, so the pathing distance between the cells is then at most maxSteps.
bool joinedWithinSteps(const oneStepCells &cells, int x1, int y1, int x2, int y2, int maxSteps) {
    const int from = x1 * MAP_HEIGHT + y1;
    const int to = x2 * MAP_HEIGHT + y2;
    if (!cells.enters[from] || !cells.enters[to]) {
        return false;
    }
    // Marks of the walks: a cell is seen when its mark equals the walk's number.
    static uint16_t seen[CELL_COUNT];
    static uint16_t walk = 0;
    if (++walk == 0) {
        memset(seen, 0, sizeof(seen));
        walk = 1;
    }
    // The steps in the cells' order; every entered cell lies inside the map's edge, so its
    // neighbours lie on the map.
    int offsets[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        offsets[dir] = nbDirs[dir][0] * MAP_HEIGHT + nbDirs[dir][1];
    }
    uint16_t queue[CELL_COUNT]; // filled before it is read
    int head = 0, tail = 0;
    seen[from] = walk;
    queue[tail++] = (uint16_t)from;
    for (int steps = 1; steps <= maxSteps && head < tail; steps++) {
        for (const int end = tail; head < end; head++) {
            const int cell = queue[head];
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int next = cell + offsets[dir];
                // A diagonal step passes the two cells beside it: the one across and the one
                // along.
                if (seen[next] == walk || !cells.enters[next] ||
                    (dir >= 4 && (!cells.enters[cell + nbDirs[dir][0] * MAP_HEIGHT] ||
                                  !cells.enters[cell + nbDirs[dir][1]]))) {
                    continue;
                }
                if (next == to) {
                    return true;
                }
                seen[next] = walk;
                queue[tail++] = (uint16_t)next;
            }
        }
    }
    return false;
}

// walkIsLongerThanRatio with the cells a walk may enter already read.
bool walkIsLongerThanRatioOver(const oneStepCells &cells, int x1, int y1, int x2, int y2, int span,
                               int ratio) {
    // distance * 100 / span > ratio holds exactly for the distances above this one.
    const int longestShort = ((ratio + 1) * span - 1) / 100;
    if (joinedWithinSteps(cells, x1, y1, x2, y2, longestShort)) {
        return false;
    }
    return pathingDistance((int16_t)x1, (int16_t)y1, (int16_t)x2, (int16_t)y2,
                           TERRAIN_PATH_BLOCKING) *
               100 / span >
           ratio;
}

} // namespace

// A short enough walk found directly settles it without a distance map.
bool walkIsLongerThanRatio(int x1, int y1, int x2, int y2, int span, int ratio) {
    const oneStepCells cells;
    return walkIsLongerThanRatioOver(cells, x1, y1, x2, y2, span, ratio);
}

bool buildABridge() {
    const int r1 = rand_range(10, 20);
    const int r2 = rand_range(10, 20);
    const int depth = tavrin.currentDepth;
    const int ratioX = 100 + ((100 + depth * 100 / 9) * r1) / 10;
    const int ratioY = 100 + ((400 + depth * 100 / 18) * r2) / 10;

    int16_t columns[MAP_WIDTH], rows[MAP_HEIGHT];
    fillSequentialList(columns, MAP_WIDTH);
    shuffleList(columns, MAP_WIDTH);
    fillSequentialList(rows, MAP_HEIGHT);
    shuffleList(rows, MAP_HEIGHT);

    // The cells a span of chasm may cross, each by itself: chasmSpanEnd passes only such cells,
    // and a bridge spans at least three. The map is unchanged until a bridge is laid, so a cell
    // without three of them beside it across or along is passed over without a look.
    cellColumns spanCells, across, along;
    bool anySpan = false;
    for (int x = 0; x < MAP_WIDTH; x++) {
        uint32_t bits = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const uint32_t flags = terrainFlagsAtLoc(x, y);
            if ((flags & TERRAIN_FALLS_THROUGH) && !(flags & TERRAIN_BLOCKS_MOVEMENT) &&
                pmap[x][y].machineId == 0 && !cellHasTMFlag(x, y, MECH_SECRET)) {
                bits |= 1u << y;
            }
        }
        spanCells.column[x] = bits;
        anySpan = anySpan || bits != 0;
    }
    if (!anySpan) {
        return false;
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        const uint32_t down = spanCells.column[x];
        along.column[x] = (down >> 1) & (down >> 2) & (down >> 3);
        if (x + 3 < MAP_WIDTH) {
            across.column[x] =
                spanCells.column[x + 1] & spanCells.column[x + 2] & spanCells.column[x + 3];
        }
    }

    // The map is unchanged until a bridge is laid, so the cells a walk may enter are read once,
    // when the first span is judged.
    std::unique_ptr<oneStepCells> walkable;
    const auto isLong = [&](int x1, int y1, int x2, int y2, int span, int ratio) {
        if (!walkable) {
            walkable = std::make_unique<oneStepCells>();
        }
        return walkIsLongerThanRatioOver(*walkable, x1, y1, x2, y2, span, ratio);
    };

    // The first and last entries of each list are never used.
    for (int i = 1; i < MAP_WIDTH - 1; i++) {
        const int x = columns[i];
        if (!(across.column[x] | along.column[x])) {
            continue;
        }
        for (int j = 1; j < MAP_HEIGHT - 1; j++) {
            const int y = rows[j];
            const bool spansAcross = across.column[x] >> y & 1;
            const bool spansAlong = along.column[x] >> y & 1;
            if ((!spansAcross && !spansAlong) || cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                pmap[x][y].machineId != 0) {
                continue;
            }
            bool open;
            if (spansAcross) {
                const int k = chasmSpanEnd(x, y, 1, 0, &open);
                if (open && k < MAP_WIDTH && k - x > 3 &&
                    !cellHasTerrainFlag(k, y, TERRAIN_PATH_BLOCKING) && pmap[k][y].machineId == 0 &&
                    isLong(x, y, k, y, k - x, ratioX)) {
                    for (int l = x + 1; l < k; l++) {
                        pmap[l][y].terrainLayers[LAYER_LIQUID] = TILE_BRIDGE;
                    }
                    pmap[x][y].terrainLayers[LAYER_SURFACE] = TILE_BRIDGE_EDGE;
                    pmap[k][y].terrainLayers[LAYER_SURFACE] = TILE_BRIDGE_EDGE;
                    return true;
                }
            }
            if (spansAlong) {
                const int k = chasmSpanEnd(x, y, 0, 1, &open);
                if (open && k < MAP_HEIGHT && k - y > 3 &&
                    !cellHasTerrainFlag(x, k, TERRAIN_PATH_BLOCKING) && pmap[x][k].machineId == 0 &&
                    isLong(x, y, x, k, k - y, ratioY)) {
                    for (int l = y + 1; l < k; l++) {
                        pmap[x][l].terrainLayers[LAYER_LIQUID] = TILE_BRIDGE;
                    }
                    pmap[x][y].terrainLayers[LAYER_SURFACE] = TILE_BRIDGE_EDGE;
                    pmap[x][k].terrainLayers[LAYER_SURFACE] = TILE_BRIDGE_EDGE;
                    return true;
                }
            }
        }
    }
    return false;
}

void finishDoors() {
    const int depthFactor = (tavrin.currentDepth - 1) * 67 / 25;
    const int16_t secretDoorChance =
        (int16_t)(depthFactor < 0 ? 0 : (depthFactor > 67 ? 67 : depthFactor));
    for (int i = 1; i < MAP_WIDTH - 1; i++) {
        for (int j = 1; j < MAP_HEIGHT - 1; j++) {
            int32_t &tile = pmap[i][j].terrainLayers[LAYER_DUNGEON];
            if (tile != TILE_DOOR || pmap[i][j].machineId != 0) {
                continue;
            }
            const auto blocks = [](int x, int y) {
                return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT);
            };
            const auto pathBlocked = [](int x, int y) {
                return cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ? 1 : 0;
            };
            if ((!blocks(i + 1, j) || !blocks(i - 1, j)) &&
                (!blocks(i, j + 1) || !blocks(i, j - 1))) {
                tile = TILE_FLOOR; // open on two sides at a corner
            } else if (pathBlocked(i + 1, j) + pathBlocked(i - 1, j) + pathBlocked(i, j + 1) +
                           pathBlocked(i, j - 1) >=
                       3) {
                tile = TILE_FLOOR; // a door into a dead end
            } else if (rand_percent(secretDoorChance)) {
                tile = TILE_SECRET_DOOR;
            }
        }
    }
}
