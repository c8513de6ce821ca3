// The terminal console: the screen drawn as text in a curses terminal.
#include "CursesConsole.h"

#include <curses.h>

// The terminal is not built yet: the console opens nothing.
static void cursesRunGame() {}
static bool cursesPauseForMilliseconds(int16_t milliseconds) {
    napms(milliseconds);
    return false;
}
static void cursesNextKeyOrMouseEvent(inputEvent *returnEvent, bool, bool) {
    *returnEvent = inputEvent{};
}
static void cursesPlotChar(displayGlyph, int, int, int, int, int, int, int, int) {}
static void cursesRemapKey(const char *, const char *) {}
static bool cursesModifierKeyDown(int) {
    return false;
}

const consoleDriver cursesConsole = {
    .runGame = cursesRunGame,
    .pauseForMilliseconds = cursesPauseForMilliseconds,
    .nextKeyOrMouseEvent = cursesNextKeyOrMouseEvent,
    .plotChar = cursesPlotChar,
    .remapKey = cursesRemapKey,
    .modifierKeyDown = cursesModifierKeyDown,
};
