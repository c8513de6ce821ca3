// Reading input events, live and in playback, and every wait of the game.
#include <cmath>

#include "IO.h"
#include "Platform.h"

static constexpr const char *PRESS_SPACE_TEXT = " -- Press space or click to continue -- ";

// A key reaches the game only if its recorded form replays as the same key, so that live play
// and its replay never disagree. A recording keeps one byte per key: the four arrows are coded
// through the bytes 128 to 131, the bytes 128 to 145 always replay as the recording's special
// keys, 147 marks a key that has no byte, and nothing above 255 fits.
static bool keyReplaysAsItself(int32_t key) {
    if (key >= ARROW_UP && key <= ARROW_RIGHT) {
        return true;
    }
    return key >= 0 && key <= 255 && key != 147 && !(key >= 128 && key <= 145);
}

static bool onScreen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

// Asks the console until it gives an event that game code may see.
static void nextConsoleEvent(inputEvent *event, bool textInput, bool colorsDance) {
    for (;;) {
        nextKeyOrMouseEvent(event, textInput, colorsDance);
        if (event->type == leftButtonUpEvent && !onScreen(event->data1, event->data2)) {
            continue;
        }
        if (event->type == keyPressEvent && !keyReplaysAsItself(event->data1)) {
            continue;
        }
        return;
    }
}

// Set while "Event error!" waits for its acknowledgment, so that a console that has no more
// input to give does not report the error again from inside that wait.
static bool reportingEventError = false;

static void reportEventError() {
    tavrin.playbackIsPaused = tavrin.inPlayback;
    if (reportingEventError) {
        return;
    }
    reportingEventError = true;
    message("Event error!", MSG_ACKNOWLEDGE);
    reportingEventError = false;
}

// During a replay: paces the replay, lets the viewer's own keys act, then hands out the next
// recorded event.
static void nextPlaybackEvent(inputEvent *returnEvent) {
    for (;;) {
        if (!((!tavrin.fastForwarding && tavrin.replayBetweenTurns) || tavrin.playbackOutOfSync)) {
            break;
        }
        const int16_t wait = tavrin.playbackIsPaused ? 50 : tavrin.currentTurnDelay;
        if (wait != 0 && pauseVarnok(wait)) {
            inputEvent viewerInput;
            nextVarnokEvent(&viewerInput, false, false, true);
            if (executePlaybackInput(&viewerInput) && !tavrin.playbackIsPaused) {
                if (tavrin.gameEnded) {
                    break;
                }
                continue;
            }
        }
        if (!(tavrin.playbackOutOfSync && !tavrin.gameEnded)) {
            break;
        }
    }
    tavrin.currentTurnDelay = tavrin.playbackTurnDelay;
    recallEvent(returnEvent);
}

static bool lastEventInvalid = false;

bool inputHasEnded() {
    return lastEventInvalid;
}

void nextVarnokEvent(inputEvent *returnEvent, bool textInput, bool colorsDance,
                     bool realInputEvenInPlayback) {
    returnEvent->type = invalidEvent;
    if (tavrin.inPlayback && !realInputEvenInPlayback) {
        nextPlaybackEvent(returnEvent);
    } else {
        commitDraws();
        if (tavrin.monsterFlashesPending) {
            tavrin.monsterFlashesPending = false;
            if (!tavrin.suppressCombatText && !tavrin.autopilotActive) {
                displayMonsterFlashes(true);
            }
        }
        nextConsoleEvent(returnEvent, textInput, colorsDance);
    }
    lastEventInvalid = returnEvent->type == invalidEvent;
    if (lastEventInvalid) {
        reportEventError();
    }
}

bool pauseVarnok(int16_t milliseconds) {
    commitDraws();
    if (tavrin.inPlayback && tavrin.fastForwarding) {
        return true;
    }
    int16_t rest = milliseconds < 0 ? 0 : milliseconds;
    // Long waits go in slices of 50 ms so that input ends them soon.
    while (rest > 100) {
        if (pauseForMilliseconds(50)) {
            return true;
        }
        rest = (int16_t)(rest - 50);
    }
    return pauseForMilliseconds(rest);
}

bool pauseAnimation(int16_t milliseconds) {
    if (!tavrin.inPlayback || tavrin.playbackIsPaused || milliseconds <= 0) {
        return pauseVarnok(milliseconds);
    }
    // Only what is shown depends on this, so floating point is fine here.
    double factor = tavrin.playbackTurnDelay / 50.0;
    if (factor > 1) {
        factor = std::sqrt(factor);
    }
    long long scaled = std::llround(milliseconds * factor);
    if (scaled <= 0) {
        scaled = 1;
    }
    if (scaled > INT16_MAX) {
        scaled = INT16_MAX;
    }
    return pauseVarnok((int16_t)scaled);
}

void waitForAcknowledgment() {
    if (tavrin.autopilotActive || (tavrin.inPlayback && !tavrin.playbackOutOfSync)) {
        return;
    }
    for (;;) {
        inputEvent event;
        nextVarnokEvent(&event, false, false, false);
        if (event.type == keyPressEvent) {
            if (event.data1 == ' ' || event.data1 == KEY_ESCAPE) {
                return;
            }
            flashTemporaryAlert(PRESS_SPACE_TEXT, 500);
        } else if (event.type == leftButtonUpEvent || event.type == invalidEvent) {
            return; // an invalid event: the console has no more input to give
        }
    }
}

void waitForKeystrokeOrMouseClick() {
    inputEvent event;
    do {
        nextVarnokEvent(&event, false, false, false);
    } while (event.type != keyPressEvent && event.type != leftButtonUpEvent &&
             event.type != invalidEvent);
}

unsigned char nextKeyPress(bool textInput) {
    inputEvent event;
    do {
        nextVarnokEvent(&event, textInput, false, false);
    } while (event.type != keyPressEvent && event.type != invalidEvent);
    return event.type == keyPressEvent ? (unsigned char)event.data1 : (unsigned char)KEY_ESCAPE;
}

void dequeueEvent() {
    inputEvent event;
    nextVarnokEvent(&event, false, false, true);
}

void stripShiftFromMovementKeystroke(int32_t *keyCode) {
    switch (*keyCode) {
    case 'H':
    case 'J':
    case 'K':
    case 'L':
    case 'Y':
    case 'U':
    case 'B':
    case 'N':
        *keyCode = *keyCode - 'A' + 'a';
        break;
    default:
        break;
    }
}
