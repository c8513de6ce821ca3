// Placeholders for what the interface and the items call in modules still to come: playback,
// dungeon features and ring bonuses. Each does nothing (or gives a neutral answer) and goes away
// when the module that owns it lands.
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"

// Playback: there is no played file to read yet, so there is no event to hand out.
void recallEvent(inputEvent *event) {
    event->type = invalidEvent;
}

// Playback controls: none exist yet, so no viewer input is used.
bool executePlaybackInput(inputEvent *) {
    return false;
}

// Dungeon features: nothing is placed yet; the feature counts as carried out.
bool spawnDungeonFeature(int16_t, int16_t, dungeonFeature *, bool, bool) {
    return true;
}

// Ring bonuses: none are counted yet.
void updateRingBonuses() {}
