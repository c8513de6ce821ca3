// The command line of both programs: options into the next-game request and display switches.
#include "CommandLine.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "NullConsole.h"
#include "SeedCatalog.h"
#include "Utilities.h"

// Turns the arguments into settings, then starts the game or ends with a status. varnokMain calls
// parseCommandLine, which walks the arguments from left to right and lets the first matching row
// act: it either answers and exits, or stores a choice in tavrin, the front end's variables or
// requestedMode and goes on. Since rows act at once, order matters: a later choice of game
// replaces an earlier one, and --csv has to come before --print-seed-catalog. If no row exits, the
// mode is applied, the key map is loaded and the console runs.
static const char *const sharedHelpHead[] = {
    "--help         -h          print this help message",
    "--version      -V          print the version (i.e., QZ 1.11.0)",
    "--scores                   dump scores to output and exit immediately",
    "-n                         start a new game, skipping the menu",
    "-s seed                    start a new game with the specified numerical seed",
    "-o filename[.varnoksave]   open a save file (extension optional)",
    "-v recording[.varnokrec]   view a recording (extension optional)",
};

static const char *const graphicalHelpMiddle[] = {
    "--size N                   starts the game at font size N (1 to 20)",
    "--graphics     -G          enable graphical tiles",
    "--hybrid       -H          enable hybrid graphics",
    "--full-screen  -F          enable full screen",
    "--no-gpu                   disable hardware-accelerated graphics and HiDPI",
};

static const char *const terminalHelpMiddle[] = {
    "--term         -t          run in ncurses-based terminal mode",
};

static const char *const sharedHelpTail[] = {
    "--stealth      -S          display stealth range",
    "--no-effects   -E          disable color effects",
    "--wizard       -W          run in wizard mode, invincible with powerful items",
    "[--csv] --print-seed-catalog [START NUM LEVELS]",
    "                           (optional csv format)",
    "                           prints a catalog of the first LEVELS levels of NUM",
    "                           seeds from seed START (defaults: 1 1000 5)",
    "--data-dir DIRECTORY       specify directory containing game resources (experimental)",
};

static void printHelp(bool graphical) {
    bool first = true;
    // Puts the newline before a line instead of after it. The flag is captured by reference, so it
    // stays false across the three calls and the tables join without a gap.
    auto printLines = [&first](const char *const *lines, size_t count) {
        for (size_t i = 0; i < count; i++) {
            printf(first ? "%s" : "\n%s", lines[i]);
            first = false;
        }
    };
    printLines(sharedHelpHead, std::size(sharedHelpHead));
    if (graphical) {
        printLines(graphicalHelpMiddle, std::size(graphicalHelpMiddle));
    } else {
        printLines(terminalHelpMiddle, std::size(terminalHelpMiddle));
    }
    printLines(sharedHelpTail, std::size(sharedHelpTail));
    printf("\n");
}

// On failure *value keeps what it held, because it is written after the last check.
bool tryParseUint64(const char *text, uint64_t *value) {
    // strtoull alone would skip blanks and accept a sign, reading "-1" as a huge number, so the
    // first character has to be a digit. This also refuses an empty text.
    if (text == nullptr || text[0] < '0' || text[0] > '9') {
        return false;
    }
    // strtoull reports overflow through errno but does not clear it on success.
    // 18446744073709551616 sets ERANGE, and "12x" leaves end at the x.
    errno = 0;
    char *end = nullptr;
    const unsigned long long parsed = strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0') {
        return false;
    }
    // Printing back rejects leading zeros: "007" parses as 7, prints as "7" and differs. The
    // buffer has room for the 20 digits of the largest 64-bit value.
    char written[32];
    snprintf(written, sizeof(written), "%llu", parsed);
    if (strcmp(written, text) != 0) {
        return false;
    }
    *value = (uint64_t)parsed;
    return true;
}

// A decimal integer read as the runtime's atoi reads it (blanks and a sign allowed, reading
// stops at the first non-digit, no digits give 0), but saturated instead of overflowing.
static long readLooseInteger(const char *text) {
    errno = 0;
    const long value = strtol(text, nullptr, 10);
    return value;
}

int windowWidthForFontSize(int fontSize) {
    static const int widths[20] = {682,  750,  825,  908,  999,  1098, 1208, 1329, 1462, 1608,
                                   1769, 1946, 2140, 2354, 2590, 2849, 3134, 3447, 3792, 4171};
    // The table starts at size 1, hence the subtraction: size 1 gives widths[0], 682, and size 20
    // gives widths[19], 4171.
    return (fontSize >= 1 && fontSize <= 20) ? widths[fontSize - 1] : -1;
}

// Copies a file name into the request; false when it does not fit (a cut name could open a
// different file).
static bool setRequestedPath(const char *path, const char *extension) {
    // The limit includes the terminating zero, so the longest path has PATH_MAX_LENGTH - 1
    // characters. The check must precede strcpy, which does not look at sizes.
    if (strlen(path) >= PATH_MAX_LENGTH) {
        return false;
    }
    // The name is completed in a local copy, so a refusal leaves the path already in tavrin
    // unchanged.
    char candidate[PATH_MAX_LENGTH];
    strcpy(candidate, path);
    // A null extension takes the name as it is. With ".varnoksave", "hero" becomes
    // "hero.varnoksave", and a name that already ends that way is not extended again.
    if (extension && !endswith(candidate, extension)) {
        if (strlen(candidate) + strlen(extension) >= PATH_MAX_LENGTH) {
            return false;
        }
        append(candidate, extension, PATH_MAX_LENGTH);
    }
    strcpy(tavrin.requestedGamePath, candidate);
    return true;
}

// The catalog runs headless: the program's own console is never started, and the null console
// takes whatever the game would send it, so no window opens and no terminal escape reaches the
// catalog's output.
static void printSeedCatalogHeadless(uint64_t startingSeed, uint64_t seedCount,
                                     uint32_t scanThroughDepth) {
    // The whole driver table is copied and put back afterwards, so the caller finds the console it
    // had installed.
    const consoleDriver programConsole = currentConsole;
    currentConsole = nullConsole;
    printSeedCatalog(startingSeed, seedCount, scanThroughDepth, isCsvFormat);
    currentConsole = programConsole;
}

// Sets the status and returns the outcome together, so a row can refuse its argument in one return
// statement. Rows pass the option itself, not the value that failed.
static commandLineOutcome badArgument(const char *argument, bool graphical, int *exitStatus) {
    printf("Bad argument: %s\n\n", argument);
    printHelp(graphical);
    *exitStatus = 1;
    return COMMAND_LINE_EXIT;
}

commandLineOutcome parseCommandLine(int argc, char **argv, const frontEndDescription &frontEnd,
                                    int *exitStatus, int *requestedMode) {
    // The table is copied, so replacing currentConsole later does not alter the front end's own
    // table.
    currentConsole = *frontEnd.console;

    // Clears the request so that the result depends on this command line. Seed 0 stands for "no
    // seed chosen", which the -n row relies on.
    tavrin.requestedGame = NEXT_GAME_NONE;
    tavrin.requestedGamePath[0] = '\0';
    tavrin.requestedGameSeed = 0;
    tavrin.wizardMode = false;
    tavrin.colorEffectsDisabled = false;
    tavrin.displayStealthRange = false;
    *requestedMode = DISPLAY_TEXT;

    const bool graphical = frontEnd.graphical;
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        // Rows that read argv[i + 1] need this test first. Without a value, -o, -v, --size and
        // --data-dir match no row and end as a bad argument at the bottom.
        const bool hasValue = i + 1 < argc;
        auto is = [argument](const char *a, const char *b = nullptr) {
            return strcmp(argument, a) == 0 || (b && strcmp(argument, b) == 0);
        };

        if (is("--scores")) {
            dumpScores();
            *exitStatus = 0;
            return COMMAND_LINE_EXIT;
        }
        if (is("--seed", "-s")) {
            uint64_t seed = 0;
            if (!hasValue || !tryParseUint64(argv[i + 1], &seed)) {
                printf("Invalid seed, please specify a number between 1 and "
                       "18446744073709551615\n");
                *exitStatus = 1;
                return COMMAND_LINE_EXIT;
            }
            // Seed 0 is accepted but requests nothing: the game and any earlier seed stay as they
            // were.
            if (seed != 0) {
                tavrin.requestedGameSeed = seed;
                tavrin.requestedGame = NEXT_GAME_NEW_WITH_SEED;
            }
            // Steps over the value so that the loop does not read it as an argument of its own.
            i++;
            continue;
        }
        if (is("-n")) {
            // Keeps a seed given earlier: "-s 42 -n" still asks for seed 42, and "-n -s 42" ends
            // the same way through the row above.
            tavrin.requestedGame =
                tavrin.requestedGameSeed != 0 ? NEXT_GAME_NEW_WITH_SEED : NEXT_GAME_NEW;
            continue;
        }
        if (hasValue && is("-o", "--open")) {
            if (!setRequestedPath(argv[i + 1], ".varnoksave")) {
                return badArgument(argument, graphical, exitStatus);
            }
            tavrin.requestedGame = NEXT_GAME_OPEN_SAVED;
            i++;
            continue;
        }
        if (hasValue && is("-v", "--view")) {
            if (!setRequestedPath(argv[i + 1], ".varnokrec")) {
                return badArgument(argument, graphical, exitStatus);
            }
            tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
            i++;
            continue;
        }
        if (is("--print-seed-catalog")) {
            // Counts the arguments after the option; with fewer than three the defaults are used,
            // whatever those arguments are. For "--print-seed-catalog 5 10", argc is 4 and i is 1,
            // which leaves 2.
            if (argc - i - 1 < 3) {
                printSeedCatalogHeadless(1, 1000, 5);
                *exitStatus = 0;
                return COMMAND_LINE_EXIT;
            }
            uint64_t startingSeed = 0;
            uint64_t seedCount = 0;
            const long levelCount = readLooseInteger(argv[i + 3]);
            // The level count is checked as a signed number before the cast, since a negative one
            // would become a huge depth. If a value is refused, no row below matches and the loop
            // ends in badArgument.
            if (tryParseUint64(argv[i + 1], &startingSeed) &&
                tryParseUint64(argv[i + 2], &seedCount) && startingSeed != 0 && levelCount >= 0 &&
                levelCount <= DEEPEST_LEVEL) {
                printSeedCatalogHeadless(startingSeed, seedCount, (uint32_t)levelCount);
                *exitStatus = 0;
                return COMMAND_LINE_EXIT;
            }
            // The row does not match; the argument falls through to the rows below.
        }
        if (is("-V", "--version")) {
            printf("%s\n", VARNOK_VERSION);
            *exitStatus = 0;
            return COMMAND_LINE_EXIT;
        }
        if (is("-?", "-h") || is("--help")) {
            printHelp(graphical);
            *exitStatus = 0;
            return COMMAND_LINE_EXIT;
        }
        // The mode is just noted here and handed to setGraphicsMode by varnokMain. The last of -G
        // and -H wins.
        if (is("-G", "--graphics")) {
            *requestedMode = DISPLAY_TILES;
            continue;
        }
        if (is("-H", "--hybrid")) {
            *requestedMode = DISPLAY_HYBRID;
            continue;
        }
        if (is("--csv")) {
            isCsvFormat = true;
            continue;
        }
        if (!graphical && is("--term", "-t")) {
            currentConsole = *frontEnd.console;
            continue;
        }
        if (graphical && hasValue && is("--size")) {
            const long fontSize = readLooseInteger(argv[i + 1]);
            // A size outside the range leaves the window width alone, but its value is still
            // consumed below. The row's graphical test matters, because windowWidth is null in the
            // terminal program.
            if (fontSize >= 1 && fontSize <= 20) {
                *frontEnd.windowWidth = windowWidthForFontSize((int)fontSize);
            }
            i++;
            continue;
        }
        if (graphical && is("-F", "--full-screen")) {
            *frontEnd.fullScreen = true;
            continue;
        }
        if (graphical && is("--no-gpu")) {
            *frontEnd.softwareRendering = true;
            continue;
        }
        if (is("--stealth", "-S")) {
            tavrin.displayStealthRange = true;
            continue;
        }
        if (is("--no-effects", "-E")) {
            tavrin.colorEffectsDisabled = true;
            continue;
        }
        if (is("--wizard", "-W")) {
            tavrin.wizardMode = true;
            continue;
        }
        if (hasValue && is("--data-dir")) {
            // dataDirectory has PATH_MAX_LENGTH bytes including the terminating zero, so the
            // length is checked before strcpy.
            if (strlen(argv[i + 1]) >= PATH_MAX_LENGTH) {
                return badArgument(argument, graphical, exitStatus);
            }
            strcpy(dataDirectory, argv[i + 1]);
            i++;
            continue;
        }
        // A bare file name works without an option: its ending chooses between saved game and
        // recording, and nothing needs to be appended.
        if (endswith(argument, ".varnoksave") || endswith(argument, ".varnokrec")) {
            const bool saved = endswith(argument, ".varnoksave");
            if (!setRequestedPath(argument, nullptr)) {
                return badArgument(argument, graphical, exitStatus);
            }
            tavrin.requestedGame = saved ? NEXT_GAME_OPEN_SAVED : NEXT_GAME_VIEW_RECORDING;
            continue;
        }
        return badArgument(argument, graphical, exitStatus);
    }
    return COMMAND_LINE_RUN_GAME;
}

int varnokMain(int argc, char **argv, const frontEndDescription &frontEnd) {
    int exitStatus = 0;
    int requestedMode = DISPLAY_TEXT;
    if (parseCommandLine(argc, argv, frontEnd, &exitStatus, &requestedMode) == COMMAND_LINE_EXIT) {
        return exitStatus;
    }
    hasGraphics = currentConsole.setGraphicsMode != nullptr;
    // Stores the mode that the call returns rather than the requested one, since the console may
    // settle on another.
    graphicsMode = setGraphicsMode(requestedMode);
    // Has to follow parseCommandLine, which installs the console whose remapKey receives the
    // pairs, and precede runGame, so that the translations are registered before play.
    loadKeymap();
    currentConsole.runGame();
    return 0;
}
