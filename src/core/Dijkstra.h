// Distance maps: walking distances over a grid of step costs, and over the current level.
#pragma once

#include "Varnok.h"

// Step costs: a positive value is the cost of entering the cell.
constexpr int16_t COST_FORBIDDEN = -1;   // the cell cannot be entered
constexpr int16_t COST_OBSTRUCTION = -2; // nor may a diagonal step cut past its corner
// The distance of a cell that no path reaches.
constexpr int16_t UNREACHED = 30000;

// Whether the grid's columns lie one after another in memory, as allocGrid lays them out, so
// that the whole grid can be read as one run of MAP_WIDTH * MAP_HEIGHT values.
inline bool gridIsOneRun(grid map) {
    const int16_t *columnStart = map[0];
    for (int x = 1; x < MAP_WIDTH; x++) {
        columnStart += MAP_HEIGHT;
        if (map[x] != columnStart) {
            return false;
        }
    }
    return true;
}

// Lowers every cell of distances to the least start distance plus path cost over the step
// costs. Cells on the map's edge are never entered.
void dijkstraScan(grid distances, grid costs, bool allowDiagonals);
// dijkstraScan as far as the stop cell: every cell to which dijkstraScan gives a lower distance
// than the stop cell's, and the stop cell, get the distance it gives; every other cell gets a
// distance no lower than that and no lower than the stop cell's. A walk down the map from the
// stop cell, which only takes steps to lower cells, so sees the same steps as on the full map.
// A stop cell off the map, or one the scan never settles, makes it the full scan.
void dijkstraScanUntil(grid distances, grid costs, bool allowDiagonals, position stop);
// The distance maps from each of count cells over one grid of step costs: maps[i] becomes what
// dijkstraScan gives for a map of UNREACHED with 0 at cells[i]. The costs are read once.
void dijkstraScanFromEach(grid *maps, const position *cells, int count, grid costs,
                          bool allowDiagonals);
// Brings a distance map up to date after step costs changed at some cells, where that is cheaper
// than a new scan. The map must be what dijkstraScan gave from UNREACHED with 0 at start over the
// costs before the change: costs as they are now, except that changed[i] held before[i]. It
// becomes what that scan gives over the costs now. Where this cannot be done without a new scan
// (a step other than 1, a cell reached before that can no longer be entered, a start that can now
// be entered or no longer, an obstruction come or gone) it returns false and leaves the map as it
// was.
bool dijkstraUpdateAfterCostChanges(grid distances, position start, grid costs,
                                    const position *changed, const int16_t *before, int count,
                                    bool allowDiagonals);
// The walking distance from every cell to (x, y) over the current level. Cells that block
// movement, and those with any of blockingTerrainFlags, cannot be entered, except secret doors
// that open onto passable terrain when allowed; with a mover, also the cells it avoids, and
// for the player the cells it has neither seen nor mapped. A target on the map's edge leaves
// every cell unreached.
void calculateDistances(grid distances, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                        const creature *mover, bool allowSecretDoors, bool allowDiagonals);
// calculateDistances for a caller that reads only the cells nearest the target: with D the
// distance of the wanted-th nearest cell reached (the target itself the first), every cell at most
// D away holds its distance and every other cell UNREACHED. If fewer than wanted cells are
// reached, the map is the one calculateDistances gives.
void calculateNearestDistances(grid distances, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                               const creature *mover, bool allowSecretDoors, bool allowDiagonals,
                               int wanted);
// The walking distance between two cells, secret doors usable and diagonals allowed; UNREACHED
// if no path joins them.
int16_t pathingDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        uint32_t blockingTerrainFlags);
