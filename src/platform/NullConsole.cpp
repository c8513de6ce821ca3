// A console that shows nothing and takes its input from a script.
#include "NullConsole.h"

#include <vector>

// Lets the game core run without a screen by replaying events set in advance. setNullConsoleScript
// stores a copy and rewinds, nullNextKeyOrMouseEvent hands out one event per call, and drawing
// does nothing. The vector and the position belong together and are reset together.
static std::vector<inputEvent> scriptedEvents;
static size_t nextScriptedEvent = 0;

void setNullConsoleScript(const inputEvent *events, int count) {
    // A count of zero or less gives an empty script.
    scriptedEvents.assign(events, events + (count > 0 ? count : 0));
    nextScriptedEvent = 0;
}

int nullConsoleEventsLeft() {
    return (int)(scriptedEvents.size() - nextScriptedEvent);
}

static void nullRunGame() {}

static bool nullPauseForMilliseconds(int16_t) {
    // Returns without waiting; input counts as pending while scripted events are left.
    return nullConsoleEventsLeft() > 0;
}

static void nullNextKeyOrMouseEvent(inputEvent *returnEvent, bool, bool) {
    if (nextScriptedEvent < scriptedEvents.size()) {
        *returnEvent = scriptedEvents[nextScriptedEvent++];
    } else {
        *returnEvent = inputEvent{};
        returnEvent->type = invalidEvent;
    }
}

static void nullPlotChar(displayGlyph, int, int, int, int, int, int, int, int) {}

static void nullRemapKey(const char *, const char *) {}

static bool nullModifierKeyDown(int) {
    return false;
}

const consoleDriver nullConsole = {
    .runGame = nullRunGame,
    .pauseForMilliseconds = nullPauseForMilliseconds,
    .nextKeyOrMouseEvent = nullNextKeyOrMouseEvent,
    .plotChar = nullPlotChar,
    .remapKey = nullRemapKey,
    .modifierKeyDown = nullModifierKeyDown,
    .notifyEvent = nullptr,
    .takeScreenshot = nullptr,
    .setGraphicsMode = nullptr,
};
