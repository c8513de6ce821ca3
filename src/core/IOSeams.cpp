// Placeholders for what the interface and the items call in modules still to come: playback and
// ring bonuses. Each does nothing (or gives a neutral answer) and goes away when the module that
// owns it lands.
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"

// Playback controls: none exist yet, so no viewer input is used.
bool executePlaybackInput(inputEvent *) {
    return false;
}

// Ring bonuses: none are counted yet.
void updateRingBonuses() {}
