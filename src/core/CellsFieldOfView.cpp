// The field-of-view display: lit cells in view become visible, cells coming into sight are
// discovered, cells leaving it are remembered, and what changed is redrawn.
#include <cstdio>
#include <utility>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Time.h"

// A cell in view is seen when its light, negative channels counted as 0, sums to more than this.
static constexpr int32_t VISIBILITY_THRESHOLD = 50;

// The terrain that a newly sensed cell must lack to count toward an ally's experience.
static constexpr uint32_t EXPLORATION_BLOCKING_TERRAIN =
    TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
    TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;

static constexpr uint32_t SENSED_NOW_OR_BEFORE = CELL_IN_VIEW | CELL_VISIBLE | CELL_WAS_VISIBLE |
                                                 CELL_CLAIRVOYANT | CELL_WAS_CLAIRVOYANT |
                                                 CELL_TELEPATHIC | CELL_WAS_TELEPATHIC;

static bool cellIsLitEnough(int x, int y) {
    const int16_t *light = tmap[x][y].currentLight;
    const int32_t red = light[0] > 0 ? light[0] : 0;
    const int32_t green = light[1] > 0 ? light[1] : 0;
    const int32_t blue = light[2] > 0 ? light[2] : 0;
    return red + green + blue > VISIBILITY_THRESHOLD;
}

static bool lightChanged(int x, int y) {
    const lightCell &cell = tmap[x][y];
    return cell.currentLight[0] != cell.previousLight[0] ||
           cell.currentLight[1] != cell.previousLight[1] ||
           cell.currentLight[2] != cell.previousLight[2];
}

static bool colorsDanceAt(const tileTraits *traits, int x, int y) {
    for (int32_t tile : pmap[x][y].terrainLayers) {
        if (traits[tile].colorsDance) {
            return true;
        }
    }
    return false;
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

void updateFieldOfViewDisplay(bool updateDancingTerrain, bool refreshDisplay) {
    updateFieldOfViewDisplay(WHOLE_MAP, updateDancingTerrain, refreshDisplay, nullptr);
}

void updateFieldOfViewDisplay(const cellSquare &square, bool updateDancingTerrain,
                              bool refreshDisplay, fieldOfViewChanges *changes) {
    displayStreamScope displayStream;
    const tileTraits *traits = tileTraitsTable();
    // One cell of the display that some sense reaches now or did the turn before; true when it
    // is to be redrawn.
    const auto cellRedraws = [&](int x, int y, uint32_t &flags) {
        const int16_t cx = (int16_t)x;
        const int16_t cy = (int16_t)y;

        if ((flags & CELL_IN_VIEW) && cellIsLitEnough(x, y) &&
            !(flags & CELL_CLAIRVOYANT_DARKENED)) {
            flags |= CELL_VISIBLE;
        }
        if (changes != nullptr) {
            const bool clairvoyanceChanges =
                !(flags & CELL_CLAIRVOYANT) != !(flags & CELL_WAS_CLAIRVOYANT);
            const bool telepathyChanges =
                !(flags & CELL_TELEPATHIC) != !(flags & CELL_WAS_TELEPATHIC);
            if (clairvoyanceChanges || telepathyChanges) {
                changes->sensesChanging = true;
            }
            if (!(flags & CELL_VISIBLE) != !(flags & CELL_WAS_VISIBLE)) {
                changes->visibilityChanged.push_back({cx, cy});
            }
        }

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
            if (!(flags & CELL_DISCOVERED) &&
                !cellHasTerrainFlag(x, y, EXPLORATION_BLOCKING_TERRAIN)) {
                tavrin.xpxpGainedThisTurn++;
            }
            flags &= ~CELL_MEMORY_FIXED;
            return true;
        }
        if (!(flags & CELL_TELEPATHIC) && (flags & CELL_WAS_TELEPATHIC)) {
            storeMemories(cx, cy);
            return true;
        }
        const bool perceived = (flags & CELL_SEEN_MASK) != 0;
        const bool undiscoveredGranite =
            pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(flags & CELL_DISCOVERED);
        if (!perceived && !(tavrin.omniscientView && !undiscoveredGranite)) {
            return false;
        }
        if (lightChanged(x, y)) {
            return true;
        }
        if (updateDancingTerrain && perceived &&
            (!tavrin.automatedActionRunning || tavrin.playerTurnCount % 5 == 0) &&
            (colorsDanceAt(traits, x, y) || player.status[STATUS_HALLUCINATING])) {
            flags &= ~CELL_MEMORY_FIXED;
            return true;
        }
        return false;
    };
    // A cell out of view and out of every other sense, this turn and the last, changes in
    // nothing.
    const bool everyCell = tavrin.omniscientView;
    for (int x = square.minX; x < square.maxX; x++) {
        for (int y = square.maxY - 1; y >= square.minY; y--) {
            uint32_t &flags = pmap[x][y].cellFlags;
            if (!everyCell && !(flags & SENSED_NOW_OR_BEFORE)) {
                continue;
            }
            if (cellRedraws(x, y, flags) && refreshDisplay) {
                refreshDungeonCell((int16_t)x, (int16_t)y);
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
