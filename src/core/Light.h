// Lighting: the light that terrain, creatures and the miner's light paint over the level each
// turn, the player's light radius, and flares, the short-lived lights animated after a turn.
#pragma once

#include "Varnok.h"

// A short-lived light made during a turn and animated at its end.
struct flare {
    const lightSource *light = nullptr; // the lightCatalog row it shows
    int16_t changePerFrame = 0;         // thousandths of full strength per frame; grows 12/10
    int16_t limit = 0;                  // the strength, in thousandths, at which it ends
    int16_t x = 0;                      // its cell
    int16_t y = 0;
    int32_t coeff = 0;       // current strength, 100000 full
    uint32_t turnNumber = 0; // totalTurnCount when it was made
};

// Every cell's current light, [x][y][red, green, blue].
using lightBuffer = int16_t[MAP_WIDTH][MAP_HEIGHT][3];

// A rectangle of map cells, half-open: minX <= x < maxX, minY <= y < maxY; empty when it holds
// no cell.
struct cellSquare {
    int minX = 0, maxX = 0;
    int minY = 0, maxY = 0;

    bool empty() const { return minX >= maxX || minY >= maxY; }
    bool holds(position cell) const {
        return cell.x >= minX && cell.x < maxX && cell.y >= minY && cell.y < maxY;
    }
    // The smallest square that holds both.
    cellSquare joined(const cellSquare &other) const;
};
// Every cell of the map.
constexpr cellSquare WHOLE_MAP = {0, MAP_WIDTH, 0, MAP_HEIGHT};

// Lighting (Light.cpp). Painting draws from the current random stream: after a turn that is the
// gameplay stream, so the lights of a turn are part of what a recording replays.

// A light's colour with its random parts drawn, in the order every light draws them: the shared
// part, then red, green and blue; each channel saturated to 16 bits, with no random parts left.
color drawnTint(const color *tint);

// Rebuilds the light of every cell from scratch and sets the player's glyph colour.
void updateLighting();
// Adds a light's colour over its field of view from (x, y); true when it reached a cell in the
// player's view. Draws the radius, then the shared and the three channel jitters.
bool paintLight(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                bool maintainShadows);
// paintLight, widening *painted to hold every cell whose light or shadow it changed.
bool paintLight(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                bool maintainShadows, cellSquare *painted);
// The cells getFOVMask marks for a radius of at most two cells, found without shadow casting.
void getNeighbourFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                         uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls);
// Recomputes the miner's light radius and fade from the depth's base radius, light rings,
// darkness and submersion.
void updateMinersLightRadius();
// Per cell of displayDetail: 2 dark, 0 in shadow, 1 lit.
void updateDisplayDetail();
bool playerInDarkness();
// The writes of the light below note the cells they write for the next lighting pass, as every
// write of the light must: the start of a pass passes on only the light of cells noted.
// Every cell's previous light becomes its current light.
void recordOldLights();
// recordOldLights of the cells of the square only.
void recordOldLights(const cellSquare &square);
void backUpLighting(lightBuffer lights);
// Notes that the light of the cells of the half-open square, which lies within the map, was
// written, or that they left the shadow: every write of the light notes the cells it may change.
// Within a lighting pass the cells are noted for the display detail and the start of the next
// pass; outside a pass the square is kept, and the next start visits it too when light lies
// outside the cells it visits.
void noteLitSquare(int minX, int maxX, int minY, int maxY);
void restoreLighting(lightBuffer lights);
// restoreLighting of the cells of the square only.
void restoreLighting(lightBuffer lights, const cellSquare &square);
// A debugging dump of the red light to standard output.
void logLights();

// Flares (LightFlares.cpp).

// Whether a frame of moving light (a bolt's trail, flares) that follows a frame changing nothing
// but that light brings up to date only the cells where the light of either frame fell (true,
// the game's way) or the whole map. Both leave the same state.
extern bool lightFramesUpdateWhereLit;

// Adds a flare of the lightCatalog row to the game state's flares.
void createFlare(int16_t x, int16_t y, int16_t lightIndex);
// A new flare that is not added to the game state.
flare *newFlare(const lightSource *light, int16_t x, int16_t y, int16_t changePerFrame,
                int16_t limit);
bool flareIsActive(const flare *theFlare);
// One frame's change of strength; true while the flare is still active.
bool updateFlare(flare *theFlare);
// Paints the flare at its present strength; true when it touched the player's view.
bool drawFlareFrame(flare *theFlare);
// drawFlareFrame, widening *painted to hold every cell whose light it changed.
bool drawFlareFrame(flare *theFlare, cellSquare *painted);
// Plays the flares over the real lighting until all have ended, freeing them, and restores the
// real lighting.
void animateFlares(flare **flares, int16_t count);
// Frees every flare of the game state.
void deleteAllFlares();
