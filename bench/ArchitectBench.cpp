// Speed of level generation: the rooms and corridors, loops and lakes of one level.
#include <benchmark/benchmark.h>

#include "Architect.h"
#include "Grid.h"
#include "Math.h"
#include "TerrainLog.h"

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

// The loops of one carved level: the shuffle and a bounded walk for every pair of floors.
static void BM_addLoops(benchmark::State &state) {
    uint64_t seed = 0;
    int16_t depth = 0;
    grid carved = allocGrid();
    grid map = allocGrid();
    for (auto _ : state) {
        state.PauseTiming();
        seedNextLevel(&seed, &depth);
        fillGrid(carved, 0);
        carveDungeon(carved);
        copyGrid(map, carved);
        state.ResumeTiming();
        addLoops(map, 20);
        benchmark::DoNotOptimize(map[39][14]);
    }
    freeGrid(map);
    freeGrid(carved);
}
BENCHMARK(BM_addLoops)->Unit(benchmark::kMillisecond);

// The lakes of one level: six blob shapes, their placement tests and the filling.
static void BM_lakes(benchmark::State &state) {
    uint64_t seed = 0;
    int16_t depth = 0;
    grid map = allocGrid();
    grid lakeMap = allocGrid();
    for (auto _ : state) {
        state.PauseTiming();
        seedNextLevel(&seed, &depth);
        clearLevel();
        fillGrid(map, 0);
        carveDungeon(map);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (map[x][y]) {
                    pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                    noteTerrainWrite(x, y);
                }
            }
        }
        finishWalls(false);
        state.ResumeTiming();
        designLakes(lakeMap);
        fillLakes(lakeMap);
        benchmark::DoNotOptimize(pmap[39][14]);
    }
    freeGrid(lakeMap);
    freeGrid(map);
}
BENCHMARK(BM_lakes)->Unit(benchmark::kMillisecond);
