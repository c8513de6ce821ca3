// Items: generation, the level's items, the pack, names and identification.
#pragma once

#include "Varnok.h"

// Generates and places the items of a level's first visit; (upX, upY), beside the up stairs, is
// where the heat map starts.
void populateItems(int16_t upX, int16_t upY);
