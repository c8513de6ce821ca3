// Speed of a whole new level: its terrain, machines and autogenerators; then its stairs, items,
// creatures and navigation maps as a first visit builds them; then the environment updates of a
// hundred turns on it. Levels cycle through depths 1 to 40, one seed each.
#include <benchmark/benchmark.h>

#include "Architect.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "NullConsole.h"
#include "TerrainLog.h"
#include "Time.h"

namespace {

// The state one new game keeps for its levels: records, lists, item chains and grids.
class benchLevel {
public:
    benchLevel() {
        currentConsole = nullConsole;
        tavrin = gameState{};
        player = creature{};
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        player.state = STATE_ALLY;
        levels = new levelRecord[LEVEL_RECORD_COUNT];
        chokeMap = allocGrid();
        floorItems = &floorHead;
        packItems = &packHead;
        monsters = &active;
        dormantMonsters = &dormant;
    }
    ~benchLevel() {
        clear();
        delete[] levels;
        levels = nullptr;
        freeGrid(chokeMap);
        chokeMap = nullptr;
        if (tavrin.mapToShore) {
            freeGrid(tavrin.mapToShore);
            tavrin.mapToShore = nullptr;
        }
        for (grid &map : tavrin.waypointDistanceMaps) {
            if (map) {
                freeGrid(map);
                map = nullptr;
            }
        }
        floorItems = nullptr;
        packItems = nullptr;
        monsters = nullptr;
        dormantMonsters = nullptr;
    }
    benchLevel(const benchLevel &) = delete;
    benchLevel &operator=(const benchLevel &) = delete;

    // Seeds depth 1 to 40 in turn, as a game reaches them, with a level record of its own.
    void seedNext(uint64_t *seed, int16_t *depth) {
        clear();
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        tavrin.currentDepth = (int16_t)(*depth % DEEPEST_LEVEL + 1);
        tavrin.rewardRoomCount = (int16_t)(tavrin.currentDepth / 4);
        levelRecord &record = levels[tavrin.currentDepth - 1];
        record = levelRecord{};
        record.upStairsLocation = {38, 27};
        record.downStairsLocation = {10, 3};
        levels[tavrin.currentDepth] = levelRecord{};
        seedRandomGenerator(++*seed);
        ++*depth;
    }

private:
    void clear() {
        while (item *theItem = floorHead.next) {
            floorHead.next = theItem->next;
            deleteItem(theItem);
        }
        freeCreatureList(&active);
        freeCreatureList(&dormant);
    }

    item floorHead;
    item packHead;
    creatureList active;
    creatureList dormant;
};

void BM_digDungeon(benchmark::State &state) {
    benchLevel level;
    uint64_t seed = 0;
    int16_t depth = 0;
    for (auto _ : state) {
        level.seedNext(&seed, &depth);
        digDungeon();
        benchmark::DoNotOptimize(pmap[39][14]);
    }
}
BENCHMARK(BM_digDungeon)->Unit(benchmark::kMillisecond);

// A first visit of the next level: digDungeon, initializeLevel (stairs, items, creatures), the
// waypoints and the shore map, the player then away at (0, 0) as while time passes on a level
// left behind.
void startNextLevel(benchLevel &level, uint64_t *seed, int16_t *depth) {
    level.seedNext(seed, depth);
    digDungeon();
    initializeLevel();
    setUpWaypoints();
    updateMapToShore();
    player.location = {0, 0};
}

// A first visit of a level; with a count, that many environment updates follow.
void BM_newLevel(benchmark::State &state) {
    benchLevel level;
    uint64_t seed = 0;
    int16_t depth = 0;
    const int64_t updates = state.range(0);
    for (auto _ : state) {
        startNextLevel(level, &seed, &depth);
        for (int64_t update = 0; update < updates; update++) {
            updateEnvironment();
        }
        benchmark::DoNotOptimize(pmap[39][14]);
    }
}
BENCHMARK(BM_newLevel)->ArgName("updates")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

// Only the 100 environment updates of BM_newLevel/updates:100, the level built untimed.
void BM_environmentUpdates(benchmark::State &state) {
    benchLevel level;
    uint64_t seed = 0;
    int16_t depth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startNextLevel(level, &seed, &depth);
        state.ResumeTiming();
        for (int update = 0; update < 100; update++) {
            updateEnvironment();
        }
        benchmark::DoNotOptimize(pmap[39][14]);
    }
}
BENCHMARK(BM_environmentUpdates)->Unit(benchmark::kMillisecond);

// Only the machines of a level, on terrain dug beforehand.
void BM_addMachines(benchmark::State &state) {
    benchLevel level;
    uint64_t seed = 0;
    int16_t depth = 0;
    for (auto _ : state) {
        level.seedNext(&seed, &depth);
        state.PauseTiming();
        carveRoomsAndCorridors();
        designAndFillLakes();
        noteWholeMapWrite();
        runAutogenerators(false);
        removeDiagonalOpenings();
        noteWholeMapWrite();
        state.ResumeTiming();
        addMachines();
        runAutogenerators(true);
        benchmark::DoNotOptimize(pmap[39][14]);
    }
}
BENCHMARK(BM_addMachines)->Unit(benchmark::kMillisecond);

} // namespace
