// Keystroke dispatch: movement and running, the seed, the display switches, the commands that
// end a game and when they ask first, what playback refuses, and the mouse clicks.
#include <gtest/gtest.h>

#include "IO.h"
#include "Platform.h"
#include "support/PlayFixture.h"
#include "support/TempDirectory.h"

namespace {

// Tests on the small room, whose floor spans columns 11 to 19 on row 12 with the player starting
// at 11,12. Keys go straight to executeKeystroke() without passing the event queue, so scripted
// events here answer the questions a command asks.
class KeysTest : public ::testing::Test {
protected:
    KeysTest() { level.smallRoom(); }

    void press(int32_t key, bool control = false, bool shift = false) {
        executeKeystroke(key, control, shift);
    }

    // Declared before the level, so it is created first and destroyed last: the directory still
    // exists while the level is being torn down.
    scratchDirectory scratch; // an ended game writes its high scores and recording here
    playFixture level;
};

TEST_F(KeysTest, AMovementKeyStepsAndWithAModifierRuns) {
    press('l');
    EXPECT_TRUE(player.location == (position{12, 12}));
    press('l', false, true);
    // The run starts at column 12 and stops at 19, the last floor cell before the wall at column
    // 20.
    EXPECT_TRUE(player.location == (position{19, 12})) << "shift runs to the wall";
    press('h', true);
    EXPECT_TRUE(player.location == (position{11, 12})) << "so does control";
    // No shift flag is passed here. The modifier flag is what makes a step a run, so a bare
    // capital moves a single cell.
    press('K');
    EXPECT_TRUE(player.location == (position{11, 11})) << "a capital is the plain key";
    // The arrow leads from 11,11 back to 11,12, and the digit 3 then steps diagonally down and
    // right to 12,13.
    press(ARROW_DOWN);
    press('3');
    EXPECT_TRUE(player.location == (position{12, 13}));
}

TEST_F(KeysTest, AMovementKeyHidesTheCursor) {
    tavrin.cursorLocation = {15, 12};
    tavrin.cursorShown = true;
    // 50 is the strength while the cursor is shown and 20 the one without it. Moving by key has to
    // reset all three values together, or a route would stay highlighted for a cursor that is
    // gone.
    tavrin.pathHighlightStrength = 50;
    press('j');
    EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
    EXPECT_FALSE(tavrin.cursorShown);
    EXPECT_EQ(tavrin.pathHighlightStrength, 20);
}

TEST_F(KeysTest, ReturnShowsTheCursorOnThePlayer) {
    press(KEY_RETURN);
    EXPECT_TRUE(tavrin.cursorLocation == player.location);
    EXPECT_TRUE(tavrin.cursorShown);
    EXPECT_EQ(tavrin.pathHighlightStrength, 50);
}

TEST_F(KeysTest, RestingKeysTakeOneTurn) {
    // The digits around 5 are movement keys; 5 itself has no direction and rests. Three keys at
    // one turn each give 3.
    for (int32_t key : {'z', '.', '5'}) {
        press(key);
    }
    EXPECT_EQ(tavrin.playerTurnCount, 3u);
}

TEST_F(KeysTest, TheSeedKeyTellsSeedTurnAndVersion) {
    tavrin.gameSeed = 1;
    tavrin.playerTurnCount = 12;
    press('~');
    EXPECT_EQ(newestMessage(), "Dungeon seed #1; turn #12; version QZ 1.11.0");
    // This is 2^64 - 1, the largest seed 64 bits can hold. A signed or 32-bit format would print
    // another number. The direct call of printSeed() gives the same text as the key.
    tavrin.gameSeed = 18446744073709551615ull;
    printSeed();
    EXPECT_EQ(newestMessage(), "Dungeon seed #18446744073709551615; turn #12; version QZ 1.11.0");
}

TEST_F(KeysTest, TheDisplaySwitchesToggleAndSaySo) {
    press(']');
    EXPECT_TRUE(tavrin.displayStealthRange);
    EXPECT_EQ(newestMessage(), "Stealth range displayed. Press ']' again to hide.");
    press(']');
    EXPECT_FALSE(tavrin.displayStealthRange);
    EXPECT_EQ(newestMessage(), "Stealth range hidden. Press ']' again to display.");
    press('\\');
    // This flag is stored the other way round from the stealth one: true means that the effects
    // are off, so the first press sets it and says "disabled".
    EXPECT_TRUE(tavrin.colorEffectsDisabled);
    EXPECT_EQ(newestMessage(), "Color effects disabled. Press '\\' again to enable.");
    press('\\');
    EXPECT_EQ(newestMessage(), "Color effects enabled. Press '\\' again to disable.");
}

int consoleMode = DISPLAY_TEXT;
// Takes the place of the console's mode hook and records what it was told, so the test can check
// that the core changed its own mode and passed it on as well.
int setConsoleMode(int mode) {
    consoleMode = mode;
    return mode;
}

TEST_F(KeysTest, GraphicsCycleThroughTheThreeModesOnlyWhenTheConsoleCan) {
    graphicsMode = DISPLAY_TEXT;
    // Without graphics support the key changes nothing and posts nothing, not even a refusal.
    hasGraphics = false;
    press('G');
    EXPECT_EQ(graphicsMode, DISPLAY_TEXT);
    EXPECT_EQ(newestMessage(), "");

    hasGraphics = true;
    currentConsole.setGraphicsMode = setConsoleMode;
    const char *texts[] = {
        "Switched to graphical tiles. Press 'G' again to enable hybrid mode.",
        "Switched to hybrid mode. Press 'G' again to disable tiles.",
        "Switched to text mode. Press 'G' again to enable tiles.",
    };
    const int modes[] = {DISPLAY_TILES, DISPLAY_HYBRID, DISPLAY_TEXT};
    for (int i = 0; i < 3; i++) {
        press('G');
        EXPECT_EQ(graphicsMode, modes[i]);
        EXPECT_EQ(consoleMode, modes[i]);
        EXPECT_EQ(newestMessage(), texts[i]);
    }
    // Both variables are globals outside the level, so they are put back by hand before the next
    // test.
    hasGraphics = false;
    graphicsMode = DISPLAY_TEXT;
}

TEST_F(KeysTest, CapitalNIsTheMovementKeyAndNoNewGame) {
    // Ten turns have been played, and the key still counts as a step down and right from 11,12: no
    // game is ended or requested.
    tavrin.playerTurnCount = 10;
    press('N');
    EXPECT_TRUE(player.location == (position{12, 13}));
    EXPECT_FALSE(tavrin.gameEnded);
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_NONE);
}

TEST_F(KeysTest, OpeningAFileAsksOnlyAfterTurn49) {
    for (int32_t key : {'O', 'V'}) {
        // What the console shows is what the screen shows: nothing left over from the last key.
        commitDraws();
        // A fresh console forgets the screens recorded for the previous key, so the search below
        // sees what this key drew. The commit before it sends pending cells to the old console.
        installFakeConsole();
        tavrin.playerTurnCount = 49;
        press(key);
        EXPECT_FALSE(screenShowedWhileWaiting("End this game"));
        commitDraws();
        installFakeConsole();
        tavrin.playerTurnCount = 50;
        // At turn 50 the question comes and 'n' declines it, so the game goes on. At turn 49 the
        // same key asks nothing.
        level.script({keyEvent('n')});
        press(key);
        // The box wraps the question after 30 characters.
        EXPECT_TRUE(screenShowedWhileWaiting(key == 'O' ? "End this game and load a saved"
                                                        : "End this game and view a"));
        EXPECT_FALSE(tavrin.gameEnded);
    }
}

TEST_F(KeysTest, DuringPlaybackSaveAndOpenDoNothingAtAll) {
    tavrin.inPlayback = true;
    // With colour effects off, a handled key ends by redrawing the map. The 'Q' planted in the
    // corner cell is the probe: it survives if the key returned before that redraw.
    tavrin.colorEffectsDisabled = true;
    tavrin.playerTurnCount = 100;
    for (int32_t key : {'S', 'O', 'V'}) {
        displayBuffer[MAP_OFFSET_X][MAP_OFFSET_Y].glyph = 'Q';
        press(key);
        EXPECT_EQ(displayBuffer[MAP_OFFSET_X][MAP_OFFSET_Y].glyph, (displayGlyph)'Q')
            << "not even the redraw of colour effects";
        EXPECT_EQ(fakeConsoleEventRequests(), 0);
    }
    // Any other key ends with that redraw.
    press('X');
    EXPECT_NE(displayBuffer[MAP_OFFSET_X][MAP_OFFSET_Y].glyph, (displayGlyph)'Q');
}

TEST_F(KeysTest, KeysWithoutACommandDoNothing) {
    // The casts give the list a single element type; a mix of char and int would not let the
    // compiler deduce one.
    for (int32_t key : {(int32_t)'X', (int32_t)'f', (int32_t)'m', 200, 300, 63240}) {
        press(key);
    }
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{11, 12}));
    EXPECT_EQ(newestMessage(), "");
}

TEST_F(KeysTest, RethrowNeedsARememberedItemStillInThePack) {
    press('T');
    EXPECT_EQ(newestMessage(), "");
    // The item is remembered but was not put into the pack, which is the state after a throw that
    // was not picked up.
    item *dart = itemFixture::make(WEAPON, 0);
    tavrin.lastThrownItem = dart;
    press('T');
    EXPECT_EQ(newestMessage(), "") << "thrown and not picked up again";
    // Cleared before the delete, so the game state does not keep a pointer to a freed item.
    tavrin.lastThrownItem = nullptr;
    delete dart;
}

TEST_F(KeysTest, QuittingAsksAndEndsTheGame) {
    level.script({keyEvent('n')});
    press('Q');
    EXPECT_FALSE(tavrin.gameEnded);
    EXPECT_TRUE(screenShowedWhileWaiting("Quit this game without saving?"));
    level.script({keyEvent('y')});
    press('Q');
    EXPECT_TRUE(tavrin.playerQuit);
    EXPECT_TRUE(tavrin.gameEnded);
}

TEST_F(KeysTest, TheStairsKeysProposeTheStairsAndSayWhenThereAreNone) {
    press('>');
    EXPECT_EQ(newestMessage(), "I see no way down.");
    press('<');
    EXPECT_EQ(newestMessage(), "I see no way up.");
    // The terrain tile and the recorded location are both set: one makes the cell stairs, the
    // other is where the command looks for the way.
    pmap[19][13].terrainLayers[0] = TILE_DOWN_STAIRS;
    tavrin.downStairsLocation = {19, 13};
    press('>');
    EXPECT_TRUE(tavrin.cursorLocation == (position{19, 13})) << "the first press shows the way";
    press('>');
    EXPECT_EQ(tavrin.currentDepth, 2) << "the second travels there and down";
}

TEST_F(KeysTest, AControlClickOnTheMapTravels) {
    // Screen coordinates are map coordinates plus the offsets. Given straight to
    // executeMouseClick(), a control click travels the whole way from 11,12 in one call, while
    // through the main loop it takes a single step.
    inputEvent click = mouseEvent(leftButtonUpEvent, MAP_OFFSET_X + 15, MAP_OFFSET_Y + 12);
    click.ctrlHeld = true;
    executeMouseClick(&click);
    EXPECT_TRUE(player.location == (position{15, 12}));
}

} // namespace
