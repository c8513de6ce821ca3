// Placeholders for what the player's moves, the main input loop and the key commands call in
// modules still to come. Those whose rule is a line or two follow it exactly; the commands of
// later parts of the game say plainly that they are not available yet; the rest do the least
// that keeps a game sound. A placeholder goes away when the module that owns the routine lands.
#include "MovementSeams.h"

#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"

// Posts "<what> is not available yet."
static void notAvailableYet(const char *what) {
    char text[TEXT_ROW_LENGTH];
    snprintf(text, sizeof(text), "%s not available yet.", what);
    message(text, 0);
}

// ---------------------------------------------------------------------------------------------
// Recordings and the game flow

void victory(bool) {
    tavrin.gameEnded = true;
}

void enableEasyMode() {
    notAvailableYet("Easy mode is");
}

void saveGame() {
    notAvailableYet("Saving is");
}
