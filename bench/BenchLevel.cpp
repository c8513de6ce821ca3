// A map shaped like a generated level for the benchmarks, drawn without the architect.
#include "BenchLevel.h"

#include <algorithm>

#include "Items.h"
#include "Math.h"
#include "TerrainLog.h"

namespace {

// The corners may come in either order and both ends are carved. Cells on the map's edge are
// skipped, so the border keeps its granite. The liquid is overwritten along with the floor, so a
// corridor carved with TILE_NOTHING dries its path through a flooded room.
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

} // namespace

void buildRoomChainLevel(uint64_t seed, int32_t (*roomLiquid)(int room),
                         position centres[BENCH_ROOM_COUNT]) {
    seedRandomGenerator(seed);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
        }
    }
    noteWholeMapWrite(); // the level is drawn behind the terrain log
    for (int i = 0; i < BENCH_ROOM_COUNT; i++) {
        const int width = rand_range(3, 11), height = rand_range(2, 6);
        // The far side stays inside the border: with width 11, x is at most MAP_WIDTH - 13, so x +
        // width reaches MAP_WIDTH - 2 at most.
        const int x = rand_range(1, MAP_WIDTH - 2 - width),
                  y = rand_range(1, MAP_HEIGHT - 2 - height);
        carve(x, y, x + width, y + height, roomLiquid ? roomLiquid(i) : TILE_NOTHING);
        centres[i] = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < BENCH_ROOM_COUNT; i++) {
        // First along the previous centre's row, then down or up the new centre's column; both
        // parts include the corner cell.
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y, TILE_NOTHING);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y, TILE_NOTHING);
    }
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            bool besideFloor = false;
            for (int d = 0; d < DIRECTION_COUNT; d++) {
                besideFloor |=
                    pmap[x + nbDirs[d][0]][y + nbDirs[d][1]].terrainLayers[0] == TILE_FLOOR;
            }
            // Only floor counts as a neighbour, so walls laid earlier in this pass do not spread
            // into the granite behind them.
            if (pmap[x][y].terrainLayers[0] == TILE_GRANITE && besideFloor) {
                pmap[x][y].terrainLayers[0] = TILE_WALL;
            }
        }
    }
}

void startBenchGameRecords(int16_t depth, fixedPoint minersLightRadius) {
    tavrin.lightRingFactor = 1;
    tavrin.minersLight = lightCatalog[MINERS_LIGHT];
    tavrin.minersLightRadius = minersLightRadius;
    tavrin.upStairsLocation = tavrin.downStairsLocation = NO_POSITION;
    levels = new levelRecord[LEVEL_RECORD_COUNT];
    // The depth counts from 1. Both lists lie inside the level records, so these pointers are good
    // only as long as that array is.
    monsters = &levels[depth - 1].storedMonsters;
    dormantMonsters = &levels[depth - 1].storedDormantMonsters;
    floorItems = initializeItem();
    packItems = initializeItem();
}
