// Puts the interface in a known state for a test: a fresh game state and player, a black screen
// already committed to the fake console, empty messages, a blank map and seeded random streams.
#pragma once

#include <cstdint>

#include "FakeConsole.h"

void resetInterface(uint64_t seed = 1);

// The colour of a screen cell's fore or back part as a colour without random parts.
color foreColorAt(int x, int y);
color backColorAt(int x, int y);

// Two screen cells show the same: glyph, colours and opacity (their padding left out).
bool sameScreenCell(const screenCell &a, const screenCell &b);
