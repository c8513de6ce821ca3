// Creatures: lists, where they stand, how they judge terrain and where they are placed.
#pragma once

#include "Varnok.h"

// Terrain judgement and placement (MonstersPlacement.cpp).

// The nearest qualifying cell around (x, y), ring by ring of king-move distance: on the map,
// free in blockingMap (when one is given), without forbiddenTerrain, forbiddenCellFlags and,
// with forbidLiquid, a liquid layer, and no corridor unless hallways are allowed. Of the first
// ring that has any, the middle one (deterministic) or a random one. False and (-1, -1) if none.
bool getQualifyingLocNear(position *loc, int16_t x, int16_t y, bool hallwaysAllowed,
                          charGrid blockingMap, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCellFlags, bool forbidLiquid, bool deterministic);
// The same with a non-zero entry of the byte grid as the only test.
bool getQualifyingGridLocNear(position *loc, int16_t x, int16_t y, charGrid grid,
                              bool deterministic);
