// Speed of populating a level with items, of making one random item and of naming one, on a map
// shaped like a generated level.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "BenchLevel.h"
#include "Items.h"
#include "Math.h"
#include "TerrainLog.h"

namespace {

// Rooms chained by corridors, walled, with a door where every third corridor leaves its room;
// the centre of the first room is returned.
position buildLevel(mapCell (*level)[MAP_HEIGHT]) {
    position centres[BENCH_ROOM_COUNT];
    buildRoomChainLevel(20270105, nullptr, centres);
    for (int i = 1; i < BENCH_ROOM_COUNT; i += 3) {
        pmap[centres[i].x][centres[i].y].terrainLayers[0] = TILE_DOOR;
        noteTerrainWrite(centres[i].x, centres[i].y);
    }
    std::copy(&pmap[0][0], &pmap[0][0] + MAP_WIDTH * MAP_HEIGHT, &level[0][0]);
    return centres[0];
}

void freeChain(item *head) {
    while (head->next) {
        item *next = head->next->next;
        deleteItem(head->next);
        head->next = next;
    }
}

void BM_populateItems(benchmark::State &state) {
    static mapCell level[MAP_WIDTH][MAP_HEIGHT];
    const position start = buildLevel(level);
    item head;
    floorItems = &head;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(&level[0][0], &level[0][0] + MAP_WIDTH * MAP_HEIGHT, &pmap[0][0]);
        noteWholeMapWrite();
        tavrin = gameState{};
        tavrin.currentDepth = (int16_t)state.range(0);
        seedRandomGenerator(seed++);
        state.ResumeTiming();
        populateItems(start.x, start.y);
        state.PauseTiming();
        freeChain(&head);
        state.ResumeTiming();
    }
    floorItems = nullptr;
}
BENCHMARK(BM_populateItems)->Arg(1)->Arg(12)->Arg(26)->Arg(30);

void BM_generateItem(benchmark::State &state) {
    tavrin.currentDepth = 10;
    seedRandomGenerator(1);
    for (auto _ : state) {
        deleteItem(generateItem(ALL_ITEMS, -1));
    }
}
BENCHMARK(BM_generateItem);

void BM_itemName(benchmark::State &state) {
    item *sword = generateItem(WEAPON, WEAPON_SWORD);
    sword->flags |= ITEM_IDENTIFIED | ITEM_RUNIC | ITEM_RUNIC_KNOWN;
    char name[ITEM_NAME_SIZE];
    for (auto _ : state) {
        itemName(sword, name, true, true, &white);
        benchmark::DoNotOptimize(name);
    }
    deleteItem(sword);
}
BENCHMARK(BM_itemName);

} // namespace
