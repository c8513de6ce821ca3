// The terminal programs in real terminals: in tmux panes (keys typed, the screen read back) and
// on pseudo-terminals of their own (the raw escape sequences they write).
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PseudoTerminal.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"
#include "support/TermPrograms.h"
#include "support/TerminalEmulator.h"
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

// How tmux shows a cell: its character, bold, and the colours as SGR parameters ("33",
// "38;5;226", "48;2;0;0;153"; empty for the default).
struct shownCell {
    char ch = ' ';
    bool bold = false;
    std::string fore, back;
};

std::vector<std::vector<shownCell>> shownCells(const tmuxSession &session) {
    std::vector<std::vector<shownCell>> rows;
    shownCell pen;
    for (const std::string &line : lines(session.screen(true))) {
        std::vector<shownCell> row;
        for (size_t i = 0; i < line.size(); i++) {
            if (line[i] != '\033') {
                pen.ch = line[i];
                row.push_back(pen);
                continue;
            }
            const size_t end = line.find('m', i);
            std::vector<std::string> p;
            std::istringstream parameters(line.substr(i + 2, end - i - 2));
            for (std::string one; std::getline(parameters, one, ';');) {
                p.push_back(one);
            }
            for (size_t k = 0; k < p.size(); k++) {
                const int code = p[k].empty() ? 0 : std::stoi(p[k]);
                if (code == 0) {
                    pen = {};
                } else if (code == 1) {
                    pen.bold = true;
                } else if (code == 22) {
                    pen.bold = false;
                } else if (code == 39) {
                    pen.fore.clear();
                } else if (code == 49) {
                    pen.back.clear();
                } else if (code == 38 || code == 48) {
                    const size_t count = p[k + 1] == "5" ? 2 : 4;
                    std::string value = p[k];
                    for (size_t n = 1; n <= count; n++) {
                        value += ";" + p[k + n];
                    }
                    (code == 38 ? pen.fore : pen.back) = value;
                    k += count;
                } else if (code >= 30 && code <= 37) {
                    pen.fore = p[k];
                } else if (code >= 40 && code <= 47) {
                    pen.back = p[k];
                }
            }
            i = end;
        }
        rows.push_back(row);
    }
    return rows;
}

// The cell of the screen at column x, row y.
shownCell cellAt(const tmuxSession &session, int x, int y) {
    const std::vector<std::vector<shownCell>> rows = shownCells(session);
    if (y >= (int)rows.size() || x >= (int)rows[y].size()) {
        return {};
    }
    return rows[y][x];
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
    // An 8-colour terminal: bright yellow on dark blue is bold yellow on blue; a grey letter on
    // grey, which no terminal could show, is a grey blank.
    tmuxSession session(paneCommand(probe, "screen"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    shownCell title = cellAt(session, 2, 1);
    EXPECT_EQ(title.ch, 'p');
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fore, "33");
    EXPECT_EQ(title.back, "44");
    session.sendKeys({"c"});
    ASSERT_TRUE(session.waitForScreen("event 0:"));
    title = cellAt(session, 2, 1);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fore, "31");
    EXPECT_EQ(title.back, "42");
    const shownCell grey = cellAt(session, 2, 3);
    EXPECT_EQ(grey.ch, ' ');
    EXPECT_EQ(grey.back, "47");
    EXPECT_EQ(cellAt(session, 4, 3).ch, 'W');
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(TermProgramTmuxTest, TwoHundredFiftySixColors) {
    tmuxSession session(paneCommand(probe, "tmux-256color"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    // Yellow 100,100,0 is palette entry 226, blue 0,0,60 entry 18 (the cube's 0,0,135).
    shownCell title = cellAt(session, 2, 1);
    EXPECT_EQ(title.fore, "38;5;226");
    EXPECT_EQ(title.back, "48;5;18");
    // Recoloured in place.
    session.sendKeys({"c"});
    ASSERT_TRUE(session.waitForScreen("event 0:"));
    title = cellAt(session, 12, 1);
    EXPECT_EQ(title.ch, 'y');
    EXPECT_EQ(title.fore, "38;5;196");
    EXPECT_EQ(title.back, "48;5;46");
    // Grey 50% is the grey ramp's entry 244; the grey letter on it is a blank.
    EXPECT_EQ(cellAt(session, 2, 3).ch, ' ');
    EXPECT_EQ(cellAt(session, 2, 3).back, "48;5;244");
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), 0);
}

struct keySequence {
    const char *bytes;
    int key;
    int ctrl, shift;
};

// The sequences xterm, tmux and screen send for the keys beyond the letters, and what the game
// gets for them.
const keySequence keySequences[] = {
    {"\033[1~", '7', 0, 0},     // Home: tmux, screen, the Linux console
    {"\033[H", '7', 0, 0},      // Home: xterm
    {"\033OH", '7', 0, 0},      // Home: xterm in keypad transmit mode
    {"\033[7~", '7', 0, 0},     // Home: rxvt
    {"\033[4~", '1', 0, 0},     // End
    {"\033[F", '1', 0, 0},      // End: xterm
    {"\033OF", '1', 0, 0},      // End: xterm in keypad transmit mode
    {"\033[5~", '9', 0, 0},     // Page Up
    {"\033[6~", '3', 0, 0},     // Page Down
    {"\033[E", '5', 0, 0},      // the keypad's centre: xterm
    {"\033OE", '5', 0, 0},      // the keypad's centre: xterm in keypad transmit mode
    {"\033[G", '5', 0, 0},      // the keypad's centre: the Linux console
    {"\033Ow", '7', 0, 0},      // the keypad's 7 in keypad transmit mode
    {"\033Or", '2', 0, 0},      // the keypad's 2
    {"\033OM", 10, 0, 0},       // the keypad's Enter
    {"\033[A", 63232, 0, 0},    // up
    {"\033OB", 63233, 0, 0},    // down, in keypad transmit mode
    {"\033[1;2A", 63232, 0, 1}, // shift and up
    {"\033[1;5D", 63234, 1, 0}, // control and left
    {"\033[1;6C", 63235, 1, 1}, // control, shift and right
    {"\033[1;3B", 63233, 0, 0}, // alt and down: the arrow
    {"\033[a", 63232, 0, 1},    // shift and up: rxvt
    {"\033Od", 63234, 1, 0},    // control and left: rxvt
    {"\033[1;2H", '7', 0, 1},   // shift and Home
    {"\033[6;5~", '3', 1, 0},   // control and Page Down
    {"\033[3~", 127, 0, 0},     // Delete
    {"\033[Z", 9, 0, 1},        // Shift and Tab: Tab with shift held
    {"\033", 27, 0, 0},         // Escape alone
};

TEST_F(TermProgramTmuxTest, KeySequencesOfXtermTmuxAndScreen) {
    for (const char *terminal : {"xterm-256color", "tmux-256color", "screen"}) {
        tmuxSession session(paneCommand(probe, terminal), 100, 34);
        ASSERT_TRUE(session.waitForScreen("probe ready")) << terminal;
        int event = 0;
        for (const keySequence &k : keySequences) {
            session.sendBytes(k.bytes);
            const std::string expected = "event " + std::to_string(event) + ": key " +
                                         std::to_string(k.key) + " ctrl " + std::to_string(k.ctrl) +
                                         " shift " + std::to_string(k.shift);
            EXPECT_TRUE(session.waitForScreen(expected, 3000))
                << terminal << ": " << (k.bytes + 1) << " " << session.screen();
            event++;
        }
        session.sendKeys({"q"});
        EXPECT_EQ(session.waitForExit(), 0) << terminal;
    }
}

TEST_F(TermProgramTmuxTest, EscapeIsTheEscapeKeyAfterTwentyFiveMilliseconds) {
    // The rest of a key's sequence 80 ms after its escape is not part of it any more.
    tmuxSession session(paneCommand(probe, "xterm-256color"), 100, 34);
    ASSERT_TRUE(session.waitForScreen("probe ready"));
    session.sendBytes("\033");
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    session.sendBytes("[A");
    ASSERT_TRUE(session.waitForScreen("event 2:"));
    const std::vector<std::string> expected = {
        "event 0: key 27 ctrl 0 shift 0",
        "event 1: key 91 ctrl 0 shift 0",
        "event 2: key 65 ctrl 0 shift 1",
    };
    EXPECT_EQ(echoedEvents(session), expected);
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
    // The flames take some seconds to send that much where they show few colours, and longer
    // on a busy machine.
    EXPECT_TRUE(run.waitForOutputLength(100000, 30000)) << run.output().size();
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

// The output without its colour escapes.
// What a terminal of 100 x 34 cells shows after the output.
emulatedTerminal screenOf(const std::string &output) {
    emulatedTerminal screen(100, 34, false);
    screen.feed(output);
    return screen;
}

std::string rowOf(const emulatedTerminal &screen, int y) {
    std::string row;
    for (int x = 0; x < 100; x++) {
        row += screen.at(x, y).ch;
    }
    return row;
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
        // Both colours of the text in one escape, sent once for the whole text. With 24-bit
        // colour the yellow, a palette entry, is sent as the entry, which is shorter; the blue
        // is not one.
        if (c.trueColor) {
            EXPECT_NE(output.find("\033[38;5;226;48;2;0;0;153mprobe ready"), std::string::npos)
                << shown;
        } else {
            EXPECT_NE(output.find("\033[38;5;226;48;5;18mprobe ready"), std::string::npos) << shown;
            EXPECT_EQ(output.find("\033[48;2;"), std::string::npos) << shown;
            EXPECT_EQ(output.find("\033[38;2;"), std::string::npos) << shown;
        }
        // The terminal shows the whole picture, corners included, until the program switches
        // the mouse reports off on its way out (and curses clears the screen).
        const emulatedTerminal screen = screenOf(output.substr(0, output.find("\033[?1003l")));
        EXPECT_EQ(rowOf(screen, 33), "3" + std::string(98, ' ') + "4") << shown;
        EXPECT_EQ(rowOf(screen, 1).substr(0, 13), "  probe ready") << shown;
        EXPECT_EQ(screen.at(2, 1).fore, 0xFFFF00) << shown;
        // Palette entry 18 is the nearest to the blue.
        EXPECT_EQ(screen.at(2, 1).back, c.trueColor ? 0x000099 : 0x000087) << shown;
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
    ASSERT_TRUE(run.waitForOutput("\033[34H", 5000, mark));
    ASSERT_TRUE(run.waitForOutput("4", 5000, run.output().find("\033[34H", mark)));
    // The minimum-size screen between is gone.
    const emulatedTerminal screen = screenOf(run.output());
    EXPECT_EQ(rowOf(screen, 0), "1" + std::string(98, ' ') + "2");
    EXPECT_EQ(rowOf(screen, 1).substr(0, 13), "  probe ready");
    EXPECT_EQ(rowOf(screen, 33), "3" + std::string(98, ' ') + "4");
    EXPECT_EQ(rowOf(screen, 4), std::string(100, ' '));
    run.type("q");
    EXPECT_EQ(run.finish(5000), 0);
}

TEST(TermProgramEscapesTest, PointerMotionIsReportedWhileTheProgramRuns) {
    for (const char *terminal : {"xterm-256color", "tmux-256color", "screen"}) {
        pseudoTerminalProgram run(probe, {{"TERM", terminal}, {"COLORTERM", nullptr}}, 100, 34);
        ASSERT_TRUE(run.waitForOutput("probe ready", 5000)) << terminal;
        run.type("q");
        EXPECT_EQ(run.finish(5000), 0) << terminal;
        // Any-event tracking after curses asked for clicks, and off again before curses ends.
        const std::string &output = run.output();
        const size_t clicks = output.find("1000h");
        const size_t motion = output.find("\033[?1003h");
        const size_t motionOff = output.find("\033[?1003l");
        const size_t clicksOff = output.find("1000l");
        ASSERT_NE(clicks, std::string::npos) << terminal;
        ASSERT_NE(motion, std::string::npos) << terminal;
        ASSERT_NE(motionOff, std::string::npos) << terminal;
        EXPECT_LT(clicks, motion) << terminal;
        EXPECT_LT(motion, output.find("probe ready")) << terminal;
        EXPECT_LT(motionOff, clicksOff) << terminal;
    }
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

// The number of times the process has been run on a processor since it started.
long timesRun(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long cpu = 0, waited = 0, runs = -1;
    stat >> cpu >> waited >> runs;
    return (long)runs;
}

TEST(TermProgramEscapesTest, WaitingForAKeyTheProgramSleeps) {
    pseudoTerminalProgram run(probe, {{"TERM", "xterm-256color"}, {"COLORTERM", nullptr}}, 100, 34);
    ASSERT_TRUE(run.waitForOutput("probe ready", 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = timesRun(run.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Polling in frames would have woken it some thirty times.
    EXPECT_LE(timesRun(run.pid()) - before, 2);
    run.type("q");
    EXPECT_EQ(run.finish(5000), 0);
}

// How the program is told that its terminal went away, or to stop.
struct goneCase {
    const char *what;
    int signal;        // 0: the terminal is closed instead
    bool ignoreHangUp; // started as under nohup
    int columns;       // 80: the program waits on the minimum-size screen
};

TEST(TermProgramEscapesTest, TheProgramEndsWhenTheTerminalGoesAway) {
    const goneCase cases[] = {
        {"hang-up", SIGHUP, false, 100},
        {"termination", SIGTERM, false, 100},
        {"closed terminal", 0, false, 100},
        {"closed terminal, hang-up ignored", 0, true, 100},
        {"termination on the minimum-size screen", SIGTERM, false, 80},
        {"closed terminal on the minimum-size screen, hang-up ignored", 0, true, 80},
    };
    for (const goneCase &c : cases) {
        pseudoTerminalProgram run(probe, {{"TERM", "xterm-256color"}, {"COLORTERM", nullptr}},
                                  c.columns, 34, c.ignoreHangUp);
        ASSERT_TRUE(run.waitForOutput(c.columns == 100 ? "probe ready" : "Width:", 5000)) << c.what;
        const size_t mark = run.output().size();
        if (c.signal != 0) {
            run.sendSignal(c.signal);
        } else {
            run.closeTerminal();
        }
        // It ends as control-C ends it: the terminal restored, the status 0; and it does not
        // spin on a terminal that has nothing more to give.
        EXPECT_EQ(run.finish(3000), 0) << c.what;
        EXPECT_LT(run.cpuSeconds(), 1.5) << c.what;
        if (c.signal != 0) {
            EXPECT_NE(run.output().find("\033[?1049l", mark), std::string::npos) << c.what;
        }
    }
}

} // namespace
