// The ways in and out of a game in varnok-term running in a tmux pane.
#include "support/TermPrograms.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Varnok.h"

#include "support/ChildProgram.h"

std::vector<std::string> paneRows(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // Cuts a longer line as well as padding a shorter one, so every row has exactly
        // SCREEN_WIDTH characters.
        line.resize(SCREEN_WIDTH, ' ');
        result.push_back(line);
    }
    // Only adds rows: text with more than SCREEN_HEIGHT lines keeps them all.
    while (result.size() < (size_t)SCREEN_HEIGHT) {
        result.emplace_back(SCREEN_WIDTH, ' ');
    }
    return result;
}

bool waitForTitleScreen(const tmuxSession &session, int timeoutMs) {
    return session.waitForScreen("View Recording", timeoutMs);
}

void quitToTheTitleAndEnd(const tmuxSession &session) {
    session.sendKeys({"Q"});
    EXPECT_TRUE(session.waitForScreen("saving?")) << session.screen();
    session.sendKeys({"y"});
    bool asked = false;
    // Up to 100 rounds with a 100 ms pause in each. The high scores may be missed between two
    // reads or still be shown in the next one, so Space goes out in each round that sees them and
    // the loop ends only on the recording prompt.
    for (int waited = 0; waited < 10000 && !asked; waited += 100) {
        const std::string screen = session.screen();
        if (screen.find("-- HIGH SCORES --") != std::string::npos) {
            session.sendKeys({"Space"});
        }
        asked = screen.find("Save recording as") != std::string::npos;
        sleepMilliseconds(100);
    }
    EXPECT_TRUE(asked) << session.screen();
    session.sendKeys({"Escape"});
    EXPECT_TRUE(waitForTitleScreen(session)) << session.screen();
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(10000), 0) << session.screen();
}
