// The main input loop: the route preview to the cursor, what the cursor rests on, the bottom
// row of buttons and the action menu, and acting on each input event.
#include <cstdio>
#include <cstring>
#include <memory>

#include "Buttons.h"
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Time.h"

// Runs the player's turn at the keyboard and mouse as two nested loops. The outer one rebuilds the
// distance maps from the player's place, lets the inner one draw previews and wait in moveCursor,
// and then carries out what came back: a cancel, a confirmed cursor or a command. One
// mainLoopState carries the maps, the route, the event and the button row between these steps. The
// cursor itself lives in tavrin, where the key commands also change it. While the loop works,
// tavrin.inPlayback is held false and the real mode is kept in playbackMode; the flag is put back
// around waits and playback commands and on leaving.
static constexpr int DETAILS_TEXT_LENGTH = 10000;
static constexpr int MENU_BUTTON_MENU = 3; // the button that opens the action menu

static bool onMap(position p) {
    return coordinatesAreInMap(p.x, p.y);
}

static bool undiscoveredGranite(position p) {
    // Rock the player has not found yet. cellKnownNow leaves it out of the omniscient view, so
    // such cells are not described as known.
    return !(pmap[p.x][p.y].cellFlags & CELL_DISCOVERED) &&
           pmap[p.x][p.y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE;
}

// The player knows of the cell now: perceives it, or sees everything.
static bool cellKnownNow(position p) {
    // One matching bit of the mask is enough; the cell need not be in direct sight.
    return (pmap[p.x][p.y].cellFlags & CELL_SEEN_MASK) ||
           (tavrin.omniscientView && !undiscoveredGranite(p));
}

void hideCursor() {
    tavrin.cursorShown = false;
    tavrin.pathHighlightStrength = 20;
    // Dropping the location matters as much as clearing the flag: the loop previews a route
    // whenever cursorLocation is on the map, shown or not.
    tavrin.cursorLocation = NO_POSITION;
}

void showCursor() {
    // A cursor already on the map keeps its place; after hideCursor it has none and starts on the
    // player.
    if (!onMap(tavrin.cursorLocation)) {
        tavrin.cursorLocation = player.location;
    }
    tavrin.cursorShown = true;
    tavrin.pathHighlightStrength = 50;
}

int16_t getPlayerPathOnMap(position path[CURSOR_PATH_LENGTH], grid distanceMap, int16_t x,
                           int16_t y) {
    int16_t steps = 0;
    // One place is kept free for the target that the caller appends.
    while (steps < CURSOR_PATH_LENGTH - 1) {
        // Follows the distance map downhill from the given cell, which is itself left out of the
        // path. A start without a downhill neighbour gives 0 steps.
        const int16_t dir = nextStep(distanceMap, x, y, &player, false);
        if (dir == NO_DIRECTION) {
            break;
        }
        x = (int16_t)(x + nbDirs[dir][0]);
        y = (int16_t)(y + nbDirs[dir][1]);
        path[steps++] = position{x, y};
    }
    return steps;
}

bool getClosestValidLocationOnMap(position *out, grid map, int16_t x, int16_t y) {
    *out = NO_POSITION;
    int bestDistance = 0;
    int16_t bestValue = 0;
    // The outermost ring of cells is left out, so a cursor on the map's edge is not snapped to
    // another edge cell.
    for (int16_t i = 1; i < MAP_WIDTH - 1; i++) {
        for (int16_t j = 1; j < MAP_HEIGHT - 1; j++) {
            const int16_t value = map[i][j];
            if (value < 0 || value >= UNREACHED) {
                continue;
            }
            // Squared distance is enough for comparing and needs no root. From (10, 10), cell (12,
            // 10) scores 4 and (11, 11) scores 2, so the second wins.
            const int distance = (i - x) * (i - x) + (j - y) * (j - y);
            // out->x below 0 means nothing has been found yet, so the first valid cell is taken
            // whatever its distance. On a tie the lower map value wins: at equal distance, a cell
            // of value 3 replaces one of value 7.
            if (out->x < 0 || distance < bestDistance ||
                (distance == bestDistance && value < bestValue)) {
                *out = position{i, j};
                bestDistance = distance;
                bestValue = value;
            }
        }
    }
    // When no cell is valid, out is left at NO_POSITION and the caller must not use it as an
    // index.
    return out->x >= 0;
}

void processSnapMap(grid map) {
    grid costMap = allocGrid();
    populateCreatureCostMap(costMap, &player);
    fillGrid(map, UNREACHED);
    // Distances are measured outward from the player, so a value below UNREACHED marks a cell the
    // player can get to. The caller owns map; the cost map is working space for this call.
    map[player.location.x][player.location.y] = 0;
    dijkstraScan(map, costMap, true);
    // Values changed earlier in the scan count for the cells after them.
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (!cellHasTMFlag(i, j, MECH_INVERTS_WHEN_HIGHLIGHTED)) {
                continue;
            }
            for (int dir = 0; dir < 4; dir++) {
                const int nx = i + nbDirs[dir][0];
                const int ny = j + nbDirs[dir][1];
                // Such a mechanism takes the lowest value among its four orthogonal neighbours:
                // with 12 and 9 beside it, it becomes 9. It then counts as reachable, and the
                // cursor may rest on it instead of being snapped elsewhere.
                if (coordinatesAreInMap(nx, ny) && map[nx][ny] >= 0 &&
                    (map[i][j] < 0 || map[nx][ny] < map[i][j])) {
                    map[i][j] = map[nx][ny];
                }
            }
        }
    }
    freeGrid(costMap);
}

void hilitePath(const position path[], int16_t count, bool unhilite) {
    for (int16_t i = 0; i < count; i++) {
        const position p = path[i];
        // Entries off the map are skipped, because pmap is indexed directly with them.
        if (!onMap(p)) {
            continue;
        }
        if (unhilite) {
            pmap[p.x][p.y].cellFlags &= ~CELL_ON_PATH;
        } else {
            pmap[p.x][p.y].cellFlags |= CELL_ON_PATH;
        }
        // The flag alone changes nothing on screen; the cell has to be redrawn after it is set or
        // cleared.
        refreshDungeonCell(p.x, p.y);
    }
}

void clearCursorPath() {
    // mainInputLoop lowers inPlayback before it calls this, so the return applies to callers
    // outside that loop.
    if (tavrin.inPlayback) {
        return;
    }
    for (int16_t i = 1; i < MAP_WIDTH; i++) {
        for (int16_t j = 1; j < MAP_HEIGHT; j++) {
            // Goes by the flags on the map and not by a stored path, so it also clears a route
            // whose array has been overwritten or released.
            if (pmap[i][j].cellFlags & CELL_ON_PATH) {
                pmap[i][j].cellFlags &= ~CELL_ON_PATH;
                refreshDungeonCell(i, j);
            }
        }
    }
}

void printMonsterDetails(creature *monst, screenBuffer *savedScreen) {
    // The buffer is on the heap because of its size. monsterDetails is given no length, so
    // DETAILS_TEXT_LENGTH has to cover the longest description.
    auto text = std::make_unique<char[]>(DETAILS_TEXT_LENGTH);
    text[0] = '\0';
    monsterDetails(text.get(), monst);
    printTextBox(text.get(), monst->location.x, 0, 0, &white, &black, savedScreen, nullptr, 0);
}

void printFloorItemDetails(item *theItem, screenBuffer *savedScreen) {
    auto text = std::make_unique<char[]>(DETAILS_TEXT_LENGTH);
    text[0] = '\0';
    itemDetails(text.get(), theItem);
    // savedScreen receives the picture behind the box; the loop lays it back when the box is taken
    // down.
    printTextBox(text.get(), theItem->location.x, 0, 0, &white, &black, savedScreen, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// The bottom row and the action menu

// Label texts: a format whose two "%s" receive the colour escapes around the hotkey letter.
static void formatLabel(char *out, const char *format, const color *hotkeyColor,
                        const color *textColor) {
    char hotkeyEscape[COLOR_ESCAPE_LENGTH + 1] = "";
    char textEscape[COLOR_ESCAPE_LENGTH + 1] = "";
    encodeMessageColor(hotkeyEscape, 0, hotkeyColor);
    encodeMessageColor(textEscape, 0, textColor);
    // The format must contain exactly two "%s", and out must have room for BUTTON_TEXT_LENGTH
    // bytes; a longer label is cut off. The second escape returns to the text colour after the
    // hotkey letter.
    snprintf(out, BUTTON_TEXT_LENGTH, format, hotkeyEscape, textEscape);
}

static void setHotkeys(button *theButton, std::initializer_list<int32_t> keys) {
    int k = 0;
    for (const int32_t key : keys) {
        // Keys beyond BUTTON_HOTKEY_COUNT are dropped. Put the main key first, because hotkeys[0]
        // is what a chosen button sends as its key.
        if (k < BUTTON_HOTKEY_COUNT) {
            theButton->hotkeys[k++] = key;
        }
    }
}

void initializeMenuButtons(buttonState *state, button buttons[MENU_BUTTON_COUNT]) {
    for (int i = 0; i < MENU_BUTTON_COUNT; i++) {
        initializeButton(&buttons[i]);
        buttons[i].opacity = 75;
        buttons[i].buttonColor = interfaceButtonColor;
        buttons[i].y = BUTTON_BAR_ROW;
        buttons[i].flags &= ~BUTTON_KEY_FLASH;
        buttons[i].flags |= BUTTON_TALL_CLICK;
    }
    // Reads the real playback flag, so mainInputLoop has to call this before it lowers inPlayback.
    if (tavrin.inPlayback) {
        formatLabel(buttons[0].text, " Unpause (%sspace%s) ", &yellow, &white);
        setHotkeys(&buttons[0], {' '});
        formatLabel(buttons[1].text, "Omniscience (%stab%s)", &yellow, &white);
        setHotkeys(&buttons[1], {KEY_TAB});
        formatLabel(buttons[2].text, " Next Turn (%sl%s) ", &yellow, &white);
        setHotkeys(&buttons[2], {'l', ARROW_RIGHT});
        snprintf(buttons[3].text, BUTTON_TEXT_LENGTH, "  Menu  ");
    } else {
        formatLabel(buttons[0].text, "   E%sx%splore   ", &yellow, &white);
        setHotkeys(&buttons[0], {'x', 'X'});
        formatLabel(buttons[1].text, "   Rest (%sz%s)   ", &yellow, &white);
        setHotkeys(&buttons[1], {'z'});
        formatLabel(buttons[2].text, "  Search (%ss%s)  ", &yellow, &white);
        setHotkeys(&buttons[2], {'s'});
        snprintf(buttons[3].text, BUTTON_TEXT_LENGTH, "    Menu    ");
    }
    formatLabel(buttons[4].text, "   %sI%snventory   ", &yellow, &white);
    setHotkeys(&buttons[4], {'i', 'I'});

    buttons[0].x = MAP_OFFSET_X;
    for (int i = 1; i < MENU_BUTTON_COUNT; i++) {
        // Positions follow from the visible label lengths plus a gap of 2, colour escapes not
        // counted. "   Explore   " shows 13 characters, so the next button starts 15 columns
        // further on.
        buttons[i].x = (int16_t)(buttons[i - 1].x + strLenWithoutEscapes(buttons[i - 1].text) + 2);
    }
    initializeButtonState(state, buttons, MENU_BUTTON_COUNT, MAP_OFFSET_X, BUTTON_BAR_ROW,
                          MAP_WIDTH, 1);
    // Between waits the row shows this dimmed picture; moveCursor lays the bright one over it
    // while input is awaited.
    for (int i = 0; i < MENU_BUTTON_COUNT; i++) {
        // The buttons are drawn into the buffer before the loop below dims it; in the other order
        // they would stay bright.
        drawButton(&state->buttons[i], BUTTON_STATE_NORMAL, &state->restoreBuffer);
    }
    // The whole screen row is dimmed, including the columns that no button covers.
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        screenCell &cell = state->restoreBuffer[x][BUTTON_BAR_ROW];
        color fore;
        color back;
        colorFromComponents(&fore, cell.foreRgb);
        colorFromComponents(&back, cell.backRgb);
        desaturate(&fore, 60);
        desaturate(&back, 60);
        applyColorAverage(&fore, &black, 50);
        applyColorAverage(&back, &black, 50);
        cell.foreRgb[0] = (int8_t)fore.red;
        cell.foreRgb[1] = (int8_t)fore.green;
        cell.foreRgb[2] = (int8_t)fore.blue;
        cell.backRgb[0] = (int8_t)back.red;
        cell.backRgb[1] = (int8_t)back.green;
        cell.backRgb[2] = (int8_t)back.blue;
    }
}

// One entry of the action menu under construction.
struct menuEntries {
    // The first count places of both arrays are in use, and an index means the same entry in each.
    button buttons[MAX_BUTTON_COUNT];
    int16_t count = 0;
    bool staysOpen[MAX_BUTTON_COUNT] = {};
};

static void addMenuEntry(menuEntries *menu, const char *text,
                         std::initializer_list<int32_t> hotkeys, bool staysOpen = false) {
    // There has to be a free place. The longest menu built here, in live play with graphics and
    // without easy mode, has 19 entries including separators, so MAX_BUTTON_COUNT must be at least
    // that.
    button &entry = menu->buttons[menu->count];
    initializeButton(&entry);
    entry.buttonColor = interfaceBoxColor;
    snprintf(entry.text, BUTTON_TEXT_LENGTH, "%s", text);
    setHotkeys(&entry, hotkeys);
    menu->staysOpen[menu->count] = staysOpen;
    menu->count++;
}

static void addMenuCommand(menuEntries *menu, const char *format,
                           std::initializer_list<int32_t> hotkeys, bool staysOpen = false) {
    char text[BUTTON_TEXT_LENGTH];
    formatLabel(text, format, &itemMessageColor, &white);
    addMenuEntry(menu, text, hotkeys, staysOpen);
}

static void addMenuSeparator(menuEntries *menu) {
    char escape[COLOR_ESCAPE_LENGTH + 1] = "";
    encodeMessageColor(escape, 0, &black);
    char text[BUTTON_TEXT_LENGTH];
    snprintf(text, sizeof(text), "    %s---", escape);
    addMenuEntry(menu, text, {});
    // With no hotkey and the enabled flag removed, the line is decoration that cannot be chosen.
    // count has already moved on, hence the index count - 1.
    menu->buttons[menu->count - 1].flags &= ~BUTTON_ENABLED;
}

// The menu's entries as the game state has them now; the toggles show their marks.
static void buildActionMenu(menuEntries *menu, bool playbackMode) {
    menu->count = 0;
    char format[BUTTON_TEXT_LENGTH];
    if (playbackMode) {
        // Several keys select this entry, but the menu answers with the first one, 'k', whichever
        // was pressed.
        addMenuCommand(menu, "  %sk: %sFaster playback  ", {'k', ARROW_UP, '8'});
        addMenuCommand(menu, "  %sj: %sSlower playback  ", {'j', ARROW_DOWN, '2'});
        addMenuSeparator(menu);
        addMenuCommand(menu, "%s0-9: %sFast forward to turn  ", {'0'});
        addMenuCommand(menu, "  %s<:%s Previous Level  ", {'<'});
        addMenuCommand(menu, "  %s>:%s Next Level  ", {'>'});
        addMenuSeparator(menu);
    } else {
        addMenuCommand(menu, "  %sZ: %sRest until better  ", {'Z'});
        addMenuCommand(menu, "  %sA: %sAutopilot  ", {'A'});
        addMenuCommand(menu, "  %sT: %sRe-throw at last monster  ", {'T'});
        // Easy mode is offered only while it is off, so the number of entries varies and the
        // layout must use count.
        if (!tavrin.easyMode) {
            addMenuCommand(menu, "  %s&: %sEasy mode  ", {'&'});
        }
        addMenuSeparator(menu);
        addMenuCommand(menu, "  %sS: %sSuspend game and quit  ", {'S'});
        addMenuCommand(menu, "  %sO: %sOpen suspended game  ", {'O'});
        addMenuCommand(menu, "  %sV: %sView saved recording  ", {'V'});
        addMenuSeparator(menu);
    }
    // Formatted twice. This pass fills in the mark and turns each "%%s" into "%s"; formatLabel
    // then puts the colour escapes there.
    snprintf(format, sizeof(format), "  %%s\\: %%s[%s] Hide color effects  ",
             tavrin.colorEffectsDisabled ? "X" : " ");
    addMenuCommand(menu, format, {'\\'}, true);
    snprintf(format, sizeof(format), "  %%s]: %%s[%s] Display stealth range  ",
             tavrin.displayStealthRange ? "X" : " ");
    addMenuCommand(menu, format, {']'}, true);
    if (hasGraphics) {
        // The mode indexes the three marks: 0 gives a blank, 1 gives X and 2 gives ~. Another
        // value is shown as 0 so that it cannot read past the string.
        const int mode = graphicsMode >= 0 && graphicsMode <= 2 ? graphicsMode : 0;
        snprintf(format, sizeof(format), "  %%sG: %%s[%c] Enable graphics  ", " X~"[mode]);
        addMenuCommand(menu, format, {'G'}, true);
    }
    addMenuSeparator(menu);
    addMenuCommand(menu, "  %sD: %sDiscovered items  ", {'D'});
    addMenuCommand(menu, "  %s~: %sView dungeon seed  ", {'~'});
    addMenuCommand(menu, "  %s?: %sHelp  ", {'?'});
    addMenuSeparator(menu);
    snprintf(format, sizeof(format), "  %%sQ: %%sQuit %s  ",
             playbackMode ? "to title screen" : "without saving");
    addMenuCommand(menu, format, {'Q'});
    addMenuEntry(menu, " ", {});
    menu->buttons[menu->count - 1].flags &= ~BUTTON_ENABLED;
}

int32_t actionMenu(int16_t x, bool playbackMode) {
    auto menu = std::make_unique<menuEntries>();
    auto overlay = std::make_unique<screenPicture>();
    auto savedScreen = std::make_unique<screenPicture>();
    for (;;) {
        // Rebuilt on each round, since a toggle chosen in the last round has changed its mark.
        buildActionMenu(menu.get(), playbackMode);
        const int16_t count = menu->count;
        int16_t width = 0;
        for (int16_t i = 0; i < count; i++) {
            const int16_t length = strLenWithoutEscapes(menu->buttons[i].text);
            width = length > width ? length : width;
        }
        int16_t column = x;
        // Moves the menu left when it would run off the screen. With x at SCREEN_WIDTH - 20 and
        // width 28 the sum passes the limit, and the column becomes SCREEN_WIDTH - 29.
        if (column + width > SCREEN_WIDTH - 1) {
            column = (int16_t)(SCREEN_WIDTH - 1 - width);
        }
        // Column 0 is kept for the shading, which starts one column left of the text.
        if (column < 1) {
            column = 1;
        }
        // The menu grows upward from the bottom row, one row for each entry.
        const int16_t top = (int16_t)(SCREEN_HEIGHT - count);
        for (int16_t i = 0; i < count; i++) {
            button &entry = menu->buttons[i];
            size_t used = strlen(entry.text);
            // Pads the labels to equal width. used counts bytes with the escapes and length counts
            // what is visible, so 20 visible characters in a width of 25 get 5 blanks. One byte is
            // kept for the terminator.
            for (int16_t length = strLenWithoutEscapes(entry.text);
                 length < width && used < (size_t)BUTTON_TEXT_LENGTH - 1; length++) {
                entry.text[used++] = ' ';
            }
            entry.text[used] = '\0';
            entry.x = column;
            entry.y = (int16_t)(top + i);
        }
        clearDisplayBuffer(&overlay->cells);
        rectangularShading((int16_t)(column - 1), top, (int16_t)(width + 2), count, &black, 47,
                           &overlay->cells);
        overlayDisplayBuffer(&overlay->cells, &savedScreen->cells);
        const int16_t chosen = buttonInputLoop(menu->buttons, count, (int16_t)(column - 1), top,
                                               (int16_t)(width + 2), count, nullptr);
        // The screen is restored before the choice is acted on; done after a toggle, it would
        // paint the old picture over the toggle's redraw.
        overlayDisplayBuffer(&savedScreen->cells, nullptr);
        if (chosen < 0) {
            return -1;
        }
        // An ordinary command is not carried out here: its key goes back to the caller, which
        // treats it like a typed one. -1 means nothing was chosen.
        if (!menu->staysOpen[chosen]) {
            return menu->buttons[chosen].hotkeys[0];
        }
        // The toggle acts at once and the menu opens again with its new mark.
        inputEvent toggle = {.type = keyPressEvent, .data1 = menu->buttons[chosen].hotkeys[0]};
        executeEvent(&toggle);
    }
}

// ---------------------------------------------------------------------------------------------
// The loop

// The state of one call of mainInputLoop.
struct mainLoopState {
    // Allocated and freed by mainInputLoop itself; releasing this struct does not free the grids.
    grid costMap = nullptr;
    grid playerPathingMap = nullptr;
    grid cursorSnapMap = nullptr;
    // The first steps entries are valid. After previewRoute has drawn up a route, the last of them
    // is its target.
    position path[CURSOR_PATH_LENGTH];
    int16_t steps = 0;
    // The cell highlighted in the previous pass, which has to be redrawn before the cursor is
    // shown elsewhere.
    position oldTargetLoc = NO_POSITION;
    inputEvent event;
    bool targetConfirmed = false;
    bool canceled = false;
    bool tabKey = false;
    bool playbackMode = false;
    button buttons[MENU_BUTTON_COUNT];
    buttonState state;
    // The screen behind a details box: made when a box is drawn, released once it is taken down.
    std::unique_ptr<screenPicture> detailsScreen;
};

// The screen a details box is about to be drawn over, made when first needed.
static screenBuffer *detailsScreenOf(mainLoopState *loop) {
    // A picture that already exists is reused, so the buffer is made at most once between two
    // takedowns.
    if (!loop->detailsScreen) {
        loop->detailsScreen = std::make_unique<screenPicture>();
    }
    return &loop->detailsScreen->cells;
}

// Step 5.2: the route from the player to the cursor, or to the nearest cell it can reach when
// the cursor is somewhere the player cannot go.
static void previewRoute(mainLoopState *loop) {
    const position cursor = tavrin.cursorLocation;
    position target = cursor;
    // The snap map holds distances from the player. A reachable cursor skips the search and is its
    // own target; otherwise target is replaced by the closest reachable cell.
    if (loop->cursorSnapMap[cursor.x][cursor.y] >= UNREACHED &&
        !getClosestValidLocationOnMap(&target, loop->cursorSnapMap, cursor.x, cursor.y)) {
        return;
    }
    fillGrid(loop->playerPathingMap, UNREACHED);
    // The scan runs from the target outward, so walking downhill from the player leads to it.
    loop->playerPathingMap[target.x][target.y] = 0;
    // The cost map serves later passes too, so the target's real cost is put back right after the
    // scan. Left at 1, a cell the player cannot enter would look passable in the next preview.
    const int16_t savedCost = loop->costMap[target.x][target.y];
    loop->costMap[target.x][target.y] = 1;
    dijkstraScan(loop->playerPathingMap, loop->costMap, true);
    loop->costMap[target.x][target.y] = savedCost;
    loop->steps = getPlayerPathOnMap(loop->path, loop->playerPathingMap, player.location.x,
                                     player.location.y);
    // Appended whatever the walk found, so steps is at least 1 from here on and the last entry
    // tells where the route ends.
    loop->path[loop->steps++] = target;
    // No route is drawn to a cursor one step away. That step costs what the player's own cell
    // costs, the target having been given a cost of 1 only so that the scan can start there.
    const int16_t ownCost = loop->costMap[player.location.x][player.location.y];
    const bool oneStepAway =
        ownCost > 0 && loop->playerPathingMap[player.location.x][player.location.y] == ownCost;
    // With an own cost of 1, a neighbouring target leaves 1 at the player and no route is drawn; a
    // value of 2 draws it. A target that was snapped away from the cursor is drawn even when it is
    // one step off, to show where the player would go.
    if (!oneStepAway || !(target == cursor)) {
        hilitePath(loop->path, loop->steps, false);
    }
}

// Step 5.3: the cursor cell, bright unless the route stops short of it.
static void highlightCursor(mainLoopState *loop) {
    const position cursor = tavrin.cursorLocation;
    int16_t strength = 100;
    if (loop->steps > 0 && !(loop->path[loop->steps - 1] == cursor)) {
        // A neighbouring cursor stays bright even when the route ends elsewhere, since confirming
        // it may still lead to a direct step. In playback no route is computed, steps stays 0 and
        // the strength is 100.
        const bool nextToPlayer =
            distanceBetween(player.location.x, player.location.y, cursor.x, cursor.y) <= 1;
        strength = (!loop->playbackMode && nextToPlayer) ? 100 : 25;
    }
    hiliteCell(cursor.x, cursor.y, &white, strength, true);
    loop->oldTargetLoc = cursor;
}

// Step 5.4: what the cursor rests on, in the sidebar and in a details box. Sets *detailsShown
// when a box was drawn over detailsScreen; returns whether the sidebar was focused.
static bool describeCursorCell(mainLoopState *loop, bool *detailsShown) {
    const position cursor = tavrin.cursorLocation;
    *detailsShown = false;
    bool focused = false;
    // The omniscient view overrides hallucination, so details are then given as usual.
    const bool hallucinating = player.status[STATUS_HALLUCINATING] && !tavrin.omniscientView;
    creature *monst = monsterAtLoc(cursor.x, cursor.y);
    // The order decides what is described: a visible creature hides an item in its cell, and an
    // item comes before a listed mechanism.
    if (monst && (canSeeMonster(monst) || tavrin.omniscientView)) {
        refreshSideBar(cursor.x, cursor.y, false);
        focused = true;
        // The player gets no details box. While hallucinating, a monster's box is withheld unless
        // the player is telepathic, though the sidebar is still focused.
        if (monst != &player && (!hallucinating || player.status[STATUS_TELEPATHIC])) {
            printMonsterDetails(monst, detailsScreenOf(loop));
            *detailsShown = true;
        }
    } else if ((pmap[cursor.x][cursor.y].cellFlags & CELL_HAS_ITEM) && cellKnownNow(cursor)) {
        refreshSideBar(cursor.x, cursor.y, false);
        focused = true;
        item *theItem = itemAtLoc(cursor.x, cursor.y);
        // An item's box is withheld under hallucination with no exception for telepathy.
        if (theItem && !hallucinating) {
            printFloorItemDetails(theItem, detailsScreenOf(loop));
            *detailsShown = true;
        }
    } else if (cellHasTMFlag(cursor.x, cursor.y, MECH_LISTED_IN_SIDEBAR) && cellKnownNow(cursor)) {
        refreshSideBar(cursor.x, cursor.y, false);
        focused = true;
    }
    printLocationDescription(cursor.x, cursor.y);
    return focused;
}

// Step 7 for a confirmed cursor on the map: a step, wizard travel or the shown route.
static void actOnConfirmedCursor(mainLoopState *loop, position originLoc) {
    const position cursor = tavrin.cursorLocation;
    const position here = player.location;
    // A control-click takes a single step along the shown route instead of travelling it: path[0]
    // is matched against the player's neighbours to find the direction.
    if (loop->event.type == leftButtonUpEvent && loop->event.ctrlHeld && loop->steps > 1) {
        for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
            if (here.x + nbDirs[dir][0] == loop->path[0].x &&
                here.y + nbDirs[dir][1] == loop->path[0].y) {
                playerMoves(dir);
                break;
            }
        }
        return;
    }
    if (tavrin.wizardMode) {
        travel(cursor.x, cursor.y, true);
        return;
    }
    confirmMessages();
    // originLoc is the player's place when the pass began. Confirming the cell one already stands
    // on does nothing beyond dismissing the messages.
    if (cursor == originLoc) {
        return;
    }
    int16_t toward = NO_DIRECTION;
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        if (here.x + nbDirs[dir][0] == cursor.x && here.y + nbDirs[dir][1] == cursor.y) {
            toward = dir;
        }
    }
    // Directions 0 to 3 are orthogonal and are stepped at once. From 4 on they are diagonal and
    // must pass the test below.
    bool stepDirectly = toward != NO_DIRECTION && toward < 4;
    if (toward >= 4) {
        const creature *monst = monsterAtLoc(cursor.x, cursor.y);
        // A diagonal is stepped directly if no obstruction blocks it. Two exceptions go through
        // even when blocked: a monster that can be hit in walls, and an impassable cell that
        // promotes on the player. Otherwise the route around the corner is used.
        stepDirectly =
            !diagonalBlocked(here.x, here.y, cursor.x, cursor.y, !tavrin.omniscientView) ||
            (monst && (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS)) ||
            (cellHasTerrainFlag(cursor.x, cursor.y, TERRAIN_BLOCKS_MOVEMENT) &&
             cellHasTMFlag(cursor.x, cursor.y, MECH_PROMOTES_ON_PLAYER));
    }
    if (stepDirectly) {
        playerMoves(toward);
    } else if (loop->steps > 0) {
        travelRoute(loop->path, loop->steps);
    }
}

// Steps 2 to 6: one pass of previews and waits until a command, a confirmation or a cancel.
// Returns whether a command arrived. Everything here draws on the display stream.
static bool runInnerLoop(mainLoopState *loop) {
    bool commandReceived = false;
    do {
        // Must come before previewRoute, which overwrites the path and steps needed to erase the
        // old route.
        if (onMap(loop->oldTargetLoc)) {
            refreshDungeonCell(loop->oldTargetLoc.x, loop->oldTargetLoc.y);
            if (!loop->playbackMode) {
                hilitePath(loop->path, loop->steps, true);
            }
        }
        if (!loop->playbackMode && onMap(tavrin.cursorLocation)) {
            previewRoute(loop);
        }
        bool detailsShown = false;
        bool focused = false;
        if (onMap(tavrin.cursorLocation)) {
            highlightCursor(loop);
            focused = describeCursorCell(loop, &detailsShown);
        }

        // moveCursor has to see the real mode while it waits; the flag is lowered again at once so
        // that the drawing and menu code below runs as in live play.
        tavrin.inPlayback = loop->playbackMode;
        commandReceived = moveCursor(&loop->targetConfirmed, &loop->canceled, &loop->tabKey,
                                     &tavrin.cursorLocation, &loop->event, &loop->state,
                                     !detailsShown, tavrin.cursorShown, true);
        tavrin.inPlayback = false;

        if (loop->state.chosen == MENU_BUTTON_MENU) {
            const int32_t key =
                actionMenu((int16_t)(loop->buttons[MENU_BUTTON_MENU].x - 4), loop->playbackMode);
            // Closing the menu without a choice counts as no command, so the loop goes back to
            // waiting.
            if (key == -1) {
                commandReceived = false;
            } else {
                loop->event = inputEvent{.type = keyPressEvent, .data1 = key};
                commandReceived = true;
            }
        } else if (loop->state.chosen >= 0) {
            // A hotkey typed with control or shift keeps them: control-s searches five turns,
            // control-x explores without pausing.
            const bool typed = loop->event.type == keyPressEvent;
            // A clicked button becomes its first hotkey, so a click on Explore and a typed 'X'
            // both arrive as 'x'. A mouse event's modifiers are not carried over.
            loop->event = inputEvent{.type = keyPressEvent,
                                     .data1 = loop->state.buttons[loop->state.chosen].hotkeys[0],
                                     .ctrlHeld = typed && loop->event.ctrlHeld,
                                     .shiftHeld = typed && loop->event.shiftHeld};
        }
        // Forgotten once handled, so that this choice is not mistaken for one made in a later
        // pass.
        loop->state.chosen = -1;

        if (loop->playbackMode) {
            // In playback a cancel from moveCursor merely puts the cursor away. canceled is then
            // given a second meaning, the space key, which ends the loop and lets the replay
            // resume.
            if (loop->canceled) {
                tavrin.cursorShown = false;
                tavrin.pathHighlightStrength = 20;
            }
            loop->canceled = loop->event.type == keyPressEvent && loop->event.data1 == ' ';
        }
        if (detailsShown) {
            // The box comes down before anything else is drawn. Releasing the picture makes the
            // next box save a fresh one.
            overlayDisplayBuffer(&loop->detailsScreen->cells, nullptr);
            loop->detailsScreen.reset();
        }
        if (detailsShown || focused) {
            refreshSideBar(-1, -1, false);
        }
        if (!loop->playbackMode && loop->tabKey) {
            int16_t x = 0;
            int16_t y = 0;
            // Without another target the cursor stays where it is.
            if (nextTargetAfter(&x, &y, tavrin.cursorLocation.x, tavrin.cursorLocation.y, true,
                                true, true, true, false, loop->event.shiftHeld)) {
                tavrin.cursorLocation = position{x, y};
            }
        }
        // The stairs keys confirm a cursor already on their stairs: the route shown is walked.
        if (loop->event.type == keyPressEvent &&
            ((loop->event.data1 == '<' && tavrin.cursorLocation == tavrin.upStairsLocation) ||
             (loop->event.data1 == '>' && tavrin.cursorLocation == tavrin.downStairsLocation))) {
            // Clearing commandReceived keeps the key from also being run as a stairs command.
            loop->targetConfirmed = true;
            commandReceived = false;
        }
    } while (!loop->targetConfirmed && !loop->canceled && !commandReceived && !tavrin.gameEnded);
    if (onMap(loop->oldTargetLoc)) {
        refreshDungeonCell(loop->oldTargetLoc.x, loop->oldTargetLoc.y);
    }
    return commandReceived;
}

void mainInputLoop() {
    auto loop = std::make_unique<mainLoopState>();
    loop->canceled = false;
    tavrin.cursorShown = false;
    tavrin.pathHighlightStrength = 20;
    // Done while inPlayback still holds the real mode, which selects the labels and hotkeys.
    initializeMenuButtons(&loop->state, loop->buttons);
    loop->playbackMode = tavrin.inPlayback;
    tavrin.inPlayback = false;
    loop->costMap = allocGrid();
    loop->playerPathingMap = allocGrid();
    loop->cursorSnapMap = allocGrid();
    tavrin.cursorLocation = NO_POSITION;

    while (!tavrin.gameEnded) {
        bool commandReceived = false;
        position originLoc;
        {
            // The scope ends with these braces, before the player's choice is acted on, so
            // previews use the display stream and commands do not.
            displayStreamScope stream;
            clearCursorPath();
            originLoc = player.location;
            if (loop->playbackMode) {
                if (tavrin.cursorShown) {
                    temporaryMessage("Examine what? (<hjklyubn>, mouse, or <tab>)", 0);
                }
            } else if (tavrin.cursorLocation == player.location &&
                       loop->oldTargetLoc == tavrin.cursorLocation) {
                // The route hides once the player has reached its end.
                hideCursor();
                loop->oldTargetLoc = NO_POSITION;
            }
            // Makes the first inner pass redraw this cell. steps is set to 0 below, so that pass
            // has no old route to erase.
            loop->oldTargetLoc = tavrin.cursorLocation;

            populateCreatureCostMap(loop->costMap, &player);
            fillGrid(loop->playerPathingMap, UNREACHED);
            loop->playerPathingMap[player.location.x][player.location.y] = 0;
            dijkstraScan(loop->playerPathingMap, loop->costMap, true);
            // Computed anew for each command, because the last one may have moved the player or
            // changed what can be crossed.
            processSnapMap(loop->cursorSnapMap);
            loop->steps = 0;

            commandReceived = runInnerLoop(loop.get());
        }

        // A cancel takes precedence over a confirmation, and a confirmation over a command, so one
        // event leads to at most one of these actions.
        if (loop->canceled && !loop->playbackMode) {
            hideCursor();
            confirmMessages();
        } else if (loop->targetConfirmed && !loop->playbackMode && onMap(tavrin.cursorLocation)) {
            actOnConfirmedCursor(loop.get(), originLoc);
        } else if (commandReceived) {
            if (loop->event.type == invalidEvent) {
                // The console has no more input to give: the game cannot go on being played.
                break;
            }
            if (!loop->playbackMode) {
                executeEvent(&loop->event);
                // The command itself switched to playback. The flag is lowered while the messages
                // are dismissed, and playbackMode carries it to the end of the function, where it
                // is set again.
                if (tavrin.inPlayback) {
                    tavrin.inPlayback = false;
                    confirmMessages();
                    loop->playbackMode = true;
                    break;
                }
            } else {
                // Raised around the call because the playback command must see the real mode and
                // may end it; the value is read back before the flag is lowered.
                tavrin.inPlayback = true;
                executePlaybackInput(&loop->event);
                loop->playbackMode = tavrin.inPlayback;
                tavrin.inPlayback = false;
            }
        }
        if (tavrin.gameEnded || (loop->playbackMode && loop->canceled)) {
            break;
        }
    }

    // The loops leave by break or by their condition and not by return, so this restores the
    // caller's mode and frees the three grids however the loop ended.
    tavrin.inPlayback = loop->playbackMode;
    refreshSideBar(-1, -1, false);
    freeGrid(loop->costMap);
    freeGrid(loop->playerPathingMap);
    freeGrid(loop->cursorSnapMap);
}
