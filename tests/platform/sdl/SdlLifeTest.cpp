// A game's life in varnok-sdl, in a window on an X display of the test's own, with keys typed as
// a player types them: the title screen, a new game with a seed of one's choosing, a walk, the
// game suspended and loaded again from the title screen and from the command line, quit into a
// recording of its proposed name; and the game kept when the window is closed or the program is
// told to stop.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "IO.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/ChildProgram.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/InterfaceFixture.h"
#include "support/SdlPrograms.h"
#include "support/TempDirectory.h"
#include "support/XDisplay.h"

namespace {

constexpr uint64_t SEED = 12345;
const char *const SAVED_NAME = "Saved #12345 at depth 1.varnoksave";

uint32_t headerNumber(const std::string &file, int at) {
    uint32_t value = 0;
    for (int i = at; i < at + 4 && i < (int)file.size(); i++) {
        value = (value << 8) | (uint8_t)file[i];
    }
    return value;
}

class SdlLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.installed) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_FALSE(x.displayName.empty()) << "Xvfb did not start";
        walk = keysDownTheStairs(SEED);
        walk.resize(6);
        expected = standingAfterKeys(SEED, walk);
    }

    std::unique_ptr<childProgram> start(const std::vector<std::string> &arguments) {
        auto game = startSdlProgram(x.displayName, arguments);
        keyboard = std::make_unique<xTyping>(x.displayName);
        EXPECT_TRUE(keyboard->ready()) << "no XTest on the display";
        keyboard->pointTo(170, 720); // over an empty row of the sidebar
        return game;
    }
    void type(const std::string &keys, int pauseMs = 150) {
        for (char key : keys) {
            keyboard->typeCharacter(key, pauseMs);
        }
    }
    void typeWalk() {
        for (char key : walk) {
            keyboard->typeCharacter(key, 80);
        }
        sleepMilliseconds(500);
    }

    scratchDirectory scratch;
    virtualDisplay x;
    std::unique_ptr<xTyping> keyboard;
    std::vector<char> walk;
    gameStanding expected;
};

TEST_F(SdlLifeTest, AGameFromTheTitleIsSuspendedLoadedTwiceAndQuit) {
    auto game = start({});
    EXPECT_EQ(game->waitForExit(0), -1) << "the title screen waits";
    EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
    keyboard->typeWithControl("n", 600); // New Game (custom): the seed is asked for
    type(std::to_string(SEED));
    keyboard->type("Return", false, 300);
    ASSERT_TRUE(waitForFile("LastGame.varnoksave", 10000)) << "the game did not start";
    sleepMilliseconds(500);
    typeWalk();

    type("Sy", 400);
    keyboard->type("Return", false, 400); // the proposed name
    keyboard->type("space", false, 600);  // "Saved."
    ASSERT_TRUE(waitForFile(SAVED_NAME, 5000));
    EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
    EXPECT_EQ(game->waitForExit(0), -1) << "the title screen is back";
    EXPECT_TRUE(standingOfSavedGame(SAVED_NAME) == expected);
    std::filesystem::copy_file(SAVED_NAME, "kept.copy");

    type("o", 600); // Open Game, and its first file
    type("a", 1500);
    ASSERT_TRUE(waitForFile("LastGame.varnoksave", 5000));
    EXPECT_FALSE(std::filesystem::exists(SAVED_NAME)) << "a saved game loads once";

    type("zQy", 400);
    keyboard->type("space", false, 600);  // the high scores
    keyboard->type("Return", false, 600); // the recording's proposed name
    EXPECT_TRUE(waitForFile("#12345 Quit at depth 1.varnokrec", 5000));
    type("q", 300);
    EXPECT_EQ(game->waitForExit(5000), 0);
    EXPECT_NE(readWholeFile("VarnokHighScores.txt").find("\tQuit on depth 1.\n"),
              std::string::npos);

    // The copy from the command line; then the program is told to stop, and keeps the game.
    std::filesystem::rename("kept.copy", "kept.varnoksave");
    game = start({"-o", "kept.varnoksave"});
    ASSERT_TRUE(waitForFile("LastGame.varnoksave", 5000));
    EXPECT_FALSE(std::filesystem::exists("kept.varnoksave"));
    type("z", 300);
    game->sendSignal(SIGTERM);
    EXPECT_EQ(game->waitForExit(1000), 0);
    ASSERT_TRUE(std::filesystem::exists(SAVED_NAME));
    const std::string kept = readWholeFile(SAVED_NAME);
    EXPECT_EQ(headerNumber(kept, 32), kept.size()) << "every event was written";
    EXPECT_EQ(headerNumber(kept, 24), expected.turns + 1);
}

TEST_F(SdlLifeTest, ClosingTheWindowOrAStopKeepsTheGameAsASavedGame) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "the window closed");
        auto game = start({"-s", std::to_string(SEED)});
        ASSERT_TRUE(waitForFile("LastGame.varnoksave", 10000));
        typeWalk();
        if (bySignal) {
            game->sendSignal(SIGTERM);
        } else {
            EXPECT_EQ(keyboard->closeTopLevelWindows() > 0, true);
        }
        EXPECT_EQ(game->waitForExit(1000), 0);
        ASSERT_TRUE(std::filesystem::exists(SAVED_NAME));
        EXPECT_FALSE(std::filesystem::exists("LastGame.varnoksave"));
        const std::string kept = readWholeFile(SAVED_NAME);
        EXPECT_EQ(headerNumber(kept, 32), kept.size());
        EXPECT_TRUE(standingOfSavedGame(SAVED_NAME) == expected);
        std::filesystem::remove(SAVED_NAME);
    }
}

TEST_F(SdlLifeTest, ClosingTheWindowOnTheTitleEndsAtOnce) {
    auto game = start({});
    keyboard->closeTopLevelWindows();
    EXPECT_EQ(game->waitForExit(1000), 0);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "nothing to keep";
}

} // namespace
