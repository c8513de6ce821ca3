// Gas diffusion: each open cell's volume becomes the average of its own and its open
// neighbours', the strongest neighbour sets the gas, walls push gas out, chasms swallow a share
// and fading gases thin out.
#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Time.h"

static constexpr uint32_t MAX_GAS_VOLUME = UINT16_MAX;

static bool blocksGas(int x, int y) {
    return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_GAS);
}

// Volumes are read as they stood before the call and collected in a scratch map; gas types are
// changed in the map during the scan, so later cells see the types earlier ones set. Sums and
// shares are 32-bit and the results are clamped to the 16-bit volume. Draws, cell by cell in
// scan order: one rand_range where the average has more than one share, then one rand_percent
// where a fading gas held volume.
void updateVolumetricMedia() {
    static uint32_t newVolume[MAP_WIDTH][MAP_HEIGHT];
    for (auto &column : newVolume) {
        for (uint32_t &volume : column) {
            volume = 0;
        }
    }

    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            mapCell &cell = pmap[x][y];
            const uint32_t ownVolume = cell.gasVolume;

            if (blocksGas(x, y)) {
                if (ownVolume == 0) {
                    continue;
                }
                uint32_t open = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = x + nbDirs[dir][0];
                    const int ny = y + nbDirs[dir][1];
                    open += coordinatesAreInMap(nx, ny) && !blocksGas(nx, ny);
                }
                if (open > 0) {
                    const uint32_t share = ownVolume / open;
                    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                        const int nx = x + nbDirs[dir][0];
                        const int ny = y + nbDirs[dir][1];
                        if (coordinatesAreInMap(nx, ny) && !blocksGas(nx, ny)) {
                            newVolume[nx][ny] += share;
                            if (share != 0) {
                                pmap[nx][ny].terrainLayers[LAYER_GAS] =
                                    cell.terrainLayers[LAYER_GAS];
                            }
                        }
                    }
                }
                newVolume[x][y] = 0;
                cell.terrainLayers[LAYER_GAS] = TILE_NOTHING;
                continue;
            }

            uint32_t sum = ownVolume;
            uint32_t highest = ownVolume;
            int32_t gasType = cell.terrainLayers[LAYER_GAS];
            int32_t count = 1;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int nx = x + nbDirs[dir][0];
                const int ny = y + nbDirs[dir][1];
                if (!coordinatesAreInMap(nx, ny) || blocksGas(nx, ny)) {
                    continue;
                }
                const uint32_t volume = pmap[nx][ny].gasVolume;
                sum += volume;
                count++;
                if (volume > highest) {
                    highest = volume;
                    gasType = pmap[nx][ny].terrainLayers[LAYER_GAS];
                }
            }
            if (cellHasTerrainFlag(x, y, TERRAIN_FALLS_THROUGH)) {
                count++; // the extra share falls into the chasm
            }
            newVolume[x][y] += sum / count;
            if ((uint32_t)rand_range(0, count - 1) < sum % count) {
                newVolume[x][y]++;
            }

            if (cell.terrainLayers[LAYER_GAS] != gasType && newVolume[x][y] > 3) {
                if (cell.terrainLayers[LAYER_GAS] != TILE_NOTHING) {
                    newVolume[x][y] = 3;
                }
                cell.terrainLayers[LAYER_GAS] = gasType;
            } else if (cell.terrainLayers[LAYER_GAS] != TILE_NOTHING && newVolume[x][y] == 0) {
                cell.terrainLayers[LAYER_GAS] = TILE_NOTHING;
                refreshDungeonCell((int16_t)x, (int16_t)y);
            }

            if (ownVolume != 0) {
                const uint32_t mechanism =
                    tileCatalog[cell.terrainLayers[LAYER_GAS]].mechanismFlags;
                bool thins = false;
                if (mechanism & MECH_GAS_FADES_FAST) {
                    thins = rand_percent(50);
                } else if (mechanism & MECH_GAS_FADES_SLOW) {
                    thins = rand_percent(20);
                }
                if (thins && newVolume[x][y] > 0) {
                    newVolume[x][y]--;
                }
            }
        }
    }

    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const uint16_t volume =
                (uint16_t)(newVolume[x][y] > MAX_GAS_VOLUME ? MAX_GAS_VOLUME : newVolume[x][y]);
            if (pmap[x][y].gasVolume != volume) {
                pmap[x][y].gasVolume = volume;
                refreshDungeonCell((int16_t)x, (int16_t)y);
            }
        }
    }
}
