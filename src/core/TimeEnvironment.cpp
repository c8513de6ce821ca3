// The living environment: promotion of terrain, machines and circuit breakers, fire spreading
// from cell to cell, lightning, and floor items burning up.
#include <cstdio>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "MonstersSeams.h"
#include "Time.h"
#include "TimeSeams.h"

// Fire reaching a cell more often than this in one update no longer counts.
static constexpr int16_t FIRE_EXPOSURE_LIMIT = 12;

// A tile that leaves one of these behind changes what the loop analysis found.
static constexpr uint32_t LOOP_CHANGING_TERRAIN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD |
                                                  TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                                  TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;

// The chance per 10000 that a layer promotes at this update. A negative catalog chance grows by
// its size for each open cardinal neighbour with another tile in the same layer.
static int32_t promotionChanceAt(const tileTraits *traits, int x, int y, int layer) {
    const int32_t tile = pmap[x][y].terrainLayers[layer];
    const int32_t chance = traits[tile].promotionChance;
    if (chance >= 0) {
        return chance;
    }
    int32_t effective = 0;
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (coordinatesAreInMap(nx, ny) &&
            !(packedTerrainFlagsAtLoc(traits, nx, ny) & TERRAIN_BLOCKS_MOVEMENT) &&
            pmap[nx][ny].terrainLayers[layer] != tile) {
            effective -= chance;
        }
    }
    return effective;
}

// Rolls every layer of every cell before any promotes, so promotions never change the rolls of
// the same update. One draw per layer with a chance, x then y then layer: recordings depend on
// it.
static void rollPromotions(uint8_t marks[MAP_WIDTH][MAP_HEIGHT]) {
    const tileTraits *traits = tileTraitsTable();
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            marks[x][y] = 0;
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                const int32_t chance = promotionChanceAt(traits, x, y, layer);
                if (chance != 0 && !(pmap[x][y].cellFlags & CELL_CAUGHT_FIRE) &&
                    rand_range(0, 10000) < chance) {
                    marks[x][y] |= (uint8_t)(1 << layer);
                }
            }
        }
    }
}

void updateEnvironment() {
    static uint8_t promotions[MAP_WIDTH][MAP_HEIGHT];
    const tileTraits *traits = tileTraitsTable();

    turnCalls.monstersFall();

    bool anyGas = false;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].fireExposureCount = 0;
            anyGas = anyGas || pmap[x][y].terrainLayers[LAYER_GAS] != TILE_NOTHING;
        }
    }

    if (anyGas) {
        updateVolumetricMedia();
        updateVolumetricMedia();
    }

    rollPromotions(promotions);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                if (promotions[x][y] & (1 << layer)) {
                    promoteTile(x, y, layer, false);
                }
            }
        }
    }

    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            uint32_t &flags = pmap[x][y].cellFlags;
            flags &= ~CELL_CAUGHT_FIRE;
            if (!(flags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM)) &&
                (flags & CELL_PLATE_DEPRESSED)) {
                flags &= ~CELL_PLATE_DEPRESSED;
            }
            if ((packedMechanismFlagsAtLoc(traits, x, y) & MECH_CLOSES_WITHOUT_KEY) &&
                keyOnTileAt(x, y) == nullptr) {
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags &
                        MECH_CLOSES_WITHOUT_KEY) {
                        promoteTile(x, y, layer, false);
                    }
                }
            }
        }
    }

    // Fire that starts during this pass is flagged as caught and waits for the next update.
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if ((packedTerrainFlagsAtLoc(traits, x, y) & TERRAIN_FIRE) &&
                !(pmap[x][y].cellFlags & CELL_CAUGHT_FIRE)) {
                exposeTileToFire(x, y, false);
                for (int dir = 0; dir < 4; dir++) {
                    const int nx = x + nbDirs[dir][0];
                    const int ny = y + nbDirs[dir][1];
                    if (coordinatesAreInMap(nx, ny)) {
                        exposeTileToFire((int16_t)nx, (int16_t)ny, false);
                    }
                }
            }
        }
    }

    updateFloorItems();
}

// Activations started inside an activation (a feature that sets off another machine's plate)
// keep the powered marks until the outermost one is done, so no machine is powered twice.
static int machineActivationDepth = 0;

void promoteTile(int16_t x, int16_t y, int layer, bool useFireFeature) {
    const int32_t tile = pmap[x][y].terrainLayers[layer];
    const tileType &type = tileCatalog[tile];
    const int32_t feature = useFireFeature ? type.burnFeature : type.promoteFeature;

    if (type.mechanismFlags & MECH_VANISHES_ON_PROMOTION) {
        if (type.terrainFlags & LOOP_CHANGING_TERRAIN) {
            tavrin.loopMapOutdated = true;
        }
        pmap[x][y].terrainLayers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
        if (layer == LAYER_GAS) {
            pmap[x][y].gasVolume = 0;
        }
        refreshDungeonCell(x, y);
    }
    if (feature) {
        turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[feature], true, false);
    }
    if (!useFireFeature && (type.mechanismFlags & MECH_WIRED) &&
        !(pmap[x][y].cellFlags & CELL_POWERED) &&
        !circuitBreakersPreventActivation((int16_t)pmap[x][y].machineId)) {
        pmap[x][y].cellFlags |= CELL_POWERED;
        machineActivationDepth++;
        activateMachine((int16_t)pmap[x][y].machineId);
        machineActivationDepth--;
        if (machineActivationDepth == 0) {
            for (int i = 0; i < MAP_WIDTH; i++) {
                for (int j = 0; j < MAP_HEIGHT; j++) {
                    pmap[i][j].cellFlags &= ~CELL_POWERED;
                }
            }
        }
    }
}

bool circuitBreakersPreventActivation(int16_t machineNumber) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].machineId == (uint16_t)machineNumber &&
                cellHasTMFlag(x, y, MECH_CIRCUIT_BREAKER)) {
                return true;
            }
        }
    }
    return false;
}

// The visiting order takes the only draws: the columns shuffled, then the rows.
void activateMachine(int16_t machineNumber) {
    int16_t columns[MAP_WIDTH];
    int16_t rows[MAP_HEIGHT];
    fillSequentialList(columns, MAP_WIDTH);
    shuffleList(columns, MAP_WIDTH);
    fillSequentialList(rows, MAP_HEIGHT);
    shuffleList(rows, MAP_HEIGHT);

    for (int16_t x : columns) {
        for (int16_t y : rows) {
            const uint32_t flags = pmap[x][y].cellFlags;
            if ((flags & CELL_MACHINE_MASK) && pmap[x][y].machineId == (uint16_t)machineNumber &&
                !(flags & CELL_POWERED) && cellHasTMFlag(x, y, MECH_WIRED)) {
                pmap[x][y].cellFlags |= CELL_POWERED;
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_WIRED) {
                        promoteTile(x, y, layer, false);
                    }
                }
            }
        }
    }

    std::vector<creature *> activated;
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst->machine == machineNumber && monst->spawnDepth == tavrin.currentDepth &&
                (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED)) {
                activated.push_back(monst);
            }
        }
    }
    for (creature *monst : activated) {
        if (!(monst->bookkeepingFlags & MARK_DYING)) {
            turnCalls.monstersTurn(monst);
        }
    }
}

bool exposeTileToFire(int16_t x, int16_t y, bool alwaysIgnite) {
    mapCell &cell = pmap[x][y];
    if (!cellHasTerrainFlag(x, y, TERRAIN_FLAMMABLE) ||
        cell.fireExposureCount >= FIRE_EXPOSURE_LIMIT) {
        return false;
    }
    cell.fireExposureCount++;

    // A flammable layer under an extinguishing one (wood under water) does not count; a gas
    // always does.
    int16_t extinguishPriority = 1000;
    for (int32_t tile : cell.terrainLayers) {
        if ((tileCatalog[tile].mechanismFlags & MECH_EXTINGUISHES_FIRE) &&
            tileCatalog[tile].layerPriority < extinguishPriority) {
            extinguishPriority = tileCatalog[tile].layerPriority;
        }
    }
    int16_t ignition = 0;
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const tileType &type = tileCatalog[cell.terrainLayers[layer]];
        if ((type.terrainFlags & TERRAIN_FLAMMABLE) &&
            (layer == LAYER_GAS || type.layerPriority <= extinguishPriority) &&
            type.ignitionChance > ignition) {
            ignition = type.ignitionChance;
        }
    }
    if (!alwaysIgnite && (ignition == 0 || !rand_percent(ignition))) {
        return false;
    }

    // A cell of explosive gas hemmed in on all sides explodes instead of burning.
    bool contained = false;
    if (cellHasTMFlag(x, y, MECH_EXPLODES_ON_FIRE)) {
        int hemmed = 0;
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            if (coordinatesAreInMap(nx, ny) &&
                (cellHasTerrainFlag(nx, ny, TERRAIN_FIRE | TERRAIN_BLOCKS_GAS) ||
                 cellHasTMFlag(nx, ny, MECH_EXPLODES_ON_FIRE))) {
                hemmed++;
            }
        }
        contained = hemmed == DIRECTION_COUNT;
    }

    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[cell.terrainLayers[layer]].terrainFlags & TERRAIN_FLAMMABLE) {
            if (layer == LAYER_GAS) {
                cell.gasVolume = 0;
            }
            promoteTile(x, y, layer, !contained);
        }
    }
    refreshDungeonCell(x, y);
    return true;
}

bool exposeTileToElectricity(int16_t x, int16_t y) {
    if (!cellHasTMFlag(x, y, MECH_PROMOTES_ON_ELECTRICITY)) {
        return false;
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags &
            MECH_PROMOTES_ON_ELECTRICITY) {
            promoteTile(x, y, layer, false);
        }
    }
    return true;
}

// The item's cell is taken before the item is freed.
void burnItem(item *theItem) {
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    char name[300];
    char text[320];
    itemName(theItem, name, false, true, nullptr);
    snprintf(text, sizeof(text), "%s burn%s up!", name, theItem->quantity == 1 ? "s" : "");

    if (floorItems != nullptr) {
        removeItemFromChain(theItem, floorItems);
    }
    deleteItem(theItem);

    uint32_t &flags = pmap[x][y].cellFlags;
    flags &= ~(CELL_HAS_ITEM | CELL_ITEM_DETECTED);
    if (flags & (CELL_DISCOVERED | CELL_SEEN_MASK)) {
        refreshDungeonCell(x, y);
        if (flags & CELL_SEEN_MASK) {
            messageWithColor(text, &itemMessageColor, 0);
        }
    }
    turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[DF_ITEM_BURNS], true, false);
}
