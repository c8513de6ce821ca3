// Placeholders for what the game flow calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the game flow sound. A placeholder goes away when the module that owns it lands.
#include "TavrinMainSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TavrinMain.h"

// ---------------------------------------------------------------------------------------------
// Title menu, file dialogs, saving and loading, playback controls

// There is no title menu yet: with nothing requested, the program ends.
void titleMenu() {
    tavrin.requestedGame = NEXT_GAME_QUIT;
}

// There is no file chooser yet: nothing is chosen.
bool dialogChooseFile(char *path, const char *, const char *) {
    path[0] = '\0';
    return false;
}

// There are no dialog boxes yet: the alert is a message that waits for acknowledgment.
void dialogAlert(const char *text) {
    message(text, MSG_ACKNOWLEDGE);
}

// Loading saved games comes with saving: the opened file is left as it is, as a cancelled load
// would leave it.
bool loadSavedGame() {
    return false;
}

// Saving without asking comes with saving: the game's file stays under its own name, complete up
// to its last flush, and can be opened as a saved game.
void saveGameNoPrompt() {}

// Keeping a recording under its default name comes with saving: the file stays under its name.
void saveRecordingNoPrompt(char *) {}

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
