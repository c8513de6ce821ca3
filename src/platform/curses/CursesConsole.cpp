// The terminal console: the game's screen as text in a curses terminal, through the terminal
// layer, with terminal keys and mouse reports turned into the game's input events.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <new>

#include "CursesConsole_local.h"
#include "IO.h"
#include "TavrinMain.h"
#include "Term.h"

keyRemapNode *keyRemapList = nullptr;

// The dancing colours move a little in every frame of a wait that asks for them, on the display
// stream.
static void shiftDancingColors() {
    shuffleTerrainColors(3, true);
    commitDraws();
}

// Gives the screen back, then writes the diagnostics held while the game owned it.
static void endTerminal() {
    Term.end();
    releaseDiagnostics();
}

// Control-C, F12, and the terminal going away or the program told to stop: the terminal is
// restored, then the game is kept as closing the window keeps it.
[[noreturn]] static void quitFromTerminal() {
    endTerminal();
    quitImmediately();
}

namespace {

// The glyphs whose symbol has no ASCII character, with the character the terminal shows.
struct glyphCharacter {
    displayGlyph glyph;
    char character;
};

constexpr glyphCharacter fixedGlyphCharacters[] = {
    {128, '^'}, {199, '^'}, {129, 'v'}, {196, '.'}, {226, '.'}, {231, '.'}, {197, ':'}, {245, ':'},
    {198, '%'}, {200, '&'}, {225, '&'}, {201, ','}, {202, '?'}, {203, '='}, {204, '('}, {205, '*'},
    {206, '0'}, {207, '$'}, {248, '$'}, {208, '+'}, {228, '+'}, {209, '<'}, {210, '7'}, {217, '5'},
    {218, '5'}, {238, '5'}, {239, '5'}, {219, 'o'}, {227, 'U'},
};

// The same, indexed by glyph - 128; 0 where a glyph has no fixed character.
constexpr auto fixedCharacterOfNamedGlyph = [] {
    struct table {
        char character[130] = {};
    } result;
    for (const glyphCharacter &entry : fixedGlyphCharacters) {
        result.character[entry.glyph - 128] = entry.character;
    }
    return result;
}();

} // namespace

char cursesGlyphCharacter(displayGlyph glyph) {
    if (glyph >= 128 && glyph <= 257 && fixedCharacterOfNamedGlyph.character[glyph - 128] != 0) {
        return fixedCharacterOfNamedGlyph.character[glyph - 128];
    }
    // Glyphs beyond the table have the character '?'; code points beyond ASCII show as a space,
    // and so do control characters and 127, which would not take exactly one cell.
    const signed char low = (signed char)(glyphToUnicode(glyph) & 0xFF);
    return (low >= 32 && low <= 126) ? (char)low : ' ';
}

// The keypad digit of a key that the keypad sends without number lock, else 0.
static int keypadDigit(int key) {
    if (key == Term.home) {
        return '7';
    }
    if (key == Term.pageUp) {
        return '9';
    }
    if (key == Term.endKey) {
        return '1';
    }
    if (key == Term.pageDown) {
        return '3';
    }
    if (key == Term.keypadCenter) {
        return '5';
    }
    return 0;
}

cursesInputOutcome cursesTranslateInput(int termKey, bool textInput, inputEvent *event) {
    if (termKey == 0) {
        return CURSES_NO_EVENT;
    }
    if (termKey == TERM_INTERRUPT) {
        return CURSES_QUIT;
    }
    if (termKey == TERM_MOUSE) {
        if (Term.mouseX < 0 || Term.mouseX >= SCREEN_WIDTH || Term.mouseY < 0 ||
            Term.mouseY >= SCREEN_HEIGHT) {
            return CURSES_NO_EVENT;
        }
        int type;
        if (Term.moved) {
            type = pointerEnteredCellEvent;
        } else if (Term.pressed) {
            type = leftButtonDownEvent;
        } else if (Term.released) {
            type = leftButtonUpEvent;
        } else {
            return CURSES_NO_EVENT;
        }
        *event = {.type = type,
                  .data1 = Term.mouseX,
                  .data2 = Term.mouseY,
                  .ctrlHeld = Term.ctrl != 0,
                  .shiftHeld = Term.shift != 0};
        return CURSES_EVENT;
    }

    // Enter arrives as a carriage return; the key map calls it ENTER or RETURN, the line feed.
    // Enter, and any key mapped to RETURN, is delivered as KEY_RETURN; only a line feed typed as
    // itself (control-J) is split into its letter like other control keys.
    int key = termKey;
    bool isReturn = key == 13;
    if (isReturn) {
        key = KEY_RETURN;
    }
    if (!textInput) {
        for (const keyRemapNode *node = keyRemapList; node != nullptr; node = node->next) {
            if (node->from == key) {
                key = node->to;
                isReturn = key == KEY_RETURN || key == 13;
                break;
            }
        }
    }
    bool ctrlHeld = false;
    if (isReturn) {
        key = KEY_RETURN;
    } else {
        ctrlHeld = Term.unctrl(&key) != 0;
    }
    if (key == Term.f12) {
        return CURSES_QUIT;
    }
    // Shift and control as the terminal reported them with the key (arrows, Home...).
    ctrlHeld = ctrlHeld || Term.keyCtrl != 0;
    bool shiftHeld = Term.keyShift != 0;
    if (key == Term.backspace || key == Term.del) {
        key = KEY_DELETE;
    } else if (key == Term.up) {
        key = ARROW_UP;
    } else if (key == Term.down) {
        key = ARROW_DOWN;
    } else if (key == Term.left) {
        key = ARROW_LEFT;
    } else if (key == Term.right) {
        key = ARROW_RIGHT;
    } else if (key == Term.backTab) {
        key = KEY_TAB;
        shiftHeld = true;
    } else if (key >= 'A' && key <= 'Z') {
        shiftHeld = true;
    } else if (!textInput && keypadDigit(key) != 0) {
        // The keypad's other keys, as the keypad without number lock sends them, move as its
        // digits do.
        key = keypadDigit(key);
    }
    *event = {.type = keyPressEvent,
              .data1 = key,
              .data2 = 0,
              .ctrlHeld = ctrlHeld,
              .shiftHeld = shiftHeld};
    return CURSES_EVENT;
}

void cursesRunInTerminal(void (*play)()) {
    // Whatever the shell left for the interrupt signal (ignored, in a background job), it is
    // control-C's again; the terminal layer takes it over while the terminal is open.
    signal(SIGINT, SIG_DFL);
    const int opened = Term.start();
    if (opened == TERM_OPEN_FAILED) {
        exit(1);
    }
    if (opened == TERM_OPEN_ALREADY) {
        return;
    }
    holdDiagnostics();
    Term.title("Varnok");
    Term.resize(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (Term.interrupted) {
        quitFromTerminal();
    }
    play();
    endTerminal();
}

static void cursesRunGame() {
    cursesRunInTerminal(tavrinMain);
}

static bool cursesPauseForMilliseconds(int16_t milliseconds) {
    Term.refresh();
    Term.wait(milliseconds);
    if (Term.hasKey()) {
        if (Term.interrupted) {
            quitFromTerminal();
        }
        return true;
    }
    return false;
}

static long long millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

static void cursesNextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool colorsDance) {
    Term.refresh();
    for (;;) {
        const long long frameStart = millisecondsNow();
        // Frames of 34 ms only while something on the screen moves; otherwise the wait blocks
        // until there is input.
        const bool animating = colorsDance && terrainColorsDanceInView();
        if (animating) {
            shiftDancingColors();
        }
        switch (cursesTranslateInput(Term.getkey(), textInput, returnEvent)) {
        case CURSES_EVENT:
            return;
        case CURSES_QUIT:
            quitFromTerminal();
        case CURSES_NO_EVENT:
            break;
        }
        Term.refresh();
        if (!animating) {
            Term.waitForInput(-1);
            continue;
        }
        const long long elapsed = millisecondsNow() - frameStart;
        if (elapsed <= 33) {
            Term.waitForInput((int)(34 - elapsed));
        }
    }
}

static void cursesPlotChar(displayGlyph glyph, int x, int y, int foreRed, int foreGreen,
                           int foreBlue, int backRed, int backGreen, int backBlue) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) {
        return;
    }
    const termColor fore = {foreRed / 100.0f, foreGreen / 100.0f, foreBlue / 100.0f};
    const termColor back = {backRed / 100.0f, backGreen / 100.0f, backBlue / 100.0f};
    Term.put(x, y, cursesGlyphCharacter(glyph), fore, back);
}

// Key map pairs go to the front of the list, so the pair read last is found first.
static void cursesRemapKey(const char *fromWord, const char *toWord) {
    if (fromWord == nullptr || toWord == nullptr) {
        return;
    }
    keyRemapNode *node = new (std::nothrow) keyRemapNode;
    if (node == nullptr) {
        return;
    }
    node->from = Term.keycodeByName(fromWord);
    node->to = Term.keycodeByName(toWord);
    node->next = keyRemapList;
    keyRemapList = node;
}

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
    .notifyEvent = nullptr,
    .takeScreenshot = nullptr,
    .setGraphicsMode = nullptr,
};
