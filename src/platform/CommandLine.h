// The command line of both programs: options into the next-game request and display switches.
#pragma once

#include <cstdint>

#include "Platform.h"

// What a front end brings to the shared start-up procedure.
struct frontEndDescription {
    const consoleDriver *console = nullptr; // copied into currentConsole
    bool graphical = false; // the graphical program: --size, -F and --no-gpu exist, -t does not
    // The window switches of the graphical program; null in the terminal program.
    int *windowWidth = nullptr;
    bool *fullScreen = nullptr;
    bool *softwareRendering = nullptr;
};

// Reads a decimal seed; accepts it only if printing it back gives the same text.
bool tryParseUint64(const char *text, uint64_t *value);

// The width in pixels of font size 1..20: round(620 x 1.1^N).
int windowWidthForFontSize(int fontSize);

enum commandLineOutcome {
    COMMAND_LINE_RUN_GAME, // start the console with the request in tavrin
    COMMAND_LINE_EXIT,     // a request that needs no game was answered, or the line was bad
};

// Installs the console, clears the request and walks the arguments. Prints what the options
// ask for (help, version, scores, the seed catalog, the bad-argument and invalid-seed messages).
// On COMMAND_LINE_EXIT, *exitStatus is the program's status; on COMMAND_LINE_RUN_GAME,
// *requestedMode is the graphics mode asked for.
commandLineOutcome parseCommandLine(int argc, char **argv, const frontEndDescription &frontEnd,
                                    int *exitStatus, int *requestedMode);

// The whole start-up of a program: parse, set the graphics mode, load the key map, run.
int varnokMain(int argc, char **argv, const frontEndDescription &frontEnd);
