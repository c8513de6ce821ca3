// The field of view: recursive shadow casting over eight octants in integer arithmetic. The one
// routine behind the player's sight, every light, scent, waypoints and creatures' sight.
#pragma once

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
void getFOVMaskOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                       const uint8_t *stops, uint8_t stopBits, bool cautiousOnWalls);
// getFOVMaskOfStops with the cells whose flags have any of forbiddenFlags stopping sight too: the
// same cells as getFOVMask whose forbidden terrain stops sight in exactly the cells whose byte has
// one of stopBits.
void getFOVMaskOfTerrainStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                              const uint8_t *stops, uint8_t stopBits, uint32_t forbiddenFlags,
                              bool cautiousOnWalls);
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
