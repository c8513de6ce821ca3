// Small maps for tests: a level of solid granite with rooms drawn from rows of text.
#include "support/MapFixture.h"

#include "Grid.h"
#include "TerrainLog.h"

// Writes test maps straight into pmap and counts cells in grids and masks. clearMapToGranite gives
// a blank start and drawMap turns text into tiles through setTile; these writes are reported to
// the terrain log, by cell or for the whole map. An ownedGrid frees its grid when it goes, so the
// grid it hands out must not be kept longer or freed elsewhere.
ownedGrid::ownedGrid() : cells(allocGrid()) {}

ownedGrid::ownedGrid(int16_t value) : cells(allocGrid()) {
    fillGrid(cells, value);
}

ownedGrid::~ownedGrid() {
    freeGrid(cells);
}

int countEqual(grid map, int16_t value) {
    int count = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            count += map[x][y] == value;
        }
    }
    return count;
}

void clearMapToGranite() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            // The fresh cell wipes flags, memory and layers, so the granite has to be set after
            // it.
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
        }
    }
    noteWholeMapWrite();
}

void setTile(int x, int y, dungeonLayers layer, int32_t tile) {
    pmap[x][y].terrainLayers[layer] = tile;
    noteTerrainWrite(x, y);
}

void drawMap(int left, int top, std::initializer_list<const char *> rows) {
    int y = top;
    for (const char *row : rows) {
        for (int x = left; *row; row++, x++) {
            int32_t dungeon = TILE_FLOOR;
            int32_t liquid = TILE_NOTHING;
            switch (*row) {
            case ' ':
                // This continues the for loop, so x still moves on while the cell keeps its
                // layers.
                continue;
            case '#':
                dungeon = TILE_GRANITE;
                break;
            case 'W':
                dungeon = TILE_WALL;
                break;
            case '+':
                dungeon = TILE_DOOR;
                break;
            case 'S':
                dungeon = TILE_SECRET_DOOR;
                break;
            case 'L':
                dungeon = TILE_LOCKED_DOOR;
                break;
            case '>':
                dungeon = TILE_DOWN_STAIRS;
                break;
            case '<':
                dungeon = TILE_UP_STAIRS;
                break;
            case '~':
                liquid = TILE_DEEP_WATER;
                break;
            case ':':
                liquid = TILE_CHASM;
                break;
            case '^':
                liquid = TILE_LAVA;
                break;
            // '.' ends here, as does any character without a case, and gives plain floor.
            default:
                break;
            }
            setTile(x, y, LAYER_DUNGEON, dungeon);
            // Written even when it is TILE_NOTHING, so a '.' drawn over an earlier '~' removes the
            // water. The surface layer is not touched.
            setTile(x, y, LAYER_LIQUID, liquid);
        }
        y++;
    }
}

int countMarked(const charGrid mask) {
    int count = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            count += mask[x][y] != 0;
        }
    }
    return count;
}
