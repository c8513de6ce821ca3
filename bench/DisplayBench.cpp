// Speed of drawing the game: one full redraw of the map and of the sidebar on a level shaped
// like a generated one, half of it in view and lit, the rest remembered.
#include <benchmark/benchmark.h>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "NullConsole.h"
#include "TerrainLog.h"

namespace {

// Lays the tile over a rectangle whose corners may come in either order, both included. Cells on
// the map's edge are skipped, which keeps the border granite and lets the wall pass look at
// neighbours without bounds checks.
void carve(int x1, int y1, int x2, int y2, int32_t tile) {
    for (int x = x1 < x2 ? x1 : x2; x <= (x1 < x2 ? x2 : x1); x++) {
        for (int y = y1 < y2 ? y1 : y2; y <= (y1 < y2 ? y2 : y1); y++) {
            if (x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = tile;
            }
        }
    }
}

// Rooms joined by corridors, walls round the open cells, a pool, creatures and items; every
// cell discovered, the left half visible and lit, the right half remembered.
void buildLevel() {
    currentConsole = nullConsole;
    tavrin = gameState{};
    // A fixed seed gives each benchmark the same level to draw.
    seedRandomGenerator(20260102);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
        }
    }
    noteWholeMapWrite(); // the level is drawn behind the terrain log
    position previous = {0, 0};
    for (int room = 0; room < 12; room++) {
        const int width = rand_range(3, 10), height = rand_range(2, 6);
        // The upper limits leave room for the size drawn just before: with height 6, y is at most
        // MAP_HEIGHT - 8, so the room ends at row MAP_HEIGHT - 2 or above.
        const int x = rand_range(1, MAP_WIDTH - 2 - width),
                  y = rand_range(1, MAP_HEIGHT - 2 - height);
        carve(x, y, x + width, y + height, TILE_FLOOR);
        const position centre = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
        if (room > 0) {
            // The corridor follows the old centre's row to the new centre's column, then that
            // column to the new centre. The first room has no predecessor to join.
            carve(previous.x, previous.y, centre.x, previous.y, TILE_FLOOR);
            carve(centre.x, previous.y, centre.x, centre.y, TILE_FLOOR);
        }
        previous = centre;
    }
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] != TILE_GRANITE) {
                continue;
            }
            // One floor neighbour is enough. Walls are not floor, so those already set by this
            // pass cause no further ones.
            for (int d = 0; d < DIRECTION_COUNT; d++) {
                if (pmap[x + nbDirs[d][0]][y + nbDirs[d][1]].terrainLayers[LAYER_DUNGEON] ==
                    TILE_FLOOR) {
                    pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_WALL;
                    break;
                }
            }
        }
    }
    for (int x = 30; x < 38; x++) {
        for (int y = 10; y < 15; y++) {
            // The pool covers only the floor inside this rectangle; granite and walls keep their
            // empty liquid layer.
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR) {
                pmap[x][y].terrainLayers[LAYER_LIQUID] = TILE_DEEP_WATER;
            }
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            // The flags are assigned, not added, so this must run before placeOccupants, which
            // adds the player, monster and item flags to them.
            pmap[x][y].cellFlags =
                CELL_DISCOVERED | (x < 40 ? CELL_VISIBLE | CELL_IN_VIEW : CELL_MEMORY_FIXED);
            for (int c = 0; c < 3; c++) {
                // Gives a fixed pattern of light between 60 and 179 that differs by cell and
                // channel: at (10, 5), channel 1, the sum is 70 + 15 + 11 = 96, so the light is
                // 156.
                tmap[x][y].currentLight[c] = (int16_t)(60 + (x * 7 + y * 3 + c * 11) % 120);
            }
            for (int16_t &value : terrainRandomValues[x][y]) {
                value = (int16_t)rand_range(0, 1000);
            }
        }
    }
}

// Needs the finished map of buildLevel. It walks the columns from the left and stops at column 39,
// so the player and the monsters all stand in the visible half. The first fitting cell takes the
// player and up to eleven more take monsters.
void placeOccupants() {
    // Static because monsters still points to the list after this function returns.
    static creatureList list;
    list.head = nullptr; // the creatures of an earlier run are left behind
    monsters = &list;
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.health = player.typeData.maxHealth;
    player.state = STATE_ALLY;
    player.status[STATUS_NUTRITION] = 1800;
    tavrin.currentDepth = 5;
    tavrin.stealthRange = 14;
    int placed = 0;
    for (int16_t x = 1; x < 40 && placed < 12; x++) {
        for (int16_t y = 1; y < MAP_HEIGHT - 1 && placed < 12; y++) {
            // A floor cell fits when x * 5 + y is a multiple of 17, as (3, 2) is with 15 + 2. This
            // spreads the creatures out, since fitting cells in one column lie 17 rows apart.
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] != TILE_FLOOR || (x * 5 + y) % 17) {
                continue;
            }
            if (placed == 0) {
                player.location = {x, y};
                pmap[x][y].cellFlags |= CELL_HAS_PLAYER;
            } else {
                creature *monst = new creature{};
                // Here placed runs from 1 to 11, so the kinds are the catalog rows 1 to 9 after
                // the goblin, then the goblin itself, then row 1 after it again.
                monst->typeData = monsterCatalog[MONSTER_GOBLIN + placed % 10];
                monst->health = monst->typeData.maxHealth;
                monst->location = {x, y};
                monst->state = STATE_HUNTING;
                pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
                prependCreature(monsters, monst);
            }
            placed++;
        }
    }
    floorItems = initializeItem();
    int items = 0;
    for (int16_t x = 2; x < MAP_WIDTH - 1 && items < 10; x += 7) {
        for (int16_t y = 2; y < MAP_HEIGHT - 1 && items < 10; y += 5) {
            // Items go on a coarse lattice of columns 2, 9, 16 and rows 2, 7, 12 and so on. The
            // occupant flags are tested, so the creatures must be placed first.
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR &&
                !(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                item *theItem = generateItem(POTION | SCROLL | WEAPON, -1);
                theItem->location = {x, y};
                addItemToChain(theItem, floorItems);
                pmap[x][y].cellFlags |= CELL_HAS_ITEM;
                items++;
            }
        }
    }
}

// Times displayLevel alone, without commitDraws; the level and its occupants are built once,
// outside the timed loop.
void BM_displayLevel(benchmark::State &state) {
    buildLevel();
    placeOccupants();
    displayLevel(); // the remembered half is stored once
    for (auto _ : state) {
        displayLevel();
    }
}
BENCHMARK(BM_displayLevel);

void BM_displayLevelAllInView(benchmark::State &state) {
    buildLevel();
    placeOccupants();
    for (auto &column : pmap) {
        for (mapCell &cell : column) {
            // The flags are added to those of buildLevel, so occupants keep theirs and the right
            // half keeps CELL_MEMORY_FIXED while also being in view.
            cell.cellFlags |= CELL_VISIBLE | CELL_IN_VIEW;
        }
    }
    for (auto _ : state) {
        displayLevel();
    }
}
BENCHMARK(BM_displayLevelAllInView);

// The same level and drawing as BM_displayLevel with a commit after each redraw, so the difference
// between the two is the cost of committing.
void BM_displayLevelAndCommit(benchmark::State &state) {
    buildLevel();
    placeOccupants();
    for (auto _ : state) {
        displayLevel();
        commitDraws();
    }
}
BENCHMARK(BM_displayLevelAndCommit);

void BM_refreshSideBar(benchmark::State &state) {
    buildLevel();
    placeOccupants();
    for (auto _ : state) {
        // The position (-1, -1) lies outside the map, so it names no cell on it.
        refreshSideBar(-1, -1, false);
    }
}
BENCHMARK(BM_refreshSideBar);

} // namespace
