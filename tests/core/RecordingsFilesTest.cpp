// The life of a game's file: default names, saving and its failures, keeping the recording when
// the game ends, loading a saved game once and what the new file holds, copying and the
// description of a recording.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IO.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/InterfaceFixture.h"
#include "support/PlayFixture.h"

namespace {

// The seed is spelled out in the expected file names below, so changing it means changing them
// too.
constexpr uint64_t SEED = 12345;

// Reads the big-endian length field at bytes 32 to 35, so 0, 0, 1, 44 gives 300. The cast to
// uint8_t matters where char is signed: a byte of 128 or more would otherwise be extended with
// ones and spoil the higher bytes. The file must hold at least 36 bytes.
uint32_t headerLength(const std::string &file) {
    uint32_t length = 0;
    for (int i = 32; i < 36; i++) {
        length = (length << 8) | (uint8_t)file[i];
    }
    return length;
}

// The number of turns sits in bytes 24 to 27 and is read the same way, highest byte first.
uint32_t headerTurns(const std::string &file) {
    uint32_t turns = 0;
    for (int i = 24; i < 28; i++) {
        turns = (turns << 8) | (uint8_t)file[i];
    }
    return turns;
}

// The name depends on the global game and player state as well as on the argument, so callers set
// those before asking.
std::string defaultName(bool gameOver) {
    char name[PATH_MAX_LENGTH];
    getDefaultFilePath(name, gameOver);
    return name;
}

TEST(DefaultNames, SeedDepthAndModes) {
    // Seeds of up to 11 digits are written whole; from 12 digits on the first three and the last
    // five remain, so 100000000000 becomes 100...00000. An ended game that was neither quit nor
    // lost counts as mastered at depth 27 and below, but as escaped at 26. With both modes on, the
    // name mentions wizard alone.
    const struct {
        uint64_t seed;
        int16_t depth;
        bool gameOver, quit, died, easy, wizard;
        const char *expected;
    } cases[] = {
        {12345, 3, false, false, false, false, false, "Saved #12345 at depth 3"},
        {18446744073709551615ull, 1, false, false, false, false, false,
         "Saved #184...51615 at depth 1"},
        {99999999999ull, 2, false, false, false, false, false, "Saved #99999999999 at depth 2"},
        {100000000000ull, 2, false, false, false, false, false, "Saved #100...00000 at depth 2"},
        {9, 7, true, false, true, true, false, "#9 Died at depth 7 (easy)"},
        {9, 7, true, false, true, true, true, "#9 Died at depth 7 (wizard)"},
        {9, 7, true, true, false, false, false, "#9 Quit at depth 7"},
        {5, 40, true, false, false, false, false, "#5 Mastered the dungeons"},
        {5, 27, true, false, false, false, false, "#5 Mastered the dungeons"},
        {5, 26, true, false, false, false, false, "#5 Escaped the dungeons"},
        {5, 1, true, false, false, false, true, "#5 Escaped the dungeons (wizard)"},
    };
    for (const auto &c : cases) {
        // The reset comes before the fields are set, and each round then sets every one of them,
        // so no case depends on the one before it.
        resetInterface();
        tavrin.gameSeed = c.seed;
        tavrin.currentDepth = c.depth;
        tavrin.playerQuit = c.quit;
        tavrin.easyMode = c.easy;
        tavrin.wizardMode = c.wizard;
        // Death has no field of its own in tavrin; the name takes it from the player's flags.
        player.bookkeepingFlags = c.died ? (uint32_t)MARK_DYING : 0u;
        EXPECT_EQ(defaultName(c.gameOver), c.expected) << c.expected;
    }
}

class FileNamesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test. The file names used here are relative, so
    // they rely on this member being in place before the test body runs.
    scratchDirectory scratch;
};

TEST_F(FileNamesTest, ATakenNameIsNeverFreeWhateverBearsIt) {
    char name[PATH_MAX_LENGTH];
    // The suffix takes part in the search but is not part of the answer: the file on disk is
    // "....varnoksave", and the name comes back without it.
    getAvailableFilePath(name, "Saved #12345 at depth 3", GAME_SUFFIX);
    EXPECT_STREQ(name, "Saved #12345 at depth 3");
    writeWholeFile("Saved #12345 at depth 3.varnoksave", "x");
    getAvailableFilePath(name, "Saved #12345 at depth 3", GAME_SUFFIX);
    EXPECT_STREQ(name, "Saved #12345 at depth 3 (2)");
    // A directory and an unreadable file take their names too: neither is ever deleted to make
    // room for a new game.
    std::filesystem::create_directory("LastGame.varnoksave");
    writeWholeFile("LastGame (2).varnoksave", "kept");
    // Without any permissions the file cannot be opened, so a check that tries to open it would
    // wrongly call the name free.
    chmod("LastGame (2).varnoksave", 0);
    getAvailableFilePath(name, "LastGame", GAME_SUFFIX);
    EXPECT_STREQ(name, "LastGame (3)");
    // fileExists says no to a directory, although the search above had to treat its name as taken.
    // The two questions are different and must not be swapped for each other.
    EXPECT_FALSE(fileExists("LastGame.varnoksave"));
}

// A game of the seed in progress in a scratch directory, recorded to LastGame.varnoksave.
class SaveTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    void SetUp() override {
        resetInterface(SEED);
        // The path is set before the game is initialized, because that is the file the game
        // records to. The keys walked afterwards give the recording some events to hold.
        copyText(currentFilePath, "LastGame.varnoksave", PATH_MAX_LENGTH);
        initializeTavrin(SEED);
        startLevel(tavrin.currentDepth, 1);
        walk("lljjz");
    }
    void TearDown() override { freeEverything(); }

    // Plays each character as a key without control or shift, up to the terminating zero. The keys
    // take effect in the game and are recorded as well.
    static void walk(const char *keys) {
        for (const char *key = keys; *key; key++) {
            executeKeystroke(*key, false, false);
        }
    }
    // Types the text and ends it with return (or with escape).
    static std::vector<inputEvent> typed(const std::string &text, bool escape = false) {
        std::vector<inputEvent> events;
        for (char c : text) {
            events.push_back(keyEvent(c));
        }
        events.push_back(keyEvent(escape ? KEY_ESCAPE : KEY_RETURN));
        return events;
    }
    // The file as it is once everything buffered is written.
    static std::string writtenGame() {
        // Recent events may still be in memory, so reading without the flush would return a file
        // that lacks them.
        flushBufferToFile();
        return readWholeFile(currentFilePath);
    }
};

TEST_F(SaveTest, TheProposedNameSavesAndEndsTheGame) {
    // Taken before the save, so that the comparison below shows that saving moves the recording
    // and leaves its bytes unchanged.
    const std::string game = writtenGame();
    // Return accepts the proposed name, and the space acknowledges the message that follows.
    scriptFakeConsole({keyEvent(KEY_RETURN), keyEvent(' ')});
    saveGame();
    EXPECT_TRUE(
        screenShowedWhileWaiting("Save game as (<esc> to cancel): Saved #12345 at depth 1"));
    EXPECT_STREQ(currentFilePath, "Saved #12345 at depth 1.varnoksave");
    // The game has moved rather than been copied: its earlier name is free again.
    EXPECT_FALSE(nameIsTaken("LastGame.varnoksave"));
    const std::string saved = readWholeFile(currentFilePath);
    EXPECT_EQ(saved, game);
    EXPECT_EQ(headerLength(saved), saved.size());
    EXPECT_TRUE(tavrin.gameEnded);
    EXPECT_FALSE(tavrin.recordingActive);
    EXPECT_EQ(messagesContaining("Saved."), 1);
}

TEST_F(SaveTest, ASecondSaveOfTheSameSeedAndDepthProposesTheNumberedName) {
    // The existing file makes the proposal itself change to the (2) name, so return alone is
    // enough and the older file keeps its contents.
    writeWholeFile("Saved #12345 at depth 1.varnoksave", "older");
    scriptFakeConsole({keyEvent(KEY_RETURN), keyEvent(' ')});
    saveGame();
    EXPECT_STREQ(currentFilePath, "Saved #12345 at depth 1 (2).varnoksave");
    EXPECT_EQ(readWholeFile("Saved #12345 at depth 1.varnoksave"), "older");
}

TEST_F(SaveTest, UnderItsOwnNameTheGameIsOnlyWrittenOut) {
    // The proposed name "Saved #12345 at depth 1" has 23 characters, so 23 deletes empty the field
    // before the new name is typed. A different seed or depth would need another count.
    std::vector<inputEvent> keys = typed(std::string(23, (char)KEY_DELETE) + "LastGame");
    keys.push_back(keyEvent('y')); // it exists: overwrite
    keys.push_back(keyEvent(' '));
    scriptFakeConsole(keys);
    recordKeystroke('z', false, false); // buffered, not yet in the file
    saveGame();
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");
    const std::string saved = readWholeFile(currentFilePath);
    // 36 bytes of header and 3 of the last keystroke. The assertion also protects the substr
    // below, whose start would wrap around for a file of fewer than 3 bytes.
    ASSERT_GE(saved.size(), 39u);
    EXPECT_EQ(headerLength(saved), saved.size());
    // The length 3 is passed explicitly because the text begins with a zero byte; without it the
    // string would end there and be empty.
    EXPECT_EQ(saved.substr(saved.size() - 3), std::string("\0z\0", 3));
    EXPECT_TRUE(tavrin.gameEnded);
}

TEST_F(SaveTest, AnotherFileIsReplacedOnlyWithLeave) {
    writeWholeFile("Mine.varnoksave", "older");
    std::vector<inputEvent> keys = typed(std::string(23, (char)KEY_DELETE) + "Mine");
    keys.push_back(keyEvent('n')); // do not overwrite: asked again
    // Typing nothing and ending with escape yields a single escape key, which answers the second
    // prompt.
    for (const inputEvent &event : typed("", true)) {
        keys.push_back(event); // and cancelled
    }
    scriptFakeConsole(keys);
    saveGame();
    EXPECT_TRUE(screenShowedWhileWaiting("File of that name already exists."));
    EXPECT_EQ(readWholeFile("Mine.varnoksave"), "older");
    EXPECT_FALSE(tavrin.gameEnded) << "a cancelled save leaves the game running";
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");

    // The cancelled save left the game recording, so it can be saved again. This time the
    // overwrite is confirmed and the older contents are replaced.
    const std::string game = writtenGame();
    keys = typed(std::string(23, (char)KEY_DELETE) + "Mine");
    keys.push_back(keyEvent('y'));
    keys.push_back(keyEvent(' '));
    scriptFakeConsole(keys);
    saveGame();
    EXPECT_EQ(readWholeFile("Mine.varnoksave"), game);
    EXPECT_FALSE(nameIsTaken("LastGame.varnoksave"));
}

TEST_F(SaveTest, AFailedRenameLeavesTheGameRunningInItsFile) {
    // A file cannot be renamed onto a directory, so the save fails after the player has already
    // agreed to overwrite.
    std::filesystem::create_directories("Blocked.varnoksave/inside");
    std::vector<inputEvent> keys = typed(std::string(23, (char)KEY_DELETE) + "Blocked");
    keys.push_back(keyEvent('y'));
    keys.push_back(keyEvent(' ')); // the failure's acknowledgment
    scriptFakeConsole(keys);
    saveGame();
    EXPECT_EQ(messagesContaining("could not be saved as \"Blocked.varnoksave\""), 1);
    EXPECT_EQ(messagesContaining("Saved."), 0);
    EXPECT_FALSE(tavrin.gameEnded);
    // Recording has to stay on after the failure. The flush below shows that events still reach
    // the old file and that its header keeps the right length.
    EXPECT_TRUE(tavrin.recordingActive);
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");
    const std::string game = writtenGame();
    EXPECT_EQ(headerLength(game), game.size());
    EXPECT_TRUE(std::filesystem::is_directory("Blocked.varnoksave/inside"));
}

TEST_F(SaveTest, AFileThatCannotBeWrittenIsNeverCalledSaved) {
    // A device that is always full stands for a full disk.
    copyText(currentFilePath, "/dev/full", PATH_MAX_LENGTH);
    // One event is left in the buffer on purpose, so that the save has something to write and
    // meets the error.
    recordKeystroke('z', false, false);
    std::vector<inputEvent> keys = typed("");
    // One space for each of the two messages expected below.
    keys.push_back(keyEvent(' '));
    keys.push_back(keyEvent(' '));
    scriptFakeConsole(keys);
    saveGame();
    EXPECT_EQ(messagesContaining("Saved."), 0);
    EXPECT_EQ(messagesContaining("could not be written"), 1);
    EXPECT_EQ(messagesContaining("The game was not saved."), 1);
    EXPECT_FALSE(tavrin.gameEnded);
    EXPECT_STREQ(currentFilePath, "/dev/full");
    EXPECT_GT(locationInRecordingBuffer, 0) << "the unwritten events are kept";
    // The path is put back before TearDown, because freeEverything runs with the event still in
    // the buffer.
    copyText(currentFilePath, "LastGame.varnoksave", PATH_MAX_LENGTH);
}

TEST_F(SaveTest, TypedNamesFitOnePathComponent) {
    scriptFakeConsole(typed(std::string(300, 'x')));
    char answer[FILE_NAME_COMPONENT_BYTES + 1];
    // The limit leaves room for the suffix. ".varnoksave" takes 11 bytes, so a component of 255
    // leaves 244 for what is typed, however many keys arrive.
    getInputTextString(answer, "", (int16_t)(FILE_NAME_COMPONENT_BYTES - strlen(GAME_SUFFIX)), "",
                       GAME_SUFFIX, TEXT_FILENAME, true);
    EXPECT_LE(strlen(answer) + strlen(GAME_SUFFIX), 255u);
}

TEST_F(SaveTest, WithoutAPromptTheGameIsKeptUnderItsDefaultName) {
    writeWholeFile("Saved #12345 at depth 1.varnoksave", "older");
    // This event exists in memory alone when the save starts, so finding it at the end of the file
    // shows that the buffer was written before the game was closed.
    recordKeystroke('z', false, false);
    saveGameNoPrompt();
    EXPECT_STREQ(currentFilePath, "Saved #12345 at depth 1 (2).varnoksave");
    const std::string saved = readWholeFile(currentFilePath);
    EXPECT_EQ(headerLength(saved), saved.size());
    EXPECT_EQ(saved.substr(saved.size() - 3), std::string("\0z\0", 3));
    EXPECT_TRUE(tavrin.gameEnded);
    EXPECT_FALSE(tavrin.recordingActive);
    // No input was requested, so this path also works when nobody is there to answer.
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

TEST_F(SaveTest, AnEndedGamesRecordingTakesTheGivenNameOrLastRecording) {
    // The name is built from how the game ended, and quitting is what puts "Quit" into the
    // proposal checked below.
    tavrin.playerQuit = true;
    tavrin.gameRunning = false;
    flushBufferToFile();
    const std::string game = readWholeFile(currentFilePath);
    writeWholeFile("LastRecording.varnokrec", "older");
    // Escape does not throw the recording away: it goes to LastRecording, and that name alone is
    // overwritten without a question here.
    scriptFakeConsole(typed("", true));
    char name[PATH_MAX_LENGTH];
    saveRecording(name);
    EXPECT_TRUE(screenShowedWhileWaiting("Save recording as (<esc> to cancel): #12345 Quit at"));
    // The name is returned through the argument, this time with its suffix, so the caller can open
    // the file directly.
    EXPECT_STREQ(name, "LastRecording.varnokrec");
    EXPECT_EQ(readWholeFile("LastRecording.varnokrec"), game) << "the older one is replaced";
    EXPECT_FALSE(tavrin.recordingActive);
}

TEST_F(SaveTest, TheProposedRecordingName) {
    tavrin.playerQuit = true;
    flushBufferToFile();
    scriptFakeConsole(typed(""));
    char name[PATH_MAX_LENGTH];
    saveRecording(name);
    EXPECT_STREQ(name, "#12345 Quit at depth 1.varnokrec");
    EXPECT_TRUE(fileExists(name));
    saveRecordingNoPrompt(name); // the recording is kept already: nothing moves
    EXPECT_STREQ(name, "#12345 Quit at depth 1.varnokrec");
    EXPECT_TRUE(fileExists(name));
}

TEST_F(SaveTest, NothingIsSavedDuringPlayback) {
    // With playback on, all four functions must return before they prompt, rename or end the game.
    // The name buffer is not read afterwards because nothing has filled it.
    tavrin.inPlayback = true;
    saveGame();
    saveGameNoPrompt();
    char name[PATH_MAX_LENGTH];
    saveRecording(name);
    saveRecordingNoPrompt(name);
    // Cleared again so that TearDown frees the game in the state in which it was set up.
    tavrin.inPlayback = false;
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");
    EXPECT_FALSE(tavrin.gameEnded);
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
}

// ---------------------------------------------------------------------------------------------
// Loading

class LoadTest : public SaveTest {
protected:
    // Saves the game under its proposed name and frees it; the snapshot of it.
    gameStanding saveAndFree() {
        // These keys must leave the player on the first level, because the tests load the file by
        // its name with "at depth 1".
        walk("kkhz>");
        // The snapshot is taken while the game still runs, since saving ends it and the call after
        // that frees it.
        const gameStanding before = gameStanding::now();
        scriptFakeConsole({keyEvent(KEY_RETURN), keyEvent(' ')});
        saveGame();
        freeEverything();
        return before;
    }
    static bool load(const char *path) {
        resetInterface(777); // other streams: the file alone decides
        tavrin.requestedGame = NEXT_GAME_NONE;
        // The file has to be open before it can be loaded. If opening fails, the load is not
        // attempted and the result is false.
        return openFile(path) && loadSavedGame();
    }
};

TEST_F(LoadTest, TheLoadedGameGoesOnWhereItWasSavedInANewFileOnce) {
    const gameStanding before = saveAndFree();
    const std::string saved = readWholeFile("Saved #12345 at depth 1.varnoksave");
    ASSERT_TRUE(load("Saved #12345 at depth 1.varnoksave"));
    EXPECT_TRUE(gameStanding::now() == before);
    EXPECT_FALSE(tavrin.inPlayback);
    EXPECT_TRUE(tavrin.recordingActive);
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");
    EXPECT_FALSE(nameIsTaken("Saved #12345 at depth 1.varnoksave")) << "a saved game loads once";
    // The new file holds exactly what was replayed, then the mark of the load.
    EXPECT_EQ(readWholeFile("LastGame.varnoksave"), saved);
    // The mark of the load is still buffered up to here, which is why the file equalled the saved
    // one just above and is one byte longer below.
    flushBufferToFile();
    const std::string continued = readWholeFile("LastGame.varnoksave");
    // The headers are left out of this comparison because their length fields differ by that one
    // byte.
    EXPECT_EQ(continued.substr(RECORDING_HEADER_LENGTH),
              saved.substr(RECORDING_HEADER_LENGTH) + std::string(1, (char)savedGameLoadedMark));
    EXPECT_EQ(headerLength(continued), continued.size());
}

TEST_F(LoadTest, EventsAfterTheLastCompletedTurnAreDropped) {
    const gameStanding before = saveAndFree();
    std::string saved = readWholeFile("Saved #12345 at depth 1.varnoksave");
    const size_t length = saved.size();
    // A step recorded whose turn never finished, and a header that claims it.
    saved += std::string("\0l\0", 3);
    for (int i = 0; i < 4; i++) {
        // Writes the length highest byte first, with shifts of 24, 16, 8 and 0, as headerLength
        // reads it. A length of 300 becomes 0, 0, 1, 44.
        saved[32 + i] = (char)(uint8_t)((length + 3) >> (8 * (3 - i)));
    }
    writeWholeFile("Saved #12345 at depth 1.varnoksave", saved);
    ASSERT_TRUE(load("Saved #12345 at depth 1.varnoksave"));
    EXPECT_TRUE(gameStanding::now() == before);
    const std::string continued = readWholeFile(currentFilePath);
    // The three added bytes are gone from both the new file and its header, so the next events are
    // appended right after the last completed turn.
    EXPECT_EQ(continued.size(), length);
    EXPECT_EQ(headerLength(continued), length);
    EXPECT_EQ(headerTurns(continued), before.turns);
}

TEST_F(LoadTest, EscapeWhileLoadingAbandonsTheLoadAndKeepsTheFile) {
    // A longer game makes the replay long enough for the load to look at the keyboard and find the
    // escape.
    walk("jjjjjjjjzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");
    saveAndFree();
    const std::string saved = readWholeFile("Saved #12345 at depth 1.varnoksave");
    // The steps of load() are written out here because the escape has to be scripted after the
    // reset and before the replay begins.
    resetInterface(777);
    scriptFakeConsole({keyEvent(KEY_ESCAPE)});
    ASSERT_TRUE(openFile("Saved #12345 at depth 1.varnoksave"));
    // False means that the viewer broke the load off. The saved file is still there afterwards,
    // and no new LastGame has been created.
    EXPECT_FALSE(loadSavedGame());
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
    commitDraws();
    EXPECT_NE(fakeConsoleRow(17, 40, 59).find("Loading..."), std::string::npos)
        << fakeConsoleRow(17, 40, 59);
    freeEverything();
    EXPECT_EQ(readWholeFile("Saved #12345 at depth 1.varnoksave"), saved);
    EXPECT_FALSE(nameIsTaken("LastGame.varnoksave"));
}

TEST_F(LoadTest, ARefusedFileLoadsNothing) {
    // SetUp has already started a game, which this test does not need and which has to be freed
    // before another file is opened.
    freeEverything();
    writeWholeFile("Broken.varnoksave", "short");
    resetInterface(777);
    scriptFakeConsole({keyEvent(' ')});
    ASSERT_TRUE(openFile("Broken.varnoksave"));
    // The result is true although nothing was loaded: false is kept for a load the player
    // abandons. A caller has to look at gameEnded to learn that the file was refused.
    EXPECT_TRUE(loadSavedGame());
    EXPECT_TRUE(tavrin.gameEnded);
    EXPECT_FALSE(tavrin.recordingActive);
    EXPECT_EQ(readWholeFile("Broken.varnoksave"), "short");
}

TEST(CopyFile, CopiesTheBytesAskedForAndNothingWhenTheyAreNotThere) {
    scratchDirectory scratch;
    // The file has 2503 bytes. Asking for 2501 must stop after the first letter behind the long
    // run, which shows that the count decides and not the end of the file.
    writeWholeFile("from", std::string(2500, 'a') + "bcd");
    EXPECT_TRUE(copyFile("from", "to", 2501));
    EXPECT_EQ(readWholeFile("to"), std::string(2500, 'a') + "b");
    // More bytes are asked for than the source holds, so the copy starts and then fails, and the
    // partial target must not remain.
    EXPECT_FALSE(copyFile("from", "short", 9999));
    EXPECT_FALSE(nameIsTaken("short")) << "a broken copy is removed";
    EXPECT_FALSE(copyFile("absent", "other", 1));
    EXPECT_FALSE(nameIsTaken("other"));
}

// ---------------------------------------------------------------------------------------------
// The description of a recording

TEST_F(SaveTest, ARecordingIsDescribedEventByEvent) {
    flushBufferToFile();
    const std::string game = readWholeFile(currentFilePath);
    writeWholeFile("Walk.varnokrec", game);
    // 19 deletes clear the proposed "LastGame.varnoksave", which is 8 characters and an
    // 11-character suffix.
    scriptFakeConsole(typed(std::string(19, (char)KEY_DELETE) + "Walk.varnokrec"));
    parseFile();
    EXPECT_EQ(newestMessage(), "File parsed.");
    const std::string text = readWholeFile("Recording Description.txt");
    // rfind with the position 0 tests whether the text starts with this piece; a match further on
    // does not count.
    EXPECT_EQ(text.rfind("Parsed file \"Walk.varnokrec\":\n\tVersion: QZ 1.11.0\n\tSeed: 12345\n"
                         "\tNumber of turns: ",
                         0),
              0u)
        << text;
    // The first event follows the 36-byte header directly and takes 2 bytes. Each key event after
    // it takes 3.
    EXPECT_NE(text.find("\nEvent 0, loc 36, length 2:\tRNG check: "), std::string::npos) << text;
    EXPECT_NE(text.find("length 3:Key: l\t(right)\t"), std::string::npos) << text;
    EXPECT_NE(text.find("length 3:Key: z\t(rest)\t"), std::string::npos) << text;
}

} // namespace
