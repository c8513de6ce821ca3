// Distance maps: walking distances over a grid of step costs, and over the current level.
#pragma once

#include "Varnok.h"

// Step costs: a positive value is the cost of entering the cell.
constexpr int16_t COST_FORBIDDEN = -1;   // the cell cannot be entered
constexpr int16_t COST_OBSTRUCTION = -2; // nor may a diagonal step cut past its corner
// The distance of a cell that no path reaches.
constexpr int16_t UNREACHED = 30000;

// Lowers every cell of distances to the least start distance plus path cost over the step
// costs. Cells on the map's edge are never entered.
void dijkstraScan(grid distances, grid costs, bool allowDiagonals);
