// A game's life in varnok-term, played in a tmux pane as a player plays it: the title screen, a
// new game with a seed of one's choosing, a walk, the game suspended into a saved game, loaded
// again from the title screen and from the command line to the same turn and map, then quit
// into the high scores and a recording of its proposed name; a file that cannot be opened; and
// control-C, which keeps the game.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TavrinMain.h"
#include "Varnok.h"
#include "support/ChildProgram.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/PseudoTerminal.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"
#include "support/TermPrograms.h"
#include "support/TmuxSession.h"

namespace {

const std::string program = VARNOK_TERM_PROGRAM;
constexpr uint64_t SEED = 42; // gold lies near its start
const char *const SAVED_NAME = "Saved #42 at depth 1.varnoksave";

std::string paneCommand(const std::string &arguments = "") {
    return "env -u COLORTERM TERM=tmux-256color " + program + arguments;
}

std::vector<std::string> lines(const std::string &text) {
    return paneRows(text);
}

// Where the pane shows the player and the stairs. The rest of the map is compared in this
// process, where the loaded game's terrain and discoveries are read directly: on the screen,
// lit cells come and go with light that flickers on the display stream.
std::string mapShown(const tmuxSession &session) {
    const std::vector<std::string> rows = lines(session.screen());
    std::string map;
    for (int y = MAP_OFFSET_Y; y < MAP_OFFSET_Y + MAP_HEIGHT; y++) {
        for (char c : rows[y].substr(MAP_OFFSET_X)) {
            map += (c == '@' || c == '<' || c == '>') ? c : ' ';
        }
        map += "\n";
    }
    return map;
}

// Reads the map until it is the one expected; false after timeoutMs.
bool waitForMap(const tmuxSession &session, const std::string &expected, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (mapShown(session) == expected) {
            return true;
        }
        sleepMilliseconds(100);
    }
    return false;
}

// The turn the seed key reports, "Dungeon seed #42; turn #N".
int turnShown(const tmuxSession &session) {
    session.sendKeys({"~"});
    for (int tries = 0; tries < 100; tries++) {
        const std::string newest = lines(session.screen())[MESSAGE_LINES - 1];
        const std::string report = "Dungeon seed #" + std::to_string(SEED) + "; turn #";
        const size_t at = newest.find(report);
        if (at != std::string::npos) {
            return atoi(newest.c_str() + at + report.size());
        }
        sleepMilliseconds(50);
    }
    ADD_FAILURE() << "no seed message: " << session.screen();
    return -1;
}

void typeText(const tmuxSession &session, const std::string &text) {
    for (char c : text) {
        session.sendKeys({std::string(1, c)});
    }
}

class TermLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmuxAvailable()) << "the terminal tests need tmux (scripts/setup.sh)";
        // A few real steps of the seed's first level: toward its stairs.
        walk = keysDownTheStairs(SEED);
        walk.resize(6);
        std::filesystem::remove("TestGame.varnoksave");
    }

    // The walk to the seed's nearest gold instead, where it picks the gold up and the player
    // lives; the gold then carried (0 when the short walk stays).
    int32_t takeTheWalkToGold() {
        const std::vector<char> toGold = keysToTheNearestGold(SEED);
        const gameStanding there = standingAfterKeys(SEED, toGold);
        if (there.gold > 0 && there.health > 0) {
            walk = toGold;
            return there.gold;
        }
        return 0;
    }

    // Starts the seed's game from the title screen: control-N asks for the seed.
    void startFromTheTitle(const tmuxSession &session) {
        ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
        session.sendKeys({"C-n"});
        ASSERT_TRUE(session.waitForScreen("Generate dungeon with seed number:"))
            << session.screen();
        typeText(session, std::to_string(SEED));
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForScreen("Hello and welcome", 10000)) << session.screen();
    }

    void walkOn(const tmuxSession &session) {
        for (char key : walk) {
            session.sendKeys({std::string(1, key)});
            sleepMilliseconds(60);
        }
        sleepMilliseconds(300);
    }

    scratchDirectory scratch;
    std::vector<char> walk;
};

TEST_F(TermLifeTest, AGameIsSuspendedLoadedTwiceAndQuitIntoItsRecording) {
    const int32_t gold = takeTheWalkToGold();
    EXPECT_GT(gold, 0) << "the seed's nearest gold is picked up on the walk";
    std::string mapBefore;
    int turnBefore = -1;
    {
        tmuxSession session(paneCommand(), SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_TRUE(session.started());
        startFromTheTitle(session);
        walkOn(session);
        turnBefore = turnShown(session);
        EXPECT_GT(turnBefore, 0);
        mapBefore = mapShown(session);

        session.sendKeys({"S"});
        ASSERT_TRUE(session.waitForScreen("Suspend")) << session.screen();
        session.sendKeys({"y"});
        ASSERT_TRUE(session.waitForScreen("Save game as (<esc> to cancel): Saved #42 at depth 1"))
            << session.screen();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForScreen("Saved.")) << session.screen();
        session.sendKeys({"Space"});
        ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
        ASSERT_TRUE(std::filesystem::exists(SAVED_NAME));
        EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
        // Loaded here, it stands where the game played here with the same keys stands.
        EXPECT_TRUE(standingOfSavedGame(SAVED_NAME) == standingAfterKeys(SEED, walk));
        std::filesystem::copy_file(SAVED_NAME, "kept.copy");

        // Open Game lists it; it loads to the same turn and map.
        session.sendKeys({"o"});
        ASSERT_TRUE(session.waitForScreen("Open saved game:")) << session.screen();
        ASSERT_TRUE(session.waitForScreen("a) Saved #42 at depth 1")) << session.screen();
        session.sendKeys({"a"});
        EXPECT_TRUE(waitForMap(session, mapBefore)) << session.screen();
        EXPECT_EQ(turnShown(session), turnBefore);
        EXPECT_FALSE(std::filesystem::exists(SAVED_NAME)) << "a saved game loads once";
        EXPECT_TRUE(std::filesystem::exists("LastGame.varnoksave"));

        // Played on and quit: the high scores, then the recording under its proposed name.
        session.sendKeys({"z"});
        session.sendKeys({"Q"});
        ASSERT_TRUE(session.waitForScreen("saving?")) << session.screen();
        session.sendKeys({"y"});
        ASSERT_TRUE(session.waitForScreen("-- HIGH SCORES --")) << session.screen();
        session.sendKeys({"Space"});
        ASSERT_TRUE(
            session.waitForScreen("Save recording as (<esc> to cancel): #42 Quit at depth 1"))
            << session.screen();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
        session.sendKeys({"q"});
        EXPECT_EQ(session.waitForExit(10000), 0) << session.screen();
    }
    EXPECT_TRUE(std::filesystem::exists("#42 Quit at depth 1.varnokrec"));
    EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
    EXPECT_NE(readWholeFile("VarnokHighScores.txt").find("\tQuit on depth 1.\n"),
              std::string::npos);
    // The scores the table prints are those above 0.
    const programResult scores = runProgram(program, {"--scores"});
    EXPECT_EQ(scores.exitStatus, 0);
    if (gold > 0) {
        EXPECT_EQ(scores.output.rfind(std::to_string(gold) + "\t", 0), 0u) << scores.output;
        EXPECT_NE(scores.output.find("\tQuit on depth 1.\n"), std::string::npos) << scores.output;
    } else {
        EXPECT_EQ(scores.output, "");
    }

    // The copy, given on the command line, loads to the same turn and map too.
    std::filesystem::rename("kept.copy", "kept.varnoksave");
    tmuxSession session(paneCommand(" -o kept.varnoksave"), SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_TRUE(waitForMap(session, mapBefore)) << session.screen();
    EXPECT_EQ(turnShown(session), turnBefore);
    EXPECT_FALSE(std::filesystem::exists("kept.varnoksave"));
    quitToTheTitleAndEnd(session);
}

TEST_F(TermLifeTest, AFileThatCannotBeOpenedIsExplainedAndTheTitleFollows) {
    std::filesystem::create_directory("Folder.varnokrec");
    // Files shorter than a header, given before any game has run in the program.
    writeWholeFile("Short.varnokrec", "QZ 1.11.0");
    writeWholeFile("Short.varnoksave", "QZ 1.11.0");
    const struct {
        const char *arguments;
        const char *explanation;
    } cases[] = {
        {" -o Absent.varnoksave", "There is no file named"},
        {" -v Folder.varnokrec", "directory, not a file."},
        {" Absent.varnokrec", "There is no file named"},
        {" -v Short.varnokrec", "damaged"},
        {" -o Short.varnoksave", "damaged"},
        {" Short.varnokrec", "damaged"},
    };
    for (const auto &c : cases) {
        tmuxSession session(paneCommand(c.arguments), SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_TRUE(session.waitForScreen(c.explanation)) << c.arguments << session.screen();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(waitForTitleScreen(session)) << c.arguments << session.screen();
        session.sendKeys({"q"});
        EXPECT_EQ(session.waitForExit(10000), 0) << c.arguments;
    }
}

TEST_F(TermLifeTest, DiagnosticsWaitUntilTheTerminalIsGivenBack) {
    // A genuine start of the seed's game, then an event of a kind that does not exist.
    startTestGame(SEED);
    freeEverything();
    std::string recording = readWholeFile("TestGame.varnoksave");
    std::filesystem::remove("TestGame.varnoksave");
    recording += std::string("\x2a\0\0", 3);
    recording[35] = (char)recording.size();
    writeWholeFile("Damaged.varnokrec", recording);

    tmuxSession session(paneCommand(" -v Damaged.varnokrec"), SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(session.waitForScreen("Recording paused. Press space to play."))
        << session.screen();
    session.sendKeys({"Space"});
    // The box over the sidebar lets the faded text beneath show through in a text capture.
    ASSERT_TRUE(session.waitForScreen("originally")) << session.screen();
    EXPECT_EQ(session.screen().find("event ID"), std::string::npos) << "not on the game's screen";
    session.sendKeys({"Space"}); // the box's --MORE--
    for (int tries = 0; tries < 20 && !waitForTitleScreen(session, 300); tries++) {
        session.sendKeys({"Q"}); // the viewer leaves the recording
    }
    ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
    EXPECT_EQ(session.screen().find("Playback panic"), std::string::npos) << session.screen();
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(10000), 0);
    // The terminal is given back: then they are written, in order.
    const std::string after = session.screenAndHistory();
    const size_t unrecognized = after.find("Unrecognized event type in playback: event ID 42");
    const size_t panic = after.find("Playback panic at location");
    EXPECT_NE(unrecognized, std::string::npos) << after;
    EXPECT_NE(panic, std::string::npos) << after;
    EXPECT_LT(unrecognized, panic);
}

// The saved game that a program told to stop kept: whole, and of the walk's turns.
void expectTheWalkKept(const std::vector<char> &walk, const char *what) {
    ASSERT_TRUE(std::filesystem::exists(SAVED_NAME)) << what;
    EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave")) << what;
    const std::string saved = readWholeFile(SAVED_NAME);
    ASSERT_GT(saved.size(), 38u) << what;
    uint32_t claimed = 0;
    for (int i = 0; i < 4; i++) {
        claimed = (claimed << 8) | (uint8_t)saved[32 + i];
    }
    EXPECT_EQ(claimed, saved.size()) << what << ": every event was written";
    EXPECT_TRUE(standingOfSavedGame(SAVED_NAME) == standingAfterKeys(SEED, walk)) << what;
    std::filesystem::remove(SAVED_NAME);
}

TEST_F(TermLifeTest, ATerminalThatGoesAwayOrAStopKeepsTheGame) {
    const struct {
        const char *what;
        int signal; // 0: the terminal is closed
    } cases[] = {{"hang-up", SIGHUP}, {"termination", SIGTERM}, {"closed terminal", 0}};
    for (const auto &c : cases) {
        pseudoTerminalProgram run(program, {{"TERM", "xterm-256color"}, {"COLORTERM", nullptr}},
                                  SCREEN_WIDTH, SCREEN_HEIGHT, false, {"-s", std::to_string(SEED)});
        ASSERT_TRUE(waitForFile("LastGame.varnoksave", 10000)) << c.what;
        EXPECT_TRUE(run.waitForOutput("welcome", 5000)) << c.what;
        for (char key : walk) {
            run.type(std::string(1, key));
            run.waitForOutputLength(run.output().size() + 1, 300);
        }
        sleepMilliseconds(500);
        if (c.signal != 0) {
            run.sendSignal(c.signal);
        } else {
            run.closeTerminal();
        }
        EXPECT_EQ(run.finish(1000), 0) << c.what << ": within a second";
        EXPECT_LT(run.cpuSeconds(), 10.0) << c.what;
        expectTheWalkKept(walk, c.what);
    }
}

TEST_F(TermLifeTest, ControlCKeepsTheGameAsASavedGame) {
    tmuxSession session(paneCommand(" -s " + std::to_string(SEED)), SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(session.waitForScreen("Hello and welcome", 10000)) << session.screen();
    walkOn(session);
    const int turn = turnShown(session);
    session.sendKeys({"C-c"});
    EXPECT_EQ(session.waitForExit(1000), 0);
    ASSERT_TRUE(std::filesystem::exists(SAVED_NAME));
    EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
    const std::string saved = readWholeFile(SAVED_NAME);
    ASSERT_GT(saved.size(), 38u);
    uint32_t claimed = 0;
    uint32_t turns = 0;
    for (int i = 0; i < 4; i++) {
        turns = (turns << 8) | (uint8_t)saved[24 + i];
        claimed = (claimed << 8) | (uint8_t)saved[32 + i];
    }
    EXPECT_EQ(claimed, saved.size()) << "every event was written";
    EXPECT_EQ((int)turns, turn);
}

} // namespace
