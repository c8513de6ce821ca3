// Speed of level generation: the carved rooms and corridors of one level.
#include <benchmark/benchmark.h>

#include "Architect.h"
#include "Grid.h"
#include "Math.h"

// Seeds level by level as a game does; the depth cycles through 1 to 40.
static void seedNextLevel(uint64_t *seed, int16_t *depth) {
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    tavrin.currentDepth = (int16_t)(*depth % DEEPEST_LEVEL + 1);
    seedRandomGenerator(++*seed);
    ++*depth;
}

static void BM_carveDungeon(benchmark::State &state) {
    uint64_t seed = 0;
    int16_t depth = 0;
    grid map = allocGrid();
    for (auto _ : state) {
        seedNextLevel(&seed, &depth);
        fillGrid(map, 0);
        carveDungeon(map);
        benchmark::DoNotOptimize(map[39][14]);
    }
    freeGrid(map);
}
BENCHMARK(BM_carveDungeon)->Unit(benchmark::kMillisecond);
