// Speed of recording a turn's events with their flushes, of reading them back, of a round
// trip between two visited levels, and of seeking to the end of a long recording.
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

// A wizard's game of the seed walked for the given number of turns: a scripted walk, each turn
// a step in a direction of the script's own (a rest where the step is blocked), and every
// thousandth turn down the stairs, as a wizard takes them; the wizard starves and gets better
// on the way. The recording is written to the file.
static void recordScriptedWalk(const char *name, uint32_t turns) {
    currentConsole = nullConsole;
    tavrin = gameState{};
    tavrin.wizardMode = true;
    useScratchFile(name);
    initializeTavrin(77);
    startLevel(tavrin.currentDepth, 1);
    static constexpr int32_t directionKeysInOrder[] = {'h', 'j', 'k', 'l', 'y', 'u', 'b', 'n'};
    uint32_t walker = 12345;
    int32_t key = 'l';
    while (tavrin.playerTurnCount < turns && !tavrin.gameEnded) {
        walker = walker * 1103515245u + 12345u;
        if ((walker >> 16) % 6 == 0) {
            key = directionKeysInOrder[(walker >> 20) % 8];
        }
        const uint32_t before = tavrin.playerTurnCount;
        executeKeystroke(before % 1000 == 999 ? '>' : key, false, false);
        if (tavrin.playerTurnCount == before) {
            executeKeystroke('z', false, false);
        }
    }
    flushBufferToFile();
    freeEverything();
}

// Seeking from the start of a recording to its end: the replay fast-forwards without drawing.
static void BM_seekToTheEnd(benchmark::State &state) {
    const uint32_t turns = (uint32_t)state.range(0);
    const std::string name = "varnok-bench-seek-" + std::to_string(turns) + ".varnokrec";
    recordScriptedWalk(name.c_str(), turns);
    char path[PATH_MAX_LENGTH];
    copyText(path, currentFilePath, PATH_MAX_LENGTH);
    uint64_t replayed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        currentConsole = nullConsole;
        tavrin = gameState{};
        tavrin.wizardMode = true;
        openFile(path);
        randomNumbersGenerated = 0;
        tavrin.inPlayback = true;
        initializeTavrin(0);
        startLevel(tavrin.currentDepth, 1);
        state.ResumeTiming();
        seekPlayback((int32_t)tavrin.recordedTurns, false);
        state.PauseTiming();
        if (tavrin.playerTurnCount != tavrin.recordedTurns || tavrin.playbackOutOfSync) {
            state.SkipWithError("the seek did not reach the end in step");
        }
        replayed += tavrin.playerTurnCount;
        freeEverything();
        state.ResumeTiming();
    }
    state.counters["turns/s"] = benchmark::Counter((double)replayed, benchmark::Counter::kIsRate);
    state.counters["depth reached"] = (double)maxLevelChanges;
    remove(path);
}
BENCHMARK(BM_seekToTheEnd)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
