// Placeholders for what the game flow calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the game flow sound. A placeholder goes away when the module that owns it lands.
#include "TavrinMainSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TavrinMain.h"

// ---------------------------------------------------------------------------------------------
// Playback controls

// There are no playback controls yet: a paused playback plays on at once.
void pausePlayback() {
    tavrin.playbackIsPaused = false;
}

// Annotations come with the playback controls: none is shown or loaded.
void displayAnnotation() {}

void loadNextAnnotation() {
    tavrin.annotationTurn = -1;
}

// The paused viewer of an out-of-sync replay comes with the playback controls; until then the
// replay ends here, once the viewer has been told why.
void declareOutOfSync() {
    tavrin.inPlayback = false;
    message("Playback is out of sync.", MSG_ACKNOWLEDGE);
    tavrin.inPlayback = true;
    tavrin.gameEnded = true;
}

// ---------------------------------------------------------------------------------------------
// The interface

// ---------------------------------------------------------------------------------------------
// Creature turns

// Creatures do not think yet.
void updateMonsterState(creature *) {}
