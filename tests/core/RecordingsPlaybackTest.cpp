// Watching a recording: the speed keys, stepping and seeking by turn and depth with their
// refusals and the rewind question, the progress bar, annotations and their file, the out-of-sync
// state, the playback help, and damaged recordings that end while the replay waits.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "IO.h"
#include "Math.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"
#include "support/PlayFixture.h"

namespace {

// The seed also appears in the text expected for the '~' key.
constexpr uint64_t SEED = 31;

// A recording of a wizard's game of the seed with the keys played, written out under the name.
// A wizard survives whatever comes for it while it rests, so the recording holds every key.
void recordGame(const char *path, const std::vector<int32_t> &keys, uint64_t seed = SEED) {
    startTestGame(seed, true, true);
    for (int32_t key : keys) {
        executeKeystroke(key, false, false);
    }
    // If the game had ended early, the file would lack the remaining keys and the turn counts in
    // the tests would be off.
    EXPECT_FALSE(tavrin.gameEnded);
    // The flush comes before the game is freed, and the file is then copied to its own name, so
    // the recording that is watched is not the one the test game writes to.
    flushBufferToFile();
    freeEverything();
    writeWholeFile(path, readWholeFile("TestGame.varnoksave"));
}

std::vector<int32_t> rests(int count) {
    return std::vector<int32_t>((size_t)count, 'z');
}

// The file opened for viewing as the top-level loop opens it, paused at its start.
void startViewing(const char *path) {
    resetInterface(99); // other streams: the file alone decides what happens
    tavrin.wizardMode = true;
    // A failed ASSERT leaves this helper alone, not the test that called it. The test then goes on
    // and fails again in its own checks.
    ASSERT_TRUE(openFile(path));
    randomNumbersGenerated = 0;
    // Playback must be on before the game is initialized. The seed passed is 0, yet the game
    // watched is that of the recording, because the seed is then taken from the file.
    tavrin.inPlayback = true;
    initializeTavrin(0);
    ASSERT_FALSE(tavrin.gameEnded);
    startLevel(tavrin.currentDepth, 1);
    tavrin.playbackIsPaused = true;
}

// The result tells whether the key was handled as a playback command. Keys with no meaning there,
// such as 'x', give false, and so does a refused '>'.
bool viewerKey(int32_t key, bool controlKey = false, bool shiftKey = false) {
    inputEvent event = keyEvent(key, controlKey, shiftKey);
    return executePlaybackInput(&event);
}

// The sum of every pause the console has recorded so far, so a caller measures one action by
// taking the difference before and after.
int totalPause() {
    const std::vector<int> &pauses = fakeConsolePauses();
    return std::accumulate(pauses.begin(), pauses.end(), 0);
}

class PlaybackTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    // 150 turns lie beyond turn 100, where rewinding starts to ask, and leave room for a 100-turn
    // step that runs into the end.
    void SetUp() override { recordGame("Rests.varnokrec", rests(150)); }
    void TearDown() override { freeEverything(); }
};

TEST(PlaybackSpeed, FasterAndSlowerSteps) {
    int16_t delay = 50;
    // Each step takes two thirds and cuts the fraction: 50 gives 33, then 22, then 14. From 1 the
    // result would be 0, so it is held at 1.
    for (int16_t expected : {33, 22, 14, 9, 6, 4, 2, 1, 1}) {
        delay = fasterPlaybackDelay(delay);
        EXPECT_EQ(delay, expected);
    }
    delay = 50;
    // Each step takes half as much again: 75 gives 112.5, cut to 112.
    for (int16_t expected : {75, 112, 168}) {
        delay = slowerPlaybackDelay(delay);
        EXPECT_EQ(delay, expected);
    }
    // One and a half times 1 is cut back to 1, so without a forced step of at least one the
    // fastest speed could not be left. At the other end 3750 is held at 3000.
    EXPECT_EQ(slowerPlaybackDelay(1), 2);
    EXPECT_EQ(slowerPlaybackDelay(2500), 3000);
    EXPECT_EQ(slowerPlaybackDelay(3000), 3000);
}

TEST_F(PlaybackTest, TheSpeedKeysSetBothDelaysAndFlashOnlyAChange) {
    startViewing("Rests.varnokrec");
    tavrin.playbackTurnDelay = 2;
    EXPECT_TRUE(viewerKey('k'));
    EXPECT_EQ(tavrin.playbackTurnDelay, 1);
    EXPECT_EQ(tavrin.currentTurnDelay, 1);
    // A flash shows up as recorded pauses. The count is kept so that the next key, which finds the
    // delay already at 1, can be shown to add none.
    const size_t pauses = fakeConsolePauses().size();
    EXPECT_GT(pauses, 0u) << "the flash";
    EXPECT_TRUE(viewerKey(ARROW_UP));
    EXPECT_EQ(fakeConsolePauses().size(), pauses) << "no flash when nothing changed";
    EXPECT_TRUE(viewerKey('j'));
    EXPECT_TRUE(viewerKey(ARROW_DOWN));
    EXPECT_EQ(tavrin.playbackTurnDelay, 3);
}

TEST_F(PlaybackTest, StepsAndTheRewindQuestion) {
    startViewing("Rests.varnokrec");
    EXPECT_EQ(tavrin.recordedTurns, 150u);
    EXPECT_TRUE(viewerKey('h'));
    EXPECT_EQ(tavrin.playerTurnCount, 0u) << "nothing before the start";
    seekPlayback(10, false);
    EXPECT_EQ(tavrin.playerTurnCount, 10u);
    // The number of input requests is compared afterwards: an unchanged count means the step went
    // back without a prompt.
    const int requests = fakeConsoleEventRequests();
    EXPECT_TRUE(viewerKey('h', false, true));
    EXPECT_EQ(tavrin.playerTurnCount, 5u);
    EXPECT_EQ(fakeConsoleEventRequests(), requests) << "no question below turn 100";
    // The capitals are the 5-turn steps whether or not the console saw shift held.
    EXPECT_TRUE(viewerKey('L'));
    EXPECT_EQ(tavrin.playerTurnCount, 10u);
    EXPECT_TRUE(viewerKey('H'));
    EXPECT_EQ(tavrin.playerTurnCount, 5u);
    // Control makes the step 20 turns, and control with shift 100: from 5 to 25, then to 125. The
    // next one would reach 225 and stops at 150.
    EXPECT_TRUE(viewerKey('l', true));
    EXPECT_EQ(tavrin.playerTurnCount, 25u);
    EXPECT_TRUE(viewerKey(ARROW_RIGHT, true, true));
    EXPECT_EQ(tavrin.playerTurnCount, 125u);
    EXPECT_TRUE(viewerKey('l', true, true));
    EXPECT_EQ(tavrin.playerTurnCount, 150u) << "capped at the recorded turns";
    EXPECT_TRUE(viewerKey('l'));
    EXPECT_EQ(tavrin.playerTurnCount, 150u);

    // The game stands at turn 150 now, so a single step back asks first. 'n' leaves the turn
    // alone, and 'y' goes back to 149.
    scriptFakeConsole({keyEvent('n')});
    EXPECT_TRUE(viewerKey('h'));
    EXPECT_TRUE(screenShowedWhileWaiting("Rewind?"));
    EXPECT_EQ(tavrin.playerTurnCount, 150u);
    scriptFakeConsole({keyEvent('y')});
    EXPECT_TRUE(viewerKey(ARROW_LEFT));
    EXPECT_EQ(tavrin.playerTurnCount, 149u);
    EXPECT_TRUE(tavrin.inPlayback);
    EXPECT_TRUE(tavrin.playbackIsPaused) << "a seek keeps the pause as it was";
}

TEST_F(PlaybackTest, TheDeepestRecordedDepthRefusesTheNextLevel) {
    startViewing("Rests.varnokrec");
    seekPlayback(30, false);
    // The recording stays on the first level, so there is no deeper one to seek to. The refusal
    // has to come before any replaying, or the turn would move.
    EXPECT_FALSE(viewerKey('>'));
    EXPECT_EQ(tavrin.playerTurnCount, 30u);
    EXPECT_TRUE(viewerKey('<')) << "the first level: replayed from the start";
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(tavrin.currentDepth, 1);
}

TEST_F(PlaybackTest, ALongSeekBackShowsItsBarAndSwallowsKeys) {
    startViewing("Rests.varnokrec");
    seekPlayback(150, false);
    // Drops what the seek forward has drawn, so that the cells examined below come from the seek
    // back.
    clearFakeConsoleSent();
    // These keys arrive during the replay and must be used up there. Left in the queue, they would
    // act as commands once the seek is over.
    scriptFakeConsole({keyEvent('q'), keyEvent('x'), keyEvent(' ')});
    seekPlayback(120, false);
    EXPECT_EQ(tavrin.playerTurnCount, 120u);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
    bool barDrawn = false;
    for (const sentCell &cell : fakeConsoleSent()) {
        // The bar's text starts in column 40, and a bracket and five spaces put the 'L' of
        // "Loading" in column 46.
        barDrawn = barDrawn || (cell.y == 17 && cell.x == 46 && cell.glyph == 'L');
    }
    EXPECT_TRUE(barDrawn) << "[     Loading...   ]";
    EXPECT_FALSE(tavrin.fastForwarding);
}

TEST_F(PlaybackTest, ANumberTypedSeeksThereAndPauses) {
    startViewing("Rests.varnokrec");
    // The first digit is the key that opens the prompt, and it is already part of the answer: '4',
    // then '2' and return, give turn 42.
    scriptFakeConsole({keyEvent('2'), keyEvent(KEY_RETURN)});
    EXPECT_TRUE(viewerKey('4'));
    EXPECT_TRUE(screenShowedWhileWaiting("Go to turn number: 4"));
    EXPECT_EQ(tavrin.playerTurnCount, 42u);
    EXPECT_TRUE(tavrin.playbackIsPaused);
    scriptFakeConsole({keyEvent('9'), keyEvent('9'), keyEvent('9'), keyEvent(KEY_RETURN)});
    // The leading zero does no harm: 0999 is read as 999 and held at the last recorded turn.
    EXPECT_TRUE(viewerKey('0'));
    EXPECT_EQ(tavrin.playerTurnCount, 150u) << "capped at the recorded turns";
}

TEST_F(PlaybackTest, OutOfSyncOnlyGoingBackIsAllowed) {
    startViewing("Rests.varnokrec");
    seekPlayback(20, false);
    // Puts the replay out of step by hand, since this recording would not get there by itself.
    playbackPanic();
    ASSERT_TRUE(tavrin.playbackOutOfSync);
    tavrin.playbackIsPaused = true;
    const size_t pauses = fakeConsolePauses().size();
    EXPECT_TRUE(viewerKey(' '));
    EXPECT_TRUE(tavrin.playbackIsPaused) << "space only flashes";
    EXPECT_GT(fakeConsolePauses().size(), pauses);

    // The prompt still opens and accepts 30, but the target lies beyond turn 20, so the seek is
    // refused after the answer.
    scriptFakeConsole({keyEvent('0'), keyEvent(KEY_RETURN)});
    EXPECT_TRUE(viewerKey('3'));
    EXPECT_EQ(tavrin.playerTurnCount, 20u) << "turn 30 lies ahead";
    EXPECT_TRUE(tavrin.playbackIsPaused);
    EXPECT_TRUE(viewerKey('l'));
    EXPECT_TRUE(viewerKey('>'));
    EXPECT_EQ(tavrin.playerTurnCount, 20u);
    EXPECT_TRUE(tavrin.playbackOutOfSync);

    // Turn 8 lies behind. Getting there means replaying from the beginning, and that is what
    // clears the out-of-sync state.
    scriptFakeConsole({keyEvent(KEY_RETURN)});
    EXPECT_TRUE(viewerKey('8'));
    EXPECT_EQ(tavrin.playerTurnCount, 8u);
    EXPECT_FALSE(tavrin.playbackOutOfSync) << "replayed from the start, in step again";
}

TEST_F(PlaybackTest, TheDisplayKeysAndLeaving) {
    startViewing("Rests.varnokrec");
    EXPECT_TRUE(viewerKey(KEY_TAB));
    EXPECT_TRUE(tavrin.omniscientView);
    EXPECT_EQ(newestMessage(), "Omniscience enabled.");
    EXPECT_TRUE(viewerKey(KEY_TAB));
    EXPECT_EQ(newestMessage(), "Omniscience disabled.");
    EXPECT_TRUE(viewerKey(']'));
    EXPECT_EQ(newestMessage(), "Stealth range displayed. Press ']' again to hide.");
    EXPECT_TRUE(viewerKey('~'));
    EXPECT_EQ(newestMessage().rfind("Dungeon seed #31; turn #0", 0), 0u);
    EXPECT_FALSE(viewerKey('P'));
    EXPECT_FALSE(viewerKey('x'));

    // Escape pauses a running playback. When it is already paused the key is not used up, so the
    // caller may give it another meaning.
    tavrin.playbackIsPaused = false;
    EXPECT_TRUE(viewerKey(KEY_ESCAPE));
    EXPECT_TRUE(tavrin.playbackIsPaused);
    EXPECT_FALSE(viewerKey(KEY_ESCAPE)) << "already paused";

    scriptFakeConsole({keyEvent(' ')});
    EXPECT_TRUE(viewerKey('?'));
    // The map shows through the shaded help where it has no text.
    EXPECT_TRUE(screenShowedWhileWaiting("L, H: advance or"));
    EXPECT_TRUE(screenShowedWhileWaiting("l or right arrow: advance"));

    // 'N' asks before it closes the recording, while 'Q' below closes it at once, without any key
    // being scripted.
    scriptFakeConsole({keyEvent('n')});
    EXPECT_TRUE(viewerKey('N'));
    EXPECT_TRUE(screenShowedWhileWaiting("Close recording"));
    EXPECT_FALSE(tavrin.gameEnded);

    EXPECT_TRUE(viewerKey('Q'));
    EXPECT_TRUE(tavrin.gameEnded);
    // An ASSERT, because the lines below read the first element and would run past the end of an
    // empty list.
    ASSERT_EQ(fakeConsoleNotifications().size(), 1u);
    EXPECT_EQ(fakeConsoleNotifications()[0].id, GAME_EVENT_RECORDING_ENDED);
    EXPECT_EQ(fakeConsoleNotifications()[0].text1, "recording ended");
}

// ---------------------------------------------------------------------------------------------
// Annotations

TEST_F(PlaybackTest, AnnotationsAreShownAtTheirTurnsAndLaterLinesOfATurnSkipped) {
    // Each line is a turn, a tab and a text, and the file bears the recording's name with .txt.
    // The line without a number is passed over and does not end the reading.
    writeWholeFile("Rests.txt", "0\tfirst\nnot a turn\n5\tsecond\n5\tthird\n");
    startViewing("Rests.varnokrec");
    EXPECT_EQ(tavrin.annotationTurn, 0);
    scriptFakeConsole({keyEvent(' '), keyEvent(' ')});
    displayAnnotation();
    EXPECT_TRUE(screenShowedWhileWaiting("first"));
    // Showing one annotation reads the next from the file, so the turn and text waiting here are
    // already those of the second.
    EXPECT_EQ(tavrin.annotationTurn, 5);
    EXPECT_STREQ(tavrin.annotationText, "second");
    // Replayed turn by turn, as it is watched; the viewer does nothing meanwhile.
    scriptFakeConsolePauses(std::vector<bool>(1000, false));
    while (tavrin.playerTurnCount < 6) {
        inputEvent event;
        nextVarnokEvent(&event, false, false, false);
        executeEvent(&event);
    }
    EXPECT_EQ(requestsShowing("second"), 1);
    // The file is read forward, and an annotation has to lie after the current turn to be taken
    // up. -1 means that none is left.
    EXPECT_EQ(tavrin.annotationTurn, -1) << "the third line's turn was no longer ahead";
    EXPECT_FALSE(screenShowedWhileWaiting("third"));
}

TEST_F(PlaybackTest, ASeekShowsTheAnnotationOfTheTurnItEndsOn) {
    writeWholeFile("Rests.txt", "3\tpassed over\n12\tdestination\n40\tlater\n");
    startViewing("Rests.varnokrec");
    // One space is enough because one annotation is shown. Stopping for the one at turn 3 as well
    // would need a second key.
    scriptFakeConsole({keyEvent(' ')});
    seekPlayback(12, false);
    EXPECT_TRUE(screenShowedWhileWaiting("destination"));
    EXPECT_FALSE(screenShowedWhileWaiting("passed over"));
    EXPECT_EQ(tavrin.annotationTurn, 40);
}

TEST_F(PlaybackTest, AnnotationLinesAreWholeAndTheirTurnsDecimal) {
    writeWholeFile("Rests.txt", "0\t" + std::string(6000, 'a') + "\x01\n010\tten\n");
    startViewing("Rests.varnokrec");
    EXPECT_EQ(tavrin.annotationTurn, 0);
    // The text is cut to leave room for its terminating zero, and the rest of the long line is
    // skipped. Otherwise the remainder would be taken for the next line.
    EXPECT_EQ(std::string(tavrin.annotationText), std::string(ANNOTATION_TEXT_LENGTH - 1, 'a'));
    scanAnnotationFile();
    EXPECT_EQ(tavrin.annotationTurn, 10) << "not the octal 8, and not a piece of the long line";
    EXPECT_STREQ(tavrin.annotationText, "ten");
    // At the end of the file the text is cleared along with the turn, so the last annotation does
    // not linger.
    scanAnnotationFile();
    EXPECT_EQ(tavrin.annotationTurn, -1);
    EXPECT_STREQ(tavrin.annotationText, "");
}

// ---------------------------------------------------------------------------------------------
// Damaged recordings

class DamagedPlaybackTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    // Views the file as the top-level loop does; the console gives no input at all.
    static void view(const std::string &contents) {
        writeWholeFile("Damaged.varnokrec", contents);
        resetInterface();
        // Without this the main loop would wait for input that does not come, and the test would
        // hang.
        fakeConsoleQuitsWhenIdle(true);
        tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
        copyText(tavrin.requestedGamePath, "Damaged.varnokrec", PATH_MAX_LENGTH);
        tavrinMain();
    }
    // Appends raw events to a real recording and writes the new size into the header, highest byte
    // first. The length is therefore right, and the damage lies in the events alone.
    static std::string withEvents(const std::string &events) {
        std::string file = genuineStart() + events;
        for (int i = 0; i < 4; i++) {
            file[32 + i] = (char)(uint8_t)(file.size() >> (8 * (3 - i)));
        }
        return file;
    }
    // No keys are played, so the file holds the header and the random check of the level start,
    // and the appended events come directly after that.
    static std::string genuineStart() {
        startTestGame(SEED);
        freeEverything();
        return readWholeFile("TestGame.varnoksave");
    }
};

TEST_F(DamagedPlaybackTest, ARecordingThatEndsWhileAScreenWaitsEndsTheWait) {
    // Each of these keys opens a screen that waits for a further event, and the recording has
    // none.
    for (const char *keys : {"D", "?", "M"}) {
        std::string events;
        events.push_back('\0');
        events.push_back(keys[0]);
        events.push_back('\0');
        view(withEvents(events));
        EXPECT_EQ(messagesContaining("Playback is out of sync."), 1) << keys;
        // The main loop has come to its end, and the levels have been freed on the way out.
        EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT) << keys;
        EXPECT_EQ(levels, nullptr);
    }
}

TEST_F(DamagedPlaybackTest, ARunOfSavedGameMarksFlashesOnce) {
    // Measures how long the replay pauses while it passes a number of marks to reach the key
    // behind them.
    const auto flashTime = [](int marks) {
        writeWholeFile("Marked.varnokrec",
                       withEvents(std::string((size_t)marks, '\7') + std::string("\0z\0", 3)));
        resetInterface();
        EXPECT_TRUE(openFile("Marked.varnokrec"));
        tavrin.inPlayback = true;
        initRecording();
        recallChar(); // past the level start's random check
        recallChar();
        // Taken after the header and the random check have been read, so the difference covers
        // recallEvent alone.
        const int before = totalPause();
        inputEvent event;
        // One call skips the whole run of marks and returns the 'z' that follows it.
        recallEvent(&event);
        EXPECT_EQ(event.type, keyPressEvent);
        EXPECT_EQ(event.data1, 'z');
        tavrin.inPlayback = false;
        return totalPause() - before;
    };
    const int one = flashTime(1);
    // Without this check the comparison below would also hold if there were no flash at all.
    EXPECT_GT(one, 0);
    EXPECT_EQ(flashTime(40), one);
}

TEST_F(DamagedPlaybackTest, AFileShorterThanItsHeaderSetsUpNoGame) {
    // Nine bytes, where the header needs 36: the version text is there, but the seed, turns and
    // length are not. The loop must end without having created any levels.
    view("QZ 1.11.0");
    EXPECT_EQ(levels, nullptr);
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT);
}

} // namespace
