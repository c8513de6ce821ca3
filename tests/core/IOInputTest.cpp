// Input events and waiting: what reaches game code, pause slicing and playback scaling, and the
// waits for acknowledgment, on the fake console.
#include <gtest/gtest.h>
#include <vector>

#include "IO.h"
#include "support/InterfaceFixture.h"

namespace {

// Each test starts from resetInterface(), which drops the scripted events, the recorded pauses,
// the archive and the playback flags. Tests with a second part call it again, so that their later
// expectations count from zero.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { resetInterface(); }
};

// The second argument turns on text input. The last one, false here, lets a playback read the
// console instead of its recording.
inputEvent readEvent() {
    inputEvent event;
    nextVarnokEvent(&event, false, false, false);
    return event;
}

TEST_F(InputTest, ClicksReleasedOffScreenNeverArrive) {
    // The screen is 100 columns by 34 rows, so column 100, row 34 and column -1 each miss it by
    // one. 99,33 is its last cell, and a single read has to skip the first three releases to
    // return it.
    scriptFakeConsole({mouseEvent(leftButtonUpEvent, 100, 5), mouseEvent(leftButtonUpEvent, 5, 34),
                       mouseEvent(leftButtonUpEvent, -1, 0),
                       mouseEvent(leftButtonUpEvent, 99, 33)});
    const inputEvent event = readEvent();
    EXPECT_EQ(event.type, leftButtonUpEvent);
    EXPECT_EQ(event.data1, 99);
    EXPECT_EQ(event.data2, 33);
}

TEST_F(InputTest, PressesAndMovesOffScreenDoArrive) {
    // Both positions lie outside the screen, yet each read returns its event: the bounds check
    // applies to releases and not to presses or moves.
    scriptFakeConsole(
        {mouseEvent(leftButtonDownEvent, 120, 5), mouseEvent(pointerEnteredCellEvent, -3, 40)});
    EXPECT_EQ(readEvent().type, leftButtonDownEvent);
    EXPECT_EQ(readEvent().type, pointerEnteredCellEvent);
}

TEST_F(InputTest, KeysThatWouldReplayAsAnotherKeyAreDropped) {
    // The accepted codes are not one range: 146 arrives while its neighbours 145 and 147 do not.
    // 300 does not fit in a byte; cut to eight bits it would be 44, the comma.
    const struct {
        int32_t key;
        bool arrives;
    } cases[] = {
        {'a', true},      {KEY_ESCAPE, true},  {KEY_DELETE, true}, {'5', true},
        {ARROW_UP, true}, {ARROW_RIGHT, true}, {146, true},        {255, true},
        {300, false},     {147, false},        {130, false},       {128, false},
        {145, false},     {256, false},        {63236, false},     {-1, false},
    };
    for (const auto &c : cases) {
        // The 'z' behind the key under test is a marker. A dropped key makes the same read go on
        // to 'z', so one read tells both outcomes apart without running out of input.
        scriptFakeConsole({keyEvent(c.key), keyEvent('z')});
        const inputEvent event = readEvent();
        EXPECT_EQ(event.data1, c.arrives ? c.key : 'z') << "key " << c.key;
    }
}

TEST_F(InputTest, TheScreenIsCommittedBeforeReading) {
    // Plotting changes the display buffer and sends nothing. The single sent cell therefore proves
    // that reading an event did the commit, and that unchanged cells were not sent along.
    plotCharWithColor('q', 1, 1, &white, &black);
    scriptFakeConsole({keyEvent('a')});
    readEvent();
    ASSERT_EQ(fakeConsoleSent().size(), 1u);
    EXPECT_EQ(fakeConsoleSent()[0].glyph, (displayGlyph)'q');
}

TEST_F(InputTest, PendingFlashesAreClearedBeforeReading) {
    tavrin.monsterFlashesPending = true;
    scriptFakeConsole({keyEvent('a')});
    readEvent();
    EXPECT_FALSE(tavrin.monsterFlashesPending);
}

TEST_F(InputTest, TextInputIsPassedToTheConsole) {
    scriptFakeConsole({keyEvent('a')});
    inputEvent event;
    nextVarnokEvent(&event, true, false, false);
    EXPECT_TRUE(fakeConsoleLastTextInput());
}

TEST_F(InputTest, AnInvalidEventIsReportedOnceAndPausesAPlayback) {
    tavrin.inPlayback = true;
    // The console has nothing to give: the error's own wait must not report it again.
    inputEvent event;
    // With the last argument true the console is asked although a playback runs. Its script is
    // empty, so it yields an invalid event. The error message then waits for input itself and
    // meets the same empty console; a second report would show as count 2 or as a second archive
    // entry.
    nextVarnokEvent(&event, false, false, true);
    EXPECT_EQ(event.type, invalidEvent);
    EXPECT_TRUE(tavrin.playbackIsPaused);
    EXPECT_STREQ(getArchivedMessage(1)->text, "Event error!");
    EXPECT_EQ(getArchivedMessage(1)->count, 1);
    EXPECT_EQ(getArchivedMessage(2)->text[0], '\0');

    // The same failure outside a playback: the message is posted once again, but there is nothing
    // to pause. The reset emptied the archive, so the count of 1 belongs to this call.
    resetInterface();
    nextVarnokEvent(&event, false, false, false);
    EXPECT_EQ(event.type, invalidEvent);
    EXPECT_FALSE(tavrin.playbackIsPaused);
    EXPECT_EQ(getArchivedMessage(1)->count, 1);
    EXPECT_EQ(getArchivedMessage(2)->text[0], '\0');
}

TEST_F(InputTest, APlaybackTakesItsEventsFromTheRecordingWithoutAskingTheConsole) {
    // Both delays are set, so a missing check for fast-forwarding would show up as recorded
    // pauses. The scripted 'a' is there to be left alone: a playback that asked the console would
    // raise the request count.
    tavrin.inPlayback = true;
    tavrin.fastForwarding = true;
    tavrin.replayBetweenTurns = true;
    tavrin.playbackTurnDelay = 30;
    tavrin.currentTurnDelay = 500;
    scriptFakeConsole({keyEvent('a')});
    inputEvent event;
    nextVarnokEvent(&event, false, false, false);
    EXPECT_TRUE(fakeConsolePauses().empty()) << "fast-forwarding hands events out at once";
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

TEST_F(InputTest, APlaybackWaitsItsTurnDelayBetweenTurns) {
    tavrin.inPlayback = true;
    tavrin.replayBetweenTurns = true;
    tavrin.playbackTurnDelay = 40;
    tavrin.currentTurnDelay = 120;
    inputEvent event;
    nextVarnokEvent(&event, false, false, false);
    // The wait comes from currentTurnDelay, 120, and not from the 40 of playbackTurnDelay. 120 is
    // above 100, so a slice of 50 goes first and the remaining 70 is waited in one piece.
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{50, 70}));
}

TEST_F(InputTest, LongPausesGoInSlicesOfFifty) {
    EXPECT_FALSE(pauseVarnok(250));
    // Slices of 50 are cut off while more than 100 remains: 250, 200 and 150 each give one, and
    // the last 100 goes whole.
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{50, 50, 50, 100}));

    resetInterface();
    // A scripted true means that input arrived during that pause. The second slice reports it, so
    // the 150 still to wait is dropped and pauseVarnok returns true.
    scriptFakeConsolePauses({false, true});
    EXPECT_TRUE(pauseVarnok(250));
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{50, 50})) << "input ends the wait";

    resetInterface();
    EXPECT_FALSE(pauseVarnok(100));
    EXPECT_FALSE(pauseVarnok(101));
    // The list holds the pauses of both calls. 100 is not above the limit and stays whole, while
    // 101 is split into 50 and 51.
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{100, 50, 51}));
}

TEST_F(InputTest, PausingCommitsTheScreen) {
    plotCharWithColor('p', 2, 2, &white, &black);
    pauseVarnok(10);
    EXPECT_EQ(fakeConsoleSent().size(), 1u);
}

TEST_F(InputTest, FastForwardingSkipsEveryWait) {
    tavrin.inPlayback = true;
    tavrin.fastForwarding = true;
    // A skipped wait returns true, the same answer as a wait ended by input, so callers stop
    // waiting at once.
    EXPECT_TRUE(pauseVarnok(500));
    EXPECT_TRUE(pauseAnimation(500));
    EXPECT_TRUE(fakeConsolePauses().empty());
}

TEST_F(InputTest, AnimationPausesFollowThePlaybackSpeed) {
    // The factor is the turn delay divided by 50. Above 1 its square root is used, so slow
    // playback stretches animations less than turns: 200 gives 4, then 2, and 10 becomes 20. Below
    // 1 it is used as it is: 25 gives 0.5, and 10 becomes 5. Live play and a paused playback wait
    // as asked.
    const struct {
        bool inPlayback;
        bool paused;
        int16_t turnDelay;
        int16_t asked;
        int waited;
    } cases[] = {
        {true, false, 200, 10, 20},                             // factor 4, its square root 2
        {true, false, 25, 10, 5},                               // factor 0.5
        {true, false, 1, 10, 1},                                // 0.2 rounds to 0: at least 1
        {true, false, 50, 7, 7},     {true, false, 75, 10, 12}, // sqrt(1.5) x 10 = 12.2
        {true, true, 200, 10, 10},                              // paused: as asked
        {false, false, 200, 10, 10},
    };
    for (const auto &c : cases) {
        resetInterface();
        tavrin.inPlayback = c.inPlayback;
        tavrin.playbackIsPaused = c.paused;
        tavrin.playbackTurnDelay = c.turnDelay;
        pauseAnimation(c.asked);
        // This has to be an ASSERT, because the next line reads element 0 of the list.
        ASSERT_EQ(fakeConsolePauses().size(), 1u);
        EXPECT_EQ(fakeConsolePauses()[0], c.waited) << "delay " << c.turnDelay;
    }
}

TEST_F(InputTest, AcknowledgmentWaitsForSpaceEscapeOrAClick) {
    // The trailing 'y' is a marker: one event left means that the wait read up to the space and no
    // further. Pressing a button does not acknowledge.
    scriptFakeConsole(
        {keyEvent('x'), mouseEvent(leftButtonDownEvent, 3, 3), keyEvent(' '), keyEvent('y')});
    waitForAcknowledgment();
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);

    // The release of the right button is read past and that of the left button ends the wait; had
    // the right one counted, two events would be left.
    scriptFakeConsole(
        {mouseEvent(rightButtonUpEvent, 3, 3), mouseEvent(leftButtonUpEvent, 3, 3), keyEvent('y')});
    waitForAcknowledgment();
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);

    scriptFakeConsole({keyEvent(KEY_ESCAPE), keyEvent('y')});
    waitForAcknowledgment();
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
}

TEST_F(InputTest, AcknowledgmentIsSkippedWhileNobodyIsWatching) {
    // The first two rows each set one reason to skip the wait, and the space stays unread. The
    // last row sets none, so the space is consumed.
    const struct {
        bool autopilot;
        bool inPlayback;
        bool outOfSync;
        bool reads;
    } cases[] = {
        {true, false, false, false},
        {false, true, false, false},
        {false, false, false, true},
    };
    for (const auto &c : cases) {
        resetInterface();
        tavrin.autopilotActive = c.autopilot;
        tavrin.inPlayback = c.inPlayback;
        tavrin.playbackOutOfSync = c.outOfSync;
        scriptFakeConsole({keyEvent(' ')});
        waitForAcknowledgment();
        EXPECT_EQ(fakeConsoleEventsLeft(), c.reads ? 0 : 1);
    }
}

TEST_F(InputTest, AcknowledgmentEndsWhenTheConsoleHasNoMoreInput) {
    // 'x' does not acknowledge, and after it the script is empty. The wait has to end on the
    // invalid event, or it would ask an empty console for ever.
    scriptFakeConsole({keyEvent('x')});
    waitForAcknowledgment();
    EXPECT_STREQ(getArchivedMessage(1)->text, "Event error!");
    EXPECT_EQ(getArchivedMessage(1)->count, 1) << "reported once, not from its own wait";
}

TEST_F(InputTest, KeystrokeOrClick) {
    scriptFakeConsole({mouseEvent(pointerEnteredCellEvent, 1, 1),
                       mouseEvent(leftButtonUpEvent, 1, 1), keyEvent('a')});
    waitForKeystrokeOrMouseClick();
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
}

TEST_F(InputTest, NextKeyPressSkipsMouseEventsAndCutsToAByte) {
    scriptFakeConsole({mouseEvent(leftButtonUpEvent, 1, 1), keyEvent('k'), keyEvent(ARROW_DOWN)});
    // The mouse release is passed over. The key comes back as its low eight bits, which is why the
    // arrow below is compared after masking. An exhausted console gives KEY_ESCAPE, so a caller's
    // cancel branch handles it.
    EXPECT_EQ(nextKeyPress(false), 'k');
    EXPECT_EQ(nextKeyPress(false), (unsigned char)(ARROW_DOWN & 0xFF));
    EXPECT_EQ(nextKeyPress(false), KEY_ESCAPE) << "no more input: as if cancelled";
}

TEST_F(InputTest, DequeueDropsOneEvent) {
    scriptFakeConsole({keyEvent('a'), keyEvent('b')});
    dequeueEvent();
    EXPECT_EQ(readEvent().data1, 'b');
}

TEST_F(InputTest, OnlyCapitalMovementKeysLoseTheirShift) {
    // H, J, K, L, Y, U, B and N are the eight directions and become lower case. Z and S are
    // commands of their own as capitals, so folding them would run a different command.
    const struct {
        int32_t key;
        int32_t stripped;
    } cases[] = {{'H', 'h'},
                 {'J', 'j'},
                 {'K', 'k'},
                 {'L', 'l'},
                 {'Y', 'y'},
                 {'U', 'u'},
                 {'B', 'b'},
                 {'N', 'n'},
                 {'Z', 'Z'},
                 {'S', 'S'},
                 {'h', 'h'},
                 {ARROW_UP, ARROW_UP},
                 {ARROW_LEFT, ARROW_LEFT}};
    for (const auto &c : cases) {
        int32_t key = c.key;
        stripShiftFromMovementKeystroke(&key);
        EXPECT_EQ(key, c.stripped);
    }
}

} // namespace
