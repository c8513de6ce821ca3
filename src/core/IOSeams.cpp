// Placeholders for what the interface and the items call in modules still to come: the sidebar,
// creature flashes and alerts, cell appearance, the flavour line, playback, terrain changes and
// ring bonuses. Each does nothing (or gives a neutral answer) and goes away when the module that
// owns it lands.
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

// Ring bonuses: none are counted yet.
void updateRingBonuses() {}
