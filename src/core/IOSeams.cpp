// Placeholders for what the interface and the items call in modules still to come: the flavour
// line, playback, terrain changes and ring bonuses. Each does nothing (or gives a neutral answer)
// and goes away when the module that owns it lands.
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"

// The flavour line: nothing describes the player's cell yet.
void updateFlavorText() {}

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
