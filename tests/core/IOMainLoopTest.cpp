// The main input loop: the cursor and its route, confirmations and cancels, the stairs keys,
// the bottom row of buttons and the action menu, and what display-only input leaves alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Screen cell of a map cell.
inputEvent pointerAt(int x, int y) {
    return mouseEvent(pointerEnteredCellEvent, x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
}

// A click is the release of the button. The optional flag marks control as held, which changes how
// far the player goes.
inputEvent clickAt(int x, int y, bool control = false) {
    inputEvent event = mouseEvent(leftButtonUpEvent, x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
    event.ctrlHeld = control;
    return event;
}

// Drives mainInputLoop() with scripted events and then looks at the state it leaves. The loop has
// no other way out here than an empty script, so the expectations describe the moment after the
// last event was handled.
class MainLoopTest : public ::testing::Test {
protected:
    MainLoopTest() {
        level.smallRoom();
        // Empties the sidebar's list of positions, so Tab can reach just the entities a test puts
        // there.
        for (position &loc : tavrin.sidebarLocations) {
            loc = NO_POSITION;
        }
    }

    // Runs the loop over the events; it returns when they have run out.
    void play(const std::vector<inputEvent> &events) {
        level.script(events);
        mainInputLoop();
    }

    // The route is marked in the map cells themselves, so it can still be read after the loop has
    // returned.
    static bool onPath(int x, int y) { return (pmap[x][y].cellFlags & CELL_ON_PATH) != 0; }

    playFixture level;
};

TEST_F(MainLoopTest, ACursorRestingOnThePlayerForTwoPassesDisappears) {
    // Return puts the cursor on the player. 'X' has no command and merely brings the loop round
    // once more; the second pass finds the cursor still on the player and hides it.
    play({keyEvent(KEY_RETURN), keyEvent('X')});
    EXPECT_FALSE(tavrin.cursorShown);
    EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
    EXPECT_EQ(tavrin.pathHighlightStrength, 20);
}

TEST_F(MainLoopTest, ACursorThatMovedStaysShown) {
    // While the cursor is shown, 'l' moves the cursor and not the player. It now stands at 12,12,
    // off the player, so the pass after 'X' leaves it alone.
    play({keyEvent(KEY_RETURN), keyEvent('l'), keyEvent('X')});
    EXPECT_TRUE(tavrin.cursorShown);
    EXPECT_TRUE(tavrin.cursorLocation == (position{12, 12}));
    EXPECT_EQ(tavrin.pathHighlightStrength, 50);
}

TEST_F(MainLoopTest, AimingAtAWallRoutesToTheNearestCellThePlayerCanReach) {
    // 20,12 is the east wall and 19,12 the floor cell beside it. The route is therefore drawn from
    // column 12 to column 19.
    play({pointerAt(20, 12)});
    EXPECT_FALSE(onPath(20, 12)) << "the wall itself is no part of the route";
    EXPECT_TRUE(onPath(19, 12));
    EXPECT_TRUE(onPath(15, 12));
    EXPECT_FALSE(onPath(11, 12)) << "the route starts after the player";
}

TEST_F(MainLoopTest, TheRouteIsNotShownToACursorNextToThePlayer) {
    // The player stands at 11,12, one step away. The whole map is searched, since a stray mark
    // could lie anywhere.
    play({pointerAt(12, 12)});
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            EXPECT_FALSE(onPath(x, y)) << x << "," << y;
        }
    }
}

TEST_F(MainLoopTest, ConfirmingTheCursorOnThePlayerOnlyMarksMessagesRead) {
    // The message makes one unconfirmed line. The first Return shows the cursor on the player; the
    // second confirms that cell, where there is nowhere to go, so no turn passes and the message
    // counts as read.
    message("a message of this turn", 0);
    play({keyEvent(KEY_RETURN), keyEvent(KEY_RETURN)});
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(messagesUnconfirmed, 0);
    EXPECT_TRUE(player.location == (position{11, 12}));
}

TEST_F(MainLoopTest, AConfirmedClickTwoCellsAwayWalksTheShownRoute) {
    // From 11,12 the target is two columns and one row away. One of the steps is diagonal, so the
    // walk takes two turns and not three.
    play({pointerAt(13, 11), clickAt(13, 11), clickAt(13, 11)});
    EXPECT_TRUE(player.location == (position{13, 11}));
    EXPECT_EQ(tavrin.playerTurnCount, 2u);
}

TEST_F(MainLoopTest, AControlClickTakesOnlyTheFirstStepOfTheRoute) {
    // The target is four cells away, but with control held the player stops after one step, at
    // 12,12. This allows a route to be followed a turn at a time.
    play({pointerAt(15, 12), clickAt(15, 12, true)});
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
}

TEST_F(MainLoopTest, ACancelHidesTheCursor) {
    play({keyEvent(KEY_RETURN), keyEvent('l'), keyEvent(KEY_ESCAPE)});
    EXPECT_FALSE(tavrin.cursorShown);
    EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
}

TEST_F(MainLoopTest, TheStairsKeyOnTheStairsWalksTheRouteInsteadOfRunningTheCommand) {
    pmap[19][12].terrainLayers[LAYER_DUNGEON] = TILE_DOWN_STAIRS;
    tavrin.downStairsLocation = {19, 12};
    // The first press sets the cursor on the stairs and the second confirms it. From column 11 the
    // steps end on columns 12 to 18, which is seven turns, and the next one reaches the stairs at
    // 19.
    play({keyEvent('>'), keyEvent('>')});
    EXPECT_EQ(tavrin.currentDepth, 2);
    // Seven steps on the floor; the step onto the stairs takes the player down instead.
    EXPECT_EQ(tavrin.playerTurnCount, 7u);
}

TEST_F(MainLoopTest, TabMovesTheCursorToTheNextEntityOfTheSidebar) {
    creature *goblin = level.addMonster(16, 11);
    goblin->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    // Slot 1 stays empty, so Tab has to step over a gap to get from the player in slot 0 to the
    // goblin in slot 2.
    tavrin.sidebarLocations[0] = player.location;
    tavrin.sidebarLocations[2] = goblin->location;
    play({keyEvent(KEY_RETURN), keyEvent(KEY_TAB)});
    EXPECT_TRUE(tavrin.cursorLocation == (position{16, 11}));
}

TEST_F(MainLoopTest, TheBottomRowShowsItsButtonsAndAClickOnOneIsItsKey) {
    // With no events the loop draws the screen, asks once and ends. The console keeps the screen
    // as it was at that request, and that is what the checks below read.
    level.script({});
    mainInputLoop();
    const std::string row = fakeConsoleScreenAtRequest(0)[BUTTON_BAR_ROW];
    EXPECT_EQ(row.substr(21, 13), "   Explore   ");
    EXPECT_NE(row.find("Rest (z)"), std::string::npos);
    EXPECT_NE(row.find("Search (s)"), std::string::npos);
    EXPECT_NE(row.find("    Menu    "), std::string::npos);
    EXPECT_NE(row.find("Inventory"), std::string::npos);

    // One character of the row stands for one column, so the index of the text is also the column
    // to click. The test need not know the layout of the bar.
    const int rest = (int)row.find("Rest (z)");
    play({mouseEvent(leftButtonDownEvent, rest, BUTTON_BAR_ROW),
          mouseEvent(leftButtonUpEvent, rest, BUTTON_BAR_ROW)});
    EXPECT_EQ(tavrin.playerTurnCount, 1u) << "resting took a turn";
}

TEST_F(MainLoopTest, DisplayOnlyInputChangesNothingInTheGame) {
    // The counter must not move: one extra gameplay draw caused by cursor, help or colours would
    // shift the random results that follow. The events cover the cursor, Tab, the help screen and
    // a switch pressed twice.
    const uint32_t draws = randomNumbersGenerated;
    play({keyEvent(KEY_RETURN), keyEvent('l'), keyEvent('l', false, true), pointerAt(15, 13),
          keyEvent(KEY_TAB), keyEvent('?'), keyEvent(' '), keyEvent(']'), keyEvent(']'),
          keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(randomNumbersGenerated, draws);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{11, 12}));
    // Display code may switch to another random stream while it draws, and has to leave the
    // gameplay stream selected when it is done.
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
}

TEST(CursorPathTest, ARouteLongerThanTheBufferIsCutToIt) {
    playFixture level;
    // A corridor that winds over the whole map: 14 rows of 77 cells joined at alternate ends.
    for (int y = 1; y < MAP_HEIGHT - 1; y++) {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            const bool floorRow = y % 2 == 1;
            // Row 2 opens at the right end, row 4 at the left, row 6 at the right again, so each
            // row has to be walked in full. 14 rows of 77 cells and 13 gaps make 1091 cells.
            const bool gap = !floorRow && ((y % 4 == 2) ? x == MAP_WIDTH - 2 : x == 1);
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = floorRow || gap ? TILE_FLOOR : TILE_WALL;
            // Marks the cell as seen, because a route for the player goes through what the player
            // knows.
            seeCell(x, y);
        }
    }
    level.placePlayer(1, 1);
    ownedGrid distances;
    // Distances are measured from 1,27. Row 27 is the fourteenth floor row and is walked from
    // right to left, so its left end is the far end of the corridor from 1,1.
    calculateDistances(distances, 1, 27, 0, nullptr, false, true);
    // Guards the premise: if the route fitted into the buffer, the check below would say nothing
    // about cutting.
    ASSERT_GT(distances[1][1], CURSOR_PATH_LENGTH);
    position path[CURSOR_PATH_LENGTH];
    // One element of the buffer stays unused, so the longest route returned is one step shorter
    // than the buffer.
    EXPECT_EQ(getPlayerPathOnMap(path, distances, 1, 1), CURSOR_PATH_LENGTH - 1);
}

TEST(SnapMapTest, TheClosestValidCellPrefersTheSmallerValueOnATie) {
    // UNREACHED marks a cell as not valid, so just the cells given a value can be found. 10,10 and
    // 12,10 are both one step from 11,10, and the value 5 wins over 7.
    ownedGrid map(UNREACHED);
    map[10][10] = 7;
    map[12][10] = 5;
    position found;
    EXPECT_TRUE(getClosestValidLocationOnMap(&found, map, 11, 10));
    EXPECT_TRUE(found == (position{12, 10}));
    map[0][10] = 0; // the map's edge never counts
    EXPECT_TRUE(getClosestValidLocationOnMap(&found, map, 1, 10));
    // Distance is compared before value: from 1,10 the cell at 10,10 is nine away and the one at
    // 12,10 eleven, so the value 7 wins over 5.
    EXPECT_TRUE(found == (position{10, 10}));
    // With no valid cell left the function returns false and also sets the position to
    // NO_POSITION, so a caller does not keep the previous result.
    fillGrid(map, UNREACHED);
    EXPECT_FALSE(getClosestValidLocationOnMap(&found, map, 1, 10));
    EXPECT_TRUE(found == NO_POSITION);
}

class ActionMenuTest : public MainLoopTest {
protected:
    // The rows of the screen while the menu waited for its first input.
    std::vector<std::string> menuScreen(int request = 0) {
        return fakeConsoleScreenAtRequest(request);
    }
};

TEST_F(ActionMenuTest, TheMenuEndsOnTheLastRowAndStaysLeftOfTheRightEdge) {
    level.script({keyEvent(KEY_ESCAPE)});
    // Column 95 leaves too little room, so the menu has to move left by itself. Escape closes it
    // with -1, the result for no choice.
    EXPECT_EQ(actionMenu(95, false), -1);
    const std::vector<std::string> screen = menuScreen();
    // 18 entries: the first on row 16, "Quit" on row 32 and a blank last entry on row 33.
    EXPECT_NE(screen[16].find("Z: Rest until better"), std::string::npos);
    EXPECT_NE(screen[19].find("&: Easy mode"), std::string::npos);
    EXPECT_NE(screen[32].find("Q: Quit without saving"), std::string::npos);
    const size_t column = screen[18].find("T: Re-throw at last monster");
    ASSERT_NE(column, std::string::npos);
    // The text begins two columns inside its entry, so column - 2 is the left edge of an entry 31
    // wide.
    EXPECT_LE(column - 2 + 31, 99u) << "the widest entry ends inside the screen";
}

TEST_F(ActionMenuTest, WithEasyModeOnThereIsNoEasyModeEntry) {
    // One entry fewer means 17, and the menu keeps its last row at 33, so it starts on row 17
    // instead of 16. "T" thereby moves down to row 19, where "&" stood before.
    tavrin.easyMode = true;
    level.script({keyEvent(KEY_ESCAPE)});
    actionMenu(40, false);
    const std::vector<std::string> screen = menuScreen();
    EXPECT_NE(screen[17].find("Z: Rest until better"), std::string::npos);
    EXPECT_NE(screen[19].find("T: Re-throw"), std::string::npos);
    EXPECT_NE(screen[20].find("---"), std::string::npos) << "the separator follows T";
    EXPECT_NE(screen[21].find("S: Suspend game and quit"), std::string::npos);
}

TEST_F(ActionMenuTest, AToggleActsAndTheMenuOpensAgainWithItsNewMark) {
    // The backslash acts inside the menu and does not close it, so the menu asks for input twice:
    // request 0 shows the empty box and request 1 the marked one. The -1 comes from the escape.
    level.script({keyEvent('\\'), keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(actionMenu(40, false), -1);
    EXPECT_TRUE(tavrin.colorEffectsDisabled);
    bool before = false;
    bool after = false;
    for (const std::string &row : menuScreen(0)) {
        before = before || row.find("[ ] Hide color effects") != std::string::npos;
    }
    for (const std::string &row : menuScreen(1)) {
        after = after || row.find("[X] Hide color effects") != std::string::npos;
    }
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
}

TEST_F(ActionMenuTest, AnEntryReturnsItsKey) {
    level.script({keyEvent('~')});
    // The menu hands the key back and leaves running it to the caller, unlike the toggles, which
    // it carries out itself.
    EXPECT_EQ(actionMenu(40, false), '~');
    level.script({mouseEvent(leftButtonUpEvent, 0, 0)});
    EXPECT_EQ(actionMenu(40, false), -1) << "a click outside the menu";
}

TEST_F(ActionMenuTest, ThePlaybackMenuHasThePlaybackEntries) {
    level.script({keyEvent(KEY_ESCAPE)});
    actionMenu(40, true);
    bool faster = false;
    bool quit = false;
    for (const std::string &row : menuScreen()) {
        faster = faster || row.find("k: Faster playback") != std::string::npos;
        quit = quit || row.find("Q: Quit to title screen") != std::string::npos;
    }
    EXPECT_TRUE(faster);
    EXPECT_TRUE(quit);
}

// The bottom row's hotkeys keep the control key they were typed with: control-s is the long
// search of five turns, control-x explores with the shortest pause.
TEST_F(MainLoopTest, AHotkeyTypedWithControlKeepsIt) {
    // Puts the next horde far off, so that none turns up to interrupt the search or the explore.
    tavrin.turnsUntilPeriodicHorde = 10000;
    play({keyEvent('s', true)});
    EXPECT_EQ(tavrin.playerTurnCount, 5u);
    const std::vector<std::string> messages = allMessages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "you finish your detailed search of the area."),
        messages.end());

    // Turns a piece of the east wall into undiscovered floor. In a fully known room explore would
    // have nowhere to go.
    pmap[20][12].cellFlags &= ~CELL_DISCOVERED;
    setTile(20, 12, LAYER_DUNGEON, TILE_FLOOR);
    play({keyEvent('x', true), keyEvent('x', true)});
    EXPECT_TRUE(player.location == (position{20, 12}));
    for (int pause : fakeConsolePauses()) {
        EXPECT_NE(pause, 20) << "the pause of an explore without control";
    }
}

} // namespace
