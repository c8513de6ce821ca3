// Speed of a bolt's flight as the player sees it: a bolt of lightning crosses a room of a level
// where every third wall holds a torch, its trail of light painted and shown frame by frame, then
// fading, drawn to the console or, fast-forwarding as a replay does, not drawn at all.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "BenchLevel.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "NullConsole.h"
#include "TerrainLog.h"
#include "Time.h"

namespace {

// The room chain with a torch in every third wall, the player in the middle room, seen and lit as
// a turn leaves it; the bolt flies from the player to the cell returned.
position buildTorchLitLevel() {
    currentConsole = nullConsole;
    tavrin = gameState{};
    tavrin.currentDepth = tavrin.deepestDepth = DEEPEST_LEVEL;
    startBenchGameRecords(DEEPEST_LEVEL, 5 * FIXED_ONE);
    position centres[BENCH_ROOM_COUNT];
    buildRoomChainLevel(20261227, nullptr, centres);
    int walls = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            tmap[x][y] = lightCell{};
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_WALL && walls++ % 3 == 0) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_TORCH_WALL;
                noteTerrainWrite(x, y);
            }
        }
    }
    const position start = centres[BENCH_ROOM_COUNT / 2];
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.mutationId = -1;
    player.state = STATE_ALLY;
    player.health = player.typeData.maxHealth;
    player.location = start;
    pmap[start.x][start.y].cellFlags |= CELL_HAS_PLAYER;
    updateMinersLightRadius();
    updateVision(false);
    // Across the room to its far wall, or along the corridor leaving it.
    position target = start;
    while (target.x + 1 < MAP_WIDTH - 1 &&
           pmap[target.x + 1][target.y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR) {
        target.x++;
    }
    target.x++;
    target.y = (int16_t)std::max(1, target.y - 2);
    return target;
}

void BM_boltTrail(benchmark::State &state) {
    const position target = buildTorchLitLevel();
    tavrin.fastForwarding = state.range(0) != 0;
    for (auto _ : state) {
        bolt theBolt = boltCatalog[BOLT_ROW_LIGHTNING];
        theBolt.effectLevel = 3;
        zap(player.location, target, &theBolt, false);
    }
    tavrin.fastForwarding = false;
    deleteItem(floorItems);
    deleteItem(packItems);
    floorItems = packItems = nullptr;
    delete[] levels;
    levels = nullptr;
    monsters = dormantMonsters = nullptr;
}
BENCHMARK(BM_boltTrail)->ArgName("fastForwarding")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
