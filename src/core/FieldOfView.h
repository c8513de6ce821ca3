// The field of view: recursive shadow casting over eight octants in integer arithmetic. The one
// routine behind the player's sight, every light, scent, waypoints and creatures' sight.
#pragma once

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
// One column of one octant, and recursively the columns behind it.
void scanOctantFOV(charGrid grid, int16_t xLoc, int16_t yLoc, int16_t octant, fixedPoint maxRadius,
                   int16_t column, int32_t startSlope, int32_t endSlope, uint32_t forbiddenTerrain,
                   uint32_t forbiddenFlags, bool cautiousOnWalls);
// Maps a cell given in the frame of octant 1 (x = xLoc + i, y = yLoc + j) into the octant, in
// place; octant numbers outside 2 to 8 leave it unchanged.
void betweenOctant1andN(int16_t *x, int16_t *y, int16_t xLoc, int16_t yLoc, int16_t octant);
