// Both programs' command lines: the options table, the help texts and the exit statuses.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "NullConsole.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"

namespace {

// Checks command-line handling at two levels. One test runs both built programs and compares
// standard output and exit status exactly, for command lines that end before a console opens. The
// tests after it call parseCommandLine in this process through parse, on the null console, and
// then read what it left in tavrin, in dataDirectory and in the three window variables below.
// Those globals outlive a call, so parse resets the window variables and the display test sets
// dataDirectory again at its end. The last two tests call the font-width function and the number
// parser directly.
const std::string graphicalHelp =
    "--help         -h          print this help message\n"
    "--version      -V          print the version (i.e., QZ 1.11.0)\n"
    "--scores                   dump scores to output and exit immediately\n"
    "-n                         start a new game, skipping the menu\n"
    "-s seed                    start a new game with the specified numerical seed\n"
    "-o filename[.varnoksave]   open a save file (extension optional)\n"
    "-v recording[.varnokrec]   view a recording (extension optional)\n"
    "--size N                   starts the game at font size N (1 to 20)\n"
    "--graphics     -G          enable graphical tiles\n"
    "--hybrid       -H          enable hybrid graphics\n"
    "--full-screen  -F          enable full screen\n"
    "--no-gpu                   disable hardware-accelerated graphics and HiDPI\n"
    "--stealth      -S          display stealth range\n"
    "--no-effects   -E          disable color effects\n"
    "--wizard       -W          run in wizard mode, invincible with powerful items\n"
    "[--csv] --print-seed-catalog [START NUM LEVELS]\n"
    "                           (optional csv format)\n"
    "                           prints a catalog of the first LEVELS levels of NUM\n"
    "                           seeds from seed START (defaults: 1 1000 5)\n"
    "--data-dir DIRECTORY       specify directory containing game resources (experimental)\n";

// Unlike the graphical text, this one offers --term and leaves out --size, --graphics, --hybrid,
// --full-screen and --no-gpu. Both texts are spelled out in full so that an option listed for the
// wrong program fails the exact comparison.
const std::string terminalHelp =
    "--help         -h          print this help message\n"
    "--version      -V          print the version (i.e., QZ 1.11.0)\n"
    "--scores                   dump scores to output and exit immediately\n"
    "-n                         start a new game, skipping the menu\n"
    "-s seed                    start a new game with the specified numerical seed\n"
    "-o filename[.varnoksave]   open a save file (extension optional)\n"
    "-v recording[.varnokrec]   view a recording (extension optional)\n"
    "--term         -t          run in ncurses-based terminal mode\n"
    "--stealth      -S          display stealth range\n"
    "--no-effects   -E          disable color effects\n"
    "--wizard       -W          run in wizard mode, invincible with powerful items\n"
    "[--csv] --print-seed-catalog [START NUM LEVELS]\n"
    "                           (optional csv format)\n"
    "                           prints a catalog of the first LEVELS levels of NUM\n"
    "                           seeds from seed START (defaults: 1 1000 5)\n"
    "--data-dir DIRECTORY       specify directory containing game resources (experimental)\n";

// The upper limit is 2^64 - 1, the largest uint64_t. A seed of 0 does not bring this message:
// OptionsSetTheRequest expects it to parse.
const std::string invalidSeed =
    "Invalid seed, please specify a number between 1 and 18446744073709551615\n";

// Expected output for a refused command line: the argument, a blank line, then that program's
// whole help text. When an option's value is missing or out of range, the option is named and not
// the value, so "--print-seed-catalog 5 10 41" reports "--print-seed-catalog".
std::string badArgument(const std::string &argument, const std::string &help) {
    return "Bad argument: " + argument + "\n\n" + help;
}

// One run of a built program. The output field is matched against standard output alone; standard
// error is not compared.
struct programCase {
    bool graphical;
    std::vector<std::string> arguments;
    std::string output;
    int exitStatus;
};

// Cases that end before a console would open, run on the built programs.
TEST(CommandLineTest, ProgramsAnswerExactly) {
    // Arguments take effect from left to right, and the first one that ends the run decides the
    // result: "--scores -x" exits with 0 before -x is looked at, while "-x --scores" fails on -x.
    // The seed 18446744073709551616 is one past the largest uint64_t, and the 300-character values
    // test the length limit on paths.
    const std::vector<programCase> cases = {
        {true, {"--version"}, "QZ 1.11.0\n", 0},
        {false, {"-V"}, "QZ 1.11.0\n", 0},
        {true, {"--help"}, graphicalHelp, 0},
        {false, {"-h"}, terminalHelp, 0},
        {false, {"-?"}, terminalHelp, 0},
        {true, {"-x"}, badArgument("-x", graphicalHelp), 1},
        {false, {"-x"}, badArgument("-x", terminalHelp), 1},
        {true, {"-s", "007"}, invalidSeed, 1},
        {false, {"-s", "-n"}, invalidSeed, 1},
        {true, {"-s"}, invalidSeed, 1},
        {true, {"-s", "18446744073709551616"}, invalidSeed, 1},
        {true, {"-o"}, badArgument("-o", graphicalHelp), 1},
        {false, {"-v"}, badArgument("-v", terminalHelp), 1},
        {true, {"--data-dir"}, badArgument("--data-dir", graphicalHelp), 1},
        {true, {"--size"}, badArgument("--size", graphicalHelp), 1},
        {true,
         {"--print-seed-catalog", "5", "10", "41"},
         badArgument("--print-seed-catalog", graphicalHelp),
         1},
        {false,
         {"--print-seed-catalog", "0", "10", "5"},
         badArgument("--print-seed-catalog", terminalHelp),
         1},
        {true, {"--scores", "-x"}, "", 0},
        {false, {"--scores", "-x"}, "", 0},
        {true, {"-x", "--scores"}, badArgument("-x", graphicalHelp), 1},
        {false, {"--size", "3"}, badArgument("--size", terminalHelp), 1},
        {false, {"-F"}, badArgument("-F", terminalHelp), 1},
        {false, {"--full-screen"}, badArgument("--full-screen", terminalHelp), 1},
        {false, {"--no-gpu"}, badArgument("--no-gpu", terminalHelp), 1},
        {true, {"--term"}, badArgument("--term", graphicalHelp), 1},
        {true, {"x.VARNOKREC"}, badArgument("x.VARNOKREC", graphicalHelp), 1},
        {true, {"-o", std::string(300, 'a')}, badArgument("-o", graphicalHelp), 1},
        {true, {"--data-dir", std::string(300, 'd')}, badArgument("--data-dir", graphicalHelp), 1},
    };
    // The --scores cases expect no output, which holds only where no positive score is on file, so
    // the programs must start in a fresh directory.
    scratchDirectory scratch;
    for (const programCase &c : cases) {
        const programResult result =
            runProgram(c.graphical ? VARNOK_SDL_PROGRAM : VARNOK_TERM_PROGRAM, c.arguments);
        std::string shown = c.graphical ? "varnok-sdl" : "varnok-term";
        for (const std::string &argument : c.arguments) {
            // Cut to 30 characters so that the 300-character arguments do not swamp a failure
            // message.
            shown += " " + argument.substr(0, 30);
        }
        EXPECT_EQ(result.output, c.output) << shown;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << shown;
    }
}

// The parser writes to these three through pointers in the front-end description. A width of -1
// means that no width was written.
int windowWidthSeen = -1;
bool fullScreenSeen = false;
bool softwareRenderingSeen = false;

// What one call returns directly; the rest of its results land in globals.
struct parsed {
    commandLineOutcome outcome;
    int exitStatus;
    int mode;
};

// Parses in this process. Only a graphical front end gets pointers to the window variables; for
// the terminal they keep the description's defaults. The arguments are taken by value because argv
// points into these strings, which must be writable and stay alive during the call.
parsed parse(bool graphical, std::vector<std::string> arguments) {
    frontEndDescription frontEnd;
    frontEnd.console = &nullConsole;
    frontEnd.graphical = graphical;
    windowWidthSeen = -1;
    fullScreenSeen = false;
    softwareRenderingSeen = false;
    if (graphical) {
        frontEnd.windowWidth = &windowWidthSeen;
        frontEnd.fullScreen = &fullScreenSeen;
        frontEnd.softwareRendering = &softwareRenderingSeen;
    }
    // The program's name fills argv[0], as it does for main. It has to go in before the pointers
    // are collected, since inserting moves the strings and would leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "varnok");
    std::vector<char *> argv;
    for (std::string &argument : arguments) {
        argv.push_back(argument.data());
    }
    parsed result{};
    result.outcome =
        parseCommandLine((int)argv.size(), argv.data(), frontEnd, &result.exitStatus, &result.mode);
    return result;
}

// One command line and the request it should leave in tavrin. The path is the one expected after
// any extension is added, or "" where no file is asked for.
struct requestCase {
    std::vector<std::string> arguments;
    int32_t request;
    uint64_t seed;
    const char *path;
};

TEST(CommandLineTest, OptionsSetTheRequest) {
    // Seed 0 counts as no seed: alone it requests nothing, and with -n it gives an ordinary new
    // game. Any other seed gives a seeded game whichever side of -n it stands on. The word after
    // -o is taken as a file name even if it looks like an option, so "-n" becomes "-n.varnoksave".
    // An extension is added only where it is lacking, and a bare file name is sorted by its
    // extension.
    const std::vector<requestCase> cases = {
        {{}, NEXT_GAME_NONE, 0, ""},
        {{"-s", "0"}, NEXT_GAME_NONE, 0, ""},
        {{"-s", "0", "-n"}, NEXT_GAME_NEW, 0, ""},
        {{"-n", "-s", "5"}, NEXT_GAME_NEW_WITH_SEED, 5, ""},
        {{"-s", "5", "-n"}, NEXT_GAME_NEW_WITH_SEED, 5, ""},
        {{"-s", "18446744073709551615"}, NEXT_GAME_NEW_WITH_SEED, 18446744073709551615ull, ""},
        {{"-o", "game"}, NEXT_GAME_OPEN_SAVED, 0, "game.varnoksave"},
        {{"-o", "game.varnoksave"}, NEXT_GAME_OPEN_SAVED, 0, "game.varnoksave"},
        {{"-o", "-n"}, NEXT_GAME_OPEN_SAVED, 0, "-n.varnoksave"},
        {{"--view", "run"}, NEXT_GAME_VIEW_RECORDING, 0, "run.varnokrec"},
        {{"x.varnokrec"}, NEXT_GAME_VIEW_RECORDING, 0, "x.varnokrec"},
        {{"old.varnoksave"}, NEXT_GAME_OPEN_SAVED, 0, "old.varnoksave"},
    };
    // tavrin carries over from case to case, so every field is compared, even those expected to be
    // empty: "-o game" follows the largest seed and must still show seed 0.
    for (const requestCase &c : cases) {
        std::string shown;
        for (const std::string &argument : c.arguments) {
            shown += argument + " ";
        }
        const parsed result = parse(true, c.arguments);
        ASSERT_EQ(result.outcome, COMMAND_LINE_RUN_GAME) << shown;
        EXPECT_EQ(tavrin.requestedGame, c.request) << shown;
        EXPECT_EQ(tavrin.requestedGameSeed, c.seed) << shown;
        EXPECT_STREQ(tavrin.requestedGamePath, c.path) << shown;
        EXPECT_EQ(result.mode, DISPLAY_TEXT) << shown;
    }
}

TEST(CommandLineTest, DisplaySwitchesAndWindowOptions) {
    parsed result = parse(true, {"-G", "-H", "--stealth", "-E", "-W", "--size", "1", "-F",
                                 "--no-gpu", "--data-dir", "/tmp/assets"});
    ASSERT_EQ(result.outcome, COMMAND_LINE_RUN_GAME);
    EXPECT_EQ(result.mode, DISPLAY_HYBRID) << "the last graphics option wins";
    EXPECT_TRUE(tavrin.displayStealthRange);
    EXPECT_TRUE(tavrin.colorEffectsDisabled);
    EXPECT_TRUE(tavrin.wizardMode);
    // Size 1 gives the first width in the table that FontSizesGiveTheTabledWidths checks.
    EXPECT_EQ(windowWidthSeen, 682);
    EXPECT_TRUE(fullScreenSeen);
    EXPECT_TRUE(softwareRenderingSeen);
    EXPECT_STREQ(dataDirectory, "/tmp/assets");

    // 0 and 21 lie just outside the range 1 to 20, "x" is no number, and twenty nines overflow a
    // uint64_t. The bad value must still be consumed, or it would be taken for an argument of its
    // own and the outcome would differ.
    for (const char *size : {"0", "21", "x", "99999999999999999999"}) {
        result = parse(true, {"--size", size});
        EXPECT_EQ(result.outcome, COMMAND_LINE_RUN_GAME) << size;
        EXPECT_EQ(windowWidthSeen, -1) << "--size " << size << " consumes and changes nothing";
    }

    // The terminal parser accepts -G, though it refuses --full-screen, and the terminal options
    // after it do not turn the mode back to text.
    result = parse(false, {"-G", "-t", "--term", "-t"});
    ASSERT_EQ(result.outcome, COMMAND_LINE_RUN_GAME);
    EXPECT_EQ(result.mode, DISPLAY_TILES) << "asked for, though the terminal cannot show it";
    // Without this, /tmp/assets would stay in the global for later tests in the same process.
    strcpy(dataDirectory, ".");
}

TEST(CommandLineTest, FontSizesGiveTheTabledWidths) {
    // Each width is about a tenth more than the one before, but rounding the previous entry does
    // not rebuild the table: 999 * 1.1 is 1098.9, yet size 6 gives 1098. Hence the exact values.
    const int widths[20] = {682,  750,  825,  908,  999,  1098, 1208, 1329, 1462, 1608,
                            1769, 1946, 2140, 2354, 2590, 2849, 3134, 3447, 3792, 4171};
    for (int n = 1; n <= 20; n++) {
        EXPECT_EQ(windowWidthForFontSize(n), widths[n - 1]);
    }
}

TEST(CommandLineTest, TryParseUint64IsStrict) {
    // Only plain decimal digits pass: no sign, space, leading zero or trailing character. "0"
    // itself is accepted.
    const struct {
        const char *text;
        bool accepted;
        uint64_t value;
    } cases[] = {
        {"0", true, 0},
        {"1", true, 1},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"007", false, 0},
        {"+7", false, 0},
        {"-7", false, 0},
        {" 7", false, 0},
        {"7x", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        // The starting value matches no accepted case, so an output left untouched can be told
        // from a written 0.
        uint64_t value = 12345;
        EXPECT_EQ(tryParseUint64(c.text, &value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : 12345u) << "written only on success";
    }
}

} // namespace
