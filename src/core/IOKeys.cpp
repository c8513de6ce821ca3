// Keystroke dispatch: every key of the game and the mouse clicks that the cursor loop leaves,
// each handed to the command it stands for.
#include <cstdio>

#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "IODiagnostics.h"
#include "Items.h"
#include "Math.h"
#include "Movement.h"
#include "MovementSeams.h"
#include "Platform.h"
#include "TavrinMain.h"
#include "TavrinMainSeams.h"
#include "Time.h"
#include "TimeSeams.h"

// Commands that end the game to open another file: after 49 turns only when the player agrees.
static void endGameToOpenFile(const char *question, const char *suffix, const char *prompt,
                              int32_t request) {
    confirmMessages();
    // The test short-circuits: up to turn 49 nothing is asked, and from turn 50 on a refusal
    // returns before the file dialog opens.
    if (tavrin.playerTurnCount > 49 && !confirm(question, false)) {
        return;
    }
    char path[PATH_MAX_LENGTH] = "";
    if (!dialogChooseFile(path, suffix, prompt)) {
        return;
    }
    // Each way out up to here leaves tavrin untouched, so a cancelled dialog or a missing file
    // lets the current game go on.
    if (!fileExists(path)) {
        message("File not found.", 0);
        return;
    }
    // Nothing is opened here. The path and the kind of request are left in tavrin, and gameEnded
    // is set last so that the loops testing it wind down and their caller finds the request
    // complete.
    snprintf(tavrin.requestedGamePath, sizeof(tavrin.requestedGamePath), "%s", path);
    tavrin.requestedGame = request;
    tavrin.gameEnded = true;
}

static void toggleStealthRange() {
    // The flag is flipped before anything is drawn, so the redraw and the choice of message below
    // both go by the new state. The action menu reads the same flag for its mark.
    tavrin.displayStealthRange = !tavrin.displayStealthRange;
    displayLevel();
    refreshSideBar(-1, -1, false);
    messageWithColor(tavrin.displayStealthRange
                         ? "Stealth range displayed. Press ']' again to hide."
                         : "Stealth range hidden. Press ']' again to display.",
                     &teal, 0);
}

static void toggleColorEffects() {
    tavrin.colorEffectsDisabled = !tavrin.colorEffectsDisabled;
    displayLevel();
    refreshSideBar(-1, -1, false);
    messageWithColor(tavrin.colorEffectsDisabled
                         ? "Color effects disabled. Press '\\' again to enable."
                         : "Color effects enabled. Press '\\' again to disable.",
                     &teal, 0);
}

static void cycleGraphicsMode() {
    if (!hasGraphics) {
        return;
    }
    // The modes run 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0. The result of
    // setGraphicsMode is stored instead of the number asked for, so the mode kept is the one the
    // console reports.
    graphicsMode = setGraphicsMode((graphicsMode + 1) % 3);
    static const char *const modeTexts[3] = {
        "Switched to text mode. Press 'G' again to enable tiles.",
        "Switched to graphical tiles. Press 'G' again to enable hybrid mode.",
        "Switched to hybrid mode. Press 'G' again to disable tiles.",
    };
    // The index comes from the console's answer, so it is checked before it selects a text;
    // another value switches without a message.
    if (graphicsMode >= 0 && graphicsMode <= 2) {
        messageWithColor(modeTexts[graphicsMode], &teal, 0);
    }
}

// The stairs keys: wizards take the stairs at once; everyone else is shown the way there first
// and travels on the second press.
static void stairsKey(int32_t key) {
    const bool down = key == '>';
    if (tavrin.wizardMode) {
        // The key is recorded before useStairs acts, so that the recording holds the command ahead
        // of whatever it causes.
        recordKeystroke(key, false, false);
        useStairs(down ? 1 : -1);
        return;
    }
    // On the first press the proposal fails this condition and the function ends with the way
    // shown; travel runs on the press that confirms the same stairs.
    const position stairs = down ? tavrin.downStairsLocation : tavrin.upStairsLocation;
    if (proposeOrConfirmLocation(stairs.x, stairs.y,
                                 down ? "I see no way down." : "I see no way up.")) {
        travel(stairs.x, stairs.y, true);
    }
}

void printSeed() {
    char text[100];
    // The casts match the format: %llu and %lu need exactly these argument types, whatever integer
    // types the fields have.
    snprintf(text, sizeof(text), "Dungeon seed #%llu; turn #%lu; version %s",
             (unsigned long long)tavrin.gameSeed, (unsigned long)tavrin.playerTurnCount,
             VARNOK_VERSION);
    message(text, 0);
}

// Where exploring would lead: the enemy to fight next to the player, or the last known cell on
// the walk down the exploration map; the player's own cell when there is none. False, with the
// message said, when a neighbour of the player is still unseen.
static bool exploreTarget(position *target) {
    const position here = player.location;
    *target = here;
    // A fight comes before the check for unseen neighbours, so an adjacent enemy is a valid target
    // even where it is too dark to explore.
    const int16_t fightDirection = adjacentFightingDir();
    if (fightDirection != NO_DIRECTION) {
        *target = position{(int16_t)(here.x + nbDirs[fightDirection][0]),
                           (int16_t)(here.y + nbDirs[fightDirection][1])};
        return true;
    }
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(here.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(here.y + nbDirs[dir][1]);
        // The bounds test must stand first, because at the edge of the map a neighbour's
        // coordinates would index outside pmap.
        if (coordinatesAreInMap(x, y) && !(pmap[x][y].cellFlags & CELL_DISCOVERED)) {
            message("It's too dark to explore!", 0);
            return false;
        }
    }
    // Allocated after the early returns, so the single freeGrid at the end covers each path that
    // owns the map.
    grid map = allocGrid();
    getExploreMap(map, false);
    int16_t x = here.x;
    int16_t y = here.y;
    // Every step goes strictly downhill, so the walk ends; the bound only makes that plain.
    for (int steps = 0; steps < MAP_WIDTH * MAP_HEIGHT; steps++) {
        const int16_t dir = nextStep(map, x, y, nullptr, false);
        if (dir == NO_DIRECTION) {
            break;
        }
        x = (int16_t)(x + nbDirs[dir][0]);
        y = (int16_t)(y + nbDirs[dir][1]);
        // The walk goes on through unknown cells but does not stop the target there: with cells
        // known, known, unknown, known, the fourth is the target. With no known cell, the target
        // stays the player's own.
        if (pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED)) {
            *target = position{x, y};
        }
    }
    freeGrid(map);
    return true;
}

// The first press shows where exploring would go; a second press there explores.
void exploreKey(bool controlKey) {
    static const char *const noPath = "I see no path for further exploration.";
    // After an exploration the target is worked out anew from the player's new place, so the next
    // proposal is on screen without another key.
    while (!tavrin.gameEnded) {
        position target;
        if (!exploreTarget(&target)) {
            return;
        }
        // exploreTarget reports "nowhere to go" by returning the player's own cell, which must not
        // be proposed as a destination.
        if (target == player.location) {
            message(noPath, 0);
            return;
        }
        if (!proposeOrConfirmLocation(target.x, target.y, noPath)) {
            return;
        }
        explore(controlKey ? 1 : 20);
        // hideCursor forgets the location just confirmed, so the next round starts from a fresh
        // proposal.
        hideCursor();
    }
}

void executeKeystroke(int32_t keystroke, bool controlKey, bool shiftKey) {
    confirmMessages();
    // From here on the capitals HJKLYUBN are their movement keys; N is therefore no command.
    stripShiftFromMovementKeystroke(&keystroke);

    // With shift and H, keystroke is now 'h' while shiftKey is still true, so the key finds its
    // direction here and then runs instead of taking one step.
    const int16_t direction = directionOfKeypress(keystroke);
    if (direction != NO_DIRECTION) {
        hideCursor();
        if (controlKey || shiftKey) {
            playerRuns(direction);
        } else {
            playerMoves(direction);
        }
        refreshSideBar(-1, -1, false);
    } else {
        switch (keystroke) {
        case KEY_RETURN:
            showCursor();
            break;
        case '.':
        case '5':
        case 'z':
            // Set before playerTurnEnded, so that the turn being closed already counts as rested.
            tavrin.restedThisTurn = true;
            // The three resting keys are recorded as the one key 'z', so a replay meets a single
            // form of the command.
            recordKeystroke('z', false, false);
            playerTurnEnded();
            break;
        case 'Z':
            tavrin.restedThisTurn = true;
            autoRest();
            break;
        case 's':
            if (controlKey) {
                searchUntilDone();
            } else {
                manualSearch();
            }
            break;
        case 'x':
            exploreKey(controlKey);
            break;
        case 'A':
            if (confirm("Turn on autopilot?", false)) {
                autoPlayLevel(controlKey);
            }
            break;
        case '>':
        case '<':
            stairsKey(keystroke);
            break;
        case 'i':
            displayInventory(ALL_ITEMS, 0, 0, true, true);
            break;
        case 'a':
            apply(nullptr, true);
            break;
        case 'e':
            equip(nullptr);
            break;
        case 'r':
            unequip(nullptr);
            break;
        case 'd':
            drop(nullptr);
            break;
        case 'c':
            call(nullptr);
            break;
        case 'R':
            relabel(nullptr);
            break;
        case 't':
            throwCommand(nullptr, false);
            break;
        case 'T':
            // The remembered item may be null or may have left the pack since; the null test comes
            // first because itemIsCarried is handed the pointer. Otherwise the key does nothing.
            if (tavrin.lastThrownItem && itemIsCarried(tavrin.lastThrownItem)) {
                throwCommand(tavrin.lastThrownItem, true);
            }
            break;
        case 'w':
            swapLastEquipment();
            break;
        case '&':
            enableEasyMode();
            break;
        case 'D':
            printDiscoveriesScreen();
            break;
        case 'M':
            displayMessageArchive();
            break;
        case '?':
            printHelpScreen();
            break;
        case '~':
            // Wizards get the machine display first and then the same seed message as everyone
            // else.
            if (tavrin.wizardMode) {
                displayMachines();
            }
            printSeed();
            break;
        case ']':
            toggleStealthRange();
            break;
        case '\\':
            toggleColorEffects();
            break;
        case 'G':
            cycleGraphicsMode();
            break;
        case ',':
            if (takeScreenshot()) {
                flashTemporaryAlert(" Screenshot saved in save directory ", 2000);
            }
            break;
        case 'S':
            // Suspending, opening and viewing are refused during playback, and this return also
            // skips the redraw at the end of the function.
            if (tavrin.inPlayback) {
                return;
            }
            if (confirm("Suspend this game?", false)) {
                saveGame();
            }
            break;
        case 'O':
            if (tavrin.inPlayback) {
                return;
            }
            endGameToOpenFile("End this game and load a saved game?", ".varnoksave",
                              "Open saved game: ", NEXT_GAME_OPEN_SAVED);
            break;
        case 'V':
            if (tavrin.inPlayback) {
                return;
            }
            endGameToOpenFile("End this game and view a recording?", ".varnokrec",
                              "View recording: ", NEXT_GAME_VIEW_RECORDING);
            break;
        case 'Q':
            if (confirm("Quit this game without saving?", false)) {
                // Recorded once the player has agreed and before gameOver runs, so the recording
                // contains the key that ended the game; a refused question records nothing.
                recordKeystroke('Q', false, false);
                tavrin.playerQuit = true;
                gameOver("Quit", true);
            }
            break;
        default:
            break;
        }
    }
    // With color effects off, the level is drawn again after each key that gets this far, known
    // command or not.
    if (tavrin.colorEffectsDisabled) {
        displayLevel();
    }
}

void executeMouseClick(inputEvent *theEvent) {
    const int x = theEvent->data1;
    const int y = theEvent->data2;
    if (theEvent->type == rightButtonUpEvent) {
        displayInventory(ALL_ITEMS, 0, 0, true, true);
        return;
    }
    // Clicks left of MAP_OFFSET_X fall outside the map and the message area and are dropped here,
    // which also keeps the column computed below from going negative.
    if (theEvent->type != leftButtonUpEvent || x < MAP_OFFSET_X || x >= SCREEN_WIDTH) {
        return;
    }
    if (y >= MAP_OFFSET_Y && y < MAP_OFFSET_Y + MAP_HEIGHT) {
        // Screen coordinates become map cells by taking off the offsets: a click at MAP_OFFSET_X +
        // 5 means map column 5.
        if (theEvent->ctrlHeld) {
            travel((int16_t)(x - MAP_OFFSET_X), (int16_t)(y - MAP_OFFSET_Y), true);
        } else {
            // A plain click passes no location on: mainInputLoop begins with the cursor at
            // NO_POSITION and takes further input itself.
            mainInputLoop();
        }
    } else if (y >= 0 && y < MESSAGE_LINES) {
        displayMessageArchive();
    }
}
