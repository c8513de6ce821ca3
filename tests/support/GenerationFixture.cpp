// Level generation for tests: seeding, digests and grids drawn from text.
#include "support/GenerationFixture.h"

#include "Architect.h"
#include "Grid.h"
#include "Math.h"
#include "TerrainLog.h"

// Gives tests repeatable levels and compact ways to compare them. seedLevel puts the random
// streams and the depth in a known state, and digTerrainStages then builds terrain in the global
// map. The digests reduce the map or a grid to one number, and terrainPicture shows the map when
// numbers alone do not explain a difference. levelRecordsFixture swaps the global levels array for
// its own while it lives, so fixtures that overlap must end in reverse order.
void seedLevel(uint64_t seed, int16_t depth) {
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    tavrin.currentDepth = depth;
    seedRandomGenerator(seed);
    randomNumbersGenerated = 0;
}

void digTerrainStages() {
    carveRoomsAndCorridors();
    designAndFillLakes();
    removeDiagonalOpenings();
    finishLevelTerrain();
    noteWholeMapWrite(); // as digDungeon does after the stages that write without noting
}

levelRecordsFixture::levelRecordsFixture(uint64_t seed) : previous(levels) {
    levels = new levelRecord[LEVEL_RECORD_COUNT];
    position up = {38, 27};
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        levels[i].generationSeed = seed * 1000 + (uint64_t)i + 1;
        levels[i].upStairsLocation = up;
        // Below 39 the stairs move right by 26 to 37 columns, otherwise left by as many, which
        // keeps x within 2 to 75. With seed 1, index 0 goes from x 38 to 65 and index 1 from 65 to
        // 37.
        const int16_t x =
            (int16_t)(up.x < 39 ? up.x + 26 + (seed + i) % 12 : up.x - 26 - (seed + i) % 12);
        // Stays within 1 to 27; seed 1 gives 8 and then 19.
        const int16_t y = (int16_t)(1 + (seed * 7 + (uint64_t)i * 11) % 27);
        levels[i].downStairsLocation = {x, y};
        // The next depth's up stairs stand at the same place as this depth's down stairs.
        up = levels[i].downStairsLocation;
    }
}

levelRecordsFixture::~levelRecordsFixture() {
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        delete[] levels[i].savedCells;
    }
    delete[] levels;
    levels = previous;
}

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

void mix(uint64_t *digest, uint32_t value) {
    // Taking the low byte first by shifting gives the same digest on machines of either byte
    // order.
    for (int byte = 0; byte < 4; byte++) {
        *digest ^= (value >> (8 * byte)) & 0xFF;
        *digest *= FNV_PRIME;
    }
}

} // namespace

// The order of cells and fields is part of the result, so changing it makes digests noted earlier
// stop matching.
uint64_t terrainDigest() {
    uint64_t digest = FNV_OFFSET;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                mix(&digest, (uint32_t)pmap[x][y].terrainLayers[layer]);
            }
            mix(&digest, pmap[x][y].machineId);
            mix(&digest, pmap[x][y].cellFlags);
        }
    }
    return digest;
}

uint64_t gridDigest(grid map) {
    uint64_t digest = FNV_OFFSET;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            // Going through uint16_t avoids sign extension, so -1 is mixed in as 0x0000FFFF.
            mix(&digest, (uint32_t)(uint16_t)map[x][y]);
        }
    }
    return digest;
}

void drawGrid(grid map, int left, int top, std::initializer_list<const char *> rows) {
    int y = top;
    // Rows may differ in length; cells past the end of a shorter one keep their values.
    for (const char *row : rows) {
        for (int x = left; *row; row++, x++) {
            switch (*row) {
            case '#':
                map[x][y] = 0;
                break;
            case '.':
                map[x][y] = 1;
                break;
            case '+':
                map[x][y] = 2;
                break;
            case '-':
                map[x][y] = -1;
                break;
            default:
                break;
            }
        }
        y++;
    }
}

std::string terrainPicture() {
    std::string picture;
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const int32_t dungeon = pmap[x][y].terrainLayers[LAYER_DUNGEON];
            const int32_t liquid = pmap[x][y].terrainLayers[LAYER_LIQUID];
            char c = '?';
            // Liquid is looked at before the dungeon layer, so a door under deep water shows as
            // '~'; '?' is left for a cell without liquid whose dungeon tile is not listed.
            if (liquid == TILE_BRIDGE) {
                c = '=';
            } else if (liquid == TILE_DEEP_WATER || liquid == TILE_LAVA || liquid == TILE_CHASM ||
                       liquid == TILE_BRIMSTONE) {
                c = '~';
            } else if (liquid != TILE_NOTHING) {
                c = ',';
            } else if (dungeon == TILE_GRANITE) {
                c = '#';
            } else if (dungeon == TILE_WALL || dungeon == TILE_TORCH_WALL) {
                c = 'W';
            } else if (dungeon == TILE_FLOOR) {
                c = '.';
            } else if (dungeon == TILE_DOOR) {
                c = '+';
            } else if (dungeon == TILE_SECRET_DOOR) {
                c = 'S';
            } else if (dungeon == TILE_UP_STAIRS || dungeon == TILE_DUNGEON_EXIT) {
                c = '<';
            } else if (dungeon == TILE_DOWN_STAIRS || dungeon == TILE_PORTAL) {
                c = '>';
            }
            picture += c;
        }
        picture += '\n';
    }
    return picture;
}
