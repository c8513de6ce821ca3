// Speed of the main input loop: one pass with the cursor's route across a level-shaped map, and
// the player's cost map and the steepest-step walk that the pass is built from.
#include <benchmark/benchmark.h>
#include <vector>

#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "NullConsole.h"
#include "TerrainLog.h"

namespace {

void carve(int x1, int y1, int x2, int y2) {
    for (int x = x1; x <= x2; x++) {
        for (int y = y1; y <= y2; y++) {
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
        }
    }
}

// Four rows of five rooms joined by corridors into a loop-free maze of rooms, everything known
// and seen, the player in the top left room; returns the far corner room's centre.
position buildRooms() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_WALL;
            pmap[x][y].cellFlags = CELL_DISCOVERED | CELL_VISIBLE;
        }
    }
    noteWholeMapWrite(); // the level is drawn behind the terrain log
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 5; column++) {
            const int left = 2 + column * 15;
            const int top = 2 + row * 7;
            carve(left, top, left + 9, top + 3);
            if (column < 4 && (row % 2 == 0 || column == 3)) {
                carve(left + 10, top + 1, left + 14, top + 1); // east
            }
            if (row < 3 && (column == 0 || (row % 2 == 1 && column == 4))) {
                carve(left + 4, top + 4, left + 4, top + 6); // south
            }
        }
    }
    return position{2 + 4 * 15 + 5, 2 + 3 * 7 + 2};
}

void setUpGame() {
    currentConsole = nullConsole;
    tavrin = gameState{};
    tavrin.currentDepth = 1;
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.state = STATE_ALLY;
    player.moveTicks = 100;
    player.location = {4, 3};
    pmap[4][3].cellFlags |= CELL_HAS_PLAYER;
    seedRandomGenerator(7);
}

constexpr int PASSES = 100;

// The cursor put on the far room, then one key without a command per pass.
void BM_mainLoopPassWithCursorPath(benchmark::State &state) {
    const position far = buildRooms();
    setUpGame();
    creatureList none;
    monsters = &none;
    std::vector<inputEvent> events;
    events.push_back(inputEvent{.type = pointerEnteredCellEvent,
                                .data1 = far.x + MAP_OFFSET_X,
                                .data2 = far.y + MAP_OFFSET_Y});
    for (int i = 0; i < PASSES; i++) {
        events.push_back(inputEvent{.type = keyPressEvent, .data1 = 'X'});
    }
    for (auto _ : state) {
        setNullConsoleScript(events.data(), (int)events.size());
        mainInputLoop();
    }
    state.SetItemsProcessed(state.iterations() * PASSES);
    state.SetLabel("items are passes");
    monsters = nullptr;
}
BENCHMARK(BM_mainLoopPassWithCursorPath)->Unit(benchmark::kMillisecond);

void BM_playerCostMap(benchmark::State &state) {
    buildRooms();
    setUpGame();
    grid costs = allocGrid();
    for (auto _ : state) {
        populateCreatureCostMap(costs, &player);
        benchmark::DoNotOptimize(costs[10][10]);
    }
    freeGrid(costs);
}
BENCHMARK(BM_playerCostMap);

} // namespace
