// Speed of one turn of the world: the player rests a step's time while the environment updates,
// monsters take their turns, and vision and light are rebuilt, with the changed cells redrawn or,
// fast-forwarding as a replay does, not drawn at all. Loading a saved game replays every turn, so
// this bounds how fast a long game loads. At depth 40 hundreds of crystal formations in the walls
// and luminescent fungus on the floor are painted every turn.
#include <algorithm>
#include <benchmark/benchmark.h>

#include "Architect.h"
#include "BenchLevel.h"
#include "Grid.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "NullConsole.h"
#include "TerrainLog.h"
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
    noteWholeMapWrite(); // the level is drawn behind the terrain log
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

// A level of the depth as a game has it when the player arrives: the rooms, their monsters,
// the waypoints and the maps that monsters flee and find their way by, and the player in the
// middle room, who cannot be hurt, so that the run lasts however the monsters find it. With
// huntingMonsters every monster is awake and hunting the player.
class turnBenchLevel {
public:
    turnBenchLevel(int16_t depth, bool fastForwarding, bool huntingMonsters) {
        currentConsole = nullConsole;
        tavrin = gameState{};
        tavrin.currentDepth = depth;
        tavrin.deepestDepth = depth;
        tavrin.ticksUntilEnvironmentUpdate = 100;
        tavrin.scentTurnNumber = 1000;
        tavrin.turnsUntilPeriodicHorde = 30000;
        startBenchGameRecords(depth, minersLightRadiusFor(depth));
        for (grid *map : {&scent, &safetyMap, &allySafetyMap, &tavrin.safeTerrainMap}) {
            *map = allocGrid();
            fillGrid(*map, 0);
        }
        for (grid &map : tavrin.waypointDistanceMaps) {
            map = allocGrid();
            fillGrid(map, 0);
        }
        scentMap = scent;

        const position start = buildLevel(depth);
        updateMapToShore();
        setUpWaypoints();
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
        player.typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
        if (huntingMonsters) {
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                creature *monst = nextCreature(&it);
                monst->state = STATE_HUNTING;
                monst->lastPlayerSighting = start;
                monsterCount++;
            }
        }
        updateMinersLightRadius();
        updateVision(false);
        updateScent();
        tavrin.fastForwarding = fastForwarding;
    }

    ~turnBenchLevel() {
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
        for (grid *map : {&scent, &safetyMap, &allySafetyMap, &tavrin.safeTerrainMap,
                          &tavrin.mapToShore, &player.pathToMe}) {
            if (*map) {
                freeGrid(*map);
                *map = nullptr;
            }
        }
        for (grid &map : tavrin.waypointDistanceMaps) {
            freeGrid(map);
            map = nullptr;
        }
        scentMap = nullptr;
        delete[] levels;
        levels = nullptr;
        monsters = dormantMonsters = nullptr;
        tavrin.fastForwarding = false;
    }
    turnBenchLevel(const turnBenchLevel &) = delete;
    turnBenchLevel &operator=(const turnBenchLevel &) = delete;

    // The player rests one step's time while the world moves.
    void playOneTurn() {
        player.ticksToNextTurn = 100;
        player.status[STATUS_NUTRITION] = 2150; // a long run would starve the player
        player.health = player.typeData.maxHealth;
        playerTurnEnded();
    }

    int monsterCount = 0;

private:
    grid scent = nullptr;
};

int glowingTiles() {
    int lights = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int32_t tile : pmap[x][y].terrainLayers) {
                lights += tileCatalog[tile].glowLightId != 0;
            }
        }
    }
    return lights;
}

void BM_playerTurnEnded(benchmark::State &state) {
    turnBenchLevel level((int16_t)state.range(0), state.range(1) != 0, false);
    const int lights = glowingTiles();
    for (auto _ : state) {
        level.playOneTurn();
    }
    if (tavrin.gameEnded) {
        state.SkipWithError("the game ended during the run");
    }
    state.counters["glowing tiles"] = lights;
    int count = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        nextCreature(&it);
        count++;
    }
    state.counters["monsters at end"] = count;
    state.counters["turns/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
// Each run plays one game from its start, and the level fills with monsters as it goes on, so every
// run plays the same number of turns: were the count left to the timer, a faster build would play
// more of them and meet a fuller level.
constexpr benchmark::IterationCount TURNS_A_RUN = 3000;

BENCHMARK(BM_playerTurnEnded)
    ->Iterations(TURNS_A_RUN)
    ->ArgNames({"depth", "fastForwarding"})
    ->Args({1, 0})
    ->Args({DEEPEST_LEVEL, 0})
    ->Args({1, 1})
    ->Args({DEEPEST_LEVEL, 1})
    ->Unit(benchmark::kMicrosecond);

// A turn of a populated level whose every monster is awake and hunting the player, as a replay
// of a saved game runs it (fast-forwarding, nothing drawn): the monsters close in along the
// scent, crowd round, swap and step aside, and strike.
void BM_huntingMonstersTurn(benchmark::State &state) {
    turnBenchLevel level((int16_t)state.range(0), true, true);
    for (auto _ : state) {
        level.playOneTurn();
    }
    if (tavrin.gameEnded) {
        state.SkipWithError("the game ended during the run");
    }
    state.counters["monsters"] = level.monsterCount;
    state.counters["turns/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_huntingMonstersTurn)
    ->Iterations(TURNS_A_RUN)
    ->ArgName("depth")
    ->Arg(1)
    ->Arg(10)
    ->Arg(26)
    ->Unit(benchmark::kMicrosecond);

// The flee map alone, asked for at the start of every turn in which a fleeing monster is in
// view: on a level where nothing changed (it is kept), and with the player stepping back and
// forth between two cells, so that it is built afresh every time.
void BM_updateSafetyMap(benchmark::State &state) {
    turnBenchLevel level((int16_t)state.range(0), true, false);
    const position start = player.location;
    position other = start;
    for (int dir = 0; dir < 4 && other == start; dir++) {
        const position next = {(int16_t)(start.x + nbDirs[dir][0]),
                               (int16_t)(start.y + nbDirs[dir][1])};
        if (pmap[next.x][next.y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR) {
            other = next;
        }
    }
    const bool stepping = state.range(1) != 0;
    for (auto _ : state) {
        if (stepping) {
            player.location = player.location == start ? other : start;
        }
        updateSafetyMap();
    }
    player.location = start;
}
BENCHMARK(BM_updateSafetyMap)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->ArgNames({"depth", "playerSteps"})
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
