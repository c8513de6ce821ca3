// Maps that creatures navigate a level by, and the placing of items and creatures that arrive on
// it from another depth.
#include "Architect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "TerrainLog.h"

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
    bool anyUnsafe = false;
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const uint32_t terrain = terrainFlagsAtLoc(i, j);
            if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
                costs[i][j] =
                    (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
                tavrin.mapToShore[i][j] = UNREACHED;
            } else {
                costs[i][j] = 1;
                const bool unsafe = (terrain & UNSAFE_FOOTING) && !cellHasTMFlag(i, j, MECH_SECRET);
                tavrin.mapToShore[i][j] = unsafe ? UNREACHED : 0;
                anyUnsafe = anyUnsafe || unsafe;
            }
        }
    }
    // With safe footing wherever a step may go, every such cell is 0 already and the scan lowers
    // nothing.
    if (anyUnsafe) {
        dijkstraScan(tavrin.mapToShore, costs, true);
    }
    freeGrid(costs);
}

namespace {

// The cells of creatures that stay where they are (asleep, unable to move or captive), one
// column after another by index (x * MAP_HEIGHT + y), in the order of the creature list. A step
// toward a waypoint may not enter them, unless their generic cost already forbids it.
void restingCreatureCells(std::vector<int16_t> &cells) {
    cells.clear();
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        const position loc = monst->location;
        if ((monst->state == STATE_SLEEPING ||
             (monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) ||
             (monst->bookkeepingFlags & MARK_CAPTIVE)) &&
            coordinatesAreInMap(loc.x, loc.y)) {
            cells.push_back((int16_t)(loc.x * MAP_HEIGHT + loc.y));
        }
    }
}

// The waypoint's distance map over the costs.
void scanWaypoint(int16_t index, grid costs) {
    grid &map = tavrin.waypointDistanceMaps[index];
    if (!map) {
        map = allocGrid();
    }
    fillGrid(map, UNREACHED);
    const position waypoint = tavrin.waypointLocations[index];
    map[waypoint.x][waypoint.y] = 0;
    dijkstraScan(map, costs, true);
}

// The waypoints' maps follow the step costs, which change seldom (a creature falls asleep or
// wakes, terrain burns or opens): each refresh works out the costs anew and logs the cells where
// they differ from the last ones, under a new version. A waypoint's map notes the version it was
// built over; refreshing it brings it up to date from the changes logged since then, or scans it
// anew where they cannot be followed. Either way it is the scan over the costs of the refresh.
// setUpWaypoints starts the log afresh; only this file writes the maps, the log and the versions.
// A map that is replaced, or written elsewhere after forgetWaypointMaps (as tests do), is scanned
// anew.
class waypointCostLog {
public:
    // The costs as of the latest version: those noted when the waypoints were placed, then those
    // of each refresh.
    grid costs() const { return latest; }

    // Starts again from the costs of newly placed waypoints; every map is to be built over them.
    void restart() {
        if (!latest) {
            latest = allocGrid();
        }
        takeAllCosts();
        version++;
        oldestFollowed = version;
        changeCount = 0;
    }

    // Works out the costs anew, logs the cells where they differ from the latest ones, under a
    // new version, and takes them as the latest. A step's cost is the generic cost of the cell,
    // or forbidden where a creature rests on ground that may be entered. The latest costs are
    // always so over the generic costs and resting creatures noted with them, so a cost can
    // differ only where the generic cost changed or a creature rests now or rested then; those
    // cells alone are looked at, in index order, as a look at every cell would log them.
    void note() {
        if (!latest) {
            // No waypoints were placed: no map can follow the log.
            latest = allocGrid();
            takeAllCosts();
            version++;
            oldestFollowed = version;
            return;
        }
        const int16_t *generic = genericCostsByCell();
        static std::vector<int16_t> restingNow;
        static std::vector<int16_t> candidates;
        static bool resting[CELL_COUNT];
        restingCreatureCells(restingNow);
        candidates.clear();
        // A generic cost changes only where the terrain log noted its cell.
        forEachCellWrittenSince(notedLogCount, [&](int16_t x, int16_t y) {
            const int16_t i = (int16_t)(x * MAP_HEIGHT + y);
            if (generic[i] != notedGeneric[i]) {
                candidates.push_back(i);
                notedGeneric[i] = generic[i];
            }
        });
        notedLogCount = terrainLogCount();
        if (candidates.empty() && restingNow == notedResting) {
            return; // the same generic costs and the same resting creatures: the same costs
        }
        candidates.insert(candidates.end(), notedResting.begin(), notedResting.end());
        candidates.insert(candidates.end(), restingNow.begin(), restingNow.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const int16_t i : restingNow) {
            resting[i] = true;
        }
        bool anyChange = false;
        for (const int16_t i : candidates) {
            const int16_t x = (int16_t)(i / MAP_HEIGHT);
            const int16_t y = (int16_t)(i % MAP_HEIGHT);
            const int16_t now = (resting[i] && generic[i] >= 0) ? COST_FORBIDDEN : generic[i];
            if (now == latest[x][y]) {
                continue;
            }
            if (!anyChange) {
                anyChange = true;
                version++;
            }
            if (changeCount == LOG_LENGTH) {
                // The older half goes; maps built before the last version it held cannot
                // follow the log.
                constexpr int KEPT = LOG_LENGTH / 2;
                oldestFollowed = changes[LOG_LENGTH - KEPT - 1].version;
                std::copy(changes + LOG_LENGTH - KEPT, changes + LOG_LENGTH, changes);
                changeCount = KEPT;
            }
            changes[changeCount++] = {version, {x, y}, latest[x][y]};
            latest[x][y] = now;
        }
        for (const int16_t i : restingNow) {
            resting[i] = false;
        }
        notedResting.swap(restingNow);
    }

    // Brings the waypoint's map up to date with the latest costs.
    void update(int16_t index) {
        const grid map = tavrin.waypointDistanceMaps[index];
        const position waypoint = tavrin.waypointLocations[index];
        // A map replaced or forgotten or a waypoint moved elsewhere (as tests do) is scanned
        // anew.
        const bool followed = map && builtMap[index] == map && builtAt[index] == waypoint &&
                              builtOver[index] >= oldestFollowed;
        if (followed && builtOver[index] == version) {
            return;
        }
        if (!followed || !followChanges(map, waypoint, builtOver[index])) {
            scanWaypoint(index, latest);
        }
        builtOver[index] = version;
        builtAt[index] = waypoint;
        builtMap[index] = tavrin.waypointDistanceMaps[index];
    }

    // Notes the maps just built over the latest costs.
    void built(int16_t count) {
        for (int16_t i = 0; i < count; i++) {
            builtOver[i] = version;
            builtAt[i] = tavrin.waypointLocations[i];
            builtMap[i] = tavrin.waypointDistanceMaps[i];
        }
    }

    // Every map is to be scanned anew at its next refresh.
    void forget() {
        for (grid &map : builtMap) {
            map = nullptr;
        }
    }

private:
    static constexpr int LOG_LENGTH = 512;
    struct costChange {
        uint32_t version;
        position cell;
        int16_t before; // the cost before this version
    };

    // The changes after the version, each cell once with its cost as of that version, given to
    // dijkstraUpdateAfterCostChanges.
    bool followChanges(grid map, position waypoint, uint32_t built) const {
        int first = changeCount;
        while (first > 0 && changes[first - 1].version > built) {
            first--;
        }
        bool listed[MAP_WIDTH][MAP_HEIGHT] = {};
        position cells[LOG_LENGTH];
        int16_t before[LOG_LENGTH];
        int count = 0;
        for (int i = first; i < changeCount; i++) {
            const position cell = changes[i].cell;
            if (!listed[cell.x][cell.y]) {
                listed[cell.x][cell.y] = true;
                cells[count] = cell;
                before[count++] = changes[i].before;
            }
        }
        return dijkstraUpdateAfterCostChanges(map, waypoint, latest, cells, before, count, true);
    }

    // Works out every cell's cost into the latest costs, noting what they were worked out from.
    void takeAllCosts() {
        const int16_t *generic = genericCostsByCell();
        std::memcpy(notedGeneric, generic, sizeof notedGeneric);
        notedLogCount = terrainLogCount();
        restingCreatureCells(notedResting);
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            std::memcpy(latest[x], generic + x * MAP_HEIGHT, MAP_HEIGHT * sizeof(int16_t));
        }
        for (const int16_t i : notedResting) {
            int16_t &cost = latest[i / MAP_HEIGHT][i % MAP_HEIGHT];
            if (cost >= 0) {
                cost = COST_FORBIDDEN;
            }
        }
    }

    grid latest = nullptr;
    // What the latest costs were worked out from: the generic costs, as of the terrain log's
    // count, and the resting creatures' cells.
    int16_t notedGeneric[CELL_COUNT] = {};
    uint64_t notedLogCount = 0;
    std::vector<int16_t> notedResting;
    uint32_t version = 0;
    uint32_t oldestFollowed = 0; // every change after this version is in the log
    costChange changes[LOG_LENGTH] = {};
    int changeCount = 0;
    // Of each waypoint's map: the version of the costs, the waypoint and the grid when it was
    // last built or brought up to date (none when forgotten).
    uint32_t builtOver[MAX_WAYPOINT_COUNT] = {};
    position builtAt[MAX_WAYPOINT_COUNT] = {};
    grid builtMap[MAX_WAYPOINT_COUNT] = {};
};

waypointCostLog waypointCosts;

} // namespace

// Only setUpWaypoints sets it; building the maps clears it.
bool waypointMapsPending = false;

void setUpWaypoints() {
    // The cells whose terrain stops a waypoint's sight, by index: nothing changes them here, so
    // each waypoint's field of view reads them rather than the terrain.
    uint8_t blocking[CELL_COUNT];
    charGrid unusable;
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            unusable[i][j] = cellHasTerrainFlag(i, j, WAYPOINT_BLOCKING) ? 1 : 0;
            blocking[i * MAP_HEIGHT + j] = (uint8_t)unusable[i][j];
        }
    }
    tavrin.waypointCount = 0;
    tavrin.waypointRefreshIndex = 0;
    int16_t cells[CELL_COUNT];
    fillSequentialList(cells, CELL_COUNT);
    shuffleList(cells, CELL_COUNT);
    const char *unusableByIndex = &unusable[0][0]; // the cells by index, x * MAP_HEIGHT + y
    for (int n = 0; n < CELL_COUNT && tavrin.waypointCount < MAX_WAYPOINT_COUNT; n++) {
        if (unusableByIndex[cells[n]]) {
            continue;
        }
        const int16_t x = (int16_t)(cells[n] / MAP_HEIGHT);
        const int16_t y = (int16_t)(cells[n] % MAP_HEIGHT);
        tavrin.waypointLocations[tavrin.waypointCount++] = {x, y};
        getFOVMaskOfStops(unusable, x, y, (fixedPoint)10 * FIXED_ONE, blocking, 1, false);
        unusable[x][y] = 1;
    }
    // The maps are built the first time one is asked for, over the step costs as they stand now:
    // a level left before any creature wanders (a level of the seed catalog) never builds them.
    waypointCosts.restart();
    waypointMapsPending = true;
}

// Nothing else changes the noted costs before the maps are built, so the maps are those
// setUpWaypoints would have built.
void buildPendingWaypointMaps() {
    waypointMapsPending = false;
    for (int16_t i = 0; i < tavrin.waypointCount; i++) {
        if (!tavrin.waypointDistanceMaps[i]) {
            tavrin.waypointDistanceMaps[i] = allocGrid();
        }
    }
    // Nothing changes between the waypoints' maps: they share one cost map.
    dijkstraScanFromEach(tavrin.waypointDistanceMaps, tavrin.waypointLocations,
                         tavrin.waypointCount, waypointCosts.costs(), true);
    waypointCosts.built(tavrin.waypointCount);
}

void refreshWaypoint(int16_t index) {
    if (waypointMapsPending) {
        buildPendingWaypointMaps();
    }
    waypointCosts.note();
    waypointCosts.update(index);
}

void forgetWaypointMaps() {
    waypointCosts.forget();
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
