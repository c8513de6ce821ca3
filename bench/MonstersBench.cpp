// Speed of stocking a level with its hordes, of one horde, and of making a single creature, on a
// map shaped like a generated level.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "Math.h"
#include "Monsters.h"

namespace {

void carve(int x1, int y1, int x2, int y2, int32_t liquid) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++) {
            if (x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                pmap[x][y].terrainLayers[LAYER_LIQUID] = liquid;
            }
        }
    }
}

// Rooms of random sizes joined in a chain by corridors that turn once, walled, two of them
// flooded and one a bog, so that water, bog and turret hordes find their terrain.
void buildLevel() {
    seedRandomGenerator(20261220);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
        }
    }
    position centres[14];
    for (int i = 0; i < 14; i++) {
        const int width = rand_range(3, 11), height = rand_range(2, 6);
        const int x = rand_range(1, MAP_WIDTH - 2 - width),
                  y = rand_range(1, MAP_HEIGHT - 2 - height);
        const int32_t liquid = i < 2 ? TILE_DEEP_WATER : i == 2 ? 88 : TILE_NOTHING;
        carve(x, y, x + width, y + height, liquid);
        centres[i] = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < 14; i++) {
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y, TILE_NOTHING);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y, TILE_NOTHING);
    }
    // Walls round the open cells, where turrets hide.
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            bool besideFloor = false;
            for (int d = 0; d < DIRECTION_COUNT; d++) {
                besideFloor |=
                    pmap[x + nbDirs[d][0]][y + nbDirs[d][1]].terrainLayers[0] == TILE_FLOOR;
            }
            if (pmap[x][y].terrainLayers[0] == TILE_GRANITE && besideFloor) {
                pmap[x][y].terrainLayers[0] = TILE_WALL;
            }
        }
    }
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
