// Distance maps: walking distances over a grid of step costs, and over the current level.
#include "Dijkstra.h"

#include <algorithm>

#include "Cells.h"
#include "Grid.h"
#include "Monsters.h"

namespace {

// One cell of a working map: its distance and cost, and its links in the list of cells still
// to be settled, which is kept sorted by distance.
struct distanceLink {
    int16_t distance = 0;
    int16_t cost = 0;
    distanceLink *prev = nullptr; // none: not listed
    distanceLink *next = nullptr;
};

// A head link followed by one link per cell, stored row by row ([y][x]), so that the neighbour
// in a direction lies at a fixed offset.
struct distanceMap {
    distanceLink front;
    distanceLink links[MAP_WIDTH * MAP_HEIGHT];
    distanceLink *starts[MAP_WIDTH * MAP_HEIGHT]; // dijkstraScan's start cells, being sorted
};

constexpr int linkIndex(int x, int y) {
    return y * MAP_WIDTH + x;
}

bool onMapEdge(int x, int y) {
    return x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
}

// The two working maps, one for dijkstraScan and one for the level's distances, are static so
// that no call allocates. A call made while its map is in use (which the game never does) works
// on a map of its own instead of overwriting the one in use.
class workingMap {
public:
    workingMap(distanceMap &shared, bool &sharedInUse) {
        if (!sharedInUse) {
            sharedInUse = true;
            inUseFlag = &sharedInUse;
            map = &shared;
        } else {
            map = new distanceMap;
        }
    }
    ~workingMap() {
        if (inUseFlag) {
            *inUseFlag = false;
        } else {
            delete map;
        }
    }
    workingMap(const workingMap &) = delete;
    workingMap &operator=(const workingMap &) = delete;

    distanceMap &operator*() const { return *map; }

private:
    distanceMap *map = nullptr;
    bool *inUseFlag = nullptr;
};

distanceMap scanMap;
bool scanMapInUse = false;
distanceMap levelMap;
bool levelMapInUse = false;

// Links a cell into the list after `after`, before the first following cell whose distance is
// equal or greater.
void insertLink(distanceLink *after, distanceLink *link) {
    distanceLink *right = after->next;
    while (right && right->distance < link->distance) {
        after = right;
        right = right->next;
    }
    after->next = link;
    link->prev = after;
    link->next = right;
    if (right) {
        right->prev = link;
    }
}

void unlinkLink(distanceLink *link) {
    link->prev->next = link->next;
    if (link->next) {
        link->next->prev = link->prev;
    }
    link->prev = link->next = nullptr;
}

// Settles the listed cells in order of distance, lowering their neighbours; a lowered cell goes
// back in behind the current one. Edge cells are never listed and never entered, so every
// neighbour looked at lies on the map.
void propagateDistances(distanceMap &map, bool allowDiagonals) {
    // Offsets of the neighbours in nbDirs order, and of the two cells beside each diagonal step.
    int offset[DIRECTION_COUNT], besideX[DIRECTION_COUNT], besideY[DIRECTION_COUNT];
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        besideX[dir] = nbDirs[dir][0];
        besideY[dir] = nbDirs[dir][1] * MAP_WIDTH;
        offset[dir] = besideX[dir] + besideY[dir];
    }
    const int dirCount = allowDiagonals ? DIRECTION_COUNT : 4;

    distanceLink *current;
    while ((current = map.front.next) != nullptr) {
        for (int dir = 0; dir < dirCount; dir++) {
            distanceLink *neighbour = current + offset[dir];
            if (neighbour->cost < 0) {
                continue;
            }
            if (dir >= 4 && ((current + besideX[dir])->cost == COST_OBSTRUCTION ||
                             (current + besideY[dir])->cost == COST_OBSTRUCTION)) {
                continue;
            }
            // Summed in 32 bits: a large cost must not wrap round to a short distance.
            const int32_t reached = (int32_t)current->distance + neighbour->cost;
            if (reached < neighbour->distance) {
                neighbour->distance = (int16_t)reached;
                if (neighbour->prev) {
                    unlinkLink(neighbour);
                }
                insertLink(current, neighbour);
            }
        }
        unlinkLink(current);
    }
}

} // namespace

void dijkstraScan(grid distances, grid costs, bool allowDiagonals) {
    workingMap lease(scanMap, scanMapInUse);
    distanceMap &map = *lease;

    // The start cells go into the list in scan order, each before the first listed cell whose
    // distance is equal or greater: sorted by distance, and among equal distances the later
    // cell first. Sorting gives that order without walking the list once per cell.
    int startCount = 0;
    map.front.prev = map.front.next = nullptr;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            distanceLink &link = map.links[linkIndex(x, y)];
            link.distance = distances[x][y];
            link.cost = onMapEdge(x, y) ? COST_OBSTRUCTION : costs[x][y];
            link.prev = link.next = nullptr;
            if (link.cost > 0 && link.distance < UNREACHED) {
                map.starts[startCount++] = &link;
            }
        }
    }
    const distanceLink *first = map.links;
    const auto scanIndex = [first](const distanceLink *link) {
        const int index = (int)(link - first);
        return (index % MAP_WIDTH) * MAP_HEIGHT + index / MAP_WIDTH;
    };
    std::sort(map.starts, map.starts + startCount,
              [&scanIndex](const distanceLink *a, const distanceLink *b) {
                  if (a->distance != b->distance) {
                      return a->distance < b->distance;
                  }
                  return scanIndex(a) > scanIndex(b);
              });
    distanceLink *tail = &map.front;
    for (int i = 0; i < startCount; i++) {
        tail->next = map.starts[i];
        map.starts[i]->prev = tail;
        tail = map.starts[i];
    }

    propagateDistances(map, allowDiagonals);

    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            distances[x][y] = map.links[linkIndex(x, y)].distance;
        }
    }
}

// The cost of entering a cell inside the map's edge, for calculateDistances.
static int16_t levelStepCost(int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                             const creature *mover, bool allowSecretDoors) {
    const creature *occupant = monsterAtLoc(x, y);
    if (occupant) {
        const uint32_t behavior = occupant->typeData.behaviorFlags;
        if ((behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS)) &&
            (behavior & (BEHAVIOR_CANNOT_MOVE | BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))) {
            return COST_FORBIDDEN; // nothing gets past it
        }
    }
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    const int16_t wallCost =
        (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
    if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
        if (allowSecretDoors && cellHasTMFlag(x, y, MECH_SECRET) &&
            !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT)) {
            return 1;
        }
        return wallCost;
    }
    if (mover == &player && !(pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED))) {
        return wallCost; // the player plans no route through cells it knows nothing of
    }
    if (mover && monsterAvoids(mover, x, y)) {
        return COST_FORBIDDEN;
    }
    return (terrain & blockingTerrainFlags) ? COST_FORBIDDEN : 1;
}

void calculateDistances(grid distances, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                        const creature *mover, bool allowSecretDoors, bool allowDiagonals) {
    workingMap lease(levelMap, levelMapInUse);
    distanceMap &map = *lease;

    map.front.prev = map.front.next = nullptr;
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            distanceLink &link = map.links[linkIndex(i, j)];
            link.distance = UNREACHED;
            link.prev = link.next = nullptr;
            // Edge cells are never entered, whatever their terrain: the walk would step off
            // the map from them.
            link.cost = onMapEdge(i, j)
                            ? COST_OBSTRUCTION
                            : levelStepCost(i, j, blockingTerrainFlags, mover, allowSecretDoors);
        }
    }

    if (x > 0 && x < MAP_WIDTH - 1 && y > 0 && y < MAP_HEIGHT - 1) {
        distanceLink &target = map.links[linkIndex(x, y)];
        target.distance = 0;
        map.front.next = &target;
        target.prev = &map.front;
        propagateDistances(map, allowDiagonals);
    }

    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            distances[i][j] = map.links[linkIndex(i, j)].distance;
        }
    }
}

int16_t pathingDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        uint32_t blockingTerrainFlags) {
    grid distances = allocGrid();
    calculateDistances(distances, x2, y2, blockingTerrainFlags, nullptr, true, true);
    const int16_t distance = distances[x1][y1];
    freeGrid(distances);
    return distance;
}
