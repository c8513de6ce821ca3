// Speed of a first visit to a level as the game makes it: the level built from its seed, the
// hundred environment updates of the time that passed there before the player came, then the
// arrival. Each seed's game goes down through its first ten depths, on the null console.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "NullConsole.h"
#include "TavrinMain.h"
#include "Utilities.h"

namespace {

constexpr int16_t DEPTHS_PER_SEED = 10;
constexpr const char *BENCH_GAME_PATH = "/tmp/VarnokBenchFirstVisit.varnokrec";

// A new game of the seed, recorded to a scratch file, on depth 1 before its first arrival.
void startBenchGame(uint64_t seed) {
    copyText(currentFilePath, BENCH_GAME_PATH, PATH_MAX_LENGTH);
    initializeTavrin(seed);
    tavrin.currentDepth = 1;
}

void BM_firstVisit(benchmark::State &state) {
    const consoleDriver savedConsole = currentConsole;
    currentConsole = nullConsole;
    uint64_t seed = 0;
    int16_t depth = DEPTHS_PER_SEED;
    for (auto _ : state) {
        if (depth == DEPTHS_PER_SEED) {
            state.PauseTiming();
            if (seed > 0) {
                freeEverything();
            }
            startBenchGame(++seed);
            depth = 0;
            state.ResumeTiming();
        }
        const int16_t previousDepth = depth == 0 ? 1 : tavrin.currentDepth;
        tavrin.currentDepth = ++depth;
        startLevel(previousDepth, 1);
        benchmark::DoNotOptimize(pmap[39][14]);
    }
    if (seed > 0) {
        freeEverything();
    }
    remove(BENCH_GAME_PATH);
    currentConsole = savedConsole;
}
BENCHMARK(BM_firstVisit)->Unit(benchmark::kMillisecond);

} // namespace
