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

// ---------------------------------------------------------------------------------------------
// The turn engine

void autoRest() {
    notAvailableYet("Resting until better is");
}

void manualSearch() {
    notAvailableYet("Searching is");
}

void autoPlayLevel(bool) {
    notAvailableYet("The autopilot is");
}

// Location descriptions come later: the flavour line stays as it is.
void printLocationDescription(int16_t, int16_t) {}

// ---------------------------------------------------------------------------------------------
// Items

// Applying an item as far as the items in use stand: staffs and wands are zapped, spend their
// charge and end the turn; the other kinds say plainly that they are not available yet.
bool apply(item *theItem, bool recordCommands) {
    if (!theItem) {
        theItem =
            promptForItemOfType(FOOD | POTION | SCROLL | STAFF | WAND | CHARM, 0, 0,
                                "Apply what? (a-z, shift for more info; or <esc> to cancel)", true);
        if (!theItem) {
            return false;
        }
    }
    if (!(theItem->category & (STAFF | WAND))) {
        notAvailableYet("Using items other than staffs and wands is");
        return false;
    }
    confirmMessages();
    bool keysRecorded = !recordCommands;
    if (!useStaffOrWand(theItem, &keysRecorded)) {
        return false;
    }
    for (int i = RECENT_USE_COUNT - 1; i > 0; i--) {
        theItem->recentUseTurns[i] = theItem->recentUseTurns[i - 1];
    }
    theItem->recentUseTurns[0] = tavrin.totalTurnCount;
    if (theItem->charges > 0) {
        theItem->charges--;
        if (theItem->category == WAND) {
            theItem->auxValue++;
        }
    }
    playerTurnEnded();
    return true;
}

bool throwCommand(item *, bool) {
    notAvailableYet("Throwing is");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Creatures and combat

void displayMachines() {}
