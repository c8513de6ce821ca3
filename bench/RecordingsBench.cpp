// Speed of recording a turn's events with their flushes, of reading them back, and of a round
// trip between two visited levels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "IO.h"
#include "Math.h"
#include "NullConsole.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"

// A file in the temporary directory for the benchmark's recording.
static void useScratchFile(const char *name) {
    const std::string path = std::string("/tmp/") + name;
    copyText(currentFilePath, path.c_str(), PATH_MAX_LENGTH);
}

// One turn of a typical game: a key and its random check. A flush comes every 200 or so turns.
static void BM_recordTurn(benchmark::State &state) {
    currentConsole = nullConsole;
    tavrin = gameState{};
    useScratchFile("varnok-bench-record.varnoksave");
    initRecording();
    seedRandomGenerator(1);
    for (auto _ : state) {
        recordKeystroke('l', false, false);
        RNGCheck();
    }
    flushBufferToFile();
    remove(currentFilePath);
}
BENCHMARK(BM_recordTurn);

// Reading a recorded turn back: the key event and the check.
static void BM_replayTurn(benchmark::State &state) {
    currentConsole = nullConsole;
    tavrin = gameState{};
    useScratchFile("varnok-bench-replay.varnokrec");
    tavrin.gameSeed = 1;
    initRecording();
    for (int i = 0; i < 100000; i++) {
        recordKeystroke('l', false, false);
        OOSCheck(7, 1);
    }
    flushBufferToFile();
    tavrin.recordingActive = false;
    tavrin.inPlayback = true;
    initRecording();
    for (auto _ : state) {
        inputEvent event;
        recallEvent(&event);
        OOSCheck(7, 1);
        if (event.type != keyPressEvent) {
            state.SkipWithError("the recording ran out");
            break;
        }
    }
    remove(currentFilePath);
}
BENCHMARK(BM_replayTurn)->Iterations(90000);

// Leaving a visited level and coming back to it: both stored and restored whole.
static void BM_revisitLevels(benchmark::State &state) {
    currentConsole = nullConsole;
    tavrin = gameState{};
    useScratchFile("varnok-bench-levels.varnoksave");
    initializeTavrin(5);
    startLevel(1, 1);
    tavrin.currentDepth = 2;
    startLevel(1, 1);
    for (auto _ : state) {
        tavrin.currentDepth = 1;
        startLevel(2, -1);
        tavrin.currentDepth = 2;
        startLevel(1, 1);
    }
    freeEverything();
    remove(currentFilePath);
}
BENCHMARK(BM_revisitLevels);
