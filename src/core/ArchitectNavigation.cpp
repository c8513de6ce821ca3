// Maps that creatures navigate a level by, and the placing of items and creatures that arrive on
// it from another depth.
#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"

namespace {

// Terrain that no waypoint stands on and that waypoints' sight does not pass.
constexpr uint32_t WAYPOINT_BLOCKING = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION |
                                       TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                       TERRAIN_DEEP_WATER;
static_assert(WAYPOINT_BLOCKING == 0x21C3);

constexpr uint32_t UNSAFE_FOOTING = TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_DEEP_WATER;

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

bool leaderIsOnLevel(const creature *leader) {
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        if (nextCreature(&it) == leader) {
            return true;
        }
    }
    return false;
}

} // namespace

void updateMapToShore() {
    tavrin.mapToShoreUpdatedThisTurn = true;
    if (!tavrin.mapToShore) {
        tavrin.mapToShore = allocGrid();
        fillGrid(tavrin.mapToShore, 0);
    }
    grid costs = allocGrid();
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_MOVEMENT)) {
                costs[i][j] = cellHasTerrainFlag(i, j, TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION
                                                                                 : COST_FORBIDDEN;
                tavrin.mapToShore[i][j] = UNREACHED;
            } else {
                costs[i][j] = 1;
                tavrin.mapToShore[i][j] =
                    (cellHasTerrainFlag(i, j, UNSAFE_FOOTING) && !cellHasTMFlag(i, j, MECH_SECRET))
                        ? UNREACHED
                        : 0;
            }
        }
    }
    dijkstraScan(tavrin.mapToShore, costs, true);
    freeGrid(costs);
}

// The cost of each step toward a waypoint: the generic costs, with the cells of creatures that
// stay where they are forbidden.
static void waypointCostMap(grid costs) {
    populateGenericCostMap(costs);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        const position loc = monst->location;
        if ((monst->state == STATE_SLEEPING ||
             (monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) ||
             (monst->bookkeepingFlags & MARK_CAPTIVE)) &&
            coordinatesAreInMap(loc.x, loc.y) && costs[loc.x][loc.y] >= 0) {
            costs[loc.x][loc.y] = COST_FORBIDDEN;
        }
    }
}

// Whether the waypoints' distance maps are still to be built, from the step costs noted when the
// waypoints were placed. Only setUpWaypoints sets it; building the maps clears it.
static bool waypointMapsPending = false;
static grid pendingWaypointCosts = nullptr;

// The waypoint's distance map over the costs.
static void scanWaypoint(int16_t index, grid costs) {
    grid &map = tavrin.waypointDistanceMaps[index];
    if (!map) {
        map = allocGrid();
    }
    fillGrid(map, UNREACHED);
    const position waypoint = tavrin.waypointLocations[index];
    map[waypoint.x][waypoint.y] = 0;
    dijkstraScan(map, costs, true);
}

void setUpWaypoints() {
    charGrid unusable = {};
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (cellHasTerrainFlag(i, j, WAYPOINT_BLOCKING)) {
                unusable[i][j] = 1;
            }
        }
    }
    tavrin.waypointCount = 0;
    tavrin.waypointRefreshIndex = 0;
    int16_t cells[CELL_COUNT];
    fillSequentialList(cells, CELL_COUNT);
    shuffleList(cells, CELL_COUNT);
    for (int n = 0; n < CELL_COUNT && tavrin.waypointCount < MAX_WAYPOINT_COUNT; n++) {
        const int16_t x = (int16_t)(cells[n] / MAP_HEIGHT);
        const int16_t y = (int16_t)(cells[n] % MAP_HEIGHT);
        if (unusable[x][y]) {
            continue;
        }
        tavrin.waypointLocations[tavrin.waypointCount++] = {x, y};
        getFOVMask(unusable, x, y, (fixedPoint)10 * FIXED_ONE, WAYPOINT_BLOCKING, 0, false);
        unusable[x][y] = 1;
    }
    // The maps are built the first time one is asked for, over the step costs as they stand now:
    // a level left before any creature wanders (a level of the seed catalog) never builds them.
    if (!pendingWaypointCosts) {
        pendingWaypointCosts = allocGrid();
    }
    waypointCostMap(pendingWaypointCosts);
    waypointMapsPending = true;
}

// Builds the maps that setUpWaypoints left for later, from the costs it noted. Nothing else
// changes the noted costs, so the maps are those it would have built then.
static void buildPendingWaypointMaps() {
    waypointMapsPending = false;
    for (int16_t i = 0; i < tavrin.waypointCount; i++) {
        if (!tavrin.waypointDistanceMaps[i]) {
            tavrin.waypointDistanceMaps[i] = allocGrid();
        }
    }
    // Nothing changes between the waypoints' maps: they share one cost map.
    dijkstraScanFromEach(tavrin.waypointDistanceMaps, tavrin.waypointLocations,
                         tavrin.waypointCount, pendingWaypointCosts, true);
}

grid waypointDistanceMap(int16_t index) {
    if (waypointMapsPending) {
        buildPendingWaypointMaps();
    }
    return tavrin.waypointDistanceMaps[index];
}

void refreshWaypoint(int16_t index) {
    if (waypointMapsPending) {
        buildPendingWaypointMaps();
    }
    grid costs = allocGrid();
    waypointCostMap(costs);
    scanWaypoint(index, costs);
    freeGrid(costs);
}

void restoreItem(item *theItem) {
    if (theItem->flags & ITEM_RELOCATE_ON_ARRIVAL) {
        theItem->flags &= ~ITEM_RELOCATE_ON_ARRIVAL;
        position loc;
        // With nowhere to go the item stays where it fell.
        if (getQualifyingLocNear(
                &loc, theItem->location.x, theItem->location.y, true, nullptr, TERRAIN_BLOCKS_ITEMS,
                CELL_HAS_STAIRS | CELL_HAS_ITEM | CELL_HAS_MONSTER, false, false)) {
            theItem->location = loc;
        }
    }
    mapCell &cell = pmap[theItem->location.x][theItem->location.y];
    cell.cellFlags |= CELL_HAS_ITEM;
    if ((theItem->flags & ITEM_MAGIC_DETECTED) && itemMagicPolarity(theItem)) {
        cell.cellFlags |= CELL_ITEM_DETECTED;
    }
}

void restoreMonster(creature *monst, grid stairsMap, grid pitMap) {
    int16_t x = monst->location.x;
    int16_t y = monst->location.y;
    const bool inTransit = (monst->bookkeepingFlags & MARK_IN_TRANSIT) != 0;
    bool relocate;
    if (monst->status[STATUS_ARRIVAL_DELAY] <= 0) {
        if (pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_STAIRS)) {
            if (!inTransit) {
                pmap[x][y].cellFlags &= ~CELL_HAS_MONSTER;
            }
            relocate = true;
        } else {
            relocate = inTransit;
        }
    } else {
        grid map = (monst->bookkeepingFlags & MARK_TAKES_PIT) ? pitMap : stairsMap;
        pmap[x][y].cellFlags &= ~CELL_HAS_MONSTER;
        if (map) {
            // A creature with no step time of its own is taken to walk at the normal pace.
            const int32_t moveTicks = monst->moveTicks > 0 ? monst->moveTicks : 100;
            int32_t steps = map[x][y] - monst->status[STATUS_ARRIVAL_DELAY] * 100 / moveTicks;
            for (; steps > 0; steps--) {
                const int16_t dir = nextStep(map, x, y, nullptr, true);
                if (dir < 0) {
                    break;
                }
                x = (int16_t)(x + nbDirs[dir][0]);
                y = (int16_t)(y + nbDirs[dir][1]);
            }
        }
        monst->bookkeepingFlags |= MARK_IN_TRANSIT;
        relocate = true;
    }

    if (relocate) {
        const uint32_t avoided = avoidedFlagsForMonster(monst);
        int16_t newX, newY;
        // With nowhere to go the creature stays where its path ended.
        if (getQualifyingPathLocNear(&newX, &newY, x, y, true,
                                     avoided & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                                TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP),
                                     0, avoided,
                                     CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS, true)) {
            x = newX;
            y = newY;
        }
    }
    monst->location = {x, y};

    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    monst->bookkeepingFlags &= ~(MARK_IN_TRANSIT | MARK_TAKES_UP_STAIRS | MARK_TAKES_DOWN_STAIRS |
                                 MARK_TAKES_PIT | MARK_ABSORBING);
    monst->status[STATUS_ARRIVAL_DELAY] = 0;
    monst->learningCountdown = 0;

    if ((monst->bookkeepingFlags & MARK_SUBMERGED) &&
        !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING)) {
        monst->bookkeepingFlags &= ~MARK_SUBMERGED;
    }
    if ((monst->bookkeepingFlags & MARK_FOLLOWER) && !leaderIsOnLevel(monst->leader)) {
        monst->bookkeepingFlags &= ~MARK_FOLLOWER;
        monst->leader = nullptr;
    }
}
