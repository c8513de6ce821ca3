// Diagnostic map views and spare drawing helpers of the interface. All draw on the display
// stream; only displayMachines has a caller in play (the wizard's '~'). Kept apart from IO.h:
// the benchmarks include that, and benchmark() would clash with their library's namespace.
#pragma once

#include "Varnok.h"

// Every cell of a machine tinted in that machine's random colour and marked with its number;
// waits for the player, then redraws the map.
void displayMachines();
// The choke map's narrow cells tinted, entrance sites apart; waits, then redraws the map.
void displayChokeMap();
// Cells on loops and chokepoints tinted; waits for the player.
void displayLoops();
// Cells near a waypoint highlighted; waits for the player.
void displayWaypoints();
// A distance grid drawn as a heat map from red (lowest) through green to blue (highest); the
// caller redraws the map.
void displayGrid(grid map);
// Every cell but undiscovered granite drawn as if seen in full light.
void dumpLevelToScreen();
// The screen cells of the marked map cells brightened by the colour (none: yellow) at strength
// percent (0: 75).
void hiliteCharGrid(const charGrid marked, const color *hiliteColor, int16_t strength);
// The whole map area filled with spaces in one colour.
void colorOverDungeon(const color *fillColor);
// Fills the screen with random characters in a dancing colour 500 times and prints how long it
// took.
void benchmark();
// The appearance percent of the way from one cell appearance to another.
void blendAppearances(const color *fromFore, const color *fromBack, displayGlyph fromGlyph,
                      const color *toFore, const color *toBack, displayGlyph toGlyph,
                      color *outFore, color *outBack, displayGlyph *outGlyph, int16_t percent);
// Turns the first steps positions of a path end to end.
void reversePath(position path[], int16_t steps);
void considerCautiousMode();
