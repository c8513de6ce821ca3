// Targeting: confirming and cancelling, the highlighted trajectory and its target cell, the
// throw's shorter highlight, moving by five, and the recorded click that stands in for the whole
// dialogue during playback.
#include <gtest/gtest.h>

#include <string>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TempDirectory.h"

namespace {

// Only the blue component is set, so a cell drawn with this colour shows mainly in back[2], the
// channel highlightedAt compares.
constexpr color pureBlue = {.blue = 100};

// A lit corridor-like room of nineteen by three floor cells from (11, 11) to (29, 13), the
// player at (11, 12).
class TargetingTest : public ::testing::Test {
protected:
    TargetingTest() { level.litRoom(19); }

    // chooseTarget with a plain bolt and the keys given, each a key press.
    bool choose(const std::vector<inputEvent> &events, position *target, int16_t maxDistance = 0,
                bool stopAtTarget = false, const bolt *theBolt = &boltCatalog[BOLT_ROW_FIRE]) {
        level.script(events);
        // Taken before the dialogue asks for its first event, so that n in the helpers below
        // counts from this dialogue even when a test runs several. Request 0 precedes the first
        // key and request n follows n handled events.
        firstRequest = fakeConsoleEventRequests();
        const uint32_t draws = randomNumbersGenerated;
        const bool chosen =
            chooseTarget(target, maxDistance, stopAtTarget, false, false, theBolt, &pureBlue);
        EXPECT_EQ(randomNumbersGenerated, draws) << "targeting draws no gameplay numbers";
        EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY) << "the stream is restored";
        EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
        // Brings the console up to date after the dialogue, because highlightedAt reads the
        // current screen as its unhighlighted reference.
        commitDraws();
        return chosen;
    }

    // The cell was drawn with the trajectory's blue when the last dialogue asked for its event
    // n, and is drawn plainly now.
    bool highlightedAt(int n, int x, int y) const {
        const sentCell then =
            fakeConsoleCellAtRequest(firstRequest + n, x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
        const sentCell now = fakeConsoleCell(x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
        // Blue is compared with the same cell after the dialogue, so a cell that is bluish by its
        // own light does not count. The margin of 10 ignores slight differences. A trajectory left
        // on the screen would make this false, so a true result also shows that the cell was
        // restored.
        return then.back[2] - now.back[2] >= 10;
    }

    // The sum of the three background components at event request n of the last dialogue. It has
    // no reference to the present screen, so it suits comparing two dialogues with each other.
    int brightnessAt(int n, int x, int y) const {
        const sentCell cell =
            fakeConsoleCellAtRequest(firstRequest + n, x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
        return cell.back[0] + cell.back[1] + cell.back[2];
    }

    playFixture level;
    // The console's request count at the start of the last choose call. Another call replaces it,
    // so screens of an earlier dialogue must be read before the next one begins.
    int firstRequest = 0;
};

TEST_F(TargetingTest, ConfirmingThePlayersOwnCellIsACancel) {
    // An unusual starting value, so that a write to the target would show. An interactive cancel
    // leaves the caller's value alone, whereas a cancel during playback stores NO_POSITION.
    position target = {-7, -7};
    EXPECT_FALSE(choose({keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == (position{-7, -7}));
}

TEST_F(TargetingTest, KeysMoveTheTargetAndReturnConfirmsIt) {
    position target;
    EXPECT_TRUE(choose(
        {keyEvent('l'), keyEvent('l', false, true), keyEvent('j'), keyEvent(KEY_RETURN)}, &target));
    // From (11, 12), 'l' gives x = 12, shifted 'l' adds five for x = 17, and 'j' moves down one
    // row to y = 13.
    EXPECT_TRUE(target == (position{17, 13}));
}

TEST_F(TargetingTest, EscapeAndTheRightButtonCancelAndEraseTheTrajectory) {
    position target = NO_POSITION;
    EXPECT_FALSE(choose({keyEvent('l', false, true), keyEvent(KEY_ESCAPE)}, &target));
    // Request 1 comes after the shifted 'l' has put the cursor on (16, 12), so (13, 12) lies on
    // the way to it.
    EXPECT_TRUE(highlightedAt(1, 13, 12)) << "the trajectory was shown";
    EXPECT_TRUE(target == NO_POSITION);

    EXPECT_FALSE(
        choose({keyEvent('l', false, true), mouseEvent(rightButtonUpEvent, 50, 20)}, &target));
}

TEST_F(TargetingTest, ShiftMovesFiveCellsAndStopsAtTheEdge) {
    // The small map starts at column 0 with the player at (2, 11). Five cells left would be x =
    // -3, so the cursor is held at x = 0. That cell is a wall, which can still be confirmed as a
    // target.
    level.replaceMap(0, 10, {"WWWW", "W..W", "WWWW"}, 2, 11);
    position target;
    EXPECT_TRUE(choose({keyEvent('h', false, true), keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == (position{0, 11}));
}

TEST_F(TargetingTest, ATargetBehindACreatureIsDrawnDimmer) {
    position target;
    const std::vector<inputEvent> keys = {keyEvent('l', false, true), keyEvent(KEY_ESCAPE)};
    const bolt *plain = &boltCatalog[BOLT_ROW_NONE]; // aims at the centre of its target
    choose(keys, &target, 0, false, plain);
    // Read before the second dialogue, which overwrites firstRequest. The cursor is on (16, 12) in
    // both, and the only change between them is the creature at (14, 12).
    const int reached = brightnessAt(1, 16, 12);
    level.addMonster(14, 12);
    choose(keys, &target, 0, false, plain);
    const int blocked = brightnessAt(1, 16, 12);

    EXPECT_GT(reached, blocked + 50) << "100 where the bolt reaches, 35 where it stops short";
    EXPECT_TRUE(highlightedAt(1, 14, 12));
    // This cell lies between the creature and the cursor, so it would be lit if the path ran
    // through the creature.
    EXPECT_FALSE(highlightedAt(1, 15, 12)) << "the trajectory stops at the creature";
}

TEST_F(TargetingTest, AThrowHighlightsNoFartherThanItsTarget) {
    position target;
    // Three steps right and one up put the cursor on (14, 11), and request 4 shows the screen
    // after these four moves.
    const std::vector<inputEvent> keys = {keyEvent('l'), keyEvent('l'), keyEvent('l'),
                                          keyEvent('k'), keyEvent(KEY_ESCAPE)};
    choose(keys, &target, 0, true, nullptr);
    // The path to (14, 11) climbs one row over three columns. Either row is accepted in column 12,
    // so the test does not depend on where the line steps up.
    EXPECT_TRUE(highlightedAt(4, 12, 12) || highlightedAt(4, 12, 11));
    // The columns past the target, in the target's row and in the wall row above it, where a
    // continued line would climb.
    for (int x = 15; x <= 29; x++) {
        EXPECT_FALSE(highlightedAt(4, x, 11) || highlightedAt(4, x, 10)) << x;
    }

    // The same keys with stopAtTarget off. Without this second run, the checks above would also
    // pass if nothing past the target could be lit.
    choose(keys, &target, 0, false, nullptr);
    bool beyond = false;
    for (int x = 15; x <= 29; x++) {
        beyond |= highlightedAt(4, x, 11) || highlightedAt(4, x, 10);
    }
    EXPECT_TRUE(beyond) << "a bolt's highlight runs on past its target";
}

TEST_F(TargetingTest, AMaximumDistanceCutsTheHighlight) {
    position target;
    const std::vector<inputEvent> keys = {keyEvent('l', false, true), keyEvent('l', false, true),
                                          keyEvent(KEY_ESCAPE)};
    choose(keys, &target, 4);
    // The cursor is on (21, 12) after two moves of five. A maximum of 4 from x = 11 lights x = 12
    // to 15 and no farther.
    for (int x = 12; x <= 15; x++) {
        EXPECT_TRUE(highlightedAt(2, x, 12)) << x;
    }
    // The loop ends at 20 because 21 is the cursor's own cell, which is not part of this check.
    for (int x = 16; x <= 20; x++) {
        EXPECT_FALSE(highlightedAt(2, x, 12)) << x;
    }
}

// ---------------------------------------------------------------------------------------------
// Automatic targets and Tab

constexpr int32_t TILE_STATUE = 30; // blocks movement, not vision

// Tests of the target offered before a cursor key is pressed. They go through chooseAutomatically
// instead of choose, so firstRequest is not updated and the highlight helpers do not apply to
// these dialogues.
class AutoTargetTest : public TargetingTest {
protected:
    // chooseTarget with automatic targeting, after the sidebar lists what the player sees.
    bool chooseAutomatically(const std::vector<inputEvent> &events, position *target,
                             bool targetAllies = false) {
        refreshSideBar(-1, -1, false);
        level.script(events);
        return chooseTarget(target, 0, false, true, targetAllies, &boltCatalog[BOLT_ROW_NONE],
                            &pureBlue);
    }
};

// The ally stands closest to the player, so the first dialogue shows that allies are passed over
// and not merely listed later. Vision must be settled after the creatures are placed, since the
// sidebar lists what the player sees.
TEST_F(AutoTargetTest, TheFirstEnemyInSidebarOrderIsOffered) {
    creature *ally = level.addMonster(12, 13);
    ally->state = STATE_ALLY;
    creature *nearer = level.addMonster(14, 11);
    level.addMonster(17, 13);
    settleVision();

    position target;
    EXPECT_TRUE(chooseAutomatically({keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == nearer->location);
    EXPECT_EQ(tavrin.lastTargetCreature, nearer);

    // The previous dialogue left an enemy as the last target. It does not qualify when allies are
    // wanted, so the ally is offered instead.
    EXPECT_TRUE(chooseAutomatically({keyEvent(KEY_RETURN)}, &target, true));
    EXPECT_TRUE(target == ally->location) << "a bolt that helps looks for allies";
}

TEST_F(AutoTargetTest, WithNoEnemyInTheLineOfFireTheCursorStartsOnThePlayer) {
    setTile(13, 12, LAYER_DUNGEON, TILE_STATUE);
    level.addMonster(14, 12); // seen, but behind the statue
    settleVision();
    position target = NO_POSITION;
    // Return on the player's own cell counts as a cancel, so the false result shows where the
    // cursor began.
    EXPECT_FALSE(chooseAutomatically({keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == NO_POSITION);
}

TEST_F(AutoTargetTest, TheLastTargetIsOfferedFirstWhileItQualifies) {
    level.addMonster(13, 11);
    creature *last = level.addMonster(20, 13);
    settleVision();
    // Set by hand to the farther creature. Sidebar order alone would offer the one at (13, 11).
    tavrin.lastTargetCreature = last;
    position target;
    EXPECT_TRUE(chooseAutomatically({keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == last->location);

    // The pointer still names this creature, but the mark disqualifies it, and the choice falls
    // back to sidebar order.
    last->bookkeepingFlags |= MARK_DYING;
    EXPECT_TRUE(chooseAutomatically({keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == (position{13, 11})) << "a dying creature is no target";
}

TEST_F(AutoTargetTest, TabWalksTheSidebarAndShiftTabWalksItBack) {
    creature *first = level.addMonster(14, 11);
    creature *second = level.addMonster(17, 13);
    creature *third = level.addMonster(20, 11);
    settleVision();
    refreshSideBar(-1, -1, false);
    position target;

    // The dialogue opens on the first creature and Tab moves to the second. Each confirmed target
    // is where the next dialogue opens, so the three calls depend on their order: second, then
    // first, then third.
    EXPECT_TRUE(chooseAutomatically({keyEvent(KEY_TAB), keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == second->location);
    // The second is now the last target and is offered first.
    EXPECT_TRUE(
        chooseAutomatically({keyEvent(KEY_TAB, false, true), keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == first->location);
    EXPECT_TRUE(
        chooseAutomatically({keyEvent(KEY_TAB, false, true), keyEvent(KEY_RETURN)}, &target));
    EXPECT_TRUE(target == third->location) << "backwards from the first wraps round";
}

// ---------------------------------------------------------------------------------------------
// Playback

// The same room during the playback of a file whose events the test chooses.
class PlaybackTargetingTest : public TargetingTest {
protected:
    // Starts playback from a file made of a header and the given event bytes. The mode is switched
    // on before initRecording, so that it runs as playback, and the check of gameEnded catches a
    // file that was not accepted.
    void play(const std::string &events) {
        writeWholeFile("Played.varnokrec", headerBytes({.length = 0}, events.size()) + events);
        ASSERT_TRUE(openFile("Played.varnokrec"));
        tavrin.inPlayback = true;
        initRecording();
        ASSERT_FALSE(tavrin.gameEnded);
        // Drops what starting the playback sent to the console, so that later checks see the
        // output of the dialogue alone.
        clearFakeConsoleSent();
    }
    // The flag is global and would outlive the test. This body runs before the members and the
    // base class are destroyed, so the level is torn down with playback already off.
    ~PlaybackTargetingTest() override { tavrin.inPlayback = false; }

    // The recorded bytes of a left click at a screen cell.
    static std::string click(int x, int y) { return std::string{1, (char)x, (char)y, 0}; }

    scratchDirectory scratch;
};

TEST_F(PlaybackTargetingTest, TheRecordedClickIsTheTargetAndNothingIsShown) {
    play(click(30 + MAP_OFFSET_X, 5 + MAP_OFFSET_Y));
    position target;
    EXPECT_TRUE(chooseTarget(&target, 0, false, true, false, &boltCatalog[BOLT_ROW_FIRE], &red));
    // The map offsets are taken off the recorded screen cell. The result lies outside the lit
    // room, so a recorded target is accepted without the player seeing it, and automatic targeting
    // does not replace it.
    EXPECT_TRUE(target == (position{30, 5}));
    EXPECT_TRUE(fakeConsoleSent().empty());
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

TEST_F(PlaybackTargetingTest, AnythingButAClickOnTheMapIsACancel) {
    // Strings are built from lists of bytes because a literal would end at its first zero. The two
    // clicks are raw screen cells without the map offsets, which places them left of the map and
    // above it.
    const std::string cases[] = {
        std::string{0, 'a', 0},    // a key
        click(5, 5),               // a click on the sidebar
        click(30, 1),              // a click on the messages
        std::string{2, 40, 10, 0}, // a press, not a release
        std::string{},             // the end of the file
    };
    for (const std::string &events : cases) {
        play(events);
        // Differs from the expected result, so the check below proves that the cancel itself
        // stores NO_POSITION.
        position target = {-3, -3};
        EXPECT_FALSE(
            chooseTarget(&target, 0, false, true, false, &boltCatalog[BOLT_ROW_FIRE], &red))
            << events.size();
        EXPECT_TRUE(target == NO_POSITION);
    }
}

} // namespace
