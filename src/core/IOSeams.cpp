// Placeholders for what the interface and the items call in modules still to come: the sidebar,
// creature flashes and alerts, cell appearance, the flavour line, playback, terrain changes,
// random cells, picking up and ring bonuses. Each does nothing (or gives a neutral answer) and
// goes away when the module that owns it lands.
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"

// The sidebar: nothing is drawn in it yet.
void refreshSideBar(int16_t, int16_t, bool) {}

// Creature flashes: none are shown yet.
void displayMonsterFlashes(bool) {}

// Timed alerts: none are shown yet.
void flashTemporaryAlert(const char *, int16_t) {}

// Cell appearance: every map cell is blank until the appearance rules exist.
void getCellAppearance(int16_t, int16_t, displayGlyph *returnGlyph, color *returnForeColor,
                       color *returnBackColor) {
    *returnGlyph = ' ';
    *returnForeColor = black;
    *returnBackColor = black;
}

// Dungeon light: the neutral multiplier until lighting exists.
void colorMultiplierFromDungeonLight(int16_t, int16_t, color *editColor) {
    *editColor = color{.red = 100, .green = 100, .blue = 100};
}

// The flavour line: nothing describes the player's cell yet.
void updateFlavorText() {}

// Playback: there is no played file to read yet, so there is no event to hand out.
void recallEvent(inputEvent *event) {
    event->type = invalidEvent;
}

// Playback controls: none exist yet, so no viewer input is used.
bool executePlaybackInput(inputEvent *) {
    return false;
}

// Terrain promotion: no tile changes yet.
void promoteTile(int16_t, int16_t, int, bool) {}

// Dungeon features: nothing is placed yet; the feature counts as carried out.
bool spawnDungeonFeature(int16_t, int16_t, dungeonFeature *, bool, bool) {
    return true;
}

// Discovery: secrets stay hidden yet.
void discover(int16_t, int16_t) {}

// Random cells, with the draws that recordings depend on: pairs are drawn until a cell
// qualifies; the 500th pair is drawn and never tested.
bool randomMatchingLocation(int16_t *x, int16_t *y, int16_t dungeonTile, int16_t liquidTile,
                            int16_t anyLayerTile) {
    for (int pair = 1;; pair++) {
        *x = (int16_t)rand_range(0, MAP_WIDTH - 1);
        *y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
        if (pair == 500) {
            return false;
        }
        const mapCell &cell = pmap[*x][*y];
        if (cell.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS |
                              CELL_MACHINE_MASK)) {
            continue;
        }
        if (anyLayerTile >= 0) {
            if (cellHasTerrainType(*x, *y, anyLayerTile)) {
                return true;
            }
            continue;
        }
        if ((dungeonTile < 0 || cell.terrainLayers[LAYER_DUNGEON] == dungeonTile) &&
            (liquidTile < 0 || cell.terrainLayers[LAYER_LIQUID] == liquidTile) &&
            ((dungeonTile >= 0 && (tileCatalog[dungeonTile].terrainFlags & TERRAIN_BLOCKS_ITEMS)) ||
             !cellHasTerrainFlag(*x, *y, TERRAIN_BLOCKS_ITEMS))) {
            return true;
        }
    }
}

// Picking up: nothing is picked up yet.
void pickUpItemAt(int16_t, int16_t) {}

// Ring bonuses: none are counted yet.
void updateRingBonuses() {}
