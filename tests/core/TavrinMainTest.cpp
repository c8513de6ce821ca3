// The top-level loop and its requests: files of new games, seeds, opening files and their
// annotation names, and what a replay hands to the commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>

#include "IO.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/FakeConsole.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"

namespace {

// Drives the loop that serves one request after another, and the file handling under it, with real
// files in a scratch directory. serve() puts a request, a seed and a path into tavrin and runs
// tavrinMain(), which comes back once the idle fake console has made it quit; the tests then read
// tavrin, the globals and the files left behind. The later tests call single pieces directly: the
// parsing of seeds, openFile() with the two path globals it sets, the search for a free name, and
// the handling of replayed events.
class TopLevelTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    void SetUp() override {
        resetInterface();
        // Without this the loop would wait at the title for input that no test sends. It follows
        // the reset here and in the table of unopenable files.
        fakeConsoleQuitsWhenIdle(true);
    }

    // Sets all three parts of the request each time, so that nothing carries over from an earlier
    // call. Keys the loop is to read must be scripted beforehand.
    void serve(int32_t request, uint64_t seed = 0, const char *path = "") {
        tavrin.requestedGame = request;
        tavrin.requestedGameSeed = seed;
        copyText(tavrin.requestedGamePath, path, PATH_MAX_LENGTH);
        tavrinMain();
    }
};

TEST_F(TopLevelTest, ANewGameWithASeedWritesItsRecordingAndEndsAtTheQuitRequest) {
    serve(NEXT_GAME_NEW_WITH_SEED, 42);
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT);
    EXPECT_EQ(previousGameSeed, 42u);
    EXPECT_EQ(levels, nullptr);
    EXPECT_STREQ(currentFilePath, "LastGame.varnoksave");
    const std::string file = readWholeFile("LastGame.varnoksave");
    ASSERT_EQ(file.size(), 38u);
    EXPECT_EQ((uint8_t)file[23], 42);
}

TEST_F(TopLevelTest, TheNextNewGameTakesTheFirstFreeName) {
    writeWholeFile("LastGame.varnoksave", "kept");
    writeWholeFile("LastGame (2).varnoksave", "kept");
    serve(NEXT_GAME_NEW_WITH_SEED, 7);
    EXPECT_STREQ(currentFilePath, "LastGame (3).varnoksave");
    EXPECT_EQ(readWholeFile("LastGame.varnoksave"), "kept");
    EXPECT_EQ(readWholeFile("LastGame (3).varnoksave").size(), 38u);
}

TEST_F(TopLevelTest, ANewGameFromTheClockIgnoresAnyRequestedSeed) {
    serve(NEXT_GAME_NEW, 99);
    EXPECT_EQ(tavrin.requestedGameSeed, 0u);
    EXPECT_NE(previousGameSeed, 0u);
}

TEST_F(TopLevelTest, ACancelledSeedPromptWritesNoFile) {
    // Seed 0 counts as none given, so the loop asks for one, and the idle console cancels the
    // prompt. No game is set up by then, hence neither a file nor levels.
    serve(NEXT_GAME_NEW_WITH_SEED, 0);
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT);
    EXPECT_FALSE(fileExists("LastGame.varnoksave"));
    EXPECT_EQ(levels, nullptr);
}

TEST_F(TopLevelTest, ARequestedPathIsUsedUp) {
    serve(NEXT_GAME_OPEN_SAVED, 0, "Absent.varnoksave");
    EXPECT_EQ(tavrin.requestedGamePath[0], '\0');
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT);
}

TEST_F(TopLevelTest, ARequestedFileThatCannotBeOpenedIsExplainedBeforeTheTitle) {
    std::filesystem::create_directory("Folder.varnoksave");
    writeWholeFile("Locked.varnokrec", "x");
    chmod("Locked.varnokrec", 0);
    const struct {
        int32_t request;
        const char *path;
        const char *explanation;
        bool needsPermissions;
    } cases[] = {
        {NEXT_GAME_OPEN_SAVED, "Absent.varnoksave", "There is no file named \"Absent.varnoksave\".",
         false},
        {NEXT_GAME_OPEN_SAVED, "Folder.varnoksave",
         "\"Folder.varnoksave\" is a directory, not a file.", false},
        {NEXT_GAME_VIEW_RECORDING, "Absent.varnokrec",
         "There is no file named \"Absent.varnokrec\".", false},
        // Permissions bind everyone but the superuser.
        {NEXT_GAME_VIEW_RECORDING, "Locked.varnokrec",
         "The file \"Locked.varnokrec\" cannot be read.", true},
    };
    for (const auto &c : cases) {
        if (c.needsPermissions && geteuid() == 0) {
            continue;
        }
        resetInterface();
        fakeConsoleQuitsWhenIdle(true);
        // The space dismisses the alert. The script is then empty, so the title that follows gets
        // the quit.
        scriptFakeConsole({keyEvent(' ')});
        serve(c.request, 0, c.path);
        EXPECT_EQ(alertTextAtRequest(0), std::string(c.explanation) + " OK") << c.path;
        EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_QUIT) << "then the title, which quits";
        EXPECT_EQ(levels, nullptr);
    }
    EXPECT_TRUE(std::filesystem::is_directory("Folder.varnoksave"));
}

TEST_F(TopLevelTest, EndingAGameToOpenAnotherWritesItOutFirst) {
    startTestGame(3);
    for (char key : {'l', 'l', 'z'}) {
        executeKeystroke(key, false, false);
    }
    // Events must still be waiting in memory here, or the count of 0 below would not show that
    // ending the game wrote them out.
    ASSERT_GT(locationInRecordingBuffer, 0);
    writeWholeFile("Other.varnoksave", "x");
    tavrin.playerTurnCount = 10;
    scriptFakeConsole({keyEvent('a')});
    executeKeystroke('O', false, false);
    EXPECT_STREQ(tavrin.requestedGamePath, "Other.varnoksave");
    EXPECT_TRUE(tavrin.gameEnded);
    EXPECT_EQ(locationInRecordingBuffer, 0);
    const std::string file = readWholeFile("TestGame.varnoksave");
    ASSERT_GT(file.size(), 38u);
    // The length is stored highest byte first: 0, 0, 1, 4 would mean 1 * 256 + 4 = 260. Each byte
    // becomes a uint8_t first because plain char may be signed, and a value of 128 or more would
    // then fill the higher bits with ones.
    const uint32_t claimed = ((uint32_t)(uint8_t)file[32] << 24) |
                             ((uint32_t)(uint8_t)file[33] << 16) |
                             ((uint32_t)(uint8_t)file[34] << 8) | (uint32_t)(uint8_t)file[35];
    EXPECT_EQ(claimed, file.size()) << "the header counts every byte";
    // The fixture started this game, not the loop, so the test has to free it itself.
    freeEverything();
}

// The limit is 64 bits: 18446744073709551615 is 2^64 - 1 and passes, while one more would overflow
// and is refused. Zeros in front, signs, spaces and trailing letters are refused, not skipped, so
// "007" does not become 7.
TEST(SeedAnswers, OnlyPlainNumbersAreSeeds) {
    const struct {
        const char *answer;
        bool accepted;
        uint64_t seed;
    } cases[] = {
        {"7", true, 7},
        {"42", true, 42},
        {"18446744073709551615", true, 18446744073709551615ULL},
        {"007", false, 0},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"-3", false, 0},
        {" 5", false, 0},
    };
    for (const auto &c : cases) {
        uint64_t seed = 0;
        EXPECT_EQ(seedFromPromptAnswer(c.answer, &seed), c.accepted) << c.answer;
        if (c.accepted) {
            EXPECT_EQ(seed, c.seed) << c.answer;
        }
    }
}

class OpenFileTest : public ::testing::Test {
protected:
    scratchDirectory scratch;
};

// The extension starts at the last dot of the file name itself. The dot in "runs.old/NoDot"
// belongs to the directory, so that file has no extension and its annotation path is empty.
TEST_F(OpenFileTest, TheAnnotationReplacesTheLastExtensionOfTheFileName) {
    mkdir("runs.old", 0755);
    const struct {
        const char *path;
        const char *annotation;
    } cases[] = {
        {"run.b.varnokrec", "run.b.txt"},
        {"Plain.varnokrec", "Plain.txt"},
        {"NoDot", ""},
        {"runs.old/NoDot", ""},
        {"runs.old/game.varnokrec", "runs.old/game.txt"},
    };
    for (const auto &c : cases) {
        writeWholeFile(c.path, "x");
        ASSERT_TRUE(openFile(c.path)) << c.path;
        EXPECT_STREQ(currentFilePath, c.path);
        EXPECT_STREQ(annotationPathname, c.annotation) << c.path;
    }
}

// A path of four directories of 60 characters each and a file name whose dot is at index
// 244 + nameLength.
std::string deepPath(int nameLength, const char *extension) {
    // Four times 60 characters and a slash make 244. mkdir() makes one level at a time, so it runs
    // as the path grows; on a second call it fails on directories already there, which does no
    // harm.
    std::string path;
    for (int i = 0; i < 4; i++) {
        path += std::string(60, 'd') + "/";
        mkdir(path.c_str(), 0755);
    }
    return path + std::string(nameLength, 'f') + extension;
}

TEST_F(OpenFileTest, ADotAtIndex256OrBeyondLeavesNoAnnotation) {
    // 244 + 11 puts the dot at 255, and the short extension ends the path at 258 characters, which
    // openFile() still takes. One more letter moves the dot to 256: the file still opens, but the
    // annotation path is left empty.
    const std::string at255 = deepPath(11, ".ab");
    writeWholeFile(at255, "x");
    ASSERT_TRUE(openFile(at255.c_str()));
    EXPECT_EQ(std::string(annotationPathname), at255.substr(0, 255) + ".txt");

    const std::string at256 = deepPath(12, ".ab");
    writeWholeFile(at256, "x");
    ASSERT_TRUE(openFile(at256.c_str()));
    EXPECT_STREQ(annotationPathname, "");
}

TEST_F(OpenFileTest, APathTooLongToKeepIsNotOpened) {
    // 244 + 20 + 10 = 274 characters. The file does exist, as checked below, so the refusal comes
    // from the length.
    const std::string path = deepPath(20, ".varnokrec");
    writeWholeFile(path, "x");
    ASSERT_TRUE(fileExists(path.c_str()));
    EXPECT_FALSE(openFile(path.c_str()));
}

TEST_F(OpenFileTest, OnlyRegularFilesExist) {
    mkdir("folder", 0755);
    writeWholeFile("file", "");
    EXPECT_TRUE(fileExists("file"));
    EXPECT_FALSE(fileExists("folder"));
    EXPECT_FALSE(fileExists("missing"));
    EXPECT_FALSE(fileExists(""));
    // A marker that failed opens must leave alone: the path of the current file survives them.
    copyText(currentFilePath, "before", PATH_MAX_LENGTH);
    EXPECT_FALSE(openFile("folder"));
    EXPECT_FALSE(openFile("missing"));
    EXPECT_STREQ(currentFilePath, "before");
}

TEST_F(OpenFileTest, AvailableNamesCountUpFromTwo) {
    char name[PATH_MAX_LENGTH];
    // The suffix takes part in the search but is not added to the name returned. That is why the
    // plain name is free again for .varnokrec at the end.
    getAvailableFilePath(name, "Saved #5 at depth 3", ".varnoksave");
    EXPECT_STREQ(name, "Saved #5 at depth 3");
    writeWholeFile("Saved #5 at depth 3.varnoksave", "");
    getAvailableFilePath(name, "Saved #5 at depth 3", ".varnoksave");
    EXPECT_STREQ(name, "Saved #5 at depth 3 (2)");
    writeWholeFile("Saved #5 at depth 3 (2).varnoksave", "");
    getAvailableFilePath(name, "Saved #5 at depth 3", ".varnoksave");
    EXPECT_STREQ(name, "Saved #5 at depth 3 (3)");
    getAvailableFilePath(name, "Saved #5 at depth 3", ".varnokrec");
    EXPECT_STREQ(name, "Saved #5 at depth 3");
}

TEST(ExecuteEvent, AReplayDropsKeysThatActOutsideTheGame) {
    for (int32_t key : {',', 'N', 'G', ']', '\\'}) {
        EXPECT_TRUE(keyIgnoredInReplay(key)) << (char)key;
    }
    for (int32_t key :
         std::initializer_list<int32_t>{'n', 'z', 's', 'Q', 'i', KEY_ESCAPE, ARROW_UP, '5'}) {
        EXPECT_FALSE(keyIgnoredInReplay(key)) << key;
    }
}

TEST(ExecuteEvent, EveryEventEndsTheWaitBetweenTurns) {
    resetInterface();
    for (int kind : {keyPressEvent, leftButtonUpEvent, rightButtonUpEvent, leftButtonDownEvent,
                     pointerEnteredCellEvent, randomCheckEvent, endOfRecordingEvent}) {
        // Set again for each kind, because the event before has just cleared it.
        tavrin.replayBetweenTurns = true;
        inputEvent event;
        event.type = kind;
        event.data1 = 'P'; // a key of no command: there is no game to spend a turn in
        executeEvent(&event);
        EXPECT_FALSE(tavrin.replayBetweenTurns) << kind;
    }
}

} // namespace
