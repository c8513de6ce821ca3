// Speed of stocking a level with its hordes, of one horde, and of making a single creature, on a
// map shaped like a generated level.
#include <benchmark/benchmark.h>

#include "BenchLevel.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"

namespace {

// Rooms chained by corridors, walled (turrets hide in the walls), two of them flooded and one a
// bog, so that water, bog and turret hordes find their terrain.
void buildLevel() {
    position centres[BENCH_ROOM_COUNT];
    buildRoomChainLevel(
        20261220,
        [](int room) { return room < 2    ? TILE_DEEP_WATER
                              : room == 2 ? 88
                                          : TILE_NOTHING; },
        centres);
}

// Clears the creatures of the previous round from the map and the lists.
void clearCreatures(creatureList *list) {
    freeCreatureList(list);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].cellFlags &= ~(CELL_HAS_MONSTER | CELL_HAS_DORMANT);
            pmap[x][y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING; // manacles
        }
    }
    noteWholeMapWrite();
}

void BM_populateMonsters(benchmark::State &state) {
    buildLevel();
    creatureList active, dormant;
    monsters = &active;
    dormantMonsters = &dormant;
    tavrin.currentDepth = (int16_t)state.range(0);
    uint64_t seed = 1;
    for (auto _ : state) {
        seedRandomGenerator(seed++);
        populateMonsters();
        state.PauseTiming();
        clearCreatures(&active);
        state.ResumeTiming();
    }
    freeCreatureList(&dormant);
    monsters = dormantMonsters = nullptr;
}
BENCHMARK(BM_populateMonsters)->Arg(1)->Arg(13)->Arg(26)->Arg(40);

void BM_spawnHorde(benchmark::State &state) {
    buildLevel();
    creatureList active, dormant;
    monsters = &active;
    dormantMonsters = &dormant;
    tavrin.currentDepth = 10;
    uint64_t seed = 1;
    for (auto _ : state) {
        seedRandomGenerator(seed++);
        benchmark::DoNotOptimize(spawnHorde(0, -1, -1, HORDE_SUMMONED | HORDE_MACHINE_MASK, 0));
        state.PauseTiming();
        clearCreatures(&active);
        state.ResumeTiming();
    }
    monsters = dormantMonsters = nullptr;
}
BENCHMARK(BM_spawnHorde);

void BM_generateMonster(benchmark::State &state) {
    creatureList active;
    monsters = &active;
    tavrin.currentDepth = 30;
    seedRandomGenerator(1);
    for (auto _ : state) {
        creature *monst = generateMonster(MONSTER_OGRE, true, true);
        removeCreature(&active, monst);
        freeCreature(monst);
    }
    monsters = nullptr;
}
BENCHMARK(BM_generateMonster);

} // namespace
