// The field of view: recursive shadow casting over eight octants in integer arithmetic. Every
// division truncates toward zero and slopes are 32-bit: what the player sees and what lights
// reach, and so every recording, depends on these exact cells.
#include "FieldOfView.h"

#include "Cells.h"
#include "Math.h"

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

// Off the map, compared unsigned so that negative coordinates count as off too.
static bool offMap(int16_t x, int16_t y) {
    return (uint16_t)x >= MAP_WIDTH || (uint16_t)y >= MAP_HEIGHT;
}

static bool blocksSight(int16_t x, int16_t y, uint32_t forbiddenTerrain, uint32_t forbiddenFlags) {
    return cellHasTerrainFlag(x, y, forbiddenTerrain) || (pmap[x][y].cellFlags & forbiddenFlags);
}

void scanOctantFOV(charGrid grid, int16_t xLoc, int16_t yLoc, int16_t octant, fixedPoint maxRadius,
                   int16_t column, int32_t startSlope, int32_t endSlope, uint32_t forbiddenTerrain,
                   uint32_t forbiddenFlags, bool cautiousOnWalls) {
    const int32_t i = column;
    if ((int64_t)i * FIXED_ONE >= maxRadius) {
        return;
    }

    const int32_t a = (startSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t b = (endSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t nearRow = a > b ? a : b;
    int32_t farRow = a < b ? a : b;

    const int64_t radiusSquared = maxRadius * maxRadius / ((int64_t)1 << 32);
    if ((int64_t)nearRow * nearRow + (int64_t)i * i >= radiusSquared) {
        return;
    }
    if ((int64_t)farRow * farRow + (int64_t)i * i >= radiusSquared) {
        const fixedPoint s =
            fp_sqrt(maxRadius * maxRadius / FIXED_ONE - (int64_t)i * i * FIXED_ONE);
        farRow = -(int32_t)(s / FIXED_ONE);
    }

    int16_t x = (int16_t)(xLoc + i);
    int16_t y = (int16_t)(yLoc + farRow);
    betweenOctant1andN(&x, &y, xLoc, yLoc, octant);
    bool lit = !offMap(x, y) && !blocksSight(x, y, forbiddenTerrain, forbiddenFlags);

    for (int32_t j = farRow; j <= nearRow; j++) {
        x = (int16_t)(xLoc + i);
        y = (int16_t)(yLoc + j);
        betweenOctant1andN(&x, &y, xLoc, yLoc, octant);
        if (offMap(x, y)) {
            continue;
        }
        if (!blocksSight(x, y, forbiddenTerrain, forbiddenFlags)) {
            grid[x][y] = 1;
            if (!lit) {
                lit = true;
                startSlope = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i + 1)) * 2;
            }
            continue;
        }
        if (!cautiousOnWalls) {
            grid[x][y] = 1;
        } else {
            // The cell one column nearer the origin and one row nearer the axis.
            int16_t frontX = (int16_t)(xLoc + i - 1);
            int16_t frontY = (int16_t)(yLoc + (j < 0 ? j + 1 : 0));
            betweenOctant1andN(&frontX, &frontY, xLoc, yLoc, octant);
            if (!offMap(frontX, frontY) && (pmap[frontX][frontY].cellFlags & CELL_IN_VIEW)) {
                grid[x][y] = 1;
            }
        }
        if (lit) {
            lit = false;
            const int32_t newEndSlope = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i - 1)) * 2;
            if (startSlope <= newEndSlope) {
                scanOctantFOV(grid, xLoc, yLoc, octant, maxRadius, (int16_t)(column + 1),
                              startSlope, newEndSlope, forbiddenTerrain, forbiddenFlags,
                              cautiousOnWalls);
            }
        }
    }
    if (lit && startSlope <= endSlope) {
        scanOctantFOV(grid, xLoc, yLoc, octant, maxRadius, (int16_t)(column + 1), startSlope,
                      endSlope, forbiddenTerrain, forbiddenFlags, cautiousOnWalls);
    }
}

void getFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls) {
    for (int16_t octant = 1; octant <= 8; octant++) {
        scanOctantFOV(grid, xLoc, yLoc, octant, maxRadius, 1, -LOS_SLOPE_GRANULARITY, 0,
                      forbiddenTerrain, forbiddenFlags, cautiousOnWalls);
    }
}
