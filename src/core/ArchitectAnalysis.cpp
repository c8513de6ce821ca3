// Map analysis: loops, chokepoints, the choke map, open arcs around a cell and whether blocking
// a set of cells would split the level.
#include "Architect.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "TerrainLog.h"

const std::array<uint8_t, NUMBER_TILETYPES> tileConnectivityBits = [] {
    std::array<uint8_t, NUMBER_TILETYPES> bits{};
    for (int tile = 0; tile < NUMBER_TILETYPES; tile++) {
        const tileFlagWords &flags = tileFlagCatalog[tile];
        bits[tile] =
            (uint8_t)(((flags.terrainFlags & TERRAIN_PATH_BLOCKING) ? CONNECTIVITY_PATH_BLOCKING
                                                                    : 0) |
                      ((flags.terrainFlags & TERRAIN_BLOCKS_MOVEMENT) ? CONNECTIVITY_BLOCKS_MOVEMENT
                                                                      : 0) |
                      ((flags.mechanismFlags & MECH_CONNECTIVITY_MASK) ? CONNECTIVITY_MECHANISM
                                                                       : 0));
    }
    return bits;
}();

// cellInMapOpensForConnectivity for any coordinates: off the map is never open.
[[gnu::always_inline]] static inline bool cellIsOpenForConnectivity(int x, int y) {
    return coordinatesAreInMap(x, y) && cellInMapOpensForConnectivity(x, y);
}

static bool cellIsOnLoop(int x, int y) {
    return coordinatesAreInMap(x, y) && (pmap[x][y].cellFlags & CELL_ON_LOOP);
}

namespace {

// The answer openCellColumns keeps, and the log count it is up to date with.
struct keptOpenCells {
    bool made = false;
    uint64_t loggedTo = 0;
    cellColumns open;
};
keptOpenCells keptOpen;

} // namespace

const cellColumns &openCellColumns() {
    if (!keptOpen.made || wholeMapWrittenSince(keptOpen.loggedTo)) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            uint32_t column = 0;
            for (int y = 0; y < MAP_HEIGHT; y++) {
                column |= (uint32_t)cellInMapOpensForConnectivity(x, y) << y;
            }
            keptOpen.open.column[x] = column;
        }
        keptOpen.made = true;
    } else {
        forEachCellWrittenSince(keptOpen.loggedTo, [](int16_t x, int16_t y) {
            const uint32_t bit = 1u << y;
            uint32_t &column = keptOpen.open.column[x];
            column = cellInMapOpensForConnectivity(x, y) ? column | bit : column & ~bit;
        });
    }
    keptOpen.loggedTo = terrainLogCount();
    return keptOpen.open;
}

void zeroOutGrid(charGrid map) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = 0;
        }
    }
}

static const int8_t *arcCountTable();
static const int8_t *arcCountOfSquareTable();

// Off the map the cells are read one by one; on it the square round the cell comes from the kept
// open cells, a shut column beside the first and last and a shut row above and below.
int16_t passableArcCount(int16_t x, int16_t y) {
    if (!coordinatesAreInMap(x, y)) {
        unsigned open = 0;
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            open |= (unsigned)cellIsOpenForConnectivity(x + cDirs[dir][0], y + cDirs[dir][1])
                    << dir;
        }
        return arcCountTable()[open];
    }
    static const int8_t *arcsOfSquare = arcCountOfSquareTable();
    const cellColumns &open = openCellColumns();
    const auto rows = [&open, y](int column) -> unsigned {
        return column < 0 || column >= MAP_WIDTH ? 0 : ((open.column[column] << 1) >> y) & 7;
    };
    return arcsOfSquare[rows(x - 1) | (rows(x) << 3) | (rows(x + 1) << 6)];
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
    noteTerrainWrite(x, y);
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

// Offsets of the four cardinal steps, in nbDirs order.
static constexpr int CARDINAL_STEPS[4] = {-1, 1, -PADDED_HEIGHT, PADDED_HEIGHT};

// A map with its border (never set) as one word a column: bit y + 1 of word x + 1 is the cell
// (x, y), so that the eight neighbours of a cell are three bits of three words.
static_assert(MAP_HEIGHT + 2 <= 32, "a padded column fits a word");
static constexpr uint32_t IN_MAP_ROWS = ((1u << MAP_HEIGHT) - 1) << 1;
struct columnBits {
    uint32_t column[MAP_WIDTH + 2] = {};

    bool at(int px, int py) const { return (column[px] >> py) & 1; }
    // The 3-by-3 square round (px, py): bits 0-2 the column before from the row above down,
    // 3-5 the cell's own column (its own bit is 4), 6-8 the column after.
    unsigned square(int px, int py) const {
        return ((column[px - 1] >> (py - 1)) & 7) | (((column[px] >> (py - 1)) & 7) << 3) |
               (((column[px + 1] >> (py - 1)) & 7) << 6);
    }
};

// The eight neighbours in a square, as bits in cDirs order.
static unsigned cDirBitsOfSquare(unsigned square) {
    unsigned bits = 0;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int at = (cDirs[dir][0] + 1) * 3 + (cDirs[dir][1] + 1);
        bits |= ((square >> at) & 1) << dir;
    }
    return bits;
}

// cDirBitsOfSquare for every square.
static const uint8_t *cDirBitsTable() {
    static const struct table {
        uint8_t bits[512];
        table() {
            for (unsigned square = 0; square < 512; square++) {
                bits[square] = (uint8_t)cDirBitsOfSquare(square);
            }
        }
    } dirTable;
    return dirTable.bits;
}

// leavesTheLoop for every square of loop cells.
static const bool *leavesTheLoopTable() {
    static const struct table {
        bool leaves[512];
        table() {
            for (unsigned square = 0; square < 512; square++) {
                const unsigned bits = cDirBitsOfSquare(square);
                bool onLoop[DIRECTION_COUNT];
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    onLoop[dir] = (bits >> dir) & 1;
                }
                leaves[square] = leavesTheLoop(onLoop);
            }
        }
    } loopTable;
    return loopTable.leaves;
}

// checkLoopiness from one cell over the loop cells as column bits: the same cells leave the loop,
// in the same order. The recursion of checkLoopiness, each cell taken off the loop trying its
// neighbours in cDirs order, runs on a stack of its own.
static void peelLoop(columnBits &onLoop, const bool *leaves, int px, int py) {
    const auto leavesTheLoopNow = [&onLoop, leaves](int x, int y) {
        return onLoop.at(x, y) && leaves[onLoop.square(x, y)]; // the border is off the loop
    };
    if (!leavesTheLoopNow(px, py)) {
        return;
    }
    // Each frame keeps the directions still to try whose neighbour was on the loop when the
    // cell left it: peeling only takes cells off, so the others never leave it.
    static const uint8_t *loopNeighbours = cDirBitsTable();
    struct frame {
        uint8_t px;
        uint8_t py;
        uint8_t dirsLeft;
    };
    frame stack[MAP_WIDTH * MAP_HEIGHT]; // left uninitialised, filled before it is read
    int top = 0;
    const auto takeOff = [&](int x, int y) {
        onLoop.column[x] &= ~(1u << y);
        stack[top++] = {(uint8_t)x, (uint8_t)y, loopNeighbours[onLoop.square(x, y)]};
    };
    takeOff(px, py);
    while (top > 0) {
        frame &here = stack[top - 1];
        if (here.dirsLeft == 0) {
            top--;
            continue;
        }
        const int dir = std::countr_zero(here.dirsLeft);
        here.dirsLeft &= (uint8_t)(here.dirsLeft - 1);
        const int nx = here.px + cDirs[dir][0];
        const int ny = here.py + cDirs[dir][1];
        if (leavesTheLoopNow(nx, ny)) {
            takeOff(nx, ny);
        }
    }
}

// The seeds grown both ways along the runs of open bits that hold them.
static uint32_t fillRuns(uint32_t seeds, uint32_t open) {
    uint32_t up = seeds & open;
    uint32_t down = up;
    uint32_t through = open;
    for (int shift = 1; shift < 32; shift *= 2) {
        up |= (up << shift) & through;
        through &= through << shift;
    }
    through = open;
    for (int shift = 1; shift < 32; shift *= 2) {
        down |= (down >> shift) & through;
        through &= through >> shift;
    }
    return up | down;
}

// A column's bits with their rows above and below.
static uint32_t spreadRows(uint32_t bits) {
    return bits | (bits << 1) | (bits >> 1);
}

// Whether a passable cell off the loop with this square of passable cells is a chokepoint: three
// or more changes between open and not open going round, and closed on both sides left and
// right, or above and below.
static const bool *chokepointShapeTable() {
    static const struct table {
        bool chokepoint[512];
        table() {
            int left = 0, right = 0, up = 0, down = 0;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int dx = cDirs[dir][0], dy = cDirs[dir][1];
                left = dx == -1 && dy == 0 ? dir : left;
                right = dx == 1 && dy == 0 ? dir : right;
                up = dx == 0 && dy == -1 ? dir : up;
                down = dx == 0 && dy == 1 ? dir : down;
            }
            for (unsigned square = 0; square < 512; square++) {
                const unsigned bits = cDirBitsOfSquare(square);
                int changes = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int previous = (dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT;
                    changes += ((bits >> previous) & 1) != ((bits >> dir) & 1);
                }
                const auto open = [bits](int dir) { return (bits >> dir) & 1; };
                chokepoint[square] =
                    changes >= 3 && ((!open(left) && !open(right)) || (!open(up) && !open(down)));
            }
        }
    } shapeTable;
    return shapeTable.chokepoint;
}

// The number of separate open arcs for every set of open neighbours in cDirs order, as bits.
static const int8_t *arcCountTable() {
    static const struct table {
        int8_t arcs[256];
        table() {
            for (unsigned bits = 0; bits < 256; bits++) {
                int changes = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int previous = (dir + DIRECTION_COUNT - 1) % DIRECTION_COUNT;
                    changes += ((bits >> previous) & 1) != ((bits >> dir) & 1);
                }
                arcs[bits] = (int8_t)(changes / 2);
            }
        }
    } arcTable;
    return arcTable.arcs;
}

// The open cells as bytes of a padded map, from the kept column bits.
static void copyOpenCells(uint8_t *padded) {
    const cellColumns &open = openCellColumns();
    memset(padded, 0, PADDED_CELLS);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (uint32_t bits = open.column[x]; bits; bits &= bits - 1) {
            padded[paddedIndex(x, std::countr_zero(bits))] = 1;
        }
    }
}

// The number of separate open arcs round the middle of every square of open cells.
static const int8_t *arcCountOfSquareTable() {
    static const struct table {
        int8_t arcs[512];
        table() {
            for (unsigned square = 0; square < 512; square++) {
                arcs[square] = arcCountTable()[cDirBitsOfSquare(square)];
            }
        }
    } squareTable;
    return squareTable.arcs;
}

connectivitySnapshot::connectivitySnapshot() {
    const cellColumns &cells = openCellColumns();
    open[0] = open[MAP_WIDTH + 1] = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        open[x + 1] = cells.column[x] << 1;
    }
}

void connectivitySnapshot::noteCell(int x, int y) {
    const uint32_t bit = 1u << (y + 1);
    open[x + 1] = cellIsOpenForConnectivity(x, y) ? open[x + 1] | bit : open[x + 1] & ~bit;
}

int16_t connectivitySnapshot::passableArcCount(int x, int y) const {
    static const int8_t *arcsOfSquare = arcCountOfSquareTable();
    // The square round the cell, as columnBits::square reads it.
    const unsigned square =
        ((open[x] >> y) & 7) | (((open[x + 1] >> y) & 7) << 3) | (((open[x + 2] >> y) & 7) << 6);
    return arcsOfSquare[square];
}

void cardinalWalk::walk() {
    for (int cell = 0; cell < PADDED_CELLS; cell++) {
        number[cell] = NO_CELL;
    }
    int count = 0;
    struct frame {
        int cell;
        int side;
    };
    // Each cell is on the stack at most once; left uninitialised, filled before it is read.
    frame stack[MAP_WIDTH * MAP_HEIGHT];
    int depth = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int root = paddedIndex(x, y);
            if (!passable[root] || number[root] != NO_CELL) {
                continue;
            }
            const int partStart = count;
            parent[root] = NO_CELL;
            number[root] = lowest[root] = (int16_t)count;
            cellNumbered[count++] = root;
            stack[depth++] = {root, 0};
            while (depth > 0) {
                frame &top = stack[depth - 1];
                if (top.side < 4) {
                    const int next = top.cell + CARDINAL_STEPS[top.side++];
                    if (!passable[next]) {
                        continue;
                    }
                    if (number[next] == NO_CELL) {
                        parent[next] = top.cell;
                        number[next] = lowest[next] = (int16_t)count;
                        cellNumbered[count++] = next;
                        stack[depth++] = {next, 0};
                    } else if (next != parent[top.cell] && number[next] < lowest[top.cell]) {
                        lowest[top.cell] = number[next];
                    }
                    continue;
                }
                const int done = top.cell;
                lastDescendant[done] = (int16_t)(count - 1);
                depth--;
                if (depth > 0 && lowest[done] < lowest[stack[depth - 1].cell]) {
                    lowest[stack[depth - 1].cell] = lowest[done];
                }
            }
            for (int n = partStart; n < count; n++) {
                partFirst[cellNumbered[n]] = (int16_t)partStart;
                partLast[cellNumbered[n]] = (int16_t)(count - 1);
            }
        }
    }
    numbered = count;
}

bool cardinalWalk::shuttingSplitsNeighbours(int cell) const {
    int children = 0;
    for (const int step : CARDINAL_STEPS) {
        const int next = cell + step;
        if (!passable[next] || parent[next] != cell) {
            continue;
        }
        if (parent[cell] != NO_CELL && lowest[next] >= number[cell]) {
            return true; // the child's descendants reach nothing above the cell
        }
        children++;
    }
    return parent[cell] == NO_CELL && children >= 2;
}

void walkOpenCells(cardinalWalk *walk) {
    copyOpenCells(walk->passable);
    walk->walk();
}

// The choke map in one walk of the map. The rule floods, for every chokepoint and each of its
// open sides that is no chokepoint, the area the side reaches with the chokepoint shut; an area
// of more than 3 lowers the choke value of its cells to its size and takes their entrance marks
// away, then lowers the chokepoint's own value and marks it an entrance. The floods are visited
// chokepoint by chokepoint in scan order and side by side in nbDirs order.
//
// The area a side reaches with the chokepoint shut is a piece of the graph of passable cells cut
// at that cell: a depth-first walk numbers the cells in the order it reaches them, so that every
// cell's descendants are the numbers from its own to its last descendant's, and the lowest number
// a descendant reaches by a step back tells which children the cell cuts off. The pieces of a
// chokepoint h are the descendants of each child it cuts off, and the rest of h's part of the map
// without h: a few runs of numbers whose sizes come from running sums of the weights. Each cell's
// value is the smallest size of the floods that reach it, and its mark is set by the first of the
// floods in the rule's order that gives it that value: painting the floods' runs in order of
// size, then of their place in that order, gives every cell its first such flood at once.
struct chokeAreas : cardinalWalk {
    uint8_t chokepoint[PADDED_CELLS] = {};
    int16_t weight[PADDED_CELLS] = {};
    int chokepointCells[MAP_WIDTH * MAP_HEIGHT]; // the passable chokepoints, in scan order
    int chokepointCount = 0;
    // Once measured: the first smallest flood that reaches each cell, and each chokepoint's own
    // first smallest (kept at the chokepoint cells alone).
    int16_t areaSize[PADDED_CELLS];
    int areaOrder[PADDED_CELLS];
    int16_t ownSize[PADDED_CELLS];
    int ownOrder[PADDED_CELLS];

    void measure() {
        walk();
        weightBefore[0] = 0;
        for (int n = 0; n < numbered; n++) {
            weightBefore[n + 1] = weightBefore[n] + weight[cellNumbered[n]];
        }
        std::vector<flood> floods;
        for (int k = 0; k < chokepointCount; k++) {
            const int here = chokepointCells[k];
            const int x = here / PADDED_HEIGHT - 1, y = here % PADDED_HEIGHT - 1;
            ownSize[here] = UNREACHED;
            for (int side = 0; side < 4; side++) {
                const int start = here + CARDINAL_STEPS[side];
                if (!passable[start] || chokepoint[start]) {
                    continue; // a cell off the map is never passable
                }
                flood area = pieceReached(here, start);
                if (area.size <= 3) {
                    continue; // too small to be a room behind a door
                }
                area.order = (x * MAP_HEIGHT + y) * 4 + side;
                floods.push_back(area);
                // The chokepoint's own value: its first smallest flood.
                if (area.size < ownSize[here]) {
                    ownSize[here] = area.size;
                    ownOrder[here] = area.order;
                }
            }
        }
        paint(floods);
    }

private:
    // A flood's cells as at most six runs of walk numbers, its size and its place in the rule.
    struct flood {
        int16_t size = 0;
        int order = 0;
        int runCount = 0;
        int16_t first[6] = {};
        int16_t last[6] = {};
        void addRun(int from, int to) {
            if (from <= to) {
                first[runCount] = (int16_t)from;
                last[runCount] = (int16_t)to;
                runCount++;
            }
        }
    };

    int32_t weightBefore[MAP_WIDTH * MAP_HEIGHT + 1]; // running sums of the weights by number

    int32_t weightOf(int from, int to) const {
        return from <= to ? weightBefore[to + 1] - weightBefore[from] : 0;
    }

    // The piece that the start reaches with the chokepoint shut: the descendants of the child
    // whose descendants hold the start, if the chokepoint cuts that child off; otherwise the rest
    // of its part of the map.
    flood pieceReached(int chokepointCell, int start) const {
        const int h = number[chokepointCell];
        int children[4];
        int childCount = 0;
        for (const int step : CARDINAL_STEPS) {
            const int next = chokepointCell + step;
            if (passable[next] && parent[next] == chokepointCell) {
                children[childCount++] = next;
            }
        }
        const int s = number[start];
        flood area;
        int32_t sum = 0;
        if (s > h && s <= lastDescendant[chokepointCell]) {
            for (int k = 0; k < childCount; k++) {
                const int child = children[k];
                if (s >= number[child] && s <= lastDescendant[child] && lowest[child] >= h) {
                    area.addRun(number[child], lastDescendant[child]);
                    sum = weightOf(number[child], lastDescendant[child]);
                    area.size = (int16_t)(sum < 10000 ? sum : 10000);
                    return area;
                }
            }
        }
        area.addRun(partFirst[chokepointCell], h - 1);
        area.addRun(lastDescendant[chokepointCell] + 1, partLast[chokepointCell]);
        sum = weightOf(partFirst[chokepointCell], h - 1) +
              weightOf(lastDescendant[chokepointCell] + 1, partLast[chokepointCell]);
        for (int k = 0; k < childCount; k++) {
            const int child = children[k];
            if (lowest[child] < h) {
                area.addRun(number[child], lastDescendant[child]);
                sum += weightOf(number[child], lastDescendant[child]);
            }
        }
        area.size = (int16_t)(sum < 10000 ? sum : 10000);
        return area;
    }

    // Gives every cell the first smallest flood that reaches it: the floods in order of size,
    // then of their place in the rule, each painting the numbers of its runs not yet painted.
    void paint(std::vector<flood> &floods) {
        for (int cell = 0; cell < PADDED_CELLS; cell++) {
            areaSize[cell] = UNREACHED;
        }
        std::sort(floods.begin(), floods.end(), [](const flood &a, const flood &b) {
            return a.size != b.size ? a.size < b.size : a.order < b.order;
        });
        // The next number not yet painted from each number on, with the paths shortened.
        static int16_t nextUnpainted[MAP_WIDTH * MAP_HEIGHT + 1];
        for (int n = 0; n <= MAP_WIDTH * MAP_HEIGHT; n++) {
            nextUnpainted[n] = (int16_t)n;
        }
        const auto unpaintedFrom = [](int n) {
            int root = n;
            while (nextUnpainted[root] != root) {
                root = nextUnpainted[root];
            }
            while (nextUnpainted[n] != root) {
                const int next = nextUnpainted[n];
                nextUnpainted[n] = (int16_t)root;
                n = next;
            }
            return root;
        };
        for (const flood &area : floods) {
            for (int run = 0; run < area.runCount; run++) {
                for (int n = unpaintedFrom(area.first[run]); n <= area.last[run];
                     n = unpaintedFrom(n)) {
                    const int cell = cellNumbered[n];
                    areaSize[cell] = area.size;
                    areaOrder[cell] = area.order;
                    nextUnpainted[n] = (int16_t)(n + 1);
                }
            }
        }
    }
};

// Rows 1 to MAP_HEIGHT - 2 of a padded column: the rows whose chokepoint marks analyzeMap writes.
static constexpr uint32_t INNER_PADDED_ROWS = ((1u << (MAP_HEIGHT - 2)) - 1) << 2;

void analyzeMap(bool calculateChokeMap) {
    tavrin.loopMapOutdated = false;

    // The passable cells and the loop cells as column bits; the loop is written back to the
    // cells' flags once it is known.
    columnBits passBits;
    for (int x = 0; x < MAP_WIDTH; x++) {
        uint32_t column = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const bool passable = !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING) ||
                                  cellHasTMFlag(x, y, MECH_SECRET);
            column |= (uint32_t)passable << (y + 1);
        }
        passBits.column[x + 1] = column;
    }
    columnBits onLoop = passBits;

    const bool *leaves = leavesTheLoopTable();
    for (int px = 1; px <= MAP_WIDTH; px++) {
        // Each loop cell in scan order, as the peeling so far leaves the column.
        for (int py = 1;; py++) {
            const uint32_t rest = onLoop.column[px] >> py;
            if (!rest) {
                break;
            }
            py += std::countr_zero(rest);
            peelLoop(onLoop, leaves, px, py);
        }
    }

    // The cells off the loop joined to the corner (0, 0) in eight directions, as auditLoop marks
    // them: grown column by column, to and fro, until no column grows.
    uint32_t offLoop[MAP_WIDTH + 2] = {};
    uint32_t audited[MAP_WIDTH + 2] = {};
    for (int px = 1; px <= MAP_WIDTH; px++) {
        offLoop[px] = ~onLoop.column[px] & IN_MAP_ROWS;
    }
    audited[1] = fillRuns(offLoop[1] & (1u << 1), offLoop[1]);
    for (bool grew = audited[1] != 0; grew;) {
        grew = false;
        for (int sweep = 0; sweep < 2 * MAP_WIDTH; sweep++) {
            const int px = sweep < MAP_WIDTH ? sweep + 1 : 2 * MAP_WIDTH - sweep;
            const uint32_t near = spreadRows(audited[px - 1] | audited[px + 1]) | audited[px];
            const uint32_t reached = fillRuns(near, offLoop[px]);
            if (reached != audited[px]) {
                audited[px] = reached;
                grew = true;
            }
        }
    }

    // A loop cell none of whose neighbours is an unmarked cell off the loop encloses nothing.
    // Taking such a cell off the loop marks it, so the unmarked cells off the loop stay the same.
    uint32_t unmarked[MAP_WIDTH + 2] = {};
    for (int px = 1; px <= MAP_WIDTH; px++) {
        unmarked[px] = offLoop[px] & ~audited[px];
    }
    for (int px = 1; px <= MAP_WIDTH; px++) {
        onLoop.column[px] &= spreadRows(unmarked[px - 1] | unmarked[px] | unmarked[px + 1]);
    }

    // One pass writes the loop and chokepoint marks (only a loop mark that changes is noted) and,
    // for the choke map, fills its compact maps from the marks just written.
    chokeAreas areas;
    const bool *chokepointShape = chokepointShapeTable();
    for (int x = 0; x < MAP_WIDTH; x++) {
        const uint32_t passColumn = passBits.column[x + 1];
        const uint32_t loopColumn = onLoop.column[x + 1];
        // The interior rows of an interior column have their chokepoint marks written.
        const uint32_t chokeRows = x > 0 && x < MAP_WIDTH - 1 ? INNER_PADDED_ROWS : 0;
        uint32_t chokeColumn = 0;
        for (uint32_t cells = passColumn & ~loopColumn & chokeRows; cells; cells &= cells - 1) {
            const int py = std::countr_zero(cells);
            if (chokepointShape[passBits.square(x + 1, py)]) {
                chokeColumn |= 1u << py;
            }
        }
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const uint32_t bit = 1u << (y + 1);
            const uint32_t flags = pmap[x][y].cellFlags;
            uint32_t marked = (loopColumn & bit) ? flags | CELL_ON_LOOP : flags & ~CELL_ON_LOOP;
            if (chokeRows & bit) {
                marked = (chokeColumn & bit) ? marked | CELL_CHOKEPOINT : marked & ~CELL_CHOKEPOINT;
            }
            if (marked != flags) {
                pmap[x][y].cellFlags = marked;
                if ((marked ^ flags) & CELL_ON_LOOP) {
                    noteTerrainWrite(x, y);
                }
            }
            if (calculateChokeMap) {
                const int cell = paddedIndex(x, y);
                areas.passable[cell] = (passColumn & bit) && !(marked & CELL_IN_ROOM_MACHINE);
                areas.chokepoint[cell] = (marked & CELL_CHOKEPOINT) != 0;
                areas.weight[cell] = (marked & CELL_IN_AREA_MACHINE) ? 10000 : 1;
                if (areas.chokepoint[cell] && areas.passable[cell]) {
                    areas.chokepointCells[areas.chokepointCount++] = cell;
                }
            }
        }
    }

    if (!calculateChokeMap) {
        return;
    }

    // The choke map and the entrance marks are worked out on the compact maps and written back.
    // A cell's value is the smaller of its smallest flood and, at a chokepoint, its own value;
    // its mark comes from whichever gave that value first: a flood takes it away, a chokepoint's
    // own value sets it. The floods that a chokepoint's own side makes come before its own
    // value, and never reach it.
    areas.measure();
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int16_t size = areas.areaSize[paddedIndex(x, y)];
            chokeMap[x][y] = size;
            if (size != UNREACHED) {
                pmap[x][y].cellFlags &= ~CELL_ENTRANCE_SITE;
            }
        }
    }
    for (int k = 0; k < areas.chokepointCount; k++) {
        const int cell = areas.chokepointCells[k];
        const int16_t own = areas.ownSize[cell], size = areas.areaSize[cell];
        if (own == UNREACHED || size < own ||
            (size == own && areas.areaOrder[cell] < areas.ownOrder[cell])) {
            continue; // a flood came first, or the chokepoint has no value of its own
        }
        const int x = cell / PADDED_HEIGHT - 1, y = cell % PADDED_HEIGHT - 1;
        chokeMap[x][y] = own;
        pmap[x][y].cellFlags |= CELL_ENTRANCE_SITE;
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

namespace {

// The zones of levelIsDisconnectedWithBlockingMap as sets of cells, numbered from 1.
struct levelZones {
    cellColumns cells[MAX_ZONE_COUNT];
    int16_t sizes[MAX_ZONE_COUNT]; // the cells each took in its first flood, when asked for
    int16_t count = 0;
    cellColumns zoned; // the cells of every zone

    int zoneAt(int x, int y) const {
        if (!((zoned.column[x] >> y) & 1)) {
            return 0;
        }
        int zone = 1;
        while (!((cells[zone - 1].column[x] >> y) & 1)) {
            zone++;
        }
        return zone;
    }
    // The cells of within joined to (x, y) join the zone.
    void flood(int zone, const cellColumns &within, int x, int y, cellColumns *joined) {
        *joined = cellColumns{};
        joined->column[x] = 1u << y;
        floodCellColumns(within, joined);
        for (int i = 0; i < MAP_WIDTH; i++) {
            cells[zone - 1].column[i] |= joined->column[i];
            zoned.column[i] |= joined->column[i];
        }
    }
};

// Rows 1 to MAP_HEIGHT - 2: the cells the zones are looked for in, with columns 1 to
// MAP_WIDTH - 2.
constexpr uint32_t INNER_ROWS = COLUMN_BITS & ~1u & ~(1u << (MAP_HEIGHT - 1));

} // namespace

// The zones are the areas of open cells that the blocking map leaves joined, each found from its
// first cell in scan order beside a blocked one. The blocked open cells then join, in scan order,
// the zone of their first neighbour with one, with every open cell without a zone joined to
// them. The level is split where two zones touch: as the first zones are whole areas, one of the
// two cells lies in a zone that blocked cells joined.
int16_t levelIsDisconnectedWithBlockingMap(charGrid blockingMap, bool countRegionSize) {
    static levelZones zones; // scratch, too large for the stack
    zones.count = 0;
    zones.zoned = cellColumns{};
    const cellColumns &open = openCellColumns();
    cellColumns blocked, openUnblocked, joined;
    for (int x = 0; x < MAP_WIDTH; x++) {
        const uint32_t blockedBits = maskColumnCells(blockingMap[x]);
        blocked.column[x] = blockedBits;
        openUnblocked.column[x] = open.column[x] & ~blockedBits;
    }

    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        const uint32_t besideBlocked = (blocked.column[x] >> 1) | (blocked.column[x] << 1) |
                                       blocked.column[x - 1] | blocked.column[x + 1];
        const uint32_t starts = INNER_ROWS & openUnblocked.column[x] & besideBlocked;
        for (uint32_t left = starts & ~zones.zoned.column[x]; left;
             left = starts & ~zones.zoned.column[x]) {
            if (zones.count == MAX_ZONE_COUNT) {
                // More zones than the table holds: so many separate areas touch the blocking
                // map that it splits the level.
                if (!countRegionSize) {
                    return 1;
                }
                int16_t smallest = zones.sizes[0];
                for (int zone = 1; zone < zones.count; zone++) {
                    smallest = zones.sizes[zone] < smallest ? zones.sizes[zone] : smallest;
                }
                return smallest;
            }
            zones.cells[zones.count++] = cellColumns{};
            zones.flood(zones.count, openUnblocked, x, __builtin_ctz(left), &joined);
            if (countRegionSize) {
                int size = 0;
                for (int i = 0; i < MAP_WIDTH; i++) {
                    size += cellCount(joined.column[i]);
                }
                zones.sizes[zones.count - 1] = (int16_t)size;
            }
        }
    }

    cellColumns joinedByBlocked, unzonedOpen;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        const uint32_t blockedOpen = INNER_ROWS & open.column[x] & blocked.column[x];
        uint32_t after = COLUMN_BITS; // the rows not yet passed in this column
        for (uint32_t left = blockedOpen & ~zones.zoned.column[x]; left;
             left = blockedOpen & ~zones.zoned.column[x] & after) {
            const int y = __builtin_ctz(left);
            after = COLUMN_BITS & ~((2u << y) - 1);
            int zone = 0;
            for (int dir = 0; dir < 4 && !zone; dir++) {
                zone = zones.zoneAt(x + nbDirs[dir][0], y + nbDirs[dir][1]);
            }
            if (zone) {
                for (int i = 0; i < MAP_WIDTH; i++) {
                    unzonedOpen.column[i] = open.column[i] & ~zones.zoned.column[i];
                }
                zones.flood(zone, unzonedOpen, x, y, &joined);
                for (int i = 0; i < MAP_WIDTH; i++) {
                    joinedByBlocked.column[i] |= joined.column[i];
                }
            }
        }
    }

    int16_t smallestSplitSize = 10000;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        const uint32_t near = joinedByBlocked.column[x] | (joinedByBlocked.column[x] >> 1) |
                              (joinedByBlocked.column[x] << 1) | joinedByBlocked.column[x - 1] |
                              joinedByBlocked.column[x + 1];
        for (uint32_t cells = near & INNER_ROWS & zones.zoned.column[x]; cells;
             cells &= cells - 1) {
            const int y = __builtin_ctz(cells);
            const int zone = zones.zoneAt(x, y);
            for (int dir = 0; dir < 4; dir++) {
                const int otherZone = zones.zoneAt(x + nbDirs[dir][0], y + nbDirs[dir][1]);
                if (otherZone && otherZone != zone) {
                    if (!countRegionSize) {
                        return 1;
                    }
                    const int16_t smaller = zones.sizes[zone - 1] < zones.sizes[otherZone - 1]
                                                ? zones.sizes[zone - 1]
                                                : zones.sizes[otherZone - 1];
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
