// The recording file: the byte form of events and header, the bounded buffer, cancelled keys,
// flushing and its failures, the version rules and the reading of damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IO.h"
#include "Math.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"

namespace {

// Each value goes through uint8_t first, so numbers above 127 keep their bit pattern where char is
// signed: 255 becomes the byte 0xFF. Zero bytes are appended like the others, which a string
// literal passed without a length could not do, since it ends at its first zero.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back((char)(uint8_t)v);
    }
    return out;
}

// The explicit length matters because events are full of zero bytes: a plain key press is kind 0,
// the key, then modifiers 0. The result is a copy, so it stays valid when the buffer is changed or
// flushed afterwards.
std::string bufferedBytes() {
    return std::string((const char *)inputRecordBuffer, locationInRecordingBuffer);
}

// A recording in progress in a scratch directory, nothing buffered yet.
class RecordingTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    // The path and the header fields are set before initRecording, which already writes a 36-byte
    // header to that path. The path is relative, so the file lands in the scratch directory.
    void SetUp() override {
        resetInterface();
        copyText(currentFilePath, "Recorded.varnoksave", PATH_MAX_LENGTH);
        tavrin.gameSeed = 12345;
        tavrin.deepestDepth = 1;
        initRecording();
    }
};

TEST_F(RecordingTest, EventsHaveTheirByteForms) {
    // An event starts with its kind: 0 for a key, 1 for a click, 6 for a random check. In the
    // modifier byte ctrl counts 2 and shift 4, so both together give 6. Special keys take bytes
    // from 128 up and the digits follow them, with '5' at 141. Keys 300 and 147 leave no bytes at
    // all. The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char *what;
        void (*record)();
        std::string expected;
    } cases[] = {
        {"a", [] { recordKeystroke('a', false, false); }, bytes({0, 97, 0})},
        {"shift up", [] { recordKeystroke(ARROW_UP, false, true); }, bytes({0, 128, 4})},
        {"ctrl and shift left", [] { recordKeystroke(ARROW_LEFT, true, true); },
         bytes({0, 129, 6})},
        {"digit 5", [] { recordKeystroke('5', false, false); }, bytes({0, 141, 0})},
        {"escape", [] { recordKeystroke(KEY_ESCAPE, false, false); }, bytes({0, 132, 0})},
        {"tab", [] { recordKeystroke(KEY_TAB, false, false); }, bytes({0, 135, 0})},
        {"key 300", [] { recordKeystroke(300, false, false); }, ""},
        {"key 147", [] { recordKeystroke(147, false, false); }, ""},
        {"click", [] { recordMouseClick(30, 10, true, false); }, bytes({1, 30, 10, 2})},
        {"random check", [] { OOSCheck(200, 1); }, bytes({6, 200})},
        {"sequence", [] { recordKeystrokeSequence("ab"); }, bytes({0, 97, 0, 0, 98, 0})},
    };
    for (const auto &c : cases) {
        // Both counters go back to 0 so that each case is measured alone. While recording,
        // recordingLocation counts event bytes without the header, hence the comparison with the
        // size of the expected bytes.
        locationInRecordingBuffer = 0;
        recordingLocation = 0;
        c.record();
        EXPECT_EQ(bufferedBytes(), c.expected) << c.what;
        EXPECT_EQ(recordingLocation, c.expected.size()) << c.what;
    }
}

TEST_F(RecordingTest, OnlyKeyAndMouseEventsAreRecorded) {
    // These kinds have their own writers or exist only for the reader; recordEvent must drop them
    // without leaving even a kind byte, or a replay would lose its place in the events.
    for (int kind : {randomCheckEvent, savedGameLoadedMark, endOfRecordingEvent, invalidEvent}) {
        inputEvent event;
        event.type = kind;
        recordEvent(&event);
    }
    EXPECT_EQ(locationInRecordingBuffer, 0);
    inputEvent click;
    click.type = leftButtonUpEvent;
    // Column 99 and row 33 are the last cell of the screen: playback refuses column 100 and row
    // 34.
    click.data1 = 99;
    click.data2 = 33;
    click.shiftHeld = true;
    recordEvent(&click);
    EXPECT_EQ(bufferedBytes(), bytes({1, 99, 33, 4}));
}

TEST(KeystrokeBytes, SpecialKeyBytesAlwaysReplayAsTheTablesKeys) {
    EXPECT_EQ(uncompressKeystroke(130), ARROW_DOWN);
    // A raw key of 130 is stored as it is, and 130 is also the byte of the down arrow, so it comes
    // back as the arrow. The table ends with '9' at 145; from 146 on a byte stands for itself.
    EXPECT_EQ(uncompressKeystroke(compressKeystroke(130)), ARROW_DOWN);
    EXPECT_EQ(uncompressKeystroke(145), '9');
    EXPECT_EQ(uncompressKeystroke(146), 146);
    EXPECT_EQ(uncompressKeystroke(127 + 7), KEY_DELETE);
    // Each key must survive the round trip, whether it has a table entry (arrows, escape, digits)
    // or is stored as its own value ('a', and the limits 0 and 255). One step outside that range,
    // 256 and -1 have no byte form.
    for (int32_t key : std::initializer_list<int32_t>{
             ARROW_UP, ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT, KEY_ESCAPE, KEY_RETURN, KEY_DELETE,
             KEY_TAB, (int32_t)'0', (int32_t)'9', (int32_t)'a', 255, 0}) {
        EXPECT_EQ(uncompressKeystroke(compressKeystroke(key)), key) << key;
    }
    EXPECT_EQ(compressKeystroke(256), UNRECORDABLE_KEY);
    EXPECT_EQ(compressKeystroke(-1), UNRECORDABLE_KEY);
}

TEST_F(RecordingTest, NothingIsRecordedDuringPlayback) {
    // The flag alone turns off all three ways into the buffer, so a game being replayed cannot add
    // its own input to a recording.
    tavrin.inPlayback = true;
    recordKeystroke('a', false, false);
    recordMouseClick(1, 2, false, false);
    recordChar(7);
    EXPECT_EQ(locationInRecordingBuffer, 0);
}

TEST_F(RecordingTest, CancelTakesBackOnlyTheKeyItRecorded) {
    recordKeystroke('a', false, false);
    recordKeystroke('b', false, false);
    // Cancelling goes one key deep. It takes the three bytes of 'b' off both counters, 6 to 3, and
    // leaves nothing to cancel, so the next call must not reach back to 'a'.
    cancelKeystroke();
    EXPECT_EQ(bufferedBytes(), bytes({0, 97, 0}));
    EXPECT_EQ(recordingLocation, 3u);
    cancelKeystroke(); // 'a' was not the last key recorded when it was cancelled
    EXPECT_EQ(bufferedBytes(), bytes({0, 97, 0}));

    // The running total explains the numbers below: 3 bytes are left from 'a', 'c' adds 3 and the
    // click 4, which makes 10; 'd' adds 3 and the random check 2, which makes 15. Neither 'c' nor
    // 'd' is taken back.
    recordKeystroke('c', false, false);
    recordMouseClick(5, 6, false, false);
    cancelKeystroke(); // the last event is a click
    EXPECT_EQ(locationInRecordingBuffer, 10);

    recordKeystroke('d', false, false);
    OOSCheck(9, 1);
    cancelKeystroke(); // the last event is a random check
    EXPECT_EQ(locationInRecordingBuffer, 15);

    // Here the key really is the last event, so only the playback flag keeps it, and the buffer
    // stands at 18. With the flag cleared again 'e' is still the latest key, which leaves the
    // flush as the only reason the next cancel does nothing.
    recordKeystroke('e', false, false);
    tavrin.inPlayback = true;
    cancelKeystroke();
    tavrin.inPlayback = false;
    EXPECT_EQ(locationInRecordingBuffer, 18);

    ASSERT_TRUE(flushBufferToFile());
    cancelKeystroke(); // already in the file
    EXPECT_EQ(locationInRecordingBuffer, 0);
    EXPECT_EQ(readWholeFile("Recorded.varnoksave").size(), 36u + 18u);
}

TEST_F(RecordingTest, AnUnrecordableKeyLeavesTheCancellableKeyAlone) {
    recordKeystroke('a', false, false);
    // Key 300 adds no bytes and must not count as the last key either. If it did, the cancel would
    // find nothing to remove and the 3 bytes of 'a' would stay.
    recordKeystroke(300, false, false);
    cancelKeystroke();
    EXPECT_EQ(locationInRecordingBuffer, 0);
}

TEST_F(RecordingTest, TheHeaderIsBigEndianWithTheLastFlushsCounts) {
    // These values change after the set-up has written a header with seed 12345 and depth 1, so
    // finding them in the file shows that a flush rewrites the header as well as appending events.
    tavrin.wizardMode = true;
    tavrin.gameSeed = 0x0102030405060708ULL;
    tavrin.playerTurnCount = 0x0A0B0C0D;
    tavrin.deepestDepth = 26;
    recordKeystroke('x', false, false);
    ASSERT_TRUE(flushBufferToFile());
    const std::string file = readWholeFile("Recorded.varnoksave");
    ASSERT_EQ(file.size(), 39u);
    // The layout, by offset: version padded with zeros to 15 bytes, wizard flag at 15, seed at 16,
    // turns at 24, depth at 28 and total length at 32. The numbers are stored with the highest
    // byte first. The length counts the header too: 36 + 3 = 39.
    std::string expected = std::string("QZ 1.11.0") + std::string(6, '\0');
    expected +=
        bytes({1, 1, 2, 3, 4, 5, 6, 7, 8, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 26, 0, 0, 0, 39});
    expected += bytes({0, 'x', 0});
    EXPECT_EQ(file, expected);
}

TEST_F(RecordingTest, ANegativeDepthIsWidenedWithItsSign) {
    // In four bytes -2 is FF FF FF FE, that is 255, 255, 255, 254; widening without the sign would
    // leave zeros in the upper bytes. No event is buffered, so this also shows that a flush with
    // nothing to append succeeds and still updates the header.
    tavrin.deepestDepth = -2;
    ASSERT_TRUE(flushBufferToFile());
    EXPECT_EQ(readWholeFile("Recorded.varnoksave").substr(28, 4), bytes({255, 255, 255, 254}));
}

TEST_F(RecordingTest, ALongTurnNeverWritesPastTheBuffer) {
    // 700 keys are 2100 bytes with no random check between them to flush.
    std::string expected;
    for (int i = 0; i < 700; i++) {
        const int key = 'a' + i % 26;
        recordKeystroke(key, false, false);
        expected += bytes({0, key, 0});
        // Checked after each key, because an overrun in the middle of the turn could be hidden by
        // a later flush that empties the buffer. A completely full buffer is allowed.
        ASSERT_LE(locationInRecordingBuffer, INPUT_RECORD_BUFFER_SIZE);
    }
    // The events come to 2100 + 2 = 2102 bytes and the file to 2138, which is 0x085A in the length
    // field. The changing letters make a lost, doubled or misplaced block visible in the
    // comparison.
    OOSCheck(77, 1);
    expected += bytes({6, 77});
    ASSERT_TRUE(flushBufferToFile());
    const std::string file = readWholeFile("Recorded.varnoksave");
    ASSERT_EQ(file.size(), 36 + expected.size());
    EXPECT_EQ(file.substr(36), expected);
    EXPECT_EQ(file.substr(32, 4), bytes({0, 0, 0x08, 0x5A})); // 2138
}

TEST_F(RecordingTest, ARandomCheckFlushesOnceTheBufferHoldsAThousandBytes) {
    // 332 keys are 996 bytes, and the first check brings them to 998, just under the limit. The
    // file then holds only the header from the set-up. The second check is stored before the limit
    // is tested, so its own two bytes are part of the 1000 that go out.
    for (int i = 0; i < 332; i++) {
        recordKeystroke('k', false, false);
    }
    OOSCheck(1, 1);
    EXPECT_EQ(locationInRecordingBuffer, 998);
    EXPECT_EQ(readWholeFile("Recorded.varnoksave").size(), 36u);
    OOSCheck(2, 1); // 1000 bytes: flushed
    EXPECT_EQ(locationInRecordingBuffer, 0);
    EXPECT_EQ(readWholeFile("Recorded.varnoksave").size(), 36u + 1000u);
}

TEST_F(RecordingTest, AFailedFlushIsReportedAndKeepsTheBuffer) {
    recordKeystroke('q', false, false);
    // The directory does not exist, so the file cannot be opened for writing. The buffered key
    // must survive this, since it is the only copy of that input.
    copyText(currentFilePath, "no such directory/Recorded.varnoksave", PATH_MAX_LENGTH);
    tavrin.gameRunning = true;
    EXPECT_FALSE(flushBufferToFile());
    EXPECT_EQ(bufferedBytes(), bytes({0, 'q', 0}));
    EXPECT_EQ(messagesContaining("could not be written"), 1);

    // With a usable path the same buffer goes out on the next try, and exactly once: 36 + 3 = 39
    // bytes.
    copyText(currentFilePath, "Recorded.varnoksave", PATH_MAX_LENGTH);
    EXPECT_TRUE(flushBufferToFile());
    EXPECT_EQ(readWholeFile("Recorded.varnoksave").size(), 39u);
}

TEST(NewRecording, IsThirtyEightBytesAfterTheArrivalOnDepthOne) {
    scratchDirectory scratch;
    startTestGame(2024);
    const std::string file = readWholeFile("TestGame.varnoksave");
    // The 38 bytes are the 36-byte header and one random check of two bytes, kind and value, made
    // on arrival. The seed 2024 is 0x07E8, so only its last two bytes are not zero. The check's
    // value at offset 37 is not compared.
    ASSERT_EQ(file.size(), 38u);
    EXPECT_EQ(file.substr(0, 15), std::string("QZ 1.11.0") + std::string(6, '\0'));
    EXPECT_EQ(file[15], 0);
    EXPECT_EQ(file.substr(16, 8), bytes({0, 0, 0, 0, 0, 0, 0x07, 0xE8}));
    EXPECT_EQ(file.substr(24, 4), bytes({0, 0, 0, 0}));
    EXPECT_EQ(file.substr(28, 4), bytes({0, 0, 0, 1}));
    EXPECT_EQ(file.substr(32, 4), bytes({0, 0, 0, 38}));
    EXPECT_EQ(file[36], randomCheckEvent);
    freeEverything();
}

TEST(ReplayedGame, AGenuineRecordingReplaysItsSetUpInStep) {
    scratchDirectory scratch;
    startTestGame(987654321);
    // Seeds and arrival position are copied out now, because freeEverything releases the levels
    // they are compared with after the replay.
    std::vector<uint64_t> seeds;
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        seeds.push_back(levels[i].generationSeed);
    }
    const position arrival = player.location;
    freeEverything();

    resetInterface(5); // other streams: the file's seed must decide everything
    // The order matters: the file is opened and inPlayback set before initializeTavrin, so that
    // the set-up reads the recording. The argument 0 names no seed, and the game must end up with
    // the one from the header.
    ASSERT_TRUE(openFile("TestGame.varnoksave"));
    tavrin.inPlayback = true;
    initializeTavrin(0);
    ASSERT_FALSE(tavrin.gameEnded);
    EXPECT_EQ(tavrin.gameSeed, 987654321u);
    EXPECT_EQ(previousGameSeed, 987654321u);
    startLevel(tavrin.currentDepth, 1);
    EXPECT_FALSE(tavrin.playbackOutOfSync); // the arrival's random check matched
    EXPECT_EQ(player.location, arrival);
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        EXPECT_EQ(levels[i].generationSeed, seeds[i]) << i;
    }
    EXPECT_EQ(readWholeFile("TestGame.varnoksave").size(), 38u); // playback writes nothing
    freeEverything();
}

// ---------------------------------------------------------------------------------------------
// Reading

// A played file whose bytes the test chooses, read from the first event on.
class PlaybackReadTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    // Leaves playback at offset 36, the first event. inPlayback has to be set before
    // initRecording, which would otherwise start a new recording as it does in RecordingTest. A
    // failed assertion in here ends only this helper, not the test that called it.
    void open(const std::string &events) {
        resetInterface();
        writeWholeFile("Played.varnokrec", headerBytes({.length = 0}, events.size()) + events);
        ASSERT_TRUE(openFile("Played.varnokrec"));
        tavrin.inPlayback = true;
        initRecording();
        ASSERT_FALSE(tavrin.gameEnded);
    }

    inputEvent next() {
        inputEvent event;
        recallEvent(&event);
        return event;
    }
};

TEST_F(PlaybackReadTest, EventsDecodeAsTheyWereWritten) {
    // Four events back to back: 'a' plain, byte 130 (down arrow) with shift, byte 141 (the digit
    // 5) with ctrl, and a click at column 30, row 10 with ctrl. Reading one byte too many or too
    // few in one of them would spoil those after it.
    open(bytes({0, 97, 0, 0, 130, 4, 0, 141, 2, 1, 30, 10, 2}));
    inputEvent event = next();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, 'a');
    EXPECT_FALSE(event.ctrlHeld || event.shiftHeld);
    event = next();
    EXPECT_EQ(event.data1, ARROW_DOWN);
    EXPECT_TRUE(event.shiftHeld);
    event = next();
    EXPECT_EQ(event.data1, '5');
    EXPECT_TRUE(event.ctrlHeld);
    EXPECT_FALSE(event.shiftHeld);
    event = next();
    EXPECT_EQ(event.type, leftButtonUpEvent);
    EXPECT_EQ(event.data1, 30);
    EXPECT_EQ(event.data2, 10);
    EXPECT_TRUE(event.ctrlHeld);
}

TEST_F(PlaybackReadTest, AtTheRecordedLengthNothingIsConsumed) {
    open(bytes({0, 97, 0}));
    next();
    // Asked twice, because the first answer must not move the position: it stays at 36 + 3 = 39,
    // and each further read gives the end again.
    EXPECT_EQ(recallChar(), endOfRecordingEvent);
    EXPECT_EQ(recallChar(), endOfRecordingEvent);
    EXPECT_EQ(recordingLocation, 39u);
}

TEST_F(PlaybackReadTest, TheEndOfTheDataIsReportedOnceAndMarksThePlaybackOutOfSync) {
    open(bytes({0, 97, 0}));
    next();
    // A caller may keep asking after the end. Each request gets the end event, but the player sees
    // the message a single time.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(next().type, endOfRecordingEvent);
    }
    EXPECT_TRUE(tavrin.playbackOutOfSync);
    EXPECT_EQ(messagesContaining("Unrecognized event type in playback."), 1);
}

TEST_F(PlaybackReadTest, TheSavedGameMarkIsSkippedAndHasNoModifierByte) {
    // The mark is the single byte 7. If a modifier byte were read after it, the 0 that starts the
    // key event would be swallowed and 98 would be taken for an event kind.
    open(bytes({7, 0, 98, 0}));
    const inputEvent event = next();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, 'b');
}

TEST_F(PlaybackReadTest, AfterTheGameEndedTheMarkIsHandedBackAlone) {
    open(bytes({7, 0, 98, 0}));
    tavrin.gameEnded = true;
    EXPECT_EQ(next().type, savedGameLoadedMark);
    // Only the mark was read, 36 + 1 = 37; the key event behind it is untouched.
    EXPECT_EQ(recordingLocation, 37u);
}

TEST_F(PlaybackReadTest, ARandomCheckInPlaybackComparesWithoutWriting) {
    // The first check finds the 200 it expects, the second finds 5 where the game has 6. The key
    // event at the end keeps data in the file, so the mismatch cannot be mistaken for running out
    // of events.
    open(bytes({6, 200, 6, 5, 0, 97, 0}));
    OOSCheck(200, 1);
    EXPECT_FALSE(tavrin.playbackOutOfSync);
    OOSCheck(6, 1);
    EXPECT_TRUE(tavrin.playbackOutOfSync);
    EXPECT_TRUE(tavrin.playbackIsPaused);
    // The check only marks the replay: nothing waits inside the turn that found it.
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

TEST_F(PlaybackReadTest, ACheckMeetingAnotherEventIsOutOfSync) {
    open(bytes({0, 97, 0}));
    // The value 0 equals the first byte in the file, the kind of the key event. The check must
    // therefore look at the event's kind and not settle for a byte that happens to match.
    OOSCheck(0, 1);
    EXPECT_TRUE(tavrin.playbackOutOfSync);
}

TEST_F(PlaybackReadTest, FilesLongerThanAWindowAreReadWindowByWindow) {
    // 1500 keys make 4500 bytes of events. As the letters run from a to z, a skipped or repeated
    // stretch at a window's edge shows at the first wrong key, whose index is printed.
    std::string events;
    for (int i = 0; i < 1500; i++) {
        events += bytes({0, 'a' + i % 26, 0});
    }
    open(events);
    for (int i = 0; i < 1500; i++) {
        const inputEvent event = next();
        ASSERT_EQ(event.type, keyPressEvent) << i;
        ASSERT_EQ(event.data1, 'a' + i % 26) << i;
    }
    EXPECT_EQ(next().type, endOfRecordingEvent);
}

// ---------------------------------------------------------------------------------------------
// Opening files for viewing: the version rules and hostile files

// Views a file through the top-level loop, which returns once the viewing is over.
class ViewFileTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    void SetUp() override { resetInterface(); }

    // A genuine recording: a new game of the seed that has arrived on depth 1.
    std::string recordedGame(uint64_t seed) {
        startTestGame(seed);
        freeEverything();
        return readWholeFile("TestGame.varnoksave");
    }

    // The file is handed over as a menu choice would be, through requestedGame and
    // requestedGamePath, and tavrinMain does the rest. When it returns, messages and console
    // requests are still there for the caller to examine.
    void view(const std::string &contents, bool wizard = false) {
        writeWholeFile("Viewed.varnokrec", contents);
        resetInterface();
        // No input at all: every wait ends at once, as for a console that has no more to give.
        fakeConsoleQuitsWhenIdle(true);
        tavrin.wizardMode = wizard;
        tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
        copyText(tavrin.requestedGamePath, "Viewed.varnokrec", PATH_MAX_LENGTH);
        tavrinMain();
        EXPECT_EQ(levels, nullptr); // the game was freed
    }

    // How often the text was posted after the set-up, plus how often it came onto the screen
    // while the game waited for input (alerts during the set-up are only seen there); requests
    // in a row that find it still shown count once.
    static int timesShown(const std::string &text) {
        int count = messagesContaining(text);
        bool shownBefore = false;
        for (int n = 0; n < fakeConsoleEventRequests(); n++) {
            const bool shown = shownAt(n, text);
            // Adds 1 only where the text appears after a request without it: seen at requests 1, 2
            // and 4 it counts twice. A posted message that is also on the screen is counted by
            // both parts of the sum.
            count += shown && !shownBefore;
            shownBefore = shown;
        }
        return count;
    }

    // The text was on a row of the screen, or in the alert box, at request n.
    static bool shownAt(int n, const std::string &text) {
        if (alertTextAtRequest(n).find(text) != std::string::npos) {
            return true;
        }
        // Rows are searched one at a time, so a text that wraps onto a second row is not found;
        // callers pass a piece that fits on one.
        for (const std::string &row : fakeConsoleScreenAtRequest(n)) {
            if (row.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Overwrites the length field at offsets 32 to 35, highest byte first, and needs a file of at
    // least 36 bytes. The argument is a copy, so the caller's contents stay as they were.
    static std::string withLength(std::string file, uint32_t length) {
        for (int i = 0; i < 4; i++) {
            file[32 + i] = (char)(uint8_t)(length >> (8 * (3 - i)));
        }
        return file;
    }
};

TEST_F(ViewFileTest, PatchNumbersOfZerosOpen) {
    for (const char *version : {"QZ 1.11.0", "QZ 1.11.00", "QZ 1.11.000"}) {
        std::string file = recordedGame(77);
        // Only the 15 bytes of the version field are exchanged; the rest stays a genuine
        // recording. The out-of-sync message comes from playback, which meets the end right after
        // the arrival check, so seeing it proves that the version was accepted.
        file.replace(0, 15, headerBytes({.version = version}).substr(0, 15));
        view(file);
        EXPECT_EQ(messagesContaining("cannot be opened"), 0) << version;
        EXPECT_EQ(messagesContaining("Playback is out of sync."), 1) << version;
    }
}

TEST_F(ViewFileTest, OtherVersionsAreRefused) {
    // Refused are another patch or minor number, a missing patch number and characters after it.
    // 65536 would turn into 0 if it were cut to 16 bits and so pass for patch 0. Control
    // characters in the version appear as question marks in the alert.
    const struct {
        const char *version;
        const char *shown;
    } cases[] = {
        {"QZ 1.11.1", "QZ 1.11.1"},      {"QZ 1.10.0", "QZ 1.10.0"},
        {"QZ 1.11.0x", "QZ 1.11.0x"},    {"QZ 1.11.65536", "QZ 1.11.65536"},
        {"QZ 1.11.", "QZ 1.11."},        {"QZ 1.11.\x01\x7f", "QZ 1.11.??"},
        {"QZ 1.11.0\x01", "QZ 1.11.0?"},
    };
    for (const auto &c : cases) {
        std::string file = recordedGame(77);
        file.replace(0, 15, headerBytes({.version = c.version}).substr(0, 15));
        view(file);
        const std::string alert = std::string("from version ") + c.shown + " and cannot";
        EXPECT_EQ(timesShown(alert), 1) << c.version;
        EXPECT_EQ(timesShown("out of sync"), 0) << c.version;
    }
}

TEST_F(ViewFileTest, TheWizardFlagMustMatchTheProgramsMode) {
    std::string file = recordedGame(5);
    view(file, true);
    EXPECT_EQ(timesShown("To play this regular recording, please restart"), 1);
    // Offset 15 is the wizard flag. The same recording now claims the opposite mode, and it is
    // viewed in the opposite mode as well, so both directions of the mismatch are covered.
    file[15] = 1;
    view(file, false);
    EXPECT_EQ(timesShown("This game was played in wizard mode. You must start Varnok in"), 1);
}

TEST_F(ViewFileTest, TheVersionAlertComesBeforeTheWizardAlert) {
    std::string file = recordedGame(5);
    file.replace(0, 15, headerBytes({.version = "QZ 1.10.0"}).substr(0, 15));
    file[15] = 1;
    view(file, false);
    int versionAt = -1, wizardAt = -1;
    // Running from the last request back to the first leaves each variable with the earliest
    // request that showed its text; an alert that stays up for several requests does not disturb
    // the comparison.
    for (int n = fakeConsoleEventRequests() - 1; n >= 0; n--) {
        if (shownAt(n, "is from version")) {
            versionAt = n;
        }
        if (shownAt(n, "played in wizard mode")) {
            wizardAt = n;
        }
    }
    ASSERT_GE(versionAt, 0);
    ASSERT_GE(wizardAt, 0);
    EXPECT_LT(versionAt, wizardAt);
}

TEST_F(ViewFileTest, HostileFilesGiveOneClearMessageAndReturn) {
    const std::string game = recordedGame(31337);
    ASSERT_EQ(game.size(), 38u);
    const std::string header = game.substr(0, 36);
    const std::string check = game.substr(36);
    // Writes the seed at offsets 16 to 23, highest byte first, and leaves the version, flag and
    // length valid, so the seed is the only thing to object to.
    auto withSeed = [&](uint64_t seed) {
        std::string file = game;
        for (int i = 0; i < 8; i++) {
            file[16 + i] = (char)(uint8_t)(seed >> (8 * (7 - i)));
        }
        return file;
    };
    // The genuine arrival check stays in front, so playback gets through the arrival and first
    // meets trouble in the added events. The length is kept true: two added bytes give 40.
    auto withEvents = [&](const std::string &events) {
        return withLength(header + check + events, (uint32_t)(38 + events.size()));
    };
    std::string versionWithControlBytes = game;
    // 13 characters and 2 zeros fill the version field exactly, so the wizard byte and all later
    // fields keep their offsets.
    versionWithControlBytes.replace(
        0, 15, std::string("QZ\x01\x02 1.11.0\xff\x7f", 13) + std::string(2, '\0'));
    std::string wizardByteTwo = game;
    wizardByteTwo[15] = 2;

    // What fails depends on how far reading gets. Under 36 bytes, a stated length under 36, seed 0
    // or a wizard byte other than 0 and 1 are refused as damaged. A header alone fails at the
    // arrival check, which finds no event. The rest pass that check and stop at the next event.
    // Clicks at column 100 and row 34 lie one step past the last cell, 99 and 33.
    const struct {
        const char *what;
        std::string file;
        const char *message;
    } cases[] = {
        {"ten bytes", game.substr(0, 10), "damaged"},
        {"a header alone", withLength(header, 36), "Playback is out of sync."},
        {"a header claiming more than the file", withLength(game, 0xFFFFFFFF),
         "Unrecognized event type in playback."},
        {"a header length under 36", withLength(game, 20), "damaged"},
        {"a truncated event", withEvents(bytes({0, 'a'})), "Unrecognized event type in playback."},
        {"a truncated click", withEvents(bytes({1, 10})), "Unrecognized event type in playback."},
        {"an unknown event kind", withEvents(bytes({42, 0, 0, 0})),
         "Unrecognized event type in playback."},
        {"a random check where an event belongs", withEvents(bytes({6, 1})),
         "Unrecognized event type in playback."},
        {"a click outside the screen", withEvents(bytes({1, 100, 10, 0})), "outside the screen"},
        {"a click below the screen", withEvents(bytes({1, 10, 34, 0})), "outside the screen"},
        {"a seed of 0", withSeed(0), "damaged"},
        {"unprintable version bytes", versionWithControlBytes, "version QZ?? 1.11.0?? and"},
        {"a wizard byte of 2", wizardByteTwo, "damaged"},
    };
    for (const auto &c : cases) {
        view(c.file);
        // At least once, not exactly once, because a posted message that is also visible at a
        // request counts twice in timesShown. The next line sets the upper limit on the posted
        // messages alone.
        EXPECT_GE(timesShown(c.message), 1) << c.what;
        EXPECT_LE(messagesContaining(c.message), 1) << c.what;
        // The start's pause, an alert or the out-of-sync box with its pause: nothing loops.
        EXPECT_LE(fakeConsoleEventRequests(), 6) << c.what;
        EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT) << c.what;
    }
}

TEST_F(ViewFileTest, AMissingFileReturnsToTheMenu) {
    resetInterface();
    // Without this the menu that follows the failed opening would wait for input and tavrinMain
    // would not return.
    fakeConsoleQuitsWhenIdle(true);
    tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
    copyText(tavrin.requestedGamePath, "Absent.varnokrec", PATH_MAX_LENGTH);
    tavrinMain();
    // The path must be cleared, so that the request for the missing file is not still there when
    // the menu takes over.
    EXPECT_EQ(tavrin.requestedGamePath[0], '\0');
    EXPECT_EQ(levels, nullptr);
}

} // namespace
