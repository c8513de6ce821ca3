// The cursor: keys and the mouse moving it, what counts as a command, confirmation and cancel,
// the map's edges, and walking the sidebar's entities.
#include <gtest/gtest.h>

#include "IO.h"
#include "support/PlayFixture.h"

namespace {

// Feeds scripted keys and mouse events to moveCursor and checks where the cursor lands, which
// flags come out and which event is handed back, then does the same for nextTargetAfter's walk
// over the sidebar. A false result means the event went into the cursor, a true one that the
// caller has a command to handle. The flags are fixture members that outlive a call, so each check
// reads the latest call. NextTargetTest reuses the small room and fills the sidebar rows that the
// base constructor has emptied.
class CursorTest : public ::testing::Test {
protected:
    CursorTest() {
        level.draw(10, 10, {"WWWWW", "W...W", "W...W", "WWWWW"});
        level.placePlayer(11, 11);
        // Rows left over from another test would turn pointer events at the left of the screen
        // into entity hits.
        for (position &loc : tavrin.sidebarLocations) {
            loc = NO_POSITION;
        }
    }

    // One call of moveCursor on the next scripted event.
    bool move(const inputEvent &event, position *cursor, bool keysMoveCursor = true,
              bool targetCanLeaveMap = false) {
        // The event has to be queued before the call, since moveCursor reads it from the console
        // itself.
        level.script({event});
        return moveCursor(&confirmed, &canceled, &tab, cursor, &returned, nullptr, false,
                          keysMoveCursor, targetCanLeaveMap);
    }

    playFixture level;
    bool confirmed = false;
    bool canceled = false;
    bool tab = false;
    inputEvent returned;
};

TEST_F(CursorTest, MovementKeysMoveTheCursorOneCellOrFiveWithAModifier) {
    position cursor = {40, 15};
    EXPECT_FALSE(move(keyEvent('l'), &cursor));
    EXPECT_TRUE(cursor == (position{41, 15}));
    // Either modifier flag makes a step of five: up and left from (41, 15) gives (36, 10), and the
    // arrow key further down goes from row 15 to 20.
    EXPECT_FALSE(move(keyEvent('y', false, true), &cursor));
    EXPECT_TRUE(cursor == (position{36, 10}));
    EXPECT_FALSE(move(keyEvent('J', false, true), &cursor)) << "a capital is the plain key";
    EXPECT_TRUE(cursor == (position{36, 15}));
    EXPECT_FALSE(move(keyEvent(ARROW_DOWN, true), &cursor));
    EXPECT_TRUE(cursor == (position{36, 20}));
    // The global cursor location has to follow the caller's cursor.
    EXPECT_TRUE(tavrin.cursorLocation == cursor);
}

TEST_F(CursorTest, TheCursorStopsAtTheMapsEdges) {
    // Five left of column 2 would be -3, so the cursor is held at 0 and the row stays as it is.
    position cursor = {2, 15};
    move(keyEvent('h', false, true), &cursor);
    EXPECT_TRUE(cursor == (position{0, 15}));
    move(keyEvent('h'), &cursor);
    EXPECT_TRUE(cursor == (position{0, 15}));
    move(keyEvent('b'), &cursor);
    EXPECT_TRUE(cursor == (position{0, 15})) << "a diagonal needs room on both axes";
    cursor = {78, 28};
    move(keyEvent('n', true), &cursor);
    EXPECT_TRUE(cursor == (position{78, 28}));
    // There is room on both axes here, so the move starts and each axis is then held on its own:
    // 80 becomes 78 and 31 becomes 28. Stepping cell by cell would have stopped at (77, 28).
    cursor = {75, 26};
    move(keyEvent('n', true), &cursor);
    EXPECT_TRUE(cursor == (position{78, 28}));
}

TEST_F(CursorTest, WithoutKeyControlAMovementKeyIsACommand) {
    // The key must neither move the cursor nor give it a first cell; the caller gets it back in
    // the returned event.
    position cursor = NO_POSITION;
    EXPECT_TRUE(move(keyEvent('l'), &cursor, false));
    EXPECT_TRUE(cursor == NO_POSITION) << "no cursor stays no cursor";
    EXPECT_EQ(returned.data1, 'l');
}

TEST_F(CursorTest, TabReturnEscapeAndSpaceAreCommandsWithTheirFlags) {
    const struct {
        int32_t key;
        bool tab, confirmed, canceled;
    } cases[] = {
        {KEY_TAB, true, false, false},    {25, true, false, false},
        {'0', true, false, false},        {KEY_RETURN, false, true, false},
        {KEY_ESCAPE, false, false, true}, {' ', false, false, true},
        {'x', false, false, false},
    };
    for (const auto &c : cases) {
        position cursor = {40, 15};
        // The flags still hold the previous row's values at this point: Return follows a row that
        // set tab, so its expected false also checks that moveCursor clears old flags.
        EXPECT_TRUE(move(keyEvent(c.key), &cursor)) << c.key;
        EXPECT_EQ(tab, c.tab) << c.key;
        EXPECT_EQ(confirmed, c.confirmed) << c.key;
        EXPECT_EQ(canceled, c.canceled) << c.key;
        EXPECT_TRUE(cursor == (position{40, 15}));
    }
}

TEST_F(CursorTest, TheMouseMovesTheCursorAndASecondClickConfirms) {
    position cursor = NO_POSITION;
    // The map begins at screen column 21 and row 3, so screen cell (51, 15) is map cell (30, 12).
    EXPECT_FALSE(move(mouseEvent(pointerEnteredCellEvent, 21 + 30, 3 + 12), &cursor));
    EXPECT_TRUE(cursor == (position{30, 12}));
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(move(mouseEvent(leftButtonUpEvent, 21 + 31, 3 + 12), &cursor));
    EXPECT_FALSE(confirmed) << "a click on another cell only moves the cursor";
    EXPECT_TRUE(cursor == (position{31, 12}));
    // The cursor already stands on the clicked cell, which is what makes this click a
    // confirmation.
    EXPECT_FALSE(move(mouseEvent(leftButtonUpEvent, 21 + 31, 3 + 12), &cursor));
    EXPECT_TRUE(confirmed);

    inputEvent shiftClick = mouseEvent(leftButtonUpEvent, 21 + 31, 3 + 12);
    shiftClick.shiftHeld = true;
    move(shiftClick, &cursor);
    EXPECT_FALSE(confirmed) << "shift never confirms";
    // The cursor is at (31, 12), so without control this click on (5, 5) would only have moved it.
    inputEvent controlClick = mouseEvent(leftButtonUpEvent, 21 + 5, 3 + 5);
    controlClick.ctrlHeld = true;
    move(controlClick, &cursor);
    EXPECT_TRUE(confirmed) << "control confirms at once";
    EXPECT_TRUE(cursor == (position{5, 5}));
}

TEST_F(CursorTest, OffTheMapThePointerLeavesTheMapOnlyWhenAllowed) {
    position cursor = {10, 10};
    // Without permission, pointer movement over the sidebar is ignored until something comes.
    level.script({mouseEvent(pointerEnteredCellEvent, 5, 20), keyEvent('x')});
    // Called directly because move() scripts a single event: this one call has to pass over the
    // pointer event and return on the key.
    EXPECT_TRUE(
        moveCursor(&confirmed, &canceled, &tab, &cursor, &returned, nullptr, false, true, false));
    EXPECT_EQ(returned.data1, 'x');
    EXPECT_TRUE(cursor == (position{10, 10}));

    // Column 5 less the offset of 21 is -16, which is held at -1, one column left of the map; row
    // 20 less 3 is 17.
    EXPECT_FALSE(move(mouseEvent(pointerEnteredCellEvent, 5, 20), &cursor, true, true));
    EXPECT_TRUE(cursor == (position{-1, 17}));
    // Row 33 less 3 is 30, held at 29, while the last map row is 28.
    EXPECT_FALSE(move(mouseEvent(pointerEnteredCellEvent, 50, 33), &cursor, true, true));
    EXPECT_TRUE(cursor == (position{29, 29})) << "one row below the map at most";

    EXPECT_TRUE(move(mouseEvent(leftButtonUpEvent, 50, 33), &cursor, true, true))
        << "a click elsewhere is a command";
    EXPECT_TRUE(move(mouseEvent(rightButtonUpEvent, 50, 10), &cursor)) << "so is a right click";
}

TEST_F(CursorTest, AClickOnASidebarEntityConfirmsItsCell) {
    // The index is the screen row, and an entity that takes several rows repeats its cell in each
    // of them.
    tavrin.sidebarLocations[4] = {13, 12};
    tavrin.sidebarLocations[5] = {13, 12};
    position cursor = NO_POSITION;
    EXPECT_FALSE(move(mouseEvent(pointerEnteredCellEvent, 3, 5), &cursor));
    EXPECT_TRUE(cursor == (position{13, 12}));
    EXPECT_FALSE(confirmed);
    // Row 4 is the entity's other row and leads to the same cell that hovering over row 5 chose.
    EXPECT_FALSE(move(mouseEvent(leftButtonUpEvent, 3, 4), &cursor));
    EXPECT_TRUE(confirmed);
    cursor = NO_POSITION;
    EXPECT_TRUE(move(mouseEvent(leftButtonUpEvent, 3, 9), &cursor))
        << "a row without an entity is elsewhere";
}

TEST_F(CursorTest, WhenTheConsoleHasNoMoreInputTheCallerDecides) {
    position cursor = {30, 10};
    // With nothing scripted the read yields an invalid event, and moveCursor must return it rather
    // than wait for more.
    level.script({});
    EXPECT_TRUE(
        moveCursor(&confirmed, &canceled, &tab, &cursor, &returned, nullptr, false, true, false));
    EXPECT_EQ(returned.type, invalidEvent);
}

// Fills the sidebar with one entity of each kind, leaving gaps between them and repeating rows, so
// that the walk has to skip both.
class NextTargetTest : public CursorTest {
protected:
    NextTargetTest() {
        // The player, a goblin over two rows, an item, a tile and an ally, in sidebar order.
        tavrin.sidebarLocations[0] = {11, 11};
        tavrin.sidebarLocations[1] = {11, 11};
        goblin = level.addMonster(12, 11);
        tavrin.sidebarLocations[3] = {12, 11};
        tavrin.sidebarLocations[4] = {12, 11};
        pmap[13][11].cellFlags |= CELL_HAS_ITEM;
        tavrin.sidebarLocations[6] = {13, 11};
        // No creature or item is put on this cell, so it can qualify only as terrain.
        tavrin.sidebarLocations[8] = {11, 12};
        creature *ally = level.addMonster(12, 12, MONSTER_MONKEY);
        // State, leader and follower mark are set together so that the monkey counts as an ally
        // and not as an enemy.
        ally->state = STATE_ALLY;
        ally->leader = &player;
        ally->bookkeepingFlags |= MARK_FOLLOWER;
        tavrin.sidebarLocations[10] = {12, 12};
    }

    // Turns the result into one position, with NO_POSITION standing for a walk that found nothing.
    position next(position from, bool enemies, bool allies, bool items, bool terrain,
                  bool backwards = false) {
        int16_t x = -1;
        int16_t y = -1;
        if (!nextTargetAfter(&x, &y, from.x, from.y, enemies, allies, items, terrain, false,
                             backwards)) {
            return NO_POSITION;
        }
        return position{x, y};
    }

    creature *goblin;
};

TEST_F(NextTargetTest, TheWalkGoesForwardWrapsAndSkipsThePlayerAndTheStart) {
    EXPECT_TRUE(next({11, 11}, true, true, true, true) == (position{12, 11}));
    EXPECT_TRUE(next({12, 11}, true, true, true, true) == (position{13, 11}));
    EXPECT_TRUE(next({13, 11}, true, true, true, true) == (position{11, 12}));
    EXPECT_TRUE(next({11, 12}, true, true, true, true) == (position{12, 12}));
    // From row 10 the walk wraps to rows 0 and 1, passes over the player there and reaches the
    // goblin in row 3.
    EXPECT_TRUE(next({12, 12}, true, true, true, true) == (position{12, 11})) << "wraps around";
}

TEST_F(NextTargetTest, BackwardsStartsJustBeforeTheCurrentTarget) {
    EXPECT_TRUE(next({13, 11}, true, true, true, true, true) == (position{12, 11}));
    // Before the goblin's rows there is just the player, so the walk wraps to the end and finds
    // the ally.
    EXPECT_TRUE(next({12, 11}, true, true, true, true, true) == (position{12, 12}));
}

TEST_F(NextTargetTest, OnlyTheKindsAskedForQualify) {
    EXPECT_TRUE(next({11, 11}, false, true, false, false) == (position{12, 12}));
    EXPECT_TRUE(next({12, 12}, true, false, false, false) == (position{12, 11}));
    EXPECT_TRUE(next({11, 11}, false, false, true, false) == (position{13, 11}));
    EXPECT_TRUE(next({11, 11}, false, false, false, true) == (position{11, 12}));
    // The walk comes full circle without offering the start again, and reports failure.
    EXPECT_TRUE(next({12, 11}, true, false, false, false) == NO_POSITION)
        << "the only enemy is the start";
}

} // namespace
