// The field of view: recursive shadow casting over eight octants in integer arithmetic. Every
// division truncates toward zero and slopes are 32-bit: what the player sees and what lights
// reach, and so every recording, depends on these exact cells.
#include "FieldOfView.h"

#include <algorithm>
#include <cstring>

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
    castFrame cast =
        castFor(grid, xLoc, yLoc, maxRadius, forbiddenTerrain, forbiddenFlags, cautiousOnWalls);
    for (int octant = 1; octant <= 8; octant++) {
        castOctant<stopsRead::map>(cast, octant, 1, -LOS_SLOPE_GRANULARITY, 0);
    }
}

void getFOVMaskOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                       const uint8_t *stops, uint8_t stopBits, bool cautiousOnWalls) {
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
    castFrame cast = castFor(grid, xLoc, yLoc, maxRadius, 0, forbiddenFlags, cautiousOnWalls);
    cast.stops = stops;
    cast.stopBits = stopBits;
    for (int octant = 1; octant <= 8; octant++) {
        castOctant<stopsRead::bytesAndFlags>(cast, octant, 1, -LOS_SLOPE_GRANULARITY, 0);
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
