// Queries over one map cell: its four terrain layers, its flags and where it lies.
#pragma once

#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "Light.h"
#include "Varnok.h"

inline bool coordinatesAreInMap(int x, int y) {
    return x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_HEIGHT;
}

// The king-move distance: the larger of the column and row differences.
inline int16_t distanceBetween(int x1, int y1, int x2, int y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    return (int16_t)(dx > dy ? dx : dy);
}

// The OR of the terrain flags of the cell's four layers.
inline uint32_t terrainFlagsAtLoc(int x, int y) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    return tileFlagCatalog[layers[LAYER_DUNGEON]].terrainFlags |
           tileFlagCatalog[layers[LAYER_LIQUID]].terrainFlags |
           tileFlagCatalog[layers[LAYER_GAS]].terrainFlags |
           tileFlagCatalog[layers[LAYER_SURFACE]].terrainFlags;
}

// The OR of the mechanism flags of the cell's four layers.
inline uint32_t mechanismFlagsAtLoc(int x, int y) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    return tileFlagCatalog[layers[LAYER_DUNGEON]].mechanismFlags |
           tileFlagCatalog[layers[LAYER_LIQUID]].mechanismFlags |
           tileFlagCatalog[layers[LAYER_GAS]].mechanismFlags |
           tileFlagCatalog[layers[LAYER_SURFACE]].mechanismFlags;
}

// True when any layer of the cell has any of the terrain flags.
inline bool cellHasTerrainFlag(int x, int y, uint32_t flags) {
    return (terrainFlagsAtLoc(x, y) & flags) != 0;
}

// True when any layer of the cell has any of the mechanism flags.
inline bool cellHasTMFlag(int x, int y, uint32_t flags) {
    return (mechanismFlagsAtLoc(x, y) & flags) != 0;
}

// True when one of the cell's layers holds the tile.
inline bool cellHasTerrainType(int x, int y, int32_t tile) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    return layers[LAYER_DUNGEON] == tile || layers[LAYER_LIQUID] == tile ||
           layers[LAYER_GAS] == tile || layers[LAYER_SURFACE] == tile;
}

// The first layer (0 to 3) whose tile has any of the terrain flags, else NO_LAYER.
int8_t layerWithFlag(int x, int y, uint32_t terrainFlag);
// The first layer (0 to 3) whose tile has any of the mechanism flags, else NO_LAYER.
int8_t layerWithTMFlag(int x, int y, uint32_t mechanismFlag);

// Fills each out-parameter that is given. With limitToPlayerKnowledge, a discovered or
// magic-mapped cell that the player does not perceive now gives its remembered flags; every
// other cell gives its current ones.
void getLocationFlags(int x, int y, uint32_t *terrainFlags, uint32_t *mechanismFlags,
                      uint32_t *cellFlags, bool limitToPlayerKnowledge);

// Whether the player's knowledge of the cell is its remembered flags: a discovered or
// magic-mapped cell that the player does not perceive now.
inline bool flagsAreRemembered(const mapCell &cell) {
    return (cell.cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED)) &&
           !(cell.cellFlags & CELL_SEEN_MASK);
}

// What the passes over the whole map read of each tile, packed side by side: the catalog rows
// lie far apart, and the environment, the light and the display read every layer of every cell
// every turn.
struct tileTraits {
    uint32_t terrainFlags = 0;
    uint32_t mechanismFlags = 0;
    int16_t promotionChance = 0;
    int16_t glowLightId = 0;
    bool colorsDance = false; // its fore or back colour dances
};
// The traits of every row of tileCatalog, made on first use.
const tileTraits *tileTraitsTable();
// The OR of the traits' terrain flags of the four layers of a cell.
inline uint32_t packedTerrainFlagsAtLoc(const tileTraits *traits, int x, int y) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    return traits[layers[LAYER_DUNGEON]].terrainFlags | traits[layers[LAYER_LIQUID]].terrainFlags |
           traits[layers[LAYER_GAS]].terrainFlags | traits[layers[LAYER_SURFACE]].terrainFlags;
}
inline uint32_t packedMechanismFlagsAtLoc(const tileTraits *traits, int x, int y) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    return traits[layers[LAYER_DUNGEON]].mechanismFlags |
           traits[layers[LAYER_LIQUID]].mechanismFlags | traits[layers[LAYER_GAS]].mechanismFlags |
           traits[layers[LAYER_SURFACE]].mechanismFlags;
}

// Sixteen bytes looked at as one: a cell's four layers, or a kept copy of them.
using cellBytes = uint64_t __attribute__((vector_size(16)));
inline cellBytes loadCellBytes(const void *from) {
    cellBytes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return bytes;
}
inline bool anyBitSet(cellBytes bytes) {
    return (bytes[0] | bytes[1]) != 0;
}

// Whether the cell's four layers are the kept ones: every bit 0 when they are.
inline cellBytes layersDiffer(const mapCell &cell, const int32_t *kept) {
    static_assert(sizeof cell.terrainLayers == sizeof(cellBytes));
    return loadCellBytes(cell.terrainLayers) ^ loadCellBytes(kept);
}

// The layer whose tile has the lowest layerPriority, ties to the lower layer, empty layers (and
// the gas layer with skipGas) left out; LAYER_DUNGEON when all are empty.
int8_t highestPriorityLayer(int x, int y, bool skipGas);
// The description and the flavour text of the tile on the cell's highest-priority layer.
const char *tileText(int x, int y);
const char *tileFlavor(int x, int y);
// The cell remembers its terrain, mechanism and cell flags and the tile it shows.
void storeMemories(int16_t x, int16_t y);
// Raises the cell's scent to scentTurnNumber - distance, except in cells that block movement.
void addScentToCell(int16_t x, int16_t y, int16_t distance);
// A scent value is the scent clock, unsigned 16-bit, less the distance; a cell keeps the larger.
inline void raiseScent(int16_t &scent, uint16_t clock, int distance) {
    const uint16_t value = (uint16_t)(clock - distance);
    if ((uint16_t)scent < value) {
        scent = (int16_t)value;
    }
}

// The field-of-view display (CellsFieldOfView.cpp).

// Turns the cells in view that are lit into visible cells, discovers what comes into sight,
// remembers what goes out of it and, with refreshDisplay, redraws what changed. Runs on the
// display stream.
void updateFieldOfViewDisplay(bool updateDancingTerrain, bool refreshDisplay);
// What a field-of-view display found: the cells whose visibility it changed, and whether a cell
// it looked at is clairvoyant or telepathic this turn and was not the turn before or the other
// way round (every display until the next turn redraws such a cell).
struct fieldOfViewChanges {
    std::vector<position> visibilityChanged;
    bool sensesChanging = false;
};
// The flags of a sense reaching a cell this turn or the turn before.
constexpr uint32_t CELL_SENSED_NOW_OR_BEFORE = CELL_IN_VIEW | CELL_VISIBLE | CELL_WAS_VISIBLE |
                                               CELL_CLAIRVOYANT | CELL_WAS_CLAIRVOYANT |
                                               CELL_TELEPATHIC | CELL_WAS_TELEPATHIC;
// A cell in view is seen when its light, negative channels counted as 0, sums to more than this.
constexpr int32_t VISIBILITY_THRESHOLD = 50;
// Whether a cell in view whose light is this is lit enough to be seen, clairvoyance not darkening
// it.
inline bool lightIsEnoughToSee(const int16_t light[3]) {
    const int32_t red = light[0] > 0 ? light[0] : 0;
    const int32_t green = light[1] > 0 ? light[1] : 0;
    const int32_t blue = light[2] > 0 ? light[2] : 0;
    return red + green + blue > VISIBILITY_THRESHOLD;
}
// lightIsEnoughToSee of the cell's current light, its channels taken as lanes of a vector: each
// channel is saturated to a byte, a negative one to 0, and the three bytes are summed. A channel
// of 255 or more is enough alone, so the sum of the bytes decides as the sum of the channels does.
inline bool cellLightIsEnoughToSee(const lightCell &light) {
    static_assert(VISIBILITY_THRESHOLD < 255, "a saturated channel alone is enough to be seen");
    int32_t redAndGreen;
    std::memcpy(&redAndGreen, light.currentLight, sizeof(redAndGreen));
    __m128i lanes = _mm_insert_epi16(_mm_cvtsi32_si128(redAndGreen), light.currentLight[2], 2);
    lanes = _mm_packus_epi16(lanes, lanes);
    lanes = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(lanes) > VISIBILITY_THRESHOLD;
}
// The cells that hold a layer whose colours dance (tileTraits colorsDance), bit y of word x for
// the cell (x, y): kept from the terrain, and brought up to date from the terrain log, which
// notes every write of a cell's layers.
const uint32_t *dancingTerrainRows();
// A set of map cells, a bit a cell in the order of pmap's cells (x * MAP_HEIGHT + y).
struct sensedCellSet {
    static constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    uint64_t bits[(CELLS + 63) / 64 + 1] = {}; // a word to spare, read by column()

    void add(int x, int y) {
        const int cell = x * MAP_HEIGHT + y;
        bits[cell / 64] |= (uint64_t)1 << (cell % 64);
    }
    bool holds(int x, int y) const {
        const int cell = x * MAP_HEIGHT + y;
        return (bits[cell / 64] >> (cell % 64)) & 1;
    }
    // The column's cells, bit y for cell y: read as the eight bytes from the byte that holds its
    // first cell, which hold the whole column.
    uint32_t column(int x) const {
        static_assert(MAP_HEIGHT <= 32 && MAP_HEIGHT + 7 <= 64, "a column fits a word");
        static_assert(std::endian::native == std::endian::little, "bit i lies in byte i / 8");
        const int first = x * MAP_HEIGHT;
        uint64_t cells;
        std::memcpy(&cells, reinterpret_cast<const unsigned char *>(bits) + first / 8,
                    sizeof(cells));
        return (uint32_t)(cells >> (first % 8)) & (((uint32_t)1 << MAP_HEIGHT) - 1);
    }
};
// The cells the last updateVision noted as sensed for its display (TimeVision.cpp): without
// clairvoyance, every cell holding a flag of CELL_SENSED_NOW_OR_BEFORE when the display ran, and
// maybe more. With clairvoyance the display walks the whole map, and the set lacks the cells
// clairvoyance touched.
const sensedCellSet &cellsSensedAtLastVision();
// updateFieldOfViewDisplay(updateDancingTerrain, refreshDisplay) where every cell holding a flag
// of CELL_SENSED_NOW_OR_BEFORE is in the set (more cells may be).
void updateFieldOfViewDisplay(const sensedCellSet &sensed, bool updateDancingTerrain,
                              bool refreshDisplay);
// updateFieldOfViewDisplay of the cells of the square only, in the same order, noting what it
// found in *changes (unless it is null).
void updateFieldOfViewDisplay(const cellSquare &square, bool updateDancingTerrain,
                              bool refreshDisplay, fieldOfViewChanges *changes);
// The visibility demotion and the field-of-view display, redrawing, of a frame of moving light
// that follows a frame whose display noted *changes, when nothing but the light changed since and
// only within the square reached: the state that demoteVisibility and the whole-map display
// give, provided that outside the square no cell is redrawn by the whole-map display either, or
// redrawing it again keeps it the same. *changes becomes what this frame changed.
void updateFieldOfViewDisplayOfFrame(const cellSquare &reached, fieldOfViewChanges *changes);

// What the frames of a light that moves over a saved light keep from one frame to the next
// (CellsFieldOfViewFrames.cpp), one bit per row of each map column.
struct movingLightFrames {
    uint32_t run = 0;         // the run of frames whose plots (or draws) are kept
    bool plotted = false;     // the frames plot what they redraw
    bool redrawsDraw = false; // every redraw draws (hallucinated): none is left out, as plotted
    // The cells whose light the last frame made other than the saved light, within the square
    // that frame lit.
    uint32_t litLast[MAP_WIDTH] = {};
    cellSquare lastLit;
    // With plotted or redrawsDraw: the perceived cells whose saved light is not their previous
    // light, which lie in the columns from savedLightMovedFromX to savedLightMovedToX - 1. What
    // is perceived changes only where the moving light falls, and each frame notes those cells
    // again after it displays them.
    uint32_t savedLightMoved[MAP_WIDTH] = {};
    int savedLightMovedFromX = 0;
    int savedLightMovedToX = 0;
    // Without either, each of the following is worked out for a column when the frames first
    // look at it in the run (columnNoted): the terrain, the saved light and what is in view stay
    // the same during the run, and only the cells the frames display change what is perceived.
    // The cells redrawn since the run began. Nothing but their light and visibility changes during
    // the run, and a cell whose visibility changes is redrawn.
    uint32_t redrawnInRun[MAP_WIDTH] = {};
    // What movingLightMayGoUnpainted looks at in a column: the cells whose terrain lets light
    // through, the cells that bar a light from going unpainted: those in shadow (the moving light
    // may bring some of them out of it during the run, which only bars more) and those in view
    // that clairvoyance does not darken and the saved light does not let be seen, and the cells
    // perceived when the column was noted (a cell whose visibility changes since is redrawn).
    bool columnNoted[MAP_WIDTH] = {};
    uint32_t openRows[MAP_WIDTH] = {};
    uint32_t barringRows[MAP_WIDTH] = {};
    uint32_t perceivedRows[MAP_WIDTH] = {};
};
// Starts a run of frames after a frame of the moving light, the light lit within the square lit
// over the saved light, that demoteVisibility and the whole-map display brought up to date. With
// redrawsDraw each redraw makes display draws (the player hallucinates), so that the frames redraw
// every cell the whole-map display redraws, whether they plot or not.
void startMovingLightFrames(movingLightFrames &frames, const lightBuffer saved,
                            const cellSquare &lit, bool plotted, bool redrawsDraw);
// The visibility demotion and the field-of-view display of the next frame of the run, the moving
// light lit within the square lit over the saved light and the light of the frame before taken
// away, when nothing but the moving light changed since the frame before, whose display noted
// *changes and found no cell's clairvoyance or telepathy changing: the state and, when plotted,
// the screen that demoteVisibility and the whole-map display give, with the same display draws
// provided the player hallucinates only in frames started with redrawsDraw, the all-seeing view is
// off and, when plotted, neither the stealth range is shown nor are colour effects off. *changes
// becomes what this frame changed.
void updateFieldOfViewDisplayOfMovingLight(movingLightFrames &frames, const lightBuffer saved,
                                           const cellSquare &lit, fieldOfViewChanges *changes);
// Whether a redraw of the cell just made, not plotted, made the display draws of the record its
// look keeps of a hallucinated sight in its light and nothing else besides what it keeps of the
// cell: the player hallucinates with colour effects on, and the cell is visible, not mapped alone,
// without gas, and holds nothing but terrain.
bool redrawMakesKeptDrawsAlone(int16_t x, int16_t y);
// Makes the display draws of a redraw, not plotted, of a cell whose last redraw made the kept draws
// alone, when nothing that redraw read has changed since but maybe the cell's light and the
// player's hallucination, and returns true, where these are as the record was made under: the
// record's draws made again, and what the redraw keeps of the cell is kept already. Else returns
// false and does nothing.
bool replayKeptCellDraws(int16_t x, int16_t y);
// Every cell that a light standing at origin, a cell of the map, with a radius of at most radius
// hundredths of a cell may light or bring out of shadow, as bits of reached[x] (bit y for row y),
// and maybe more: of the cells no farther from the origin than the radius, its own cell and, ring
// by ring outward (a ring holds the cells whose larger coordinate distance from the origin is the
// same), each cell beside a cell of the ring before that is the origin or is reached and lets
// light through. A shadow cast looks at the cells of a ring only between the open cells it saw in
// the ring before. Only the columns within the radius of the origin are written; nothing for an
// origin off the map.
void cellsALightMayReach(position origin, int16_t radius, uint32_t reached[MAP_WIDTH]);
// Whether a light of the next frame of a run of frames that are not plotted (fast-forwarding)
// and whose redraws do not draw, standing at origin with a radius of radius hundredths of a cell,
// adding no negative light and painted as paintLight paints a light that is not the miner's,
// passing creatures or not, may be left unpainted with the same display state as
// painting it gives, provided that a frame of the run takes this frame's light away before
// anything else reads the light. It may when every cell it may reach is out of shadow (painting
// would bring it out), is seen in the saved light if it is in view (more light keeps it seen, and
// only the display reads a cell's light when nothing is plotted), and has been redrawn in the run
// if it is perceived (a redrawn cell is redrawn again only when its visibility changes). The cells
// it may reach are those of cellsALightMayReach, or else those its cast marks and its own cell.
// A yes holds for a light of less radius at origin in this frame or a later one of the run too:
// the cells that bar a light only become fewer during the run, the bound of less radius lies
// within the other, and a cast of less radius from a cell marks only cells that the cast of more
// radius from it marks, over a map and creatures that stay the same during the run.
bool movingLightMayGoUnpainted(movingLightFrames &frames, const lightBuffer saved, position origin,
                               int16_t radius, bool passesCreatures);

// Descriptions of cells (CellsDescriptions.cpp). They say only what the player knows, and
// every random part of them is drawn from the display stream.

// The room a cell's description needs.
constexpr int LOCATION_DESCRIPTION_LENGTH = 1000;
// The sentence that tells what lies at (x, y), possibly empty.
void describeLocation(char buffer[LOCATION_DESCRIPTION_LENGTH], int16_t x, int16_t y);
// The description of (x, y) on the flavour line.
void printLocationDescription(int16_t x, int16_t y);
// The item's name with its article, with details except for weapons and armor, into buffer
// (ITEM_NAME_SIZE); a random item's name while the player hallucinates.
void describedItemName(const item *theItem, char *buffer);
// The name, with article and without details, of an item made of these fields, into buffer
// (ITEM_NAME_SIZE).
void describedItemBasedOnParameters(uint16_t category, int16_t kind, int16_t quantity,
                                    int16_t originDepth, char *buffer);
