// Parts of the lighting that its files share: a light as one painting draws it, the square it
// reaches, how it adds to a cell, and the masks kept from one lighting pass to the next.
// Included by Light*.cpp and their tests only.
#pragma once

#include "Varnok.h"

// Light adds up in 32 bits and is kept within 16: several explosions at once would otherwise
// wrap into darkness.
inline int16_t saturatedLight(int32_t value) {
    if (value > INT16_MAX) {
        return INT16_MAX;
    }
    if (value < INT16_MIN) {
        return INT16_MIN;
    }
    return (int16_t)value;
}

// Each of the count cells from lights and cells, one run of a column, passes its light on and goes
// into shadow: its current light becomes its previous light and its current light is 0. None when
// count is 0 or less.
void passLightOnColumn(lightCell *lights, mapCell *cells, int count);

// A light as one painting draws it.
struct drawnLight {
    fixedPoint radiusFixed = 0; // the radius in cells, 16.16
    int radiusCells = 0;        // rounded to whole cells
    int16_t components[3] = {}; // red, green and blue with their jitters
    bool dispelShadows = false; // the cells it reaches leave the shadow
    int minX = 0, maxX = 0;     // the half-open square it paints, clipped to the map
    int minY = 0, maxY = 0;
};

// Draws the radius, then the shared jitter and the red, green and blue jitters, in this order:
// recordings depend on it. The square runs radiusCells to the left and up, radiusCells - 1 to
// the right and down.
drawnLight drawLight(const lightSource *theLight, int16_t x, int16_t y, bool maintainShadows);

// Sets the light's whole-cell radius and its square from its radius and origin.
void setLightSquare(drawnLight &light, int16_t x, int16_t y);

// The largest squared distance between two cells of the map.
constexpr int MAX_SQUARED_DISTANCE =
    (MAP_WIDTH - 1) * (MAP_WIDTH - 1) + (MAP_HEIGHT - 1) * (MAP_HEIGHT - 1);
// fp_sqrt of every whole number of squared cells up to MAX_SQUARED_DISTANCE, in 16.16.
const int32_t *cellDistanceTable();

// The strength of a light at a cell of the given squared distance from its origin, in percent
// of its centre, as a 16-bit value.
int16_t lightMultiplier(int16_t fadePercent, fixedPoint radiusFixed, int squaredDistance);
// The same at the cell's distance, fp_sqrt of its squared distance.
inline int16_t multiplierAtDistance(int16_t fadePercent, fixedPoint radiusFixed,
                                    fixedPoint distance) {
    return (int16_t)(100 - (100 - fadePercent) * distance / radiusFixed);
}

// A light's component at a multiplier: their product over 100, truncated. A component and a
// multiplier that are not negative make the same quotient worked out unsigned, in fewer steps.
template <bool unsignedProduct = false>
inline int32_t lightProduct(int32_t component, int16_t multiplier) {
    if (unsignedProduct) {
        return (int32_t)((uint32_t)component * (uint32_t)multiplier / 100u);
    }
    return component * multiplier / 100;
}

// Adds the drawn light at the multiplier to the cell, saturated; true when the cell is in the
// player's view (visible, in view, clairvoyant or telepathic).
inline bool addLightToCell(const drawnLight &light, lightCell &cell, uint32_t &flags,
                           int16_t multiplier) {
    for (int k = 0; k < 3; k++) {
        const int32_t value = cell.currentLight[k] + lightProduct(light.components[k], multiplier);
        cell.currentLight[k] = saturatedLight(value);
    }
    if (light.dispelShadows) {
        flags &= ~CELL_DARK;
    }
    return (flags & (CELL_VISIBLE | CELL_IN_VIEW | CELL_CLAIRVOYANT | CELL_TELEPATHIC)) != 0;
}

// Paints a drawn light over its field of view, worked out afresh: paintLight after its draws.
bool paintDrawnLight(const drawnLight &light, const lightSource *theLight, int16_t x, int16_t y,
                     bool isMinersLight);

// Whether every cell that the next lighting pass would not visit, even after light written outside
// a pass, holds its steady light, current and previous, or the next start looks at every cell:
// false when light was written without a note.
bool lightLiesWhereNoted();

// Within a lighting pass, whether a light that adds at most the given amount to one channel of a
// cell leaves every cell within the 16 bits, counting every light painted since the pass started:
// then its additions need no saturation. Outside a pass the light held is not known: false.
bool lightFitsUnsaturated(int32_t largest);

// The most a painted light can add to one channel of a cell: its multiplier lies between its
// fade and 100, since the cells it reaches lie within its radius; its own cell takes the full
// colour.
int32_t largestAddition(const drawnLight &light, int16_t fadePercent);

// The light's own cell takes its full colour, without fade. The caller notes the cell.
void lightOwnCell(const drawnLight &light, int16_t x, int16_t y);

// Marks the field of view of a light in the mask, as paintLight finds it: the many small lights
// of a level (crystal, glyphs, embers) need no shadow casting. Creatures stop the light unless it
// passes them.
void lightFieldOfView(charGrid mask, int16_t x, int16_t y, fixedPoint radiusFixed,
                      bool passesCreatures, bool cautiousOnWalls);

// Marks what getFOVMaskOfStops marks without caution, for a radius above two cells and up to three
// whose square of two cells around the origin lies on the map; false, marking nothing, otherwise.
bool markThreeColumnsOfStops(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                             const uint8_t *stops, uint8_t stopBits);

// What stops light in a cell, as bits of a byte.
constexpr uint8_t STOPPED_BY_TERRAIN = 1;  // its terrain blocks vision
constexpr uint8_t STOPPED_BY_CREATURE = 2; // the player or a monster stands there
// Within a lighting pass, once its start has noted the map, what stops light in every cell
// (x * MAP_HEIGHT + y), as the map holds it: nothing changes the map during a pass. Null outside a
// pass.
const uint8_t *keptLightStops();
// Outside a pass, the same bytes while the terrain log has noted no write since the last pass
// started, of which only STOPPED_BY_TERRAIN holds then: creatures may have moved. Null otherwise.
const uint8_t *terrainLightStops();

// The kept masks (LightMasks.cpp). A light's field of view depends only on which of the cells it
// visits stop light: their terrain, and for a light that creatures stop, where creatures stand.
// A light's mask is kept from the second pass that paints it at the same place and radius. A pass
// starts by noting every cell whose terrain layers or creature marks changed since the last one
// and dropping the masks one of whose cells changed its power to stop light (a mask in the sum
// below is filled again instead); it ends by dropping the masks it did not paint. A cautious
// light's walls are kept with the cell in front of them, whose CELL_IN_VIEW is read when the light
// is painted. The glowing layers whose light draws nothing are kept added up, each with its mask.

// Every cell's light becomes its previous light and every cell starts dark and in shadow; the
// kept masks and the list of glowing cells are brought up to the map. Cells whose light is their
// summed steady glow, current and previous, are left holding it, and the others that the glow may
// light take it as their current light, until paintGlowingTerrain lays the glow, or the first
// other painting or reading of the light in the pass takes it away: only paintGlowingTerrain may
// follow before them without reading the light itself.
void startLightingPass();
// Paints every glowing layer of the map, cell by cell in scan order and layer by layer, with the
// draws and the light of paintLight(light, x, y, false, false).
void paintGlowingTerrain();
// paintLight from the kept mask of the light, made first if there is none: the same draws and
// the same light added. Whether the light reached the player's view is not worked out: the
// painting of a pass does not ask. Between startLightingPass and endLightingPass, and plain
// paintLight elsewhere.
void paintLightFromKeptMask(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                            bool maintainShadows);
// Drops the masks that this pass did not paint.
void endLightingPass();
// The number of masks kept.
int keptLightMaskCount();
// Whether the kept masks are indexed by the regions of the map their reach meets, those outside
// the summed steady glow listed, each one's bounds and columns kept and its walls set, as the
// masks themselves and what stops light at the last start say, and the changes the last start
// found are noted alike by cell and by row.
bool keptLightMasksIndexed();
