// Speed of one turn of the world: the player rests a step's time while the environment updates,
// monsters wait their turns, and vision and light are rebuilt, with the changed cells redrawn or,
// fast-forwarding as a replay does, not drawn at all. Loading a saved game replays every turn, so
// this bounds how fast a long game loads. At depth 40 hundreds of crystal formations in the walls
// and luminescent fungus on the floor are painted every turn.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "Grid.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "NullConsole.h"
#include "Time.h"

namespace {

constexpr int32_t LUMINESCENT_FUNGUS = 120;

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

// Rooms of random sizes joined in a chain by corridors that turn once, two of them flooded, with
// walls round the open cells. At the deepest depth the walls hold crystal and the floor glows
// with fungus, as its autogenerators leave it; above it a few torches light the walls.
position buildLevel(int16_t depth) {
    seedRandomGenerator(20261221);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
            tmap[x][y] = lightCell{};
        }
    }
    position centres[14];
    for (int i = 0; i < 14; i++) {
        const int width = rand_range(3, 11), height = rand_range(2, 6);
        const int x = rand_range(1, MAP_WIDTH - 2 - width),
                  y = rand_range(1, MAP_HEIGHT - 2 - height);
        carve(x, y, x + width, y + height, i < 2 ? TILE_DEEP_WATER : TILE_NOTHING);
        centres[i] = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < 14; i++) {
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y, TILE_NOTHING);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y, TILE_NOTHING);
    }
    int walls = 0;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            bool besideFloor = false;
            for (int d = 0; d < DIRECTION_COUNT; d++) {
                besideFloor |=
                    pmap[x + nbDirs[d][0]][y + nbDirs[d][1]].terrainLayers[0] == TILE_FLOOR;
            }
            if (pmap[x][y].terrainLayers[0] == TILE_GRANITE && besideFloor) {
                const bool lit = depth == DEEPEST_LEVEL ? walls < 600 : walls % 60 == 0;
                pmap[x][y].terrainLayers[0] =
                    lit ? (depth == DEEPEST_LEVEL ? TILE_CRYSTAL_WALL : TILE_TORCH_WALL)
                        : TILE_WALL;
                walls++;
            }
        }
    }
    if (depth == DEEPEST_LEVEL) {
        for (int fungus = 0; fungus < 200;) {
            const int x = rand_range(1, MAP_WIDTH - 2), y = rand_range(1, MAP_HEIGHT - 2);
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR &&
                !pmap[x][y].terrainLayers[LAYER_LIQUID]) {
                pmap[x][y].terrainLayers[LAYER_SURFACE] = LUMINESCENT_FUNGUS;
                fungus++;
            }
        }
    }
    return centres[7];
}

// The miner's light radius that a depth gives its visitor.
fixedPoint minersLightRadiusFor(int16_t depth) {
    fixedPoint radius = 78 * FIXED_ONE;
    for (int i = 0; i < depth; i++) {
        radius = radius * 85 / 100;
    }
    return radius + FIXED_ONE * 9 / 4;
}

void BM_playerTurnEnded(benchmark::State &state) {
    const int16_t depth = (int16_t)state.range(0);
    currentConsole = nullConsole;
    tavrin = gameState{};
    tavrin.currentDepth = depth;
    tavrin.deepestDepth = depth;
    tavrin.ticksUntilEnvironmentUpdate = 100;
    tavrin.scentTurnNumber = 1000;
    tavrin.turnsUntilPeriodicHorde = 30000;
    tavrin.lightRingFactor = 1;
    tavrin.minersLight = lightCatalog[MINERS_LIGHT];
    tavrin.minersLightRadius = minersLightRadiusFor(depth);
    levels = new levelRecord[LEVEL_RECORD_COUNT];
    monsters = &levels[depth - 1].storedMonsters;
    dormantMonsters = &levels[depth - 1].storedDormantMonsters;
    floorItems = initializeItem();
    packItems = initializeItem();
    grid scent = allocGrid();
    fillGrid(scent, 0);
    scentMap = scent;

    const position start = buildLevel(depth);
    populateMonsters();
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.mutationId = -1;
    player.state = STATE_ALLY;
    player.health = player.typeData.maxHealth;
    player.moveTicks = player.attackTicks = 100;
    player.status[STATUS_NUTRITION] = 2150;
    player.location = start;
    pmap[start.x][start.y].cellFlags |= CELL_HAS_PLAYER;
    updateMinersLightRadius();
    updateVision(false);
    tavrin.fastForwarding = state.range(1) != 0;

    int lights = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int32_t tile : pmap[x][y].terrainLayers) {
                lights += tileCatalog[tile].glowLightId != 0;
            }
        }
    }

    for (auto _ : state) {
        player.ticksToNextTurn = 100;
        player.status[STATUS_NUTRITION] = 2150; // a long run would starve the player
        playerTurnEnded();
    }
    if (tavrin.gameEnded) {
        state.SkipWithError("the game ended during the run");
    }
    state.counters["glowing tiles"] = lights;
    state.counters["turns/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);

    freeCreatureList(monsters);
    freeCreatureList(dormantMonsters);
    for (item *chain : {floorItems, packItems}) {
        while (chain != nullptr) {
            item *next = chain->next;
            deleteItem(chain);
            chain = next;
        }
    }
    floorItems = packItems = nullptr;
    freeGrid(scent);
    scentMap = nullptr;
    delete[] levels;
    levels = nullptr;
    monsters = dormantMonsters = nullptr;
    tavrin.fastForwarding = false;
}
BENCHMARK(BM_playerTurnEnded)
    ->ArgNames({"depth", "fastForwarding"})
    ->Args({1, 0})
    ->Args({DEEPEST_LEVEL, 0})
    ->Args({1, 1})
    ->Args({DEEPEST_LEVEL, 1})
    ->Unit(benchmark::kMicrosecond);

// The light of one turn alone, the largest part of a turn at the deepest depth.
void BM_updateLighting(benchmark::State &state) {
    const int16_t depth = (int16_t)state.range(0);
    tavrin = gameState{};
    tavrin.currentDepth = depth;
    tavrin.lightRingFactor = 1;
    tavrin.minersLight = lightCatalog[MINERS_LIGHT];
    tavrin.minersLightRadius = minersLightRadiusFor(depth);
    const position start = buildLevel(depth);
    creatureList none;
    monsters = &none;
    dormantMonsters = &none;
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.mutationId = -1;
    player.location = start;
    updateMinersLightRadius();
    for (auto _ : state) {
        updateLighting();
    }
    monsters = dormantMonsters = nullptr;
}
BENCHMARK(BM_updateLighting)->Arg(1)->Arg(DEEPEST_LEVEL)->Unit(benchmark::kMicrosecond);

} // namespace
