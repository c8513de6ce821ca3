// Placeholders for what the interface calls in modules still to come: the flavour line and
// playback. Each does nothing (or gives a neutral answer) and goes away when the module that owns
// it lands.
#include "IO.h"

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
