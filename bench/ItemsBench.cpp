// Speed of populating a level with items, of making one random item and of naming one, on a map
// shaped like a generated level.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "Items.h"
#include "Math.h"

namespace {

void carve(int x1, int y1, int x2, int y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++) {
            if (x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
            }
        }
    }
}

// Rooms of random sizes chained by corridors that turn once, walled, with a door where each
// corridor leaves its room; the centre of the first room is returned.
position buildLevel(mapCell (*level)[MAP_HEIGHT]) {
    seedRandomGenerator(20270105);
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
        carve(x, y, x + width, y + height);
        centres[i] = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < 14; i++) {
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y);
    }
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
    for (int i = 1; i < 14; i += 3) {
        pmap[centres[i].x][centres[i].y].terrainLayers[0] = TILE_DOOR;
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
