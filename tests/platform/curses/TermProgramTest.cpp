// The terminal programs in real terminals: in tmux panes (keys typed, the screen read back) and
// on pseudo-terminals of their own (the raw escape sequences they write).
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PseudoTerminal.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"
#include "support/TermPrograms.h"
#include "support/TmuxSession.h"

namespace {

const std::string probe = VARNOK_TERM_PROBE;
const std::string program = VARNOK_TERM_PROGRAM;

// A shell command that runs a program with the given TERM and without COLORTERM.
std::string paneCommand(const std::string &path, const std::string &terminalType) {
    return "env -u COLORTERM TERM=" + terminalType + " " + path;
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        result.push_back(line);
    }
    return result;
}

// The echo lines of the probe, in order.
std::vector<std::string> echoedEvents(const tmuxSession &session) {
    std::vector<std::string> result;
    for (const std::string &line : lines(session.screen())) {
        const size_t at = line.find("event ");
        if (at != std::string::npos) {
            result.push_back(line.substr(at));
        }
    }
    return result;
}

class TermProgramTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmuxAvailable()) << "the terminal tests need tmux (scripts/setup.sh)";
    }
};

TEST_F(TermProgramTmuxTest, ProbeDrawsItsPictureInTheWholeScreen) {
    tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    const std::vector<std::string> rows = lines(session.screen());
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_EQ(rows[0], "1" + std::string(98, ' ') + "2");
    EXPECT_EQ(rows[33], "3" + std::string(98, ' ') + "4");
    // The player, the ground, granite, an altar; glyphs 300, 127, 128 and 0xFFFFFFFF; a letter.
    EXPECT_EQ(rows[2], "  glyphs: @;.;#;&;?; ;^;?;A;");
    // Plots beyond the screen's edges went nowhere.
    EXPECT_EQ(session.screen().find('X'), std::string::npos);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, KeysArriveAsEvents) {
    tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    session.sendKeys({"k", "K", "C-a", "C-s", "Enter", "Up", "Down", "Left", "Right", "BSpace",
                      "DC", "Tab", "F1"});
    ASSERT_TRUE(session.waitForScreen("event 12:"));
    const std::vector<std::string> expected = {
        "event 0: key 107 ctrl 0 shift 0",   "event 1: key 75 ctrl 0 shift 1",
        "event 2: key 65 ctrl 1 shift 1",    "event 3: key 115 ctrl 1 shift 0",
        "event 4: key 10 ctrl 0 shift 0",    "event 5: key 63232 ctrl 0 shift 0",
        "event 6: key 63233 ctrl 0 shift 0", "event 7: key 63234 ctrl 0 shift 0",
        "event 8: key 63235 ctrl 0 shift 0", "event 9: key 127 ctrl 0 shift 0",
        "event 10: key 127 ctrl 0 shift 0",  "event 11: key 9 ctrl 0 shift 0",
        "event 12: key 265 ctrl 0 shift 0",
    };
    EXPECT_EQ(echoedEvents(session), expected);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, KeyMapFileTranslatesKeys) {
    scratchDirectory scratch;
    writeWholeFile("keymap.txt", "UP k\nRETURN y\nx RETURN\na b\na c\n# z\nz\n");
    tmuxSession session("cd " + scratch.path() + " && " + paneCommand(probe, "tmux-256color"), 100,
                        34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    session.sendKeys({"Up", "Enter", "x", "a", "z"});
    ASSERT_TRUE(session.waitForScreen("event 4:"));
    const std::vector<std::string> expected = {
        "event 0: key 107 ctrl 0 shift 0", "event 1: key 121 ctrl 0 shift 0",
        "event 2: key 10 ctrl 0 shift 0",  "event 3: key 99 ctrl 0 shift 0",
        "event 4: key 122 ctrl 0 shift 0",
    };
    EXPECT_EQ(echoedEvents(session), expected);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, MouseReportsInsideTheScreenOnly) {
    // An xterm-like pane: the program expects SGR mouse reports, 1-based, M press, m release.
    tmuxSession session(paneCommand(probe, "xterm-256color"), 130, 40);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    const std::string reports[] = {
        "\033[<0;1;1M",    // press in the top-left cell
        "\033[<0;1;1m",    // its release
        "\033[<35;10;6M",  // motion
        "\033[<35;111;5M", // motion beyond the last column
        "\033[<35;5;37M",  // motion below the last row
        "\033[<16;3;3M",   // press with control
        "\033[<0;100;34m", // release in the bottom-right cell
    };
    // Apart as a hand makes them: curses drops reports that arrive in one burst.
    for (const std::string &report : reports) {
        session.sendBytes(report);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    session.sendKeys({"x"});
    ASSERT_TRUE(session.waitForScreen("key 120"));
    const std::vector<std::string> expected = {
        "event 0: mouse 2 at 0,0 ctrl 0 shift 0",   "event 1: mouse 1 at 0,0 ctrl 0 shift 0",
        "event 2: mouse 5 at 9,5 ctrl 0 shift 0",   "event 3: mouse 2 at 2,2 ctrl 1 shift 0",
        "event 4: mouse 1 at 99,33 ctrl 0 shift 0", "event 5: key 120 ctrl 0 shift 0",
    };
    EXPECT_EQ(echoedEvents(session), expected);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, ControlCAndF12QuitCleanly) {
    for (const std::string key : {"C-c", "F12"}) {
        tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
        ASSERT_TRUE(session.waitForScreen("probe ready"));
        session.sendKeys({key});
        EXPECT_EQ(session.waitForExit(), 0) << key;
        // The terminal was restored: the program's screen is gone.
        EXPECT_EQ(session.screen().find("probe ready"), std::string::npos) << key;
    }
}

TEST_F(TermProgramTmuxTest, InterruptSignalQuitsCleanly) {
    tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    const int pid = session.commandPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGINT);
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screen().find("probe ready"), std::string::npos);
}

TEST_F(TermProgramTmuxTest, SmallTerminalShowsTheMinimumSizeScreen) {
    tmuxSession session(paneCommand(program, "tmux-256color"), 80, 24);
    ASSERT_TRUE(session.waitForScreen("Height: 24/34"));
    const std::vector<std::string> rows = lines(session.screen());
    ASSERT_GE(rows.size(), 11u);
    EXPECT_EQ(rows[1], "Varnok needs a terminal window that is at least [100 x 34]");
    EXPECT_EQ(rows[2], "If your terminal can be resized, resize it now.");
    EXPECT_EQ(rows[3], "Press ctrl-c at any time to quit.");
    EXPECT_EQ(rows[4], "Width:  80/100");
    EXPECT_EQ(rows[5], "Height: 24/34");
    EXPECT_EQ(rows[10], "Colors (pairs): 256 (256)");
    // Wide enough but not yet tall enough: still waiting.
    session.resize(100, 30);
    ASSERT_TRUE(session.waitForScreen("Height: 30/34"));
    EXPECT_NE(session.screen().find("Width:  100/100"), std::string::npos);
    EXPECT_EQ(session.waitForExit(200), -1);
    // Large enough: the program goes on to its title screen, and Quit ends it.
    session.resize(100, 34);
    ASSERT_TRUE(waitForTitleScreen(session)) << session.screen();
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, ControlCLeavesTheMinimumSizeScreen) {
    tmuxSession session(paneCommand(program, "tmux-256color"), 80, 24);
    ASSERT_TRUE(session.waitForScreen("Press ctrl-c at any time to quit."));
    session.sendKeys({"C-c"});
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screen().find("Varnok needs"), std::string::npos);
}

TEST_F(TermProgramTmuxTest, ResizedTerminalContinuesWithThePicture) {
    tmuxSession session(paneCommand(probe, "screen"), 80, 24);
    ASSERT_TRUE(session.waitForScreen("Width:  80/100"));
    EXPECT_NE(session.screen().find("Colors (pairs): 8 (64)"), std::string::npos);
    session.resize(120, 40);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    EXPECT_EQ(session.screen().find("Width:"), std::string::npos);
    // Shrunk during play and grown again: the picture comes back whole.
    session.resize(90, 34);
    ASSERT_TRUE(session.waitForScreen("Width:  90/100"));
    session.resize(100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    session.sendKeys({"k"});
    ASSERT_TRUE(session.waitForScreen("event 0: key 107"));
    const std::vector<std::string> rows = lines(session.screen());
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_EQ(rows[0], "1" + std::string(98, ' ') + "2");
    EXPECT_EQ(rows[33], "3" + std::string(98, ' ') + "4");
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, SixteenColors) {
    // An 8-colour terminal with 64 pairs (0 to 63): bright yellow on dark blue is bold yellow on
    // blue; a grey letter on grey, whose pair the terminal lacks, is a grey blank.
    tmuxSession session(paneCommand(probe, "screen"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    const std::string coloured = session.screen(true);
    EXPECT_NE(coloured.find("\033[1m\033[33m\033[44mprobe ready"), std::string::npos);
    session.sendKeys({"c"});
    ASSERT_TRUE(session.waitForScreen("event 0:"));
    EXPECT_NE(session.screen(true).find("\033[1m\033[31m\033[42mprobe ready"), std::string::npos);
    const std::vector<std::string> rows = lines(session.screen());
    EXPECT_EQ(rows[3], "    W");
    const std::vector<std::string> colouredRows = lines(coloured);
    EXPECT_NE(colouredRows[3].find("\033[47m "), std::string::npos);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, TwoHundredFiftySixColors) {
    tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    // Yellow 100,100,0 is cube colour 226, blue 0,0,60 cube colour 20.
    EXPECT_NE(session.screen(true).find("\033[38;5;226m\033[48;5;20mprobe ready"),
              std::string::npos);
    // Recoloured in place: the colour pair of those cells is redefined, and the screen follows.
    session.sendKeys({"c"});
    ASSERT_TRUE(session.waitForScreen("event 0:"));
    EXPECT_NE(session.screen(true).find("\033[38;5;196m\033[48;5;46mprobe ready"),
              std::string::npos);
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

// Raw output on pseudo-terminals.

using environment = std::vector<std::pair<std::string, const char *>>;

// Where each of the texts is found in order in the output; npos from the first one missing.
std::vector<size_t> positionsInOrder(const std::string &output,
                                     const std::vector<std::string> &texts) {
    std::vector<size_t> positions;
    size_t from = 0;
    for (const std::string &text : texts) {
        from = from == std::string::npos ? from : output.find(text, from);
        positions.push_back(from);
    }
    return positions;
}

// Quit on the title screen: q once the flames are drawn (a frame of them alone is tens of
// thousands of bytes; the terminal's set-up is a few hundred).
void quitAtTheTitleScreen(pseudoTerminalProgram &run) {
    EXPECT_TRUE(run.waitForOutputLength(100000, 10000)) << run.output().size();
    run.type("q");
}

TEST(TermProgramEscapesTest, XtermWindowEscapes) {
    pseudoTerminalProgram run(program, {{"TERM", "xterm-256color"}, {"COLORTERM", nullptr}}, 100,
                              34);
    ASSERT_TRUE(run.started());
    quitAtTheTitleScreen(run);
    EXPECT_EQ(run.finish(5000), 0);
    const std::string &output = run.output();
    // Title saved and scroll bar hidden before anything else.
    EXPECT_EQ(output.rfind("\033[22;2t\033[?30l", 0), 0u);
    const std::vector<size_t> at =
        positionsInOrder(output, {"\033[22;2t", "\033]2;Varnok\007", "\033[34t", "\033[8;34;100t",
                                  "\033]2;Terminal\007\033[23;2t"});
    for (size_t i = 0; i < at.size(); i++) {
        EXPECT_NE(at[i], std::string::npos) << i;
    }
}

TEST(TermProgramEscapesTest, WindowEscapesOnlyForXtermLikeTerminals) {
    for (const char *terminal : {"screen", "screen-256color", "tmux-256color"}) {
        pseudoTerminalProgram run(program, {{"TERM", terminal}, {"COLORTERM", nullptr}}, 100, 34);
        quitAtTheTitleScreen(run);
        EXPECT_EQ(run.finish(5000), 0) << terminal;
        for (const char *escape :
             {"\033[22;2t", "\033[?30l", "\033]2;", "\033[34t", "\033[8;34;100t", "\033[23;2t"}) {
            EXPECT_EQ(run.output().find(escape), std::string::npos) << terminal;
        }
    }
}

TEST(TermProgramEscapesTest, TerminalsThatCannotStart) {
    struct failureCase {
        const char *terminal;
        std::string message;
        bool xtermLike;
    };
    const failureCase cases[] = {
        {nullptr, "Cannot start the terminal: TERM is not set.", false},
        {"dumb", "Your terminal has no color support.", false},
        {"vt100", "Your terminal has no color support.", false},
        {"no-such-terminal", "the terminal type \"no-such-terminal\" is unknown", false},
        // Xterm-like by name (these entries are not installed here): the saved title is
        // restored again.
        {"st-256color", "the terminal type \"st-256color\" is unknown", true},
        {"gnome-256color", "the terminal type \"gnome-256color\" is unknown", true},
    };
    for (const failureCase &c : cases) {
        pseudoTerminalProgram run(program, {{"TERM", c.terminal}, {"COLORTERM", nullptr}}, 100, 34);
        const std::string shown = c.terminal ? c.terminal : "(unset)";
        EXPECT_EQ(run.finish(5000), 1) << shown;
        EXPECT_NE(run.output().find(c.message), std::string::npos) << shown << run.output();
        if (c.xtermLike) {
            EXPECT_EQ(run.output().rfind("\033[22;2t\033[?30l\033[23;2t", 0), 0u) << shown;
        }
    }
    // Standard output is not a terminal.
    EXPECT_EQ(runProgram(program, {}).exitStatus, 1);
}

TEST(TermProgramEscapesTest, TrueColorOnlyWhereColortermSaysSo) {
    struct modeCase {
        const char *terminal;
        const char *colorTerm;
        bool trueColor;
    };
    const modeCase cases[] = {
        {"xterm-256color", "truecolor", true}, {"xterm-256color", "24bit", true},
        {"xterm", "truecolor", true}, // even with 8 colours
        {"xterm-256color", "yes", false},      {"xterm-256color", nullptr, false},
    };
    for (const modeCase &c : cases) {
        const std::string shown =
            std::string(c.terminal) + " COLORTERM=" + (c.colorTerm ? c.colorTerm : "(unset)");
        pseudoTerminalProgram run(probe, {{"TERM", c.terminal}, {"COLORTERM", c.colorTerm}}, 100,
                                  34);
        ASSERT_TRUE(run.waitForOutput("ready", 5000)) << shown;
        run.type("q");
        EXPECT_EQ(run.finish(5000), 0) << shown;
        const std::string &output = run.output();
        if (c.trueColor) {
            // One background, one foreground and one position escape for the whole text, and
            // the attributes reset after the flush.
            EXPECT_NE(output.find("\033[48;2;0;0;153m\033[38;2;255;255;0m\033[2;3fprobe ready"
                                  "\033[48;2;0;0;0m"),
                      std::string::npos)
                << shown;
            EXPECT_NE(output.find("\033[34;100f4\033[0m"), std::string::npos) << shown;
            EXPECT_EQ(output.find("\033[38;5;"), std::string::npos) << shown;
        } else {
            EXPECT_EQ(output.find("\033[48;2;"), std::string::npos) << shown;
            EXPECT_EQ(output.find("\033[38;2;"), std::string::npos) << shown;
            EXPECT_NE(output.find("\033[38;5;226m"), std::string::npos) << shown;
        }
    }
}

TEST(TermProgramEscapesTest, TrueColorRedrawsAfterAResize) {
    pseudoTerminalProgram run(probe, {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, 100,
                              34);
    ASSERT_TRUE(run.waitForOutput("probe ready", 5000));
    size_t mark = run.output().size();
    run.resize(80, 24);
    ASSERT_TRUE(run.waitForOutput("80/100", 5000, mark));
    mark = run.output().size();
    run.resize(100, 34);
    // The whole screen again, row by row, the picture included.
    ASSERT_TRUE(run.waitForOutput("\033[34;1f3", 5000, mark));
    EXPECT_NE(run.output().find("probe ready", mark), std::string::npos);
    EXPECT_NE(run.output().find("\033[2;1f  ", mark), std::string::npos);
    run.type("q");
    EXPECT_EQ(run.finish(5000), 0);
}

TEST(TermProgramEscapesTest, InterruptRestoresTheTerminal) {
    pseudoTerminalProgram run(probe, {{"TERM", "xterm-256color"}, {"COLORTERM", nullptr}}, 100, 34);
    ASSERT_TRUE(run.waitForOutput("probe ready", 5000));
    const size_t mark = run.output().size();
    run.sendSignal(SIGINT);
    EXPECT_EQ(run.finish(5000), 0);
    const std::vector<size_t> at =
        positionsInOrder(run.output().substr(mark), {"\033]2;Terminal\007\033[23;2t",
                                                     "\033[?1049l"}); // curses' alternate screen
    EXPECT_NE(at[0], std::string::npos);
    EXPECT_NE(at[1], std::string::npos);
}

} // namespace
