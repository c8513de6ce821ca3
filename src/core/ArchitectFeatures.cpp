// Dungeon features carried out on the map, and the autogenerators that scatter them over a level.
#include "Architect.h"

#include <bit>
#include <cstring>

#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"

namespace {

// Follow-ups nest no deeper than this, and one feature brings no more than that many follow-ups
// in all: the catalog's chains are far shorter and never spread everywhere, and a cycle of
// follow-ups, spread over every cell of each area, must still end.
constexpr int MAX_FOLLOW_UP_DEPTH = 12;
constexpr int MAX_FOLLOW_UPS = 10000;

// Growth with a chance that never falls stops after this many sweeps.
constexpr int MAX_SWEEPS_WITHOUT_DECREMENT = 100;

constexpr int32_t MAX_GAS_VOLUME = UINT16_MAX;

// The columns of a spawn map that hold all its marks, from the first to the last.
struct markedColumns {
    int first;
    int last;
};

// spawnMapDF on a spawn map whose marks all lie in the given columns: the columns its marks then
// lie in.
markedColumns spreadSpawnMap(int16_t x, int16_t y, int32_t spreadOnlyOnto,
                             bool requireSpreadTerrain, int16_t startChance,
                             int16_t chanceDecrement, charGrid spawnMap, markedColumns columns);
// fillSpawnMap on a spawn map whose marks all lie in the given columns.
bool fillSpawnMapColumns(int8_t layer, int32_t tile, charGrid spawnMap, markedColumns columns,
                         bool belowPriority, bool refreshCell, bool overridePriority);

bool spawnFeature(int16_t x, int16_t y, dungeonFeature &feat, bool refreshCell,
                  bool abortIfBlocking, int depth, int *followUpsLeft);

// Whether the covered cells, all in the columns given, made impassable, would split the level;
// one cell alone is answered by the quicker test.
bool spawnMapSplitsLevel(charGrid spawnMap, markedColumns columns) {
    int marked = 0;
    int onlyX = 0;
    uint32_t onlyMarks = 0;
    for (int x = columns.first; x <= columns.last && marked < 2; x++) {
        const uint32_t marks = maskColumnCells(spawnMap[x]);
        if (marks) {
            marked += cellCount(marks);
            onlyX = x;
            onlyMarks = marks;
        }
    }
    if (marked == 1) {
        return cellBlockingDisconnectsLevel((int16_t)onlyX, (int16_t)std::countr_zero(onlyMarks));
    }
    return levelIsDisconnectedWithBlockingMap(spawnMap, false) != 0;
}

// The player's cell now burns or gives way under a feature of that tile.
void applyPlayerCellEffects(int32_t tile) {
    constexpr uint32_t harmful = TERRAIN_FIRE | TERRAIN_FALLS_THROUGH;
    if ((tileCatalog[tile].terrainFlags & harmful) &&
        coordinatesAreInMap(player.location.x, player.location.y) &&
        cellHasTerrainFlag(player.location.x, player.location.y, harmful)) {
        applyInstantTileEffectsToCreature(&player);
    }
}

// Empties the layers that a feature on `layer` clears in every covered cell, all of which lie in
// the columns given; the gas layer is never touched.
void clearLayersUnder(const charGrid spawnMap, markedColumns columns, int32_t layer) {
    for (int i = columns.first; i <= columns.last; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (!spawnMap[i][j]) {
                continue;
            }
            int32_t *layers = pmap[i][j].terrainLayers;
            noteTerrainWrite(i, j);
            switch (layer) {
            case LAYER_DUNGEON:
                layers[LAYER_LIQUID] = TILE_NOTHING;
                layers[LAYER_SURFACE] = TILE_NOTHING;
                break;
            case LAYER_LIQUID:
                layers[LAYER_DUNGEON] = TILE_FLOOR;
                layers[LAYER_SURFACE] = TILE_NOTHING;
                break;
            case LAYER_GAS:
                layers[LAYER_DUNGEON] = TILE_FLOOR;
                layers[LAYER_LIQUID] = TILE_NOTHING;
                layers[LAYER_SURFACE] = TILE_NOTHING;
                break;
            case LAYER_SURFACE:
                layers[LAYER_DUNGEON] = TILE_FLOOR;
                layers[LAYER_LIQUID] = TILE_NOTHING;
                break;
            default:
                break;
            }
        }
    }
}

// Every dormant monster at the origin or in a covered cell wakes, in list order. They are
// gathered first: waking takes a creature off the list being walked.
void wakeDormantMonstersIn(const charGrid spawnMap, int16_t x, int16_t y) {
    if (!dormantMonsters) {
        return;
    }
    creature *waking[MAP_WIDTH * MAP_HEIGHT];
    int count = 0;
    for (creatureIterator it = iterateCreatures(dormantMonsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        const position loc = monst->location;
        if (count < MAP_WIDTH * MAP_HEIGHT && coordinatesAreInMap(loc.x, loc.y) &&
            ((loc.x == x && loc.y == y) || spawnMap[loc.x][loc.y])) {
            waking[count++] = monst;
        }
    }
    for (int i = 0; i < count; i++) {
        toggleMonsterDormancy(waking[i]);
    }
}

bool spawnFeature(int16_t x, int16_t y, dungeonFeature &feat, bool refreshCell,
                  bool abortIfBlocking, int depth, int *followUpsLeft) {
    if ((feat.featureFlags & SPAWN_RESURRECTS_ALLY) && !resurrectAlly(x, y)) {
        return false;
    }
    if (feat.message[0] && !feat.messageShown && (pmap[x][y].cellFlags & CELL_SEEN_MASK)) {
        feat.messageShown = true;
        message(feat.message, 0);
    }

    // Each call has its own spawn map: the follow-ups below must not clear this one. Its marks
    // lie in the columns noted, all others being empty.
    charGrid spawnMap = {};
    markedColumns columns = {x, x};
    const int32_t tile = feat.tileId;
    const bool blocking = abortIfBlocking && !(feat.featureFlags & SPAWN_NEVER_BLOCKS) &&
                          ((tile && (tileCatalog[tile].terrainFlags & TERRAIN_PATH_BLOCKING)) ||
                           (feat.featureFlags & SPAWN_MAY_BLOCK));

    if (tile) {
        if (feat.layer == LAYER_GAS) {
            const int32_t volume = pmap[x][y].gasVolume + feat.startChance;
            pmap[x][y].gasVolume =
                (uint16_t)(volume < 0 ? 0 : (volume > MAX_GAS_VOLUME ? MAX_GAS_VOLUME : volume));
            pmap[x][y].terrainLayers[LAYER_GAS] = tile;
            noteTerrainWrite(x, y);
            if (refreshCell) {
                refreshDungeonCell(x, y);
            }
        } else {
            columns = spreadSpawnMap(x, y, feat.spreadOnlyOnto, feat.spreadOnlyOnto != 0,
                                     feat.startChance, feat.chanceDecrement, spawnMap, columns);
            if (blocking && spawnMapSplitsLevel(spawnMap, columns)) {
                if (refreshCell) {
                    applyPlayerCellEffects(tile);
                }
                return false;
            }
            if (feat.featureFlags & SPAWN_EVACUATE) {
                evacuateCreatures(spawnMap);
            }
            fillSpawnMapColumns((int8_t)feat.layer, tile, spawnMap, columns,
                                (feat.featureFlags & SPAWN_BELOW_PRIORITY) != 0, refreshCell,
                                (feat.featureFlags & SPAWN_OVERRIDES_PRIORITY) != 0);
        }
    } else {
        spawnMap[x][y] = 1;
        if (feat.featureFlags & SPAWN_EVACUATE) {
            evacuateCreatures(spawnMap);
        }
    }

    // The map is written from here on (and was in the gas layer above): a kept walk of its open
    // cells is stale before any follow-up asks of it.
    openMapChanged();
    if (feat.featureFlags & SPAWN_CLEARS_LAYERS) {
        clearLayersUnder(spawnMap, columns, feat.layer);
    }
    if ((feat.featureFlags & SPAWN_ALARM) && feat.radius) {
        aggravateMonsters(feat.radius, x, y, &gray);
    }
    if (refreshCell) {
        if (feat.flashTint && feat.radius) {
            colorFlash(feat.flashTint, 0, CELL_CLAIRVOYANT | CELL_IN_VIEW, 4, feat.radius, x, y);
        }
        if (feat.flareLight) {
            createFlare(x, y, (int16_t)feat.flareLight);
        }
        if (tile) {
            applyPlayerCellEffects(tile);
        }
    }
    if (tavrin.gameEnded) {
        return true;
    }

    if (feat.followUpFeature && depth < MAX_FOLLOW_UP_DEPTH) {
        dungeonFeature &next = dungeonFeatureCatalog[feat.followUpFeature];
        if (feat.featureFlags & SPAWN_FOLLOW_UP_EVERYWHERE) {
            for (int16_t i = (int16_t)columns.first; i <= columns.last; i++) {
                for (int16_t j = 0; j < MAP_HEIGHT; j++) {
                    if (spawnMap[i][j] && *followUpsLeft > 0) {
                        --*followUpsLeft;
                        spawnFeature(i, j, next, refreshCell, abortIfBlocking, depth + 1,
                                     followUpsLeft);
                    }
                }
            }
        } else if (*followUpsLeft > 0) {
            --*followUpsLeft;
            spawnFeature(x, y, next, refreshCell, abortIfBlocking, depth + 1, followUpsLeft);
        }
    }

    if (tile && (tileCatalog[tile].terrainFlags &
                 (TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_DEEP_WATER))) {
        tavrin.mapToShoreUpdatedThisTurn = false;
    }
    if (feat.featureFlags & SPAWN_WAKES_DORMANT) {
        wakeDormantMonstersIn(spawnMap, x, y);
    }
    return true;
}

} // namespace

bool spawnDungeonFeature(int16_t x, int16_t y, dungeonFeature *feature, bool refreshCell,
                         bool abortIfBlocking) {
    int followUpsLeft = MAX_FOLLOW_UPS;
    return spawnFeature(x, y, *feature, refreshCell, abortIfBlocking, 0, &followUpsLeft);
}

namespace {

// The rings are looked for in the marked columns only.
markedColumns spreadSpawnMap(int16_t x, int16_t y, int32_t spreadOnlyOnto,
                             bool requireSpreadTerrain, int16_t startChance,
                             int16_t chanceDecrement, charGrid spawnMap, markedColumns columns) {
    spawnMap[x][y] = 1;
    columns.first = x < columns.first ? x : columns.first;
    columns.last = x > columns.last ? x : columns.last;
    if (startChance > 0) {
        heldGameplayStream draws; // the tests of the cells draw nothing
        int16_t chance = startChance;
        char generation = 1;
        int sweeps = 0;
        bool grew;
        do {
            generation++;
            grew = false;
            // The cells of the last ring in scan order, each as the scan reaches it: a cell that
            // this ring has taken over before its turn is no longer of the last ring. The map is
            // stored column by column, so a search of its bytes meets them in that order; the
            // cells this ring takes are of the ring after, so the columns of the last ring end
            // the search.
            const char *cells = &spawnMap[0][0];
            const char *end = cells + (columns.last + 1) * MAP_HEIGHT;
            for (const char *at = cells + columns.first * MAP_HEIGHT;
                 (at = (const char *)memchr(at, generation - 1, (size_t)(end - at))) != nullptr;
                 at++) {
                const int i = (int)(at - cells) / MAP_HEIGHT;
                const int j = (int)(at - cells) % MAP_HEIGHT;
                for (int dir = 0; dir < 4; dir++) {
                    const int nx = i + nbDirs[dir][0];
                    const int ny = j + nbDirs[dir][1];
                    if (!coordinatesAreInMap(nx, ny)) {
                        continue;
                    }
                    const bool holdsSpreadTile =
                        spreadOnlyOnto && cellHasTerrainType(nx, ny, spreadOnlyOnto);
                    if ((!requireSpreadTerrain || holdsSpreadTile) &&
                        (!cellHasTerrainFlag(nx, ny, TERRAIN_BLOCKS_SURFACE) || holdsSpreadTile) &&
                        draws.percent(chance)) {
                        spawnMap[nx][ny] = generation;
                        columns.first = nx < columns.first ? nx : columns.first;
                        columns.last = nx > columns.last ? nx : columns.last;
                        grew = true;
                    }
                }
            }
            if (generation > 100) {
                for (int i = columns.first; i <= columns.last; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++) {
                        if (spawnMap[i][j] == generation) {
                            spawnMap[i][j] = 2;
                        } else if (spawnMap[i][j]) {
                            spawnMap[i][j] = 1;
                        }
                    }
                }
                generation = 2;
            }
            chance = (int16_t)(chance - chanceDecrement);
            sweeps++;
        } while (chance > 0 && grew &&
                 (chanceDecrement > 0 || sweeps < MAX_SWEEPS_WITHOUT_DECREMENT));
    }
    if (requireSpreadTerrain && !cellHasTerrainType(x, y, spreadOnlyOnto)) {
        spawnMap[x][y] = 0;
    }
    return columns;
}

bool fillSpawnMapColumns(int8_t layer, int32_t tile, charGrid spawnMap, markedColumns columns,
                         bool belowPriority, bool refreshCell, bool overridePriority) {
    const tileType &newTile = tileCatalog[tile];
    bool changed = false;
    // The marked cells in scan order; only the cell at hand changes its mark, so each column's
    // marks are read once.
    for (int16_t i = (int16_t)columns.first; i <= columns.last; i++) {
        for (uint32_t marks = maskColumnCells(spawnMap[i]); marks; marks &= marks - 1) {
            const int16_t j = (int16_t)std::countr_zero(marks);
            mapCell &cell = pmap[i][j];
            const tileType &oldTile = tileCatalog[cell.terrainLayers[layer]];
            if (cell.terrainLayers[layer] == tile ||
                (!overridePriority && oldTile.layerPriority < newTile.layerPriority) ||
                (layer == LAYER_SURFACE && cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_SURFACE)) ||
                (belowPriority &&
                 tileCatalog[cell.terrainLayers[highestPriorityLayer(i, j, true)]].layerPriority <
                     newTile.layerPriority)) {
                spawnMap[i][j] = 0;
                continue;
            }
            if ((newTile.terrainFlags & TERRAIN_FIRE) && !(oldTile.terrainFlags & TERRAIN_FIRE)) {
                cell.cellFlags |= CELL_CAUGHT_FIRE;
            }
            if ((newTile.terrainFlags ^ oldTile.terrainFlags) & TERRAIN_PATH_BLOCKING) {
                tavrin.loopMapOutdated = true;
            }
            cell.terrainLayers[layer] = tile;
            noteTerrainWrite(i, j);
            changed = true;

            if (refreshCell) {
                refreshDungeonCell(i, j);
                if (player.location.x == i && player.location.y == j &&
                    player.status[STATUS_LEVITATING] <= 0) {
                    flavorMessage(tileFlavor(i, j));
                }
                if (cell.cellFlags & CELL_HAS_MONSTER) {
                    creature *monst = monsterAtLoc(i, j);
                    if (monst) {
                        applyInstantTileEffectsToCreature(monst);
                        if (tavrin.gameEnded) {
                            return true;
                        }
                    }
                }
                if ((newTile.terrainFlags & TERRAIN_FIRE) && (cell.cellFlags & CELL_HAS_ITEM)) {
                    item *theItem = itemAtLoc(i, j);
                    if (theItem && (theItem->flags & ITEM_FLAMMABLE)) {
                        burnItem(theItem);
                    }
                }
            }
        }
    }
    return changed;
}

} // namespace

void spawnMapDF(int16_t x, int16_t y, int32_t spreadOnlyOnto, bool requireSpreadTerrain,
                int16_t startChance, int16_t chanceDecrement, charGrid spawnMap) {
    spreadSpawnMap(x, y, spreadOnlyOnto, requireSpreadTerrain, startChance, chanceDecrement,
                   spawnMap, {0, MAP_WIDTH - 1});
}

bool fillSpawnMap(int8_t layer, int32_t tile, charGrid spawnMap, bool belowPriority,
                  bool refreshCell, bool overridePriority) {
    return fillSpawnMapColumns(layer, tile, spawnMap, {0, MAP_WIDTH - 1}, belowPriority,
                               refreshCell, overridePriority);
}

void evacuateCreatures(charGrid spawnMap) {
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (!spawnMap[i][j] || !(pmap[i][j].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                continue;
            }
            creature *monst = monsterAtLoc(i, j);
            if (!monst) {
                continue;
            }
            position loc;
            // A creature with nowhere to go stays where it is.
            if (!getQualifyingLocNear(&loc, i, j, true, spawnMap, forbiddenFlagsForMonster(monst),
                                      CELL_HAS_PLAYER | CELL_HAS_MONSTER, false, false)) {
                continue;
            }
            pmap[i][j].cellFlags &= ~(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
            pmap[loc.x][loc.y].cellFlags |= (monst == &player) ? CELL_HAS_PLAYER : CELL_HAS_MONSTER;
            monst->location = loc;
        }
    }
}

void resetDFMessageEligibility() {
    for (int i = 0; i < NUMBER_DUNGEON_FEATURES; i++) {
        dungeonFeatureCatalog[i].messageShown = false;
    }
}

int16_t autoGeneratorCount(const autoGenerator &gen, int16_t depth) {
    int32_t count = (gen.countIntercept + depth * gen.countSlope) / 100;
    if (count > gen.countMax) {
        count = gen.countMax;
    }
    // The draw comes before the test of the maximum: one is made even at the maximum, and
    // recordings depend on it.
    while (true) {
        const bool more = rand_percent(gen.frequency);
        if (count >= gen.countMax || !more) {
            break;
        }
        count++;
    }
    return (int16_t)count;
}

void runAutogenerators(bool machinePass) {
    const int16_t depth = tavrin.currentDepth;
    for (int i = 1; i < NUMBER_AUTOGENERATORS; i++) {
        const autoGenerator &gen = autoGeneratorCatalog[i];
        if ((gen.blueprintId != 0) != machinePass || depth < gen.minDepth || depth > gen.maxDepth) {
            continue;
        }
        const int16_t count = autoGeneratorCount(gen, depth);
        for (int16_t n = 0; n < count; n++) {
            int16_t x, y;
            if (randomMatchingLocation(&x, &y, (int16_t)gen.floorTileRequired,
                                       (int16_t)gen.liquidTileRequired, -1)) {
                if (gen.featureId) {
                    spawnDungeonFeature(x, y, &dungeonFeatureCatalog[gen.featureId], false, true);
                } else if (gen.tileId &&
                           tileCatalog[gen.tileId].layerPriority <=
                               tileCatalog[pmap[x][y].terrainLayers[gen.layer]].layerPriority) {
                    if (!(tileCatalog[gen.tileId].terrainFlags & TERRAIN_PATH_BLOCKING) ||
                        !cellBlockingDisconnectsLevel(x, y)) {
                        pmap[x][y].terrainLayers[gen.layer] = gen.tileId;
                        noteTerrainWrite(x, y);
                    }
                }
            }
            if (gen.blueprintId) {
                buildAMachine((int16_t)gen.blueprintId, -1, -1, 0, nullptr, nullptr, nullptr);
            }
        }
    }
}
