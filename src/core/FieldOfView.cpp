// The field of view: recursive shadow casting over eight octants in integer arithmetic. Every
// division truncates toward zero and slopes are 32-bit: what the player sees and what lights
// reach, and so every recording, depends on these exact cells.
#include "FieldOfView.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <emmintrin.h>

#include "Cells.h"
#include "Math.h"
#include "TerrainLog.h"

void betweenOctant1andN(int16_t *x, int16_t *y, int16_t xLoc, int16_t yLoc, int16_t octant) {
    const int i = *x - xLoc;
    const int j = *y - yLoc;
    int newX = *x, newY = *y;
    switch (octant) {
    case 2:
        newX = xLoc + i;
        newY = yLoc - j;
        break;
    case 3:
        newX = xLoc - j;
        newY = yLoc + i;
        break;
    case 4:
        newX = xLoc + j;
        newY = yLoc + i;
        break;
    case 5:
        newX = xLoc - i;
        newY = yLoc - j;
        break;
    case 6:
        newX = xLoc - i;
        newY = yLoc + j;
        break;
    case 7:
        newX = xLoc + j;
        newY = yLoc - i;
        break;
    case 8:
        newX = xLoc - j;
        newY = yLoc - i;
        break;
    default:
        break;
    }
    *x = (int16_t)newX;
    *y = (int16_t)newY;
}

// Each octant's frame is fixed when it is compiled, the constants of a cast are gathered once, and
// the far row that the radius cuts in a column is worked out once per cast.
namespace {

// Frame cell (i, j) of an octant lies at (xLoc + xi * i + xj * j, yLoc + yi * i + yj * j).
struct octantFrame {
    int xi, xj, yi, yj;
};
constexpr octantFrame OCTANT_FRAMES[9] = {
    {1, 0, 0, 1}, // octant numbers start at 1; 0 is unused
    {1, 0, 0, 1},   {1, 0, 0, -1}, {0, -1, 1, 0}, {0, 1, 1, 0},
    {-1, 0, 0, -1}, {-1, 0, 0, 1}, {0, 1, -1, 0}, {0, -1, -1, 0},
};

struct castFrame {
    char (*grid)[MAP_HEIGHT];
    int xLoc, yLoc;
    fixedPoint maxRadius;
    int64_t radiusSquared;
    uint32_t forbiddenTerrain, forbiddenFlags;
    // When not null, what stops sight instead: a cell stops it when stops[x * MAP_HEIGHT + y]
    // has one of stopBits.
    const uint8_t *stops;
    uint8_t stopBits;
    bool cautiousOnWalls;
    // The far row of a column cut back to the radius, by column; 1 when not yet worked out.
    int32_t cutFarRow[MAP_WIDTH + MAP_HEIGHT + 2];
};

// Off the map, compared unsigned so that negative coordinates count as off too.
inline bool cellOffMap(int x, int y) {
    return (unsigned)x >= (unsigned)MAP_WIDTH || (unsigned)y >= (unsigned)MAP_HEIGHT;
}

// Where a cast reads what stops sight.
enum class stopsRead {
    map,          // the terrain and the flags of each cell
    bytes,        // the cast's bytes alone
    bytesAndFlags // the cast's bytes for the terrain, and the flags of each cell
};

// Whether the cell at (x, y), cell x * MAP_HEIGHT + y, stops sight.
template <stopsRead read>
inline bool cellStopsSight(const castFrame &cast, int x, int y, int cell) {
    if (read == stopsRead::map) {
        return (terrainFlagsAtLoc(x, y) & cast.forbiddenTerrain) ||
               (pmap[x][y].cellFlags & cast.forbiddenFlags);
    }
    const bool byByte = (cast.stops[cell] & cast.stopBits) != 0;
    if (read == stopsRead::bytes) {
        return byByte;
    }
    return byByte || ((&pmap[0][0])[cell].cellFlags & cast.forbiddenFlags);
}

// A column runs along one axis of the map: the rows j of it on the map are one run, and the cell
// of row j lies a fixed step from the cell of row j - 1. The cells off the map are passed over as
// if the column held only the rows of the run.
template <int octant, stopsRead read>
void castColumn(castFrame &cast, int32_t i, int32_t startSlope, int32_t endSlope) {
    constexpr octantFrame f = OCTANT_FRAMES[octant];
    if ((int64_t)i * FIXED_ONE >= cast.maxRadius) {
        return;
    }
    const int32_t a = (startSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t b = (endSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t nearRow = a > b ? a : b;
    int32_t farRow = a < b ? a : b;
    if ((int64_t)nearRow * nearRow + (int64_t)i * i >= cast.radiusSquared) {
        return;
    }
    if ((int64_t)farRow * farRow + (int64_t)i * i >= cast.radiusSquared) {
        int32_t &cut = cast.cutFarRow[i < MAP_WIDTH + MAP_HEIGHT + 2 ? i : 0];
        if (i >= MAP_WIDTH + MAP_HEIGHT + 2 || cut == 1) {
            const fixedPoint root =
                fp_sqrt(cast.maxRadius * cast.maxRadius / FIXED_ONE - (int64_t)i * i * FIXED_ONE);
            cut = -(int32_t)(root / FIXED_ONE);
        }
        farRow = cut;
    }
    const int columnX = cast.xLoc + f.xi * i;
    const int columnY = cast.yLoc + f.yi * i;
    // The coordinate that the rows leave fixed, the one they move along with its step, and the
    // rows of the run.
    constexpr bool alongX = f.xj != 0;
    constexpr int rowStep = alongX ? f.xj : f.yj;
    const int fixedCoordinate = alongX ? columnY : columnX;
    const int movingCoordinate = alongX ? columnX : columnY;
    if ((unsigned)fixedCoordinate >= (unsigned)(alongX ? MAP_HEIGHT : MAP_WIDTH)) {
        return;
    }
    constexpr int lastOnAxis = (alongX ? MAP_WIDTH : MAP_HEIGHT) - 1;
    const int32_t firstOnMap = rowStep > 0 ? -movingCoordinate : movingCoordinate - lastOnAxis;
    const int32_t lastOnMap = rowStep > 0 ? lastOnAxis - movingCoordinate : movingCoordinate;
    constexpr int cellStep = f.xj * MAP_HEIGHT + f.yj;
    const int columnCell = columnX * MAP_HEIGHT + columnY;
    char *grid = &cast.grid[0][0];

    // The cell of row j; its coordinates are read only from the map.
    const auto stopsAt = [&](int32_t j, int cell) {
        return cellStopsSight<read>(cast, columnX + f.xj * j, columnY + f.yj * j, cell);
    };
    bool lit = farRow >= firstOnMap && farRow <= lastOnMap &&
               !stopsAt(farRow, columnCell + cellStep * farRow);
    const int32_t firstRow = farRow > firstOnMap ? farRow : firstOnMap;
    const int32_t lastRow = nearRow < lastOnMap ? nearRow : lastOnMap;
    int cell = columnCell + cellStep * firstRow;
    for (int32_t j = firstRow; j <= lastRow; j++, cell += cellStep) {
        if (!stopsAt(j, cell)) {
            grid[cell] = 1;
            if (!lit) {
                lit = true;
                startSlope = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i + 1)) * 2;
            }
            continue;
        }
        if (!cast.cautiousOnWalls) {
            grid[cell] = 1;
        } else {
            // The cell one column nearer the origin and one row nearer the axis.
            const int frontJ = j < 0 ? j + 1 : 0;
            const int frontX = cast.xLoc + f.xi * (i - 1) + f.xj * frontJ;
            const int frontY = cast.yLoc + f.yi * (i - 1) + f.yj * frontJ;
            if (!cellOffMap(frontX, frontY) && (pmap[frontX][frontY].cellFlags & CELL_IN_VIEW)) {
                grid[cell] = 1;
            }
        }
        if (lit) {
            lit = false;
            const int32_t newEndSlope = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i - 1)) * 2;
            if (startSlope <= newEndSlope) {
                castColumn<octant, read>(cast, i + 1, startSlope, newEndSlope);
            }
        }
    }
    if (lit && startSlope <= endSlope) {
        castColumn<octant, read>(cast, i + 1, startSlope, endSlope);
    }
}

castFrame castFor(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                  uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls) {
    castFrame cast;
    cast.grid = grid;
    cast.xLoc = xLoc;
    cast.yLoc = yLoc;
    cast.maxRadius = maxRadius;
    cast.radiusSquared = maxRadius * maxRadius / ((int64_t)1 << 32);
    cast.forbiddenTerrain = forbiddenTerrain;
    cast.forbiddenFlags = forbiddenFlags;
    cast.stops = nullptr;
    cast.stopBits = 0;
    cast.cautiousOnWalls = cautiousOnWalls;
    // A column at or past the radius reads no cut row: only the columns below it are marked.
    constexpr int64_t COLUMNS = MAP_WIDTH + MAP_HEIGHT + 2;
    const int64_t below = maxRadius <= 0 ? 1 : maxRadius / FIXED_ONE + 1;
    for (int64_t i = 0; i < below && i < COLUMNS; i++) {
        cast.cutFarRow[i] = 1;
    }
    return cast;
}

// An octant number outside 2 to 8 casts in the frame of octant 1, as betweenOctant1andN maps it.
template <stopsRead read>
void castOctant(castFrame &cast, int octant, int32_t column, int32_t startSlope, int32_t endSlope) {
    switch (octant) {
    case 2:
        castColumn<2, read>(cast, column, startSlope, endSlope);
        break;
    case 3:
        castColumn<3, read>(cast, column, startSlope, endSlope);
        break;
    case 4:
        castColumn<4, read>(cast, column, startSlope, endSlope);
        break;
    case 5:
        castColumn<5, read>(cast, column, startSlope, endSlope);
        break;
    case 6:
        castColumn<6, read>(cast, column, startSlope, endSlope);
        break;
    case 7:
        castColumn<7, read>(cast, column, startSlope, endSlope);
        break;
    case 8:
        castColumn<8, read>(cast, column, startSlope, endSlope);
        break;
    default:
        castColumn<1, read>(cast, column, startSlope, endSlope);
        break;
    }
}

// A cast of a radius of at most six cells whose square lies on the map is put together octant by
// octant from kept answers. Within such a square no column is cut short by the map's edge, so an
// octant's cast, seen in its own frame, depends only on the radius and on which of its cells
// stop sight; and only the cells of the columns before the last it marks decide anything, since
// the cells of the last decide only how the column past the radius is cast. Without caution the
// octant marks every cell it visits; with caution a cell that stops sight is marked only while
// the cell in front of it is in view, and caution changes nothing else. So the cells an octant
// visits are kept by radius and pattern of the deciding cells' stops, cast in the frame of
// octant 1 on a map of those stops alone; they never go stale, and a pattern that comes to the
// place of another is cast again when met.
static_assert(SMALL_CAST_CELLS < 32, "the cells an octant visits are bits of a word");

} // namespace

constexpr smallCastOffsets smallCastOffsetTable = [] {
    smallCastOffsets offsets = {};
    for (int octant = 1; octant <= 8; octant++) {
        const octantFrame f = OCTANT_FRAMES[octant];
        int n = 0;
        for (int i = 1; i <= SMALL_CAST_COLUMNS; i++) {
            for (int j = 0; j >= -i; j--, n++) {
                const int frontJ = j < 0 ? j + 1 : 0;
                offsets.cell[octant][n] = (f.xi * i + f.xj * j) * MAP_HEIGHT + f.yi * i + f.yj * j;
                offsets.front[octant][n] =
                    (f.xi * (i - 1) + f.xj * frontJ) * MAP_HEIGHT + f.yi * (i - 1) + f.yj * frontJ;
            }
        }
    }
    return offsets;
}();

namespace {

// Each number of SMALL_CAST_COLUMNS + 1 bits with its bits in the opposite order.
constexpr auto REVERSED_RUNS = [] {
    std::array<uint8_t, 2 << SMALL_CAST_COLUMNS> reversed = {};
    for (int n = 0; n < (int)reversed.size(); n++) {
        for (int bit = 0; bit <= SMALL_CAST_COLUMNS; bit++) {
            reversed[n] |= (uint8_t)(((n >> bit) & 1) << (SMALL_CAST_COLUMNS - bit));
        }
    }
    return reversed;
}();

// The cells that octant 1 visits for the radius, with the deciding cells that stop sight given by
// the pattern's bits. Cast from cell (SMALL_CAST_COLUMNS, SMALL_CAST_COLUMNS), its frame column i
// is rows SMALL_CAST_COLUMNS - i to SMALL_CAST_COLUMNS of map column SMALL_CAST_COLUMNS + i, the
// frame cell of row -j in row SMALL_CAST_COLUMNS + j: each column's marks are read at once, from
// the top row, and reversed.
[[gnu::noinline]] uint32_t castSmallOctant(fixedPoint radius, int columns, uint32_t pattern) {
    static uint8_t stops[MAP_WIDTH * MAP_HEIGHT];
    static charGrid grid;
    constexpr int origin = SMALL_CAST_COLUMNS * MAP_HEIGHT + SMALL_CAST_COLUMNS;
    const int *offsets = smallCastOffsetTable.cell[1];
    for (uint32_t left = pattern; left != 0; left &= left - 1) {
        stops[origin + offsets[std::countr_zero(left)]] = 1;
    }
    castFrame cast = castFor(grid, SMALL_CAST_COLUMNS, SMALL_CAST_COLUMNS, radius, 0, 0, false);
    cast.stops = stops;
    cast.stopBits = 1;
    castColumn<1, stopsRead::bytes>(cast, 1, -LOS_SLOPE_GRANULARITY, 0);
    uint32_t visited = 0;
    for (int i = 1; i <= columns; i++) {
        char *column = grid[SMALL_CAST_COLUMNS + i];
        const __m128i rows = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(column));
        const uint32_t marked =
            (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(rows, _mm_setzero_si128())) ^ 0xFF;
        const uint32_t width = (2u << i) - 1;
        visited |= ((uint32_t)REVERSED_RUNS[marked & ((2u << SMALL_CAST_COLUMNS) - 1)] & width)
                   << frameCellsThrough(i - 1);
        memset(column, 0, SMALL_CAST_COLUMNS + 1);
    }
    for (uint32_t left = pattern; left != 0; left &= left - 1) {
        stops[origin + offsets[std::countr_zero(left)]] = 0;
    }
    return visited;
}

// The cells an octant visits at a radius from a pattern of stops, kept by both in one word: the
// radius, which lies above one cell and at most SMALL_CAST_COLUMNS + 1, then the pattern, then the
// visited cells. A word of 0 holds no answer.
constexpr int SMALL_CAST_RADIUS_BITS =
    std::bit_width((uint64_t)((SMALL_CAST_COLUMNS + 1) * FIXED_ONE));
constexpr int SMALL_CAST_PATTERN_BITS = frameCellsThrough(SMALL_CAST_COLUMNS - 1);
static_assert(SMALL_CAST_RADIUS_BITS + SMALL_CAST_PATTERN_BITS + SMALL_CAST_CELLS <= 64,
              "an answer and its key fit a word");
constexpr int SMALL_CAST_PLACE_BITS = 12;
constexpr int SMALL_CAST_PLACES = 1 << SMALL_CAST_PLACE_BITS;

// The cells an octant visits at the radius from the pattern, cast when they are not kept.
inline uint32_t smallCastVisited(fixedPoint radius, int columns, uint32_t pattern) {
    static uint64_t answers[SMALL_CAST_PLACES];
    const uint32_t hash = (uint32_t)radius * 2654435761u ^ (pattern + 1) * 2246822519u;
    uint64_t &answer = answers[hash >> (32 - SMALL_CAST_PLACE_BITS)];
    const uint64_t key = (uint64_t)radius << SMALL_CAST_PATTERN_BITS | pattern;
    if (answer >> SMALL_CAST_CELLS != key) {
        answer = key << SMALL_CAST_CELLS | castSmallOctant(radius, columns, pattern);
    }
    return (uint32_t)answer & (((uint32_t)1 << SMALL_CAST_CELLS) - 1);
}

// Which cells within reach of the origin of a small cast stop sight, a bit per cell read both
// ways: for the cell dx columns and dy rows from the origin, bit reach + dy of
// byColumn[reach + dx] and bit reach + dx of byRow[reach + dy]. A cast reads its deciding cells,
// and with caution the cells of its last column too: a reach of up to SMALL_CAST_COLUMNS.
struct stopsWithinReach {
    uint16_t byColumn[16];
    uint16_t byRow[16];
};
static_assert(2 * SMALL_CAST_COLUMNS + 1 <= 16,
              "a map column's cells within reach are bytes of a vector");

// The bytes of the 16 cells of a map column from cell first, nonzero where blocked(cell) tells
// that the cell stops sight; only the first 2 * reach + 1 are asked about. What reads a byte of
// stops per cell reads the column's bytes at once.
template <typename F>
__m128i blockedColumn(const F &blocked, int first, int reach) {
    if constexpr (requires { blocked.column(first, reach); }) {
        return blocked.column(first, reach);
    } else {
        alignas(16) uint8_t bytes[16] = {};
        for (int row = 0; row <= 2 * reach; row++) {
            bytes[row] = blocked(first + row) ? 1 : 0;
        }
        return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
    }
}

// The stops of the cells within reach of the origin, which lies reach or more cells from each
// edge of the map: each map column's bytes give the column's bits at once, and the rows' bits are
// gathered in lanes of 16 bits, a lane a row.
template <typename F>
stopsWithinReach stopsWithin(int origin, int reach, const F &blocked) {
    stopsWithinReach within;
    const __m128i zero = _mm_setzero_si128();
    __m128i rowsLow = zero;
    __m128i rowsHigh = zero;
    __m128i bit = _mm_set1_epi16(1);
    for (int dx = -reach; dx <= reach; dx++) {
        const __m128i open =
            _mm_cmpeq_epi8(blockedColumn(blocked, origin + dx * MAP_HEIGHT - reach, reach), zero);
        within.byColumn[reach + dx] = (uint16_t)~_mm_movemask_epi8(open);
        rowsLow = _mm_or_si128(rowsLow, _mm_andnot_si128(_mm_unpacklo_epi8(open, open), bit));
        rowsHigh = _mm_or_si128(rowsHigh, _mm_andnot_si128(_mm_unpackhi_epi8(open, open), bit));
        bit = _mm_slli_epi16(bit, 1);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(within.byRow), rowsLow);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(within.byRow + 8), rowsHigh);
    return within;
}

// The cells of frame columns 1 to reach of each octant (1 to 8) that stop sight, as the bits of
// their frame cells. Frame column i of an octant is a run of i + 1 cells of the map column or row
// i cells from the origin, from the axis outward: each such line holds the runs of two octants,
// one in the line's order and one in the opposite order.
template <int reach>
void stoppingFrameCells(const stopsWithinReach &within, uint32_t *stopping) {
#pragma GCC unroll 5
    for (int i = 1; i <= reach; i++) {
        const uint32_t width = (2u << i) - 1;
        const int first = frameCellsThrough(i - 1);
        const auto inOrder = [&](uint32_t line) { return ((line >> reach) & width) << first; };
        const auto reversed = [&](uint32_t line) {
            return ((uint32_t)REVERSED_RUNS[(line >> (reach - i)) & width] >>
                    (SMALL_CAST_COLUMNS - i))
                   << first;
        };
        const uint32_t right = within.byColumn[reach + i];
        const uint32_t left = within.byColumn[reach - i];
        const uint32_t below = within.byRow[reach + i];
        const uint32_t above = within.byRow[reach - i];
        stopping[1] |= reversed(right);
        stopping[2] |= inOrder(right);
        stopping[3] |= inOrder(below);
        stopping[4] |= reversed(below);
        stopping[5] |= inOrder(left);
        stopping[6] |= reversed(left);
        stopping[7] |= reversed(above);
        stopping[8] |= inOrder(above);
    }
}

// stoppingFrameCells for a reach known when it runs.
void stoppingFrameCells(const stopsWithinReach &within, int reach, uint32_t *stopping) {
    switch (reach) {
    case 1:
        stoppingFrameCells<1>(within, stopping);
        break;
    case 2:
        stoppingFrameCells<2>(within, stopping);
        break;
    case 3:
        stoppingFrameCells<3>(within, stopping);
        break;
    case 4:
        stoppingFrameCells<4>(within, stopping);
        break;
    default:
        stoppingFrameCells<SMALL_CAST_COLUMNS>(within, stopping);
        break;
    }
}

// Finds the cells of the cast from the kept answers, with blocked(cell) telling whether cell
// x * MAP_HEIGHT + y stops sight, for a cast of columns columns from smallCastColumns: the cast of
// a radius of more than columns cells and at most one more. A cell that two octants share may be
// found in both.
template <typename F>
void castSmall(smallCastCells &cells, int columns, int xLoc, int yLoc, fixedPoint maxRadius,
               bool cautiousOnWalls, F blocked) {
    const int origin = xLoc * MAP_HEIGHT + yLoc;
    cells.origin = origin;
    const uint32_t deciding = ((uint32_t)1 << frameCellsThrough(columns - 1)) - 1;
    // With caution the stops of the last column decide which of its visited cells are marked.
    const int reach = cautiousOnWalls ? columns : columns - 1;
    uint32_t stopping[9] = {};
    if (reach > 0) {
        stoppingFrameCells(stopsWithin(origin, reach, blocked), reach, stopping);
    }
    const mapCell *map = &pmap[0][0];
    // Octants of one pattern visit the same frame cells: no pattern has all bits set.
    uint32_t lastPattern = ~(uint32_t)0;
    uint32_t lastVisited = 0;
    for (int octant = 1; octant <= 8; octant++) {
        const uint32_t pattern = stopping[octant] & deciding;
        if (pattern != lastPattern) {
            lastPattern = pattern;
            lastVisited = smallCastVisited(maxRadius, columns, pattern);
        }
        uint32_t open = lastVisited;
        if (cautiousOnWalls) {
            // A visited cell that stops sight is marked only while the cell in front of it is in
            // view.
            uint32_t walls = open & stopping[octant];
            open &= ~walls;
            const int *fronts = smallCastOffsetTable.front[octant];
            for (; walls != 0; walls &= walls - 1) {
                const int bit = std::countr_zero(walls);
                if (map[origin + fronts[bit]].cellFlags & CELL_IN_VIEW) {
                    open |= (uint32_t)1 << bit;
                }
            }
        }
        cells.marked[octant] = open;
    }
}

// Marks the cells of a small cast in the grid.
void markSmallCast(charGrid grid, const smallCastCells &cells) {
    char *marks = &grid[0][0];
    forEachSmallCastCell(cells, [marks](int cell, int) { marks[cell] = 1; });
}

// What stops sight in the cells of a map column, as blockedColumn reads them: read from their
// bytes, and for the second from their flags too.
struct stoppedByByte {
    const uint8_t *stops;
    uint8_t stopBits;
    __m128i column(int first, int reach) const {
        __m128i bytes;
        if (first + 16 <= MAP_WIDTH * MAP_HEIGHT) {
            bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stops + first));
        } else {
            // Sixteen bytes from here would pass the end of the stops, in the map's last column.
            alignas(16) uint8_t last[16] = {};
            memcpy(last, stops + first, (size_t)(2 * reach + 1));
            bytes = _mm_load_si128(reinterpret_cast<const __m128i *>(last));
        }
        return _mm_and_si128(bytes, _mm_set1_epi8((char)stopBits));
    }
};
struct stoppedByByteOrFlags {
    const uint8_t *stops;
    uint8_t stopBits;
    uint32_t forbiddenFlags;
    // The flags are looked at one by one only in a column where one cell has them.
    __m128i column(int first, int reach) const {
        const __m128i byBytes = stoppedByByte{stops, stopBits}.column(first, reach);
        const mapCell *const cells = &pmap[0][0] + first;
        const mapCell *const end = cells + 2 * reach + 1;
        uint32_t any = 0;
        for (const mapCell *cell = cells; cell != end; cell++) {
            any |= cell->cellFlags;
        }
        if (!(any & forbiddenFlags)) {
            return byBytes;
        }
        alignas(16) uint8_t flagged[16] = {};
        for (int row = 0; row <= 2 * reach; row++) {
            flagged[row] = (cells[row].cellFlags & forbiddenFlags) != 0;
        }
        return _mm_or_si128(byBytes, _mm_load_si128(reinterpret_cast<const __m128i *>(flagged)));
    }
};

// The frame cells on the axis (row 0) and on the diagonal (row -i) of an octant.
constexpr auto SMALL_CAST_EDGES = [] {
    std::array<uint32_t, 2> edges = {};
    for (int i = 1; i <= SMALL_CAST_COLUMNS; i++) {
        edges[0] |= (uint32_t)1 << frameCellsThrough(i - 1);
        edges[1] |= (uint32_t)1 << (frameCellsThrough(i - 1) + i);
    }
    return edges;
}();

// By octant, the octant of lower number that shares its axis and the one that shares its
// diagonal, or 0.
constexpr int AXIS_SHARED_WITH[9] = {0, 0, 1, 0, 3, 0, 5, 0, 7};
constexpr int DIAGONAL_SHARED_WITH[9] = {0, 0, 0, 2, 0, 4, 0, 6, 1};

// By octant and reach, the frame cells that lie reach or more cells right of or below the origin.
constexpr auto SMALL_CAST_FAR_SIDE = [] {
    std::array<std::array<uint32_t, SMALL_CAST_COLUMNS + 1>, 9> far = {};
    for (int octant = 1; octant <= 8; octant++) {
        const octantFrame f = OCTANT_FRAMES[octant];
        for (int i = 1, n = 0; i <= SMALL_CAST_COLUMNS; i++) {
            for (int j = 0; j >= -i; j--, n++) {
                const int dx = f.xi * i + f.xj * j;
                const int dy = f.yi * i + f.yj * j;
                for (int reach = 1; reach <= SMALL_CAST_COLUMNS; reach++) {
                    far[octant][reach] |= dx >= reach || dy >= reach ? (uint32_t)1 << n : 0;
                }
            }
        }
    }
    return far;
}();

} // namespace

void scanOctantFOV(charGrid grid, int16_t xLoc, int16_t yLoc, int16_t octant, fixedPoint maxRadius,
                   int16_t column, int32_t startSlope, int32_t endSlope, uint32_t forbiddenTerrain,
                   uint32_t forbiddenFlags, bool cautiousOnWalls) {
    castFrame cast =
        castFor(grid, xLoc, yLoc, maxRadius, forbiddenTerrain, forbiddenFlags, cautiousOnWalls);
    castOctant<stopsRead::map>(cast, octant, column, startSlope, endSlope);
}

void getFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls) {
    const mapCell *map = &pmap[0][0];
    if (const int columns = smallCastColumns(xLoc, yLoc, maxRadius); columns > 0) {
        smallCastCells cells;
        castSmall(cells, columns, xLoc, yLoc, maxRadius, cautiousOnWalls, [=](int cell) {
            return ((terrainFlagsAtLoc(cell / MAP_HEIGHT, cell % MAP_HEIGHT) & forbiddenTerrain) |
                    (map[cell].cellFlags & forbiddenFlags)) != 0;
        });
        markSmallCast(grid, cells);
        return;
    }
    castFrame cast =
        castFor(grid, xLoc, yLoc, maxRadius, forbiddenTerrain, forbiddenFlags, cautiousOnWalls);
    for (int octant = 1; octant <= 8; octant++) {
        castOctant<stopsRead::map>(cast, octant, 1, -LOS_SLOPE_GRANULARITY, 0);
    }
}

void getFOVMaskOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                       const uint8_t *stops, uint8_t stopBits, bool cautiousOnWalls) {
    if (const int columns = smallCastColumns(xLoc, yLoc, maxRadius); columns > 0) {
        smallCastCells cells;
        getSmallFOVCells(cells, columns, xLoc, yLoc, maxRadius, stops, stopBits, 0, cautiousOnWalls,
                         MAP_WIDTH);
        markSmallCast(grid, cells);
        return;
    }
    castFrame cast = castFor(grid, xLoc, yLoc, maxRadius, 0, 0, cautiousOnWalls);
    cast.stops = stops;
    cast.stopBits = stopBits;
    for (int octant = 1; octant <= 8; octant++) {
        castOctant<stopsRead::bytes>(cast, octant, 1, -LOS_SLOPE_GRANULARITY, 0);
    }
}

void getFOVMaskOfTerrainStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                              const uint8_t *stops, uint8_t stopBits, uint32_t forbiddenFlags,
                              bool cautiousOnWalls) {
    if (const int columns = smallCastColumns(xLoc, yLoc, maxRadius); columns > 0) {
        smallCastCells cells;
        getSmallFOVCells(cells, columns, xLoc, yLoc, maxRadius, stops, stopBits, forbiddenFlags,
                         cautiousOnWalls, MAP_WIDTH);
        markSmallCast(grid, cells);
        return;
    }
    castFrame cast = castFor(grid, xLoc, yLoc, maxRadius, 0, forbiddenFlags, cautiousOnWalls);
    cast.stops = stops;
    cast.stopBits = stopBits;
    for (int octant = 1; octant <= 8; octant++) {
        castOctant<stopsRead::bytesAndFlags>(cast, octant, 1, -LOS_SLOPE_GRANULARITY, 0);
    }
}

void getSmallFOVCells(smallCastCells &cells, int columns, int16_t xLoc, int16_t yLoc,
                      fixedPoint maxRadius, const uint8_t *stops, uint8_t stopBits,
                      uint32_t forbiddenFlags, bool cautiousOnWalls, int reach) {
    if (forbiddenFlags == 0) {
        castSmall(cells, columns, xLoc, yLoc, maxRadius, cautiousOnWalls,
                  stoppedByByte{stops, stopBits});
    } else {
        castSmall(cells, columns, xLoc, yLoc, maxRadius, cautiousOnWalls,
                  stoppedByByteOrFlags{stops, stopBits, forbiddenFlags});
    }
    const bool farSideOut = reach <= columns;
#pragma GCC unroll 8
    for (int octant = 1; octant <= 8; octant++) {
        uint32_t &marked = cells.marked[octant];
        marked &= ~(cells.marked[AXIS_SHARED_WITH[octant]] & SMALL_CAST_EDGES[0]);
        marked &= ~(cells.marked[DIAGONAL_SHARED_WITH[octant]] & SMALL_CAST_EDGES[1]);
        if (farSideOut) {
            marked &= ~SMALL_CAST_FAR_SIDE[octant][reach];
        }
    }
}

bool keptFieldOfView::unchanged(int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                                uint32_t forbiddenTerrain) {
    if (!kept || xLoc != x || yLoc != y || maxRadius != radius || forbiddenTerrain != terrain) {
        return false;
    }
    // The differences of the marked cells noted since joined: almost always none.
    const mapCell *map = &pmap[0][0];
    cellBytes differ = {0, 0};
    forEachCellWrittenSince(checkedTo, [&](int16_t i, int16_t j) {
        if (grid[i][j]) {
            const uint16_t cell = (uint16_t)(i * MAP_HEIGHT + j);
            const size_t at =
                (size_t)(std::lower_bound(cells.begin(), cells.end(), cell) - cells.begin());
            differ |= layersDiffer(map[cell], layers[at].layer);
        }
    });
    if (anyBitSet(differ)) {
        return false;
    }
    checkedTo = terrainLogCount();
    return true;
}

const charGrid &keptFieldOfView::cast(int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                                      uint32_t forbiddenTerrain) {
    if (unchanged(xLoc, yLoc, maxRadius, forbiddenTerrain)) {
        return grid;
    }
    memset(grid, 0, sizeof(grid));
    getFOVMask(grid, xLoc, yLoc, maxRadius, forbiddenTerrain, 0, false);
    kept = true;
    casts++;
    x = xLoc;
    y = yLoc;
    radius = maxRadius;
    terrain = forbiddenTerrain;
    checkedTo = terrainLogCount();
    cells.clear();
    layers.clear();
    const char *marked = &grid[0][0];
    const mapCell *map = &pmap[0][0];
    for (int cell = 0; cell < MAP_WIDTH * MAP_HEIGHT; cell++) {
        if (marked[cell]) {
            cells.push_back((uint16_t)cell);
            castLayers &kept = layers.emplace_back();
            memcpy(kept.layer, map[cell].terrainLayers, sizeof(kept.layer));
        }
    }
    return grid;
}

const charGrid &keptFieldOfView::cleared() {
    if (kept) {
        memset(grid, 0, sizeof(grid));
        kept = false;
    }
    return grid;
}
