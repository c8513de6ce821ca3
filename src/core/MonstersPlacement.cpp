// Terrain judgement and placement: which cells a creature refuses and where to put a creature
// or a dropped item near a cell.
#include "Architect.h"
#include "Cells.h"
#include "Math.h"
#include "Monsters.h"

// Calls visit(i, j) for each cell at king-move distance exactly k from (x, y), column by column
// and rows ascending, until visit returns true; true if one did.
template <typename visitor>
static bool visitRing(int x, int y, int k, visitor visit) {
    for (int i = x - k; i <= x + k; i++) {
        const bool wholeColumn = i == x - k || i == x + k;
        const int step = wholeColumn || k == 0 ? 1 : 2 * k;
        for (int j = y - k; j <= y + k; j += step) {
            if (visit(i, j)) {
                return true;
            }
        }
    }
    return false;
}

// The ring search shared by both placements: the first ring with n > 0 qualifying cells gives
// its m-th, m = n / 2 + 1 when deterministic, else rand_range(1, n).
template <typename test>
static bool qualifyingLocInRings(position *loc, int16_t x, int16_t y, bool deterministic,
                                 test qualifies) {
    for (int k = 0; k < MAP_WIDTH; k++) {
        int candidates = 0;
        visitRing(x, y, k, [&](int i, int j) {
            candidates += coordinatesAreInMap(i, j) && qualifies(i, j);
            return false;
        });
        if (candidates == 0) {
            continue;
        }
        int pick = deterministic ? candidates / 2 + 1 : rand_range(1, candidates);
        visitRing(x, y, k, [&](int i, int j) {
            if (coordinatesAreInMap(i, j) && qualifies(i, j) && --pick == 0) {
                loc->x = (int16_t)i;
                loc->y = (int16_t)j;
                return true;
            }
            return false;
        });
        return true;
    }
    *loc = NO_POSITION;
    return false;
}

bool getQualifyingLocNear(position *loc, int16_t x, int16_t y, bool hallwaysAllowed,
                          charGrid blockingMap, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCellFlags, bool forbidLiquid, bool deterministic) {
    return qualifyingLocInRings(loc, x, y, deterministic, [&](int i, int j) {
        return (!blockingMap || !blockingMap[i][j]) &&
               !cellHasTerrainFlag(i, j, forbiddenTerrain) &&
               !(pmap[i][j].cellFlags & forbiddenCellFlags) &&
               !(forbidLiquid && pmap[i][j].terrainLayers[LAYER_LIQUID] != TILE_NOTHING) &&
               (hallwaysAllowed || passableArcCount(i, j) < 2);
    });
}

bool getQualifyingGridLocNear(position *loc, int16_t x, int16_t y, charGrid grid,
                              bool deterministic) {
    return qualifyingLocInRings(loc, x, y, deterministic,
                                [&](int i, int j) { return grid[i][j] != 0; });
}
