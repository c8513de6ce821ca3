// varnok-sdl played in a window on an X display of the test's own, in text, tile and hybrid
// modes, with keys typed as a player types them: the game moves, shows its help, takes the stairs
// and saves a picture of its window, and the game it records is byte for byte the one that
// varnok-term records from the same keys; a staff zapped at a cell clicked with the mouse
// records what the same zap aimed with keys records in the terminal. With VARNOK_PICTURES naming
// a directory, pictures of the screen in each mode are kept there for a person to look at.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Items.h"
#include "TavrinMain.h"
#include "support/ChildProgram.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/SdlPrograms.h"
#include "support/TempDirectory.h"
#include "support/TermPrograms.h"
#include "support/TmuxSession.h"
#include "support/XDisplay.h"

namespace {

constexpr uint64_t SEED = 1;
const char *const GAME_FILE = "LastGame.varnoksave";
// Where a quit game's recording goes when the player gives it no name.
const char *const RECORDING_FILE = "LastRecording.varnokrec";

// The keys of the test's game: steps, the help opened and closed, the stealth range shown and
// hidden, the window's picture taken, and the walk down the first stairs, which writes the
// recording out on arrival.
std::vector<char> scriptedKeys() {
    std::vector<char> keys = {'?', ' ', ']', ']', ','};
    const std::vector<char> walk = keysDownTheStairs(SEED);
    keys.insert(keys.end(), walk.begin(), walk.end());
    keys.push_back(',');
    return keys;
}

// Quits the game, passes the high scores, keeps the recording under its fallback name and
// quits from the title screen.
void quitToTheTitleAndOut(xTyping &keyboard) {
    keyboard.typeCharacter('Q', 600);
    keyboard.typeCharacter('y', 600);
    keyboard.type("space", false, 600);  // the high scores
    keyboard.type("Escape", false, 600); // no name: the recording becomes LastRecording
    keyboard.typeCharacter('q', 300);    // the title screen's Quit
}

// varnok-sdl started on the display with the seed and the further options, once its game is up
// and its window drawn.
std::unique_ptr<childProgram> startInWindow(const virtualDisplay &x,
                                            const std::vector<std::string> &options) {
    std::vector<std::string> arguments = {"-s", std::to_string(SEED)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto game = startSdlProgram(x.displayName, arguments);
    EXPECT_TRUE(waitForFile(GAME_FILE, 20000)) << "the game did not start";
    return game;
}

struct sdlRun {
    std::string recording;
    bool screenshotSaved = false;
};

// Plays the keys in varnok-sdl with the mode's option and quits.
sdlRun playInWindow(const std::string &modeOption, const std::string &pictureName) {
    sdlRun run;
    virtualDisplay x;
    if (!x.installed) {
        return run;
    }
    EXPECT_FALSE(x.displayName.empty()) << "Xvfb did not start";
    const std::unique_ptr<childProgram> game = startInWindow(
        x, modeOption.empty() ? std::vector<std::string>{} : std::vector<std::string>{modeOption});
    xTyping keyboard(x.displayName);
    EXPECT_TRUE(keyboard.ready()) << "no XTest on the display";
    // Over an empty row of the sidebar: the window has the keyboard, the cursor stays hidden.
    keyboard.pointTo(170, 720);
    keepScreenPicture(x.displayName, pictureName + " start.png");
    for (char key : scriptedKeys()) {
        keyboard.typeCharacter(key, key == '?' || key == ',' ? 600 : 60);
        if (key == '?') {
            keepScreenPicture(x.displayName, pictureName + " help.png");
        }
    }
    sleepMilliseconds(800);
    keepScreenPicture(x.displayName, pictureName + " depth 2.png");
    quitToTheTitleAndOut(keyboard);
    EXPECT_EQ(game->waitForExit(20000), 0);
    run.recording = readWholeFile(RECORDING_FILE);
    run.screenshotSaved = std::filesystem::exists("Screenshot.png") &&
                          std::filesystem::file_size("Screenshot.png") > 10000;
    return run;
}

// Plays the keys in varnok-term in a tmux pane and quits; the recording it wrote.
std::string playInTerminal() {
    std::string recording;
    tmuxSession session("env -u COLORTERM TERM=tmux-256color " + std::string(VARNOK_TERM_PROGRAM) +
                            " -s " + std::to_string(SEED),
                        100, 34);
    EXPECT_TRUE(session.waitForScreen("Hello and welcome", 10000));
    for (char key : scriptedKeys()) {
        session.sendKeys({key == ' ' ? std::string("Space") : std::string(1, key)});
        sleepMilliseconds(key == '?' ? 300 : 30);
    }
    EXPECT_TRUE(session.waitForScreen("-- Depth: 2 --", 10000)) << session.screen();
    quitToTheTitleAndEnd(session);
    return readWholeFile(RECORDING_FILE);
}

class SdlPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        virtualDisplay probe;
        if (!probe.installed) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(tmuxAvailable()) << "the terminal tests need tmux (scripts/setup.sh)";
    }
};

TEST_F(SdlPlayTest, EveryModeRecordsTheGameThatTheTerminalRecords) {
    std::string terminalRecording;
    {
        scratchDirectory scratch;
        terminalRecording = playInTerminal();
    }
    ASSERT_GT(terminalRecording.size(), 36u + 100u) << "the walk was written on arrival";

    const struct {
        const char *option;
        const char *name;
    } modes[] = {{"", "text"}, {"-G", "tiles"}, {"-H", "hybrid"}};
    for (const auto &mode : modes) {
        scratchDirectory scratch;
        const sdlRun run = playInWindow(mode.option, mode.name);
        EXPECT_TRUE(run.screenshotSaved) << mode.name;
        EXPECT_EQ(run.recording.size(), terminalRecording.size()) << mode.name;
        EXPECT_TRUE(run.recording == terminalRecording) << mode.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Zapping in both programs

// The wizard's staff of firebolt and where the test aims it: three cells right of the player and
// two up on a new wizard's game of the seed.
struct fireAim {
    char letter = 0;
    position target = NO_POSITION;
};

fireAim wizardsFireAim() {
    scratchDirectory scratch;
    fireAim aim;
    startTestGame(SEED, true, true);
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (theItem->category == STAFF && theItem->kind == STAFF_FIREBOLT) {
            aim.letter = theItem->packLetter;
        }
    }
    aim.target = {(int16_t)(player.location.x + 3), (int16_t)(player.location.y - 2)};
    freeEverything();
    return aim;
}

// Zaps the staff in varnok-term with the target moved there by keys; the recording.
std::string zapInTerminal(const fireAim &aim) {
    tmuxSession session("env -u COLORTERM TERM=tmux-256color " + std::string(VARNOK_TERM_PROGRAM) +
                            " --wizard -s " + std::to_string(SEED),
                        100, 34);
    EXPECT_TRUE(session.waitForScreen("Hello and welcome", 10000));
    session.sendKeys({"a", std::string(1, aim.letter)});
    EXPECT_TRUE(session.waitForScreen("Zapping your staff of firebolt:")) << session.screen();
    session.sendKeys({"l", "l", "l", "k", "k"});
    sleepMilliseconds(300);
    session.sendKeys({"Enter"});
    sleepMilliseconds(1000); // the flight and its fading trail
    quitToTheTitleAndEnd(session);
    return readWholeFile(RECORDING_FILE);
}

// Zaps the staff in varnok-sdl with the target clicked with the mouse; the recording. The window
// of 1024 by 640 pixels stands centred on the display's 1280 by 1024.
std::string zapInWindow(const fireAim &aim) {
    virtualDisplay x;
    EXPECT_FALSE(x.displayName.empty()) << "Xvfb did not start";
    const std::unique_ptr<childProgram> game = startInWindow(x, {"--wizard"});
    xTyping input(x.displayName);
    EXPECT_TRUE(input.ready()) << "no XTest on the display";
    input.pointTo(170, 720);
    input.typeCharacter('a', 300);
    input.typeCharacter(aim.letter, 600);
    const int column = aim.target.x + 21;
    const int row = aim.target.y + 3;
    input.pointTo(128 + column * 1024 / 100 + 5, 192 + row * 640 / 34 + 9);
    sleepMilliseconds(600);
    keepScreenPicture(x.displayName, "zap aimed.png");
    input.clickLeft(1500);
    keepScreenPicture(x.displayName, "zap fired.png");
    quitToTheTitleAndOut(input);
    EXPECT_EQ(game->waitForExit(20000), 0);
    return readWholeFile(RECORDING_FILE);
}

// A click on the target in the window records the zap that keys record in the terminal, byte
// for byte, and the recording replays in step.
TEST_F(SdlPlayTest, AZapAimedWithTheMouseRecordsWhatTheKeysRecord) {
    const fireAim aim = wizardsFireAim();
    ASSERT_NE(aim.letter, 0);
    std::string terminalRecording;
    {
        scratchDirectory scratch;
        terminalRecording = zapInTerminal(aim);
    }
    std::string windowRecording;
    {
        scratchDirectory scratch;
        windowRecording = zapInWindow(aim);
        ASSERT_GT(windowRecording.size(), 36u);
        EXPECT_TRUE(viewRecordingInStep(RECORDING_FILE, true));
        freeEverything();
    }
    const std::string zapKeys = {0, 'a', 0, 0, aim.letter, 0, 1};
    EXPECT_NE(terminalRecording.find(zapKeys), std::string::npos) << "the zap was recorded";
    EXPECT_TRUE(windowRecording == terminalRecording);
}

// ---------------------------------------------------------------------------------------------
// The autopilot in the window

// 'A' and its confirmation typed in the window let the autopilot play until a key stops it; the
// game then quits at once, and its recording replays in step through the turns it played.
TEST_F(SdlPlayTest, TheAutopilotPlaysUntilAKeyStopsItAndItsGameReplaysInStep) {
    scratchDirectory scratch;
    virtualDisplay x;
    ASSERT_FALSE(x.displayName.empty()) << "Xvfb did not start";
    const std::unique_ptr<childProgram> game = startInWindow(x, {});
    xTyping keyboard(x.displayName);
    ASSERT_TRUE(keyboard.ready()) << "no XTest on the display";
    keyboard.pointTo(170, 720);
    keyboard.typeCharacter('A', 600);
    keyboard.typeCharacter('y', 3000);
    keepScreenPicture(x.displayName, "autopilot.png");
    keyboard.typeCharacter(' ', 600);
    quitToTheTitleAndOut(keyboard);
    EXPECT_EQ(game->waitForExit(20000), 0);
    EXPECT_TRUE(viewRecordingInStep(RECORDING_FILE));
    EXPECT_GT(tavrin.playerTurnCount, 10u) << "the autopilot played";
    freeEverything();
}

} // namespace
