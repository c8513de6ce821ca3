// The graphical console: an SDL2 window showing the screen as text, tiles or both.
#include "SdlConsole.h"

#include <SDL.h>

int windowWidth = -1;
bool fullScreen = false;
bool softwareRendering = false;

// The window is not built yet: the console opens nothing.
static void sdlRunGame() {}
static bool sdlPauseForMilliseconds(int16_t milliseconds) {
    SDL_Delay((Uint32)(milliseconds > 0 ? milliseconds : 0));
    return false;
}
static void sdlNextKeyOrMouseEvent(inputEvent *returnEvent, bool, bool) {
    *returnEvent = inputEvent{};
}
static void sdlPlotChar(displayGlyph, int, int, int, int, int, int, int, int) {}
static void sdlRemapKey(const char *, const char *) {}
static bool sdlModifierKeyDown(int) {
    return false;
}

const consoleDriver sdlConsole = {
    .runGame = sdlRunGame,
    .pauseForMilliseconds = sdlPauseForMilliseconds,
    .nextKeyOrMouseEvent = sdlNextKeyOrMouseEvent,
    .plotChar = sdlPlotChar,
    .remapKey = sdlRemapKey,
    .modifierKeyDown = sdlModifierKeyDown,
};
