// Map-sized grids of 16-bit values: filling, set operations, masks from the terrain, random
// picks, the nearest reachable qualifying cell and cellular-automaton blobs.
#pragma once

#include <bit>
#include <cstring>

#include "Varnok.h"

// A new grid; its contents are undefined.
grid allocGrid();
void freeGrid(grid map);
void fillGrid(grid map, int16_t value);
void copyGrid(grid to, grid from);
// Every cell with min <= value <= max becomes fillValue.
void findReplaceGrid(grid map, int16_t min, int16_t max, int16_t fillValue);
// Fills the 4-connected region of cells within [min, max] that holds (x, y) and returns the
// number of cells filled. A fill value inside [min, max] is refused (nothing filled, 0).
int16_t floodFillGrid(grid map, int16_t x, int16_t y, int16_t min, int16_t max, int16_t fillValue);
// Labels the region of 1s that holds (x, y) and returns its size. Its neighbour walk gives up at
// the first neighbour off the map, so a cell in row 0 labels nothing beyond itself and a cell in
// column 0 never looks right: level shapes depend on this.
uint16_t fillContiguousRegion(grid map, int16_t x, int16_t y, int16_t value);
// Sets cells x..x+width-1 by y..y+height-1, those on the grid.
void drawRectangleOnGrid(grid map, int16_t x, int16_t y, int16_t width, int16_t height,
                         int16_t value);
// Sets every cell (i, j) of the grid with (i-x)^2 + (j-y)^2 < radius * (radius + 1).
void drawCircleOnGrid(grid map, int16_t x, int16_t y, int16_t radius, int16_t value);
// Each cell of a becomes 1 where both a and b are non-zero, else 0.
void intersectGrids(grid a, grid b);
// Each zero cell of a takes b's value.
void uniteGrids(grid a, grid b);
void invertGrid(grid map);
int16_t validLocationCount(grid map, int16_t value);
// The smallest value above 0, or 0 if there is none.
int16_t leastPositiveValueInGrid(grid map);
// A random cell equal to value, or (-1, -1) without a draw.
void randomLocationInGrid(grid map, int16_t *x, int16_t *y, int16_t value);
// A cell holding the least positive value: the middle one in scan order when deterministic,
// else a random one; (-1, -1) without a draw when there is none.
void randomLeastPositiveLocationInGrid(grid map, int16_t *x, int16_t *y, bool deterministic);
// One automaton step. The rules are texts of 't' and 'f' indexed by the live-neighbour count
// 0 to 8: birthRule for dead cells, survivalRule for live ones.
void cellularAutomataRound(grid map, const char *birthRule, const char *survivalRule);
// Grows a blob of 1s on a grid of 0s and gives its bounding box. The seeded rectangle is
// clipped to the map. False (an empty grid, a box of 0s) when the minimum size cannot be met
// within the rectangle or no attempt meets it.
bool createBlobOnGrid(grid map, int16_t *retMinX, int16_t *retMinY, int16_t *retWidth,
                      int16_t *retHeight, int16_t roundCount, int16_t minBlobWidth,
                      int16_t minBlobHeight, int16_t maxBlobWidth, int16_t maxBlobHeight,
                      int16_t percentSeeded, const char *birthRule, const char *survivalRule);

// Attempts createBlobOnGrid makes before it gives up.
constexpr int BLOB_ATTEMPT_LIMIT = 10000;

// A set of cells as one word of bits per column, bit y for row y: the floods and region walks of
// level generation work a whole column at a time.
static_assert(MAP_HEIGHT <= 31, "a column of the map fits one word");
constexpr uint32_t COLUMN_BITS = (1u << MAP_HEIGHT) - 1;
// The rows from top to bottom of a column, both included; none when top lies below bottom.
constexpr uint32_t columnRows(int top, int bottom) {
    return (COLUMN_BITS >> (MAP_HEIGHT - 1 - bottom)) & ~((1u << top) - 1);
}
// Calls f(top, bottom) for each run of a column's rows, bit y for row y, from the bottom up.
template <typename F>
void forRunsOfRows(uint32_t rows, F f) {
    while (rows != 0) {
        const int bottom = 31 - std::countl_zero(rows);
        const int top = bottom + 1 - std::countl_one(rows << (31 - bottom));
        f(top, bottom);
        rows &= ~columnRows(top, bottom);
    }
}
struct cellColumns {
    uint32_t column[MAP_WIDTH] = {};
};
// Four cells of a grid's column read as one 64-bit word: the top bit of each 16-bit lane
// gathered into four bits by a multiply.
inline uint32_t laneTops(uint64_t tops) {
    return (uint32_t)((((tops & 0x8000800080008000ull) >> 15) * 0x0001000200040008ull) >> 48) & 0xF;
}
// The top bit of each 16-bit lane that is not 0: its own top bit or the carry into it from
// adding 0x7fff to the rest.
inline uint64_t nonZeroLanes(uint64_t word) {
    return word | ((word & 0x7fff7fff7fff7fffull) + 0x7fff7fff7fff7fffull);
}
// The cells of a grid's column (MAP_HEIGHT values) that pass a test, as a column's word: four
// cells at a time by `lanes`, which gives the top bit of each 16-bit lane of a word that passes,
// and the last cells one by one by `passes`. When no zero passes, a word of zeros is skipped.
template <bool zerosFail, typename laneTest, typename cellTest>
inline uint32_t columnCells(const int16_t *column, const laneTest &lanes, const cellTest &passes) {
    uint32_t bits = 0;
    int y = 0;
    for (; y + 4 <= MAP_HEIGHT; y += 4) {
        uint64_t word;
        std::memcpy(&word, column + y, sizeof word);
        if (!zerosFail || word != 0) {
            bits |= laneTops(lanes(word)) << y;
        }
    }
    for (; y < MAP_HEIGHT; y++) {
        bits |= (uint32_t)passes(column[y]) << y;
    }
    return bits;
}
// The cells of a grid's column that are not 0, as a column's word.
inline uint32_t nonZeroCells(const int16_t *column) {
    return columnCells<true>(
        column, [](uint64_t word) { return nonZeroLanes(word); },
        [](int16_t value) { return value != 0; });
}
// Sixteen bytes of a grid's column looked at as one.
using columnBytes = uint64_t __attribute__((vector_size(16)));
// Whether every cell of a grid's column holds 0, read eight cells at a time; the last read ends
// at the column's end and overlaps the one before.
static_assert(MAP_HEIGHT > 24 && MAP_HEIGHT <= 32, "a grid's column is read as four parts");
inline bool columnIsClear(const int16_t *column) {
    columnBytes parts[4];
    std::memcpy(&parts[0], column, sizeof(columnBytes));
    std::memcpy(&parts[1], column + 8, sizeof(columnBytes));
    std::memcpy(&parts[2], column + 16, sizeof(columnBytes));
    std::memcpy(&parts[3], column + MAP_HEIGHT - 8, sizeof(columnBytes));
    const columnBytes any = parts[0] | parts[1] | parts[2] | parts[3];
    return (any[0] | any[1]) == 0;
}
// The cells of a grid's column that hold value, as a column's word.
inline uint32_t cellsEqualTo(const int16_t *column, int16_t value) {
    const uint64_t lanes = (uint64_t)(uint16_t)value * 0x0001000100010001ull;
    return columnCells<false>(
        column, [lanes](uint64_t word) { return ~nonZeroLanes(word ^ lanes); },
        [value](int16_t cell) { return cell == value; });
}
// The cells of a grid's column that hold a value above 0, as a column's word.
inline uint32_t positiveCells(const int16_t *column) {
    return columnCells<true>(
        column, [](uint64_t word) { return nonZeroLanes(word) & ~word; }, // not 0, not negative
        [](int16_t value) { return value > 0; });
}
// Eight bytes read as one word: a bit for each byte that is not 0, byte i giving bit i. The top
// bit of each byte that is not 0 (its own or the carry into it from adding 0x7f to the rest) is
// gathered into the top byte by a multiply.
inline uint32_t nonZeroByteBits(uint64_t word) {
    const uint64_t tops =
        (word | ((word & 0x7f7f7f7f7f7f7f7full) + 0x7f7f7f7f7f7f7f7full)) & 0x8080808080808080ull;
    return (uint32_t)(((tops >> 7) * 0x0102040810204080ull) >> 56);
}
// The marked cells of a column of a mask (MAP_HEIGHT bytes), as a column's word, eight cells at
// a time; the last word read ends at the column's end and overlaps the one before.
static_assert(MAP_HEIGHT > 24 && MAP_HEIGHT <= 32, "a mask's column is read as four words");
inline uint32_t maskColumnCells(const char *column) {
    uint64_t words[4];
    std::memcpy(&words[0], column, 8);
    std::memcpy(&words[1], column + 8, 8);
    std::memcpy(&words[2], column + 16, 8);
    std::memcpy(&words[3], column + MAP_HEIGHT - 8, 8);
    return nonZeroByteBits(words[0]) | (nonZeroByteBits(words[1]) << 8) |
           (nonZeroByteBits(words[2]) << 16) |
           ((nonZeroByteBits(words[3]) << (MAP_HEIGHT - 8)) & ~((1u << 24) - 1));
}
// The first cell numbered from `from` on (x * MAP_HEIGHT + y, the scan order of the grid's
// bytes) that is not 0, or MAP_WIDTH * MAP_HEIGHT when there is none; unmarked stretches are
// passed over eight cells at a time.
inline int nextMarkedCell(const charGrid grid, int from) {
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    const char *cells = &grid[0][0];
    int cell = from;
    while (cell + 8 <= CELLS) {
        uint64_t word;
        std::memcpy(&word, cells + cell, sizeof word);
        if (word != 0) {
            break;
        }
        cell += 8;
    }
    while (cell < CELLS && cells[cell] == 0) {
        cell++;
    }
    return cell;
}
// The number of cells in a column's word.
inline int cellCount(uint32_t bits) {
    bits = bits - ((bits >> 1) & 0x55555555u);
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    return (int)((((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
// Grows reached, whose cells lie within `within`, by every cell of `within` joined to it through
// steps to the four cardinal neighbours that stay within; off the map nothing is within.
void floodCellColumns(const cellColumns &within, cellColumns *reached);
// The same flood from the one cell (x, y) of within, into *reached, stopped as soon as it has
// reached every cell of targets, or, when steps > 0, once it has followed that many columns;
// reached then holds the cells flooded so far. Complete when it ended first, with every cell it
// could reach.
enum floodEnd { FLOOD_REACHED_TARGETS, FLOOD_COMPLETE, FLOOD_OUT_OF_STEPS };
floodEnd floodCellColumnsUntil(const cellColumns &within, int x, int y, const cellColumns &targets,
                               int steps, cellColumns *reached);

// Grids read from the current level (GridTerrain.cpp).

// Each cell not already equal to value whose terrain has any of terrainFlags, or whose cell
// flags have any of cellFlags, becomes value.
void getTerrainGrid(grid map, int16_t value, uint32_t terrainFlags, uint32_t cellFlags);
// The same with the cell's mechanism flags.
void getTMGrid(grid map, int16_t value, uint32_t mechanismFlags);
// Each cell not already equal to value whose passableArcCount lies in [minArcs, maxArcs]
// becomes value.
void getPassableArcGrid(grid map, int16_t minArcs, int16_t maxArcs, int16_t value);
// The nearest cell by walking distance from (x, y) that has none of the forbidden flags and,
// unless hallways are allowed, is no corridor; walks avoid the blocking flags. Falls back to
// getQualifyingLocNear when nothing reachable qualifies. False and (-1, -1) if nothing does.
bool getQualifyingPathLocNear(int16_t *retX, int16_t *retY, int16_t x, int16_t y,
                              bool hallwaysAllowed, uint32_t blockingTerrainFlags,
                              uint32_t blockingCellFlags, uint32_t forbiddenTerrainFlags,
                              uint32_t forbiddenCellFlags, bool deterministic);
// Tints the screen cells of the non-zero grid cells by strength percent (0: 75) of the colour
// (none: yellow), on the display stream. Nothing is sent to the screen.
void hiliteGrid(grid map, const color *hiliteColor, int16_t strength);
