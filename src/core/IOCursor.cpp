// The cursor: one input event turned into a movement of the cursor or a command, and the walk
// through the entities that the sidebar lists.
#include "Buttons.h"
#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"

static bool onMap(position p) {
    return coordinatesAreInMap(p.x, p.y);
}

static int16_t clampValue(int value, int low, int high) {
    return (int16_t)(value < low ? low : (value > high ? high : value));
}

// The cell shows something the sidebar can list: a creature the player sees, or an item or a
// listed tile on a cell the player perceives.
static bool cellShowsListedEntity(position cell) {
    if (!onMap(cell)) {
        return false;
    }
    const mapCell &here = pmap[cell.x][cell.y];
    const bool undiscoveredGranite =
        !(here.cellFlags & CELL_DISCOVERED) && here.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE;
    const bool perceived =
        (here.cellFlags & CELL_SEEN_MASK) || (tavrin.omniscientView && !undiscoveredGranite);
    const creature *monst = monsterAtLoc(cell.x, cell.y);
    if (monst && canSeeMonster(monst)) {
        return true;
    }
    if ((here.cellFlags & CELL_HAS_ITEM) && perceived) {
        return true;
    }
    return cellHasTMFlag(cell.x, cell.y, MECH_LISTED_IN_SIDEBAR) && perceived;
}

// Waits for the next event with the display stream selected; with a button group, the group is
// shown bright while the wait lasts and gets the event first.
static void waitForCursorEvent(inputEvent *event, buttonState *state, bool colorsDance) {
    displayStreamScope stream;
    if (!state) {
        nextVarnokEvent(event, false, colorsDance, true);
        return;
    }
    overlayDisplayBuffer(&state->drawingBuffer, nullptr);
    nextVarnokEvent(event, false, colorsDance, true);
    if (processButtonInput(state, nullptr, event) != -1) {
        state->depressed = -1;
        state->focused = -1;
        drawButtonsInState(state);
    }
    overlayDisplayBuffer(&state->restoreBuffer, nullptr);
}

bool moveCursor(bool *targetConfirmed, bool *canceled, bool *tabKey, position *targetLoc,
                inputEvent *returnEvent, buttonState *state, bool colorsDance, bool keysMoveCursor,
                bool targetCanLeaveMap) {
    tavrin.cursorLocation = *targetLoc;
    *targetConfirmed = false;
    *canceled = false;
    *tabKey = false;

    inputEvent event;
    bool command = false;
    bool sidebarFocused = false;
    bool mayLeaveMap = false;
    for (;;) {
        waitForCursorEvent(&event, state, colorsDance);
        if (event.type == leftButtonUpEvent || event.type == pointerEnteredCellEvent) {
            const int x = event.data1;
            const int y = event.data2;
            const bool release = event.type == leftButtonUpEvent;
            if (x >= 0 && x <= SIDEBAR_WIDTH && y >= 0 && y <= 32 &&
                onMap(tavrin.sidebarLocations[y])) {
                tavrin.cursorLocation = tavrin.sidebarLocations[y];
                refreshSideBar(tavrin.cursorLocation.x, tavrin.cursorLocation.y, false);
                sidebarFocused = true;
                *targetConfirmed = release;
                break;
            }
            if (x >= MAP_OFFSET_X && x < SCREEN_WIDTH && y >= MAP_OFFSET_Y &&
                y < MAP_OFFSET_Y + MAP_HEIGHT) {
                const position cell = {(int16_t)(x - MAP_OFFSET_X), (int16_t)(y - MAP_OFFSET_Y)};
                if (release && !event.shiftHeld &&
                    (event.ctrlHeld || tavrin.cursorLocation == cell)) {
                    *targetConfirmed = true;
                }
                tavrin.cursorLocation = cell;
                break;
            }
            if (targetCanLeaveMap && !release) {
                tavrin.cursorLocation = position{clampValue(x - MAP_OFFSET_X, -1, MAP_WIDTH),
                                                 clampValue(y - MAP_OFFSET_Y, -1, MAP_HEIGHT)};
                mayLeaveMap = true;
                break;
            }
            if (release) {
                command = true;
                break;
            }
            continue; // other pointer movement
        }
        if (event.type == keyPressEvent) {
            int32_t key = event.data1;
            stripShiftFromMovementKeystroke(&key);
            const int16_t step = (event.ctrlHeld || event.shiftHeld) ? 5 : 1;
            if (key == KEY_TAB || key == 25 || key == '0') {
                *tabKey = true;
                command = true;
            } else if (key == KEY_RETURN) {
                *targetConfirmed = true;
                command = true;
            } else if (key == KEY_ESCAPE || key == ' ') {
                *canceled = true;
                command = true;
            } else if (const int16_t dir = directionOfKeypress(key); dir != NO_DIRECTION) {
                if (!keysMoveCursor) {
                    command = true;
                } else {
                    const int dx = nbDirs[dir][0];
                    const int dy = nbDirs[dir][1];
                    position &cursor = tavrin.cursorLocation;
                    const bool roomX = dx < 0 ? cursor.x >= 1 : (dx > 0 ? cursor.x <= 77 : true);
                    const bool roomY = dy < 0 ? cursor.y >= 1 : (dy > 0 ? cursor.y <= 27 : true);
                    if (roomX && roomY) {
                        cursor.x = clampValue(cursor.x + dx * step, 0, MAP_WIDTH - 1);
                        cursor.y = clampValue(cursor.y + dy * step, 0, MAP_HEIGHT - 1);
                    }
                }
            } else {
                command = true;
            }
            break;
        }
        if (event.type == rightButtonUpEvent) {
            command = true;
            break;
        }
        if (event.type == invalidEvent || tavrin.gameEnded) {
            // The console has no more input to give: the caller decides what that means.
            command = true;
            break;
        }
    }

    if (sidebarFocused) {
        // A focus made here lasts only while the cursor stays on the entity, and is taken
        // back before returning: the caller focuses what is under the cursor itself.
        if (!cellShowsListedEntity(tavrin.cursorLocation)) {
            refreshSideBar(-1, -1, false);
        }
        refreshSideBar(-1, -1, false);
    }
    // "No cursor" stays so; any other cursor is kept on the map, or one cell beyond it after a
    // pointer movement that may leave the map.
    position &cursor = tavrin.cursorLocation;
    if (!(cursor == NO_POSITION)) {
        if (mayLeaveMap) {
            cursor.x = clampValue(cursor.x, -1, MAP_WIDTH);
            cursor.y = clampValue(cursor.y, -1, MAP_HEIGHT);
        } else {
            cursor.x = clampValue(cursor.x, 0, MAP_WIDTH - 1);
            cursor.y = clampValue(cursor.y, 0, MAP_HEIGHT - 1);
        }
    }
    *targetLoc = cursor;
    if (returnEvent) {
        *returnEvent = event;
    }
    return command;
}

bool nextTargetAfter(int16_t *returnX, int16_t *returnY, int16_t targetX, int16_t targetY,
                     bool targetEnemies, bool targetAllies, bool targetItems, bool targetTerrain,
                     bool requireOpenPath, bool reverseDirection) {
    // Each entity once, in sidebar order: one drawn over several rows repeats its cell.
    position candidates[SCREEN_HEIGHT];
    int16_t count = 0;
    for (int row = 0; row < SCREEN_HEIGHT; row++) {
        const position loc = tavrin.sidebarLocations[row];
        if (!onMap(loc) || (count > 0 && candidates[count - 1] == loc)) {
            continue;
        }
        candidates[count++] = loc;
    }
    const position target = {targetX, targetY};
    int16_t start = 0;
    for (int16_t i = 0; i < count; i++) {
        if (candidates[i] == target) {
            start = i;
            break;
        }
    }
    for (int16_t k = 0; k < count; k++) {
        const int16_t i = reverseDirection ? (int16_t)(count - 1 - k) : k;
        const position candidate = candidates[(start + i) % count];
        if (candidate == player.location || candidate == target) {
            continue;
        }
        if (requireOpenPath &&
            !openPathBetween(player.location.x, player.location.y, candidate.x, candidate.y)) {
            continue;
        }
        bool chosen;
        if (const creature *monst = monsterAtLoc(candidate.x, candidate.y)) {
            chosen = monstersAreEnemies(&player, monst) ? targetEnemies : targetAllies;
        } else if (pmap[candidate.x][candidate.y].cellFlags & CELL_HAS_ITEM) {
            chosen = targetItems;
        } else {
            chosen = targetTerrain;
        }
        if (chosen) {
            *returnX = candidate.x;
            *returnY = candidate.y;
            return true;
        }
    }
    return false;
}
