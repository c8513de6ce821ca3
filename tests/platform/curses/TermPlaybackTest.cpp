// A recording watched in varnok-term, in a tmux pane: opened with -v and from the title screen,
// paused at its start, a turn typed, the depth changed both ways, the terminal's own 5-turn key,
// the all-seeing view, the playback help, and the recorded ending watched to the end without
// going out of sync. The recording is played here first: a game follows from its seed and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IO.h"
#include "TavrinMain.h"
#include "support/ChildProgram.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/InterfaceFixture.h"
#include "support/TempDirectory.h"
#include "support/TermPrograms.h"
#include "support/TmuxSession.h"

namespace {

const std::string program = VARNOK_TERM_PROGRAM;
constexpr uint64_t SEED = 1;

// The sidebar's "Turn N/M".
int turnOnSidebar(const tmuxSession &session) {
    for (const std::string &row : paneRows(session.screen())) {
        const size_t at = row.find("Turn ");
        if (at != std::string::npos && at < 20) {
            return atoi(row.c_str() + at + 5);
        }
    }
    return -1;
}

bool waitForTurn(const tmuxSession &session, int turn) {
    for (int waited = 0; waited < 10000; waited += 100) {
        if (turnOnSidebar(session) == turn) {
            return true;
        }
        sleepMilliseconds(100);
    }
    return false;
}

class TermPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmuxAvailable()) << "the terminal tests need tmux (scripts/setup.sh)";
        recordedEnd = recordWalkDownAndQuit(SEED, 30, "Walk.varnokrec");
    }
    scratchDirectory scratch;
    std::string recordedEnd;
};

TEST_F(TermPlaybackTest, TheControlsSeekPauseAndShowAndTheEndIsWatched) {
    tmuxSession session("env -u COLORTERM TERM=tmux-256color " + program + " -v Walk.varnokrec",
                        SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(session.waitForScreen("Recording paused. Press space to play."))
        << session.screen();
    EXPECT_EQ(turnOnSidebar(session), 0);

    session.sendKeys({"9"});
    ASSERT_TRUE(session.waitForScreen("Go to turn number: 9")) << session.screen();
    session.sendKeys({"Enter"});
    EXPECT_TRUE(waitForTurn(session, 9)) << session.screen();
    EXPECT_TRUE(session.waitForScreen("[PAUSED]")) << session.screen();

    session.sendKeys({">"});
    EXPECT_TRUE(session.waitForScreen("-- Depth: 2 --")) << session.screen();
    const int onDepthTwo = turnOnSidebar(session);
    EXPECT_GT(onDepthTwo, 9);
    session.sendKeys({"<"});
    EXPECT_TRUE(session.waitForScreen("-- Depth: 1 --")) << session.screen();
    EXPECT_TRUE(waitForTurn(session, 0)) << "the first depth: from the start";

    session.sendKeys({"L"}); // shift and l: the terminal's 5-turn step
    EXPECT_TRUE(waitForTurn(session, 5)) << session.screen();
    session.sendKeys({"Tab"});
    EXPECT_TRUE(session.waitForScreen("Omniscience enabled.")) << session.screen();
    session.sendKeys({"?"});
    // The map shows through the shaded help between its words in a text capture.
    EXPECT_TRUE(session.waitForScreen("Commands:")) << session.screen();
    EXPECT_TRUE(session.waitForScreen("H:")) << session.screen();
    session.sendKeys({"Space"});
    EXPECT_TRUE(session.waitForScreen("Unpause (space)")) << session.screen();

    // Played on to the recorded end, quickly.
    for (int i = 0; i < 8; i++) {
        session.sendKeys({"k"});
    }
    session.sendKeys({"Space"});
    ASSERT_TRUE(session.waitForScreen(recordedEnd, 20000)) << session.screen();
    EXPECT_EQ(session.screen().find("out of sync"), std::string::npos);
    session.sendKeys({"Space"});
    ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();

    // The title screen's View Recording lists it; Q leaves it.
    session.sendKeys({"v"});
    ASSERT_TRUE(session.waitForScreen("a) Walk")) << session.screen();
    session.sendKeys({"a"});
    ASSERT_TRUE(session.waitForScreen("Recording paused. Press space to play."))
        << session.screen();
    session.sendKeys({"Q"});
    ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(10000), 0);
    const std::string after = session.screenAndHistory();
    EXPECT_EQ(after.find("Playback panic"), std::string::npos) << after;
    EXPECT_EQ(after.find("Expected RNG output"), std::string::npos) << after;
}

} // namespace
