// Placeholders for what creature making and spawning call in modules still to come. Each gives
// the owner's rule where it is short and plain, or does nothing, and goes away when the module
// that owns it lands.
#include "MonstersSeams.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"

item *packItems = nullptr;
item *floorItems = nullptr;
item *monsterItemsHopper = nullptr;

uint32_t forbiddenFlagsForMonster(const monsterKind *monsterType) {
    const uint32_t behavior = monsterType->behaviorFlags;
    uint32_t flags =
        TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    if (!(behavior & BEHAVIOR_INVULNERABLE)) {
        flags |= TERRAIN_FIRE_HAZARD | TERRAIN_LAVA | TERRAIN_FIRE;
    }
    if (behavior & (BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE)) {
        flags &= ~TERRAIN_LAVA;
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        flags &= ~(TERRAIN_FIRE | TERRAIN_FIRE_HAZARD);
    }
    if (behavior & (BEHAVIOR_AT_HOME_IN_WATER | BEHAVIOR_FLIES)) {
        flags &= ~TERRAIN_DEEP_WATER;
    }
    if (behavior & BEHAVIOR_FLIES) {
        flags &= ~(TERRAIN_TRAP | TERRAIN_FALLS_THROUGH);
    }
    return flags;
}

uint32_t avoidedFlagsForMonster(const monsterKind *monsterType) {
    const uint32_t behavior = monsterType->behaviorFlags;
    constexpr uint32_t harmful = TERRAIN_SACRED | TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES |
                                 TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_FIRE | TERRAIN_POISONS;
    uint32_t flags = forbiddenFlagsForMonster(monsterType);
    if (behavior & BEHAVIOR_INVULNERABLE) {
        flags &= ~(harmful | TERRAIN_TRAP);
        flags |= TERRAIN_SACRED;
    } else {
        flags |= harmful;
    }
    if (behavior & BEHAVIOR_INANIMATE) {
        flags &= ~(TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_POISONS);
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        flags &= ~TERRAIN_FIRE;
    }
    if (behavior & BEHAVIOR_FLIES) {
        flags &= ~TERRAIN_POISONS;
    }
    return flags;
}

bool monsterCanSubmergeNow(const creature *monst) {
    const int x = monst->location.x;
    const int y = monst->location.y;
    const uint32_t behavior = monst->typeData.behaviorFlags;
    if (!(behavior & BEHAVIOR_SUBMERGES) || !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING) ||
        cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
        (monst->bookkeepingFlags & (MARK_CAPTIVE | MARK_SEIZED | MARK_SEIZING))) {
        return false;
    }
    const bool fireProof = (behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_FIRE)) ||
                           monst->status[STATUS_IMMUNE_TO_FIRE];
    return fireProof || !cellHasTerrainFlag(x, y, TERRAIN_LAVA);
}

// Until items can be placed on the floor, the item stays with the creature.
void makeMonsterDropItem(creature *) {}

// The plain case of the distance map: no traveller's own judgement of cells.
void calculateDistances(grid distanceMap, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                        const creature *, bool allowSecretDoors, bool allowDiagonals) {
    grid costs = allocGrid();
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const uint32_t terrain = terrainFlagsAtLoc(i, j);
            const creature *occupant = monsterAtLoc(i, j);
            const uint32_t behavior = occupant ? occupant->typeData.behaviorFlags : 0;
            if ((behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS)) &&
                (behavior & (BEHAVIOR_CANNOT_MOVE | BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))) {
                costs[i][j] = COST_FORBIDDEN;
            } else if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
                const bool secretDoor = allowSecretDoors && cellHasTMFlag(i, j, MECH_SECRET);
                costs[i][j] = secretDoor                             ? 1
                              : (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION
                                                                     : COST_FORBIDDEN;
            } else {
                costs[i][j] = (terrain & blockingTerrainFlags) ? COST_FORBIDDEN : 1;
            }
        }
    }
    fillGrid(distanceMap, UNREACHED);
    if (x > 0 && x < MAP_WIDTH - 1 && y > 0 && y < MAP_HEIGHT - 1) {
        distanceMap[x][y] = 0;
        if (costs[x][y] <= 0) {
            costs[x][y] = 1;
        }
        dijkstraScan(distanceMap, costs, allowDiagonals);
    }
    freeGrid(costs);
}

bool randomMatchingLocation(int16_t *x, int16_t *y, int32_t dungeonTile, int32_t liquidTile,
                            int32_t anyLayerTile) {
    constexpr uint32_t occupied =
        CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS | CELL_MACHINE_MASK;
    for (int failures = 0;; failures++) {
        const int16_t i = (int16_t)rand_range(0, MAP_WIDTH - 1);
        const int16_t j = (int16_t)rand_range(0, MAP_HEIGHT - 1);
        if (failures == 499) {
            break; // the 500th pair is drawn but not tested
        }
        if (pmap[i][j].cellFlags & occupied) {
            continue;
        }
        bool matches;
        if (anyLayerTile >= 0) {
            matches = cellHasTerrainType(i, j, anyLayerTile);
        } else {
            matches = (dungeonTile < 0 || pmap[i][j].terrainLayers[LAYER_DUNGEON] == dungeonTile) &&
                      (liquidTile < 0 || pmap[i][j].terrainLayers[LAYER_LIQUID] == liquidTile) &&
                      ((dungeonTile >= 0 &&
                        (tileCatalog[dungeonTile].terrainFlags & TERRAIN_BLOCKS_ITEMS)) ||
                       !cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_ITEMS));
        }
        if (matches) {
            *x = i;
            *y = j;
            return true;
        }
    }
    return false;
}

// No machine can be built yet: the horde stands on its own.
bool buildAMachine(int16_t, int16_t, int16_t, uint32_t, item *, item **, creature **) {
    return false;
}

void deleteItem(item *theItem) {
    delete theItem;
}

// The bookkeeping of a death; the death's feature, its messages and the release of a carried
// creature come with the combat module.
void killCreature(creature *monst, bool administrativeDeath) {
    if (monst->bookkeepingFlags & (MARK_DYING | MARK_DIED)) {
        return;
    }
    if (monst != &player) {
        monst->bookkeepingFlags |= MARK_DYING;
    }
    if (tavrin.lastTargetCreature == monst) {
        tavrin.lastTargetCreature = nullptr;
    }
    if (tavrin.amuletWarden == monst) {
        tavrin.amuletWarden = nullptr;
    }
    if (monst->carriedItem) {
        if (administrativeDeath) {
            deleteItem(monst->carriedItem);
            monst->carriedItem = nullptr;
        } else {
            makeMonsterDropItem(monst);
        }
    }
    if (monst == &player) {
        return;
    }
    const position at = monst->location;
    if (monst->bookkeepingFlags & MARK_DORMANT) {
        pmap[at.x][at.y].cellFlags &= ~CELL_HAS_DORMANT;
    } else {
        pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
    monst->bookkeepingFlags |= MARK_DIED;
    if (administrativeDeath) {
        monst->bookkeepingFlags |= MARK_REMOVED_SILENTLY;
    }
    monst->health = 0;
    demoteMonsterFromLeadership(monst);
    if (monst->leader) {
        checkForContinuedLeadership(monst->leader);
    }
}

void flashMonster(creature *monst, const color *theColor, int16_t strength) {
    if (!theColor ||
        ((monst->bookkeepingFlags & MARK_WILL_FLASH) && monst->flashStrength >= strength)) {
        return;
    }
    monst->bookkeepingFlags |= MARK_WILL_FLASH;
    monst->flashStrength = strength;
    monst->flashTint = *theColor;
    tavrin.monsterFlashesPending = true;
}

void becomeAllyWith(creature *monst) {
    demoteMonsterFromLeadership(monst);
    if (monst->carriedItem) {
        makeMonsterDropItem(monst);
    }
    if (monst->carriedCreature) {
        becomeAllyWith(monst->carriedCreature);
    }
    monst->state = STATE_ALLY;
    monst->leader = &player;
    monst->bookkeepingFlags &= ~(MARK_CAPTIVE | MARK_SEIZED);
    monst->bookkeepingFlags |= MARK_FOLLOWER;
    refreshDungeonCell(monst->location.x, monst->location.y);
}

// Secrets are not found by stepping on them yet.
void discover(int16_t, int16_t) {}

// Terrain does not act on creatures yet.
void applyInstantTileEffectsToCreature(creature *) {}

// The player's vision is not computed yet.
void updateVision(bool) {}

// Nothing is picked up yet.
void pickUpItemAt(int16_t, int16_t) {}
