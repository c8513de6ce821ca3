// The terminal console: glyph characters, keys and mouse reports into events, the key map.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CursesConsole_local.h"
#include "IO.h"
#include "Math.h"
#include "TavrinMain.h"
#include "Term.h"
#include "support/GameFixture.h"
#include "support/TempDirectory.h"

namespace {

// Table-driven checks of the curses console, most of them calling one translation step directly. A
// row holds an input and what must come of it, and a loop feeds it in, printing the input when a
// check fails. Glyphs go through cursesGlyphCharacter; keys and mouse reports go through
// cursesTranslateInput, which also reads the global Term and the key map list. The last fixture
// goes a level higher and runs the console's whole wait loop on a scripted terminal. Term,
// currentConsole and the key map are shared by the whole program, so whatever a test changes in
// them is put back afterwards.
struct glyphCase {
    displayGlyph glyph;
    char character;
};

TEST(CursesConsoleTest, GlyphCharacters) {
    const glyphCase cases[] = {
        {152, '@'},
        {196, '.'},
        {230, '#'},
        {200, '&'},
        {128, '^'},
        {199, '^'},
        {129, 'v'},
        {197, ':'},
        {198, '%'},
        {201, ','},
        {202, '?'},
        {203, '='},
        {204, '('},
        {205, '*'},
        {206, '0'},
        {207, '$'},
        {208, '+'},
        {209, '<'},
        {210, '7'},
        {217, '5'},
        {219, 'o'},
        {227, 'U'},
        {248, '$'},
        {139, '~'},
        {131, '"'},
        {257, '|'},
        {'A', 'A'},
        {' ', ' '},
        {126, '~'},
        // No character of their own: blanks, not control characters.
        {0, ' '},
        {9, ' '},
        {31, ' '},
        {127, ' '},
        // Beyond the glyph table: the question mark.
        {258, '?'},
        {300, '?'},
        {0x141, '?'},
        {0xFFFFFFFFu, '?'},
    };
    for (const glyphCase &c : cases) {
        EXPECT_EQ(cursesGlyphCharacter(c.glyph), c.character) << c.glyph;
    }
}

// Runs far past the end of the glyph table, so that the fallback is covered too. 32 to 126 are the
// printable ASCII characters; a control character would move the cursor or take no cell, and the
// rest of the row would shift.
TEST(CursesConsoleTest, EveryGlyphTakesOneCell) {
    for (displayGlyph glyph = 0; glyph < 1000; glyph++) {
        const char c = cursesGlyphCharacter(glyph);
        EXPECT_TRUE(c >= 32 && c <= 126) << glyph;
    }
}

// Key map lists of each test are freed again, so that tests do not see each other's pairs.
class CursesKeysTest : public ::testing::Test {
protected:
    void TearDown() override {
        while (keyRemapList != nullptr) {
            // The successor is read before the node is deleted. The loop ends with the list head
            // null, which is the empty map the next test starts from.
            keyRemapNode *next = keyRemapList->next;
            delete keyRemapList;
            keyRemapList = next;
        }
    }
    // Translates one key, returning the event and leaving the outcome in the member. Each call
    // overwrites that outcome, so it has to be checked before the next press. The event means
    // something only when the outcome is CURSES_EVENT.
    inputEvent press(int termKey, bool textInput = false) {
        inputEvent event;
        outcome = cursesTranslateInput(termKey, textInput, &event);
        return event;
    }

    cursesInputOutcome outcome = CURSES_NO_EVENT;
};

struct keyCase {
    int termKey;
    int data1;
    bool ctrlHeld;
    bool shiftHeld;
};

// A control code becomes its letter with control held: 19 + 96 = 115, which is 's'. Control-A is
// the exception, giving a capital with shift held as well. Codes 9, 13 and 27 are also control
// codes, but must stay Tab, Return and Escape; only 10 counts as control-J.
TEST_F(CursesKeysTest, KeysBecomeEvents) {
    const keyCase cases[] = {
        {'k', 'k', false, false},
        {'K', 'K', false, true},
        {1, 'A', true, true},   // control-A
        {19, 's', true, false}, // control-S
        {10, 'j', true, false}, // control-J
        {13, KEY_RETURN, false, false},
        {9, KEY_TAB, false, false},
        {27, KEY_ESCAPE, false, false},
        {127, KEY_DELETE, false, false},
        {263, KEY_DELETE, false, false}, // the curses backspace key
        {330, KEY_DELETE, false, false}, // the curses delete key
        {259, ARROW_UP, false, false},
        {258, ARROW_DOWN, false, false},
        {260, ARROW_LEFT, false, false},
        {261, ARROW_RIGHT, false, false},
        {265, 265, false, false}, // F1 keeps its curses code
        {'@', '@', false, false},
    };
    for (const keyCase &c : cases) {
        const inputEvent event = press(c.termKey);
        EXPECT_EQ(outcome, CURSES_EVENT) << c.termKey;
        EXPECT_EQ(event.type, keyPressEvent) << c.termKey;
        EXPECT_EQ(event.data1, c.data1) << c.termKey;
        EXPECT_EQ(event.ctrlHeld, c.ctrlHeld) << c.termKey;
        EXPECT_EQ(event.shiftHeld, c.shiftHeld) << c.termKey;
    }
}

struct keypadCase {
    int termKey;
    int keyShift, keyCtrl; // as the terminal reported them
    int data1;
    bool ctrlHeld, shiftHeld;
};

// The navigation keys stand for the digits at their places on a number pad, so Home is '7' and End
// is '1'. Shift and control come from Term, not from the key code, except for 353, which means
// shift even with keyShift at 0.
TEST_F(CursesKeysTest, KeypadKeysAndModifiedArrows) {
    const keypadCase cases[] = {
        {262, 0, 0, '7', false, false}, // Home
        {339, 0, 0, '9', false, false}, // Page Up
        {360, 0, 0, '1', false, false}, // End
        {338, 0, 0, '3', false, false}, // Page Down
        {350, 0, 0, '5', false, false}, // the keypad's centre
        {259, 1, 0, ARROW_UP, false, true},
        {260, 0, 1, ARROW_LEFT, true, false},
        {261, 1, 1, ARROW_RIGHT, true, true},
        {262, 1, 0, '7', false, true},     // shift and Home: run up and left
        {353, 0, 0, KEY_TAB, false, true}, // Shift and Tab: back through the targets
        {'k', 0, 0, 'k', false, false},
    };
    const terminalLayer saved = Term;
    for (const keypadCase &c : cases) {
        Term.keyShift = c.keyShift;
        Term.keyCtrl = c.keyCtrl;
        const inputEvent event = press(c.termKey);
        EXPECT_EQ(outcome, CURSES_EVENT) << c.termKey;
        EXPECT_EQ(event.data1, c.data1) << c.termKey;
        EXPECT_EQ(event.ctrlHeld, c.ctrlHeld) << c.termKey;
        EXPECT_EQ(event.shiftHeld, c.shiftHeld) << c.termKey;
    }
    // Restored before the remaining presses, so that the modifiers of the last row do not reach
    // them. The checks in the loop do not stop the test, so this line is reached even when a row
    // fails.
    Term = saved;
    // While text is typed they stay the keys they are, which type nothing.
    EXPECT_EQ(press(262, true).data1, 262);
    // The key map sees them first.
    cursesConsole.remapKey("HOME", "y");
    // Unmapped, this key gave '7' above. Getting 'y' shows that the map is consulted before Home
    // is turned into a digit.
    EXPECT_EQ(press(262).data1, 'y');
}

TEST_F(CursesKeysTest, QuitsAndNothing) {
    press(276); // F12
    EXPECT_EQ(outcome, CURSES_QUIT);
    // Text input does not disable quitting, although it does bypass the key map.
    press(276, true);
    EXPECT_EQ(outcome, CURSES_QUIT);
    press(TERM_INTERRUPT);
    EXPECT_EQ(outcome, CURSES_QUIT);
    press(0);
    EXPECT_EQ(outcome, CURSES_NO_EVENT);
}

// The map is looked up once for each key. With a to b and b to c, pressing a stops at b; following
// the chain would make it impossible to swap two keys.
TEST_F(CursesKeysTest, KeyMapTranslatesOnce) {
    cursesConsole.remapKey("UP", "k");
    cursesConsole.remapKey("a", "b");
    cursesConsole.remapKey("b", "c");
    EXPECT_EQ(press(259).data1, 'k');
    EXPECT_EQ(press('a').data1, 'b'); // not translated again into c
    EXPECT_EQ(press('b').data1, 'c');
    // Not while the player types text.
    EXPECT_EQ(press(259, true).data1, ARROW_UP);
    EXPECT_EQ(press('a', true).data1, 'a');
}

// The name RETURN stands for code 10, which is also what control-J sends. A key mapped to it must
// therefore come out as KEY_RETURN without control, not as 'j' with control. In the other
// direction, Enter arrives as 13 and must still match the pair stored for RETURN.
TEST_F(CursesKeysTest, KeyMapToAndFromReturn) {
    cursesConsole.remapKey("x", "RETURN");
    cursesConsole.remapKey("RETURN", "y");
    const inputEvent mappedToReturn = press('x');
    EXPECT_EQ(mappedToReturn.data1, KEY_RETURN);
    EXPECT_FALSE(mappedToReturn.ctrlHeld);
    EXPECT_EQ(press(13).data1, 'y'); // Enter
    EXPECT_EQ(press(13, true).data1, KEY_RETURN);
}

// Quitting is decided on the mapped key. So q quits by way of F12 and does not go on to w, while
// F12 itself, mapped to w, no longer quits.
TEST_F(CursesKeysTest, KeyMapToFunctionKeys) {
    cursesConsole.remapKey("q", "F12");
    cursesConsole.remapKey("F12", "w");
    press('q');
    EXPECT_EQ(outcome, CURSES_QUIT);
    EXPECT_EQ(press(276).data1, 'w');
    EXPECT_EQ(outcome, CURSES_EVENT);
}

TEST_F(CursesKeysTest, KeyMapFileLastLineWins) {
    scratchDirectory scratch;
    // Each line tries one rule: a repeated key takes its last pair, a line with one word maps
    // nothing, a line starting with # is skipped, and blanks or tabs may surround the words while
    // a third word is ignored. Key names are case-sensitive, so "up" is not the arrow but its
    // first letter, u.
    writeWholeFile("keymap.txt", "a b\n"
                                 "a c\n"
                                 "\n"
                                 "single\n"
                                 "#d e\n"
                                 "  f\tg  h\n"
                                 "UP k\n"
                                 "up m\n" +
                                     std::string(511, 'z') + " p q\n");
    const consoleDriver saved = currentConsole;
    currentConsole = cursesConsole;
    loadKeymap();
    currentConsole = saved;
    EXPECT_EQ(press('a').data1, 'c');
    EXPECT_EQ(press('#').data1, '#');
    EXPECT_EQ(press('d').data1, 'd');
    EXPECT_EQ(press('s').data1, 's');
    EXPECT_EQ(press('f').data1, 'g');
    EXPECT_EQ(press(259).data1, 'k');
    EXPECT_EQ(press('u').data1, 'm');
    EXPECT_EQ(press('z').data1, 'z');
    // The rest of a line longer than 511 characters is read as a line of its own.
    EXPECT_EQ(press('p').data1, 'q');
}

// Without a file, loading must leave the list empty and the keys with their usual meaning.
TEST_F(CursesKeysTest, NoKeyMapFile) {
    scratchDirectory scratch;
    const consoleDriver saved = currentConsole;
    currentConsole = cursesConsole;
    loadKeymap();
    currentConsole = saved;
    EXPECT_EQ(keyRemapList, nullptr);
    EXPECT_EQ(press(259).data1, ARROW_UP);
}

struct mouseCase {
    int x, y;
    int pressed, released, moved;
    cursesInputOutcome outcome;
    int type;
};

// Cells run from 0 to 99 across and 0 to 33 down, so x = 100 and y = 34 are the first values
// outside. A report from outside gives no event, even with a button pressed.
TEST(CursesMouseTest, ReportsBecomeEvents) {
    const mouseCase cases[] = {
        {5, 7, 1, 0, 0, CURSES_EVENT, leftButtonDownEvent},
        {5, 7, 0, 1, 0, CURSES_EVENT, leftButtonUpEvent},
        {5, 7, 0, 0, 1, CURSES_EVENT, pointerEnteredCellEvent},
        {5, 7, 0, 0, 0, CURSES_NO_EVENT, 0},                // a release that followed no press
        {0, 0, 1, 0, 0, CURSES_EVENT, leftButtonDownEvent}, // the first column and row
        {99, 33, 0, 1, 0, CURSES_EVENT, leftButtonUpEvent}, // the last cell
        {100, 5, 1, 0, 0, CURSES_NO_EVENT, 0},              // beyond the screen
        {5, 34, 0, 0, 1, CURSES_NO_EVENT, 0},
        {-1, 3, 1, 0, 0, CURSES_NO_EVENT, 0},
    };
    const terminalLayer saved = Term;
    for (const mouseCase &c : cases) {
        Term.mouseX = c.x;
        Term.mouseY = c.y;
        Term.pressed = c.pressed;
        Term.released = c.released;
        Term.moved = c.moved;
        // Control and shift are given different values, so that exchanging the two would be
        // noticed.
        Term.ctrl = 1;
        Term.shift = 0;
        inputEvent event;
        EXPECT_EQ(cursesTranslateInput(TERM_MOUSE, false, &event), c.outcome) << c.x << "," << c.y;
        // The event's fields are compared only when an event was reported; for the other rows the
        // type of 0 is just a filler.
        if (c.outcome == CURSES_EVENT) {
            EXPECT_EQ(event.type, c.type) << c.x << "," << c.y;
            EXPECT_EQ(event.data1, c.x);
            EXPECT_EQ(event.data2, c.y);
            EXPECT_TRUE(event.ctrlHeld);
            EXPECT_FALSE(event.shiftHeld);
        }
    }
    Term = saved;
}

TEST(CursesConsoleDriverTest, TextOnlyAndNoScreenshots) {
    const consoleDriver saved = currentConsole;
    currentConsole = cursesConsole;
    EXPECT_EQ(setGraphicsMode(DISPLAY_TILES), DISPLAY_TEXT);
    EXPECT_FALSE(takeScreenshot());
    EXPECT_FALSE(shiftKeyIsDown());
    EXPECT_FALSE(controlKeyIsDown());
    // Nothing is compared here: the call only has to return.
    notifyEvent(1, 2, 3, "a", "b");
    currentConsole = saved;
}

// The console's waits, with the terminal layer's reading and waiting replaced: what it waits
// for, and what the dancing colours draw meanwhile.
class CursesWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTerm = Term;
        savedConsole = currentConsole;
        currentConsole = cursesConsole;
        keys.clear();
        waits.clear();
        Term.getkey = [] {
            // Once the script runs out, 'q' is returned, so a loop that reads more often than
            // expected still ends instead of waiting forever. A scripted 0 means that no key was
            // ready.
            const int key = keys.empty() ? 'q' : keys.front();
            if (!keys.empty()) {
                keys.erase(keys.begin());
            }
            return key;
        };
        // Records the requested time and returns at once, so the tests take no real time. A value
        // of -1 is a wait without limit.
        Term.waitForInput = [](int ms) { waits.push_back(ms); };
        Term.refresh = [] {};
        Term.put = [](int, int, int, termColor, termColor) {};
    }
    void TearDown() override {
        Term = savedTerm;
        currentConsole = savedConsole;
    }
    inputEvent waitForEvent(bool colorsDance) {
        inputEvent event;
        cursesConsole.nextKeyOrMouseEvent(&event, false, colorsDance);
        return event;
    }

    // Static because the replaced functions capture nothing and could not reach a member of the
    // fixture object. They outlive each test, which is why SetUp clears them.
    static std::vector<int> keys;
    static std::vector<int> waits;
    terminalLayer savedTerm;
    consoleDriver savedConsole;
};

std::vector<int> CursesWaitTest::keys;
std::vector<int> CursesWaitTest::waits;

// Two empty reads give two unlimited waits, and the read that finds 'k' returns without a third.
TEST_F(CursesWaitTest, NothingMovesTheWaitBlocksUntilInput) {
    keys = {0, 0, 'k'};
    const inputEvent event = waitForEvent(false);
    EXPECT_EQ(event.data1, 'k');
    EXPECT_EQ(waits, (std::vector<int>{-1, -1}));
}

TEST_F(CursesWaitTest, DancingColorsMoveInFramesOnTheDisplayStream) {
    scratchDirectory scratch;
    startTestGame(1); // the deep water of the first room dances
    ASSERT_TRUE(terrainColorsDanceInView());
    int16_t before[MAP_WIDTH][MAP_HEIGHT][TERRAIN_RANDOM_VALUE_COUNT];
    memcpy(before, terrainRandomValues, sizeof(before));
    // The count of gameplay random numbers is noted before the wait. If the dancing colours drew
    // from that stream, the time a player spends idle would change the course of the game.
    const uint32_t gameplayDraws = randomNumbersGenerated;
    keys = std::vector<int>(20, 0);
    keys.push_back('k');
    EXPECT_EQ(waitForEvent(true).data1, 'k');
    // A frame of at most 34 ms after each read that found nothing.
    ASSERT_EQ(waits.size(), 20u);
    for (const int ms : waits) {
        // A wait of 0 would keep the processor busy, and -1 would freeze the colours until a key
        // came.
        EXPECT_GE(ms, 1);
        EXPECT_LE(ms, 34);
    }
    EXPECT_NE(memcmp(before, terrainRandomValues, sizeof(before)), 0);
    EXPECT_EQ(randomNumbersGenerated, gameplayDraws);
    // The display stream is used only while the colours are drawn; the gameplay stream must be the
    // current one again when the wait returns.
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);

    // Without colour effects the dancing colours hold still: the wait blocks.
    tavrin.colorEffectsDisabled = true;
    EXPECT_FALSE(terrainColorsDanceInView());
    waits.clear();
    keys = {0, 'k'};
    waitForEvent(true);
    // One empty read gives one unlimited wait, even though the caller allowed the colours to
    // dance.
    EXPECT_EQ(waits, (std::vector<int>{-1}));
    // A hallucinating player sees everything change.
    player.status[STATUS_HALLUCINATING] = 10;
    // Colour effects are still disabled here, so hallucination alone is enough to make the answer
    // true.
    EXPECT_TRUE(terrainColorsDanceInView());
    freeEverything();
}

} // namespace
