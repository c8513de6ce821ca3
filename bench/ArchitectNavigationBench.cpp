// Speed of the maps creatures navigate a level by, on a map shaped like a generated level: the
// shore map and the waypoints' maps.
#include <benchmark/benchmark.h>

#include "Architect.h"
#include "BenchLevel.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"

namespace {

// Rooms chained by corridors, three of them flooded, so that the shore map has water to cross.
void buildLevel() {
    position centres[BENCH_ROOM_COUNT];
    buildRoomChainLevel(
        20261227, [](int room) -> int32_t { return room < 3 ? TILE_DEEP_WATER : TILE_NOTHING; },
        centres);
}

void BM_updateMapToShore(benchmark::State &state) {
    buildLevel();
    for (auto _ : state) {
        updateMapToShore();
        benchmark::DoNotOptimize(tavrin.mapToShore[40][14]);
    }
    freeGrid(tavrin.mapToShore);
    tavrin.mapToShore = nullptr;
}
BENCHMARK(BM_updateMapToShore)->Unit(benchmark::kMicrosecond);

// One waypoint refreshed a turn, as the turn does: on a level where nothing changes (argument 0),
// and where a sleeping creature moves between two cells every turn (argument 1), so that a map
// whose creature stands elsewhere than when it was built is scanned anew.
void BM_refreshWaypoint(benchmark::State &state) {
    buildLevel();
    creatureList active;
    monsters = &active;
    seedRandomGenerator(1);
    setUpWaypoints();
    creature *sleeper = nullptr;
    if (state.range(0) != 0) {
        sleeper = generateMonster(MONSTER_GOBLIN, false, false);
        sleeper->state = STATE_SLEEPING;
    }
    const position cells[2] = {tavrin.waypointLocations[0], tavrin.waypointLocations[1]};
    int16_t index = 0;
    int turn = 0;
    for (auto _ : state) {
        if (sleeper) {
            sleeper->location = cells[turn++ % 2];
        }
        index = (int16_t)((index + 1) % tavrin.waypointCount);
        refreshWaypoint(index);
        benchmark::DoNotOptimize(tavrin.waypointDistanceMaps[index][40][14]);
    }
    freeCreatureList(&active);
    monsters = nullptr;
    for (grid &map : tavrin.waypointDistanceMaps) {
        freeGrid(map);
        map = nullptr;
    }
}
BENCHMARK(BM_refreshWaypoint)->ArgName("creatureMoves")->Arg(0)->Arg(1);

} // namespace
