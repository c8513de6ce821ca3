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

void itemDetails(char *buffer, item *theItem) {
    char name[300];
    itemName(theItem, name, true, true, nullptr);
    snprintf(buffer, 10000, "%s.", name);
    buffer[0] = upperCase(buffer[0]);
}

char displayInventory(uint16_t, uint32_t, uint32_t, bool, bool) {
    notAvailableYet("The inventory is");
    return 0;
}

// Until the inventory menu comes, the item is asked for by its letter alone, with the menu's
// answers to other keys. None when nothing is chosen.
static item *promptForPackLetter(const char *prompt) {
    if (numberOfMatchingPackItems(ALL_ITEMS, 0, 0, true) == 0) {
        return nullptr;
    }
    temporaryMessage(prompt, 0);
    inputEvent event;
    nextVarnokEvent(&event, false, false, false);
    if (event.type != keyPressEvent) {
        return nullptr;
    }
    const int32_t key = event.data1;
    if (key >= 'a' && key <= 'z') {
        item *theItem = itemOfPackLetter((char)key);
        if (!theItem) {
            confirmMessages();
            message("No such item.", 0);
        }
        return theItem;
    }
    confirmMessages();
    if (key != KEY_ESCAPE && key != ' ') {
        message("Invalid entry.", 0);
    }
    return nullptr;
}

// Applying an item as far as the items in use stand: staffs and wands are zapped, spend their
// charge and end the turn; the other kinds say plainly that they are not available yet.
bool apply(item *theItem, bool recordCommands) {
    if (!theItem) {
        theItem = promptForPackLetter("Apply what? (a-z, shift for more info; or <esc> to cancel)");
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

bool equip(item *) {
    notAvailableYet("Equipping items is");
    return false;
}

bool unequip(item *) {
    notAvailableYet("Removing equipment is");
    return false;
}

bool drop(item *) {
    notAvailableYet("Dropping items is");
    return false;
}

void call(item *) {
    notAvailableYet("Naming items is");
}

bool relabel(item *) {
    notAvailableYet("Relabeling items is");
    return false;
}

bool throwCommand(item *, bool) {
    notAvailableYet("Throwing is");
    return false;
}

bool swapLastEquipment() {
    notAvailableYet("Swapping equipment is");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Creatures and combat

void freeCaptive(creature *monst) {
    notAvailableYet("Freeing captives is");
    (void)monst;
}

bool attack(creature *attacker, creature *, bool) {
    if (attacker == &player) {
        notAvailableYet("Fighting is");
    }
    return false;
}

// Until the examine text exists: the creature's name and its kind's description.
void monsterDetails(char *buffer, creature *monst) {
    char name[MONSTER_NAME_LENGTH];
    monsterName(name, monst, true);
    name[0] = upperCase(name[0]);
    const int32_t kind = monst->typeData.id;
    const char *flavor =
        kind >= 0 && kind < NUMBER_MONSTER_KINDS ? monsterText[kind].flavorText : "";
    snprintf(buffer, 10000, "%s.\n\n%s", name, flavor);
}

// Dungeon features are placed once the architect's features land.
bool spawnDungeonFeature(int16_t, int16_t, int32_t, bool, bool) {
    return true;
}

void displayMachines() {}
