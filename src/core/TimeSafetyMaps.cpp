// The level-wide flee maps: where monsters run from the player, where allies run from the
// player's enemies, and how far harmless ground lies. Each is rebuilt at most once per turn, when
// a creature first needs it after the turn loop cleared its flag.
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Monsters.h"
#include "Time.h"

// Ground a fleeing ally will not set foot on.
static constexpr uint32_t ALLY_FLEE_FORBIDDEN_TERRAIN =
    TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_FIRE | TERRAIN_DEEP_WATER |
    TERRAIN_TRAP;

// Ground that is no refuge from harm.
static constexpr uint32_t SAFE_TERRAIN_FORBIDDEN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD |
                                                   TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                                   TERRAIN_DEEP_WATER | TERRAIN_TRAP;
static constexpr uint32_t HARMFUL_TERRAIN = TERRAIN_POISONS | TERRAIN_FIRE | TERRAIN_HARMS |
                                            TERRAIN_PARALYZES | TERRAIN_CONFUSES |
                                            TERRAIN_EXPLOSIVE;

// A secret whose found form lets a creature through.
static bool isHiddenPassage(int16_t x, int16_t y) {
    return cellHasTMFlag(x, y, MECH_SECRET) &&
           !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT);
}

// The step cost of a cell that no one walks through, or 0 for a cell that can be walked: a wall
// costs -2 when it also stops diagonal steps past it, else -1. A hidden passage can be walked.
static int16_t blockingCost(int16_t x, int16_t y) {
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    if (!(terrain & TERRAIN_BLOCKS_MOVEMENT) || isHiddenPassage(x, y)) {
        return 0;
    }
    return (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
}

// A walking distance becomes a score that falls as the distance grows, less on loops, where
// the player can be led round and round.
static int16_t fleeScore(int16_t distance, bool onLoop) {
    int16_t score =
        distance == UNREACHED ? -111 : (int16_t)(-3 * (50 * distance / (distance + 50)));
    if (onLoop) {
        score = (int16_t)(score - 10);
    }
    return score;
}

// Every cell that may be fled through takes its score; the scores then flow along the fleer's
// paths.
static void scoreAndSpread(grid map, grid fleerCosts) {
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (fleerCosts[x][y] >= 0) {
                map[x][y] = fleeScore(map[x][y], (pmap[x][y].cellFlags & CELL_ON_LOOP) != 0);
            }
        }
    }
    dijkstraScan(map, fleerCosts, false);
}

static void setCostsAt(grid first, grid second, position cell, int16_t cost) {
    if (coordinatesAreInMap(cell.x, cell.y)) {
        first[cell.x][cell.y] = cost;
        second[cell.x][cell.y] = cost;
    }
}

void resetDistanceCellInGrid(grid map, int16_t x, int16_t y) {
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (coordinatesAreInMap(nx, ny) && map[nx][ny] + 1 < map[x][y]) {
            map[x][y] = (int16_t)(map[nx][ny] + 1);
        }
    }
}

// How the player walks and where a fleeing monster may step, cell by cell: the first rule that
// applies decides.
static void safetyCostsAt(int16_t x, int16_t y, int16_t *playerCost, int16_t *fleerCost) {
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    const bool levitating = player.status[STATUS_LEVITATING] > 0;
    const bool fireImmune = player.status[STATUS_IMMUNE_TO_FIRE] > 0;
    *playerCost = 1;
    *fleerCost = 1;
    if (terrain & TERRAIN_SACRED) {
        *fleerCost = COST_FORBIDDEN;
        return;
    }
    if (terrain & TERRAIN_LAVA) {
        // Built the other way round from fire: a fire-immune player is taken not to cross lava.
        *fleerCost = COST_FORBIDDEN;
        *playerCost = (levitating || !fireImmune) ? 1 : COST_FORBIDDEN;
        return;
    }
    if (pmap[x][y].cellFlags & CELL_HAS_MONSTER) {
        const creature *monst = monsterAtLoc(x, y);
        if (monst &&
            (monst->state == STATE_SLEEPING || monst->turnsStationary > 2 ||
             (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED) ||
             monst->state == STATE_ALLY) &&
            monst->state != STATE_FLEEING) {
            *fleerCost = COST_FORBIDDEN;
            return;
        }
    }
    if (terrain & (TERRAIN_FALLS_THROUGH | TERRAIN_TRAP)) {
        *fleerCost = COST_FORBIDDEN;
        *playerCost = levitating ? 1 : COST_FORBIDDEN;
        return;
    }
    if (terrain & TERRAIN_FIRE) {
        *fleerCost = COST_FORBIDDEN;
        *playerCost = fireImmune ? 1 : COST_FORBIDDEN;
        return;
    }
    if (terrain & (TERRAIN_DEEP_WATER | TERRAIN_FIRE_HAZARD)) {
        *playerCost = levitating ? 1 : 5;
        *fleerCost = 5;
        return;
    }
    if (isHiddenPassage(x, y) && !(pmap[x][y].cellFlags & CELL_IN_VIEW)) {
        *playerCost = 100;
    }
}

void updateSafetyMap() {
    tavrin.safetyMapUpdatedThisTurn = true;
    fillGrid(safetyMap, UNREACHED);
    grid playerCosts = allocGrid();
    grid fleerCosts = allocGrid();
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const int16_t wall = blockingCost(x, y);
            if (wall) {
                playerCosts[x][y] = wall;
                fleerCosts[x][y] = wall;
            } else {
                safetyCostsAt(x, y, &playerCosts[x][y], &fleerCosts[x][y]);
            }
        }
    }
    if (coordinatesAreInMap(player.location.x, player.location.y)) {
        safetyMap[player.location.x][player.location.y] = 0;
        playerCosts[player.location.x][player.location.y] = 1;
        fleerCosts[player.location.x][player.location.y] = COST_FORBIDDEN;
    }
    setCostsAt(playerCosts, fleerCosts, tavrin.upStairsLocation, COST_FORBIDDEN);
    setCostsAt(playerCosts, fleerCosts, tavrin.downStairsLocation, COST_FORBIDDEN);

    dijkstraScan(safetyMap, playerCosts, false);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (isHiddenPassage(x, y) && !(pmap[x][y].cellFlags & CELL_IN_VIEW)) {
                resetDistanceCellInGrid(safetyMap, x, y);
            }
        }
    }
    scoreAndSpread(safetyMap, fleerCosts);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (fleerCosts[x][y] < 0) {
                safetyMap[x][y] = UNREACHED;
            }
        }
    }
    freeGrid(playerCosts);
    freeGrid(fleerCosts);
}

void updateAllySafetyMap() {
    tavrin.allySafetyMapUpdatedThisTurn = true;
    fillGrid(allySafetyMap, UNREACHED);
    grid enemyCosts = allocGrid();
    grid allyCosts = allocGrid();
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            int16_t enemyCost = 1;
            int16_t allyCost = 1;
            const int16_t wall = blockingCost(x, y);
            const uint32_t terrain = terrainFlagsAtLoc(x, y);
            if (wall) {
                enemyCost = allyCost = wall;
            } else if (terrain & ALLY_FLEE_FORBIDDEN_TERRAIN) {
                enemyCost = allyCost = COST_FORBIDDEN;
            } else if (terrain & TERRAIN_SACRED) {
                allyCost = COST_FORBIDDEN;
            } else if (const creature *monst = monsterAtLoc(x, y);
                       monst && monstersAreEnemies(&player, monst)) {
                allyCost = COST_FORBIDDEN;
                allySafetyMap[x][y] = 0;
            }
            enemyCosts[x][y] = enemyCost;
            allyCosts[x][y] = allyCost;
        }
    }
    setCostsAt(enemyCosts, allyCosts, player.location, COST_FORBIDDEN);

    dijkstraScan(allySafetyMap, enemyCosts, false);
    scoreAndSpread(allySafetyMap, allyCosts);
    freeGrid(enemyCosts);
    freeGrid(allyCosts);
}

void updateSafeTerrainMap() {
    tavrin.safeTerrainMapUpdatedThisTurn = true;
    grid costs = allocGrid();
    grid map = tavrin.safeTerrainMap;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const int16_t wall = blockingCost(x, y);
            if (wall) {
                costs[x][y] = wall;
                map[x][y] = UNREACHED;
                continue;
            }
            const creature *monst =
                (pmap[x][y].cellFlags & CELL_HAS_MONSTER) ? monsterAtLoc(x, y) : nullptr;
            const uint32_t terrain = terrainFlagsAtLoc(x, y);
            if ((monst && (monst->turnsStationary > 1 ||
                           (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))) ||
                ((terrain & SAFE_TERRAIN_FORBIDDEN) && !cellHasTMFlag(x, y, MECH_SECRET))) {
                costs[x][y] = COST_FORBIDDEN;
                map[x][y] = UNREACHED;
                continue;
            }
            costs[x][y] = 1;
            map[x][y] = ((terrain & HARMFUL_TERRAIN) ||
                         pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_DOOR)
                            ? UNREACHED
                            : 0;
        }
    }
    dijkstraScan(map, costs, false);
    freeGrid(costs);
}
