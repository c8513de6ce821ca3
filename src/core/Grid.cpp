// Map-sized grids of 16-bit values: filling, set operations, random picks, region labels and
// cellular-automaton blobs. The grids read from the level's terrain are in GridTerrain.cpp.
#include "Grid.h"

#include <cstring>
#include <utility>

#include "Cells.h"
#include "Math.h"

// Every whole-grid scan below runs x outside and y inside: random picks and region labels
// depend on that order.

grid allocGrid() {
    int16_t **columns = new int16_t *[MAP_WIDTH];
    int16_t *block = new int16_t[MAP_WIDTH * MAP_HEIGHT];
    for (int x = 0; x < MAP_WIDTH; x++) {
        columns[x] = block + x * MAP_HEIGHT;
    }
    return columns;
}

void freeGrid(grid map) {
    if (map == nullptr) {
        return;
    }
    delete[] map[0];
    delete[] map;
}

void fillGrid(grid map, int16_t value) {
    int16_t filled[MAP_HEIGHT];
    for (int16_t &cell : filled) {
        cell = value;
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        memcpy(map[x], filled, sizeof filled);
    }
}

void copyGrid(grid to, grid from) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            to[x][y] = from[x][y];
        }
    }
}

void findReplaceGrid(grid map, int16_t min, int16_t max, int16_t fillValue) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] >= min && map[x][y] <= max) {
                map[x][y] = fillValue;
            }
        }
    }
}

static int16_t floodFillFrom(grid map, int x, int y, int16_t min, int16_t max, int16_t fillValue) {
    map[x][y] = fillValue;
    int16_t count = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (coordinatesAreInMap(newX, newY) && map[newX][newY] >= min && map[newX][newY] <= max) {
            count += floodFillFrom(map, newX, newY, min, max, fillValue);
        }
    }
    return count;
}

int16_t floodFillGrid(grid map, int16_t x, int16_t y, int16_t min, int16_t max, int16_t fillValue) {
    if (fillValue >= min && fillValue <= max) {
        return 0; // the fill would never end
    }
    return floodFillFrom(map, x, y, min, max, fillValue);
}

uint16_t fillContiguousRegion(grid map, int16_t x, int16_t y, int16_t value) {
    map[x][y] = value;
    uint16_t count = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(newX, newY)) {
            break; // gives up on the remaining directions: every seed's level shapes rely on it
        }
        if (map[newX][newY] == 1) {
            count += fillContiguousRegion(map, newX, newY, value);
        }
    }
    return count;
}

void drawRectangleOnGrid(grid map, int16_t x, int16_t y, int16_t width, int16_t height,
                         int16_t value) {
    // Clipped to the grid: a rectangle that reaches past the map must not write past it.
    const int left = x < 0 ? 0 : x;
    const int top = y < 0 ? 0 : y;
    const int right = x + width > MAP_WIDTH ? MAP_WIDTH : x + width;
    const int bottom = y + height > MAP_HEIGHT ? MAP_HEIGHT : y + height;
    for (int i = left; i < right; i++) {
        for (int j = top; j < bottom; j++) {
            map[i][j] = value;
        }
    }
}

void drawCircleOnGrid(grid map, int16_t x, int16_t y, int16_t radius, int16_t value) {
    for (int i = x - radius; i <= x + radius; i++) {
        for (int j = y - radius; j <= y + radius; j++) {
            if (coordinatesAreInMap(i, j) &&
                (i - x) * (i - x) + (j - y) * (j - y) < radius * (radius + 1)) {
                map[i][j] = value;
            }
        }
    }
}

void intersectGrids(grid a, grid b) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            a[x][y] = (a[x][y] && b[x][y]) ? 1 : 0;
        }
    }
}

void uniteGrids(grid a, grid b) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!a[x][y] && b[x][y]) {
                a[x][y] = b[x][y];
            }
        }
    }
}

void invertGrid(grid map) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = map[x][y] ? 0 : 1;
        }
    }
}

int16_t validLocationCount(grid map, int16_t value) {
    int16_t count = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] == value) {
                count++;
            }
        }
    }
    return count;
}

int16_t leastPositiveValueInGrid(grid map) {
    int16_t least = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] > 0 && (least == 0 || map[x][y] < least)) {
                least = map[x][y];
            }
        }
    }
    return least;
}

// The index-th cell (from 0) equal to value in scan order; (-1, -1) past the last one.
static void nthLocationWithValue(grid map, int16_t *x, int16_t *y, int16_t value, int index) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (map[i][j] == value && index-- == 0) {
                *x = (int16_t)i;
                *y = (int16_t)j;
                return;
            }
        }
    }
    *x = *y = -1;
}

void randomLocationInGrid(grid map, int16_t *x, int16_t *y, int16_t value) {
    const int16_t count = validLocationCount(map, value);
    if (count == 0) {
        *x = *y = -1;
        return;
    }
    nthLocationWithValue(map, x, y, value, rand_range(0, count - 1));
}

void randomLeastPositiveLocationInGrid(grid map, int16_t *x, int16_t *y, bool deterministic) {
    const int16_t target = leastPositiveValueInGrid(map);
    if (target == 0) {
        *x = *y = -1;
        return;
    }
    const int16_t count = validLocationCount(map, target);
    const int index = deterministic ? count / 2 : rand_range(0, count - 1);
    nthLocationWithValue(map, x, y, target, index);
}

// The automaton works on the live cells as one word per column, bit y for row y, with a dead
// column on each side of the map: a round works out every cell at once from its column and the
// two beside it, with no branch on what a cell holds, four columns at a time.

namespace {

// Four columns' words, side by side.
using fourColumns = uint32_t __attribute__((vector_size(16)));

inline fourColumns loadFourColumns(const uint32_t *from) {
    fourColumns words;
    memcpy(&words, from, sizeof words);
    return words;
}

struct liveColumns {
    // column[x + 1] holds map column x; a round reads up to three columns past the dead one on
    // the right and writes up to three past its last column.
    uint32_t column[MAP_WIDTH + 5] = {};
};

// A rule text as one word per live-neighbour count, all ones where the rule says 't' (a rule
// shorter than nine letters says 'f' for the rest), in each of four columns; and, for a rule that
// says 'f' below a count and 't' from it on, that count (9 for a rule that never says 't').
struct automatonRule {
    fourColumns byCount[9] = {};
    int threshold = 9;
    explicit automatonRule(const char *rule) {
        for (int n = 0; n < 9 && rule[n]; n++) {
            const uint32_t word = rule[n] == 't' ? ~0u : 0u;
            byCount[n] = fourColumns{word, word, word, word};
        }
        for (int n = 8; n >= 0 && byCount[n][0]; n--) {
            threshold = n;
        }
        for (int n = 0; n < threshold; n++) {
            if (byCount[n][0]) {
                threshold = -1; // not a threshold
            }
        }
    }
};

// How far past its live columns a rule can bring cells to life in one round: a dead cell beside
// the live columns has at most three live neighbours, one further off none.
int birthReach(const automatonRule &born) {
    if (born.byCount[0][0]) {
        return MAP_WIDTH;
    }
    return (born.byCount[1][0] | born.byCount[2][0] | born.byCount[3][0]) ? 1 : 0;
}

// The live-neighbour counts of four columns' cells as bits: a count of eight has no other bit
// set.
struct neighbourCounts {
    fourColumns one, two, four, eight;
};

// One round from live into next over the columns 1 to lastColumn, each cell's next state given
// by nextCells(cells, counts); the columns past lastColumn are dead in live and come out dead in
// next.
template <typename cellRule>
void roundByRule(const liveColumns &live, liveColumns *next, int lastColumn,
                 const cellRule &nextCells) {
    for (int x = 1; x <= lastColumn; x += 4) {
        const fourColumns left = loadFourColumns(&live.column[x - 1]);
        const fourColumns middle = loadFourColumns(&live.column[x]);
        const fourColumns right = loadFourColumns(&live.column[x + 1]);
        // The eight neighbours' bits, added in columns of full adders into a count of four bits.
        const fourColumns a = left >> 1, b = left, c = (left << 1) & COLUMN_BITS;
        const fourColumns d = middle >> 1, e = (middle << 1) & COLUMN_BITS;
        const fourColumns f = right >> 1, g = right, h = (right << 1) & COLUMN_BITS;
        const fourColumns s1 = a ^ b ^ c, c1 = (a & b) | (c & (a ^ b));
        const fourColumns s2 = d ^ e ^ f, c2 = (d & e) | (f & (d ^ e));
        const fourColumns s3 = g ^ h, c3 = g & h;
        const fourColumns one = s1 ^ s2 ^ s3, c4 = (s1 & s2) | (s3 & (s1 ^ s2));
        const fourColumns t = c1 ^ c2 ^ c3, c5 = (c1 & c2) | (c3 & (c1 ^ c2));
        const fourColumns two = t ^ c4, c6 = t & c4;
        const neighbourCounts counts = {one, two, c5 ^ c6, c5 & c6};
        const fourColumns cells = nextCells(middle, counts) & COLUMN_BITS;
        memcpy(&next->column[x], &cells, sizeof cells);
    }
    // The last four columns may have run past lastColumn.
    for (int x = lastColumn + 1; x <= lastColumn + 3; x++) {
        next->column[x] = 0;
    }
}

// The cells with at least k live neighbours, for the counts from four on.
template <int k>
fourColumns atLeast(const neighbourCounts &n) {
    static_assert(k >= 4 && k <= 8, "counts from four on");
    if constexpr (k == 4) {
        return n.four | n.eight;
    } else if constexpr (k == 5) {
        return (n.four & (n.one | n.two)) | n.eight;
    } else if constexpr (k == 6) {
        return (n.four & n.two) | n.eight;
    } else if constexpr (k == 7) {
        return (n.four & n.two & n.one) | n.eight;
    } else {
        return n.eight;
    }
}

// A rule pair that says 't' from a count on, each pair a type of its own so that its round is
// compiled for it.
template <int bornFrom, int survivesFrom>
struct byThresholds {
    fourColumns operator()(fourColumns live, const neighbourCounts &counts) const {
        return (~live & atLeast<bornFrom>(counts)) | (live & atLeast<survivesFrom>(counts));
    }
};

// One round by the two rules. The rules of caves and lakes (born from five or six live
// neighbours, surviving from four) are worked out by their thresholds, any other count by count.
void automatonRound(const liveColumns &live, liveColumns *next, const automatonRule &born,
                    const automatonRule &survives, int lastColumn) {
    if (born.threshold == 6 && survives.threshold == 4) {
        roundByRule(live, next, lastColumn, byThresholds<6, 4>{});
        return;
    }
    if (born.threshold == 5 && survives.threshold == 4) {
        roundByRule(live, next, lastColumn, byThresholds<5, 4>{});
        return;
    }
    roundByRule(live, next, lastColumn, [&](fourColumns cells, const neighbourCounts &counts) {
        // The cells with each count, from its two low bits and its high ones.
        const fourColumns none = ~(counts.one | counts.two), onlyOne = counts.one & ~counts.two;
        const fourColumns onlyTwo = counts.two & ~counts.one, both = counts.one & counts.two;
        const fourColumns belowFour = ~(counts.four | counts.eight);
        const auto withRule = [&](const fourColumns *byCount) {
            const fourColumns belowFourCells = (none & byCount[0]) | (onlyOne & byCount[1]) |
                                               (onlyTwo & byCount[2]) | (both & byCount[3]);
            const fourColumns fourAndMoreCells = (none & byCount[4]) | (onlyOne & byCount[5]) |
                                                 (onlyTwo & byCount[6]) | (both & byCount[7]);
            return (belowFour & belowFourCells) | (counts.four & fourAndMoreCells) |
                   (counts.eight & byCount[8]);
        };
        return (~cells & withRule(born.byCount)) | (cells & withRule(survives.byCount));
    });
}

// Whether a region of the live columns 1 to lastColumn can be minWidth columns wide and
// minHeight rows high: a region's columns are a run of columns with live cells, and its rows a
// run of the rows with live cells in those columns.
bool mayHoldBlob(const liveColumns &live, int lastColumn, int minWidth, int minHeight) {
    int runStart = 1;
    uint32_t runRows = 0;
    for (int x = 1; x <= lastColumn + 1; x++) { // the column past lastColumn is dead
        if (live.column[x]) {
            runRows |= live.column[x];
            continue;
        }
        uint32_t tallRows = runRows; // the rows that start minHeight live rows of the run
        for (int row = 1; row < minHeight; row++) {
            tallRows &= tallRows >> 1;
        }
        if (x - runStart >= minWidth && tallRows) {
            return true;
        }
        runStart = x + 1;
        runRows = 0;
    }
    return false;
}

// The rows from which the region walk of fillContiguousRegion goes on down and sideways: it
// gives up at its first neighbour off the map, above row 0 and below the last row.
constexpr uint32_t MIDDLE_ROWS = COLUMN_BITS & ~1u & ~(1u << (MAP_HEIGHT - 1));

// The cells fillContiguousRegion would label from (x, y) among the cells given, which lie in the
// first width columns, as columns of bits (the first width of them written), and their number. A
// cell of row 0 reaches nothing; one of the last row reaches up only; one of column 0 reaches up
// and down only; the others every way on the map. The walk reaches every cell it has a way to, in
// whatever order it goes.
int walkRegion(const uint32_t cells[MAP_WIDTH], int width, int x, int y,
               uint32_t region[MAP_WIDTH]) {
    memset(region, 0, sizeof(uint32_t) * (size_t)width);
    region[x] = 1u << y;
    // The columns with cells whose ways are not yet followed, each once.
    int8_t pending[MAP_WIDTH];
    bool isPending[MAP_WIDTH] = {};
    int pendingCount = 0;
    pending[pendingCount++] = (int8_t)x;
    isPending[x] = true;
    while (pendingCount > 0) {
        const int column = pending[--pendingCount];
        isPending[column] = false;
        uint32_t reached = region[column];
        for (;;) {
            const uint32_t grown =
                reached | (((reached >> 1) | ((reached & MIDDLE_ROWS) << 1)) & cells[column]);
            if (grown == reached) {
                break;
            }
            reached = grown;
        }
        region[column] = reached;
        if (column == 0) {
            continue;
        }
        for (const int side : {column - 1, column + 1}) {
            if (side < width) {
                const uint32_t entered = reached & MIDDLE_ROWS & cells[side] & ~region[side];
                if (entered) {
                    region[side] |= entered;
                    if (!isPending[side]) {
                        isPending[side] = true;
                        pending[pendingCount++] = (int8_t)side;
                    }
                }
            }
        }
    }
    int size = 0;
    for (int i = 0; i < width; i++) {
        size += cellCount(region[i]);
    }
    return size;
}

} // namespace

// The cells of the runs of `within` in a column that hold a seed: up the column by carrying the
// seeds through each run, down it by doubling steps.
static uint32_t fillRuns(uint32_t within, uint32_t seeds) {
    const uint32_t up = (within ^ (within + seeds)) & within;
    uint32_t down = seeds;
    uint32_t through = within;
#pragma GCC unroll 5
    for (int step = 1; step < 32; step *= 2) {
        down |= through & (down >> step);
        through &= through >> step;
    }
    return up | down;
}

namespace {

// The flood of floodCellColumns. With targets, it starts from the one column that reached holds,
// ends as soon as every cell of the targets is reached, and after `steps` columns followed when
// steps > 0.
template <bool withTargets>
floodEnd floodColumnsFrom(const cellColumns &within, cellColumns *reached,
                          const cellColumns *targets, int startColumn, int steps) {
    // The target cells not yet reached, and the number of columns that hold any.
    uint32_t missing[MAP_WIDTH];
    int columnsMissing = 0;
    if (withTargets) {
        using fourCounts = int32_t __attribute__((vector_size(16)));
        fourCounts counts = {}; // less one for each column that holds a target, four at a time
        int x = 0;
        for (; x + 4 <= MAP_WIDTH; x += 4) {
            const fourColumns cells = loadFourColumns(&targets->column[x]);
            memcpy(&missing[x], &cells, sizeof cells);
            counts += cells != 0;
        }
        columnsMissing = -(counts[0] + counts[1] + counts[2] + counts[3]);
        for (; x < MAP_WIDTH; x++) {
            missing[x] = targets->column[x];
            columnsMissing += missing[x] != 0;
        }
    }
    const auto reach = [&](int x, uint32_t cells) {
        reached->column[x] = cells;
        if (withTargets && (missing[x] & cells)) {
            missing[x] &= ~cells;
            columnsMissing -= missing[x] == 0;
        }
    };
    // The columns with cells whose ways sideways are not yet followed, each once.
    int8_t pending[MAP_WIDTH];
    bool isPending[MAP_WIDTH] = {};
    int pendingCount = 0;
    if (withTargets) {
        reach(startColumn, reached->column[startColumn]);
        if (columnsMissing == 0) {
            return FLOOD_REACHED_TARGETS;
        }
        pending[pendingCount++] = (int8_t)startColumn;
        isPending[startColumn] = true;
        if (steps <= 0) {
            steps = -1; // counted down, never to 0
        }
    } else {
        for (int x = MAP_WIDTH - 1; x >= 0; x--) {
            if (reached->column[x]) {
                pending[pendingCount++] = (int8_t)x;
                isPending[x] = true;
            }
        }
    }
    while (pendingCount > 0) {
        if (withTargets && steps-- == 0) {
            return FLOOD_OUT_OF_STEPS;
        }
        const int x = pending[--pendingCount];
        isPending[x] = false;
        const uint32_t cells = fillRuns(within.column[x], reached->column[x]);
        reach(x, cells);
        for (const int side : {x - 1, x + 1}) {
            if (side < 0 || side >= MAP_WIDTH) {
                continue;
            }
            const uint32_t entered = cells & within.column[side] & ~reached->column[side];
            if (entered) {
                reach(side, reached->column[side] | entered);
                if (!isPending[side]) {
                    isPending[side] = true;
                    pending[pendingCount++] = (int8_t)side;
                }
            }
        }
        if (withTargets && columnsMissing == 0) {
            return FLOOD_REACHED_TARGETS;
        }
    }
    return FLOOD_COMPLETE;
}

} // namespace

void floodCellColumns(const cellColumns &within, cellColumns *reached) {
    floodColumnsFrom<false>(within, reached, nullptr, 0, 0);
}

floodEnd floodCellColumnsUntil(const cellColumns &within, int x, int y, const cellColumns &targets,
                               int steps, cellColumns *reached) {
    *reached = cellColumns{};
    reached->column[x] = 1u << y;
    return floodColumnsFrom<true>(within, reached, &targets, x, steps);
}

void cellularAutomataRound(grid map, const char *birthRule, const char *survivalRule) {
    liveColumns live, next;
    for (int x = 0; x < MAP_WIDTH; x++) {
        live.column[x + 1] = nonZeroCells(map[x]);
    }
    automatonRound(live, &next, automatonRule(birthRule), automatonRule(survivalRule), MAP_WIDTH);
    // A cell that survives keeps its value; one that dies becomes 0, one that is born 1.
    for (int x = 0; x < MAP_WIDTH; x++) {
        const uint32_t before = live.column[x + 1];
        const uint32_t after = next.column[x + 1];
        for (uint32_t changed = before ^ after; changed; changed &= changed - 1) {
            const int y = __builtin_ctz(changed);
            map[x][y] = (int16_t)((after >> y) & 1);
        }
    }
}

bool createBlobOnGrid(grid map, int16_t *retMinX, int16_t *retMinY, int16_t *retWidth,
                      int16_t *retHeight, int16_t roundCount, int16_t minBlobWidth,
                      int16_t minBlobHeight, int16_t maxBlobWidth, int16_t maxBlobHeight,
                      int16_t percentSeeded, const char *birthRule, const char *survivalRule) {
    // A rectangle larger than the map would be seeded past its end.
    if (maxBlobWidth > MAP_WIDTH) {
        maxBlobWidth = MAP_WIDTH;
    }
    if (maxBlobHeight > MAP_HEIGHT) {
        maxBlobHeight = MAP_HEIGHT;
    }
    *retMinX = *retMinY = *retWidth = *retHeight = 0;
    fillGrid(map, 0);
    if (minBlobWidth > maxBlobWidth || minBlobHeight > maxBlobHeight) {
        return false; // no blob fits: every attempt would fail
    }

    const automatonRule born(birthRule), survives(survivalRule);
    const int reach = birthReach(born);
    for (int attempt = 0; attempt < BLOB_ATTEMPT_LIMIT; attempt++) {
        liveColumns rounds[2];
        liveColumns *live = &rounds[0], *next = &rounds[1];
        {
            heldGameplayStream draws; // a draw for every seeded cell, and nothing else
            draws.percentBitColumns(percentSeeded, maxBlobHeight, &live->column[1], maxBlobWidth);
        }
        // Only the seeded columns live at first, and each round brings to life at most reach
        // columns past the live ones: the columns past liveWidth stay dead.
        int liveWidth = maxBlobWidth;
        for (int round = 0; round < roundCount; round++) {
            liveWidth = liveWidth + reach < MAP_WIDTH ? liveWidth + reach : MAP_WIDTH;
            automatonRound(*live, next, born, survives, liveWidth);
            std::swap(live, next);
        }
        if (!mayHoldBlob(*live, liveWidth, minBlobWidth, minBlobHeight)) {
            continue; // no region is large enough, the largest one neither
        }

        // The regions in the order a scan meets their first cells; the first of the largest wins.
        uint32_t unlabeled[MAP_WIDTH];
        for (int x = 0; x < liveWidth; x++) {
            unlabeled[x] = live->column[x + 1];
        }
        uint32_t region[MAP_WIDTH], top[MAP_WIDTH] = {};
        int topSize = 0;
        for (int x = 0; x < liveWidth; x++) {
            while (unlabeled[x]) {
                const int size =
                    walkRegion(unlabeled, liveWidth, x, __builtin_ctz(unlabeled[x]), region);
                if (size > topSize) {
                    topSize = size;
                    memcpy(top, region, sizeof(uint32_t) * (size_t)liveWidth);
                }
                for (int i = 0; i < liveWidth; i++) {
                    unlabeled[i] &= ~region[i];
                }
            }
        }
        if (topSize == 0) {
            continue;
        }

        int minX = maxBlobWidth, maxX = 0, minY = maxBlobHeight, maxY = 0;
        for (int x = 0; x < liveWidth; x++) {
            if (top[x]) {
                minX = x < minX ? x : minX;
                maxX = x > maxX ? x : maxX;
                minY = __builtin_ctz(top[x]) < minY ? __builtin_ctz(top[x]) : minY;
                maxY = 31 - __builtin_clz(top[x]) > maxY ? 31 - __builtin_clz(top[x]) : maxY;
            }
        }
        const int width = maxX - minX + 1;
        const int height = maxY - minY + 1;
        if (width < minBlobWidth || height < minBlobHeight) {
            continue;
        }

        for (int x = 0; x < liveWidth; x++) {
            for (uint32_t bits = top[x]; bits; bits &= bits - 1) {
                map[x][__builtin_ctz(bits)] = 1;
            }
        }
        *retMinX = (int16_t)minX;
        *retMinY = (int16_t)minY;
        *retWidth = (int16_t)width;
        *retHeight = (int16_t)height;
        return true;
    }
    fillGrid(map, 0);
    return false;
}
