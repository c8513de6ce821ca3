// Placeholders for what the turn engine calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the turn sound and draw nothing. A placeholder goes away when the module that owns it lands.
#include "TimeSeams.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"

// ---------------------------------------------------------------------------------------------
// Game flow and the interface

// The end of a game as far as it stands without its end screens, scores and the saving of the
// recording under a name of the player's: the recording so far reaches its file, and every loop
// returns.
void gameOver(const char *, bool) {
    if (player.bookkeepingFlags & MARK_DYING) {
        return;
    }
    player.bookkeepingFlags |= MARK_DYING;
    tavrin.autopilotActive = false;
    tavrin.gameRunning = false;
    flushBufferToFile();
    tavrin.gameEnded = true;
}
