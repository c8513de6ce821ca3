// The field-of-view display: lit cells in view become visible, cells coming into sight are
// discovered, cells leaving it are remembered, and what changed is redrawn.
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "TerrainLog.h"
#include "Time.h"

// The terrain that a newly sensed cell must lack to count toward an ally's experience.
static constexpr uint32_t EXPLORATION_BLOCKING_TERRAIN =
    TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
    TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;

static bool lightChanged(const lightCell &cell) {
    return memcmp(cell.currentLight, cell.previousLight, sizeof(cell.currentLight)) != 0;
}

// Whether a layer of the cell has a dancing colour: the four layers in one test.
static bool colorsDanceAt(const tileTraits *traits, const mapCell &cell) {
    static_assert(NUMBER_TERRAIN_LAYERS == 4, "a cell has four layers");
    const int32_t *layers = cell.terrainLayers;
    return (traits[layers[0]].colorsDance | traits[layers[1]].colorsDance |
            traits[layers[2]].colorsDance | traits[layers[3]].colorsDance) != 0;
}

namespace {

// Which cells hold a layer whose colours dance, kept from the terrain: bit y of row word x for the
// cell (x, y), true to colorsDanceAt up to the terrain log's count loggedTo. The map the game
// starts with holds TILE_NOTHING, which does not dance, in every layer, and every word starts 0.
struct dancingTerrain {
    uint32_t rows[MAP_WIDTH] = {};
    uint64_t loggedTo = 0;
};
dancingTerrain keptDancing;

} // namespace

const uint32_t *dancingTerrainRows() {
    if (terrainWrittenSince(keptDancing.loggedTo)) {
        const tileTraits *traits = tileTraitsTable();
        forEachCellWrittenSince(keptDancing.loggedTo, [traits](int16_t x, int16_t y) {
            const uint32_t row = (uint32_t)1 << y;
            if (colorsDanceAt(traits, pmap[x][y])) {
                keptDancing.rows[x] |= row;
            } else {
                keptDancing.rows[x] &= ~row;
            }
        });
        keptDancing.loggedTo = terrainLogCount();
    }
    return keptDancing.rows;
}

// Past a cell of the column that no sense reaches now or did the turn before, the next cells
// down to lowest are passed over four at a time while none of the four is sensed: the cell to
// look at next is one below the returned one. Nothing is visited meanwhile, so the flags read
// are the flags of the visit.
static int lastOfUnsensedRun(const mapCell *column, int y, int lowest) {
    while (y - 4 >= lowest && !((column[y - 1].cellFlags | column[y - 2].cellFlags |
                                 column[y - 3].cellFlags | column[y - 4].cellFlags) &
                                CELL_SENSED_NOW_OR_BEFORE)) {
        y -= 4;
    }
    return y;
}

// What the player notices first when travel or exploration brings a cell into sight: a key
// lying there, and terrain that stops exploring.
static void announceSighting(int x, int y) {
    char text[400];
    if (pmap[x][y].cellFlags & CELL_HAS_ITEM) {
        const item *theItem = itemAtLoc((int16_t)x, (int16_t)y);
        if (theItem != nullptr && theItem->category == KEY) {
            char name[300];
            itemName(theItem, name, false, true, nullptr);
            snprintf(text, sizeof(text), "you see %s.", name);
            messageWithColor(text, &itemMessageColor, 0);
        }
    }
    if (!(pmap[x][y].cellFlags & CELL_MAGIC_MAPPED)) {
        const int8_t layer = layerWithTMFlag(x, y, MECH_STOPS_EXPLORATION);
        if (layer != NO_LAYER) {
            snprintf(text, sizeof(text), "you see %s.",
                     tileCatalog[pmap[x][y].terrainLayers[layer]].description);
            messageWithColor(text, &backgroundMessageColor, 0);
        }
    }
}

// A cell whose sight, clairvoyance or telepathy differs from the turn before: what comes into
// a sense is discovered, what leaves every sense is remembered. Always redrawn.
static bool senseChangeRedraws(int x, int y, uint32_t &flags) {
    const int16_t cx = (int16_t)x;
    const int16_t cy = (int16_t)y;
    if ((flags & CELL_VISIBLE) && !(flags & CELL_WAS_VISIBLE)) {
        if (tavrin.automatedActionRunning && !(flags & CELL_DISCOVERED)) {
            announceSighting(x, y);
        }
        discoverCell(cx, cy);
        return true;
    }
    if (!(flags & CELL_VISIBLE) && (flags & CELL_WAS_VISIBLE)) {
        storeMemories(cx, cy);
        return true;
    }
    if ((flags & CELL_CLAIRVOYANT) && !(flags & CELL_WAS_CLAIRVOYANT)) {
        flags &= ~CELL_MEMORY_FIXED;
        return true;
    }
    if (!(flags & CELL_CLAIRVOYANT) && (flags & CELL_WAS_CLAIRVOYANT)) {
        storeMemories(cx, cy);
        return true;
    }
    if ((flags & CELL_TELEPATHIC) && !(flags & CELL_WAS_TELEPATHIC)) {
        if (!(flags & CELL_DISCOVERED) && !cellHasTerrainFlag(x, y, EXPLORATION_BLOCKING_TERRAIN)) {
            tavrin.xpxpGainedThisTurn++;
        }
        flags &= ~CELL_MEMORY_FIXED;
        return true;
    }
    if (!(flags & CELL_TELEPATHIC) && (flags & CELL_WAS_TELEPATHIC)) {
        storeMemories(cx, cy);
        return true;
    }
    return true; // not reached: one of the senses differs
}

namespace {

// The display of one cell that some sense reaches now or did the turn before.
struct cellDisplay {
    bool refreshDisplay;
    fieldOfViewChanges *changes;
    // Whether dancing colours redraw a cell this display, and the player hallucinates: neither
    // changes while the cells are displayed.
    bool dancesRedraw;
    bool hallucinating;
    // Where dancing colours redraw: the cells whose terrain dances, which the display does not
    // change.
    const uint32_t *dancingRows;

    cellDisplay(bool dancingTerrain, bool refresh, fieldOfViewChanges *found)
        : refreshDisplay(refresh), changes(found),
          dancesRedraw(dancingTerrain &&
                       (!tavrin.automatedActionRunning || tavrin.playerTurnCount % 5 == 0)),
          hallucinating(player.status[STATUS_HALLUCINATING] != 0),
          dancingRows(dancesRedraw ? dancingTerrainRows() : nullptr) {}

    // True when a perceived cell whose senses did not change is to be redrawn: its light changed,
    // or its colours dance.
    [[gnu::always_inline]] bool perceivedRedraws(int x, int y, mapCell &cell,
                                                 const lightCell &light) const {
        if (lightChanged(light)) {
            return true;
        }
        if (dancesRedraw && (hallucinating || (dancingRows[x] >> y & 1))) {
            cell.cellFlags &= ~CELL_MEMORY_FIXED;
            return true;
        }
        return false;
    }

    // Most cells: in view and seen the turn before, reached by no other sense now or then, and
    // not yet seen this turn. When lit enough to be seen, their senses do not change.
    [[gnu::always_inline]] static bool steadilySeen(uint32_t flags, const lightCell &light) {
        constexpr uint32_t STEADY = CELL_IN_VIEW | CELL_VISIBLE | CELL_WAS_VISIBLE |
                                    CELL_CLAIRVOYANT | CELL_WAS_CLAIRVOYANT | CELL_TELEPATHIC |
                                    CELL_WAS_TELEPATHIC | CELL_CLAIRVOYANT_DARKENED;
        return (flags & STEADY) == (CELL_IN_VIEW | CELL_WAS_VISIBLE) &&
               cellLightIsEnoughToSee(light);
    }

    // True when the cell is to be redrawn.
    [[gnu::always_inline]] bool redraws(int x, int y, mapCell &cell, const lightCell &light) const {
        uint32_t &flags = cell.cellFlags;
        if (steadilySeen(flags, light)) {
            flags |= CELL_VISIBLE;
            return perceivedRedraws(x, y, cell, light);
        }
        if ((flags & CELL_IN_VIEW) && cellLightIsEnoughToSee(light) &&
            !(flags & CELL_CLAIRVOYANT_DARKENED)) {
            flags |= CELL_VISIBLE;
        }
        // The senses of this turn and of the turn before, the last turn's flag shifted onto this
        // turn's: where they match, none of the cases of senseChangeRedraws applies.
        static_assert(CELL_WAS_VISIBLE == CELL_VISIBLE << 6 &&
                          CELL_WAS_CLAIRVOYANT == CELL_CLAIRVOYANT << 1 &&
                          CELL_WAS_TELEPATHIC == CELL_TELEPATHIC << 1,
                      "a sense of the turn before lies at a fixed distance from this turn's");
        const uint32_t sensedNow = flags & (CELL_VISIBLE | CELL_CLAIRVOYANT | CELL_TELEPATHIC);
        const uint32_t sensedBefore = (flags & CELL_WAS_VISIBLE) >> 6 |
                                      (flags & (CELL_WAS_CLAIRVOYANT | CELL_WAS_TELEPATHIC)) >> 1;
        const uint32_t sensesChanged = sensedNow ^ sensedBefore;
        if (changes != nullptr && sensesChanged != 0) {
            if (sensesChanged & (CELL_CLAIRVOYANT | CELL_TELEPATHIC)) {
                changes->sensesChanging = true;
            }
            if (sensesChanged & CELL_VISIBLE) {
                changes->visibilityChanged.push_back({(int16_t)x, (int16_t)y});
            }
        }
        if (sensesChanged != 0) {
            return senseChangeRedraws(x, y, flags);
        }
        if (!(flags & CELL_SEEN_MASK)) {
            const bool undiscoveredGranite =
                cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(flags & CELL_DISCOVERED);
            if (!tavrin.omniscientView || undiscoveredGranite) {
                return false;
            }
            return lightChanged(light);
        }
        return perceivedRedraws(x, y, cell, light);
    }

    [[gnu::always_inline]] void show(int x, int y, mapCell &cell, const lightCell &light) const {
        if (redraws(x, y, cell, light) && refreshDisplay) {
            refreshDungeonCell((int16_t)x, (int16_t)y);
        }
    }

    // The cells of column x whose colours dance this display, bit y for row y: perceivedRedraws
    // redraws a perceived cell of them whose light did not change.
    uint32_t dancingRowsOf(int x) const {
        return !dancesRedraw ? 0 : hallucinating ? ~(uint32_t)0 : dancingRows[x];
    }

    // show, given the dancingRowsOf the cell's column: a steadily seen cell is shown without
    // asking again whether its colours dance.
    [[gnu::always_inline]] void showInColumn(int x, int y, mapCell &cell, const lightCell &light,
                                             uint32_t dancing) const {
        uint32_t &flags = cell.cellFlags;
        if (!steadilySeen(flags, light)) {
            show(x, y, cell, light);
            return;
        }
        flags |= CELL_VISIBLE;
        if (!lightChanged(light)) {
            if (!(dancing >> y & 1)) {
                return;
            }
            flags &= ~CELL_MEMORY_FIXED;
        }
        if (refreshDisplay) {
            refreshDungeonCell((int16_t)x, (int16_t)y);
        }
    }
};

} // namespace

void updateFieldOfViewDisplay(bool updateDancingTerrain, bool refreshDisplay) {
    updateFieldOfViewDisplay(WHOLE_MAP, updateDancingTerrain, refreshDisplay, nullptr);
}

void updateFieldOfViewDisplay(const cellSquare &square, bool updateDancingTerrain,
                              bool refreshDisplay, fieldOfViewChanges *changes) {
    displayStreamScope displayStream;
    const cellDisplay display(updateDancingTerrain, refreshDisplay, changes);
    // A cell out of view and out of every other sense, this turn and the last, changes in
    // nothing.
    const bool everyCell = tavrin.omniscientView;
    const int lowest = square.minY;
    for (int x = square.minX; x < square.maxX; x++) {
        mapCell *column = pmap[x];
        const lightCell *columnLight = tmap[x];
        for (int y = square.maxY - 1; y >= lowest; y--) {
            if (!everyCell && !(column[y].cellFlags & CELL_SENSED_NOW_OR_BEFORE)) {
                y = lastOfUnsensedRun(column, y, lowest);
                continue;
            }
            display.show(x, y, column[y], columnLight[y]);
        }
    }
}

void updateFieldOfViewDisplay(const sensedCellSet &sensed, bool updateDancingTerrain,
                              bool refreshDisplay) {
    if (tavrin.omniscientView) {
        updateFieldOfViewDisplay(updateDancingTerrain, refreshDisplay);
        return;
    }
    displayStreamScope displayStream;
    const cellDisplay display(updateDancingTerrain, refreshDisplay, nullptr);
    // A cell outside the set is sensed neither now nor the turn before, so it is passed over as
    // the scan of the whole map passes it; a cell in the set that no sense reaches changes in
    // nothing, as the all-seeing view is off. Each column from the bottom up, as the scan goes.
    // The set's cells of a column lie mostly in runs: the column is walked from its highest cell
    // in the set down to its lowest, passing over the cells between them that are not in it.
    for (int x = 0; x < MAP_WIDTH; x++) {
        const uint32_t cells = sensed.column(x);
        if (cells == 0) {
            continue;
        }
        mapCell *column = pmap[x];
        const lightCell *columnLight = tmap[x];
        const int lowest = std::countr_zero(cells);
        const uint32_t dancing = display.dancingRowsOf(x);
        for (int y = 31 ^ std::countl_zero(cells); y >= lowest; y--) {
            if (cells >> y & 1) {
                display.showInColumn(x, y, column[y], columnLight[y], dancing);
            }
        }
    }
}

void updateFieldOfViewDisplayOfFrame(const cellSquare &reached, fieldOfViewChanges *changes) {
    demoteVisibility(reached);
    for (const position cell : changes->visibilityChanged) {
        if (!reached.holds(cell)) {
            keepVisibility(cell);
        }
    }
    fieldOfViewChanges found;
    updateFieldOfViewDisplay(reached, false, true, &found);
    changes->visibilityChanged = std::move(found.visibilityChanged);
    changes->sensesChanging = changes->sensesChanging || found.sensesChanging;
}
