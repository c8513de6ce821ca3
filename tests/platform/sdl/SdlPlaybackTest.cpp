// A recording watched in varnok-sdl, in a window on an X display of the test's own, with keys
// typed as a viewer types them: opened with -v and from the title screen's View Recording, a
// turn typed, the depth changed both ways, the 5-turn step, the all-seeing view and the
// playback help, then watched to its recorded end and left, with no replay out of sync. With
// VARNOK_PICTURES naming a directory, pictures of the window are kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProgram.h"
#include "support/GameScripts.h"
#include "support/SdlPrograms.h"
#include "support/TempDirectory.h"
#include "support/XDisplay.h"

namespace {

constexpr uint64_t SEED = 1;

class SdlPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.installed) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_FALSE(x.displayName.empty()) << "Xvfb did not start";
        recordWalkDownAndQuit(SEED, 30, "Walk.varnokrec");
    }

    std::unique_ptr<childProgram> start(const std::vector<std::string> &arguments) {
        auto game = startSdlProgram(x.displayName, arguments, "output.txt");
        keyboard = std::make_unique<xTyping>(x.displayName);
        EXPECT_TRUE(keyboard->ready()) << "no XTest on the display";
        keyboard->pointTo(170, 720);
        return game;
    }

    scratchDirectory scratch;
    virtualDisplay x;
    std::unique_ptr<xTyping> keyboard;
};

TEST_F(SdlPlaybackTest, TheControlsWorkAndTheEndIsWatchedInStep) {
    auto game = start({"-v", "Walk.varnokrec"});
    keepScreenPicture(x.displayName, "playback start.png");
    keyboard->typeCharacter('9', 400);
    keyboard->type("Return", false, 1000);
    keepScreenPicture(x.displayName, "playback turn 9.png");
    keyboard->typeCharacter('>', 1500);
    keepScreenPicture(x.displayName, "playback depth 2.png");
    keyboard->typeCharacter('<', 1500);
    keyboard->typeCharacter('L', 800); // turn 5
    keyboard->type("Tab", false, 600);
    keepScreenPicture(x.displayName, "playback omniscience.png");
    keyboard->typeCharacter('?', 600);
    keepScreenPicture(x.displayName, "playback help.png");
    keyboard->typeCharacter(' ', 400);
    for (int i = 0; i < 8; i++) {
        keyboard->typeCharacter('k', 200);
    }
    keyboard->typeCharacter(' ', 10000); // played on to the end, also on a busy machine
    keepScreenPicture(x.displayName, "playback end.png");
    EXPECT_EQ(game->waitForExit(0), -1);
    // The recorded end acknowledged, then q on the title screen. On a loaded machine a key can
    // come before the screen that reads it, so the two are typed again until the program ends.
    int exitStatus = -1;
    for (int attempt = 0; attempt < 4 && exitStatus < 0; attempt++) {
        keyboard->typeCharacter(' ', 1000);
        keyboard->typeCharacter('q', 300);
        exitStatus = game->waitForExit(5000);
    }
    EXPECT_EQ(exitStatus, 0) << "the recording ended in step, back on the title";
    const std::string output = readWholeFile("output.txt");
    EXPECT_EQ(output.find("Playback panic"), std::string::npos) << output;
    EXPECT_EQ(output.find("Expected RNG output"), std::string::npos) << output;
}

TEST_F(SdlPlaybackTest, TheTitleScreensViewRecordingAndLeavingWithQ) {
    auto game = start({});
    keyboard->typeCharacter('v', 800);
    keyboard->typeCharacter('a', 1500);
    keepScreenPicture(x.displayName, "playback from the title.png");
    EXPECT_EQ(game->waitForExit(0), -1);
    keyboard->typeCharacter('Q', 800);
    keyboard->typeCharacter('q', 300);
    EXPECT_EQ(game->waitForExit(5000), 0);
}

} // namespace
