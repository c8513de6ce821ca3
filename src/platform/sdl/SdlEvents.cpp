// The graphical console's input: SDL's events turned into the game's, the window keys, the key
// map, and the waiting loops paced in frames of 36 ms.
#include <algorithm>
#include <cstdlib>

#include "IO.h"
#include "SdlConsole.h"
#include "SdlConsoleLocal.h"
#include "TavrinMain.h"

// Turns SDL's event queue into the game's events, one per call of pollSdlEvent, and handles
// zooming, full screen, resizing and closing on the way. sdlNextKeyOrMouseEvent polls once per
// frame until something arrives. sdlPauseForMilliseconds polls once after its delay and leaves
// what it finds in pendingEvent, which the next sdlNextKeyOrMouseEvent hands out before polling
// again. Both draw the window first, so that the player sees what has been plotted before the wait
// begins.
constexpr Uint32 FRAME_MILLISECONDS = 36;
constexpr int MAX_KEY_REMAPS = 128;

struct keyRemap {
    char from = 0;
    char to = 0;
};

static inputEvent pendingEvent; // kept between calls; invalidEvent when it holds nothing
// The cell of the last reported pointer move; motion within the same cell produces no event.
static int lastPointerColumn = 0;
static int lastPointerRow = 0;
static keyRemap keyRemaps[MAX_KEY_REMAPS];
static int keyRemapCount = 0;

void resetSdlConsoleState() {
    pendingEvent = inputEvent{};
    pendingEvent.type = invalidEvent;
    lastPointerColumn = 0;
    lastPointerRow = 0;
}

void clearKeyRemaps() {
    keyRemapCount = 0;
}

// Only the first character of each text counts. Pairs beyond MAX_KEY_REMAPS are dropped, and for a
// repeated from character the earliest pair stays in force.
void sdlRemapKey(const char *fromText, const char *toText) {
    if (keyRemapCount < MAX_KEY_REMAPS) {
        keyRemaps[keyRemapCount++] = {fromText[0], toText[0]};
    }
}

// The first pair whose from character is c gives its to character; a translation is applied
// once.
static int applyKeyMap(int c) {
    // With the pairs a to b and b to c, typing a gives b, not c. The casts keep a character above
    // 127 from comparing as a negative number where char is signed.
    for (int i = 0; i < keyRemapCount; i++) {
        if ((unsigned char)keyRemaps[i].from == c) {
            return (unsigned char)keyRemaps[i].to;
        }
    }
    return c;
}

// Grows each side by a tenth, but by at least one unit: a width of 5 gives 55 / 10 = 5 in whole
// numbers, so 5 + 1 = 6 is taken.
void zoomIn() {
    resizeWindow(std::max(windowWidth * 11 / 10, windowWidth + 1),
                 std::max(windowHeight * 11 / 10, windowHeight + 1));
}

void zoomOut() {
    // Cleared before the call because resizeWindow applies the full-screen setting.
    fullScreen = false;
    resizeWindow(std::max(windowWidth * 10 / 11, 1), std::max(windowHeight * 10 / 11, 1));
}

static void toggleFullScreen() {
    fullScreen = !fullScreen;
    resizeWindow(-1, -1);
}

// A closed window ends the program, saving a running game first.
[[noreturn]] static void quitOnClosedWindow() {
    SDL_Quit();
    quitImmediately();
}

// Dancing colours move a little in every frame of a wait that asks for them.
static void moveDancingColors() {
    shuffleTerrainColors(3, true);
    commitDraws();
}

// The screen cell under a pointer position in window coordinates; false outside the screen.
static bool pointerCell(int x, int y, int *column, int *row) {
    // The size test also keeps the divisions below from dividing by zero, or by the -1 of a window
    // not yet sized. Multiplying before dividing keeps the fraction: x at half of windowWidth
    // gives half of SCREEN_WIDTH, where x / windowWidth alone would give 0.
    if (windowWidth <= 0 || windowHeight <= 0 || x < 0 || y < 0 || x >= windowWidth ||
        y >= windowHeight) {
        return false;
    }
    *column = SCREEN_WIDTH * x / windowWidth;
    *row = SCREEN_HEIGHT * y / windowHeight;
    return *column < SCREEN_WIDTH && *row < SCREEN_HEIGHT;
}

// The game's key code of a key press that does not arrive as typed text; -1 when the press is
// not for the game.
static int keyCodeOfKeyPress(const SDL_Keysym &key, SDL_Keymod modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool control = (modifiers & KMOD_CTRL) != 0;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_RETURN;
    case SDLK_TAB:
        return KEY_TAB;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_BACKSPACE:
        return KEY_DELETE;
    case SDLK_UP:
        return ARROW_UP;
    case SDLK_DOWN:
        return ARROW_DOWN;
    case SDLK_LEFT:
        return ARROW_LEFT;
    case SDLK_RIGHT:
        return ARROW_RIGHT;
    case SDLK_PRINTSCREEN:
        return ','; // the interface's screenshot key
    default:
        break;
    }
    // Without shift or control a keypad digit falls through to -1 and is left to SDL_TEXTINPUT.
    // SDL numbers the keypad 1 to 9 in sequence with 0 after the 9, so 0 needs its own test;
    // SDLK_KP_7 gives '1' + 6 = '7'.
    if (shift || control) {
        if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9) {
            return '1' + (key.sym - SDLK_KP_1);
        }
        if (key.sym == SDLK_KP_0) {
            return '0';
        }
    }
    // SDL's letter codes are the lower-case ASCII letters, so control with s gives 's', and with
    // shift as well 'S'.
    if (control && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return shift ? 'A' + (key.sym - SDLK_a) : (int)key.sym;
    }
    return -1;
}

// A key, a typed character or a button inside the screen ends the call at once and leaves the
// later events queued for the next one. A pointer move is only noted while the queue is read on,
// so a run of moves shrinks to the last new cell, and a key or button found behind it overwrites
// it. The result is true when returnEvent holds an event; otherwise its type stays invalidEvent.
bool pollSdlEvent(inputEvent *returnEvent, bool textInput) {
    const SDL_Keymod heldModifiers = SDL_GetModState();
    returnEvent->type = invalidEvent;
    returnEvent->shiftHeld = (heldModifiers & KMOD_SHIFT) != 0;
    returnEvent->ctrlHeld = (heldModifiers & KMOD_CTRL) != 0;
    bool produced = false;

    // Modifiers are added to those held when the call began, never taken away, so a key counts as
    // shifted if either source says so.
    auto deliverKey = [&](int key, SDL_Keymod modifiers) {
        returnEvent->type = keyPressEvent;
        returnEvent->data1 = key;
        returnEvent->data2 = 0;
        returnEvent->shiftHeld = returnEvent->shiftHeld || (modifiers & KMOD_SHIFT) != 0;
        returnEvent->ctrlHeld = returnEvent->ctrlHeld || (modifiers & KMOD_CTRL) != 0;
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // Does not return, so control cannot run on into the next case.
            quitOnClosedWindow();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_RESIZED) {
                resizeWindow(event.window.data1, event.window.data2);
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keymod modifiers = (SDL_Keymod)(event.key.keysym.mod | heldModifiers);
            const SDL_Keycode sym = event.key.keysym.sym;
            // The window's own keys are tested before keyCodeOfKeyPress, which would otherwise
            // turn Alt with Return into a plain KEY_RETURN for the game.
            if (sym == SDLK_PAGEUP) {
                zoomIn();
            } else if (sym == SDLK_PAGEDOWN) {
                zoomOut();
            } else if (sym == SDLK_F11 || sym == SDLK_F12 ||
                       (sym == SDLK_RETURN && (modifiers & KMOD_ALT))) {
                toggleFullScreen();
            } else {
                const int key = keyCodeOfKeyPress(event.key.keysym, modifiers);
                if (key >= 0) {
                    deliverKey(key, modifiers);
                    return true;
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // Only the first byte is read; a value of 128 or more belongs to a multi-byte UTF-8
            // character.
            int c = (unsigned char)event.text.text[0];
            if (c == 0 || c >= 128) {
                break; // not a character of the game
            }
            // While the player types text, the key map and the zoom characters are off, so that
            // '-' can be entered as itself. Otherwise the zoom test sees the mapped character, and
            // the character still goes to the game after zooming.
            if (!textInput) {
                c = applyKeyMap(c);
                if (c == '=' || c == '+') {
                    zoomIn();
                } else if (c == '-') {
                    zoomOut();
                }
            }
            deliverKey(c, KMOD_NONE);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            int type;
            if (event.button.button == SDL_BUTTON_LEFT) {
                type = down ? leftButtonDownEvent : leftButtonUpEvent;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                type = down ? rightButtonDownEvent : rightButtonUpEvent;
            } else {
                break;
            }
            int column, row;
            if (!pointerCell(event.button.x, event.button.y, &column, &row)) {
                break; // outside the screen
            }
            returnEvent->type = type;
            returnEvent->data1 = column;
            returnEvent->data2 = row;
            return true;
        }
        case SDL_MOUSEMOTION: {
            int column, row;
            if (!pointerCell(event.motion.x, event.motion.y, &column, &row)) {
                break;
            }
            if (column != lastPointerColumn || row != lastPointerRow) {
                returnEvent->type = pointerEnteredCellEvent;
                returnEvent->data1 = column;
                returnEvent->data2 = row;
                lastPointerColumn = column;
                lastPointerRow = row;
                produced = true;
            }
            break;
        }
        default:
            break;
        }
    }
    return produced;
}

void sdlNextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool colorsDance) {
    updateScreen();
    // An event read ahead during a pause comes first, which keeps the input in order. Clearing the
    // type marks the slot empty.
    if (pendingEvent.type != invalidEvent) {
        *returnEvent = pendingEvent;
        pendingEvent.type = invalidEvent;
        return;
    }
    for (;;) {
        const Uint32 frameStart = SDL_GetTicks();
        if (colorsDance) {
            moveDancingColors();
        }
        updateScreen();
        if (pollSdlEvent(returnEvent, textInput)) {
            return;
        }
        // Signed arithmetic lets a late frame come out negative instead of wrapping: started at
        // 1000, it waits 26 ms at time 1010 and not at all at 1050, where the result is -14.
        const Sint64 wait = (Sint64)frameStart + FRAME_MILLISECONDS - (Sint64)SDL_GetTicks();
        if (wait > 0) {
            SDL_Delay((Uint32)wait);
        }
    }
}

// Returns true when a key or button is waiting, which stays in pendingEvent for
// sdlNextKeyOrMouseEvent. The delay runs its full length either way, and a negative time counts as
// 0.
bool sdlPauseForMilliseconds(int16_t milliseconds) {
    updateScreen();
    SDL_Delay((Uint32)std::max<int>(milliseconds, 0));
    // A waiting key or button must not be polled over, since pollSdlEvent begins by resetting the
    // event it is given. A waiting pointer move is given up for whatever the new poll finds.
    if (pendingEvent.type != invalidEvent && pendingEvent.type != pointerEnteredCellEvent) {
        return true;
    }
    if (!pollSdlEvent(&pendingEvent, false)) {
        return false;
    }
    return pendingEvent.type != pointerEnteredCellEvent;
}
