// Placeholders for what the interface calls in modules still to come: the playback controls.
// Each gives a neutral answer and goes away when the module that owns it lands.
#include "IO.h"

// Playback controls: none exist yet, so no viewer input is used.
bool executePlaybackInput(inputEvent *) {
    return false;
}
