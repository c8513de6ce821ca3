// The field of view: recursive shadow casting over eight octants in integer arithmetic. The one
// routine behind the player's sight, every light, scent, waypoints and creatures' sight.
#pragma once

#include <array>
#include <bit>
#include <vector>

#include "Varnok.h"

// Slopes are integers in units of 1/32768.
constexpr int32_t LOS_SLOPE_GRANULARITY = 32768;

// Writes 1 into the mask for every cell seen from (xLoc, yLoc) within maxRadius (16.16 fixed
// point). Cells whose terrain has any of forbiddenTerrain or whose flags have any of
// forbiddenFlags stop sight but are marked themselves; with cautiousOnWalls such a cell is
// marked only when the cell diagonally in front of it is CELL_IN_VIEW. The caller clears the
// mask; the origin is never marked.
void getFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls);
// getFOVMask with what stops sight read from a byte per cell: a cell stops sight when
// stops[x * MAP_HEIGHT + y] has one of stopBits. Marks the same cells as getFOVMask whose
// forbidden terrain and flags stop sight in exactly the cells whose byte has one of stopBits.
// The stops hold a byte for every cell of the map: a small cast reads 16 of them at once.
void getFOVMaskOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                       const uint8_t *stops, uint8_t stopBits, bool cautiousOnWalls);
// getFOVMaskOfStops with the cells whose flags have any of forbiddenFlags stopping sight too: the
// same cells as getFOVMask whose forbidden terrain stops sight in exactly the cells whose byte has
// one of stopBits.
void getFOVMaskOfTerrainStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                              const uint8_t *stops, uint8_t stopBits, uint32_t forbiddenFlags,
                              bool cautiousOnWalls);
// A cast of a radius above one cell and up to SMALL_CAST_COLUMNS + 1 whose square lies on the
// map is put together octant by octant from kept answers. An octant's frame cell (i, j), i cells
// out from the origin along the octant's axis and -j toward its diagonal (i from 1, j from 0 down
// to -i), is bit frameCellsThrough(i - 1) - j of a word.
constexpr int SMALL_CAST_COLUMNS = 5;
// The frame cells of columns 1 to c.
constexpr int frameCellsThrough(int c) {
    return c * (c + 3) / 2;
}
constexpr int SMALL_CAST_CELLS = frameCellsThrough(SMALL_CAST_COLUMNS);

// Each frame cell of each octant (1 to 8) as an offset from the origin's cell, and the offset of
// the cell in front of it, one column nearer the origin and one row nearer the axis.
struct smallCastOffsets {
    int cell[9][SMALL_CAST_CELLS];
    int front[9][SMALL_CAST_CELLS];
};
extern const smallCastOffsets smallCastOffsetTable;

// The squared distance of each frame cell from the origin, the same in every octant.
constexpr auto SMALL_CAST_SQUARED = [] {
    std::array<uint8_t, SMALL_CAST_CELLS> squared = {};
    for (int i = 1, n = 0; i <= SMALL_CAST_COLUMNS; i++) {
        for (int j = 0; j >= -i; j--, n++) {
            squared[n] = (uint8_t)(i * i + j * j);
        }
    }
    return squared;
}();

// The number of columns of a small cast of the radius from the origin, or 0 when the radius or
// the square does not allow one.
inline int smallCastColumns(int xLoc, int yLoc, fixedPoint maxRadius) {
    if (maxRadius <= FIXED_ONE || maxRadius > (SMALL_CAST_COLUMNS + 1) * FIXED_ONE) {
        return 0;
    }
    const int columns = (int)((maxRadius - 1) / FIXED_ONE);
    if (xLoc < columns || xLoc + columns >= MAP_WIDTH || yLoc < columns ||
        yLoc + columns >= MAP_HEIGHT) {
        return 0;
    }
    return columns;
}

// The cells a small cast marks, by octant.
struct smallCastCells {
    int origin = 0;          // the origin's cell, x * MAP_HEIGHT + y
    uint32_t marked[9] = {}; // by octant, 1 to 8: a bit per frame cell
};

// The cells getFOVMaskOfTerrainStops(grid, ...) marks on a cleared grid (getFOVMaskOfStops when
// forbiddenFlags is 0) that lie within the half-open square from reach cells left of and above
// the origin to reach - 1 cells right of and below it, for a small cast of columns columns, as
// smallCastColumns finds them (more than 0). Each cell is found once: a cell on an axis or a
// diagonal, which two octants share, in the first of them. The reach is at least columns.
void getSmallFOVCells(smallCastCells &cells, int columns, int16_t xLoc, int16_t yLoc,
                      fixedPoint maxRadius, const uint8_t *stops, uint8_t stopBits,
                      uint32_t forbiddenFlags, bool cautiousOnWalls, int reach);

// Calls visit(cell, frameCell) for each cell of a small cast once, in no set order, with the bit
// of its frame cell in its octant.
template <typename F>
inline void forEachSmallCastCell(const smallCastCells &cells, F visit) {
    for (int octant = 1; octant <= 8; octant++) {
        const int *offsets = smallCastOffsetTable.cell[octant];
        for (uint32_t left = cells.marked[octant]; left != 0; left &= left - 1) {
            const int bit = std::countr_zero(left);
            visit(cells.origin + offsets[bit], bit);
        }
    }
}

// One column of one octant, and recursively the columns behind it.
void scanOctantFOV(charGrid grid, int16_t xLoc, int16_t yLoc, int16_t octant, fixedPoint maxRadius,
                   int16_t column, int32_t startSlope, int32_t endSlope, uint32_t forbiddenTerrain,
                   uint32_t forbiddenFlags, bool cautiousOnWalls);
// Maps a cell given in the frame of octant 1 (x = xLoc + i, y = yLoc + j) into the octant, in
// place; octant numbers outside 2 to 8 leave it unchanged.
void betweenOctant1andN(int16_t *x, int16_t *y, int16_t xLoc, int16_t yLoc, int16_t octant);

// The field of view of a cast without forbidden flags or cautious walls (the player's sight, the
// scent), kept from one cast to the next. Such a cast reads nothing but whether each cell it
// visits stops sight, and it marks every cell it visits: while the origin, the radius and the
// forbidden terrain stay and no marked cell's layers change, it marks the same cells. Each keeper
// has its own mask; any other change of these is cast again. Only the cells the terrain log noted
// since the mask was last found up to date are compared with their layers when cast: every write
// of a cell's layers in play is noted.
class keptFieldOfView {
public:
    // The mask getFOVMask(grid, xLoc, yLoc, maxRadius, forbiddenTerrain, 0, false) makes on a
    // cleared grid.
    const charGrid &cast(int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                         uint32_t forbiddenTerrain);
    // A mask that marks nothing.
    const charGrid &cleared();
    // The cells the mask marks (x * MAP_HEIGHT + y), in scan order, after a cast.
    const std::vector<uint16_t> &markedCells() const { return cells; }
    // The number of times the mask was cast afresh: what was worked out from the marked cells'
    // layers at one count holds while the count stays.
    uint32_t castCount() const { return casts; }

private:
    // Whether the kept mask is the cast's, bringing the log's count it was checked to up to date
    // when it is.
    bool unchanged(int16_t xLoc, int16_t yLoc, fixedPoint maxRadius, uint32_t forbiddenTerrain);

    charGrid grid = {};
    bool kept = false; // grid holds the cast below; false for a cleared grid
    uint32_t casts = 0;
    int16_t x = 0;
    int16_t y = 0;
    fixedPoint radius = 0;
    uint32_t terrain = 0;
    // The terrain log's count when the mask was last found to be the cast's.
    uint64_t checkedTo = 0;
    // The marked cells (x * MAP_HEIGHT + y), in scan order, which is ascending, and beside each
    // its layers when cast. Only the marked cells are kept, so a keeper holds a few kilobytes
    // rather than a map of layers.
    struct castLayers {
        int32_t layer[NUMBER_TERRAIN_LAYERS];
    };
    std::vector<uint16_t> cells;
    std::vector<castLayers> layers;
};
