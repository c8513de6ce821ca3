// What machines, dungeon features and arrivals call in modules still to come: steps over the
// level. ArchitectSeams.cpp holds a placeholder for each; a placeholder goes
// away when the module that owns the routine lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// Distances and steps over the current level.
// 1 for open ground, -1 for hazards and walls, -2 for walls that also block diagonal steps.
void populateGenericCostMap(grid costMap);
