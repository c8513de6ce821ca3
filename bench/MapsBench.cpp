// Speed of the distance maps and the field of view on a map shaped like a generated level.
// These run for every creature every turn; none of them may allocate.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>

#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"

namespace {

// Opens a rectangle of floor, its corners given in either order and both included. Cells on the
// map's edge are left alone, so the border remains granite and the door pass can read the cells
// beside and above without bounds checks.
void carve(int x1, int y1, int x2, int y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++) {
            if (x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
            }
        }
    }
}

// Rooms of random sizes joined in a chain by corridors that turn once, walls round the open
// cells, doors where a corridor leaves a room, and a lake grown as a blob.
position buildLevel() {
    // The fixed seed makes each benchmark in this file measure the same level.
    seedRandomGenerator(20260101);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
            pmap[x][y].cellFlags = CELL_DISCOVERED;
        }
    }
    noteWholeMapWrite(); // the level is drawn behind the terrain log
    position centres[14];
    for (position &centre : centres) {
        const int width = rand_range(3, 11), height = rand_range(2, 6);
        // The limits follow from the size drawn above: with width 3, x is at most MAP_WIDTH - 5,
        // so the room's last column is MAP_WIDTH - 2, just inside the border.
        const int x = rand_range(1, MAP_WIDTH - 2 - width),
                  y = rand_range(1, MAP_HEIGHT - 2 - height);
        carve(x, y, x + width, y + height);
        centre = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < 14; i++) {
        // Along the old centre's row, then along the new centre's column; the two parts share the
        // corner cell.
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y);
    }
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            // Doors come before walls because this test looks for bare granite on both sides; once
            // the wall pass has run, those cells would be walls and no door would be placed.
            const bool corridorAcross = pmap[x - 1][y].terrainLayers[0] == TILE_GRANITE &&
                                        pmap[x + 1][y].terrainLayers[0] == TILE_GRANITE;
            // Only a cell with floor above it can become a door. Rows are visited from the top, so
            // a new door rules out one directly below it. The random draw comes last and is made
            // only for cells that pass the other tests.
            if (pmap[x][y].terrainLayers[0] == TILE_FLOOR && corridorAcross &&
                pmap[x][y - 1].terrainLayers[0] == TILE_FLOOR && rand_percent(20)) {
                pmap[x][y].terrainLayers[0] = TILE_DOOR;
            }
        }
    }
    grid blob = allocGrid();
    int16_t blobX, blobY, width, height;
    createBlobOnGrid(blob, &blobX, &blobY, &width, &height, 5, 4, 4, 16, 8, 55, "ffffftttt",
                     "ffffttttt");
    for (int x = 0; x < width; x++) {
        for (int y = 0; y < height; y++) {
            const int mapX = 30 + x, mapY = 10 + y;
            // The blob's bounding box is moved to (30, 10), wherever it grew on its own grid: the
            // cell 3 right and 2 down from its corner lands on (33, 12). Only floor is flooded, so
            // doors stay dry.
            if (blob[blobX + x][blobY + y] && pmap[mapX][mapY].terrainLayers[0] == TILE_FLOOR) {
                pmap[mapX][mapY].terrainLayers[LAYER_LIQUID] = TILE_DEEP_WATER;
            }
        }
    }
    freeGrid(blob);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].terrainLayers[0] != TILE_GRANITE) {
                continue;
            }
            // This pass takes in the map's edge, so neighbours are checked against the bounds
            // before they are read. Floor and doors both call for a wall; walls themselves do not,
            // or they would spread through the granite during the scan.
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                if (nx >= 0 && ny >= 0 && nx < MAP_WIDTH && ny < MAP_HEIGHT &&
                    pmap[nx][ny].terrainLayers[0] != TILE_GRANITE &&
                    pmap[nx][ny].terrainLayers[0] != TILE_WALL) {
                    pmap[x][y].terrainLayers[0] = TILE_WALL;
                    break;
                }
            }
        }
    }
    // The centre of the first room lies at least one cell inside it, so its side neighbours are
    // open and it cannot have become a door.
    return centres[0];
}

// A level with the player and a few monsters standing on it, for the life of the benchmark.
struct benchLevel {
    position origin;
    creatureList list;
    // The monsters are stored here, and the list refers to them by address. The global monsters
    // points to the list member in turn, so an object of this type must stay where it was built
    // until it is destroyed.
    creature monsterRecords[6];

    benchLevel() {
        origin = buildLevel();
        // Clears any stairs positions set earlier, which would not belong to this map.
        tavrin.upStairsLocation = tavrin.downStairsLocation = NO_POSITION;
        player = creature{};
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        player.state = STATE_ALLY;
        player.location = origin;
        pmap[origin.x][origin.y].cellFlags |= CELL_HAS_PLAYER;
        monsters = &list;
        int placed = 0;
        for (int x = 70; x > 1 && placed < 6; x--) {
            for (int y = 1; y < MAP_HEIGHT - 1 && placed < 6; y++) {
                // Searches columns 70, 63, 56 and so on from the right, each from the top, until
                // six monsters stand. One column can take several of them, so they may stand close
                // together. Cells with something in layer 1 are passed over.
                if (pmap[x][y].terrainLayers[0] == TILE_FLOOR && !pmap[x][y].terrainLayers[1] &&
                    x % 7 == 0) {
                    creature &monst = monsterRecords[placed++];
                    monst.typeData = monsterCatalog[MONSTER_GOBLIN];
                    monst.state = STATE_HUNTING;
                    monst.health = monst.typeData.maxHealth;
                    monst.location = {(int16_t)x, (int16_t)y};
                    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
                    prependCreature(&list, &monst);
                }
            }
        }
    }
    ~benchLevel() {
        // Unlinks the monsters without deleting them, as their records are members of this object.
        // The head is read anew each time because removing it changes the list.
        while (list.head) {
            removeCreature(&list, list.head->monst);
        }
        monsters = nullptr;
    }
    // Each monster is put at the front, so this is the last one placed. The list must not be
    // empty.
    creature *firstMonster() { return list.head->monst; }
};

// Turns the level into step costs for the scans that take a cost grid. The test for blocked
// diagonals comes first, so such a cell is COST_OBSTRUCTION even when it also blocks movement or
// holds liquid. Whatever liquid lies in the liquid layer makes other cells COST_FORBIDDEN; the
// rest cost 1.
void costsFromLevel(grid costs) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const tileType &dungeon = tileCatalog[pmap[x][y].terrainLayers[LAYER_DUNGEON]];
            const bool water = pmap[x][y].terrainLayers[LAYER_LIQUID] != TILE_NOTHING;
            costs[x][y] = (dungeon.terrainFlags & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION
                          : (dungeon.terrainFlags & TERRAIN_BLOCKS_MOVEMENT) || water
                              ? COST_FORBIDDEN
                              : 1;
        }
    }
}

void BM_dijkstraScan(benchmark::State &state) {
    benchLevel level;
    grid costs = allocGrid(), distances = allocGrid();
    costsFromLevel(costs);
    for (auto _ : state) {
        // The scan writes its result into the same grid it starts from, so the grid is reset and
        // the origin set to 0 before each scan. This reset is part of the time measured.
        fillGrid(distances, UNREACHED);
        distances[level.origin.x][level.origin.y] = 0;
        dijkstraScan(distances, costs, true);
        benchmark::DoNotOptimize(distances[40][14]);
    }
    freeGrid(costs);
    freeGrid(distances);
}
BENCHMARK(BM_dijkstraScan);

// Every reachable cell starts with a distance, as in the second pass of a flee map.
void BM_dijkstraScanFromEveryCell(benchmark::State &state) {
    benchLevel level;
    grid costs = allocGrid(), starts = allocGrid(), distances = allocGrid();
    costsFromLevel(costs);
    fillGrid(starts, UNREACHED);
    starts[level.origin.x][level.origin.y] = 0;
    // A first scan, untimed, finds the distances from the origin; the cells it reaches become the
    // starting cells of the timed scans.
    dijkstraScan(starts, costs, false);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (starts[x][y] < UNREACHED) {
                // Far cells become the lowest, as in a flee map, and the remainder adds 0 to 10 of
                // unevenness. At (10, 5) with distance 4 this gives -12 + 85 % 11 = -4. Neighbours
                // then often differ by more than a step's cost, so the scan has values to lower.
                // Unreached cells keep UNREACHED.
                starts[x][y] = (int16_t)(-3 * starts[x][y] + (x * 7 + y * 3) % 11);
            }
        }
    }
    for (auto _ : state) {
        // The scan overwrites its grid, so each iteration starts from a copy; scanning a finished
        // map again would find nothing to lower.
        copyGrid(distances, starts);
        dijkstraScan(distances, costs, false);
        benchmark::DoNotOptimize(distances[40][14]);
    }
    freeGrid(costs);
    freeGrid(starts);
    freeGrid(distances);
}
BENCHMARK(BM_dijkstraScanFromEveryCell);

// Forty maps from forty open cells over one cost grid, as a new level's waypoints have them.
void BM_dijkstraScanFromEach(benchmark::State &state) {
    benchLevel level;
    grid costs = allocGrid();
    costsFromLevel(costs);
    constexpr int MAP_COUNT = 40;
    grid maps[MAP_COUNT];
    position cells[MAP_COUNT];
    int found = 0;
    for (int x = 1; x < MAP_WIDTH - 1 && found < MAP_COUNT; x += 2) {
        for (int y = 1; y < MAP_HEIGHT - 1 && found < MAP_COUNT; y += 3) {
            // Only cells of cost 1 are taken, from every second column and every third row. Fewer
            // than forty may be found, so only the first found entries of both arrays are set, and
            // the scan and the freeing below go by that count.
            if (costs[x][y] == 1) {
                maps[found] = allocGrid();
                cells[found++] = {(int16_t)x, (int16_t)y};
            }
        }
    }
    for (auto _ : state) {
        dijkstraScanFromEach(maps, cells, found, costs, true);
        benchmark::DoNotOptimize(maps[0][40][14]);
    }
    for (int i = 0; i < found; i++) {
        freeGrid(maps[i]);
    }
    freeGrid(costs);
}
BENCHMARK(BM_dijkstraScanFromEach);

void BM_calculateDistances(benchmark::State &state) {
    benchLevel level;
    grid distances = allocGrid();
    for (auto _ : state) {
        // No cost grid is handed over, unlike in BM_dijkstraScan, so the time includes working out
        // from the level where the way is blocked. There is no mover here.
        calculateDistances(distances, level.origin.x, level.origin.y, TERRAIN_PATH_BLOCKING,
                           nullptr, true, true);
        benchmark::DoNotOptimize(distances[40][14]);
    }
    freeGrid(distances);
}
BENCHMARK(BM_calculateDistances);

// With a monster as the mover: every cell asks whether it avoids it.
void BM_calculateDistancesForMonster(benchmark::State &state) {
    benchLevel level;
    grid distances = allocGrid();
    creature *monst = level.firstMonster();
    for (auto _ : state) {
        // No blocking terrain flags are given, so what is avoided depends on the monster passed
        // in.
        calculateDistances(distances, level.origin.x, level.origin.y, 0, monst, true, true);
        benchmark::DoNotOptimize(distances[40][14]);
    }
    freeGrid(distances);
}
BENCHMARK(BM_calculateDistancesForMonster);

// The player's vision: radius 108 cells, stopped by what blocks vision.
void BM_getFOVMaskVision(benchmark::State &state) {
    benchLevel level;
    charGrid mask;
    for (auto _ : state) {
        // Each run starts from an empty mask rather than the last result; the clearing is timed
        // too.
        memset(mask, 0, sizeof(mask));
        getFOVMask(mask, level.origin.x, level.origin.y, 108 * FIXED_ONE, TERRAIN_BLOCKS_VISION, 0,
                   false);
        benchmark::DoNotOptimize(mask[40][14]);
    }
}
BENCHMARK(BM_getFOVMaskVision);

// A light of radius 7.5 cells, as a torch or a creature's light paints it.
void BM_getFOVMaskLight(benchmark::State &state) {
    benchLevel level;
    charGrid mask;
    for (auto _ : state) {
        memset(mask, 0, sizeof(mask));
        // Multiplied before it is halved: 15 / 2 in whole numbers would give 7 and lose the half
        // cell.
        getFOVMask(mask, level.origin.x, level.origin.y, 15 * FIXED_ONE / 2, TERRAIN_BLOCKS_VISION,
                   0, false);
        benchmark::DoNotOptimize(mask[40][14]);
    }
}
BENCHMARK(BM_getFOVMaskLight);

} // namespace
